// A registered MySQL server as the Enterprise Manager shows it, the databases under it, the
// module's file of registered databases and the session the navigator opens for one database:
// thin classes over the shared registration templates (uKLR_RegistrationT.h, the listing server
// of uKLR_ListingServerT.h) with the module's record (uMySQLRegistrationRecord.h), and what MySQL
// does differently.
//
// TMySQLServerRegistration: the server's hint, its connection (made for one operation and freed
// after it: nothing keeps the server connected), its version, its databases (what SHOW DATABASES
// lists plus the databases registered by hand that the server does not list), the four folders
// below the server node and the server users read from the `mysql` database. Databases removed
// from the tree live on until the registration goes, since open windows and sessions may still
// point to them. "PORT" in the attributes names the server's port; two registrations of one host
// on different ports are different servers.
//
// TDatabaseRegistrationList (the module's DBRegList): the entries of "EM/mydbs27.klr" below the
// per-user data folder (the older "mydbs20.klr", whose entries name their server by host, is read
// when the current file is missing and deleted by the first save). The file's PASSWORD is written
// empty; the password is kept in the secret store under "registereddatabase/mydbs27/<server
// identifier>/<database>". A file that cannot be read, or an entry without its server or database,
// leaves the list empty and unreadable: saving then raises and never replaces the file.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QString>

#include "uKLR_DBSession.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_FileRegistrationT.h"
#include "uKLR_ListedDatabasesT.h"
#include "uKLR_ListingServerT.h"
#include "uKLR_MyInterfaces.h"
#include "uKLR_StringList.h"
#include "uMySQLRegistrationRecord.h"
#include "uMySQLServerUser.h"

class TMySQLServerRegistration;

// One database of a MySQL server: the shared registered database (the default option
// "REGOPTION.MYSQL.DEFAULT_TABLETYPE" from the setting "MyDefaultTableType", "2" without one;
// its connection carries the server's attributes as its parameters, "PORT")
class TAvailableDatabase : public TKLR_DatabaseRegistrationT<TMySQLRegistrationRecord> {
public:
    using TKLR_DatabaseRegistrationT::TKLR_DatabaseRegistrationT;

    // "Header" = the database name, "Username"
    void FillHintProps(KStringList& hintProps) override;
    QString GetName() override { return DatabaseName; }
    QString GetFullDatabaseName() override { return DatabaseName; }

    TMySQLServerRegistration* MySQLServer() const { return ModuleServer(); }

    QString DatabaseName;
    QString Host;  // used only while the database has no server

protected:
    void SetConnectionParams(TKLR_Connection* connection, TKLR_ServerRegistration* server) override;
    QString UnboundHost() const override { return Host; }
};

// The user cancelled the login a server connection asked for: nothing more is said
using EMySQLLoginCancelled = EKLR_LoginCancelled;

// A database registered by hand that the server did not list
class TRegisteredDatabase : public TAvailableDatabase {
public:
    using TAvailableDatabase::TAvailableDatabase;
};

// One entry of the registration file
using TRegOptions = TKLR_RegOptions;

class TDatabaseRegistrationList : public TKLR_ListedDatabasesT<TAvailableDatabase> {
public:
    // Reads the file from `folder` (empty: "EM" below KPaths::DataDir()); never raises for the
    // file (see Unreadable)
    explicit TDatabaseRegistrationList(const QString& folder = QString());

    void AddRegisteredDatabaseOptions(TAvailableDatabase* database) { GetRegOptions(database); }
    // Appends a TRegisteredDatabase for each entry of the server that the server's list lacks
    void GetAdditionalRegisteredDatabases(TMySQLServerRegistration* server);

    static QString SecretKey(const QString& serverID, const QString& database);
    // The folder of the file: "EM" below KPaths::DataDir() as it is now
    static QString DataFolder() { return TRegisteredDatabaseStore::DefaultFolder(); }

protected:
    // The first entry whose server identifier and name equal the database's exactly, or a legacy
    // entry of the database's host and name (any case) whose alias is empty or the server's
    bool Matches(const TRegOptions& entry, TAvailableDatabase* database) const override;
    // "HOST_ALIAS": the server's alias, kept where the entry has none
    void ReadAttributes(const TRegisteredDatabaseEntry& entry, TRegOptions& e) override;
    void WriteAttributes(const TRegOptions& e, TRegisteredDatabaseEntry& entry) override;
    void TakeServer(TRegOptions& e, TAvailableDatabase* database) override;
};

// The module's list (made by the module's initialisation); nil before and after. It follows the
// data folder (TKLR_ModuleListT::Get).
TDatabaseRegistrationList* DBRegList();
// Sets the list (a test's own, of any folder, which stays until it is set again); nil frees none
void SetDBRegList(TDatabaseRegistrationList* list);
// Frees the list there is and reads the data folder's file into a new one; an unreadable file is
// told through the prompter (once per read)
void MY_ReadDBRegList();
// Frees the list there is (the module's finalisation)
void MY_FreeDBRegList();

class TMySQLServerRegistration : public TKLR_ListingServerRegistrationT<TMySQLRegistrationRecord>, public TMyAccountServer {
public:
    ~TMySQLServerRegistration() override;

    // "Hostname", "Alias", "Port", "User"
    void FillHintProps(KStringList& hintProps) override;
    // A new, unconnected connection to the server: host, user, password, and the attributes as
    // its parameters ("PORT"); owned by the caller
    TKLR_Connection* GetServerConnection() override;
    QStringList GetDatabaseNames() override { return TKLR_ListingServerRegistrationT::GetDatabaseNames(); }
    // The same host (any case), port ("PORT", none the default 3306) and user
    bool Equals(TKLR_ServerRegistration* other) override;

    // The registration's own server connection, between the two calls only. ConnectToServer reads
    // the version on first use and sets the connection's character set; a failure disconnects
    // and passes the error on. Where no password was kept the login is asked first (and kept for
    // the session); a cancelled login raises EMySQLLoginCancelled.
    void ConnectToServer() override;
    // The login where no password was kept: asked with the registration's user, tried on the
    // server while the dialog is open and kept for the session; false when the user cancelled
    bool EnsureLogin();
    void DisconnectFromServer() override;
    TKLR_Connection* ServerConnection() const { return m_connection.get(); }

    // Connects once to learn it; vUnknown while unknown
    TMyVersion GetServerVersion() override;
    bool NewerThan51() const override { return m_newerThan51; }

protected:
    // The accounts of the server's user table, roles left out, appended to the list
    void DoGetServerUsers(TKLR_InterfaceList* list) override;
    // Databases, Backup, Server Administration, User Manager
    std::span<const TKLR_ServerFolder> Folders() const override;
    QAction* FolderDefault(int index) override;
    // Processes and Properties & Status below Server Administration
    void InitFolderChild(int folder, int index, TEMNode& data) override;
    int FolderChildCount(int folder) override { return folder == 2 ? 2 : 0; }
    // What SHOW DATABASES answers, on the registration's own server connection
    QStringList ServerDatabaseNames() override;
    // A listed database with the registration's login and its saved options
    std::unique_ptr<TAvailableDatabase> NewListedDatabase(const QString& name) override;
    // The databases registered by hand that the server does not list
    void AddUnlistedDatabases() override;
    bool KeptUnlisted(TAvailableDatabase* database) override;
    QString ModuleName() const override { return QStringLiteral("MySQL"); }

private:
    std::unique_ptr<TKLR_Connection> m_connection;
    TMyVersion m_version = klrmy::vUnknown;
    bool m_newerThan51 = false;
};

// The session of one MySQL database: one MySQL schema named after the database, the database
// object, and the "Maintenance" folder below the navigator's management root node
class TMySQLDatabaseSession : public TKLR_RegisteredSessionT<TMySQLRegistrationRecord> {
public:
    using TKLR_RegisteredSessionT::TKLR_RegisteredSessionT;

    // The schema (1) and the management root (30)
    bool GetSupportsDBNavRootNode(int kind) override { return kind == 1 || kind == 30; }
    // The root has one folder, the folder three actions
    int GetDBNavChildCount(int level, int index) override;
    void InitDBNavNode(int level, int folderIndex, int index, TNavNode& node, int& initialStates) override;
};
