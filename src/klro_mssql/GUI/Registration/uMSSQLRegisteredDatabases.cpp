// The databases of a registered SQL Server, the module's file of what the user set for them and
// the session of one connected database (uMSQLServerRegistration.h)
#include <memory>

#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Exceptions.h"
#include "uKLR_RegistrationTImpl.h"
#include "uKLR_Schema.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Statement.h"
#include "uMSQLServerRegistration.h"
#include "uMSSQLDatabase.h"
#include "uMSSQLModule.h"
#include "uMSSQLNodeActions.h"
#include "uMSSQLServerUser.h"

// These two instantiations compile the shared template code for this module's record. They need
// the complete server, database and session classes, so they follow the includes, and they stand
// outside klrms, in the templates' own namespace.
template class TKLR_DatabaseRegistrationT<klrms::TMSSQLRegistrationRecord>;
template class TKLR_RegisteredSessionT<klrms::TMSSQLRegistrationRecord>;

namespace klrms {

namespace {

// The module's one list of registered databases. DBRegList, SetDBRegList and the two MS_ functions
// below all work on it.
TKLR_ModuleListT<TDatabaseRegistrationList> g_list;

// Option key with the default "1". SchemaBeforeLoadObject compares with exactly that text, so
// another value switches the filtering off.
const QString kIgnoreDT = QStringLiteral("REGOPTION.MSSQL.IGNORE_DTOBJECTS");

// Runs `read` on a new cursor of the connection; the cursor is freed also when it raises
template <class F>
void OnCursor(TKLR_Connection* connection, const QString& sql, F&& read) {
    std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(connection));
    q->SetParamCheck(false);
    q->GetSQL().Add(sql);
    q->Open();
    read(*q);
    q->Close();
}

}  // namespace

// Lets the shared registration templates reach this module's list through the record.
TDatabaseRegistrationList* TMSSQLRegistrationRecord::TheList() { return DBRegList(); }

TDatabaseRegistrationList* DBRegList() { return g_list.Get(); }
void SetDBRegList(TDatabaseRegistrationList* list) { g_list.Set(list); }
void MS_ReadDBRegList() { g_list.Read(); }
void MS_FreeDBRegList() { g_list.Free(); }

// The comparison is exact, case included. A null server, a missing attribute or any other value
// answers false, and SetConnectionParams then clears the user and password.
bool MSSQLServerAuthentication(const TKLR_ServerRegistration* server) {
    return server && server->Attributes.Values(QStringLiteral("AUTHENTICATION")) == QLatin1String("MSSQLSERVER");
}

// ---- TAvailableDatabase

TAvailableDatabase::TAvailableDatabase(TMSQLServerRegistration* server) : TKLR_DatabaseRegistrationT(server) {
    // A virtual call made while the base constructor runs cannot reach this class's override, so
    // the defaults with the module's own option are filled here. The qualified name states which
    // version is meant.
    TAvailableDatabase::FillDefaultRegistrationOptions();
}

void TAvailableDatabase::FillDefaultRegistrationOptions() {
    TKLR_DatabaseRegistrationT::FillDefaultRegistrationOptions();
    RegistrationOptions().SetValue(kIgnoreDT, QStringLiteral("1"));
}

void TAvailableDatabase::FillHintProps(KStringList& hintProps) {
    hintProps.Add(QStringLiteral("Header=") + DatabaseName);
    hintProps.Add(QStringLiteral("Database=") + DatabaseName);
    hintProps.Add(QStringLiteral("Username=") + UserName);
    hintProps.Add(QStringLiteral("Owner=") + OwnerName);
    hintProps.Add(QStringLiteral("Read Only=") + (ReadOnly ? QStringLiteral("True") : QStringLiteral("False")));
}

bool TAvailableDatabase::LoginNeeded() {
    // Without SQL Server authentication the connection carries no user or password, so there is
    // nothing to ask for and the base's test is skipped.
    return MSSQLServerAuthentication(GetServerRegistration()) && TKLR_DatabaseRegistrationT::LoginNeeded();
}

QString TAvailableDatabase::NodeDetail() { return Offline ? QStringLiteral("(Offline)") : QString(); }

// Under SQL Server authentication the connection keeps the login it was given; otherwise both
// parts are blanked so that a stored login is not sent.
void TAvailableDatabase::SetConnectionParams(TKLR_Connection* connection, TKLR_ServerRegistration* server) {
    if (MSSQLServerAuthentication(server)) return;
    connection->SetUserName(QString());
    connection->SetPassword(QString());
}

// Asks the server once and keeps the answer in m_schemas, so later calls return the same list
// without connecting. The reference points into this object.
const QStringList& TAvailableDatabase::GetAvailableSchemas() {
    if (m_schemas) return *m_schemas;
    IKLR_Server* server = dynamic_cast<IKLR_Server*>(GetServerRegistration());
    if (!server) throw Exception(QStringLiteral("MSSQL ServerRegistration object doesn't support IKLR_Server interface?"));
    // Filled locally and moved to m_schemas at the end: an error half-way leaves the cache unset,
    // and the next call asks again instead of returning a partial list.
    auto schemas = std::make_unique<QStringList>();
    // Stands before the try, so a Connect that fails is not followed by a Disconnect. After it
    // succeeds, both ways out disconnect once.
    server->Connect();
    try {
        TKLR_Connection* connection = server->GetServerConnection();
        // The name bracketed, "]" doubled: a quote in it or QUOTED_IDENTIFIER off breaks nothing
        connection->ExecuteDirect(QStringLiteral("use ") + MSSQLBracketName(DatabaseName));
        OnCursor(connection, QStringLiteral("select name from sys.schemas order by name"), [&](TKLR_Cursor& q) {
            for (; !q.GetEof(); q.Next()) schemas->append(q.GetFieldAsStringByName(QStringLiteral("name")));
        });
    } catch (...) {
        server->Disconnect();
        throw;
    }
    server->Disconnect();
    m_schemas = std::move(schemas);
    return *m_schemas;
}

// ---- TDatabaseRegistrationList

QString TDatabaseRegistrationList::SecretKey(const QString& serverID, const QString& database) {
    // The key is built from the server's ID as well as the database name, so databases of the same
    // name on two servers are told apart.
    return TRegisteredDatabaseSecrets(QString::fromLatin1(kMSSQLRegistration.SecretPrefix)).Key({serverID, database});
}

TDatabaseRegistrationList::TDatabaseRegistrationList(const QString& folder)
    : TKLR_ListedDatabasesT<TAvailableDatabase>(folder, kMSSQLRegistration) {
    Read();
}

bool TDatabaseRegistrationList::Matches(const TRegOptions& entry, TAvailableDatabase* database) const {
    // An entry with a server ID is matched by that ID alone; the host counts just for entries
    // without one. An entry for server A thus does not match a database of server B, even if both
    // have the same host. Database names must agree in case too.
    if (!entry.ServerID.isEmpty()) return entry.ServerID == database->GetServerID() && entry.Database == database->DatabaseName;
    return entry.Host == database->GetHost() && entry.Database == database->DatabaseName;
}

void TDatabaseRegistrationList::GetRegistrationOptions(TAvailableDatabase* database) {
    const TRegOptions* e = GetRegOptions(database);
    // User and password are taken together, and an entry without a user leaves the database's
    // present login alone.
    if (!e->User.isEmpty()) {
        database->UserName = e->User;
        database->Password = e->Password;
    }
    // Replaces the whole set, including the defaults filled at construction, so an option absent
    // from the entry does not keep its default.
    database->RegistrationOptions() = e->Options;
}

// ---- TMSSQLDatabaseSession

TVersion TMSSQLDatabaseSession::Version() {
    TKLR_Connection* connection = GetConnection();
    // Upper-cased before it is parsed. Without a connection the answer is vUnknown, so callers
    // must cope with that value.
    return connection ? GetVersionFromString(connection->GetServerVersion().toUpper()) : vUnknown;
}

void TMSSQLDatabaseSession::DoGetSchemas() {
    TKLR_DatabaseSession::DoGetSchemas();
    // Servers before SQL Server 2005 have no sys.schemas view, so one schema named after the
    // session stands for the whole database.
    if (Version() < vSQL9) {
        IKLR_Schema* schema = KLR_GetSchema(stMSSQL);
        schema->SetName(GetName());
        m_schemas->Add(schema);
        return;
    }
    QStringList filter;
    // A SCHEMAS option of "dbo, Sales" gives the filter dbo and Sales. An empty option gives an
    // empty filter, which lets each schema through; otherwise names are compared without regard to
    // case.
    for (const QString& name : GetRegistrationOptions()->Values(QStringLiteral("SCHEMAS")).trimmed().split(u',', Qt::SkipEmptyParts))
        filter << name.trimmed();
    OnCursor(GetConnection(), QStringLiteral("select s.schema_id, s.name from sys.schemas s order by s.name "), [&](TKLR_Cursor& q) {
        for (; !q.GetEof(); q.Next()) {
            const QString name = q.GetFieldAsStringByName(QStringLiteral("name"));
            if (!filter.isEmpty() && !filter.contains(name, Qt::CaseInsensitive)) continue;
            IKLR_Schema* schema = KLR_GetSchema(stMSSQL);
            schema->SetID(q.GetFieldAsInt64ByName(QStringLiteral("schema_id")));
            schema->SetName(name);
            m_schemas->Add(schema);
        }
    });
}

void TMSSQLDatabaseSession::SchemaBeforeLoadObject(IKLR_Schema* schema, TKLR_ObjectType objectType, const QString& objectName,
                                                   bool& load) {
    // The base decides first. The code below can just turn loading off, so a refusal by the base
    // stands.
    TKLR_RegisteredSessionT::SchemaBeforeLoadObject(schema, objectType, objectName, load);
    if (objectType != otStoredProcedure || GetRegistrationOptions()->Values(kIgnoreDT) != QLatin1String("1")) return;
    const QString upper = objectName.toUpper();
    // Matches the prefix with or without an owner: "dt_adduser" starts with DT_ and
    // "dbo.dt_adduser" contains .DT_, so both are skipped, while "dbo.update_all" is loaded.
    if (upper.startsWith(QLatin1String("DT_")) || upper.contains(QLatin1String(".DT_"))) load = false;
}

bool TMSSQLDatabaseSession::GetSupportsDBNavRootNode(int kind) {
    if (kind == 1 || kind == 10 || kind == 20 || kind == 30) return true;
    // Kind 5 depends on the server version, so it is refused while the session has no connection.
    return kind == 5 && Version() == vSQL9;
}

// The top level has one folder, and that folder has two entries from SQL Server 2000 on, otherwise
// one. InitDBNavNode uses the same version test, and the two must change together.
int TMSSQLDatabaseSession::GetDBNavChildCount(int level, int index) {
    if (level == 0) return 1;
    if (level == 1 && index == 0) return Version() >= vSQL8 ? 2 : 1;
    return 0;
}

void TMSSQLDatabaseSession::InitDBNavNode(int level, int folderIndex, int index, TNavNode& node, int& initialStates) {
    if (level == 1 && index == 0) {
        InitMaintenanceFolder(node);
        initialStates |= HasChildrenState;
        return;
    }
    if (level != 2 || folderIndex != 0) return;
    TMSSQLNodeActions* dm = TMSSQLRegistrationRecord::NodeActions();
    // "Table Fragmentation" from SQL Server 2000, then "Space Usage"
    const bool fragmentation = Version() >= vSQL8;
    // From SQL Server 2000 on, index 0 is the fragmentation entry and index 1 space usage; on
    // older servers index 0 is space usage and index 1 is turned away here.
    if (index < 0 || index >= (fragmentation ? 2 : 1)) return;
    AssignAction(node, fragmentation && index == 0 ? dm->aDBNavTableFragmentation : dm->aDBNavSpaceUsage);
    // The entries are leaves, so the child flag is cleared and the other state bits are kept.
    initialStates &= ~HasChildrenState;
}

}  // namespace klrms
