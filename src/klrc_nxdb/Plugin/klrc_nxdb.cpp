// The NexusDB connectivity library klrc_nxdb.so
#include "uKLRC_NexusDB.h"

KLR_PLUGIN_EXPORT void KLR_RegisterConnectivityEntryPoints() { KLR_RegisterNexusDBEntryPoints(); }
