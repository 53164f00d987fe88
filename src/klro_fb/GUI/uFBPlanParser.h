// The Firebird module's PLAN parser: the family's parser (uIBFPlanParser.h) with the nested shape
// of the combined table reads: "PLAN (T ORDER IX1 INDEX (IX2, IX3))" gives the ORDER read of T
// holding IX1 and, inside it, an INDEX read of T holding IX2 and IX3; "T INDEX (...) ORDER X" the
// other way round. Headless, header only, so that the fuzz target compiles the family unit alone.
#pragma once

#include "uIBFPlanParser.h"

namespace klrfb {

class TPlanParser : public TIBFPlanParser {
public:
    TPlanParser() : TIBFPlanParser(TPlanCombinedForm::Nested) {}
};

}  // namespace klrfb
