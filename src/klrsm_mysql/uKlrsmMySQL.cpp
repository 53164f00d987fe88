// The entry points of klrsm_mysql.so: its classes for every source towards MySQL
#include "uSchemaCompareMySQL.h"
#include "uSchemaCompareScriptCollectorMySQL.h"
#include "uSchemaMigrationMySQL.h"

namespace {
const TSmRegistration kRegistrations[] = {
    {SCHEMA_TYPES_ALL, stMySQL, NewSchemaMigrator<TMySQLSchemaMigrator>, NewSchemaComparer<TMySQLSchemaComparer>,
     NewScriptCollector<TMySQLScriptCollector>},
};
}  // namespace

KLR_PLUGIN_EXPORT void KLR_InitializeModule() { SmRegister(kRegistrations, true); }

KLR_PLUGIN_EXPORT void KLR_FinalizeModule() { SmRegister(kRegistrations, false); }
