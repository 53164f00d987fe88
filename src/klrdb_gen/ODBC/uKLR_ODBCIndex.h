// Indices of an ODBC data source
#pragma once

#include "uKLR_GenIndex.h"
#include "uKLR_ODBCObject.h"

class TODBCSchemaIndex : public klrgen::TIndexT<TODBCFamily> {};
