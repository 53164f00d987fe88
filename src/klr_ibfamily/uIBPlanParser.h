// The InterBase module's PLAN parser: the family's parser (uIBFPlanParser.h) with the flat shape
// of the combined table reads, every index of "T ORDER X INDEX (Y)" under the one table read.
#pragma once

#include "uIBFPlanParser.h"

class TPlanParser : public TIBFPlanParser {
public:
    TPlanParser() : TIBFPlanParser(TPlanCombinedForm::Flat) {}
};
