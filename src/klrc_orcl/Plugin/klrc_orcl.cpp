// The Oracle connectivity library klrc_orcl.so
#include "uKLRC_Oracle.h"

KLR_PLUGIN_EXPORT void KLR_RegisterConnectivityEntryPoints() { KLR_RegisterOracleEntryPoints(); }
