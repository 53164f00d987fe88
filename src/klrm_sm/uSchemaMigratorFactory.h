// The migrator registry: which migrator class serves a pair of schema types (source, target),
// with the schema migration plug-ins that supply the server-specific classes loaded on demand.
//
// A plug-in is a klrsm_*.so file that links klrm_sm.so. Its KLR_InitializeModule registers its
// classes here and with the compare registry (uSchemaCompareFactory.h); its KLR_FinalizeModule
// registers nil for the same pairs. A registry loads the file the name table gives for a pair
// the first time that pair is asked for and runs the initialisation on every such load. A file
// once opened is never closed, since objects of its classes may outlive any request:
// "unloading" runs the finalisation, forgets the handle and empties every class entry, so that
// the next request loads (and initialises) again. A plug-in that cannot be loaded is not an
// error for the caller: the base classes serve the pair, and the reason is logged.
//
// The registries are used from the main thread.
#pragma once

#include <array>
#include <memory>

#include <QtCore/QString>

#include "uKLR_DBObjects.h"
#include "uKLR_Types.h"
#include "uSchemaMigration.h"

inline constexpr int SM_SCHEMA_TYPE_COUNT = 9;

template <class T>
using TSmPairTable = std::array<std::array<T, SM_SCHEMA_TYPE_COUNT>, SM_SCHEMA_TYPE_COUNT>;

// The plug-in file of each pair [source][target], without extension; empty: no plug-in. Both
// registries load from the same table.
extern const TSmPairTable<const char*> SM_PLUGIN_NAMES;
inline const TSmPairTable<const char*>& COMPARE_PACKAGE_NAMES = SM_PLUGIN_NAMES;
inline const TSmPairTable<const char*>& MIGRATOR_PACKAGE_NAMES = SM_PLUGIN_NAMES;

// Opens the plug-in file `name` (".so" appended, from the plug-in folder) and runs its
// initialisation; answers the file's handle, or nil (with the reason logged) when the name is
// empty, the file cannot be opened, has no initialisation of its own or its initialisation fails
void* LoadSmPackage(const QString& name);
// Runs the finalisation of a file LoadSmPackage opened (the file stays mapped); a failing
// finalisation is logged
void FinalizeSmPackage(void* handle);
// A registry's handles: loads the pair's plug-in, keeping the handle when it loaded
void LoadSmPackageOf(TSmPairTable<void*>& handles, TKLR_SchemaType source, TKLR_SchemaType target);
// Finalises the pair's plug-in and forgets its handle; false when none was loaded
bool UnloadSmPackageOf(TSmPairTable<void*>& handles, TKLR_SchemaType source, TKLR_SchemaType target);

// A migrator class: makes a new migrator of that class, owned by the caller
using TSchemaMigratorClass = TCustomSchemaMigrator* (*)();
template <class T>
TCustomSchemaMigrator* NewSchemaMigrator() {
    return new T;
}

class TSchemaMigratorFactory {
public:
    TSchemaMigratorFactory() = default;
    TSchemaMigratorFactory(const TSchemaMigratorFactory&) = delete;
    TSchemaMigratorFactory& operator=(const TSchemaMigratorFactory&) = delete;

    TSmPairTable<TSchemaMigratorClass> MigratorClasses{};
    TSmPairTable<void*> PackageHandles{};

    // Stores the class for the pair (nil unregisters); the set form does so for every member
    void RegisterSchemaMigrator(TKLR_SchemaType source, TKLR_SchemaType target, TSchemaMigratorClass migratorClass);
    void RegisterSchemaMigrator(TKLR_SchemaTypes sources, TKLR_SchemaType target, TSchemaMigratorClass migratorClass);
    // A new migrator for the two schemas (the pair's class, loading its plug-in when none is
    // registered, else TDefaultSchemaMigrator), both schemas handed to it. Raises for an ODBC
    // or ADO target, before anything is loaded, and for a missing schema.
    std::unique_ptr<TCustomSchemaMigrator> GetSchemaMigrator(IKLR_Schema* sourceSchema, IKLR_Schema* targetSchema);
    void LoadMigratorPackage(TKLR_SchemaType source, TKLR_SchemaType target);
    // Finalises the pair's plug-in and empties every class entry; nothing without a handle
    void UnloadMigratorPackage(TKLR_SchemaType source, TKLR_SchemaType target);
    // Unloads the plug-in of the two schemas' pair; nothing when either schema is missing.
    // Only after the migrators of the pair are freed.
    void RemovePackage(IKLR_Schema* sourceSchema, IKLR_Schema* targetSchema);
};

// The one migrator registry of the process
TSchemaMigratorFactory& SchemaMigratorFactory();

// The type of a schema as a registry index; raises for a missing schema (`what` names it) or a
// type outside the table
TKLR_SchemaType SmSchemaTypeOf(IKLR_Schema* schema, const char* what);
