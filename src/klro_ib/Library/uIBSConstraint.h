// TIBSConstraint: the base of the InterBase table constraints (unique and primary key in
// uIBSUniqueConstraint, foreign key in uIBSReferentialConstraint, check in uIBSCheckConstraint),
// the family's TConstraintT (uIBFConstraint.h: the table binding, drop statement, create
// statement from the DDL list, search results and the shared DDL conventions) over TIBSDBObject.
// ConstraintSort orders constraints by name.
#pragma once

#include "uIBFConstraint.h"
#include "uIBSDBObject.h"

class TIBSConstraint : public TConstraintT<TIBSDBObject, TIBFamily> {};

extern template class TConstraintT<TIBSDBObject, TIBFamily>;
