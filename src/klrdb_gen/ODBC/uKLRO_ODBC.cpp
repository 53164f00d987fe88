/*
 * Makes the ODBC schema creatable through the factory, under stODBC.
 */
#include "uKLRO_ODBC.h"

#include "uKLR_ODBCSchema.h"
#include "uKLR_SchemaFactory.h"

void KLR_RegisterODBCSchema() { RegisterSchemaClass(stODBC, &ODBC_CreateSchema); }
