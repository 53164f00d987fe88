#include "uKLRC_NexusDB.h"

#include "uKLR_NexusDB.h"
#include "uKLR_NexusDBScript.h"

// No procedure runner: the NexusDB module runs its routines through statements. No server
// browser: the driver offers no way to find NexusDB servers on the network.
TKLR_ConnectivityDLLEntryPoints KLR_NexusDBEntryPoints() {
    return KLR_ODBCServerEntryPoints<TKLR_NexusDBConnection, TKLR_ODBCTransaction, TKLR_ODBCDataset, TKLR_ODBCCursor,
                                     TKLR_NexusDBScript, TKLR_NexusDBMonitor>(ctNexusDB);
}

void KLR_RegisterNexusDBEntryPoints() { KLR_RegisterConnectivityEntryPoints(KLR_NexusDBEntryPoints()); }
