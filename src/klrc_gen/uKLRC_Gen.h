// The entry-point records of the generic connectivity library: ctADO and ctODBC, each with
// creators of connection, transaction, statement, cursor and dataset. Scripts and SQL monitors
// answer nil; there is no stored-procedure executor and no server-name thread.
#pragma once

#include "uKLR_ConnectivityFactory.h"

TKLR_ConnectivityDLLEntryPoints KLR_ADOEntryPoints();
TKLR_ConnectivityDLLEntryPoints KLR_ODBCEntryPoints();
// Hands both records to the database layer: ADO first, ODBC second
void KLR_RegisterGenericEntryPoints();
