#include "uIBServerRegistration.h"

#include <algorithm>
#include <memory>

#include <QtCore/QScopeGuard>
#include <QtGui/QAction>

#include "KPrompter.h"
#include "uBackupProject.h"
#include "uIBDatabaseList.h"
#include "uIBDatabaseRegistration.h"
#include "uIBNodeActions.h"
#include "uIBSUser.h"
#include "uIBServices.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"
#include "uMangle.h"
#include "uRestoreProject.h"
#include "uServerProjectManager.h"

QString IBProtocolName(int protocol) {
    switch (protocol) {
    case 0: return QStringLiteral("(local)");
    case 1: return QStringLiteral("NetBEUI");
    case 2: return QStringLiteral("TCP/IP");
    case 3: return QStringLiteral("Novell SPX");
    default: return QString();
    }
}

namespace {

// The folders of level 2: caption, image, whether they start with children
struct TFolder {
    const char* Caption;
    int Image;
};
constexpr TFolder kFolders[5] = {
    {"Databases", 3}, {"Backup", 46}, {"Restore", 47}, {"User Manager", 198}, {"Server Administration", 210}};

// Runs an action of the node actions as a double click does
std::function<void()> Runs(QAction* action) {
    return [action] {
        if (action) action->trigger();
    };
}

}  // namespace

TIBServerRegistration::TIBServerRegistration() { ServerType = ctInterBase; }

TIBServerRegistration::~TIBServerRegistration() {
    // The databases stay in the module's list; none may point here any more
    if (TDatabaseList* list = DatabaseList()) {
        for (TDatabaseRegistration* d : list->Databases())
            if (d->GetServerRegistration() == this) {
                d->ServerID = ID;
                d->LegacyHost = Host;
                d->SetServerRegistration(nullptr);
            }
        for (TDatabaseRegistration* d : list->Removed())
            if (d->GetServerRegistration() == this) d->SetServerRegistration(nullptr);
    }
}

int TIBServerRegistration::Protocol() const {
    bool ok = false;
    const int p = Attributes.Values(QStringLiteral("PROTOCOL")).trimmed().toInt(&ok);
    return ok ? p : 2;
}

bool TIBServerRegistration::IsClassic() const {
    return Attributes.Values(QStringLiteral("ARCHITECTURE")) == QLatin1String("CLASSIC");
}

void TIBServerRegistration::FillHintProps(KStringList& hintProps) {
    hintProps.Add(QStringLiteral("Server=") + Host);
    hintProps.Add(QStringLiteral("Alias=") + Alias);
    hintProps.Add(QStringLiteral("User=") + UserName);
    hintProps.Add(QStringLiteral("Protocol=") + IBProtocolName(Protocol()));
    hintProps.Add(QStringLiteral("Architecture=") + (IsClassic() ? QStringLiteral("Classic") : QStringLiteral("SuperServer")));
}

// ---- registered databases

void TIBServerRegistration::GetRegisteredDatabases() {
    m_databases.clear();
    TDatabaseList* list = DatabaseList();
    if (!list) return;
    for (TDatabaseRegistration* d : list->Databases()) {
        bool mine = false;
        TKLR_ServerRegistration* bound = d->GetServerRegistration();
        const QString id = bound ? bound->ID : d->ServerID;
        if (!id.isEmpty())
            mine = id.compare(ID, Qt::CaseInsensitive) == 0;
        else
            mine = !d->LegacyHost.isEmpty() && d->LegacyHost.compare(Host, Qt::CaseInsensitive) == 0;
        if (!mine) continue;
        m_databases.push_back(d);
        d->SetServerRegistration(this);
    }
}

const std::vector<TDatabaseRegistration*>& TIBServerRegistration::RegisteredDatabases() {
    if (!m_databasesBuilt) {
        GetRegisteredDatabases();
        m_databasesBuilt = true;
    }
    return m_databases;
}

const std::vector<TKLR_AvailableDatabaseConnection*>& TIBServerRegistration::GetAvailableDatabases() {
    const auto& databases = RegisteredDatabases();
    m_available.assign(databases.begin(), databases.end());
    return m_available;
}

void TIBServerRegistration::AddRegisteredDatabase(TDatabaseRegistration* database) {
    if (!database || !m_databasesBuilt) return;
    if (std::find(m_databases.begin(), m_databases.end(), database) != m_databases.end()) return;
    m_databases.push_back(database);
    database->SetServerRegistration(this);
    void* folder = DatabasesNode();
    if (!folder || !Tree) return;
    Tree->BeginUpdate();
    try {
        if (void* node = Tree->AddChild(folder)) {
            TEMNode* data = Tree->GetNodeData(node);
            InitDatabaseNode(int(m_databases.size()) - 1, *data);
            Tree->SortChildren(folder);
        }
    } catch (...) {
        Tree->EndUpdate();
        throw;
    }
    Tree->EndUpdate();
    Tree->Repaint();
}

void TIBServerRegistration::RemoveRegisteredDB(TDatabaseRegistration* database) {
    if (!database) return;
    const auto it = std::find(m_databases.begin(), m_databases.end(), database);
    if (it != m_databases.end()) m_databases.erase(it);
    if (TDatabaseList* list = DatabaseList()) {
        list->RemoveRegisteredDatabase(database);
        list->SaveList();
    }
    RemoveFromTree(static_cast<TKLR_AvailableDatabaseConnection*>(database));
}

// ---- server version and users

TVersion TIBServerRegistration::GetServerVersion() {
    if (m_versionAsked && m_version != vUnknown) return m_version;
    m_versionAsked = true;
    if (IsClassic()) {
        m_version = v5;
        return m_version;
    }
    try {
        TIBServiceLogin login;
        login.ServerName = Host.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0 ? QString() : Host;
        login.Protocol = Protocol();
        login.UserName = UserName;
        login.Password = Password;
        m_versionText = IBFetchServerVersionText(login);
        const std::optional<TDBTypeInfo> info = GetCompatibleVersionInfoFromStamp(m_versionText);
        m_version = info ? ConvertStringToVersionType(info->Version) : vUnknown;
    } catch (...) {
        m_versionText.clear();
        m_version = v5;
    }
    return m_version;
}

void TIBServerRegistration::DoGetServerUsers(TKLR_InterfaceList* list) {
    const QString sysdba = Attributes.Values(QStringLiteral("SYSDBAPASSWORD"));
    const QString decoded = sysdba.isEmpty() ? QString() : QString::fromUtf8(DecodePassword(sysdba.toLatin1()));
    auto addUser = [list](const QString& name, const QString& first, const QString& middle, const QString& last) {
        auto* user = new TIBSUser;
        user->Loading();
        user->SetName(name);
        user->SetFirstName(first);
        user->SetMiddleName(middle);
        user->SetLastName(last);
        list->Add(static_cast<IKLR_User*>(user));
        user->Loaded();
    };
    if (m_usersSource) {
        for (const TIBServerUser& u : m_usersSource()) addUser(u.UserName, u.FirstName, u.MiddleName, u.LastName);
        return;
    }
    if (!IsClassic()) {
        TIBServiceLogin login;
        login.ServerName = Host;
        login.Protocol = Protocol();
        // A SYSDBA password scrambled from the empty text counts as not given
        login.UserName = decoded.isEmpty() ? UserName : QStringLiteral("SYSDBA");
        login.Password = decoded.isEmpty() ? Password : decoded;
        const QList<TIBServerUser> users = IBFetchServerUsers(
            login, [](const QString& message) { Prompter().MessageDlg(message, mtError, mbOK); });
        for (const TIBServerUser& u : users) addUser(u.UserName, u.FirstName, u.MiddleName, u.LastName);
        return;
    }
    const QString isc4 = Attributes.Values(QStringLiteral("ISC4"));
    if (isc4.isEmpty())
        throw Exception(QStringLiteral("Unable to get user names from Classic server - no security database position entered."));
    std::unique_ptr<TKLR_Connection> connection(KLR_GetConnection(ServerType));
    connection->SetServerName(Host);
    connection->SetDatabaseName(isc4);
    connection->SetUserName(decoded.isEmpty() ? UserName : QStringLiteral("SYSDBA"));
    connection->SetPassword(decoded.isEmpty() ? Password : decoded);
    const QString protocol = Attributes.Values(QStringLiteral("PROTOCOL"));
    connection->SetProtocol(protocol.isEmpty() ? QStringLiteral("2") : protocol);
    connection->Connect();
    std::unique_ptr<TKLR_Transaction> transaction(connection->NewTransaction());
    std::unique_ptr<TKLR_Cursor> cursor(connection->NewCursor(QStringLiteral("ClassicUsers")));
    cursor->SetTransaction(transaction.get());
    transaction->StartTransaction();
    try {
        cursor->GetSQL().SetText(QStringLiteral("select USER_NAME, FIRST_NAME, LAST_NAME, MIDDLE_NAME from USERS"));
        cursor->Open();
        while (!cursor->GetEof()) {
            addUser(cursor->GetFieldAsStringByName(QStringLiteral("USER_NAME")).trimmed(),
                    cursor->GetFieldAsStringByName(QStringLiteral("FIRST_NAME")).trimmed(),
                    cursor->GetFieldAsStringByName(QStringLiteral("MIDDLE_NAME")).trimmed(),
                    cursor->GetFieldAsStringByName(QStringLiteral("LAST_NAME")).trimmed());
            cursor->Next();
        }
        cursor->Close();
        transaction->Commit();
    } catch (...) {
        try {
            if (cursor->GetActive()) cursor->Close();
            if (transaction->GetInTransaction()) transaction->Rollback();
        } catch (...) {
        }
        throw;
    }
    cursor.reset();
    transaction.reset();
    connection->Disconnect();
}

// ---- node actions and hooks

QMenu* TIBServerRegistration::GetServerPopupMenu() { return IBServerNodeActions()->pmServer; }

void TIBServerRegistration::CreateNewDatabase() {
    if (IBServerNodeActions()->Slots.CreateDatabase) IBServerNodeActions()->Slots.CreateDatabase(this);
}

TKLR_AvailableDatabaseConnection* TIBServerRegistration::CreateAvailableDatabase() { return new TDatabaseRegistration(this); }

void TIBServerRegistration::ProcessBackup(TBackupProject* project) {
    TKLR_ServerRegistration::ProcessBackup(project);
    if (IBServerNodeActions()->Slots.OpenBackupProject) IBServerNodeActions()->Slots.OpenBackupProject(this, project);
}

void TIBServerRegistration::ProcessRestore(TRestoreProject* project) {
    TKLR_ServerRegistration::ProcessRestore(project);
    if (IBServerNodeActions()->Slots.OpenRestoreProject) IBServerNodeActions()->Slots.OpenRestoreProject(this, project);
}

void TIBServerRegistration::BackupManagerProjectAdded(TBackupProject* project) {
    if (!project || project->ServerID().compare(ID, Qt::CaseInsensitive) != 0 || project->ConnectionType() != ServerType)
        return;
    void* folder = BackupNode();
    if (!folder || !Tree) return;
    Tree->BeginUpdate();
    Tree->ReinitChildren(folder);
    Tree->EndUpdate();
}

void TIBServerRegistration::RestoreManagerProjectAdded(TRestoreProject* project) {
    if (!project || project->ServerID().compare(ID, Qt::CaseInsensitive) != 0 || project->ConnectionType() != ServerType)
        return;
    void* folder = RestoreNode();
    if (!folder || !Tree) return;
    Tree->BeginUpdate();
    Tree->ReinitChildren(folder);
    Tree->EndUpdate();
}

void TIBServerRegistration::TreeDestroyed() {
    TKLR_ServerRegistration::TreeDestroyed();
    m_databasesNode = m_backupNode = m_restoreNode = nullptr;
}

void TIBServerRegistration::AfterRegistration() {
    TKLR_ServerRegistration::AfterRegistration();
    if (Prompter().MessageDlg(QStringLiteral("Do you want to register a database at this server?"), mtConfirmation,
                              mbYesNoCancel) != mrYes)
        return;
    TIBNodeActions* dm = IBServerNodeActions();
    dm->SetTarget(dm->aDBRegister, this);
    const auto clear = qScopeGuard([dm] { dm->SetTarget(dm->aDBRegister, nullptr); });
    dm->aDBRegister->trigger();
}

void TIBServerRegistration::BeforeUnregister() {
    TKLR_ServerRegistration::BeforeUnregister();
    if (TDatabaseList* list = DatabaseList()) list->RemoveServerDatabases(this);
    m_databases.clear();
}

// ---- tree nodes

int TIBServerRegistration::NodeLevel(void* node) const {
    if (!Tree) return 0;
    int level = 0;
    for (void* p = Tree->GetParent(node); p; p = Tree->GetParent(p)) ++level;
    return level;
}

bool TIBServerRegistration::InTree(void* node) const {
    if (!Tree || !node) return false;
    for (void* n = Tree->GetFirst(); n; n = Tree->GetNext(n, false))
        if (n == node) return true;
    return false;
}

void* TIBServerRegistration::Checked(void*& node) {
    if (node && !InTree(node)) node = nullptr;
    return node;
}

void* TIBServerRegistration::DatabasesNode() { return Checked(m_databasesNode); }
void* TIBServerRegistration::BackupNode() { return Checked(m_backupNode); }
void* TIBServerRegistration::RestoreNode() { return Checked(m_restoreNode); }

int TIBServerRegistration::BackupCount() {
    TBackupProjectManager* m = AssignedBackupProjectManager();
    return m ? int(m->ProjectsByServerID(ID, ServerType).size()) : 0;
}

int TIBServerRegistration::RestoreCount() {
    TRestoreProjectManager* m = AssignedRestoreProjectManager();
    return m ? int(m->ProjectsByServerID(ID, ServerType).size()) : 0;
}

void TIBServerRegistration::InitDatabaseNode(int index, TEMNode& data) {
    const auto& databases = RegisteredDatabases();
    if (index < 0 || index >= int(databases.size())) return;
    TDatabaseRegistration* d = databases[size_t(index)];
    TIBNodeActions* dm = IBServerNodeActions();
    data.Ref1 = static_cast<TKLR_AvailableDatabaseConnection*>(d);
    data.Ref2 = this;
    data.Ref3 = dm->pmDatabase;
    data.Text1 = d->Alias;
    data.Text2 = QStringLiteral("Dialect %1").arg(d->SQLDialect);
    data.ImageIndex = -1;
    data.NodeKind = emnkDatabase;
    data.DefaultAction = dm->aDBConnect;
    data.DblClickAction = Runs(dm->aDBConnect);
}

void TIBServerRegistration::InitServerChildNode(void* node, TEMNode& data) {
    if (!Tree) return;
    TIBNodeActions* dm = IBServerNodeActions();
    const int level = NodeLevel(node);
    if (level == 2) {
        const int index = Tree->GetIndex(node);
        if (index < 0 || index >= 5) return;
        data.Ref1 = nullptr;
        data.Ref2 = this;
        data.Ref3 = dm->pmServer;
        data.Text1 = QLatin1String(kFolders[index].Caption);
        data.ImageIndex = kFolders[index].Image;
        QAction* defaults[5] = {dm->aDBRegister, dm->aServerBackupProjects, dm->aServerRestoreProjects,
                                dm->aServerUserManager, nullptr};
        data.DefaultAction = defaults[index];
        data.DblClickAction = defaults[index] ? Runs(defaults[index]) : std::function<void()>();
        if (index == 0) m_databasesNode = node;
        if (index == 1) m_backupNode = node;
        if (index == 2) m_restoreNode = node;
        return;
    }
    if (level != 3) return;
    void* folder = Tree->GetParent(node);
    const int folderIndex = Tree->GetIndex(folder);
    const int index = Tree->GetIndex(node);
    switch (folderIndex) {
    case 0: InitDatabaseNode(index, data); break;
    case 1:
    case 2: {
        data.Ref2 = this;
        data.ImageIndex = 208;
        if (folderIndex == 1) {
            if (TBackupProjectManager* m = AssignedBackupProjectManager()) {
                const auto projects = m->ProjectsByServerID(ID, ServerType);
                if (index >= 0 && index < int(projects.size())) {
                    data.Ref1 = projects[size_t(index)];
                    data.Text1 = projects[size_t(index)]->ProjectName();
                }
            }
        } else if (TRestoreProjectManager* m = AssignedRestoreProjectManager()) {
            const auto projects = m->ProjectsByServerID(ID, ServerType);
            if (index >= 0 && index < int(projects.size())) {
                data.Ref1 = projects[size_t(index)];
                data.Text1 = projects[size_t(index)]->ProjectName();
            }
        }
        break;
    }
    case 4:
        data.Ref2 = this;
        data.Ref3 = dm->pmServer;
        if (index == 0) {
            data.Text1 = QStringLiteral("Server Log");
            data.ImageIndex = 199;
            data.DefaultAction = dm->aServerLog;
        } else if (index == 1) {
            data.Text1 = QStringLiteral("Connections");
            data.ImageIndex = 226;
            data.DefaultAction = dm->aServerConnections;
        }
        if (data.DefaultAction) data.DblClickAction = Runs(data.DefaultAction);
        break;
    default: break;
    }
}

int TIBServerRegistration::GetNodeChildCount(void* node) {
    if (!Tree || NodeLevel(node) != 2) return 0;
    switch (Tree->GetIndex(node)) {
    case 0: return int(RegisteredDatabases().size());
    case 1: return BackupCount();
    case 2: return RestoreCount();
    case 4: return 2;
    default: return 0;
    }
}
