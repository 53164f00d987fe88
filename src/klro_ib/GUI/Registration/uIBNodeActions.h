// The actions and popup menus of the InterBase server and database nodes, and the slots through
// which those actions open windows (TIBNodeActions), as the registrations that build the nodes
// see them. The data module (TdmodServer, dmServer.h) makes the actions and menus, owns them and
// is the one instance, reached through IBServerNodeActions(); the parts that own the windows fill
// the slots. So the registrations stand below the data module and below every window it opens.
// Main thread only.
#pragma once

#include <functional>

class QAction;
class QMenu;
class QObject;
class QWidget;
class TBackupProject;
class TDatabaseRegistration;
class TIBServerRegistration;
class TRestoreProject;

class TIBNodeActions {
public:
    // Filled by the parts that own the windows; empty ones hide their actions
    struct TSlots {
        std::function<void(TIBServerRegistration*)> RegisterDatabase;
        std::function<void(TIBServerRegistration*)> CreateDatabase;
        std::function<void(TIBServerRegistration*)> ServerLog;
        // A new user manager window for the server, owned by `owner` (the data module)
        std::function<QWidget*(TIBServerRegistration*, QObject* owner)> UserManager;
        std::function<void(TIBServerRegistration*)> ServerConnections;
        std::function<void(TIBServerRegistration*)> BackupProjects;
        std::function<void(TIBServerRegistration*)> RestoreProjects;
        std::function<void(TIBServerRegistration*, TBackupProject*)> OpenBackupProject;
        std::function<void(TIBServerRegistration*, TRestoreProject*)> OpenRestoreProject;
        // Edits the registration; true when it was changed
        std::function<bool(TDatabaseRegistration*)> RegistrationProperties;
        std::function<void(TDatabaseRegistration*)> DatabaseProperties, DatabaseSweep, DatabaseStatistics,
            DatabaseValidation, DatabaseBackup, DatabaseShutdown, DatabaseRestart;
        // The navigator's actions on the current database or session
        std::function<void()> NavDatabaseProperties, NavDatabaseStatistics, NavBackup, NavSweep, NavShutdown, NavRestart;
        // A monitor window by its management frame identifier (10, 20, 30, 40)
        std::function<void(int frameID)> Monitor;
    } Slots;

    // Server actions
    QAction* aDBRegister = nullptr;
    QAction* aDBCreateNew = nullptr;
    QAction* aServerRegProperties = nullptr;
    QAction* aServerUnregister = nullptr;
    QAction* aServerLog = nullptr;
    QAction* aServerUserManager = nullptr;
    QAction* aServerConnections = nullptr;
    QAction* aServerBackupProjects = nullptr;
    QAction* aServerRestoreProjects = nullptr;
    // Database actions
    QAction* aDBConnect = nullptr;
    QAction* aDBConnectAs = nullptr;
    QAction* aDBDisconnect = nullptr;
    QAction* aDBRegProperties = nullptr;
    QAction* aDBUnregister = nullptr;
    QAction* aDBProperties = nullptr;
    QAction* aDBSweep = nullptr;
    QAction* aDBStatistics = nullptr;
    QAction* aDBValidation = nullptr;
    QAction* aDBBackup = nullptr;
    QAction* aDBShutdown = nullptr;
    QAction* aDBRestart = nullptr;
    QAction* aDBDrop = nullptr;
    // Navigator actions
    QAction* aDBNavDBProperties = nullptr;
    QAction* aDBNavDBStats = nullptr;
    QAction* aDBNavBackup = nullptr;
    QAction* aDBNavSweep = nullptr;
    QAction* aDBNavShutdown = nullptr;
    QAction* aDBNavRestart = nullptr;
    QAction* aDBNavManConnectedUsers = nullptr;
    QAction* aDBNavManActiveStatements = nullptr;
    QAction* aDBNavManPerformance = nullptr;
    QAction* aDBNavManMemory = nullptr;

    QMenu* pmServer = nullptr;
    QMenu* pmDatabase = nullptr;
    QAction* miRegistrationProperties = nullptr;  // the server menu's "Registration Properties..."


    // Makes the server the action's target until it is set again (nil: the current server)
    virtual void SetTarget(QAction* action, TIBServerRegistration* server) = 0;

protected:
    TIBNodeActions() = default;
    ~TIBNodeActions() = default;
    TIBNodeActions(const TIBNodeActions&) = delete;
    TIBNodeActions& operator=(const TIBNodeActions&) = delete;
};

// The module's node actions: the data module, made on first use
TIBNodeActions* IBServerNodeActions();
