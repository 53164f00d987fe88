// Feeds arbitrary text to the InterBase module's PLAN parser (the checks: PlanParserFuzz.h).
#include "PlanParserFuzz.h"
#include "uIBPlanParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return planfuzz::Run<TPlanParser>(data, size); }
