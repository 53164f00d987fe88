// What the MySQL server registration and its nodes ask of the module's node actions: the menus
// and actions the nodes carry (those every module has in the shared TKLR_NodeActionsT), the slots
// that open the module's windows, and the connect that a database node's double click runs. The node actions' data module (dmMySQL.h, above the rooms)
// is the one instance; the registration reaches it through MySQLNodeActions only.
#pragma once

#include <functional>

#include "uMySQLRegistrationRecord.h"

class QAction;
class QMenu;
class TAvailableDatabase;
class TBackupProject;
class TMySQLServerRegistration;
class TRegisteredDatabase;

class TMySQLNodeActions : public TKLR_NodeActionsT<TMySQLRegistrationRecord> {
public:
    struct TSlots {
        // The register-database wizard for the server
        std::function<void(TMySQLServerRegistration*)> RegisterDatabase;
        // The create-database wizard for the server; answers its modal result
        std::function<int(TMySQLServerRegistration*)> CreateDatabase;
        // Edits a database registered by hand; true when confirmed (the wizard saves)
        std::function<bool(TRegisteredDatabase*)> RegisteredProperties;
        // The options dialog of a database; true when confirmed (the caller saves)
        std::function<bool(TAvailableDatabase*)> DatabaseOptions;
        // The management windows of the server
        std::function<void(TMySQLServerRegistration*)> UserManager, ServerProcesses, ServerProperties;
        // The quick backup of a database
        std::function<void(TAvailableDatabase*)> DatabaseBackup;
        // The window that runs a backup project of the server
        std::function<void(TMySQLServerRegistration*, TBackupProject*)> OpenBackupProject;
        // The navigator's: on the current session
        std::function<void()> NavTableAnalysis, NavTableCheck, NavBackup;
    } Slots;

    // Enterprise Manager (ConnectDatabase connects again a connected database whose every
    // session the server dropped)
    QAction* aServerProperties = nullptr;
    QAction* aServerProcesses = nullptr;
    QAction* aDBRegisterAdditionalDatabase = nullptr;
    QAction* aDBUnregisterDatabase = nullptr;
    // Reads the server's databases again into the Databases folder
    QAction* aServerRefresh = nullptr;
    // Navigator
    QAction* aDBNavTableAnalysis = nullptr;
    QAction* aDBNavTableCheck = nullptr;

protected:
    ~TMySQLNodeActions() = default;
};

// The module's node actions, made on first use (dmodMySQL)
TMySQLNodeActions* MySQLNodeActions();
