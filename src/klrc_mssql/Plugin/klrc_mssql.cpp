// The MS SQL Server connectivity library klrc_mssql.so
#include "uKLRC_MSSQL.h"

KLR_PLUGIN_EXPORT void KLR_RegisterConnectivityEntryPoints() { KLR_RegisterMSSQLEntryPoints(); }
