#include "uKLRC_Gen.h"

#include "uKLR_ADO.h"
#include "uKLR_ODBC.h"

namespace {
TKLR_Script* NoScript() { return nullptr; }
TKLR_SQLMonitor* NoSQLMonitor() { return nullptr; }
}  // namespace

// The stored-procedure entry stays empty: nothing asks one of these libraries for a procedure
// runner, and the factory refuses an empty entry instead of making an object.
TKLR_ConnectivityDLLEntryPoints KLR_ADOEntryPoints() {
    TKLR_ConnectivityDLLEntryPoints e;
    e.ConnectionType = ctADO;
    e.CreateConnection = KLR_CreateADOConnection;
    e.CreateTransaction = KLR_CreateADOTransaction;
    e.CreateStatement = KLR_CreateADOStatement;
    e.CreateCursor = KLR_CreateADOCursor;
    e.CreateDataset = KLR_CreateADODataset;
    e.CreateScript = NoScript;
    e.CreateSQLMonitor = NoSQLMonitor;
    return e;
}

TKLR_ConnectivityDLLEntryPoints KLR_ODBCEntryPoints() {
    TKLR_ConnectivityDLLEntryPoints e;
    e.ConnectionType = ctODBC;
    e.CreateConnection = KLR_CreateODBCConnection;
    e.CreateTransaction = KLR_CreateODBCTransaction;
    e.CreateStatement = KLR_CreateODBCStatement;
    e.CreateCursor = KLR_CreateODBCCursor;
    e.CreateDataset = KLR_CreateODBCDataset;
    e.CreateScript = NoScript;
    e.CreateSQLMonitor = NoSQLMonitor;
    return e;
}

void KLR_RegisterGenericEntryPoints() {
    KLR_RegisterConnectivityEntryPoints(KLR_ADOEntryPoints());
    KLR_RegisterConnectivityEntryPoints(KLR_ODBCEntryPoints());
}
