// A stand-in schema migration plug-in, built under the name of a real one (SM_PLUGIN_NAME):
// its migrator, comparer and collector classes record that they were made. SM_PLUGIN_PAIRS 0
// registers every source type towards SM_PLUGIN_TARGET, 1 the two InterBase/Firebird pairs
// only, 2 raises from its initialisation after registering nothing.
#include <stdexcept>

#include "SmTestCalls.h"
#include "uSchemaCompareScriptCollector.h"
#include "uSchemaMigratorFactory.h"

namespace {

const QString NAME = QStringLiteral(SM_PLUGIN_NAME);

void Record(const char* what) { SmTestCalls() << NAME + QLatin1Char(' ') + QLatin1String(what); }

class TPluginMigrator : public TDefaultSchemaMigrator {
public:
    TPluginMigrator() { Record("migrator"); }
    // Tells the test whose class this is
    QString MapDefault(int, TKLR_Datatype, const QString&) override { return NAME; }
};

class TPluginComparer : public TCustomSchemaComparer {
public:
    TPluginComparer() { Record("comparer"); }
};

class TPluginCollector : public TSchemaCompareScriptCollector {
public:
    TPluginCollector(const TCompareStateList& states, IKLR_Schema* source, IKLR_Schema* dest, TCompareOptions options)
        : TSchemaCompareScriptCollector(states, source, dest, options) {
        Record("collector");
    }
    QString MapDefault(int, TKLR_Datatype, const QString&) override { return NAME; }
};

void Register(bool on) {
    TSchemaMigratorClass migrator = on ? NewSchemaMigrator<TPluginMigrator> : nullptr;
    TSchemaComparerClass comparer = on ? NewSchemaComparer<TPluginComparer> : nullptr;
    TScriptCollectorClass collector = on ? NewScriptCollector<TPluginCollector> : nullptr;
#if SM_PLUGIN_PAIRS == 0
    SchemaMigratorFactory().RegisterSchemaMigrator(SCHEMA_TYPES_ALL, SM_PLUGIN_TARGET, migrator);
    SchemaCompareFactory().RegisterFactories(SCHEMA_TYPES_ALL, SM_PLUGIN_TARGET, comparer, collector);
#else
    for (auto [source, target] : {std::pair{stInterBase, stFirebird}, std::pair{stFirebird, stInterBase}}) {
        SchemaMigratorFactory().RegisterSchemaMigrator(source, target, migrator);
        SchemaCompareFactory().RegisterFactories(source, target, comparer, collector);
    }
#endif
}

}  // namespace

KLR_PLUGIN_EXPORT void KLR_InitializeModule() {
    Record("init");
#if SM_PLUGIN_PAIRS == 2
    throw std::runtime_error("the stand-in refuses to start");
#else
    Register(true);
#endif
}

KLR_PLUGIN_EXPORT void KLR_FinalizeModule() {
    Record("fini");
    Register(false);
}
