#include "uMySQLServerRegistration.h"

#include "uKLR_Connection.h"
#include "uKLR_Exceptions.h"
#include "uKLR_LoginProbe.h"
#include "uKLR_ListingServerTImpl.h"
#include "uMySQLDatabase.h"
#include "uMySQLSchema.h"
#include "uMySQLNodeActions.h"
#include "uMySQLServerSession.h"
#include "uMySQLServerUsers.h"
#include "uServerNodeActions.h"
#include "uServerNodes.h"

template class TKLR_DatabaseRegistrationT<TMySQLRegistrationRecord>;
template class TKLR_ServerRegistrationT<TMySQLRegistrationRecord>;
template class TKLR_ListingServerRegistrationT<TMySQLRegistrationRecord>;
template class TKLR_RegisteredSessionT<TMySQLRegistrationRecord>;

namespace {

TKLR_ModuleListT<TDatabaseRegistrationList> g_list;

bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The folders below the server node: caption and image
constexpr TKLR_ServerFolder kMyFolders[4] = {{"Databases", 3}, {"Backup", 46}, {"Server Administration", 210}, {"User Manager", 198}};
constexpr TKLR_ServerFolder kMyAdministration[2] = {{"Processes", 226}, {"Properties & Status", 225}};

}  // namespace

TDatabaseRegistrationList* TMySQLRegistrationRecord::TheList() { return DBRegList(); }

TDatabaseRegistrationList* DBRegList() { return g_list.Get(); }
void SetDBRegList(TDatabaseRegistrationList* list) { g_list.Set(list); }
void MY_ReadDBRegList() { g_list.Read(); }
void MY_FreeDBRegList() { g_list.Free(); }

// ---- TAvailableDatabase

void TAvailableDatabase::FillHintProps(KStringList& hintProps) {
    hintProps.Add(QStringLiteral("Header=") + DatabaseName);
    hintProps.Add(QStringLiteral("Username=") + UserName);
}

void TAvailableDatabase::SetConnectionParams(TKLR_Connection* connection, TKLR_ServerRegistration* server) {
    if (server) connection->GetParams().Assign(server->Attributes);
}

// ---- TDatabaseRegistrationList

QString TDatabaseRegistrationList::SecretKey(const QString& serverID, const QString& database) {
    return TRegisteredDatabaseSecrets(QString::fromLatin1(kMySQLRegistration.SecretPrefix)).Key({serverID, database});
}

TDatabaseRegistrationList::TDatabaseRegistrationList(const QString& folder)
    : TKLR_ListedDatabasesT<TAvailableDatabase>(folder, kMySQLRegistration) {
    Read();
}

void TDatabaseRegistrationList::ReadAttributes(const TRegisteredDatabaseEntry& entry, TRegOptions& e) {
    e.HostAlias = entry.Value(QStringLiteral("HOST_ALIAS"));
}

void TDatabaseRegistrationList::WriteAttributes(const TRegOptions& e, TRegisteredDatabaseEntry& entry) {
    if (!e.HostAlias.isEmpty()) entry.Set(QStringLiteral("HOST_ALIAS"), e.HostAlias);
}

void TDatabaseRegistrationList::TakeServer(TRegOptions& e, TAvailableDatabase* database) {
    if (e.HostAlias.isEmpty())
        if (TKLR_ServerRegistration* server = database->GetServerRegistration()) e.HostAlias = server->Alias;
}

bool TDatabaseRegistrationList::Matches(const TRegOptions& entry, TAvailableDatabase* database) const {
    TKLR_ServerRegistration* server = database->GetServerRegistration();
    if (!entry.ServerID.isEmpty()) return entry.ServerID == database->GetServerID() && entry.Database == database->DatabaseName;
    return SameText(entry.Host, database->GetHost()) && SameText(entry.Database, database->DatabaseName) &&
           (entry.HostAlias.isEmpty() || (server && SameText(entry.HostAlias, server->Alias)));
}

void TDatabaseRegistrationList::GetAdditionalRegisteredDatabases(TMySQLServerRegistration* server) {
    if (!server) return;
    for (TRegOptions* e : Databases()) {
        const bool mine = !e->ServerID.isEmpty()
                              ? e->ServerID == server->ID
                              : SameText(e->Host, server->Host) && (e->HostAlias.isEmpty() || SameText(e->HostAlias, server->Alias));
        if (!mine || server->DatabaseByName(e->Database)) continue;
        auto* d = new TRegisteredDatabase(server);
        d->DatabaseName = e->Database;
        d->UserName = e->User;
        d->Password = e->Password;
        d->RegistrationOptions() = e->Options;
        server->AddDatabase(d);
    }
}

// ---- TMySQLServerRegistration

TMySQLServerRegistration::~TMySQLServerRegistration() { m_connection.reset(); }

void TMySQLServerRegistration::FillHintProps(KStringList& hintProps) {
    hintProps.Add(QStringLiteral("Hostname=") + Host);
    hintProps.Add(QStringLiteral("Alias=") + Alias);
    hintProps.Add(QStringLiteral("Port=") + Attributes.Values(QStringLiteral("PORT")));
    hintProps.Add(QStringLiteral("User=") + UserName);
}

TKLR_Connection* TMySQLServerRegistration::GetServerConnection() {
    TKLR_Connection* connection = KLR_NewRegistrationConnection(this, kMySQLRegistration);
    try {
        connection->SetServerName(Host);
        connection->SetUserName(LoginUserName());
        connection->SetPassword(LoginPassword());
        connection->GetParams().Assign(Attributes);
    } catch (...) {
        delete connection;
        throw;
    }
    return connection;
}

bool TMySQLServerRegistration::Equals(TKLR_ServerRegistration* other) {
    // No port is the server's default one; user names are told apart by case, as the server does
    const auto port = [](TKLR_ServerRegistration* r) {
        const QString p = r->Attributes.Values(QStringLiteral("PORT")).trimmed();
        return p.isEmpty() ? QStringLiteral("3306") : p;
    };
    return other && other->ServerType == ServerType && other->Host.trimmed().compare(Host.trimmed(), Qt::CaseInsensitive) == 0 &&
           port(other) == port(this) && other->UserName == UserName;
}

bool TMySQLServerRegistration::EnsureLogin() {
    if (!LoginNeeded()) return true;
    const auto attempt = [this](const QString& user, const QString& password) {
        return KLR_ProbeLogin([this] { return GetServerConnection(); }, user, password);
    };
    return KLR_EnsureServerLogin(this, attempt);
}

void TMySQLServerRegistration::ConnectToServer() {
    if (!EnsureLogin()) throw EMySQLLoginCancelled(QStringLiteral("The login was cancelled."));
    m_connection.reset(GetServerConnection());
    try {
        m_connection->Connect();
        if (m_version == klrmy::vUnknown) {
            const TMyVersionInfo info = GetMyVersionInfo(m_connection->GetServerVersion());
            m_version = info.Version;
            m_newerThan51 = info.NewerThan51;
        }
        if (m_version >= klrmy::v41x) MY_SetSessionCharset(m_connection.get(), m_newerThan51);
    } catch (...) {
        DisconnectFromServer();
        throw;
    }
}

void TMySQLServerRegistration::DisconnectFromServer() {
    if (!m_connection) return;
    std::unique_ptr<TKLR_Connection> connection = std::move(m_connection);
    if (connection->GetConnected()) connection->Disconnect();
}

TMyVersion TMySQLServerRegistration::GetServerVersion() {
    if (m_version == klrmy::vUnknown) {
        ConnectToServer();
        DisconnectFromServer();
    }
    return m_version;
}

std::unique_ptr<TAvailableDatabase> TMySQLServerRegistration::NewListedDatabase(const QString& name) {
    auto d = std::make_unique<TAvailableDatabase>(this);
    d->DatabaseName = name;
    d->UserName = UserName;
    d->Password = Password;
    if (TDatabaseRegistrationList* list = DBRegList()) list->GetRegistrationOptions(d.get());
    // The server's login of this session serves its databases too (the file keeps none of it)
    if (d->Password.isEmpty() && SessionLoginKept && SameText(d->UserName, UserName)) d->KeepSessionLogin(SessionUserName, SessionPassword);
    return d;
}

QStringList TMySQLServerRegistration::ServerDatabaseNames() {
    QStringList names;
    OnServerConnection([&] { names = MY_ServerDatabaseNames(m_connection.get()); });
    return names;
}

void TMySQLServerRegistration::AddUnlistedDatabases() {
    if (TDatabaseRegistrationList* list = DBRegList()) list->GetAdditionalRegisteredDatabases(this);
}

bool TMySQLServerRegistration::KeptUnlisted(TAvailableDatabase* database) {
    return dynamic_cast<TRegisteredDatabase*>(database) != nullptr;
}

std::span<const TKLR_ServerFolder> TMySQLServerRegistration::Folders() const { return kMyFolders; }

QAction* TMySQLServerRegistration::FolderDefault(int index) {
    TMySQLNodeActions* dm = MySQLNodeActions();
    QAction* const defaults[4] = {dm->aDBCreateNew, dm->aServerBackupProjects, nullptr, dm->aServerUserManager};
    return index >= 0 && index < 4 ? defaults[index] : nullptr;
}

void TMySQLServerRegistration::InitFolderChild(int folder, int index, TEMNode& data) {
    if (folder != 2 || index < 0 || index >= 2) return;
    TMySQLNodeActions* dm = MySQLNodeActions();
    QAction* const action = index == 0 ? dm->aServerProcesses : dm->aServerProperties;
    KLR_InitFolderNode(data, this, kMyAdministration[index], dm->pmServer, action, KLR_RunsAction(action));
}

void TMySQLServerRegistration::DoGetServerUsers(TKLR_InterfaceList* list) {
    TKLR_ServerRegistration::DoGetServerUsers(list);
    OnServerConnection([&] { MY_ReadServerUsers(m_connection.get(), this, this, list); });
}

// ---- TMySQLDatabaseSession

int TMySQLDatabaseSession::GetDBNavChildCount(int level, int index) {
    if (level == 0) return 1;
    if (level == 1 && index == 0) return 3;
    return 0;
}

void TMySQLDatabaseSession::InitDBNavNode(int level, int folderIndex, int index, TNavNode& node, int& initialStates) {
    if (level == 1 && index == 0) {
        InitMaintenanceFolder(node);
        initialStates |= HasChildrenState;
        return;
    }
    if (level != 2 || folderIndex != 0 || index < 0 || index >= 3) return;
    // Backup, table analysis and table check: the module's actions
    TMySQLNodeActions* dm = MySQLNodeActions();
    QAction* const actions[3] = {dm->aDBNavBackup, dm->aDBNavTableAnalysis, dm->aDBNavTableCheck};
    AssignAction(node, actions[index]);
    initialStates &= ~HasChildrenState;
}
