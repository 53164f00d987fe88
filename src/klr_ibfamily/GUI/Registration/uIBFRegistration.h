// The registered databases, the server registration, the session and the database files of the
// InterBase family's administration side, as templates over a module's kinds record `K` (see
// uIBFFamilyGUI.h), over the shared registration's templates (uKLR_RegistrationT.h). The module names are thin classes over them (klro_ib: TDatabaseList,
// TDatabaseRegistration, TIBServerRegistration, TIBDatabaseSession, TIBDatabase; klro_fb the
// same in namespace klrfb, TFBServerRegistration, TFbDatabaseSession, TFBDatabase). Bodies in
// uIBFRegistrationImpl.h, included only by the module unit that instantiates them.
//
// TDatabaseListT: the module's list of registered databases (the shared list of registration
// objects, uKLR_FileRegistrationT.h) and its file "EM/<current file>" below the per-user data
// folder (the legacy file, whose entries name their server by host, is read once when the
// current file is missing and deleted by the first save).
//
// Passwords: the file's PASSWORD field is always written empty; the password goes to the secret
// store under "<secret prefix><server id>/<database file>/<alias>" (a save that changes alias or
// file moves it, a removed entry loses it). A scrambled password of an older file is read and
// moves to the store at the next save; where no keyring answers nothing is stored and the user is
// asked at connect.
//
// A file that cannot be read leaves the list empty and unreadable: SaveList then raises and
// never replaces that file. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QList>
#include <QtCore/QString>

#include "uIBFAdminTarget.h"
#include "uIBFFamilyGUI.h"
#include "uIBServices.h"
#include "uKLR_DBSession.h"
#include "uKLR_Database.h"
#include "uKLR_GUI.h"
#include "uKLR_FileRegistrationT.h"

// Whether two registrations of the family reach one server as one user: the hosts regardless of
// case, the port written after the host ("dbhost/3051"; none, "3050" and the service name
// "gds_db" are the default port), and the users regardless of case (the server keeps a name in
// capitals), a quoted user ("\"anna\"") as written
bool IBFSameServer(const QString& hostA, const QString& userA, const QString& hostB, const QString& userB);

template <class K>
class TDatabaseListT : public TKLR_RegistrationObjectsT<typename K::Registration> {
public:
    using Registration = typename K::Registration;

    // Reads the file from `folder` (empty: "EM" below KPaths::DataDir()). Raises for an entry
    // that cannot be read; a file that cannot be read at all only leaves the list unreadable.
    explicit TDatabaseListT(const QString& folder = QString());

    void SaveList() override;

    // The secret-store key of an entry
    static QString SecretKey(const QString& serverID, const QString& dbFile, const QString& alias);

private:
    void Read();
};

// A registered database: the entry of the module's list and the database node of the Enterprise
// Manager (the node shows the alias and the dialect). Its connection carries the dialect, the
// server's protocol, the character set and the role; it answers the generic attribute requests
// of server-neutral code. The password is kept in plain in memory only; the list stores it in
// the secret store.
template <class K>
class TDatabaseRegistrationT : public TKLR_DatabaseRegistrationT<K> {
public:
    using Kinds = K;
    using Server = typename K::Server;

    using TKLR_DatabaseRegistrationT<K>::TKLR_DatabaseRegistrationT;

    // "Alias", "Database", "Username", "Role", "Characterset", "SQL Dialect"
    void FillHintProps(KStringList& hintProps) override;
    QString GetName() override { return Alias; }
    QString GetFullDatabaseName() override { return m_dbFile; }
    // "ROLE", "DBFILE", "CHARSET", "PROTOCOL" (the server's), "DIALECT"; any case; else empty
    QString GetExtAttribute(const QString& name) override;
    // "DIALECT" (a value that is no number keeps the dialect), "DBFILE", "ROLE", "CHARSET"; the
    // hint properties are dropped in every case
    void SetExtAttribute(const QString& name, const QString& value) override;
    // No password kept, and the server is not reached in-process (protocol 0), which checks none
    bool LoginNeeded() override;
    // "Dialect <n>"
    QString NodeDetail() override { return QStringLiteral("Dialect %1").arg(SQLDialect); }

    // The bound server when it is one of this module
    Server* FamilyServer() const { return this->ModuleServer(); }

    QString GetDBFile() const { return m_dbFile; }
    void SetDBFile(const QString& value);
    QString GetCharset() const { return m_charset; }
    void SetCharset(const QString& value);

    int SQLDialect = 3;
    QString Alias;
    QString Role;
    QString LegacyHost;  // read from a legacy file; used while no server is bound

    // The password could not be read (no keyring answered): Connect asks for it, unless the
    // server is reached in-process (protocol 0)
    bool PasswordUnknown = false;
    // The entry's key in the secret store, as it was last read or written (empty: none yet)
    QString StoredSecretKey;

protected:
    // The dialect, the server's protocol, the character set and the role
    void SetConnectionParams(TKLR_Connection* connection, TKLR_ServerRegistration* server) override;
    QString UnboundHost() const override { return LegacyHost; }

private:
    QString m_dbFile;
    QString m_charset;
};

// One registered server as the Enterprise Manager shows it: a node with five folders
// (Databases, Backup, Restore, User Manager, Server Administration), its hint, its popup menu,
// its registered databases and its server users. The server project manager owns it; the GUI
// factory makes it.
//
// Attributes: "PROTOCOL" (0 "(local)", 1 "NetBEUI", 2 "TCP/IP", 3 "Novell SPX"; 2 when missing),
// "ARCHITECTURE" ("CLASSIC" or "SUPER"), "ISC4" (the security database of a Classic server) and
// "SYSDBAPASSWORD" (scrambled in memory; the manager keeps it in the secret store).
//
// The tree is reached through IKLR_EMTree only. The folder nodes it remembers are checked to be
// in the tree before each use, since the tree may have dropped them. Main thread only.
template <class K>
class TServerRegistrationT : public TKLR_FileServerRegistrationT<K>, public TIBFServerFacts {
public:
    using Registration = typename K::Registration;

    // Server, Alias, User, Protocol, Architecture
    void FillHintProps(KStringList& hintProps) override;
    // The family's rule of one server (IBFSameServer)
    bool Equals(TKLR_ServerRegistration* other) override {
        return other && other->ServerType == this->ServerType &&
               IBFSameServer(this->Host, this->UserName, other->Host, other->UserName);
    }
    // The in-process engine (protocol 0) checks no password
    bool LoginNeeded() override { return Protocol() != 0 && TKLR_ServerRegistration::LoginNeeded(); }
    void ProcessRestore(TRestoreProject* project) override;
    void RestoreManagerProjectAdded(TRestoreProject* project) override;
    void TreeDestroyed() override;
    void AfterRegistration() override;
    using TKLR_FileServerRegistrationT<K>::RegisteredDatabases;

    // The protocol number stored ("PROTOCOL", 2 when missing or not a number)
    int Protocol() const override;
    bool IsClassic() const override;
    // The registered databases as the administration windows see them
    QList<TIBFDatabaseTarget> DatabaseTargets() override;
    // A new user of the module's user class
    IKLR_User* NewServerUser(const TIBServerUser& user) override;

    // The Restore folder node remembered (nil when not made or gone); the Databases and Backup
    // folders are remembered by the base
    void* RestoreNode() { return this->Checked(m_restoreNode); }

    // While set, the server users list is filled from here instead of through a service of its
    // own: the user manager lends its attached service, so that the user logs in once
    using TUsersSource = std::function<QList<TIBServerUser>()>;
    void SetServerUsersSource(TUsersSource source) override { m_usersSource = std::move(source); }

protected:
    // A SuperServer's users through the security service (a "not defined" refusal is shown and
    // retried once with the service's login prompt); a Classic server's from the USERS table of
    // its security database ("ISC4")
    void DoGetServerUsers(TKLR_InterfaceList* list) override;

    // Databases, Backup, Restore, User Manager, Server Administration
    std::span<const TKLR_ServerFolder> Folders() const override;
    QAction* FolderDefault(int index) override;
    void FolderMade(int index, void* node) override;
    // The restore projects, and the server log and connections nodes of Server Administration
    void InitFolderChild(int folder, int index, TEMNode& data) override;
    int FolderChildCount(int folder) override;

private:
    int RestoreCount();

    void* m_restoreNode = nullptr;
    TUsersSource m_usersSource;
};

// The session of one opened database: one schema of the module, its database object and the
// session's folders below the navigator's "Management & Maintenance" node.
template <class K>
class TDatabaseSessionT : public TKLR_RegisteredSessionT<K> {
public:
    using TKLR_RegisteredSessionT<K>::TKLR_RegisteredSessionT;

    // Kinds 1 (schema), 10 (security), 20 (storage) and 30 (management and maintenance)
    bool GetSupportsDBNavRootNode(int kind) override;
    // The session's folders below the management root node (kind 30). `level` 0 is the root
    // node itself, 1 a folder (index 0 the maintenance folder, 1 "Activity" where the module
    // has the monitors).
    int GetDBNavChildCount(int level, int index) override;
    // Fills a node of level 1 (index) or 2 (the folder's index and the node's index)
    void InitDBNavNode(int level, int folderIndex, int index, TNavNode& node, int& initialStates) override;

protected:
    // Whether the management node holds the "Activity" folder beside the maintenance folder: where
    // the schema's options answer feManagementItems
    virtual bool HasActivity();
    // The number of monitors in the "Activity" folder
    virtual int ActivityCount() { return 4; }
};

// The database-level object model: the data files and shadow files of RDB$FILES
template <class K>
class TDatabaseFilesT : public TKLR_Database {
public:
    bool SupportsObjectType(TKLR_ObjectType objectType) override;
    IKLR_DatabaseObject* CreateDatabaseObject(TKLR_ObjectType objectType) override;

    // The query both file lists read
    static QString FilesSQL();

protected:
    void DoGetDataFiles() override;
    void DoGetShadowFiles() override;

private:
    void ReadFiles(bool shadows);
};
