// TIBSUniqueConstraint: a UNIQUE constraint of an InterBase table, and TIBSPrimaryKeyConstraint,
// its PRIMARY KEY subclass: the family's TUniqueConstraintT and TPrimaryKeyConstraintT
// (uIBFUniqueConstraint.h: column names in key order resolved to the table's columns on demand,
// the create statements, the key columns marked when first resolved, no drop item for a key).
#pragma once

#include "uIBFUniqueConstraint.h"
#include "uIBSConstraint.h"

class TIBSUniqueConstraint : public TUniqueConstraintT<TIBSConstraint, TIBFamily> {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSUniqueConstraint)
};

class TIBSPrimaryKeyConstraint : public TPrimaryKeyConstraintT<TIBSUniqueConstraint> {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSPrimaryKeyConstraint)
};

extern template class klrmodel::TKeyT<TIBSConstraint, TIBFModelRecord<TIBFamily>, IKLR_UniqueConstraint>;
extern template class TUniqueConstraintT<TIBSConstraint, TIBFamily>;
extern template class TPrimaryKeyConstraintT<TIBSUniqueConstraint>;
