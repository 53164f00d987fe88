/*
 * Keeps one factory pointer per schema type and a table of popup menus, both guarded by one mutex.
 * The wrappers work out a schema type from their argument, let FactoryFor load the module and look
 * up its factory, and then call that factory with the lock released. KLR_UnloadGUIFactory ends
 * this for good: lookups then raise and registrations are ignored. The last two functions do not
 * use the registry; they judge the available servers by the files in the plug-in folder.
 */
#include "uKLR_GUIFactory.h"

#include <mutex>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "uKLR_DBEvents.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_PluginLoader.h"
#include "uKLR_SchemaFactory.h"

namespace {

// Mutex guards the other members. A null factory means that none is registered for the type.
struct TRegistry {
    std::mutex Mutex;
    TSchemaGUIFactory* Factories[KLR_SCHEMA_TYPE_COUNT] = {};
    QMenu* PopupMenus[KLR_STANDARD_POPUP_MENU_COUNT] = {};
    bool Unloaded = false;
};

// Built on the first call, so a module can register during its own initialisation whatever the
// order of static objects.
TRegistry& GUIFactoryRegistry() {
    static TRegistry r;
    return r;
}

void CheckSchemaType(TKLR_SchemaType type) {
    // The unsigned cast turns a negative value into a huge one, so a single comparison covers both
    // ends of the range.
    if (unsigned(type) >= unsigned(KLR_SCHEMA_TYPE_COUNT))
        throw Exception(QStringLiteral("Unknown schema type %1 in the GUI factory").arg(int(type)));
}

// Loads the type's object module (which registers its factory) and answers the factory
TSchemaGUIFactory* FactoryFor(TKLR_SchemaType type) {
    CheckSchemaType(type);
    {
        // Checked before loading, so that no module is brought in after the unload. The lock must
        // end with this block: loading makes the module register its factory, which takes the same
        // non-recursive mutex and would deadlock.
        TRegistry& r = GUIFactoryRegistry();
        std::lock_guard<std::mutex> g(r.Mutex);
        if (r.Unloaded) throw Exception(QStringLiteral("The GUI factory registry has been unloaded"));
    }
    KLR_LoadSchemaFactory(type);
    TRegistry& r = GUIFactoryRegistry();
    std::lock_guard<std::mutex> g(r.Mutex);
    // Checked again because another thread may have unloaded the registry while the lock was free.
    // The pointer is used after the lock is released, so the factory must outlive the caller's use
    // of it.
    if (r.Unloaded) throw Exception(QStringLiteral("The GUI factory registry has been unloaded"));
    if (!r.Factories[type]) throw Exception(QStringLiteral("No GUI factory registered for schema type %1").arg(int(type)));
    return r.Factories[type];
}

IKLR_Schema* RequireSchema(IKLR_Schema* schema, const char* function) {
    // The caller passes its own name so that the message tells which wrapper was misused.
    if (!schema) throw Exception(QStringLiteral("%1 called without a schema").arg(QLatin1String(function)));
    return schema;
}

void CheckPopupIndex(int index) {
    if (index < 0 || index >= KLR_STANDARD_POPUP_MENU_COUNT) throw EListError(QStringLiteral("Range check error"));
}

}  // namespace

void KLR_RegisterGUIFactory(TKLR_SchemaType schemaType, TSchemaGUIFactory* factory) {
    CheckSchemaType(schemaType);
    TRegistry& r = GUIFactoryRegistry();
    std::lock_guard<std::mutex> g(r.Mutex);
    // A later registration for the same type replaces the earlier one.
    if (!r.Unloaded) r.Factories[schemaType] = factory;
}

void KLR_UnregisterGUIFactory(TKLR_SchemaType schemaType, TSchemaGUIFactory* factory) {
    CheckSchemaType(schemaType);
    TRegistry& r = GUIFactoryRegistry();
    std::lock_guard<std::mutex> g(r.Mutex);
    // If B has replaced A, the finalisation of A leaves B in place. After an unload the slot is
    // already null, so a late finalisation changes nothing.
    if (r.Factories[schemaType] == factory) r.Factories[schemaType] = nullptr;
}

TObject* KLR_GetGUIFunctionality(TKLR_SchemaType schemaType, int category, int identifier) {
    return FactoryFor(schemaType)->GetGUIFunctionality(category, identifier);
}

QWidget* KLR_GetGUIComponent(QWidget* owner, IKLR_Schema* schema, int category, int identifier) {
    RequireSchema(schema, "KLR_GetGUIComponent");
    return FactoryFor(schema->GetSchemaType())->GetGUIComponent(owner, schema, category, identifier);
}

QWidget* KLR_GetGUIComponent(QWidget* owner, IKLR_Database* database, int category, int identifier) {
    if (!database) throw Exception(QStringLiteral("KLR_GetGUIComponent called without a database"));
    // The default schema only selects the factory; the database itself is what the factory
    // receives. A database without a default schema raises here.
    IKLR_Schema* schema = RequireSchema(database->GetDefaultSchema(), "KLR_GetGUIComponent");
    return FactoryFor(schema->GetSchemaType())->GetGUIComponent(owner, database, category, identifier);
}

QWidget* KLR_GetGUIComponent(QWidget* owner, TKLR_ConnectionType connectionType, int category, int identifier) {
    // Without a schema at hand, the connection type is mapped to the schema type that selects the
    // module.
    return FactoryFor(KLR_ConnectionTypeToSchemaType(connectionType))->GetGUIComponent(owner, category, identifier);
}

void KLR_GUIInitializeDBNavigatorPopupMenu(IKLR_Schema* schema, TKLR_ObjectType objectType, QMenu* popupMenu,
                                           bool multipleSelection) {
    RequireSchema(schema, "KLR_GUIInitializeDBNavigatorPopupMenu");
    FactoryFor(schema->GetSchemaType())->InitializeDBNavigatorPopupMenu(schema, objectType, popupMenu, multipleSelection);
}

TDebugProcedure* KLR_GetDebugProcedure(IKLR_Schema* schema) {
    RequireSchema(schema, "KLR_GetDebugProcedure");
    return FactoryFor(schema->GetSchemaType())->GetDebugProcedure(schema);
}

TKLR_ServerRegistrationBase* KLR_GetServerRegistration(TKLR_ConnectionType connectionType) {
    TKLR_ServerRegistrationBase* registration =
        FactoryFor(KLR_ConnectionTypeToSchemaType(connectionType))->GetServerRegistration();
    if (registration) {
        // Set before AfterCreate so that the hook can already read it.
        registration->ServerType = connectionType;
        try {
            registration->AfterCreate();
        } catch (...) {
            // The caller has not received the object yet, so it is freed here before the exception
            // goes on.
            delete registration;
            throw;
        }
    }
    return registration;
}

void KLR_SetStandardPopupMenu(int index, QMenu* menu) {
    CheckPopupIndex(index);
    TRegistry& r = GUIFactoryRegistry();
    std::lock_guard<std::mutex> g(r.Mutex);
    r.PopupMenus[index] = menu;
}

QMenu* KLR_GetGUIStandardPopupMenu(int index) {
    CheckPopupIndex(index);
    TRegistry& r = GUIFactoryRegistry();
    std::lock_guard<std::mutex> g(r.Mutex);
    // Null until a menu has been set for this index.
    return r.PopupMenus[index];
}

void KLR_UnloadGUIFactory() {
    TRegistry& r = GUIFactoryRegistry();
    std::lock_guard<std::mutex> g(r.Mutex);
    r.Unloaded = true;
    // The pointers are only cleared, not deleted, because the factories belong to their modules.
    for (auto& f : r.Factories) f = nullptr;
    for (auto& m : r.PopupMenus) m = nullptr;
}

TKLR_ServerTypes KLR_GetAvailableServerTypes() {
    static const std::pair<TKLR_SchemaType, TKLR_ConnectionType> candidates[] = {
        {stInterBase, ctInterBase}, {stFirebird, ctFirebird}, {stMSSQL, ctMSSQL},
        {stMySQL, ctMySQL},         {stOracle, ctOracle},     {stNexusDB, ctNexusDB}};
    const QDir folder(KLR_PluginFolder());
    TKLR_ServerTypes result;
    // Only the file's existence is tested and nothing is loaded, so a listed type can still fail
    // when its module is first needed.
    for (auto [schemaType, connectionType] : candidates)
        if (QFileInfo::exists(folder.filePath(QString::fromLatin1(DB_PACKAGE_NAMES[schemaType]))))
            result.Include(connectionType);
    if (result.IsEmpty())
        throw Exception(QStringLiteral("No libraries (klro*.so) found for the supported database engines."));
    return result;
}

void KLR_GetAvailableServerTypeStrings(QList<TKLR_ServerTypeItem>& list, bool includeDataSources) {
    // Cleared before the query, so the list stays empty if that raises because no library was
    // found. The data-source entries are then not added either.
    list.clear();
    const TKLR_ServerTypes available = KLR_GetAvailableServerTypes();
    for (int i = 0; i < KLR_CONNECTION_TYPE_COUNT; ++i) {
        const auto t = TKLR_ConnectionType(i);
        // The entries follow the order of the connection types, which also index
        // SERVER_TYPE_STRINGS, and not the order of the candidates table.
        if (available.Contains(t)) list.append({QString::fromLatin1(SERVER_TYPE_STRINGS[i]), t});
    }
    // These two are added on request without looking for a module file.
    if (includeDataSources) {
        list.append({QString::fromLatin1(SERVER_TYPE_STRINGS[ctODBC]) + QStringLiteral(" Datasource"), ctODBC});
        list.append({QString::fromLatin1(SERVER_TYPE_STRINGS[ctADO]) + QStringLiteral(" Datasource"), ctADO});
    }
}
