#include "uMSSQLGrantee.h"

#include <algorithm>

#include "uKLR_CatalogueRead.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Exceptions.h"
#include "uKLR_ModelSecurityImpl.h"
#include "uKLR_ObjectQuery.h"
#include "uKLR_Statement.h"
#include "uKLR_StringList.h"
#include "uMSSQLSchema.h"
#include "uSQLText.h"

using namespace klrms;

template class klrmodel::TGranteeT<TMSSQLModule>;

const char* const PrivilegeStrings[11] = {"SELECT", "INSERT", "UPDATE", "DELETE", "REFERENCES", "EXECUTE",
                                          "(CREATE)", "(DROP)", "(ALTER)", "(INDEX)", "(GRANT)"};

const char* const SQL_PRIVILEGES[9] = {"CREATE DATABASE", "CREATE DEFAULT", "CREATE FUNCTION", "CREATE PROCEDURE", "CREATE RULE",
                                       "CREATE TABLE",    "CREATE VIEW",    "BACKUP DATABASE", "BACKUP LOG"};
const char* const SQL_PRIVILEGES_7[9] = {"CREATE DATABASE", "CREATE DEFAULT", "CREATE FUNCTION ..not supported..", "CREATE PROCEDURE",
                                         "CREATE RULE",     "CREATE TABLE",   "CREATE VIEW", "DUMP DATABASE", "DUMP TRANSACTION"};
const char* const SQL_PRIVILEGES_9[SystemPrivilegeCount] = {
    "CREATE DATABASE", "CREATE DEFAULT", "CREATE FUNCTION", "CREATE PROCEDURE", "CREATE RULE", "CREATE TABLE", "CREATE VIEW",
    "BACKUP DATABASE", "BACKUP LOG", "ALTER", "ALTER ANY APPLICATION ROLE", "ALTER ANY ASSEMBLY", "ALTER ANY ASYMMETRIC KEY",
    "ALTER ANY CERTIFICATE", "ALTER ANY CONTRACT", "ALTER ANY DATABASE DDL TRIGGER", "ALTER ANY DATABASE EVENT NOTIFICATION",
    "ALTER ANY DATASPACE", "ALTER ANY FULLTEXT CATALOG", "ALTER ANY MESSAGE TYPE", "ALTER ANY REMOTE SERVICE BINDING",
    "ALTER ANY ROLE", "ALTER ANY ROUTE", "ALTER ANY SCHEMA", "ALTER ANY SERVICE", "ALTER ANY SYMMETRIC KEY", "ALTER ANY USER",
    "AUTHENTICATE", "CHECKPOINT", "CONNECT", "CONNECT REPLICATION", "CONTROL", "CREATE AGGREGATE", "CREATE ASSEMBLY",
    "CREATE ASYMMETRIC KEY", "CREATE CERTIFICATE", "CREATE CONTRACT", "CREATE DATABASE DDL EVENT NOTIFICATION",
    "CREATE FULLTEXT CATALOG", "CREATE MESSAGE TYPE", "CREATE QUEUE", "CREATE REMOTE SERVICE BINDING", "CREATE ROLE",
    "CREATE ROUTE", "CREATE SCHEMA", "CREATE SERVICE", "CREATE SYMMETRIC KEY", "CREATE SYNONYM", "CREATE TYPE",
    "CREATE XML SCHEMA COLLECTION", "DELETE", "EXECUTE", "INSERT", "REFERENCES", "SELECT", "SHOWPLAN",
    "SUBSCRIBE QUERY NOTIFICATIONS", "TAKE OWNERSHIP", "UPDATE", "VIEW DATABASE STATE", "VIEW DEFINITION"};

namespace {

constexpr std::pair<int, TPrivilege> kPrivilegeActions[] = {{193, prSelect}, {195, prInsert}, {197, prUpdate},
                                                   {196, prDelete}, {26, prReference}, {224, prExecute}};

// The names the servers before 2005 give their nine statement privileges
constexpr std::pair<const char*, TSystemPrivilege> kOldSystemPrivilegeNames[] = {
    {"CREATE DATABASE", spCreateDatabase}, {"CREATE FUNCTION", spCreateFunction}, {"CREATE DEFAULT", spCreateDefault},
    {"CREATE TABLE", spCreateTable},       {"CREATE VIEW", spCreateView},         {"CREATE PROCEDURE", spCreateProcedure},
    {"CREATE RULE", spCreateRule},         {"BACKUP DATABASE", spBackupDatabase}, {"DUMP DATABASE", spBackupDatabase},
    {"BACKUP LOG", spBackupTransactionLog}, {"DUMP TRANSACTION", spBackupTransactionLog}};

QString QueryOwnerColumn(TVersion version) {
    // sysobjects of 2005 numbers the schema in uid
    return version >= vSQL9 ? QStringLiteral("schema_name(o.uid)") : QStringLiteral("user_name(o.uid)");
}

QStringList PrivilegeQueryLines(TVersion version, const QString& condition, const QString& order) {
    return {QStringLiteral("select o.name as grantable, ") + QueryOwnerColumn(version) + QStringLiteral(" as owner, "),
            QStringLiteral(" user_name(p.uid) as grantee, p.uid as granteeid, "),
            QStringLiteral(" p.id, action, protecttype, c.name as column_name "),
            QStringLiteral("from dbo.sysprotects p join dbo.sysobjects o on (o.id = p.id) "),
            // the columns of a privilege held on some columns only (bit 0 of the bitmap clear)
            QStringLiteral("left outer join dbo.syscolumns c on (c.id = p.id and (convert(tinyint, substring(p.columns, 1, 1)) & 1) = 0 "
                           "and (convert(tinyint, substring(p.columns, c.colid / 8 + 1, 1)) & power(2, c.colid % 8)) <> 0) "),
            QStringLiteral("where p.action in (193, 195, 196, 197, 224, 26) "),
            condition,
            order};
}

}  // namespace

TPrivilege MSSQLIntToPrivilege(int action) {
    for (const auto& [code, privilege] : kPrivilegeActions)
        if (code == action) return privilege;
    throw Exception(QStringLiteral("uMSSQLGrantee-IntToPrivilege: Unknown privilege: ") + QString::number(action));
}

TPrivilegeState MSSQLIntToPrivilegeState(int protectType) {
    if (protectType == 204 || protectType == 205) return psGranted;
    if (protectType == 206) return psDenied;
    throw Exception(QStringLiteral("uMSSQLGrantee-IntToPrivilegeState: Unknown privilege state: ") + QString::number(protectType));
}

QString MSSQLGrantableKey(const QString& owner, const QString& name) {
    const QString delimited = TMSSQLModule::DelimitedPart(name);
    return owner.isEmpty() ? delimited : TMSSQLModule::DelimitedPart(owner) + QLatin1Char('.') + delimited;
}

QString MSSQLSystemPrivilegeName(TSystemPrivilege privilege, TVersion version) {
    const int i = int(privilege);
    if (version >= vSQL9) return QLatin1String(SQL_PRIVILEGES_9[i]);
    if (i >= 9) return QString();
    return QLatin1String(version == vSQL8 ? SQL_PRIVILEGES[i] : SQL_PRIVILEGES_7[i]);
}

TSystemPrivilege PrivStrToPrivilege(const QString& text, TVersion version) {
    if (version >= vSQL9) {
        for (int i = 0; i < SystemPrivilegeCount; ++i)
            if (text.compare(QLatin1String(SQL_PRIVILEGES_9[i]), Qt::CaseInsensitive) == 0) return TSystemPrivilege(i);
    } else {
        for (const auto& [name, privilege] : kOldSystemPrivilegeNames)
            if (text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return privilege;
    }
    throw Exception(QStringLiteral("Unknown system privilege: %1").arg(text));
}

QStringList MSSQLSystemPrivilegeStatements(TSystemPrivileges privileges, TVersion version, const QString& principal, bool grant) {
    QStringList out;
    const QString form = grant ? QStringLiteral("GRANT %1 TO %2") : QStringLiteral("REVOKE %1 FROM %2");
    for (int i = 0; i < SystemPrivilegeCount; ++i) {
        if (!privileges.Contains(TSystemPrivilege(i))) continue;
        const QString name = MSSQLSystemPrivilegeName(TSystemPrivilege(i), version);
        if (!name.isEmpty()) out << form.arg(name, TMSSQLModule::DelimitedPart(principal));
    }
    return out;
}

std::vector<std::pair<QString, bool>> MSSQLSystemPrivilegeChanges(TSystemPrivileges now, TSystemPrivileges loaded, TVersion version,
                                                                  const QString& principal) {
    std::vector<std::pair<QString, bool>> out;
    for (int i = 0; i < SystemPrivilegeCount; ++i) {
        const TSystemPrivilege p = TSystemPrivilege(i);
        if (now.Contains(p) == loaded.Contains(p)) continue;
        for (const QString& s : MSSQLSystemPrivilegeStatements(TSystemPrivileges{p}, version, principal, now.Contains(p)))
            out.emplace_back(s, now.Contains(p));
    }
    return out;
}

QStringList MSSQLGranteeQueryLines(int64_t granteeID, TVersion version) {
    return PrivilegeQueryLines(version, QStringLiteral("  and p.uid = ") + QString::number(granteeID), QStringLiteral("order by 1, 2 "));
}

QStringList MSSQLGrantableQueryLines(const QString& owner, const QString& name, TVersion version) {
    return PrivilegeQueryLines(version,
                               QStringLiteral("      and o.name = ") + SQLQuotedString(name) + QStringLiteral(" and ") +
                                   QueryOwnerColumn(version) + QStringLiteral(" = ") + SQLQuotedString(owner),
                               QStringLiteral("order by 3, 5 "));
}

QStringList MSSQLRegrantStatements(IKLR_Grantable* grantable, const QString& terminator) {
    QStringList out;
    KStringList* lines = grantable ? grantable->GetGrantStatements() : nullptr;
    for (int i = 0; lines && i < lines->Count(); ++i) {
        const QString line = (*lines)[i].trimmed();
        if (!line.isEmpty() && line != QLatin1String("GO")) out << line + terminator;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// The record's entries

QString TMSSQLModule::GrantableKey(IKLR_Grantable* grantable) {
    if (auto* ms = dynamic_cast<TMSSQLGrantableImpl*>(grantable)) return ms->Key();
    return grantable->GetName();
}

QString TMSSQLModule::PrivilegeWord(TPrivilege privilege) {
    return privilege <= prExecute ? QLatin1String(PrivilegeStrings[privilege]) : QString();
}

TPrivilegeState TMSSQLModule::Toggled(TPrivilegeState current, TPrivilegeState loaded) {
    switch (current) {
    case psGranted: return psDenyPending;
    case psNotGranted: return psGrantPending;
    case psDenied: return psRevokePending;
    case psGrantPending: return loaded == psDenied ? psDenied : psDenyPending;
    case psRevokePending: return loaded == psGranted ? psGranted : loaded == psDenied ? psGrantPending : psNotGranted;
    case psDenyPending: return loaded == psGranted || loaded == psDenied ? psRevokePending : psNotGranted;
    default: return current;
    }
}

void TMSSQLModule::RecordStatements(const klrmodel::TGrantWords& words, const QString& object, const QString& grantee,
                                    KStringList& into) {
    static const QString go = QStringLiteral("\r\nGO\r\n");
    const auto onColumns = [&](bool denied) {
        QString text;
        for (const auto& c : words.OnColumns)
            if (c.Denied == denied) {
                const QStringList word{c.Word + QStringLiteral(" (") + c.Columns.join(QStringLiteral(", ")) + QLatin1Char(')')};
                text += (denied ? DenySQL(word, object, grantee) : GrantSQL(word, object, grantee)) + go;
            }
        return text;
    };
    const QString revoke = words.Revokes.isEmpty() ? QString() : RevokeSQL(words.Revokes, object, grantee) + go;
    const QString grant = (words.Grants.isEmpty() ? QString() : GrantSQL(words.Grants, object, grantee) + go) + onColumns(false);
    const QString deny = (words.Denies.isEmpty() ? QString() : DenySQL(words.Denies, object, grantee) + go) + onColumns(true);
    QString text = revoke + grant;
    if (!deny.isEmpty() && !revoke.isEmpty() && grant.isEmpty()) text += QStringLiteral("\r\n");
    text = (text + deny).trimmed();
    for (const QString& line : text.split(QStringLiteral("\r\n"))) into.Add(line);
}

void TMSSQLModule::LoadGrants(klrmodel::TGranteeT<TMSSQLModule>& grantee) {
    auto* ms = dynamic_cast<TMSSQLGranteeImpl*>(&grantee);
    if (ms && ms->LoadOnAccess()) ms->ReadPrivileges();
}

// ---------------------------------------------------------------------------------------------
// Grantees

KStringList* TMSSQLGranteeImpl::GetGrantStatements(TGrantStatementType statementType, const QString& grantableName) {
    if (!HasRecords()) {
        if (statementType != stAll) return NoStatements();
        if (m_loadOnAccess) Records();
        else ReadPrivileges();
    }
    return TGranteeT::GetGrantStatements(statementType, grantableName);
}

std::vector<TMSSQLPrivilegeRow> MSSQLReadPrivilegeRows(IKLR_Schema* schema, const QStringList& lines, const QString& caller) {
    std::vector<TMSSQLPrivilegeRow> rows;
    if (!schema || !schema->GetConnection()) return rows;
    std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(schema->GetConnection(), caller));
    const auto text = [&q](const char* field) { return q->GetFieldAsStringByName(QLatin1String(field)).trimmed(); };
    try {
        KLR_ForEachRow(q.get(), lines, [&](TKLR_Cursor* c) {
            rows.push_back({MSSQLGrantableKey(text("owner"), text("grantable")), text("grantee"), text("column_name"),
                            c->GetFieldAsInt64ByName(QStringLiteral("granteeid")),
                            MSSQLIntToPrivilege(c->GetFieldAsIntegerByName(QStringLiteral("action"))),
                            MSSQLIntToPrivilegeState(c->GetFieldAsIntegerByName(QStringLiteral("protecttype")))});
        });
    } catch (...) {
        q->Close();
        throw;
    }
    q->Close();
    return rows;
}

void TMSSQLGranteeImpl::AddRows(const std::vector<TMSSQLPrivilegeRow>& rows) {
    Records();
    std::vector<std::pair<QString, TPrivilege>> whole;
    for (const TMSSQLPrivilegeRow& r : rows)
        if (r.Column.isEmpty()) {
            AddLoaded(r.Key, otUnknown, r.Privilege, r.State);
            whole.emplace_back(r.Key, r.Privilege);
        }
    for (const TMSSQLPrivilegeRow& r : rows)
        if (!r.Column.isEmpty() && std::find(whole.begin(), whole.end(), std::make_pair(r.Key, r.Privilege)) == whole.end())
            AddLoaded(r.Key, otUnknown, r.Privilege, r.State, {r.Column});
}

void TMSSQLGranteeImpl::ReadPrivileges() {
    IKLR_Schema* schema = GetGranteeSchema();
    // the rows first: a failed read makes no records, so that the next request reads again
    const std::vector<TMSSQLPrivilegeRow> rows =
        MSSQLReadPrivilegeRows(schema, MSSQLGranteeQueryLines(m_id, TMSSQLModule::VersionOf(schema)), QStringLiteral("TMSSQLGranteeImpl"));
    AddRows(rows);
}

// ---------------------------------------------------------------------------------------------
// Grantables

TMSSQLGrantableImpl::TMSSQLGrantableImpl(IKLR_Schema* schema, const QString& name, const QString& owner, TKLR_ObjectType objectType)
    : m_schema(schema), m_name(name), m_owner(owner), m_objectType(objectType) {}

TMSSQLGrantableImpl::~TMSSQLGrantableImpl() = default;

void TMSSQLGrantableImpl::Follow(const QString& name, const QString& owner) {
    if (name == m_name && owner == m_owner) return;
    m_name = name;
    m_owner = owner;
    m_read = false;
    m_grantees.clear();
}

TMSSQLGranteeImpl* TMSSQLGrantableImpl::GranteeByName(const QString& name) {
    for (const auto& g : m_grantees)
        if (g->GetName() == name) return g.get();
    return nullptr;
}

TMSSQLGranteeImpl* TMSSQLGrantableImpl::GranteeOf(const TMSSQLPrivilegeRow& row) {
    if (TMSSQLGranteeImpl* known = GranteeByName(row.Grantee)) return known;
    IKLR_Grantee* listed = m_schema ? ::GranteeByName(m_schema->GetGrantees(), row.Grantee) : nullptr;
    TGranteeType type = listed ? listed->GetGranteeType() : gtUser;
    if (!listed && row.Grantee.compare(QLatin1String("public"), Qt::CaseInsensitive) == 0) type = gtRole;
    m_grantees.push_back(std::make_unique<TMSSQLGranteeImpl>(m_schema, row.Grantee, row.GranteeID, type, false));
    return m_grantees.back().get();
}

void TMSSQLGrantableImpl::ReadGrantees() {
    std::vector<TMSSQLPrivilegeRow> rows =
        MSSQLReadPrivilegeRows(m_schema, MSSQLGrantableQueryLines(m_owner, m_name, TMSSQLModule::VersionOf(m_schema)),
                               QStringLiteral("TMSSQLGrantableImpl"));
    m_read = true;
    for (TMSSQLPrivilegeRow& r : rows) {
        r.Key = Key();
        GranteeOf(r);
    }
    for (const auto& g : m_grantees) {
        std::vector<TMSSQLPrivilegeRow> own;
        for (const TMSSQLPrivilegeRow& r : rows)
            if (r.Grantee == g->GetName()) own.push_back(r);
        g->AddRows(own);
    }
}

KStringList* TMSSQLGrantableImpl::GetGrantStatements() {
    if (!m_read) ReadGrantees();
    m_statements.Clear();
    for (const auto& g : m_grantees)
        if (KStringList* lines = g->GetGrantStatements(stAll, Key())) m_statements.AddStrings(*lines);
    return &m_statements;
}

TMSSQLGrantableHolder::TMSSQLGrantableHolder() = default;
TMSSQLGrantableHolder::~TMSSQLGrantableHolder() = default;

IKLR_Grantable* TMSSQLGrantableHolder::Get(IKLR_SchemaObject* object) {
    if (!m_grantable)
        m_grantable = std::make_unique<TMSSQLGrantableImpl>(object->GetSchema(), object->GetName(), object->GetOwnerName(),
                                                            object->GetObjectType());
    else m_grantable->Follow(object->GetName(), object->GetOwnerName());
    return m_grantable.get();
}

TMSSQLGranteeHolder::TMSSQLGranteeHolder() = default;
TMSSQLGranteeHolder::~TMSSQLGranteeHolder() = default;

TMSSQLGranteeImpl* TMSSQLGranteeHolder::Get(IKLR_SchemaObject* principal, TGranteeType granteeType) {
    if (!m_grantee)
        m_grantee = std::make_unique<TMSSQLGranteeImpl>(principal->GetSchema(), principal->GetName(), principal->GetID(), granteeType, true);
    return m_grantee.get();
}
