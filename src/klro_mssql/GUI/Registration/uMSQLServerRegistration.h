// A registered SQL Server as the Enterprise Manager shows it, the databases the server lists, the
// module's file of what the user set for each of them and the session the navigator opens for
// one database: thin classes over the shared registration templates (uKLR_RegistrationT.h,
// uKLR_ListedDatabasesT.h) with the module's record (uMSSQLRegistrationRecord.h), and what SQL
// Server does differently.
//
// TMSQLServerRegistration: the server's hint, its one server connection (made by ConnectToServer
// and freed by DisconnectFromServer around each load: nothing keeps the server connected), its
// version (read on the first connect), the databases the server lists, the Databases,
// Management and Security folders with their nodes, and the logins, server roles, linked servers
// and languages read from the master database. "AUTHENTICATION" in the attributes is
// "MSSQLSERVER" (the registration's user and password are sent) or "MSWINDOWS" (none are: the
// connectivity library takes that as integrated security). Databases that leave the list (a
// refresh, a removal) are kept until the registration goes, since open windows and sessions may
// still point to them.
//
// TDatabaseRegistrationList (the module's DBRegList): the entries of "EM/msdbs27.klr" below the
// per-user data folder (the older "msdbs20.klr", whose entries name their server by host, is read
// when the current file is missing and deleted by the first save). An entry is a database's when
// its server identifier and name, or for a legacy entry its host and name, equal the database's
// exactly. The file's PASSWORD is written empty; the password is kept in the secret store under
// "registereddatabase/msdbs27/<server identifier>/<database>".
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QString>

#include "uKLR_DBSession.h"
#include "uKLR_GUI.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ListedDatabasesT.h"
#include "uKLR_MSSQLInterfaces.h"
#include "uKLR_StringList.h"
#include "uMSSQLRegistrationRecord.h"

// A registered SQL Server: its linked servers and the databases it lists
class IKLR_MSServer : public virtual IKLR_Server {
public:
    static constexpr TGUID IID = KLR_GUID("{87E6E4F5-9E42-4FAE-A828-AF08F6536EED}");
    virtual TKLR_InterfaceList* GetLinkedServers() = 0;
    virtual const std::vector<TKLR_AvailableDatabaseConnection*>& GetAvailableDatabases() = 0;
};

namespace klrms {

// The registration's authentication: "AUTHENTICATION" is "MSSQLSERVER"
bool MSSQLServerAuthentication(const TKLR_ServerRegistration* server);

// One database of a SQL Server: the shared registered database with the module's default options
// ("REGOPTION.UPPERCASEIDENTIFIERS" from the setting "MSUseUpperCaseByDefault",
// "REGOPTION.MSSQL.IGNORE_DTOBJECTS" = "1"); its connection carries the database's login only
// under SQL Server authentication
class TAvailableDatabase : public TKLR_DatabaseRegistrationT<TMSSQLRegistrationRecord> {
public:
    explicit TAvailableDatabase(TMSQLServerRegistration* server = nullptr);

    void FillDefaultRegistrationOptions() override;
    // "Header", "Database", "Username", "Owner", "Read Only" ("True" or "False")
    void FillHintProps(KStringList& hintProps) override;
    QString GetName() override { return DatabaseName; }
    QString GetFullDatabaseName() override { return DatabaseName; }
    // Windows authentication asks for no login
    bool LoginNeeded() override;
    // "(Offline)" for an offline database
    QString NodeDetail() override;

    // The database's schema names (sys.schemas, SQL Server 2005), read on first use over the
    // server's connection and kept; a read that fails keeps none and raises
    const QStringList& GetAvailableSchemas();
    TMSQLServerRegistration* MSServer() const { return ModuleServer(); }

    QString DatabaseName;
    QString OwnerName;
    QString Host;  // used only while the database has no server
    bool ReadOnly = false;
    bool Offline = false;

protected:
    // Under Windows authentication the connection goes without user and password
    void SetConnectionParams(TKLR_Connection* connection, TKLR_ServerRegistration* server) override;
    QString UnboundHost() const override { return Host; }

private:
    std::unique_ptr<QStringList> m_schemas;
};

// One entry of the registration file
using TRegOptions = TKLR_RegOptions;

class TDatabaseRegistrationList : public TKLR_ListedDatabasesT<TAvailableDatabase> {
public:
    // Reads the file from `folder` (empty: "EM" below KPaths::DataDir()); never raises for the
    // file (see Unreadable)
    explicit TDatabaseRegistrationList(const QString& folder = QString());

    // The entry's options into the database, and its user and password where the entry names a
    // user
    void GetRegistrationOptions(TAvailableDatabase* database);

    static QString SecretKey(const QString& serverID, const QString& database);

protected:
    // Server identifier and name, or host and name for a legacy entry: exact comparisons
    bool Matches(const TRegOptions& entry, TAvailableDatabase* database) const override;
};

// The module's list (made by the module's initialisation); nil before and after. It follows the
// data folder (TKLR_ModuleListT::Get).
TDatabaseRegistrationList* DBRegList();
// Sets the list (a test's own, of any folder, which stays until it is set again); nil frees none
void SetDBRegList(TDatabaseRegistrationList* list);
// Frees the list there is and reads the data folder's file into a new one; an unreadable file is
// told through the prompter (once per read)
void MS_ReadDBRegList();
void MS_FreeDBRegList();

// The node kinds of the server's sub-tree
enum TMSNodeKind : int {
    mnkDatabases = 1000,
    mnkManagement = 2000,
    mnkActivity = 2020,
    mnkServerLogs = 2030,
    mnkSecurity = 3000,
    mnkLoginManager = 3010,
    mnkServerRoles = 3020,
    mnkLinkedServers = 3030,
    mnkRemoteServers = 3040,
};

class TMSQLServerRegistration : public TKLR_ServerRegistrationT<TMSSQLRegistrationRecord>, public virtual IKLR_MSServer {
public:
    ~TMSQLServerRegistration() override;

    // "Hostname", "Alias", then "Authentication" ("SQL Server" with "User", or "Windows")
    void FillHintProps(KStringList& hintProps) override;
    // Read on first use (see ReadDatabases) and kept until RefreshDatabases
    const std::vector<TKLR_AvailableDatabaseConnection*>& GetAvailableDatabases() override;
    // The server connection while ConnectToServer..DisconnectFromServer; nil outside
    TKLR_Connection* GetServerConnection() override { return m_connection.get(); }
    void Connect() override { ConnectToServer(); }
    void Disconnect() override { DisconnectFromServer(); }
    // Made when there is none and connected when it is not (the host, and under SQL Server
    // authentication the user and password); the first connect reads the version. A connect that
    // fails raises and keeps the connection object for the next attempt.
    void ConnectToServer();
    // Disconnects (an error of the disconnect passed over) and frees the connection
    void DisconnectFromServer();
    // The version; connects once to learn it
    TVersion GetVersion();
    bool VersionKnown() const { return m_versionKnown; }

    // The linked servers and the languages, read on first use and kept (owned)
    TKLR_InterfaceList* GetLinkedServers() override;
    TKLR_InterfaceList* GetServerLanguages();
    // The server's default data folder from its registry; empty when it could not be read (asked
    // again next time)
    QString GetDefaultDatabaseDir();

    // Only once the list was read: appends and binds the database (taking it over) and, where
    // the Databases folder shows its children, adds its node sorted into it; otherwise the
    // database is kept among the removed ones
    void AddDatabase(TAvailableDatabase* database);
    // Out of the list, the tree and the registration file; kept among the removed ones
    void RemoveDatabase(TAvailableDatabase* database);
    void RemoveModuleDatabase(TAvailableDatabase* database) override { RemoveDatabase(database); }
    // The Databases folder's "Refresh": once the list was read and the folder is made, the list's
    // databases go to the removed ones and the folder is made again, which reads the list anew
    void RefreshDatabases();
    // The read database of that name regardless of case; nil when none (the list is not read)
    TAvailableDatabase* DatabaseByName(const QString& name);
    // The list when it was read; nil before
    const std::vector<std::unique_ptr<TAvailableDatabase>>* DatabaseList() const { return m_databases.get(); }
    int RemovedCount() const { return int(m_removed.size()); }

    // From SQL Server 2005: the hint on filtering schemas (suppressible)
    void AfterRegistration() override;
    void InitServerChildNode(void* node, TEMNode& data) override;
    int GetNodeChildCount(void* node) override;

protected:
    void DoGetServerUsers(TKLR_InterfaceList* list) override;
    void DoGetServerRoles(TKLR_InterfaceList* list) override;
    // Databases, Management, Security
    std::span<const TKLR_ServerFolder> Folders() const override;
    QAction* FolderDefault(int index) override;
    void FolderMade(int index, void* node) override;
    int BackupFolder() const override { return -1; }
    TAvailableDatabase* DatabaseAt(int index) override;
    int DatabaseCount() override { return int(GetAvailableDatabases().size()); }
    void InitFolderChild(int folder, int index, TEMNode& data) override;
    int FolderChildCount(int folder) override;

private:
    void ReadDatabases();
    // Runs on the server connection, connected first and disconnected after (also when `run`
    // raises, which passes on)
    template <class F>
    void OnServerConnection(F&& run);

    std::unique_ptr<std::vector<std::unique_ptr<TAvailableDatabase>>> m_databases;
    std::vector<TKLR_AvailableDatabaseConnection*> m_available;
    std::vector<std::unique_ptr<TAvailableDatabase>> m_removed;
    std::unique_ptr<TKLR_Connection> m_connection;
    std::unique_ptr<TKLR_InterfaceList> m_linkedServers;
    std::unique_ptr<TKLR_InterfaceList> m_languages;
    QString m_defaultDataDir;
    TVersion m_version = vUnknown;
    bool m_versionKnown = false;
};

// The session of one SQL Server database: one schema for the database up to SQL Server 2000, one
// per schema of sys.schemas from 2005 (only those the "SCHEMAS" option names, where it names
// any), the database object, and the navigator's "Maintenance" folder
class TMSSQLDatabaseSession : public TKLR_RegisteredSessionT<TMSSQLRegistrationRecord> {
public:
    using TKLR_RegisteredSessionT::TKLR_RegisteredSessionT;

    // Skips the diagram procedures (dt_...) while "REGOPTION.MSSQL.IGNORE_DTOBJECTS" is "1"
    void SchemaBeforeLoadObject(IKLR_Schema* schema, TKLR_ObjectType objectType, const QString& objectName, bool& load) override;
    // 1, 10, 20 and 30; 5 on SQL Server 2005
    bool GetSupportsDBNavRootNode(int kind) override;
    int GetDBNavChildCount(int level, int index) override;
    void InitDBNavNode(int level, int folderIndex, int index, TNavNode& node, int& initialStates) override;
    // The version of the session's connection
    TVersion Version();

protected:
    void DoGetSchemas() override;
};

}  // namespace klrms
