#include "uKLRC_MSSQL.h"

#include "uKLR_MSSQL.h"
#include "uKLR_MSSQLScript.h"

namespace {
TKLR_Connection* CreateConnection() { return new TKLR_MSSQLConnection(); }
TKLR_Transaction* CreateTransaction() { return new TKLR_MSSQLTransaction(); }
TKLR_Statement* CreateStatement() { return TKLR_MSSQLDataset::CreateAsStatement(); }
TKLR_Cursor* CreateCursor() { return new TKLR_MSSQLCursor(); }
TKLR_Dataset* CreateDataset() { return new TKLR_MSSQLDataset(); }
TKLR_StoredProcedure* CreateStoredProcedure() { return new TKLR_MSSQLStoredProcecure(); }
TKLR_Script* CreateScript() { return new TKLR_MSSQLScript(); }
TKLR_SQLMonitor* CreateSQLMonitor() { return new TKLR_MSSQLMonitor(); }
}  // namespace

TKLR_ConnectivityDLLEntryPoints KLR_MSSQLEntryPoints() {
    TKLR_ConnectivityDLLEntryPoints e;
    e.ConnectionType = ctMSSQL;
    e.CreateConnection = CreateConnection;
    e.CreateTransaction = CreateTransaction;
    e.CreateStatement = CreateStatement;
    e.CreateCursor = CreateCursor;
    e.CreateDataset = CreateDataset;
    e.CreateStoredProcedure = CreateStoredProcedure;
    e.CreateScript = CreateScript;
    e.CreateSQLMonitor = CreateSQLMonitor;
    e.CreateServerNamesThread = nullptr;
    return e;
}

void KLR_RegisterMSSQLEntryPoints() { KLR_RegisterConnectivityEntryPoints(KLR_MSSQLEntryPoints()); }
