// The entry points of klrsm_ib.so: its classes for every source towards InterBase
#include "uSchemaCompareIB.h"
#include "uSchemaCompareScriptCollectorIB.h"
#include "uSchemaMigrationIB.h"

namespace {
const TSmRegistration kRegistrations[] = {
    {SCHEMA_TYPES_ALL, stInterBase, NewSchemaMigrator<TInterBaseSchemaMigrator>, NewSchemaComparer<TIBSchemaComparer>,
     NewScriptCollector<TIBScriptCollector>},
};
}  // namespace

KLR_PLUGIN_EXPORT void KLR_InitializeModule() { SmRegister(kRegistrations, true); }

KLR_PLUGIN_EXPORT void KLR_FinalizeModule() { SmRegister(kRegistrations, false); }
