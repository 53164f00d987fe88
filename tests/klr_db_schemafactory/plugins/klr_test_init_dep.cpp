// A plain shared library exporting a module initialisation (see klro_test_noinit)
#include "uKLR_SchemaFactory.h"

extern "C" __attribute__((visibility("default"))) int klr_test_init_dep_marker() { return 3; }

KLR_PLUGIN_EXPORT void KLR_InitializeModule() {}
