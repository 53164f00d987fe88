// The library's export: registers the creators of the connection type this plug-in serves
// (klrc_fb.so: Firebird, klrc_ib.so: InterBase)
#include "uFB_Library.h"

KLR_PLUGIN_EXPORT void KLR_RegisterConnectivityEntryPoints() {
    KLR_RegisterConnectivityEntryPoints(FB_EntryPoints(KLRC_FB_CONNECTION_TYPE));
}
