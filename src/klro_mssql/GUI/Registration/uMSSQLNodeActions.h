// What the SQL Server registration and its nodes ask of the module's node actions: the menus and
// actions the nodes carry (those every module has in the shared TKLR_NodeActionsT, and the
// management nodes' own), the slots that open the module's windows, and the connect a database
// node's double click runs. The data module TdmodMSSQL is the one instance, made on first use;
// the windows its actions open are wired into its slots by the module (Admin/uMSSQLAdminSlots)
// as they come, and an action whose slot is empty is hidden.
#pragma once

#include <functional>

#include "uKLR_RegistrationT.h"
#include "uMSSQLRegistrationRecord.h"

class QAction;
class TBackupProject;

namespace klrms {

class TMSSQLNodeActions : public TKLR_NodeActionsT<TMSSQLRegistrationRecord> {
public:
    struct TSlots {
        // The create-database window for the server; answers its modal result
        std::function<int(TMSQLServerRegistration*)> CreateDatabase;
        // The window that runs a backup project of the server (SQL Server has none here)
        std::function<void(TMSQLServerRegistration*, TBackupProject*)> OpenBackupProject;
        // "Options...": the database's development options; true when closed with OK
        std::function<bool(TAvailableDatabase*)> DatabaseOptions;
        // The windows of the management and security nodes for the server
        std::function<void(TMSQLServerRegistration*)> LoginManager, LinkedServersManager, ServerLog, ServerProcesses,
            LocksPerProcess, LocksPerObject;
        // The navigator's maintenance windows on the current session
        std::function<void()> NavTableFragmentation, NavSpaceUsage;
    } Slots;

    // The management and security nodes' actions
    QAction* aServerProcesses = nullptr;
    QAction* aServerLocksPerProcess = nullptr;
    QAction* aServerLocksPerObject = nullptr;
    QAction* aServerLog = nullptr;
    QAction* aServerLoginManager = nullptr;
    QAction* aServerLinkedServersManager = nullptr;
    QAction* aServerRefresh = nullptr;
    // The database's own actions, and "Server Properties...", always disabled
    QAction* aDBConnectAs = nullptr;
    QAction* aDBShutdown = nullptr;
    QAction* aDBRestart = nullptr;
    QAction* aServerProperties = nullptr;
    // The navigator's maintenance nodes
    QAction* aDBNavTableFragmentation = nullptr;
    QAction* aDBNavSpaceUsage = nullptr;

protected:
    ~TMSSQLNodeActions() = default;
};

// The node actions' data module: the common actions wired as every module's, the module's own
// made with their captions and images (their windows come with the module's later windows),
// the menus pmMSSQLServer and pmMSSQLDatabase
class TdmodMSSQL : public TKLR_NodeModuleT<TMSSQLRegistrationRecord> {
public:
    TdmodMSSQL();
    // Shows the actions whose slot is filled and hides the others (and empty sub-menus)
    void SlotsChanged();
    // Raises the server's DatabaseLogin for a database not connected yet (nothing for nil)
    void ConnectDatabase(TAvailableDatabase* database, TMSQLServerRegistration* server) override;

    // The handlers, reachable for tests. Take Offline asks first ("em.mssql.dboffline"); both
    // run on a connection of their own (Bring Online's to MASTER, an offline database cannot be
    // opened) with the database's bracketed name, and refresh the server's databases afterwards,
    // also when the server refused; the server's error is passed on.
    void TakeOffline(QAction* sender);
    void BringOnline(QAction* sender);
    // The login dialog (no role) with the database's login, then the server's DatabaseLogin
    // with what was typed; nothing for a connected database
    void ConnectAs(QAction* sender);
    // Before the database menu shows: Take Offline enabled for an online database, Bring Online
    // for an offline one
    void DatabasePopup();
    // The options window of the focused database (the DatabaseOptions slot); on OK the options
    // go into DBRegList and its file; the node is made again in every case
    void DatabaseOptions(QAction* sender);

private:
    void SetDatabaseState(TAvailableDatabase* database, TMSQLServerRegistration* server, bool online);
};

// The module's data module, made on first use (its slots then filled by the filler set, if any);
// FreeDmodMSSQL frees it (the module's end)
TdmodMSSQL* dmodMSSQL();
void FreeDmodMSSQL();
// What fills the data module's slots when dmodMSSQL makes it (the module's start sets the
// windows' slots); nil: none
void SetDmodMSSQLSlots(std::function<void(TMSSQLNodeActions*)> filler);

}  // namespace klrms
