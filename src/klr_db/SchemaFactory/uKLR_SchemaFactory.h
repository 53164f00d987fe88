// The schema factory: hands out a new schema (IKLR_Schema) per schema type. The schema classes
// live in the object modules (klro_*.so, klrdb_gen.so in the plug-in folder), which are loaded
// the first time their schema type is needed; a module registers its creator with
// RegisterSchemaClass from its KLR_InitializeModule export (see uKLR_PluginLoader.h). A module
// linked into the program registers directly and is never loaded.
//
// Modules are never unloaded before the program ends: KLR_UnloadSchemaFactory calls each loaded
// module's KLR_FinalizeModule, forgets the creators and the current schema and closes the
// factory, after which asking for a schema raises.
//
// The unit also holds the program-wide current schema (kept without a reference).
#pragma once

#include <mutex>
#include <vector>

#include <QtCore/QString>

#include "uKLR_PluginLoader.h"
#include "uKLR_Types.h"

class IKLR_Schema;

// Makes a new schema that belongs to the caller
using TKLR_SchemaCreator = IKLR_Schema* (*)();

// The module file per schema type
extern const char* const DB_PACKAGE_NAMES[KLR_SCHEMA_TYPE_COUNT];

class TKLR_SchemaFactory {
public:
    TKLR_SchemaFactory();
    TKLR_SchemaFactory(const TKLR_SchemaFactory&) = delete;
    TKLR_SchemaFactory& operator=(const TKLR_SchemaFactory&) = delete;
    // Finalises nothing: modules are finalised only by Unload
    ~TKLR_SchemaFactory() = default;

    // Stores the creator of a type, replacing an earlier one (ignored once the factory is closed)
    void RegisterSchemaClass(TKLR_SchemaType type, TKLR_SchemaCreator creator);
    // Makes sure the type's module is loaded and answers its handle (nil for a type registered
    // in-process). Raises "Error loading \"<file>\"" when the file cannot be loaded or has no
    // initialisation export, and a clear error when the module registered no creator for the type.
    void* LoadSchemaFactory(TKLR_SchemaType type);
    // Loads as above and answers a new schema of the type
    IKLR_Schema* GetSchema(TKLR_SchemaType type);
    // Finalises every loaded module once (in schema-type order), forgets the creators and closes
    void Unload();
    bool IsClosed() const;

    // The module file of a type; setting it forgets the type's creator and handle, so the next
    // request loads that file (a file loaded earlier stays loaded)
    QString GetPackageFile(TKLR_SchemaType type) const;
    void SetPackageFile(TKLR_SchemaType type, const QString& fileName);
    // A module was loaded for the type
    bool IsLoaded(TKLR_SchemaType type) const;
    bool HasCreator(TKLR_SchemaType type) const;

private:
    struct TSlot {
        void* Handle = nullptr;
        TKLR_SchemaCreator Creator = nullptr;
        QString FileName;
    };
    struct TModule {
        QString Path;
        void* Handle = nullptr;
        TKLR_ModuleEntry Fini = nullptr;
        // What its initialisation registered, so a type pointed at the file again finds it
        TKLR_SchemaCreator Creators[KLR_SCHEMA_TYPE_COUNT] = {};
    };
    void CheckOpen() const;  // under m_mutex

    mutable std::mutex m_mutex;  // slots, modules, closed flag
    std::mutex m_loadMutex;      // one module load at a time
    TSlot m_slots[KLR_SCHEMA_TYPE_COUNT];
    std::vector<TModule> m_modules;  // in load order
    void* m_initializing = nullptr;  // the module whose initialisation runs
    bool m_closed = false;
};

// The program's factory (lives until the program ends; closed by KLR_UnloadSchemaFactory)
TKLR_SchemaFactory* SchemaFactory();

void RegisterSchemaClass(TKLR_SchemaType type, TKLR_SchemaCreator creator);
void* KLR_LoadSchemaFactory(TKLR_SchemaType type);
void* KLR_LoadSchemaFactory(TKLR_ConnectionType type);
IKLR_Schema* KLR_GetSchema(TKLR_SchemaType type);
void KLR_UnloadSchemaFactory();

// The schema of the navigator or editor the user works in (nil when none)
void KLR_SetCurrentSchema(IKLR_Schema* schema);
IKLR_Schema* KLR_GetCurrentSchema();
// Called by a schema's destructor: empties the current schema when it is that schema
void KLR_ForgetCurrentSchema(IKLR_Schema* schema);
