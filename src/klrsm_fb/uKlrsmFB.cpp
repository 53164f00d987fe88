// The entry points of klrsm_fb.so: its classes for every source towards Firebird
#include "uSchemaCompareFB.h"
#include "uSchemaCompareScriptCollectorFB.h"
#include "uSchemaMigrationFB.h"

namespace {
const TSmRegistration kRegistrations[] = {
    {SCHEMA_TYPES_ALL, stFirebird, NewSchemaMigrator<TFirebirdSchemaMigrator>, NewSchemaComparer<TFBSchemaComparer>,
     NewScriptCollector<TFBScriptCollector>},
};
}  // namespace

KLR_PLUGIN_EXPORT void KLR_InitializeModule() { SmRegister(kRegistrations, true); }

KLR_PLUGIN_EXPORT void KLR_FinalizeModule() { SmRegister(kRegistrations, false); }
