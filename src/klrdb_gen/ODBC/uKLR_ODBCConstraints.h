// Constraints of an ODBC data source: foreign keys, and the primary key a table answers
#pragma once

#include "uKLR_GenConstraints.h"
#include "uKLR_ODBCObject.h"

class TODBCSchemaConstraint : public klrgen::TConstraintT<TODBCFamily> {};

class TODBCForeignKeyConstraint : public klrgen::TForeignKeyT<TODBCSchemaConstraint, TODBCFamily> {};

class TODBCPrimaryKeyConstraint : public klrgen::TPrimaryKeyT<TODBCSchemaConstraint, TODBCFamily> {};
