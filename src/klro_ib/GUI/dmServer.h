// The actions and popup menus of the InterBase server and database nodes of the Enterprise
// Manager, and the actions behind the InterBase nodes of the database navigator (TdmodServer).
// One instance, made on first use by dmodServer() and freed with the module.
//
// An action's target server is the registration set with SetTarget, else the server project
// manager's current server; a database action works on the registered database of the focused
// node of that server's tree and does nothing on any other node.
//
// Actions that open windows of other parts of the module call a slot (Slots); an action whose
// slot is empty is hidden until its slot is filled (SlotsChanged). Windows the data module owns
// (the user managers) are kept as guarded pointers and found again by class and server.
// Main thread only.
#pragma once

#include <functional>
#include <vector>

#include <QtCore/QObject>
#include <QtCore/QPointer>

class QAction;
class QMenu;
class QWidget;
class TBackupProject;
class TDatabaseRegistration;
class TIBServerRegistration;
class TKLR_AvailableDatabaseConnection;
class TRestoreProject;

class TdmodServer : public QObject {
    Q_OBJECT
public:
    TdmodServer();
    ~TdmodServer() override;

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
    // Shows the actions whose slot is filled and hides the others
    void SlotsChanged();

    // Server actions
    QAction* aDBRegister;
    QAction* aDBCreateNew;
    QAction* aServerRegProperties;
    QAction* aServerUnregister;
    QAction* aServerLog;
    QAction* aServerUserManager;
    QAction* aServerConnections;
    QAction* aServerBackupProjects;
    QAction* aServerRestoreProjects;
    // Database actions
    QAction* aDBConnect;
    QAction* aDBConnectAs;
    QAction* aDBDisconnect;
    QAction* aDBRegProperties;
    QAction* aDBUnregister;
    QAction* aDBProperties;
    QAction* aDBSweep;
    QAction* aDBStatistics;
    QAction* aDBValidation;
    QAction* aDBBackup;
    QAction* aDBShutdown;
    QAction* aDBRestart;
    QAction* aDBDrop;
    // Navigator actions
    QAction* aDBNavDBProperties;
    QAction* aDBNavDBStats;
    QAction* aDBNavBackup;
    QAction* aDBNavSweep;
    QAction* aDBNavShutdown;
    QAction* aDBNavRestart;
    QAction* aDBNavManConnectedUsers;
    QAction* aDBNavManActiveStatements;
    QAction* aDBNavManPerformance;
    QAction* aDBNavManMemory;

    QMenu* pmServer;
    QMenu* pmDatabase;
    QAction* miRegistrationProperties;  // the server menu's "Registration Properties..."

    QList<QAction*> ServerActions() const;
    QList<QAction*> DatabaseActions() const;
    QList<QAction*> NavigatorActions() const;

    // The action's target: the server set with SetTarget, else the current server
    TIBServerRegistration* GetServer(QAction* sender) const;
    void SetTarget(QAction* action, TIBServerRegistration* server);
    // The registered database of the focused node of the action's target server's tree; nil
    // when that node is not a registered InterBase database
    TDatabaseRegistration* FocusedDatabase(QAction* sender) const;
    // The same for a registered database of any server module
    TKLR_AvailableDatabaseConnection* FocusedAnyDatabase(QAction* sender) const;

    // Owned windows: the index, from `start` on, of the next one of the class; -1 when none
    int SearchForComponentClass(const char* className, int start) const;
    int OwnedCount() const { return int(m_owned.size()); }
    QWidget* Owned(int index) const;

    // Makes the item whose action is the current server's focused node's default action the
    // default item of its menu (at any depth); when none is, "Registration Properties...".
    // Run before the server popup menu shows.
    void ApplyServerPopupDefault();

    // The handlers, reachable for tests
    void Connect(QAction* sender);
    void ConnectAs(QAction* sender);
    void DropDatabase(QAction* sender);
    void Unregister(QAction* sender);
    void UserManager(QAction* sender);

private:
    QAction* Make(const QString& name, const QString& caption, int image);
    void Own(QWidget* window, TIBServerRegistration* server);

    std::vector<QPointer<QWidget>> m_owned;
    QString m_userManagerClass;
};

// The single data module, made on first use
TdmodServer* dmodServer();
// Frees it (the module's finalisation); the next dmodServer() makes a new one
void FreeDmodServer();
