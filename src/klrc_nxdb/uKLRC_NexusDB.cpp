#include "uKLRC_NexusDB.h"

#include "uKLR_NexusDB.h"
#include "uKLR_NexusDBScript.h"

namespace {
TKLR_Connection* CreateConnection() { return new TKLR_NexusDBConnection(); }
TKLR_Transaction* CreateTransaction() { return new TKLR_ODBCTransaction(); }
TKLR_Statement* CreateStatement() { return new TKLR_ODBCDataset(); }
TKLR_Cursor* CreateCursor() { return new TKLR_ODBCCursor(); }
TKLR_Dataset* CreateDataset() { return new TKLR_ODBCDataset(); }
TKLR_Script* CreateScript() { return new TKLR_NexusDBScript(); }
TKLR_SQLMonitor* CreateSQLMonitor() { return new TKLR_NexusDBMonitor(); }
}  // namespace

// The stored-procedure entry stays empty, as in the generic ODBC library: the NexusDB module
// runs its routines through statements, and the factory refuses an empty entry clearly. No
// server browser: the driver offers no way to find NexusDB servers on the network.
TKLR_ConnectivityDLLEntryPoints KLR_NexusDBEntryPoints() {
    TKLR_ConnectivityDLLEntryPoints e;
    e.ConnectionType = ctNexusDB;
    e.CreateConnection = CreateConnection;
    e.CreateTransaction = CreateTransaction;
    e.CreateStatement = CreateStatement;
    e.CreateCursor = CreateCursor;
    e.CreateDataset = CreateDataset;
    e.CreateScript = CreateScript;
    e.CreateSQLMonitor = CreateSQLMonitor;
    return e;
}

void KLR_RegisterNexusDBEntryPoints() { KLR_RegisterConnectivityEntryPoints(KLR_NexusDBEntryPoints()); }
