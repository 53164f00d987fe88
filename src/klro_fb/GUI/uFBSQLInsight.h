// The Firebird module's code completion (functionality 500/10 of its GUI factory): the family's
// completion (uIBFSQLInsight.h) over the Firebird SQL tokenizer, so ":V_NAME" is one word and a
// variable reference at the caret filters the list with its colon. Procedure variables, join
// conditions and FROM lists are offered wherever their words stand, without the InterBase
// module's clause bounds, and "SEQUENCE" is a kind after DROP and ALTER where the schema reports
// sequences (Firebird 2.0 and newer).
#pragma once

#include "uIBFSQLInsight.h"

class TFbSQLInsight : public TIBFSQLInsight {
public:
    TFbSQLInsight();

protected:
    std::unique_ptr<TTokenizer> NewTokenizer() const override;
};
