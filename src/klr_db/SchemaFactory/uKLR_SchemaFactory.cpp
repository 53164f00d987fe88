/*
 * Loads the module that serves a schema type on first use and makes schemas through the creator it
 * registers. GetSchema calls LoadSchemaFactory, which opens the file and runs its initialisation;
 * that calls back into RegisterSchemaClass, which fills the type's slot. Slots hold the current
 * file, creator and handle per type, while m_modules remembers every opened file by path.
 * m_loadMutex lets one load or unload run at a time, m_mutex guards the data, and where both are
 * needed m_loadMutex is taken first. After Unload the factory stays closed.
 */
#include "uKLR_SchemaFactory.h"

#include <QtCore/QtDebug>

#include "uKLR_Exceptions.h"

const char* const DB_PACKAGE_NAMES[KLR_SCHEMA_TYPE_COUNT] = {
    "klrdb_gen.so",  "klro_ib.so",    "klrdb_gen.so", "klro_fb.so",  "klro_mssql.so",
    "klro_mim.so",   "klro_mysql.so", "klro_orcl.so", "klro_nxdb.so"};

namespace {

const char* const SCHEMA_TYPE_NAMES[KLR_SCHEMA_TYPE_COUNT] = {
    "ODBC", "InterBase", "ADO", "Firebird", "MS SQL Server", "Mimer SQL", "MySQL", "Oracle", "NexusDB"};

bool SchemaValidType(TKLR_SchemaType type) { return unsigned(type) < unsigned(KLR_SCHEMA_TYPE_COUNT); }

void SchemaCheckType(TKLR_SchemaType type) {
    // Must run before the type is used as an index into m_slots or the name tables.
    if (!SchemaValidType(type)) throw Exception(QStringLiteral("Unknown schema type %1 in the schema factory").arg(int(type)));
}

std::mutex g_currentMutex;
IKLR_Schema* g_currentSchema = nullptr;

}  // namespace

TKLR_SchemaFactory* SchemaFactory() {
    // Never destroyed: modules and their schemas may call it until the program ends
    static TKLR_SchemaFactory* instance = new TKLR_SchemaFactory;
    return instance;
}

TKLR_SchemaFactory::TKLR_SchemaFactory() {
    for (int i = 0; i < KLR_SCHEMA_TYPE_COUNT; ++i) m_slots[i].FileName = QString::fromLatin1(DB_PACKAGE_NAMES[i]);
}

// Reads m_closed without locking, so the caller must hold m_mutex.
void TKLR_SchemaFactory::CheckOpen() const {
    if (m_closed) throw Exception(QStringLiteral("The schema factory has been unloaded: no schema can be made any more"));
}

bool TKLR_SchemaFactory::IsClosed() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_closed;
}

void TKLR_SchemaFactory::RegisterSchemaClass(TKLR_SchemaType type, TKLR_SchemaCreator creator) {
    SchemaCheckType(type);
    std::lock_guard<std::mutex> g(m_mutex);
    if (m_closed) return;
    m_slots[type].Creator = creator;
    // During initialisation the creator is also kept on the module's own record. It outlives the
    // slot: if SetPackageFile clears the slot and later names the same file again, the creator is
    // found there without a second initialisation.
    if (m_initializing)
        for (TModule& m : m_modules)
            if (m.Handle == m_initializing) m.Creators[type] = creator;
}

void* TKLR_SchemaFactory::LoadSchemaFactory(TKLR_SchemaType type) {
    SchemaCheckType(type);
    {
        std::lock_guard<std::mutex> g(m_mutex);
        CheckOpen();
        const TSlot& slot = m_slots[type];
        // A creator registered without a module is enough too, and the answer is then null, so a
        // null handle does not mean failure.
        if (slot.Handle || slot.Creator) return slot.Handle;
    }
    // One load at a time; the module's initialisation calls back into RegisterSchemaClass
    std::lock_guard<std::mutex> load(m_loadMutex);
    QString fileName, path;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        CheckOpen();
        const TSlot& slot = m_slots[type];
        // Checked again because another thread may have loaded the type while this one waited for
        // m_loadMutex.
        if (slot.Handle || slot.Creator) return slot.Handle;
        fileName = slot.FileName;
        path = KLR_PluginPath(fileName);
    }
    const QString loadError = QStringLiteral("Error loading \"%1\"").arg(fileName);
    const QString noCreator = QStringLiteral("The module \"%1\" registered no schema class for schema type %2")
                                  .arg(fileName, QLatin1String(SCHEMA_TYPE_NAMES[type]));
    if (fileName.isEmpty()) throw Exception(loadError);

    void* handle = nullptr;
    {
        // The file is loaded already (for another type, or before the type was pointed
        // elsewhere): its initialisation ran once and is not run again
        std::lock_guard<std::mutex> g(m_mutex);
        for (const TModule& m : m_modules)
            if (m.Path == path) {
                if (!m.Creators[type]) throw Exception(noCreator);
                m_slots[type].Creator = m.Creators[type];
                m_slots[type].Handle = m.Handle;
                return m.Handle;
            }
    }

    // Once opened a file stays open: its static objects may already be registered somewhere
    QString reason;
    auto init = reinterpret_cast<TKLR_ModuleEntry>(
        KLR_LoadPluginEntry(path, KLR_MODULE_INIT_SYMBOL, TKLR_PluginMiss::KeepOpen, &handle, &reason));
    if (!init) {
        qWarning().noquote() << loadError << ":" << reason;
        throw Exception(loadError);
    }
    TModule module;
    module.Path = path;
    module.Handle = handle;
    // Stays null when the module itself exports no such symbol; Unload then skips it.
    module.Fini = reinterpret_cast<TKLR_ModuleEntry>(KLR_OwnPluginSymbol(handle, KLR_MODULE_FINI_SYMBOL));
    {
        std::lock_guard<std::mutex> g(m_mutex);
        // The record has to exist before init runs, since RegisterSchemaClass looks it up by
        // m_initializing to store the creators.
        m_modules.push_back(module);
        m_initializing = handle;
    }
    try {
        // Runs without m_mutex, because RegisterSchemaClass locks it and a std::mutex cannot be
        // locked twice by one thread. m_loadMutex is still held, so an initialisation must not
        // load another module.
        init();
    } catch (...) {
        // Its initialisation stopped half way: it is not finalised, and not initialised again
        std::lock_guard<std::mutex> g(m_mutex);
        m_initializing = nullptr;
        for (TModule& m : m_modules)
            if (m.Handle == handle) m.Fini = nullptr;
        throw;
    }

    std::lock_guard<std::mutex> g(m_mutex);
    m_initializing = nullptr;
    // Every type served by this file and registered by it now counts as loaded
    for (int i = 0; i < KLR_SCHEMA_TYPE_COUNT; ++i) {
        TSlot& s = m_slots[i];
        // Slots 0 and 2 both name klrdb_gen.so, so loading it for one also marks the other as
        // loaded, provided the module registered a creator for it.
        if (!s.Handle && s.Creator && KLR_PluginPath(s.FileName) == path) s.Handle = handle;
    }
    // The module stays recorded, so the next attempt ends with the same message from the lookup by
    // path above.
    if (!m_slots[type].Creator) throw Exception(noCreator);
    m_slots[type].Handle = handle;
    return handle;
}

IKLR_Schema* TKLR_SchemaFactory::GetSchema(TKLR_SchemaType type) {
    LoadSchemaFactory(type);
    TKLR_SchemaCreator creator;
    QString fileName;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        // Checked again since the factory may have been unloaded after the load returned. The
        // creator is copied under the lock and called outside it.
        CheckOpen();
        creator = m_slots[type].Creator;
        fileName = m_slots[type].FileName;
    }
    if (!creator)
        throw Exception(QStringLiteral("The module \"%1\" registered no schema class for schema type %2")
                            .arg(fileName, QLatin1String(SCHEMA_TYPE_NAMES[type])));
    IKLR_Schema* schema = creator();
    if (!schema)
        throw Exception(QStringLiteral("The module \"%1\" made no schema for schema type %2")
                            .arg(fileName, QLatin1String(SCHEMA_TYPE_NAMES[type])));
    return schema;
}

void TKLR_SchemaFactory::Unload() {
    // Waits for a running load to finish, so no module is finalised while it is still
    // initialising.
    std::lock_guard<std::mutex> load(m_loadMutex);
    std::vector<TModule> modules;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        if (m_closed) return;
        // Set before any Fini runs: a finaliser that registers a class is ignored, and one that
        // asks for a schema gets the exception from CheckOpen.
        m_closed = true;
        // Finalised in schema-type order, then any loaded file that serves no type
        for (int i = 0; i < KLR_SCHEMA_TYPE_COUNT; ++i)
            for (TModule& m : m_modules)
                if (m.Handle && m.Handle == m_slots[i].Handle) {
                    modules.push_back(m);
                    // Clearing the handle marks the record as taken. A file that serves two types,
                    // as with slots 0 and 2, is thus finalised once, and the loop below adds only
                    // what is left.
                    m.Handle = nullptr;
                }
        for (TModule& m : m_modules)
            if (m.Handle) modules.push_back(m);
        m_modules.clear();
        for (TSlot& s : m_slots) {
            s.Creator = nullptr;
            s.Handle = nullptr;
        }
    }
    // Done before the finalisers, so that they no longer find a current schema belonging to a
    // module.
    KLR_SetCurrentSchema(nullptr);
    // The files stay mapped: objects and code of the modules may be in use until the program ends
    for (const TModule& m : modules) {
        if (!m.Fini) continue;
        // Each module is finalised in its own try block, so one that throws does not keep the rest
        // from their turn.
        try {
            m.Fini();
        } catch (const std::exception& e) {
            qWarning().noquote() << "Finalising" << m.Path << "failed:" << e.what();
        } catch (...) {
            qWarning().noquote() << "Finalising" << m.Path << "failed";
        }
    }
}

QString TKLR_SchemaFactory::GetPackageFile(TKLR_SchemaType type) const {
    SchemaCheckType(type);
    std::lock_guard<std::mutex> g(m_mutex);
    return m_slots[type].FileName;
}

void TKLR_SchemaFactory::SetPackageFile(TKLR_SchemaType type, const QString& fileName) {
    SchemaCheckType(type);
    std::lock_guard<std::mutex> g(m_mutex);
    TSlot& s = m_slots[type];
    s.FileName = fileName;
    // Dropping creator and handle makes the next load look up the new path. The former module
    // stays open and recorded.
    s.Creator = nullptr;
    s.Handle = nullptr;
}

bool TKLR_SchemaFactory::IsLoaded(TKLR_SchemaType type) const {
    SchemaCheckType(type);
    std::lock_guard<std::mutex> g(m_mutex);
    // False for a type whose creator was registered without a module; HasCreator answers true for
    // that one.
    return m_slots[type].Handle != nullptr;
}

bool TKLR_SchemaFactory::HasCreator(TKLR_SchemaType type) const {
    SchemaCheckType(type);
    std::lock_guard<std::mutex> g(m_mutex);
    return m_slots[type].Creator != nullptr;
}

// ---------------------------------------------------------------------------------------------

void RegisterSchemaClass(TKLR_SchemaType type, TKLR_SchemaCreator creator) {
    SchemaFactory()->RegisterSchemaClass(type, creator);
}

void* KLR_LoadSchemaFactory(TKLR_SchemaType type) { return SchemaFactory()->LoadSchemaFactory(type); }

void* KLR_LoadSchemaFactory(TKLR_ConnectionType type) {
    return SchemaFactory()->LoadSchemaFactory(KLR_ConnectionTypeToSchemaType(type));
}

IKLR_Schema* KLR_GetSchema(TKLR_SchemaType type) { return SchemaFactory()->GetSchema(type); }

void KLR_UnloadSchemaFactory() { SchemaFactory()->Unload(); }

void KLR_SetCurrentSchema(IKLR_Schema* schema) {
    std::lock_guard<std::mutex> g(g_currentMutex);
    g_currentSchema = schema;
}

IKLR_Schema* KLR_GetCurrentSchema() {
    std::lock_guard<std::mutex> g(g_currentMutex);
    return g_currentSchema;
}

void KLR_ForgetCurrentSchema(IKLR_Schema* schema) {
    std::lock_guard<std::mutex> g(g_currentMutex);
    // Clears the current schema only if it is still the given one, so forgetting an older schema
    // leaves a newer current one in place.
    if (schema && g_currentSchema == schema) g_currentSchema = nullptr;
}
