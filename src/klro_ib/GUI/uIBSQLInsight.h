// The InterBase module's code completion: the family's completion (uIBFSQLInsight.h) over the
// InterBase SQL tokenizer, with the InterBase bounds (procedure variables after INTO only before
// "DO"; join conditions and FROM lists only before the next clause) and no SEQUENCE kind.
#pragma once

#include "uIBFSQLInsight.h"

class TIBSQLInsight : public TIBFSQLInsight {
public:
    TIBSQLInsight();

protected:
    std::unique_ptr<TTokenizer> NewTokenizer() const override;
};
