// The library's export: registers the creators of ctMySQL
#include "uMY_Library.h"

KLR_PLUGIN_EXPORT void KLR_RegisterConnectivityEntryPoints() { KLR_RegisterConnectivityEntryPoints(MY_EntryPoints()); }
