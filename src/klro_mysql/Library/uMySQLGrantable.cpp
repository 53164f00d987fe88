#include "uMySQLGrantable.h"

#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"
#include "uKLR_StringList.h"
#include "uMySQLGrantee.h"
#include "uMySQLObject.h"

TMySQLGrantableImpl::TMySQLGrantableImpl(IKLR_Schema* schema, const QString& name, TKLR_ObjectType objectType)
    : m_name(name), m_schema(schema), m_objectType(objectType) {}

TMySQLGrantableImpl::~TMySQLGrantableImpl() = default;

TMySQLGranteeImpl* TMySQLGrantableImpl::GranteeByName(const QString& name) {
    for (const auto& g : m_grantees)
        if (g->GetName() == name) return g.get();
    return nullptr;
}

void TMySQLGrantableImpl::AddPrivileges(const QString& granteeName, const QString& privileges) {
    TMySQLGranteeImpl* grantee = GranteeByName(granteeName);
    if (!grantee) {
        m_grantees.push_back(std::make_unique<TMySQLGranteeImpl>(m_schema, granteeName, gtServerUser, false));
        grantee = m_grantees.back().get();
    }
    grantee->AddPrivileges(m_name, privileges, m_objectType);
}

void TMySQLGrantableImpl::ReadGrantees() {
    m_granteesRead = true;
    QStringList lines;
    QString privilegeColumn;
    const QString databaseLine = QStringLiteral("WHERE db = ") + MySQLCatalogueString(m_schema ? m_schema->GetName() : QString()) +
                                 QLatin1Char(' ');
    if (m_objectType == otTable || m_objectType == otView || m_objectType == otRelation) {
        privilegeColumn = QStringLiteral("table_priv");
        lines << QStringLiteral("SELECT host, db, user as grantee, table_name, grantor, table_priv ")
              << QStringLiteral("FROM mysql.tables_priv ") << databaseLine
              << QStringLiteral("  AND table_name = ") + MySQLCatalogueString(m_name) << QStringLiteral("order by 1, 2, 3");
    } else if (m_objectType == otStoredProcedure || m_objectType == otStoredFunction) {
        privilegeColumn = QStringLiteral("proc_priv");
        lines << QStringLiteral("SELECT host, db, user as grantee, routine_name, grantor, proc_priv ")
              << QStringLiteral("FROM mysql.procs_priv ") << databaseLine
              << QStringLiteral("  AND routine_name = ") + MySQLCatalogueString(m_name)
              << (m_objectType == otStoredProcedure ? QStringLiteral(" and routine_type = 'PROCEDURE' ")
                                                    : QStringLiteral(" and routine_type = 'FUNCTION' "))
              << QStringLiteral("order by 1, 2, 3");
    } else {
        return;
    }
    if (!m_schema || !m_schema->GetConnection()) return;
    std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(m_schema->GetConnection(), QStringLiteral("TMySQLGrantableImpl")));
    for (const QString& line : lines) q->GetSQL().Add(line);
    q->Open();
    try {
        while (!q->GetEof()) {
            AddPrivileges(q->GetFieldAsStringByName(QStringLiteral("grantee")) + QLatin1Char('@') +
                              q->GetFieldAsStringByName(QStringLiteral("host")),
                          q->GetFieldAsStringByName(privilegeColumn));
            q->Next();
        }
    } catch (...) {
        q->Close();
        throw;
    }
    q->Close();
}

KStringList* TMySQLGrantableImpl::GetGrantStatements() {
    if (!m_granteesRead) ReadGrantees();
    if (!m_statements) m_statements = std::make_unique<KStringList>();
    m_statements->Clear();
    for (const auto& g : m_grantees)
        if (KStringList* lines = g->GetGrantStatements(stAll, m_name)) m_statements->AddStrings(*lines);
    return m_statements.get();
}

TMySQLGrantableHolder::TMySQLGrantableHolder() = default;
TMySQLGrantableHolder::~TMySQLGrantableHolder() = default;

IKLR_Grantable* TMySQLGrantableHolder::Get(IKLR_Schema* schema, const QString& name, TKLR_ObjectType objectType) {
    if (!m_grantable) m_grantable = std::make_unique<TMySQLGrantableImpl>(schema, name, objectType);
    return m_grantable.get();
}
