#include "uMSQLServerRegistration.h"

#include <algorithm>

#include "KPrompter.h"
#include "uDSAMessage.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Exceptions.h"
#include "uKLR_RegistrationTImpl.h"
#include "uKLR_Statement.h"
#include "uMSSQLDatabase.h"
#include "uMSSQLLinkedServer.h"
#include "uMSSQLModule.h"
#include "uMSSQLNodeActions.h"
#include "uMSSQLServerUser.h"
#include "uServerNodes.h"

template class TKLR_ServerRegistrationT<klrms::TMSSQLRegistrationRecord>;

namespace klrms {

namespace {

bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

constexpr TKLR_ServerFolder kFolders[3] = {{"Databases", 3}, {"Management", 210}, {"Security", 209}};
constexpr TKLR_ServerFolder kManagement[2] = {{"Activity", 225}, {"Server Logs", 199}};
constexpr TKLR_ServerFolder kActivity[3] = {{"Processes", 226}, {"Locks/Process ID", 224}, {"Locks/Object", 223}};
constexpr TKLR_ServerFolder kLoginManager{"Login Manager", 198};
constexpr TKLR_ServerFolder kServerRoles{"Server Roles", 227};
constexpr TKLR_ServerFolder kLinkedServers{"Linked Servers", 240};
constexpr TKLR_ServerFolder kRemoteServers{"Remote Servers", 240};

const char* const kDatabasesSQL65 =
    "select db.name, 0 as IsDetached, IsShutdown = 0, IsSuspect = 0, IsOffline = 0,  IsInLoad = 0, IsInRecovery = 0, "
    "IsNotRecovered = 0, IsEmergencyMode = 0, IsInStandBy = 0, hasdbaccess = 1, db.status, db.category, Status2 = 0, "
    "IsReadOnly = 0,  SUSER_NAME(db.suid) as ownername from master.dbo.sysdatabases db order by db.name ";
const char* const kDatabasesSQL =
    "select db.name, DATABASEPROPERTY(db.name, N'IsDetached') as IsDetached, IsShutdown = (case when "
    "DATABASEPROPERTY(db.name, N'IsShutdown') is null then -1 else DATABASEPROPERTY(db.name, N'IsShutdown') end), "
    "IsSuspect = DATABASEPROPERTY(db.name, N'IsSuspect'), IsOffline = DATABASEPROPERTY(db.name, N'IsOffline'),  IsInLoad "
    "= DATABASEPROPERTY(db.name, N'IsInLoad'), IsInRecovery = (case when DATABASEPROPERTY(db.name, N'IsInRecovery') is "
    "null then -1 else DATABASEPROPERTY(db.name, N'IsInRecovery') end), IsNotRecovered = (case when "
    "DATABASEPROPERTY(db.name, N'IsNotRecovered') is null then -1 else DATABASEPROPERTY(db.name, N'IsNotRecovered') end), "
    "IsEmergencyMode = DATABASEPROPERTY(db.name, N'IsEmergencyMode'), IsInStandBy = DATABASEPROPERTY(db.name, "
    "N'IsInStandBy'), has_dbaccess(db.name),     db.status, db.category, db.status2, IsReadOnly = "
    "DATABASEPROPERTY(db.name, N'IsReadOnly'),  SUSER_SNAME(db.sid) as ownername from master.dbo.sysdatabases db order "
    "by db.name ";
const char* const kLoginsSQL65 =
    "select o.name as loginname, language = case o.language when 'us_english' then 'English' else o.language end , "
    "o.dbname, 'sa' = convert(int, suser_id(o.name)), denylogin = 0, isntname = 0, isntgroup = 0, o.password,  alias = "
    "case o.language  when 'us_english' then 'English' else l.alias end, hasaccess = 0, sysadmin = 0 from "
    "master.dbo.syslogins o, master.dbo.syslanguages l where (o.language like l.alias or o.language like l.name or "
    "o.language = 'us_english')  union select o.name as loginname, l.name, o.dbname, 'sa' = convert(int, "
    "suser_id(o.name)), denylogin = 0, isntname = 0, isntgroup = 0, o.password, l.alias, hasaccess = 0, sysadmin = 0 from "
    "master.dbo.syslogins o, master.dbo.syslanguages l where o.language is NULL and l.langid = @@default_langid order by "
    "o.name";
const char* const kLoginsSQL =
    "select o.loginname, o.language, o.dbname, N'sa' = convert(int, suser_sid(o.name)), o.sid, o.denylogin, o.isntname, "
    "o.isntgroup, o.password, l.alias, o.hasaccess, o.sysadmin from master.dbo.syslogins o, master.dbo.syslanguages l "
    "where (o.language like l.alias or o.language like l.name)  union select o.loginname, l.name, o.dbname, N'sa' = "
    "convert(int, suser_sid(o.name)), o.sid, o.denylogin, o.isntname, o.isntgroup, o.password, l.alias, o.hasaccess, "
    "o.sysadmin from master.dbo.syslogins o, master.dbo.syslanguages l where o.language is NULL and l.langid = "
    "@@default_langid order by o.isntgroup, o.loginname";
const char* const kLinkedSQL65 =
    "SELECT srvid, srvname, srvstatus, usr.status as remote_useself, usr.remoteusername as remote_login, srvnetname, "
    "srvproduct = '', providername = '', datasource = '', providerstring  = '' FROM master.dbo.sysservers left outer join "
    "master.dbo.sysremotelogins usr on (usr.remoteserverid= srvid and usr.suid is null ) ORDER BY 1";
const char* const kLinkedSQL =
    "SELECT srvid, srvname, srvstatus, usr.status as remote_useself, usr.rmtloginame as remote_login, srvnetname, "
    "srvproduct, providername, datasource, providerstring FROM master.dbo.sysservers left outer join "
    "master.dbo.sysoledbusers usr on (usr.rmtsrvid = srvid and usr.loginsid is null) WHERE srvstatus & 32 <> 0 ORDER BY 1";
const char* const kLanguagesSQL =
    "select o.name, o.alias, o.months, o.shortmonths, o.days, o.dateformat, o.datefirst,  o.upgrade, o.langid from "
    "master.dbo.syslanguages o order by o.name";

struct TRoleDescription {
    const char* Name;
    const char* Description;
};
constexpr TRoleDescription kRoleDescriptions[] = {
    {"dbcreator", "Can create and alter databases."},
    {"diskadmin", "Can manage the disk files."},
    {"processadmin", "Can manage the processes running in SQL Server."},
    {"securityadmin", "Can manage the logins for the server."},
    {"serveradmin", "Can configure the server-wide settings."},
    {"setupadmin", "Can manage extended stored procedures."},
    {"sysadmin", "Can perform any activity in the SQL Server installation."},
    {"bulkadmin", "Can perform bulk insert operation."},
};

// Runs `read` on a new cursor of the connection over `sql`; the cursor is freed also when it raises
template <class F>
void ReadRows(TKLR_Connection* connection, const QString& sql, F&& read) {
    std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(connection));
    q->SetParamCheck(false);
    q->GetSQL().Add(sql);
    q->Open();
    for (; !q->GetEof(); q->Next()) read(*q);
    q->Close();
}

bool IsOne(TKLR_Cursor& q, const char* field) {
    const QString name = QLatin1String(field);
    return !q.FieldIsNullByName(name) && q.GetFieldAsIntegerByName(name) == 1;
}

// Frees the list with its items
void FreeItems(TKLR_InterfaceList* list) {
    if (!list) return;
    while (list->Count() > 0) {
        IKLR_BaseInterface* item = list->Get(list->Count() - 1);
        list->Delete(list->Count() - 1);
        FreeObject(item->GetImplementor());
    }
}

}  // namespace

TMSSQLNodeActions* TMSSQLRegistrationRecord::NodeActions() { return dmodMSSQL(); }

TMSQLServerRegistration::~TMSQLServerRegistration() {
    DisconnectFromServer();
    m_databases.reset();
    m_removed.clear();
    FreeItems(m_linkedServers.get());
    FreeItems(m_languages.get());
}

void TMSQLServerRegistration::FillHintProps(KStringList& hintProps) {
    hintProps.Add(QStringLiteral("Hostname=") + Host);
    hintProps.Add(QStringLiteral("Alias=") + Alias);
    if (Attributes.Values(QStringLiteral("AUTHENTICATION")) != QLatin1String("MSWINDOWS")) {
        hintProps.Add(QStringLiteral("Authentication=SQL Server"));
        hintProps.Add(QStringLiteral("User=") + UserName);
    } else {
        hintProps.Add(QStringLiteral("Authentication=Windows"));
    }
}

void TMSQLServerRegistration::ConnectToServer() {
    if (!m_connection) m_connection.reset(KLR_NewRegistrationConnection(this, kMSSQLRegistration));
    if (m_connection->GetConnected()) return;
    m_connection->SetServerName(Host);
    // Windows authentication: no user and password, which the library takes as integrated security
    const bool sqlLogin = MSSQLServerAuthentication(this);
    m_connection->SetUserName(sqlLogin ? LoginUserName() : QString());
    m_connection->SetPassword(sqlLogin ? LoginPassword() : QString());
    m_connection->Connect();
    if (!m_versionKnown) {
        m_version = GetVersionFromString(m_connection->GetServerVersion().toUpper());
        m_versionKnown = true;
    }
}

void TMSQLServerRegistration::DisconnectFromServer() {
    std::unique_ptr<TKLR_Connection> connection = std::move(m_connection);
    if (!connection) return;
    try {
        if (connection->GetConnected()) connection->Disconnect();
    } catch (const std::exception&) {
        // a failed disconnect changes nothing for the caller
    }
}

TVersion TMSQLServerRegistration::GetVersion() {
    if (m_version == vUnknown && !m_versionKnown && !m_connection) {
        ConnectToServer();
        DisconnectFromServer();
    }
    return m_version;
}

template <class F>
void TMSQLServerRegistration::OnServerConnection(F&& run) {
    ConnectToServer();
    try {
        run(m_connection.get());
    } catch (...) {
        DisconnectFromServer();
        throw;
    }
    DisconnectFromServer();
}

// ---- the databases

void TMSQLServerRegistration::ReadDatabases() {
    // A read that fails leaves no list, also when it failed after some rows: the next request
    // asks the server again
    auto databases = std::make_unique<std::vector<std::unique_ptr<TAvailableDatabase>>>();
    OnServerConnection([&](TKLR_Connection* connection) {
        const QString sql = QLatin1String(m_version == vSQL6_5 ? kDatabasesSQL65 : kDatabasesSQL);
        ReadRows(connection, sql, [&](TKLR_Cursor& q) {
            auto d = std::make_unique<TAvailableDatabase>(this);
            d->OwnerName = q.GetFieldAsStringByName(QStringLiteral("ownername"));
            d->DatabaseName = q.GetFieldAsStringByName(QStringLiteral("name"));
            d->ReadOnly = IsOne(q, "IsReadOnly");
            d->UserName = UserName;
            d->Password = Password;
            d->Offline = IsOne(q, "IsOffline");
            if (TDatabaseRegistrationList* list = DBRegList()) list->GetRegistrationOptions(d.get());
            databases->push_back(std::move(d));
        });
    });
    m_databases = std::move(databases);
}

const std::vector<TKLR_AvailableDatabaseConnection*>& TMSQLServerRegistration::GetAvailableDatabases() {
    if (!m_databases) ReadDatabases();
    m_available.clear();
    for (const auto& d : *m_databases) m_available.push_back(d.get());
    return m_available;
}

TAvailableDatabase* TMSQLServerRegistration::DatabaseAt(int index) {
    if (!m_databases) GetAvailableDatabases();
    return index >= 0 && index < int(m_databases->size()) ? (*m_databases)[size_t(index)].get() : nullptr;
}

TAvailableDatabase* TMSQLServerRegistration::DatabaseByName(const QString& name) {
    if (!m_databases) return nullptr;
    for (const auto& d : *m_databases)
        if (SameText(d->DatabaseName, name)) return d.get();
    return nullptr;
}

void TMSQLServerRegistration::AddDatabase(TAvailableDatabase* database) {
    if (!database) return;
    std::unique_ptr<TAvailableDatabase> owned(database);
    if (!m_databases) {
        m_removed.push_back(std::move(owned));
        return;
    }
    database->SetServerRegistration(this);
    m_databases->push_back(std::move(owned));
    AddDatabaseNode(int(m_databases->size()) - 1);
}

void TMSQLServerRegistration::RemoveDatabase(TAvailableDatabase* database) {
    if (!database) return;
    if (m_databases) {
        const auto it = std::find_if(m_databases->begin(), m_databases->end(), [database](const auto& p) { return p.get() == database; });
        if (it != m_databases->end()) {
            m_removed.push_back(std::move(*it));
            m_databases->erase(it);
        }
    }
    RemoveFromTree(static_cast<TKLR_AvailableDatabaseConnection*>(database));
    if (TDatabaseRegistrationList* list = DBRegList()) list->RemoveDatabase(database);
}

void TMSQLServerRegistration::RefreshDatabases() {
    void* folder = DatabasesNode();
    if (!m_databases || !folder || !Tree) return;
    Tree->BeginUpdate();
    try {
        // The databases shown so far stay valid for the windows and sessions that hold them
        for (auto& d : *m_databases) m_removed.push_back(std::move(d));
        m_databases.reset();
        Tree->ReinitChildren(folder);
    } catch (...) {
        Tree->EndUpdate();
        throw;
    }
    Tree->EndUpdate();
}

// ---- the folders and nodes

std::span<const TKLR_ServerFolder> TMSQLServerRegistration::Folders() const { return kFolders; }

QAction* TMSQLServerRegistration::FolderDefault(int index) { return index == 0 ? dmodMSSQL()->aDBCreateNew : nullptr; }

void TMSQLServerRegistration::FolderMade(int index, void* node) {
    if (TEMNode* data = Tree ? Tree->GetNodeData(node) : nullptr) data->NodeKind = (index + 1) * 1000;
}

void TMSQLServerRegistration::InitFolderChild(int folder, int index, TEMNode& data) {
    TdmodMSSQL* dm = dmodMSSQL();
    const auto init = [&](const TKLR_ServerFolder& f, QAction* action, int kind) {
        KLR_InitFolderNode(data, this, f, nullptr, action, KLR_RunsAction(action));
        data.NodeKind = kind;
    };
    if (folder == 1) {
        if (index == 0) init(kManagement[0], nullptr, mnkActivity);
        if (index == 1) init(kManagement[1], dm->aServerLog, mnkServerLogs);
        return;
    }
    if (folder != 2) return;
    const bool v65 = GetVersion() == vSQL6_5;
    if (index == 0) init(kLoginManager, dm->aServerLoginManager, mnkLoginManager);
    if (index == 1 && v65) init(kRemoteServers, dm->aServerLinkedServersManager, mnkRemoteServers);
    if (index == 1 && !v65) init(kServerRoles, nullptr, mnkServerRoles);
    if (index == 2 && !v65) init(kLinkedServers, dm->aServerLinkedServersManager, mnkLinkedServers);
}

int TMSQLServerRegistration::FolderChildCount(int folder) {
    if (folder == 1) return 2;
    if (folder == 2) return GetVersion() == vSQL6_5 ? 2 : 3;
    return 0;
}

void TMSQLServerRegistration::InitServerChildNode(void* node, TEMNode& data) {
    if (!Tree || NodeLevel(node) != 4) {
        TKLR_ServerRegistrationT::InitServerChildNode(node, data);
        return;
    }
    TEMNode* parent = Tree->GetNodeData(Tree->GetParent(node));
    const int index = Tree->GetIndex(node);
    if (!parent || index < 0) return;
    if (parent->NodeKind == mnkActivity && index < 3) {
        QAction* const actions[3] = {dmodMSSQL()->aServerProcesses, dmodMSSQL()->aServerLocksPerProcess,
                                     dmodMSSQL()->aServerLocksPerObject};
        KLR_InitFolderNode(data, this, kActivity[index], nullptr, actions[index], KLR_RunsAction(actions[index]));
        return;
    }
    if (parent->NodeKind != mnkServerRoles) return;
    TKLR_InterfaceList* roles = GetServerRoles();
    if (!roles || index >= roles->Count()) return;
    auto* role = dynamic_cast<IKLR_MSServerRole*>(roles->Get(index));
    InitEMNode(data);
    data.Ref1 = roles->Get(index);
    data.Ref2 = static_cast<TKLR_ServerRegistration*>(this);
    data.Text1 = roles->Get(index)->GetName();
    data.Text2 = role ? role->GetFullName() : QString();
    data.ImageIndex = 58;
}

int TMSQLServerRegistration::GetNodeChildCount(void* node) {
    if (!Tree) return 0;
    const int level = NodeLevel(node);
    if (level == 2) return TKLR_ServerRegistrationT::GetNodeChildCount(node);
    TEMNode* data = level == 3 ? Tree->GetNodeData(node) : nullptr;
    if (!data) return 0;
    if (data->NodeKind == mnkActivity) return GetVersion() == vSQL6_5 ? 2 : 3;
    if (data->NodeKind == mnkServerRoles) return GetServerRoles()->Count();
    return 0;
}

void TMSQLServerRegistration::AfterRegistration() {
    TKLR_ServerRegistrationT::AfterRegistration();
    // The registration is made: a server that does not answer now gets no hint, and the
    // registration stands
    TVersion version = vUnknown;
    try {
        version = GetVersion();
    } catch (const Exception&) {
        return;
    }
    if (version < vSQL9) return;
    DSAIdentsMessageDlg(QStringLiteral("Use the context menu for each database and select \"Options\" to filter\n"
                                       "the list of schemas that you want to see once connected."),
                        mtInformation, mbOK, 0, QStringLiteral("em.server.register.mssql.afterregistrationhint"), mrOk);
}

// ---- the server's objects

void TMSQLServerRegistration::DoGetServerUsers(TKLR_InterfaceList* list) {
    TKLR_ServerRegistrationT::DoGetServerUsers(list);
    OnServerConnection([&](TKLR_Connection* connection) {
        ReadRows(connection, QLatin1String(m_version == vSQL6_5 ? kLoginsSQL65 : kLoginsSQL), [&](TKLR_Cursor& q) {
            auto* login = new TMSSQLServerUser(this);
            list->Add(login);
            login->Loading();
            login->SetName(q.GetFieldAsStringByName(QStringLiteral("loginname")));
            login->SetDefaultDatabase(q.GetFieldAsStringByName(QStringLiteral("dbname")));
            login->SetDefaultLanguage(q.GetFieldAsStringByName(QStringLiteral("language")));
            login->SetDefaultLanguageAlias(q.GetFieldAsStringByName(QStringLiteral("alias")));
            login->SetSystemLogin(IsOne(q, "sysadmin"));
            login->SetDenyNTLogin(IsOne(q, "denylogin"));
            login->SetNTAccessType(IsOne(q, "hasaccess") ? ntGrant : ntDeny);
            login->SetLoginType(IsOne(q, "isntgroup") ? ltNTGroup : IsOne(q, "isntname") ? ltNTUser : ltStandard);
            login->Loaded();
        });
    });
}

void TMSQLServerRegistration::DoGetServerRoles(TKLR_InterfaceList* list) {
    TKLR_ServerRegistrationT::DoGetServerRoles(list);
    if (GetVersion() == vSQL6_5) throw Exception(QStringLiteral("MS SQL 6.5 doesn't support server roles - internal error."));
    OnServerConnection([&](TKLR_Connection* connection) {
        ReadRows(connection, QStringLiteral("exec sp_helpsrvrole "), [&](TKLR_Cursor& q) {
            auto* role = new TMSSQLServerRole(this);
            list->Add(role);
            role->Loading();
            const QString name = q.GetFieldAsStringByName(QStringLiteral("ServerRole"));
            role->SetName(name);
            for (const TRoleDescription& r : kRoleDescriptions)
                if (name == QLatin1String(r.Name)) role->SetDescription(QLatin1String(r.Description));
            role->SetFullName(q.GetFieldAsStringByName(QStringLiteral("Description")));
            // The role's name as a literal: a quote in it cannot end the statement
            KStringList permissions;
            ReadRows(connection, QStringLiteral("exec sp_srvrolepermission N") + SQLQuotedString(name),
                     [&](TKLR_Cursor& p) { permissions.Add(p.GetFieldAsStringByName(QStringLiteral("Permission"))); });
            role->SetPermissions(permissions);
            role->Loaded();
        });
    });
}

TKLR_InterfaceList* TMSQLServerRegistration::GetLinkedServers() {
    if (m_linkedServers) return m_linkedServers.get();
    auto list = std::make_unique<TKLR_InterfaceList>(otUnknown);
    try {
        OnServerConnection([&](TKLR_Connection* connection) {
            ReadRows(connection, QLatin1String(m_version == vSQL6_5 ? kLinkedSQL65 : kLinkedSQL), [&](TKLR_Cursor& q) {
                auto* linked = new TMSSQLLinkedServer(this);
                list->Add(linked);
                linked->Loading();
                linked->SetID(q.GetFieldAsIntegerByName(QStringLiteral("srvid")));
                linked->SetName(q.GetFieldAsStringByName(QStringLiteral("srvname")));
                linked->SetSrvProduct(q.GetFieldAsStringByName(QStringLiteral("srvproduct")));
                linked->SetSrvNetName(q.GetFieldAsStringByName(QStringLiteral("srvnetname")).trimmed());
                linked->SetProvider(q.GetFieldAsStringByName(QStringLiteral("providername")));
                linked->SetProviderString(q.GetFieldAsStringByName(QStringLiteral("providerstring")));
                linked->SetDataSource(q.GetFieldAsStringByName(QStringLiteral("datasource")));
                if (!q.FieldIsNullByName(QStringLiteral("remote_useself"))) {
                    if (q.GetFieldAsIntegerByName(QStringLiteral("remote_useself")) != 0)
                        linked->SetUnmappedLoginAccessType(uaCurrentSecurity);
                    else if (q.FieldIsNullByName(QStringLiteral("remote_login")))
                        linked->SetUnmappedLoginAccessType(uaWithoutSecurity);
                    else {
                        linked->SetUnmappedLoginAccessType(uaGivenSecurity);
                        linked->SetUnmappedRemoteUser(q.GetFieldAsStringByName(QStringLiteral("remote_login")));
                    }
                }
                const int status = q.GetFieldAsIntegerByName(QStringLiteral("srvstatus"));
                const std::pair<int, const char*> bits[4] = {{0x1, "rpc"}, {0x40, "rpc out"}, {0x80, "data access"}, {0x100, "collation compatible"}};
                for (const auto& [bit, option] : bits)
                    if (status & bit) linked->GetOptions()->SetValue(QLatin1String(option), QStringLiteral("1"));
                linked->Loaded();
            });
        });
    } catch (...) {
        // Nothing half read is kept: the next request reads again
        FreeItems(list.get());
        throw;
    }
    m_linkedServers = std::move(list);
    return m_linkedServers.get();
}

TKLR_InterfaceList* TMSQLServerRegistration::GetServerLanguages() {
    if (m_languages) return m_languages.get();
    auto list = std::make_unique<TKLR_InterfaceList>(otUnknown);
    // A caller that holds the connection keeps it
    const bool own = !m_connection || !m_connection->GetConnected();
    try {
        if (own) ConnectToServer();
        ReadRows(m_connection.get(), QLatin1String(kLanguagesSQL), [&](TKLR_Cursor& q) {
            auto* language = new TMSSQLServerLanguage;
            list->Add(language);
            language->SetID(q.GetFieldAsIntegerByName(QStringLiteral("langid")));
            language->SetAlias(q.GetFieldAsStringByName(QStringLiteral("alias")));
            language->SetName(q.GetFieldAsStringByName(QStringLiteral("name")));
        });
    } catch (...) {
        FreeItems(list.get());
        if (own) DisconnectFromServer();
        throw;
    }
    if (own) DisconnectFromServer();
    if (!list->ByName(QStringLiteral("us_english"), QString(), false)) {
        auto* english = new TMSSQLServerLanguage;
        english->SetID(0);
        english->SetAlias(QStringLiteral("English"));
        english->SetName(QStringLiteral("us_english"));
        list->Add(english);
    }
    m_languages = std::move(list);
    return m_languages.get();
}

QString TMSQLServerRegistration::GetDefaultDatabaseDir() {
    if (!m_defaultDataDir.isEmpty()) return m_defaultDataDir;
    const auto read = [&](const QString& sql) {
        QString value;
        try {
            ReadRows(m_connection.get(), sql, [&](TKLR_Cursor& q) {
                if (value.isEmpty()) value = q.GetFieldAsStringByName(QStringLiteral("Data"));
            });
        } catch (const std::exception&) {
            value.clear();
        }
        return value;
    };
    OnServerConnection([&](TKLR_Connection*) {
        if (m_version < vSQL8) {
            m_defaultDataDir = read(QStringLiteral("xp_regread N'HKEY_LOCAL_MACHINE', N'SOFTWARE\\Microsoft\\MSSQLServer\\Setup', N'SQLDataRoot'"));
            return;
        }
        m_defaultDataDir = read(QStringLiteral(
            "xp_instance_regread N'HKEY_LOCAL_MACHINE', N'SOFTWARE\\Microsoft\\MSSQLServer\\MSSQLServer', N'DefaultData'"));
        if (m_defaultDataDir.isEmpty())
            m_defaultDataDir = read(QStringLiteral(
                "xp_instance_regread N'HKEY_LOCAL_MACHINE', N'SOFTWARE\\Microsoft\\MSSQLServer\\Setup', N'SQLDataRoot'"));
    });
    return m_defaultDataDir;
}

}  // namespace klrms
