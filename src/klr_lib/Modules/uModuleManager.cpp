/*
 * Loads tool modules from shared libraries, hands each the main window's menu, images and actions,
 * and takes away again what each one added. A library's entry function is expected to call back
 * into registration; the manager compares the Qt object trees before and after the module sets
 * itself up, and records the difference as that module's own. Unloading works from these records,
 * so application data has to be supplied before modules are loaded. The MM_ functions pass calls
 * on to one process-wide manager, created on first use and not created again once finalised.
 */
#include "uModuleManager.h"

#include <QtCore/QDir>
#include <QtCore/QSet>
#include <QtCore/QtDebug>
#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QWidget>

#include "uKLR_Exceptions.h"
#include "uKLR_PluginLoader.h"

TGetCurrentSessionName MM_GetCurrentSessionName;
TGetCurrentSessionForm MM_GetCurrentSessionForm;
TGetCurrentSessionSchemas MM_GetCurrentSessionSchemas;
TGetCurrentSelectedDBNavObject MM_GetCurrentDBNavSelectedObject;
TGetCurrentSelectedDBNavList MM_GetCurrentDBNavSelectedList;
TAddMDIChild MM_AddMDIChild;

QWidget* KLR_ShowAsMDIChild(QWidget* window) {
    if (!window) return nullptr;
    if (MM_AddMDIChild) return MM_AddMDIChild(window);
    window->show();
    return window;
}

// A null window counts as closed. Only the direct parent is tested for being the MDI frame, so a
// window nested deeper is closed by itself.
bool KLR_CloseMDIChild(QWidget* window) {
    if (!window) return true;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return frame->close();
    return window->close();
}

namespace {

TModuleManager* g_manager = nullptr;
// Tells "not created yet" from "already finalised", both of which leave g_manager null; without it
// a late call to ModuleManager() would create a new manager during shutdown.
bool g_finalized = false;

// Rethrows the stored exception to sort it by type. The pointer must not be null, so it is called
// with std::current_exception() from inside a catch block.
QString MessageOf(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const Exception& x) {
        return x.Message();
    } catch (const std::exception& x) {
        return QString::fromLocal8Bit(x.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

TModuleManager* RequireManager() {
    TModuleManager* m = ModuleManager();
    KLR_ASSERT(m != nullptr, "uModuleManager", "The module manager no longer exists");
    return m;
}

// Appends the root and its descendants at every depth, since findChildren searches recursively by
// default.
void AddTree(QObject* root, QList<QObject*>& out) {
    if (!root) return;
    out.append(root);
    out.append(root->findChildren<QObject*>());
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct TImageList::TData {
    QList<QIcon> Icons;
};

TImageList::TImageList() : d(new TData) {}
// Defined here because unique_ptr needs the complete TData to delete it, and the header only
// declares that type.
TImageList::~TImageList() = default;
int TImageList::Add(const QIcon& icon) {
    d->Icons.append(icon);
    return int(d->Icons.size()) - 1;
}
int TImageList::Count() const { return int(d->Icons.size()); }
// An index out of range gives a null icon, as QList::value returns a default-constructed one.
QIcon TImageList::Icon(int index) const { return d->Icons.value(index); }
// Only ever shortens the list; a negative or larger count changes nothing. Indexes below count
// stay valid.
void TImageList::Truncate(int count) {
    if (count >= 0 && count < d->Icons.size()) d->Icons.resize(count);
}

TActionList::TActionList() : m_owner(new QObject) { m_owner->setObjectName(QStringLiteral("ActionList")); }
TActionList::~TActionList() = default;
void TActionList::Add(QAction* action) {
    // Reparenting takes the action from its former parent, and the list's owner object now deletes
    // it.
    if (action) action->setParent(m_owner.get());
}
QList<QAction*> TActionList::Actions() const {
    return m_owner->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly);
}
QObject* TActionList::Owner() const { return m_owner.get(); }

// ---------------------------------------------------------------------------------------------

TModuleManager::~TModuleManager() { UnloadModules(); }

// Stores the bare pointers without taking ownership. With null roots Snapshot() is empty, so
// whatever a module registered before this call added would not be recorded for removal.
void TModuleManager::InitializeApplicationData(QMenuBar* mainMenu, TImageList* imageList, TActionList* actionList) {
    m_data.MainMenu = mainMenu;
    m_data.ImageList = imageList;
    m_data.ActionList = actionList;
}

// An object reachable from both roots appears twice. That does no harm in the Added lists: once it
// is deleted, every QPointer to it reads null.
QList<QObject*> TModuleManager::Snapshot() const {
    QList<QObject*> all;
    if (m_data.MainMenu) AddTree(m_data.MainMenu->window(), all);
    if (m_data.ActionList) AddTree(m_data.ActionList->Owner(), all);
    return all;
}

void TModuleManager::FreeAdded(QList<QPointer<QObject>>& added) {
    // Children go with their parents; the pointers of those freed already are empty
    for (QPointer<QObject>& p : added)
        if (p) delete p.data();
    added.clear();
}

void TModuleManager::LoadModules() {
    const QDir folder(KLR_PluginFolder());
    const QStringList files =
        folder.entryList({QStringLiteral("klrm_*.so")}, QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QString& fileName : files) {
        if (!AcceptModule(fileName)) continue;
        const QString path = folder.filePath(fileName);
        // A path that is already loaded is skipped, so a second call picks up only new files and
        // runs no entry function twice.
        bool known = false;
        for (const TLibrary& l : m_libraries) known = known || l.Path == path;
        if (known) continue;
        // A file without the export stays mapped, as the schema factory leaves its modules
        QString reason;
        void* handle = nullptr;
        auto init = reinterpret_cast<TKLR_ModuleEntry>(
            KLR_LoadPluginEntry(path, KLR_MODULE_INIT_SYMBOL, TKLR_PluginMiss::KeepOpen, &handle, &reason));
        if (!init) {
            qWarning().noquote() << "Tool module" << fileName << "not loaded:" << reason;
            continue;
        }
        // Marks where this library's modules begin. With 2 modules registered and an entry
        // function that registers a third before throwing, the handler removes entries until 2 are
        // left.
        const size_t modulesBefore = m_modules.size();
        try {
            m_loadingLibrary = true;
            init();
            m_loadingLibrary = false;
        } catch (...) {
            m_loadingLibrary = false;
            // The library is not kept; modules it registered before failing go again. Its file
            // stays mapped: code of it may still be referred to.
            while (m_modules.size() > modulesBefore) {
                FreeAdded(m_modules.back().Added);
                m_modules.pop_back();
            }
            qWarning().noquote() << "Tool module" << fileName << "not loaded:" << MessageOf(std::current_exception());
            continue;
        }
        TLibrary lib;
        lib.Path = path;
        lib.Handle = handle;
        // May be null; UnloadModules() then skips the call.
        lib.Fini = reinterpret_cast<TKLR_ModuleEntry>(KLR_OwnPluginSymbol(handle, KLR_MODULE_FINI_SYMBOL));
        m_libraries.push_back(lib);
    }
}

void TModuleManager::RegisterModule(IKLR_Module* module) {
    if (!module) return;
    IPtr<IKLR_Module> keep(module);  // a module handed over with no reference yet lives on here
    if (!AcceptRegistration(module)) return;
    // Has to be taken before AcceptApplicationData(), as ownership is worked out purely by
    // comparing the trees.
    const QList<QObject*> before = Snapshot();
    const int imagesBefore = m_data.ImageList ? m_data.ImageList->Count() : 0;
    TRegisteredModule entry;
    entry.Module = keep;
    try {
        module->AcceptApplicationData(m_data);
    } catch (...) {
        // Whatever it added goes before the error travels on
        const QSet<QObject*> old(before.begin(), before.end());
        QList<QPointer<QObject>> added;
        for (QObject* o : Snapshot())
            if (!old.contains(o)) added.append(o);
        FreeAdded(added);
        // If 12 images existed and the module appended 3 before failing, indexes 12 to 14 are
        // dropped and the earlier ones keep their meaning.
        if (m_data.ImageList) m_data.ImageList->Truncate(imagesBefore);
        throw;
    }
    const QSet<QObject*> old(before.begin(), before.end());
    for (QObject* o : Snapshot())
        if (!old.contains(o)) entry.Added.append(o);
    m_modules.push_back(std::move(entry));
}

void TModuleManager::UnloadModules() {
    // The modules go first, then what they added (actions, menu items), then their libraries are
    // finalised. The files stay mapped until the program ends.
    std::vector<TRegisteredModule> modules;
    // Swapping into a local empties the member first, so code run during the teardown sees no
    // modules, and a repeated call, such as the destructor's after an explicit unload, finds
    // nothing to do.
    modules.swap(m_modules);
    for (TRegisteredModule& m : modules) m.Module = nullptr;
    for (TRegisteredModule& m : modules) FreeAdded(m.Added);
    modules.clear();
    std::vector<TLibrary> libraries;
    libraries.swap(m_libraries);
    for (const TLibrary& l : libraries) {
        if (!l.Fini) continue;
        // One failing library must not keep the others from being finalised, and the destructor
        // also comes through here, where an escaping exception would end the program.
        try {
            l.Fini();
        } catch (...) {
            qWarning().noquote() << "Tool module" << l.Path << "failed to unload:" << MessageOf(std::current_exception());
        }
    }
}

QMenu* TModuleManager::GetMenu(int identifier) const {
    if (identifier != 100 || !m_data.MainMenu) return nullptr;
    return m_data.MainMenu->window()->findChild<QMenu*>(QStringLiteral("miTools"));
}

void TModuleManager::EnableConnectionModules(bool enable) {
    // Works on a copy holding its own references, so a module that registers or unloads modules
    // from within the call cannot invalidate the loop.
    const std::vector<IPtr<IKLR_Module>> modules = [&] {
        std::vector<IPtr<IKLR_Module>> v;
        for (const TRegisteredModule& m : m_modules) v.push_back(m.Module);
        return v;
    }();
    for (const IPtr<IKLR_Module>& m : modules)
        if (m->GetModuleInfo().ConnectionSensitive) m->EnableConnectionSensitiveModule(enable);
}

void TModuleManager::InitializeDBnavigatorPopupMenu(TKLR_SchemaType schemaType, TKLR_ObjectType objectType,
                                                    QMenu* popupMenu, bool multipleSelection) {
    // Copied for the same reason as in EnableConnectionModules().
    std::vector<IPtr<IKLR_Module>> modules;
    for (const TRegisteredModule& m : m_modules) modules.push_back(m.Module);
    for (const IPtr<IKLR_Module>& m : modules)
        m->InitializeDBnavigatorPopupMenu(schemaType, objectType, popupMenu, multipleSelection);
}

// ---------------------------------------------------------------------------------------------

TModuleManager* ModuleManager() {
    if (!g_manager && !g_finalized) g_manager = new TModuleManager;
    return g_manager;
}

void MM_InstallModuleManager(TModuleManager* manager) {
    TModuleManager* old = g_manager;
    // The new manager is in place before the old one is deleted, so MM_ calls made while the old
    // modules unload reach the new one. Clearing g_finalized makes installing possible even after
    // finalisation.
    g_manager = manager;
    g_finalized = false;
    delete old;
}

void MM_FinalizeModuleManager() {
    TModuleManager* old = g_manager;
    // Cleared before the delete: an MM_ call made by a module during this unload fails the
    // assertion in RequireManager() instead of reaching a half-destroyed manager.
    g_manager = nullptr;
    g_finalized = true;
    delete old;
}

void MM_InitializeApplicationData(QMenuBar* mainMenu, TImageList* imageList, TActionList* actionList) {
    RequireManager()->InitializeApplicationData(mainMenu, imageList, actionList);
}
void MM_LoadModules() { RequireManager()->LoadModules(); }
void MM_RegisterModule(IKLR_Module* module) { RequireManager()->RegisterModule(module); }
void MM_UnloadModules() { RequireManager()->UnloadModules(); }
QMenu* MM_GetMenu(int identifier) { return RequireManager()->GetMenu(identifier); }
void MM_EnableConnectionModules(bool enable) { RequireManager()->EnableConnectionModules(enable); }

void MM_InsertToolsMenuAction(QAction* action) {
    QMenu* tools = MM_GetMenu(100);
    if (!tools || !action) return;
    QAction* before = nullptr;
    for (QAction* a : tools->actions())
        if (a->objectName() == QLatin1String("miBeforeImport")) before = a;
    // The anchor may belong to the menu's parent rather than to the menu's own action list, so the
    // search widens to everything below that parent.
    if (!before && tools->parent()) before = tools->parent()->findChild<QAction*>(QStringLiteral("miBeforeImport"));
    // Without the anchor: above the separator after which external tools are appended, so that
    // it stays the menu's last item of its own
    for (QAction* a : tools->actions())
        if (!before && a->objectName() == QLatin1String("miToolsLastItem")) before = a;
    // An action found through the parent need not be an item of this menu; in that case the tool
    // goes to the end.
    if (before && tools->actions().contains(before))
        tools->insertAction(before, action);
    else
        tools->addAction(action);
}

QWidget* MM_MainWindowOf(const TApplicationData& data) {
    // The list's owner object is created without a parent, so this climb finds a widget only if
    // the owner was parented later; otherwise the menu's window is the answer, or null without a
    // menu.
    if (data.ActionList)
        for (QObject* o = data.ActionList->Owner(); o; o = o->parent())
            if (auto* w = qobject_cast<QWidget*>(o)) return w->window();
    return data.MainMenu ? data.MainMenu->window() : nullptr;
}
void MM_InitializeDBnavigatorPopupMenu(TKLR_SchemaType schemaType, TKLR_ObjectType objectType, QMenu* popupMenu,
                                       bool multipleSelection) {
    RequireManager()->InitializeDBnavigatorPopupMenu(schemaType, objectType, popupMenu, multipleSelection);
}
