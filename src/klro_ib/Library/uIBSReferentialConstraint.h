// TIBSReferentialConstraint: a FOREIGN KEY constraint of an InterBase table, the family's
// TReferentialConstraintT (uIBFReferentialConstraint.h: referring columns, the referenced table
// and constraint, the update and delete rules, written from server version 5 on, which knows
// referential actions) over TIBSConstraint. The rule conversions IBFReferentialRuleFromString and
// IBFStringFromReferentialRule come with it.
#pragma once

#include "uIBFReferentialConstraint.h"
#include "uIBSConstraint.h"

class TIBSReferentialConstraint : public TReferentialConstraintT<TIBSConstraint, TIBFamily> {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSReferentialConstraint)
};

extern template class klrmodel::TForeignKeyT<TIBSConstraint, TIBFModelRecord<TIBFamily>>;
extern template class TReferentialConstraintT<TIBSConstraint, TIBFamily>;
