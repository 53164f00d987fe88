// The main of the main-road test programs
#include "KlrMainRoad.h"

int main(int argc, char** argv) { return KLR_RoadTestMain(argc, argv); }
