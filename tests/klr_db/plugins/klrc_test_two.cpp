// A connectivity library serving two connection types, ADO first and ODBC second
#include "KlrFakeConnectivity.h"

KLR_PLUGIN_EXPORT void KLR_RegisterConnectivityEntryPoints() {
    KLR_RegisterConnectivityEntryPoints(klrfake::FakeEntryPoints<ctADO>());
    KLR_RegisterConnectivityEntryPoints(klrfake::FakeEntryPoints<ctODBC>());
}
