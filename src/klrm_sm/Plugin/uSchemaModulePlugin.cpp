// The entry points of klrm_sm.so: the module manager loads every klrm_ library and calls them.
// Both tool modules are made here and released at finalisation.
#include "uKLR_Exceptions.h"
#include "uSchemaCompareModule.h"
#include "uSchemaMigrationModule.h"

KLR_PLUGIN_EXPORT void KLR_InitializeModule() {
    SC_InitializeModule();
    SMG_InitializeModule();
}

KLR_PLUGIN_EXPORT void KLR_FinalizeModule() {
    SMG_FinalizeModule();
    SC_FinalizeModule();
}
