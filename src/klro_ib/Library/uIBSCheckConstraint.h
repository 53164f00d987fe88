// TIBSCheckConstraint: a CHECK constraint of an InterBase table, the family's TCheckConstraintT
// (uIBFCheckConstraint.h: the condition without CHECK and its parentheses, the catalogue's text
// written back while unchanged, the create statement and the search by condition line).
#pragma once

#include "uIBFCheckConstraint.h"
#include "uIBSConstraint.h"

class TIBSCheckConstraint : public TCheckConstraintT<TIBSConstraint, TIBFamily> {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSCheckConstraint)
};

extern template class TCheckConstraintT<TIBSConstraint, TIBFamily>;
