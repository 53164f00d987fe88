// The GUI program
#include "uMainBlock.h"

int main(int argc, char** argv) { return KLR_RunMainBlock(argc, argv); }
