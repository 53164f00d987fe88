// TFBConstraint: the base of the Firebird table constraints (unique and primary key in
// uFBUniqueConstraint, check in uFBCheckConstraint), the family's TConstraintT
// (uIBFConstraint.h: the table binding, "ALTER TABLE ... DROP CONSTRAINT", the create statement
// from the DDL list, search results, the terminator with meoScript and the server-named
// "INTEG_" constraints written without a CONSTRAINT clause) over TFBDBObject, whose name check
// refuses names longer than 31 characters.
#pragma once

#include "uFBDBObject.h"
#include "uIBFConstraint.h"

class TFBConstraint : public TConstraintT<TFBDBObject, TFBFamily> {};

extern template class TConstraintT<TFBDBObject, TFBFamily>;
