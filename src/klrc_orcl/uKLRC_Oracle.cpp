#include "uKLRC_Oracle.h"

#include "uKLR_Oracle.h"
#include "uKLR_OracleScript.h"

// No procedure runner: the Oracle module runs its routines through statements
TKLR_ConnectivityDLLEntryPoints KLR_OracleEntryPoints() {
    return KLR_ODBCServerEntryPoints<TKLR_OracleConnection, TKLR_ODBCTransaction, TKLR_OracleDataset, TKLR_OracleCursor,
                                     TKLR_OracleScript, TKLR_OracleMonitor>(ctOracle);
}

void KLR_RegisterOracleEntryPoints() { KLR_RegisterConnectivityEntryPoints(KLR_OracleEntryPoints()); }
