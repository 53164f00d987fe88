#include "uMySQLGrantee.h"

#include <functional>

#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"
#include "uKLR_Exceptions.h"
#include "uKLR_MyInterfaces.h"
#include "uKLR_StringList.h"
#include "uKLR_ModelSecurityImpl.h"
#include "uMySQLObject.h"

template class klrmodel::TGranteeT<TMySQLModule>;

namespace {

struct TPrivilegeWord {
    const char* Word;
    TPrivilege Privilege;
};
constexpr TPrivilegeWord kPrivilegeWords[] = {
    {"Select", prSelect}, {"Insert", prInsert},     {"Update", prUpdate},   {"Delete", prDelete},
    {"References", prReference}, {"Execute", prExecute}, {"Create", prCreate}, {"Drop", prDrop},
    {"Alter", prAlter},   {"Index", prIndex},       {"Grant", prGrant},
};

bool IsRelationKind(TKLR_ObjectType t) { return t == otRelation || t == otTable || t == otView; }

QString BackquotedPart(const QString& part) { return MySQLBackquotedName(part); }

}  // namespace

TPrivilege StrToPrivilege(const QString& text) {
    for (const TPrivilegeWord& w : kPrivilegeWords)
        if (text.compare(QLatin1String(w.Word), Qt::CaseInsensitive) == 0) return w.Privilege;
    throw Exception(QStringLiteral("Unknown privilege type: ") + text);
}

void StrToSeparatePrivilegeStrings(const QString& text, KStringList& list) {
    list.Clear();
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return;
    for (const QString& piece : trimmed.split(QLatin1Char(','))) list.Add(piece);
}

bool MyGrantableKindsMatch(TKLR_ObjectType a, TKLR_ObjectType b) {
    return a == b || (IsRelationKind(a) && IsRelationKind(b));
}

// The word before a grantable's name in statements of servers that know routine privileges
QString MyGrantableWord(TKLR_ObjectType t) {
    if (IsRelationKind(t)) return QStringLiteral("TABLE");
    if (t == otStoredProcedure) return QStringLiteral("PROCEDURE");
    if (t == otStoredFunction) return QStringLiteral("FUNCTION");
    return QString();
}

QString MyGranteeNameString(const QString& granteeName) {
    const int at = granteeName.indexOf(QLatin1Char('@'));
    const QString user = at < 0 ? granteeName : granteeName.left(at);
    const QString host = at < 0 ? QString() : granteeName.mid(at + 1);
    return BackquotedPart(user) + QLatin1Char('@') + BackquotedPart(host);
}

void TMySQLGranteeImpl::AddPrivileges(const QString& grantableName, const QString& privileges, TKLR_ObjectType objectType) {
    KStringList words;
    StrToSeparatePrivilegeStrings(privileges, words);
    for (int i = 0; i < words.Count(); ++i) {
        TPrivilege privilege;
        try {
            privilege = StrToPrivilege(words[i]);
        } catch (const Exception&) {
            continue;  // a kind of privilege the grant manager does not show
        }
        AddGranted(grantableName, objectType, privilege);
    }
}

void TMySQLGranteeImpl::LoadPrivileges() {
    IKLR_Schema* m_schema = GetGranteeSchema();
    if (!m_schema || !m_schema->GetConnection()) {
        m_loaded = true;
        return;
    }
    std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(m_schema->GetConnection(), QStringLiteral("TMySQLGranteeImpl")));
    const QString databaseLine = QStringLiteral("WHERE db = ") + MySQLCatalogueString(m_schema->GetName()) + QLatin1Char(' ');
    const QString accountLine = QStringLiteral("  AND concat(user, '@', host) = ") + MySQLCatalogueString(GetName());
    const auto run = [&](const QStringList& lines, const std::function<void()>& row) {
        q->GetSQL().Clear();
        for (const QString& line : lines) q->GetSQL().Add(line);
        q->Open();
        try {
            while (!q->GetEof()) {
                row();
                q->Next();
            }
        } catch (...) {
            q->Close();
            throw;
        }
        q->Close();
    };
    run({QStringLiteral("SELECT host, db, user as grantee, table_name, grantor, table_priv "), QStringLiteral("FROM mysql.tables_priv "),
         databaseLine, accountLine, QStringLiteral("order by 1, 2, 3")},
        [&] {
            AddPrivileges(q->GetFieldAsStringByName(QStringLiteral("table_name")),
                          q->GetFieldAsStringByName(QStringLiteral("table_priv")), otRelation);
        });
    m_loaded = true;
    auto* my = dynamic_cast<IKLR_MySchema*>(m_schema);
    if (!my || my->GetVersion() < klrmy::v50x) return;
    try {
        run({QStringLiteral("SELECT host, db, user as grantee, routine_name, grantor, proc_priv, routine_type "),
             QStringLiteral("FROM mysql.procs_priv "), databaseLine, accountLine, QStringLiteral("order by 1, 2, 3")},
            [&] {
                const QString type = q->GetFieldAsStringByName(QStringLiteral("routine_type"));
                TKLR_ObjectType kind = otUnknown;
                if (type.compare(QLatin1String("PROCEDURE"), Qt::CaseInsensitive) == 0) kind = otStoredProcedure;
                else if (type.compare(QLatin1String("FUNCTION"), Qt::CaseInsensitive) == 0) kind = otStoredFunction;
                AddPrivileges(q->GetFieldAsStringByName(QStringLiteral("routine_name")),
                              q->GetFieldAsStringByName(QStringLiteral("proc_priv")), kind);
            });
    } catch (const std::exception&) {
        // a server without routine privileges: the table privileges stay
    }
}

KStringList* TMySQLGranteeImpl::GetGrantStatements(TGrantStatementType statementType, const QString& grantableName) {
    if (statementType == stAll && !m_loaded) {
        Records();
        if (!m_loaded) LoadPrivileges();
    }
    return TGranteeT::GetGrantStatements(statementType, grantableName);
}

void TMySQLModule::LoadGrants(klrmodel::TGranteeT<TMySQLModule>& grantee) {
    auto* my = dynamic_cast<TMySQLGranteeImpl*>(&grantee);
    if (my && my->AutoLoad()) my->LoadPrivileges();
}

QString TMySQLModule::GrantableText(IKLR_Schema* schema, const QString& name, TKLR_ObjectType kind) {
    QString object;
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    if (options && options->SupportsFeature(9)) {
        const QString word = MyGrantableWord(kind);
        if (!word.isEmpty()) object = word + QLatin1Char(' ');
    }
    return object + (schema ? schema->GetObjectDelimitedName(name, false) : name);
}
