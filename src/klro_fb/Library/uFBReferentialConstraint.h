// TFBReferentialConstraint: a FOREIGN KEY constraint of a Firebird table, the family's
// TReferentialConstraintT (uIBFReferentialConstraint.h: referring columns built on request, the
// referenced table and constraint, the update and delete rules, the ADD CONSTRAINT ... FOREIGN KEY
// statement without a CONSTRAINT clause for server names in scripts, drop and create when
// modified, search, validation, copy and merge) over TFBConstraint.
#pragma once

#include "uFBConstraint.h"
#include "uIBFReferentialConstraint.h"

class TFBReferentialConstraint : public TReferentialConstraintT<TFBConstraint, TFBFamily> {
public:
    KLR_DECLARE_NEW_INSTANCE(TFBReferentialConstraint)
};

extern template class klrmodel::TForeignKeyT<TFBConstraint, TIBFModelRecord<TFBFamily>>;
extern template class TReferentialConstraintT<TFBConstraint, TFBFamily>;
