// A connectivity library whose registration registers nothing
#include "uKLR_ConnectivityFactory.h"

KLR_PLUGIN_EXPORT void KLR_RegisterConnectivityEntryPoints() {}
