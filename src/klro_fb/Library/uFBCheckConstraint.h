// TFBCheckConstraint: a CHECK constraint of a Firebird table, the family's TCheckConstraintT
// (uIBFCheckConstraint.h: the condition without CHECK and its parentheses, the catalogue's text
// written back while unchanged, the create statement and the search by condition line).
#pragma once

#include "uFBConstraint.h"
#include "uIBFCheckConstraint.h"

class TFBCheckConstraint : public TCheckConstraintT<TFBConstraint, TFBFamily> {
public:
    KLR_DECLARE_NEW_INSTANCE(TFBCheckConstraint)
};

extern template class TCheckConstraintT<TFBConstraint, TFBFamily>;
