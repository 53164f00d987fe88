// The server-neutral bases behind the Enterprise Manager's nodes: TKLR_ServerRegistration, one
// registered server, and TKLR_AvailableDatabaseConnection, one database registered under it,
// which opens the database session. Every object module subclasses both. The unit also holds
// the tree-node records of the Enterprise Manager and the navigator and a few shared helpers.
//
// The Enterprise Manager tree is reached through IKLR_EMTree, so that nothing here needs a
// widget. Registrations are not reference counted: the server project manager owns them.
#pragma once

#include <functional>
#include <vector>

#include <QtCore/QString>

#include "uKLR_DBInterfaces.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_StringList.h"
#include "uKLR_Types.h"

class QAction;
class QMenu;
class QObject;
class TBackupProject;
class TRestoreProject;
class TKLR_AvailableDatabaseConnection;
class TKLR_DatabaseSession;
class TKLR_ServerRegistration;
class TImageList;

enum TNodeType { ntObjectRelated, ntActionRelated };

// A navigator node. SchemaObject is the node's object (a folder node has none); Code the kind of
// folder (0 for other nodes); List the object list a folder shows (not owned); Filled set once
// the folder's children were counted from its list; WasExpanded whether the node was expanded
// when its object was last about to be reloaded.
struct TNavNode {
    QString Caption;
    int ImageIndex = -1;
    IKLR_BaseInterface* SchemaObject = nullptr;
    TNodeType NodeType = ntObjectRelated;
    bool IsAction = false;
    QAction* Action = nullptr;
    int Code = 0;
    TKLR_InterfaceList* List = nullptr;
    uint8_t Filled = 0;
    int32_t WasExpanded = 0;
};

// The kinds of Enterprise Manager node a module marks its nodes with; the tree only tells the
// registered databases apart (their images follow the connected state)
enum TEMNodeKind { emnkOther = 0, emnkServer = 1, emnkDatabase = 2 };

// An Enterprise Manager node. Text1 is the caption, Text2 the second text; Ref1 the node's
// object (a registration, a TKLR_AvailableDatabaseConnection or a module's object), Ref2 its
// server registration, Ref3 its popup menu (a QMenu); ImageIndex -1 is the default image.
// DblClickAction runs on a double click; DefaultAction is the action it runs, when it runs one
// (the popup menu shows it as its default item); NodeKind says what Ref1 is.
struct TEMNode {
    QString Text1;
    QString Text2;
    void* Ref1 = nullptr;
    void* Ref2 = nullptr;
    void* Ref3 = nullptr;
    int ImageIndex = -1;
    std::function<void()> DblClickAction;
    QAction* DefaultAction = nullptr;
    int NodeKind = emnkOther;
    bool RefersTo(const void* object) const { return object && (Ref1 == object || Ref2 == object || Ref3 == object); }
};

// What the registrations need of the Enterprise Manager's tree. Nodes are opaque handles.
class IKLR_EMTree {
public:
    virtual ~IKLR_EMTree() = default;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    // Every node in display order, children after their parent; nullptr after the last. With
    // skipChildren the walk goes on after the node's sub-tree.
    virtual void* GetFirst() = 0;
    virtual void* GetNext(void* node, bool skipChildren) = 0;
    virtual TEMNode* GetNodeData(void* node) = 0;
    // Deletes the node with its sub-tree
    virtual void DeleteNode(void* node) = 0;
    virtual void Repaint() = 0;
    // The node's parent (nil for the top) and its index among its siblings (-1 unknown); a node
    // being initialised already answers both
    virtual void* GetParent(void* node) { return nullptr; }
    virtual int GetIndex(void* node) { return -1; }
    // Whether the node's children were made (a folder expanded once)
    virtual bool GetChildrenMade(void* node) { return false; }
    // A new last child of a node whose children were made, for the caller to fill; nil when the
    // children were not made yet (the node then asks for its children again when expanded)
    virtual void* AddChild(void* parent) { return nullptr; }
    // Sorts a node's children by caption, ignoring letter case
    virtual void SortChildren(void* parent) {}
    // Makes a node's children again, from the module's count and records
    virtual void ReinitChildren(void* node) {}
    // The node the user works on (the tree's current node); nil when none
    virtual void* GetFocusedNode() { return nullptr; }
};

// Raised by DatabaseLogin: a module's login dialog hands a successful login to the main program
using TKLR_DatabaseLoginEvent =
    std::function<void(TKLR_ServerRegistration* sender, TKLR_AvailableDatabaseConnection* database,
                       const QString& asUser, const QString& asPassword, const QString& asRole)>;

class TKLR_ServerRegistration : public TObject, public TKLR_ServerRegistrationBase, public virtual IKLR_Server {
public:
    TKLR_ServerRegistration();
    // Frees the attribute lists, the hint properties and the user and role lists with their items
    ~TKLR_ServerRegistration() override;
    TKLR_ServerRegistration(const TKLR_ServerRegistration&) = delete;
    TKLR_ServerRegistration& operator=(const TKLR_ServerRegistration&) = delete;

    // Not counted
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }

    // Fields (ServerType comes from TKLR_ServerRegistrationBase)
    QString Alias;
    QString ID;  // "{...}", also the registry key's name
    KStringList Attributes;
    KStringList TreeAttributes;
    QString UserName;
    QString Password;  // plain, in memory only
    QString Host;
    // A login typed because no password was kept (none in the keyring, or no keyring): this
    // session's only, in memory, never saved
    QString SessionUserName;
    QString SessionPassword;
    bool SessionLoginKept = false;
    IKLR_EMTree* Tree = nullptr;
    bool IsCurrent = false;
    TKLR_DatabaseLoginEvent OnDatabaseLogin;

    // A fresh ID
    void New();
    // Filled by FillHintProps on first use
    KStringList* GetHintProps();
    // No password is known for a login that needs one: a window or action asks for it first
    virtual bool LoginNeeded() { return Password.isEmpty() && !SessionLoginKept; }
    // The login to use: the registration's, or the one kept for the session where none was kept
    QString LoginUserName() const { return SessionLoginKept ? SessionUserName : UserName; }
    QString LoginPassword() const { return Password.isEmpty() && SessionLoginKept ? SessionPassword : Password; }
    void KeepSessionLogin(const QString& user, const QString& password) {
        SessionUserName = user;
        SessionPassword = password;
        SessionLoginKept = true;
    }
    // Raises OnDatabaseLogin when assigned, then repaints the tree
    void DatabaseLogin(TKLR_AvailableDatabaseConnection* database, const QString& user, const QString& password,
                       const QString& role);
    // Deletes every node of the tree whose data refers to the object, in one update
    void RemoveFromTree(const void* object);

    // IKLR_Server: filled by DoGetServerUsers / DoGetServerRoles on first use and sorted by
    // name; a fill that raises leaves no list, so the next call fills again
    TKLR_InterfaceList* GetServerUsers() override;
    TKLR_InterfaceList* GetServerRoles() override;

    // Virtual operations; the abstract ones raise until a module supplies them
    virtual void FillHintProps(KStringList& hintProps);
    // The databases registered under this server, in list order (not owned)
    virtual const std::vector<TKLR_AvailableDatabaseConnection*>& GetAvailableDatabases();
    virtual int GetChildNodeCount();
    virtual QMenu* GetServerPopupMenu();
    // Run by KLR_GetServerRegistration once the object is whole; empty in the base
    void AfterCreate() override {}
    TKLR_Connection* GetServerConnection() override;
    void Connect() override;
    void Disconnect() override;
    bool SupportsFeature(int feature) override { return false; }
    // Whether both reach one server as one user: the same server type, the hosts equal regardless
    // of case, the same "PORT" attribute and the same user. A module whose server writes them
    // otherwise (a port inside the host, a default port, user names of any case) answers its own.
    virtual bool Equals(TKLR_ServerRegistration* other);
    virtual void CreateNewDatabase();
    virtual TKLR_AvailableDatabaseConnection* CreateAvailableDatabase();
    virtual void ProcessBackup(TBackupProject* project) {}
    virtual void ProcessRestore(TRestoreProject* project) {}
    // A project of this server (by identifier, any case, and server type) shows up in the
    // remembered Backup folder: its children are made again
    virtual void BackupManagerProjectAdded(TBackupProject* project);
    virtual void RestoreManagerProjectAdded(TRestoreProject* project) {}
    // Forgets the tree and the folder nodes remembered in it
    virtual void TreeDestroyed();
    virtual void AfterRegistration() {}
    virtual void BeforeUnregister() {}
    virtual void InitServerChildNode(void* node, TEMNode& data);
    virtual int GetNodeChildCount(void* node);

    // The lists when they were made (no fill)
    TKLR_InterfaceList* ServerUsersList() const { return m_serverUsers; }
    TKLR_InterfaceList* ServerRolesList() const { return m_serverRoles; }

    // The "Databases" and "Backup" folder nodes below this server, as the module's
    // InitServerChildNode remembered them; nil when not made yet or no longer in the tree (the
    // tree may drop a node without telling)
    void* DatabasesNode() { return Checked(m_databasesNode); }
    void* BackupNode() { return Checked(m_backupNode); }

protected:
    virtual void DoGetServerUsers(TKLR_InterfaceList* list) {}
    virtual void DoGetServerRoles(TKLR_InterfaceList* list) {}

    void SetDatabasesNode(void* node) { m_databasesNode = node; }
    void SetBackupNode(void* node) { m_backupNode = node; }
    // The node's depth in the tree (0 for a top node; 0 without a tree)
    int NodeLevel(void* node) const;
    // Whether the node is still in the tree
    bool InTree(void* node) const;
    // The remembered node, cleared first when it left the tree
    void* Checked(void*& node) const;
    // The backup projects of this server (by identifier and server type)
    int BackupCount() const;
    // Fills the Backup folder's child at `index`: the project, its name and the image of a project
    void InitBackupProjectNode(int index, TEMNode& data);

private:
    void* m_databasesNode = nullptr;
    void* m_backupNode = nullptr;
    TKLR_InterfaceList* FillList(TKLR_InterfaceList*& list, TKLR_ObjectType type, bool users);
    KStringList* m_hintProps = nullptr;
    TKLR_InterfaceList* m_serverUsers = nullptr;
    TKLR_InterfaceList* m_serverRoles = nullptr;
};

class TKLR_AvailableDatabaseConnection : public TObject {
public:
    // Subclasses that put default registration options call FillDefaultRegistrationOptions from
    // their own constructor (a base constructor cannot reach their override); the base calls it
    // for the base class.
    explicit TKLR_AvailableDatabaseConnection(TKLR_ServerRegistration* serverRegistration = nullptr);
    ~TKLR_AvailableDatabaseConnection() override;
    TKLR_AvailableDatabaseConnection(const TKLR_AvailableDatabaseConnection&) = delete;
    TKLR_AvailableDatabaseConnection& operator=(const TKLR_AvailableDatabaseConnection&) = delete;

    virtual void FillDefaultRegistrationOptions() {}
    virtual void FillHintProps(KStringList& hintProps);
    virtual QString GetName();
    virtual QString GetFullDatabaseName();
    virtual QString GetExtAttribute(const QString& name) { return QString(); }
    virtual void SetExtAttribute(const QString& name, const QString& value) {}
    // A new session of the module's class for the connection
    virtual IPtr<TKLR_DatabaseSession> GetDatabaseSession(TKLR_Connection* connection);
    // A new, unconnected connection for this database
    virtual TKLR_Connection* GetConnection();
    virtual void DropDatabase() {}
    virtual void Save() {}
    // No password is known for a login that needs one (none was kept): an action asks first
    virtual bool LoginNeeded() { return false; }
    // The user a login dialog shows first
    virtual QString LoginUserName() { return QString(); }
    // A login that worked, kept for this session in memory only (GetConnection uses it)
    virtual void KeepSessionLogin(const QString& user, const QString& password) {}

    KStringList* GetHintProps();
    void ClearHintProps();
    KStringList& RegistrationOptions() { return m_registrationOptions; }
    TKLR_ServerRegistration* GetServerRegistration() const { return m_serverRegistration; }
    void SetServerRegistration(TKLR_ServerRegistration* value) { m_serverRegistration = value; }

    // Counts one connection up (true) or down (false); connected while the count is above 0
    void SetIsConnected(bool connected);
    bool IsConnected() const { return m_connectionCount > 0; }
    int ConnectionCount() const { return m_connectionCount; }

    // The module's session with this database's registration options and server registration;
    // the caller sets the session's registered database
    IPtr<TKLR_DatabaseSession> CreateDatabaseSession(TKLR_Connection* connection);

private:
    KStringList* m_hintProps = nullptr;
    KStringList m_registrationOptions;
    TKLR_ServerRegistration* m_serverRegistration;
    int m_connectionCount = 0;
};

// The program's standard image list, installed by the main window at start-up (nil before)
TImageList* KLR_StdImgList();
void KLR_SetStdImageList(TImageList* imageList);
// Gives every action owned by the component (at any depth, so also those of its toolbars and
// action lists) the icon of the standard image list at its "ImageIndex" property
void AttachImageList(QObject* component);

// The registered database of the current session; nil when there is none
TKLR_AvailableDatabaseConnection* KLR_GetCurrentDatabase();
// The font character set for grids: the current registered database's "REGOPTION.CHARSET" read
// as a character-set identifier name ("ANSI_CHARSET", ...), 1 (DEFAULT_CHARSET) for any other
// text; unchanged without a current database
void GetGridFont(int& charset);
// The character-set identifier of a name; -1 for an unknown name
int KLR_CharsetIdentifier(const QString& name);
// The text encoding (a name QStringDecoder and ICU know) of a character-set identifier, with which
// grids decode a connection's single-byte text; empty for the default and the symbol sets
QString KLR_CharsetEncodingName(int charset);
// Compares two registered databases by name regardless of case
int SortDatabases(TKLR_AvailableDatabaseConnection* a, TKLR_AvailableDatabaseConnection* b);
void InitNavNode(TNavNode& node);
void InitEMNode(TEMNode& node);

// Installed by the main program: the current navigator window
using TGetCurrentNavigatorForm = std::function<QObject*()>;
extern TGetCurrentNavigatorForm GetSessionAsComponent;
