// Constraints of an ADO provider: foreign keys, and the primary key a table answers
#pragma once

#include "uKLR_ADOObject.h"
#include "uKLR_GenConstraints.h"

class TADOSchemaConstraint : public klrgen::TConstraintT<TADOFamily> {};

class TADOForeignKeyConstraint : public klrgen::TForeignKeyT<TADOSchemaConstraint, TADOFamily> {};

class TADOPrimaryKeyConstraint : public klrgen::TPrimaryKeyT<TADOSchemaConstraint, TADOFamily> {};
