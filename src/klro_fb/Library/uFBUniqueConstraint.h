// TFBUniqueConstraint: a UNIQUE constraint of a Firebird table, and TFBPrimaryKeyConstraint, its
// PRIMARY KEY subclass: the family's TUniqueConstraintT and TPrimaryKeyConstraintT
// (uIBFUniqueConstraint.h: column names in key order resolved to the table's columns on demand,
// the create statements, the key columns marked when first resolved, no drop item for a key).
#pragma once

#include "uFBConstraint.h"
#include "uIBFUniqueConstraint.h"

class TFBUniqueConstraint : public TUniqueConstraintT<TFBConstraint, TFBFamily> {
public:
    KLR_DECLARE_NEW_INSTANCE(TFBUniqueConstraint)
};

class TFBPrimaryKeyConstraint : public TPrimaryKeyConstraintT<TFBUniqueConstraint> {
public:
    KLR_DECLARE_NEW_INSTANCE(TFBPrimaryKeyConstraint)
};

extern template class klrmodel::TKeyT<TFBConstraint, TIBFModelRecord<TFBFamily>, IKLR_UniqueConstraint>;
extern template class TUniqueConstraintT<TFBConstraint, TFBFamily>;
extern template class TPrimaryKeyConstraintT<TFBUniqueConstraint>;
