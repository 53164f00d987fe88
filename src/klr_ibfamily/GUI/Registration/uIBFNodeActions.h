// The actions and popup menus of a family module's server and database nodes, and the slots
// through which those actions open windows (TNodeActionsT), as the registrations that build the
// nodes see them, over the actions and menus every module has (TKLR_NodeActionsT,
// uKLR_RegistrationT.h). The module's data module (TNodeModuleT, uIBFNodeModule.h) makes the actions and
// menus, owns them and is the one instance; the parts that own the windows fill the slots. So the
// registrations stand below the data module and below every window it opens. Main thread only.
#pragma once

#include <functional>

#include "uKLR_RegistrationT.h"

class QAction;
class QMenu;
class QObject;
class QWidget;
class TBackupProject;
class TRestoreProject;

template <class K>
class TNodeActionsT : public TKLR_NodeActionsT<K> {
public:
    using Server = typename K::Server;
    using Registration = typename K::Registration;

    // Filled by the parts that own the windows; empty ones hide their actions
    struct TSlots {
        std::function<void(Server*)> RegisterDatabase;
        std::function<void(Server*)> CreateDatabase;
        std::function<void(Server*)> ServerLog;
        // A new user manager window for the server, owned by `owner` (the data module)
        std::function<QWidget*(Server*, QObject* owner)> UserManager;
        std::function<void(Server*)> ServerConnections;
        std::function<void(Server*)> BackupProjects;
        std::function<void(Server*)> RestoreProjects;
        std::function<void(Server*, TBackupProject*)> OpenBackupProject;
        std::function<void(Server*, TRestoreProject*)> OpenRestoreProject;
        // Edits the registration; true when it was changed
        std::function<bool(Registration*)> RegistrationProperties;
        std::function<void(Registration*)> DatabaseProperties, DatabaseSweep, DatabaseStatistics, DatabaseValidation,
            DatabaseBackup, DatabaseShutdown, DatabaseRestart;
        // The navigator's actions on the current database or session
        std::function<void()> NavDatabaseProperties, NavDatabaseStatistics, NavBackup, NavSweep, NavShutdown, NavRestart;
        // A monitor window by its management frame identifier (10, 20, 30, 40)
        std::function<void(int frameID)> Monitor;
    } Slots;

    // Server actions
    QAction* aDBRegister = nullptr;
    QAction* aServerLog = nullptr;
    QAction* aServerConnections = nullptr;
    QAction* aServerRestoreProjects = nullptr;
    // Database actions
    QAction* aDBConnectAs = nullptr;
    // A connected database's default: its navigator brought forward
    QAction* aDBShowNavigator = nullptr;
    QAction* aDBDisconnect = nullptr;  // nil where the module has none
    QAction* aDBUnregister = nullptr;
    QAction* aDBProperties = nullptr;
    QAction* aDBSweep = nullptr;
    QAction* aDBStatistics = nullptr;
    QAction* aDBValidation = nullptr;
    QAction* aDBShutdown = nullptr;
    QAction* aDBRestart = nullptr;
    // Navigator actions (the four monitors nil where the module has none)
    QAction* aDBNavDBProperties = nullptr;
    QAction* aDBNavDBStats = nullptr;
    QAction* aDBNavSweep = nullptr;
    QAction* aDBNavShutdown = nullptr;
    QAction* aDBNavRestart = nullptr;
    QAction* aDBNavManConnectedUsers = nullptr;
    QAction* aDBNavManActiveStatements = nullptr;
    QAction* aDBNavManPerformance = nullptr;
    QAction* aDBNavManMemory = nullptr;

    QAction* miRegistrationProperties = nullptr;  // the server menu's "Registration Properties..."

    // Makes the server the action's target until it is set again (nil: the current server)
    virtual void SetTarget(QAction* action, Server* server) = 0;

protected:
    TNodeActionsT() = default;
    ~TNodeActionsT() = default;
    TNodeActionsT(const TNodeActionsT&) = delete;
    TNodeActionsT& operator=(const TNodeActionsT&) = delete;
};
