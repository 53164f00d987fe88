// The migrator registry, the plug-in name table and the loading of the schema migration
// plug-ins that both registries share.
#include "uSchemaMigratorFactory.h"

#include <QtCore/QDebug>

#include "uKLR_Exceptions.h"
#include "uKLR_PluginLoader.h"

namespace {

// The target type decides the file in nearly all cases. The exceptions are the pairs between
// InterBase and Firebird, which share klrsm_ibfb in both directions, and Mimer SQL, which has a
// file just for an ODBC source. From MSSQL to Firebird the entry is klrsm_fb; from InterBase to
// Firebird it is klrsm_ibfb.
constexpr TSmPairTable<const char*> BuildPluginNames() {
    TSmPairTable<const char*> t{};
    for (int source = 0; source < SM_SCHEMA_TYPE_COUNT; ++source) {
        auto& row = t[size_t(source)];
        for (auto& entry : row) entry = "";
        row[stInterBase] = source == stFirebird ? "klrsm_ibfb" : "klrsm_ib";
        row[stFirebird] = source == stInterBase ? "klrsm_ibfb" : "klrsm_fb";
        row[stMSSQL] = "klrsm_mssql";
        row[stMimerSQL] = source == stODBC ? "tomim" : "";
        row[stMySQL] = "klrsm_mysql";
        row[stOracle] = "klrsm_orcl";
        row[stNexusDB] = "klrsm_nxdb";
    }
    return t;
}

// Applies to targets alone. ODBC and ADO remain valid as sources, and the table above even has an
// entry of its own for one ODBC pair.
bool RefusedTarget(TKLR_SchemaType type) { return type == stODBC || type == stADO; }

}  // namespace

// The builder is constexpr and takes no input, so the table can be initialised at compile time and
// is ready before other static objects run their constructors.
const TSmPairTable<const char*> SM_PLUGIN_NAMES = BuildPluginNames();

void* LoadSmPackage(const QString& name) {
    if (name.isEmpty()) return nullptr;
    const QString path = KLR_PluginPath(name + QStringLiteral(".so"));
    // The file stays mapped whatever happens: a file that opened may have registered something
    QString reason;
    // Filled by KLR_LoadPluginEntry and returned only after the initialisation has run without an
    // exception. On failure the caller gets null and has no handle to finalise later.
    void* handle = nullptr;
    auto init = reinterpret_cast<TKLR_ModuleEntry>(
        KLR_LoadPluginEntry(path, KLR_MODULE_INIT_SYMBOL, TKLR_PluginMiss::KeepOpen, &handle, &reason));
    if (!init) {
        qWarning().noquote() << QStringLiteral("The schema migration plug-in \"%1\" was not loaded: %2").arg(path, reason);
        return nullptr;
    }
    try {
        init();
    } catch (const std::exception& e) {
        qWarning().noquote()
            << QStringLiteral("The schema migration plug-in \"%1\" failed to initialise: %2").arg(path, QString::fromUtf8(e.what()));
        return nullptr;
    } catch (...) {
        // Catches what does not derive from std::exception, so that no exception of a plug-in
        // reaches the request that caused the load.
        qWarning().noquote() << QStringLiteral("The schema migration plug-in \"%1\" failed to initialise").arg(path);
        return nullptr;
    }
    return handle;
}

void FinalizeSmPackage(void* handle) {
    if (!handle) return;
    auto fini = reinterpret_cast<TKLR_ModuleEntry>(KLR_OwnPluginSymbol(handle, KLR_MODULE_FINI_SYMBOL));
    // The finalisation is optional: a plug-in without one is simply left as it is.
    if (!fini) return;
    // Exceptions end here, so UnloadSmPackageOf gets to clear the handle even when the
    // finalisation fails.
    try {
        fini();
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("Finalising a schema migration plug-in failed: %1").arg(QString::fromUtf8(e.what()));
    } catch (...) {
        qWarning().noquote() << QStringLiteral("Finalising a schema migration plug-in failed");
    }
}

void LoadSmPackageOf(TSmPairTable<void*>& handles, TKLR_SchemaType source, TKLR_SchemaType target) {
    // A failed load leaves the entry as it was. The `at` calls check both types against the table
    // first, which is what allows the unchecked indexing of `handles`.
    if (void* handle = LoadSmPackage(QLatin1String(SM_PLUGIN_NAMES.at(source).at(target)))) handles[source][target] = handle;
}

bool UnloadSmPackageOf(TSmPairTable<void*>& handles, TKLR_SchemaType source, TKLR_SchemaType target) {
    // A reference into the table, so setting it to null below clears the registry's own entry.
    // That has to wait until the finalisation has used the handle.
    void*& handle = handles.at(source).at(target);
    if (!handle) return false;
    FinalizeSmPackage(handle);
    handle = nullptr;
    return true;
}

// GetSchemaMigrator and RemovePackage index their tables without a range check and depend on this
// one: type 8 is the last accepted, 9 raises EListError.
TKLR_SchemaType SmSchemaTypeOf(IKLR_Schema* schema, const char* what) {
    if (!schema) throw EAssertionFailed(QStringLiteral("No %1 schema").arg(QLatin1String(what)));
    const TKLR_SchemaType type = schema->GetSchemaType();
    if (int(type) >= SM_SCHEMA_TYPE_COUNT)
        throw EListError(QStringLiteral("Schema type %1 of the %2 schema is outside the registry").arg(int(type)).arg(QLatin1String(what)));
    return type;
}

// ---- TSchemaMigratorFactory

void TSchemaMigratorFactory::RegisterSchemaMigrator(TKLR_SchemaType source, TKLR_SchemaType target,
                                                    TSchemaMigratorClass migratorClass) {
    MigratorClasses.at(source).at(target) = migratorClass;
}

void TSchemaMigratorFactory::RegisterSchemaMigrator(TKLR_SchemaTypes sources, TKLR_SchemaType target,
                                                    TSchemaMigratorClass migratorClass) {
    // Runs through the types the table knows, 0 to 8, and leaves the storing to the single-pair
    // form.
    for (int s = 0; s < SM_SCHEMA_TYPE_COUNT; ++s)
        if (sources.Contains(TKLR_SchemaType(s))) RegisterSchemaMigrator(TKLR_SchemaType(s), target, migratorClass);
}

std::unique_ptr<TCustomSchemaMigrator> TSchemaMigratorFactory::GetSchemaMigrator(IKLR_Schema* sourceSchema,
                                                                                 IKLR_Schema* targetSchema) {
    const TKLR_SchemaType target = SmSchemaTypeOf(targetSchema, "target");
    if (RefusedTarget(target)) throw Exception(QStringLiteral("Cannot migrate a schema to ADO or ODBC."));
    const TKLR_SchemaType source = SmSchemaTypeOf(sourceSchema, "source");
    // Loading runs the plug-in's initialisation, which registers its classes, so the entry must be
    // read again afterwards. If the pair still has no class, the default migrator serves it, and
    // the next request for the pair tries the load again.
    if (!MigratorClasses[source][target]) LoadMigratorPackage(source, target);
    TSchemaMigratorClass cls = MigratorClasses[source][target];
    std::unique_ptr<TCustomSchemaMigrator> migrator(cls ? cls() : new TDefaultSchemaMigrator);
    if (!migrator)
        throw Exception(QStringLiteral("No schema migrator class found for this combination of source & destination schema."));
    // The schemas are handed over as plain pointers, after the migrator has been made.
    migrator->SourceSchema = sourceSchema;
    migrator->TargetSchema = targetSchema;
    return migrator;
}

void TSchemaMigratorFactory::LoadMigratorPackage(TKLR_SchemaType source, TKLR_SchemaType target) {
    LoadSmPackageOf(PackageHandles, source, target);
}

// Emptying the whole table also drops the classes of plug-ins that are still loaded. Their pairs
// load and initialise again at the next request, which replaces the stored handle.
void TSchemaMigratorFactory::UnloadMigratorPackage(TKLR_SchemaType source, TKLR_SchemaType target) {
    // No entry may keep a class of a plug-in that was let go, whoever registered it
    if (UnloadSmPackageOf(PackageHandles, source, target)) MigratorClasses = {};
}

void TSchemaMigratorFactory::RemovePackage(IKLR_Schema* sourceSchema, IKLR_Schema* targetSchema) {
    // A missing schema is answered quietly here, before SmSchemaTypeOf could raise for it. A type
    // outside the table still raises.
    if (!sourceSchema || !targetSchema) return;
    const TKLR_SchemaType source = SmSchemaTypeOf(sourceSchema, "source");
    const TKLR_SchemaType target = SmSchemaTypeOf(targetSchema, "target");
    if (PackageHandles[source][target]) UnloadMigratorPackage(source, target);
}

// The registry is built on the first call, so it exists as soon as anything registers a class,
// whatever the order of static initialisation.
TSchemaMigratorFactory& SchemaMigratorFactory() {
    static TSchemaMigratorFactory factory;
    return factory;
}
