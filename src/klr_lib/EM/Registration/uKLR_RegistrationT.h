// The registration of a server module as templates over the module's record `M`: what every
// module's registered database, server registration, database session and node actions' data
// module do alike, so that a module writes its record, thin classes with its own names and only
// what its server does differently. Bodies in uKLR_RegistrationTImpl.h, included only by the
// module unit that instantiates them explicitly (after the module's own class declarations).
//
// The record is a struct of static members only (as klro_mysql's TMySQLRegistrationRecord and the
// family's TIBGUIKinds / TFBGUIKinds are):
//   using Server = ...;        the module's server registration, over TKLR_ServerRegistrationT<M>
//   using Registration = ...;  its registered database, over TKLR_DatabaseRegistrationT<M>
//   using Session = ...;       the session of an opened database, over TKLR_RegisteredSessionT<M>
//                              (made as Session(connection, server, registration))
//   using Database = ...;      the database-level object the session hands out
//   using List = ...;          the module's list of registrations (its SaveList writes the file)
//   using Actions = ...;       what the nodes ask of the node actions, over TKLR_NodeActionsT<M>
//   static const TKLR_RegistrationValues& Values();  (or a struct derived from it)
//   static List* TheList();        nil outside the module's run
//   static Actions* NodeActions(); the module's data module, made on first use
//
// The module's file layout stays the module's own: its list (over TKLR_RegistrationList) reads and
// writes its entries through TRegisteredDatabaseStore, which keeps the secrets and refuses to save
// over a file it could not read; TKLR_ModuleListT holds it while the module runs. Main thread only.
#pragma once

#include <functional>
#include <initializer_list>
#include <span>
#include <utility>

#include <QtCore/QObject>
#include <QtCore/QString>

#include "uKLR_DBSession.h"
#include "uKLR_GUI.h"
#include "uRegisteredDatabase.h"
#include "uRegisteredDatabaseStore.h"
#include "uRegisteredSession.h"
#include "uServerNodes.h"

class QAction;
class QMenu;

// What a module's record tells the shared registration
struct TKLR_RegistrationValues {
    TKLR_ConnectionType ConnectionType;
    TKLR_SchemaType SchemaType;
    // The registered-database files below "EM" and the secret-store prefix of their passwords
    const char* CurrentFile;
    const char* LegacyFile;
    const char* SecretPrefix;
    // Raised when the database layer answers no connection of the module's type
    const char* NoConnectionText;
    // The registration option a new registration takes from a setting, and its value where the
    // program has no settings or the setting is empty
    const char* DefaultOption;
    const char* DefaultOptionSetting;
    const char* DefaultOptionValue;
    // The caption of the navigator's management folder
    const char* MaintenanceCaption;
};

// The module's file names and secret prefix
TRegisteredDatabaseFiles KLR_RegistrationFiles(const TKLR_RegistrationValues& values);
// The value of the record's default option: the setting's, else the record's
QString KLR_DefaultOptionValue(const TKLR_RegistrationValues& values);
// A new, unconnected connection of the server's type (the record's without a server); raises the
// record's NoConnectionText when there is none. Owned by the caller.
TKLR_Connection* KLR_NewRegistrationConnection(TKLR_ServerRegistration* server, const TKLR_RegistrationValues& values);

// What every module's list of registrations has: the store of its file and secrets (the module
// reads and writes its entries through it) and what it tells of the file
class TKLR_RegistrationList {
public:
    bool Unreadable() const { return m_store.Unreadable(); }
    QString ReadError() const { return m_store.ReadError(); }
    QString FilePath() const { return m_store.FilePath(); }
    QString LegacyFilePath() const { return m_store.LegacyFilePath(); }

protected:
    // The file in `folder` (empty: "EM" below the data folder) of the record's names
    TKLR_RegistrationList(const QString& folder, const TKLR_RegistrationValues& values)
        : m_store(folder, KLR_RegistrationFiles(values)) {}
    ~TKLR_RegistrationList() = default;
    TKLR_RegistrationList(const TKLR_RegistrationList&) = delete;
    TKLR_RegistrationList& operator=(const TKLR_RegistrationList&) = delete;

    // Raises EListError for an index outside [0, count)
    static void CheckIndex(int index, int count);

    TRegisteredDatabaseStore m_store;
};

// The module's list of registrations while the module runs, one per module (held by the
// module's unit, made at its start by Read and freed at its end)
template <class List>
class TKLR_ModuleListT {
public:
    // The list; nil before Read and after Free. A list made by Read belongs to the data folder it
    // was read from: once the data folder is another (the program started again in the same
    // process on another KELDARA_HOME, as the main-road tests do), this call reads that folder's
    // file in its place, so that one folder's registrations are never shown from or written into
    // another's. A list set from outside (a test's, of a folder of its own) stays.
    List* Get();
    // The list as it is, never read again (the list's destructor asks whether it is the one)
    List* Current() const { return m_list; }
    // Sets the list (nil frees none)
    void Set(List* list);
    // Frees the list there is and reads the data folder's file into a new one. A list that cannot
    // be made (raises) leaves none and an unreadable file is kept as it is; either is told through
    // the prompter, once per read.
    void Read();
    // Frees the list there is
    void Free();

private:
    List* m_list = nullptr;
    QString m_folder;  // the data folder Read read from; empty for a list set from outside
};

// A registered database: the entry of the module's list and the database node
template <class M>
class TKLR_DatabaseRegistrationT : public TKLR_RegisteredDatabase {
public:
    using Server = typename M::Server;
    using Registration = typename M::Registration;

    // The record's default option filled in
    explicit TKLR_DatabaseRegistrationT(Server* serverRegistration = nullptr);

    // The base's options and the record's default option
    void FillDefaultRegistrationOptions() override;
    IPtr<TKLR_DatabaseSession> GetDatabaseSession(TKLR_Connection* connection) override;
    // A new, unconnected connection of the server's type: the registration's login, the host,
    // GetFullDatabaseName() and then the module's parameters (SetConnectionParams); owned by the
    // caller
    TKLR_Connection* GetConnection() override;
    // Out of its server's list, the tree and the module's file (the server's RemoveModuleDatabase)
    void DropDatabase() override;
    // Saves the module's list
    void Save() override;

    // The bound server's host, else the one the registration keeps (UnboundHost)
    QString GetHost() const;
    // The bound server's identifier, else ServerID
    QString GetServerID() const;
    // The bound server when it is one of this module
    Server* ModuleServer() const;
    // The text beside the name on the database node (none in the base)
    virtual QString NodeDetail() { return QString(); }

    QString ServerID;  // read from the file; used while no server is bound

protected:
    // The module's parameters of a new connection (the server may be nil)
    virtual void SetConnectionParams(TKLR_Connection* connection, TKLR_ServerRegistration* server) {}
    // The host used while no server is bound
    virtual QString UnboundHost() const = 0;
};

// A registered server: the folders below its node (the module's table, Databases first and
// Backup second, which the base remembers), the database nodes of the Databases folder and the
// backup projects of the Backup folder; the module fills the nodes of its other folders.
template <class M>
class TKLR_ServerRegistrationT : public TKLR_ServerRegistration {
public:
    using Registration = typename M::Registration;

    TKLR_ServerRegistrationT();

    int GetChildNodeCount() override { return int(Folders().size()); }
    // The node actions' server menu
    QMenu* GetServerPopupMenu() override;
    // The node actions' create-database slot; nothing while it is empty
    void CreateNewDatabase() override;
    // The base's, then the node actions' slot that opens the window running the project
    void ProcessBackup(TBackupProject* project) override;
    void InitServerChildNode(void* node, TEMNode& data) override;
    int GetNodeChildCount(void* node) override;

    // Fills the Databases folder's child at `index`: the registration's name and NodeDetail, the
    // database menu, and the double click handing the node's database to the node actions'
    // ConnectDatabase
    void InitDatabaseNode(int index, TEMNode& data);
    // Out of this server's list, the module's list and file, and the tree
    virtual void RemoveModuleDatabase(Registration* database) = 0;

protected:
    // The folders below the server node: caption and image
    virtual std::span<const TKLR_ServerFolder> Folders() const = 0;
    // The action a folder's double click runs (nil: none)
    virtual QAction* FolderDefault(int index) = 0;
    // The databases as the Databases folder shows them; nil out of range
    virtual Registration* DatabaseAt(int index) = 0;
    virtual int DatabaseCount() = 0;
    // A folder node was made (Databases and Backup are remembered already)
    virtual void FolderMade(int index, void* node) {}
    // The index of the Backup folder in Folders(); -1 for a module that has none
    virtual int BackupFolder() const { return 1; }
    // A child of the Databases folder (the database node in the base)
    virtual void InitDatabaseFolderChild(void* node, int index, TEMNode& data) { InitDatabaseNode(index, data); }
    // A child of a folder other than Databases and Backup, and their count
    virtual void InitFolderChild(int folder, int index, TEMNode& data) {}
    virtual int FolderChildCount(int folder) { return 0; }
    // The node of the database at `index`, sorted into the Databases folder where its children are
    // shown (nothing otherwise), then the tree repainted
    void AddDatabaseNode(int index);
};

// The session of one registered database: one schema of the record's type named after the
// registration (as it was named when the session opened), the module's database object
template <class M>
class TKLR_RegisteredSessionT : public TKLR_RegisteredSession {
public:
    using Registration = typename M::Registration;

    TKLR_RegisteredSessionT(TKLR_Connection* connection, IKLR_Server* server, Registration* database);

    QString GetName() override { return m_name; }
    Registration* Database() const { return m_database; }

protected:
    IPtr<IKLR_Database> DoGetDatabase() override;
    // The management root's folder: the record's caption and the folder's image
    void InitMaintenanceFolder(TNavNode& node);

private:
    Registration* m_database;
    QString m_name;
};

// What the nodes ask of the module's node actions: the actions and the two menus every module
// has, and the connect a database node's double click runs. The module adds its own actions and
// its slots.
template <class M>
class TKLR_NodeActionsT {
public:
    using Server = typename M::Server;
    using Registration = typename M::Registration;

    QAction* aDBCreateNew = nullptr;
    QAction* aServerRegProperties = nullptr;
    QAction* aServerUnregister = nullptr;
    QAction* aServerUserManager = nullptr;
    QAction* aServerBackupProjects = nullptr;
    QAction* aDBConnect = nullptr;
    QAction* aDBRegProperties = nullptr;
    QAction* aDBBackup = nullptr;
    QAction* aDBDrop = nullptr;
    QAction* aDBNavBackup = nullptr;

    QMenu* pmServer = nullptr;
    QMenu* pmDatabase = nullptr;

    // Connects the registered database of that server (nothing for nil), as "Connect" does; a
    // database node's double click connects its own database so
    virtual void ConnectDatabase(Registration* database, Server* server) = 0;

protected:
    TKLR_NodeActionsT() = default;
    ~TKLR_NodeActionsT() = default;
    TKLR_NodeActionsT(const TKLR_NodeActionsT&) = delete;
    TKLR_NodeActionsT& operator=(const TKLR_NodeActionsT&) = delete;
};

// The node actions' data module: a QObject owning the actions, owner of the two menus. An action
// works on the server set as its target (KLR_SetActionTarget), else on the current server; a
// database action on the registration of the focused node of that server's tree. The module's
// class (with Q_OBJECT) makes its actions and menus and calls ConnectCommonActions.
template <class M>
class TKLR_NodeModuleT : public QObject, public M::Actions {
public:
    using Server = typename M::Server;
    using Registration = typename M::Registration;

    // The action's server (its target, else the current server) when it is one of this module
    static Server* GetServer(QAction* sender);
    // The registration of the focused node of the action's server's tree; nil for any other node
    static Registration* FocusedDatabase(QAction* sender);

    // The handlers, reachable for tests
    void Connect(QAction* sender);
    void DropDatabase(QAction* sender);
    // Unregisters the registration (nothing for nil) once the user confirmed it: out of its
    // server's list, the module's list and file, and the tree
    void ConfirmUnregister(Registration* database);
    // Makes the item whose action is the current server's focused node's default action the
    // default item of its menu; when none is, "Registration Properties...". Run before the
    // server menu shows.
    void ApplyServerPopupDefault();
    // The options window of the focused database (`show` answers whether it closed with OK): on
    // OK the database's user, password and options into the module's list and its file; in every
    // case the focused node made again (also when the window or the save raises, which passes on).
    // For a module whose list stores a database's options (SetRegistrationOptions, SaveList).
    template <class Show>
    void ShowDatabaseOptions(QAction* sender, const Show& show);
    // The focused node of the action's server made again: a database's hint, then the node's
    // children, and the tree repainted
    void ReinitFocused(QAction* sender);

protected:
    TKLR_NodeModuleT() = default;
    // Deletes the two menus (the actions go with the object)
    ~TKLR_NodeModuleT() override;

    // A new action of this object: its name, caption, image (none below 0) and hint
    QAction* Make(const QString& name, const QString& caption, int image, const QString& hint = QString());
    // The actions every module has: Create New Database, Registration Properties, Unregister and
    // User Manager of the server, Connect, Backup and Drop of the database, and the server's backup
    // projects and the database's registration properties under the module's captions
    void MakeCommonActions(const QString& backupProjectsCaption, const QString& regPropertiesCaption);
    // Create New Database, Registration Properties and Unregister of the server, Connect and Drop
    // of the database, wired to what they do
    void ConnectCommonActions();
    // Shows each action whose slot is filled and hides the others (a nil action is passed by),
    // then hides the sub-menus of the two menus left empty
    void ShowFilled(std::initializer_list<std::pair<QAction*, bool>> rows);
    // The action runs a slot of the module's Slots (`S`, deduced): on the action's server, on the
    // registration of the focused node, or as it is (the navigator's); nothing while the slot,
    // the server or the registration is missing. With `wait` the hourglass shows while it runs.
    template <class S>
    void ServerSlot(QAction* action, std::function<void(Server*)> S::*slot, bool wait = false);
    template <class S>
    void DatabaseSlot(QAction* action, std::function<void(Registration*)> S::*slot);
    template <class S>
    void NavigatorSlot(QAction* action, std::function<void()> S::*slot, bool wait = false);
};
