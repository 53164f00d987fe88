// Feeds arbitrary text to the Firebird module's PLAN parser, which nests the combined table reads
// (the checks: tests/klro_ib/fuzz/PlanParserFuzz.h).
#include "PlanParserFuzz.h"
#include "uFBPlanParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return planfuzz::Run<klrfb::TPlanParser>(data, size); }
