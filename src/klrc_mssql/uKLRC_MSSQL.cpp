/*
 * Builds the entry-point record for ctMSSQL from the shared ODBC template, then replaces two
 * creators, for statements and stored procedures, with this library's own; registration builds
 * that record and passes it to KLR_RegisterConnectivityEntryPoints.
 */
#include "uKLRC_MSSQL.h"

#include "uKLR_MSSQL.h"
#include "uKLR_MSSQLScript.h"

TKLR_ConnectivityDLLEntryPoints KLR_MSSQLEntryPoints() {
    TKLR_ConnectivityDLLEntryPoints e =
        KLR_ODBCServerEntryPoints<TKLR_MSSQLConnection, TKLR_MSSQLTransaction, TKLR_MSSQLDataset, TKLR_MSSQLCursor,
                                  TKLR_MSSQLScript, TKLR_MSSQLMonitor>(ctMSSQL);
    // the library's statement keeps no result set
    e.CreateStatement = []() -> TKLR_Statement* { return TKLR_MSSQLDataset::CreateAsStatement(); };
    e.CreateStoredProcedure = []() -> TKLR_StoredProcedure* { return new TKLR_MSSQLStoredProcecure(); };
    return e;
}

void KLR_RegisterMSSQLEntryPoints() { KLR_RegisterConnectivityEntryPoints(KLR_MSSQLEntryPoints()); }
