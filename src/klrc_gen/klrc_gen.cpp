// The generic connectivity library klrc_gen.so: ADO and ODBC
#include "uKLRC_Gen.h"

KLR_PLUGIN_EXPORT void KLR_RegisterConnectivityEntryPoints() { KLR_RegisterGenericEntryPoints(); }
