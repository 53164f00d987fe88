// Tool modules (klrm_*.so in the plug-in folder) add whole tools to the main window. The module
// manager loads them at start-up through their KLR_InitializeModule export, in which each module
// creates its module object and registers it with MM_RegisterModule; the manager hands it the
// main window's menu, images and actions, and later forwards notifications to it. Modules reach
// the main window only through the five MM_ callbacks the program installs.
//
// Start-up order: MM_InitializeApplicationData, MM_LoadModules, then the callbacks. At close the
// program calls MM_UnloadModules before its menu and actions are destroyed. A module that fails
// to load is simply absent; the reason goes to the log.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include "uKLR_Interface.h"
#include "uKLR_Types.h"

class QAction;
class QIcon;
class QMenu;
class QMenuBar;
class QObject;
class QWidget;
class IKLR_BaseInterface;
class TActionList;
class TImageList;
class TKLR_InterfaceList;
enum TKLR_ObjectType : uint8_t;

struct TApplicationData {
    QMenuBar* MainMenu = nullptr;
    TImageList* ImageList = nullptr;
    TActionList* ActionList = nullptr;
};

// The host reads only ConnectionSensitive; the other fields are the module's
struct TModuleInfo {
    bool ConnectionSensitive = false;
    bool Flag = false;
    int Value = 0;
};

class IKLR_Module : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{D950A9A7-3907-4EAC-8B61-939958AEFB61}");
    // Adds the module's actions, menu items and toolbar buttons
    virtual void AcceptApplicationData(const TApplicationData& data) = 0;
    virtual TModuleInfo GetModuleInfo() = 0;
    virtual void InitializeDBnavigatorPopupMenu(TKLR_SchemaType schemaType, TKLR_ObjectType objectType,
                                                QMenu* popupMenu, bool multipleSelection) = 0;
    virtual void EnableConnectionSensitiveModule(bool enable) = 0;
};

class TModuleManager {
public:
    TModuleManager() = default;
    // Unloads the modules
    virtual ~TModuleManager();
    TModuleManager(const TModuleManager&) = delete;
    TModuleManager& operator=(const TModuleManager&) = delete;

    // Asked before a file is loaded, and before a module is registered; true here
    virtual bool AcceptModule(const QString& fileName) { return true; }
    virtual bool AcceptRegistration(IKLR_Module* module) { return true; }

    void InitializeApplicationData(QMenuBar* mainMenu, TImageList* imageList, TActionList* actionList);
    const TApplicationData& ApplicationData() const { return m_data; }
    void LoadModules();
    void RegisterModule(IKLR_Module* module);
    void UnloadModules();
    QMenu* GetMenu(int identifier) const;
    void EnableConnectionModules(bool enable);
    void InitializeDBnavigatorPopupMenu(TKLR_SchemaType schemaType, TKLR_ObjectType objectType, QMenu* popupMenu,
                                        bool multipleSelection);

    int ModuleCount() const { return int(m_modules.size()); }
    IKLR_Module* Module(int index) const { return m_modules.at(size_t(index)).Module.get(); }
    int LibraryCount() const { return int(m_libraries.size()); }

private:
    struct TRegisteredModule {
        IPtr<IKLR_Module> Module;
        QList<QPointer<QObject>> Added;  // what it added to the menu, actions and windows
    };
    struct TLibrary {
        QString Path;
        void* Handle = nullptr;
        void (*Fini)() = nullptr;
    };
    // Everything below the roots of the application data
    QList<QObject*> Snapshot() const;
    static void FreeAdded(QList<QPointer<QObject>>& added);

    TApplicationData m_data;
    std::vector<TRegisteredModule> m_modules;
    std::vector<TLibrary> m_libraries;
    bool m_loadingLibrary = false;
};

// The images of the main window; modules append theirs
class TImageList {
public:
    TImageList();
    ~TImageList();
    int Add(const QIcon& icon);
    int Count() const;
    QIcon Icon(int index) const;
    void Truncate(int count);

private:
    struct TData;
    std::unique_ptr<TData> d;
};

// The actions of the main window; an action added belongs to the list
class TActionList {
public:
    TActionList();
    ~TActionList();
    void Add(QAction* action);
    QList<QAction*> Actions() const;
    // The QObject the actions are parented to
    QObject* Owner() const;

private:
    std::unique_ptr<QObject> m_owner;
};

// The program's manager (nil after MM_FinalizeModuleManager)
TModuleManager* ModuleManager();
// Replaces the program's manager (the earlier one unloads its modules); takes it over
void MM_InstallModuleManager(TModuleManager* manager);
// Frees the program's manager (the framework's finalisation)
void MM_FinalizeModuleManager();

// Each asserts that the manager exists
void MM_InitializeApplicationData(QMenuBar* mainMenu, TImageList* imageList, TActionList* actionList);
void MM_LoadModules();
void MM_RegisterModule(IKLR_Module* module);
void MM_UnloadModules();
// 100: the "miTools" menu of the window that owns the main menu; nil otherwise
QMenu* MM_GetMenu(int identifier);
void MM_EnableConnectionModules(bool enable);
// Puts a tool's action into the Tools menu (MM_GetMenu 100) directly before its "miBeforeImport"
// item; without it before the external-tools separator "miToolsLastItem", else at the end.
// Nothing without a Tools menu.
void MM_InsertToolsMenuAction(QAction* action);
// The main window of the application data (the action list's owner leads to it, else the menu)
QWidget* MM_MainWindowOf(const TApplicationData& data);
void MM_InitializeDBnavigatorPopupMenu(TKLR_SchemaType schemaType, TKLR_ObjectType objectType, QMenu* popupMenu,
                                       bool multipleSelection);

// The callbacks through which modules reach the main window; empty until the program sets them
using TGetCurrentSessionName = std::function<QString()>;
using TGetCurrentSessionForm = std::function<QWidget*()>;
using TGetCurrentSessionSchemas = std::function<TKLR_InterfaceList*()>;
using TGetCurrentSelectedDBNavObject = std::function<IKLR_BaseInterface*()>;
using TGetCurrentSelectedDBNavList = std::function<TKLR_InterfaceList*()>;
extern TGetCurrentSessionName MM_GetCurrentSessionName;
extern TGetCurrentSessionForm MM_GetCurrentSessionForm;
extern TGetCurrentSessionSchemas MM_GetCurrentSessionSchemas;
extern TGetCurrentSelectedDBNavObject MM_GetCurrentDBNavSelectedObject;
extern TGetCurrentSelectedDBNavList MM_GetCurrentDBNavSelectedList;

// The one road by which windows that are neither editors nor navigators (tool windows of
// modules, management windows) become MDI children of the main window: the main window installs
// it; it answers the container (the MDI sub-window)
using TAddMDIChild = std::function<QWidget*(QWidget* window)>;
extern TAddMDIChild MM_AddMDIChild;
// Places the window through MM_AddMDIChild, or shows it as a window of its own while no main
// window installed it; answers the window that holds it
QWidget* KLR_ShowAsMDIChild(QWidget* window);
// Closes such a window as its user would: the MDI sub-window that holds it, else the window
// itself (closing only the window would leave an empty frame); false when the close was refused
bool KLR_CloseMDIChild(QWidget* window);
