#include "uKLRC_Oracle.h"

#include "uKLR_Oracle.h"
#include "uKLR_OracleScript.h"

namespace {
TKLR_Connection* CreateConnection() { return new TKLR_OracleConnection(); }
TKLR_Transaction* CreateTransaction() { return new TKLR_ODBCTransaction(); }
TKLR_Statement* CreateStatement() { return new TKLR_OracleDataset(); }
TKLR_Cursor* CreateCursor() { return new TKLR_OracleCursor(); }
TKLR_Dataset* CreateDataset() { return new TKLR_OracleDataset(); }
TKLR_Script* CreateScript() { return new TKLR_OracleScript(); }
TKLR_SQLMonitor* CreateSQLMonitor() { return new TKLR_OracleMonitor(); }
}  // namespace

// The stored-procedure entry stays empty, as in the generic ODBC library: the Oracle module runs
// its routines through statements, and the factory refuses an empty entry clearly.
TKLR_ConnectivityDLLEntryPoints KLR_OracleEntryPoints() {
    TKLR_ConnectivityDLLEntryPoints e;
    e.ConnectionType = ctOracle;
    e.CreateConnection = CreateConnection;
    e.CreateTransaction = CreateTransaction;
    e.CreateStatement = CreateStatement;
    e.CreateCursor = CreateCursor;
    e.CreateDataset = CreateDataset;
    e.CreateScript = CreateScript;
    e.CreateSQLMonitor = CreateSQLMonitor;
    return e;
}

void KLR_RegisterOracleEntryPoints() { KLR_RegisterConnectivityEntryPoints(KLR_OracleEntryPoints()); }
