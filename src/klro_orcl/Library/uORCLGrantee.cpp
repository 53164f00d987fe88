/*
 * Reads object privileges from Oracle's dictionary into the object model's grantee records, from
 * which the GRANT statements are built. The records are filled from two sides: LoadPrivileges asks
 * for one grantee and gets its objects, ReadGrantees asks for one object and gets its grantees.
 * Both collect the rows whole through ReadPrivilegeRows before adding them one by one with
 * AddPrivilege, so an unknown privilege word costs only its own row. The grantees ReadGrantees
 * makes have loadFromServer off and no connection set, so they hold just the rows given to them.
 */
#include "uORCLGrantee.h"

#include <functional>

#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBObjects.h"
#include "uKLR_ModelSecurityImpl.h"
#include "uKLR_Statement.h"
#include "uSQLText.h"

// The instantiation that the header's extern template declaration counts on; without it, code
// using the grantee could fail to link.
template class klrmodel::TGranteeT<klrorcl::TOrclModule>;

namespace klrorcl {

// Indexed by TPrivilege in PrivilegeWord, so the order must follow the enumeration. The
// parentheses are significant too: they mark the words that have no GRANT form here.
const std::array<const char*, 11> PrivilegeStrings{"SELECT", "INSERT",   "UPDATE", "DELETE", "REFERENCES", "EXECUTE",
                                                   "(CREATE)", "(DROP)", "ALTER",  "INDEX",  "(GRANT)"};

namespace {

const QString kPublic = QStringLiteral("PUBLIC");

// The rows of an open privilege query: the key column's text (or the qualified name of the
// owner column and TABLE_NAME) and the privilege word of each, read whole before any is used
using TPrivilegeRows = std::vector<std::pair<QString, QString>>;
TPrivilegeRows ReadPrivilegeRows(TKLR_Cursor* q, const std::function<QString(TKLR_Cursor*)>& key) {
    TPrivilegeRows rows;
    // The cursor must come in open and is closed on return, ready for another query.
    for (; !q->GetEof(); q->Next()) rows.emplace_back(key(q), q->GetFieldAsStringByName(QStringLiteral("PRIVILEGE")));
    q->Close();
    return rows;
}

}  // namespace

TPrivilege StrToPrivilege(const QString& text) {
    static const std::pair<const char*, TPrivilege> kWords[] = {
        {"SELECT", prSelect}, {"INSERT", prInsert}, {"DELETE", prDelete},   {"UPDATE", prUpdate},
        {"ALTER", prAlter},   {"INDEX", prIndex},   {"EXECUTE", prExecute}, {"REFERENCES", prReference}};
    for (const auto& [w, p] : kWords)
        if (text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return p;
    // Both readers rely on this exception to leave out a row whose privilege is not in the table.
    throw Exception(QStringLiteral("Unknown privilege: ") + text);
}

// ---------------------------------------------------------------------------------------------
// The record's entries

void TOrclModule::LoadGrants(klrmodel::TGranteeT<TOrclModule>& grantee) {
    // The cast is unchecked: it holds only while each grantee over this module is a
    // TOrclGranteeImpl.
    auto& g = static_cast<TOrclGranteeImpl&>(grantee);
    if (g.LoadFromServer()) g.LoadPrivileges();
}

QString TOrclModule::PrivilegeWord(TPrivilege privilege) {
    const QString word = QLatin1String(PrivilegeStrings[privilege]);
    return word.startsWith(QLatin1Char('(')) ? QString() : word;
}

// The unnamed second argument is ignored; the next state follows from the current one alone.
TPrivilegeState TOrclModule::Toggled(TPrivilegeState current, TPrivilegeState) { return klrmodel::ToggledPrivilegeState(current); }

QString TOrclModule::GrantableText(IKLR_Schema*, const QString& name, TKLR_ObjectType) {
    // Splits at the first point: HR.EMP is delimited as HR and EMP, while HR.A.B gives HR and A.B.
    // Delimiting the whole name would make it a single identifier.
    const qsizetype point = name.indexOf(QLatin1Char('.'));
    if (point < 0) return DelimitedPart(name);
    return DelimitedPart(name.left(point)) + QLatin1Char('.') + DelimitedPart(name.mid(point + 1));
}

QString TOrclModule::GranteeText(IKLR_Schema*, const QString& name, TGranteeType) {
    // PUBLIC is a keyword in a GRANT and would name an ordinary user if quoted. The match is
    // exact, so "Public" is delimited.
    return name == kPublic ? name : DelimitedPart(name);
}

void TOrclModule::RecordStatements(const klrmodel::TGrantWords& words, const QString& object, const QString& grantee,
                                   KStringList& into) {
    // Collected apart because the target list may already hold statements, which must not get a
    // second "/".
    KStringList statements;
    TModuleRecordT::RecordStatements(words, object, grantee, statements);
    for (int i = 0; i < statements.Count(); ++i) {
        into.Add(statements[i]);
        into.Add(QStringLiteral("/"));
    }
}

// ---------------------------------------------------------------------------------------------
// Grantees

void TOrclGranteeImpl::AddPrivilege(const QString& grantableName, const QString& privilege) {
    // The rows carry no object type, hence otUnknown.
    AddGranted(grantableName, otUnknown, StrToPrivilege(privilege));
}

void TOrclGranteeImpl::LoadPrivileges() {
    if (!m_connection) return;
    const QString grantee = SQLQuotedString(GetName());
    std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(m_connection, QStringLiteral("TOrclGranteeImpl")));
    const auto open = [&](const char* select) {
        q->GetSQL().Clear();
        q->GetSQL().Add(QLatin1String(select) + grantee);
        q->Open();
    };
    TPrivilegeRows rows;
    // a read that fails leaves the privileges as they were (none read)
    try {
        try {
            // OWNER is renamed to table_schema so that one key function serves this query and the
            // ALL_TAB_PRIVS one.
            open("select GRANTOR, GRANTEE, OWNER as table_schema, TABLE_NAME, PRIVILEGE, GRANTABLE from dba_tab_privs where grantee = ");
        } catch (const Exception& e) {
            // no access to the DBA views
            if (!e.Message().contains(QLatin1String("00942"))) return;
            open("select GRANTOR, GRANTEE, table_schema, TABLE_NAME, PRIVILEGE, GRANTABLE from all_tab_privs where grantee = ");
        }
        // Joins owner and table as "HR.EMP", the form in which a grantable is named.
        rows = ReadPrivilegeRows(q.get(), [](TKLR_Cursor* row) {
            return row->GetFieldAsStringByName(QStringLiteral("table_schema")) + QLatin1Char('.') +
                   row->GetFieldAsStringByName(QStringLiteral("TABLE_NAME"));
        });
    } catch (const Exception&) {
        return;
    }
    // Reached only after a complete read, so an error halfway through the rows adds no partial
    // set.
    for (const auto& [grantable, privilege] : rows) {
        try {
            AddPrivilege(grantable, privilege);
        } catch (const Exception&) {
            // a privilege the module does not know
        }
    }
}

KStringList* TOrclGranteeImpl::GetGrantStatements(TGrantStatementType statementType, const QString& grantableName) {
    if (statementType == stAll && !HasRecords()) {
        // Making the records already reads the server for a grantee with loadFromServer; the
        // explicit call below covers the others, so the rows are not added twice.
        Records();
        if (!m_loadFromServer) LoadPrivileges();
    }
    return TGranteeT::GetGrantStatements(statementType, grantableName);
}

void TOrclGranteeImpl::Save(IKLR_Grantable* grantable, TPrivileges privileges) {
    if (HasRecords()) TGranteeT::Save(grantable, privileges);
    // Cleared even without records, so the changed flag does not outlive the save.
    SetGrantsChanged(false);
}

void TOrclGranteeImpl::Reset(IKLR_Grantable* grantable, TPrivileges privileges) {
    if (HasRecords()) TGranteeT::Reset(grantable, privileges);
    SetGrantsChanged(false);
}

IKLR_Schema* TOrclGranteeImpl::GetGranteeSchema() {
    throw Exception(QStringLiteral(
        "Oracle Grantees don't have a schema. This method cannot be called (TOrclGranteeImpl.GetGranteeSchema)."));
}

// ---------------------------------------------------------------------------------------------
// Grantables

TOrclGranteeImpl* TOrclGrantableImpl::GranteeByName(const QString& name) {
    for (const auto& g : m_grantees)
        if (g->GetName() == name) return g.get();
    return nullptr;
}

TGranteeType TOrclGrantableImpl::GetGranteeType(const QString& name) {
    // The leading :: picks the global lookup over the schema's grantees; the member of the same
    // name would hide it.
    IKLR_Grantee* grantee = m_schema ? ::GranteeByName(m_schema->GetGrantees(), name) : nullptr;
    return grantee ? grantee->GetGranteeType() : gtUnknown;
}

void TOrclGrantableImpl::ReadGrantees() {
    TKLR_Connection* connection = m_schema ? m_schema->GetConnection() : nullptr;
    // m_read stays false here, so a later request tries again once the schema has a connection.
    if (!connection) return;
    std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(connection, QStringLiteral("TOrclGrantableImpl")));
    q->GetSQL().Add(QStringLiteral("select GRANTOR, GRANTEE, OWNER, TABLE_NAME, PRIVILEGE, GRANTABLE "));
    q->GetSQL().Add(QStringLiteral("from dba_tab_privs "));
    // Owner and table are joined to match the qualified name as a whole, without splitting m_name.
    q->GetSQL().Add(QStringLiteral("where owner || '.' || table_name = ") + SQLQuotedString(m_name));
    // an error goes to the caller with nothing read: the next request reads again
    q->Open();
    const TPrivilegeRows rows =
        ReadPrivilegeRows(q.get(), [](TKLR_Cursor* row) { return row->GetFieldAsStringByName(QStringLiteral("GRANTEE")); });
    m_read = true;
    for (const auto& [name, privilege] : rows) {
        // A grantee has one row per privilege: SCOTT SELECT, SCOTT INSERT and PUBLIC SELECT make
        // two grantees, the first with two privileges.
        TOrclGranteeImpl* grantee = GranteeByName(name);
        if (!grantee) {
            m_grantees.push_back(std::make_unique<TOrclGranteeImpl>(name, GetGranteeType(name), false));
            grantee = m_grantees.back().get();
        }
        try {
            grantee->AddPrivilege(m_name, privilege);
        } catch (const Exception&) {
            // a privilege the module does not know
        }
    }
}

KStringList* TOrclGrantableImpl::GetGrantStatements() {
    if (!m_read) ReadGrantees();
    // The list is rebuilt on each call, and the returned pointer is to this member, so a result
    // kept from an earlier call changes with it.
    m_statements.Clear();
    for (const auto& g : m_grantees) m_statements.AddStrings(*g->GetGrantStatements(stAll, m_name));
    return &m_statements;
}

}  // namespace klrorcl
