// A plain shared library with a registration export of its own (see klrc_test_noexport)
#include "KlrFakeConnectivity.h"

extern "C" __attribute__((visibility("default"))) int klr_test_export_dep_marker() { return 7; }

KLR_PLUGIN_EXPORT void KLR_RegisterConnectivityEntryPoints() {
    KLR_RegisterConnectivityEntryPoints(klrfake::FakeEntryPoints<ctNexusDB>());
}
