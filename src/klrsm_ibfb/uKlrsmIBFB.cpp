// The entry points of klrsm_ibfb.so: its classes for the two pairs between InterBase and
// Firebird, one pair each
#include "uSchemaCompareIBFB.h"
#include "uSchemaCompareScriptCollectorIBFB.h"
#include "uSchemaMigrationIBFB.h"

namespace {
const TSmRegistration kRegistrations[] = {
    {{stInterBase}, stFirebird, NewSchemaMigrator<TInterBaseToFirebirdSchemaMigrator>, NewSchemaComparer<TIBFBSchemaComparer>,
     NewScriptCollector<TIBFBScriptCollector>},
    {{stFirebird}, stInterBase, NewSchemaMigrator<TFirebirdToInterBaseSchemaMigrator>, NewSchemaComparer<TFBIBSchemaComparer>,
     NewScriptCollector<TFBIBScriptCollector>},
};
}  // namespace

KLR_PLUGIN_EXPORT void KLR_InitializeModule() { SmRegisterPairs(kRegistrations, true); }

KLR_PLUGIN_EXPORT void KLR_FinalizeModule() { SmRegisterPairs(kRegistrations, false); }
