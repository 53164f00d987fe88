#include "uMySQLGrantee.h"

#include <functional>

#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"
#include "uKLR_Exceptions.h"
#include "uKLR_MyInterfaces.h"
#include "uKLR_StringList.h"
#include "uMySQLObject.h"

const std::array<const char*, 11> PrivilegeStrings = {"SELECT", "INSERT", "UPDATE",     "DELETE", "REFERENCES", "EXECUTE",
                                                      "CREATE", "DROP",   "ALTER",      "INDEX",  ""};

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

// The word before a grantable's name in statements of servers that know routine privileges
QString ObjectWord(TKLR_ObjectType t) {
    if (IsRelationKind(t)) return QStringLiteral("TABLE");
    if (t == otStoredProcedure) return QStringLiteral("PROCEDURE");
    if (t == otStoredFunction) return QStringLiteral("FUNCTION");
    return QString();
}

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

QString MyGranteeNameString(const QString& granteeName) {
    const int at = granteeName.indexOf(QLatin1Char('@'));
    const QString user = at < 0 ? granteeName : granteeName.left(at);
    const QString host = at < 0 ? QString() : granteeName.mid(at + 1);
    return BackquotedPart(user) + QLatin1Char('@') + BackquotedPart(host);
}

TMySQLGranteeImpl::TMySQLGranteeImpl(IKLR_Schema* schema, const QString& name, TGranteeType granteeType, bool autoLoad)
    : m_name(name), m_granteeType(granteeType), m_schema(schema), m_autoLoad(autoLoad) {}

TMySQLGranteeImpl::~TMySQLGranteeImpl() = default;

std::vector<std::unique_ptr<TGranteePrivileges>>& TMySQLGranteeImpl::GetGranteePrivileges() {
    if (!m_privileges) {
        m_privileges = std::make_unique<std::vector<std::unique_ptr<TGranteePrivileges>>>();
        if (m_autoLoad) LoadPrivileges();
    }
    return *m_privileges;
}

TGranteePrivileges* TMySQLGranteeImpl::GetPrivilegeForGrantable(const QString& grantableName, TKLR_ObjectType objectType) {
    auto& list = GetGranteePrivileges();
    for (const auto& p : list)
        if (p->GrantableName == grantableName && MyGrantableKindsMatch(p->GrantableObjectType, objectType)) return p.get();
    auto entry = std::make_unique<TGranteePrivileges>();
    entry->GrantableName = grantableName;
    entry->GrantableObjectType = objectType;
    entry->Grantee = this;
    list.push_back(std::move(entry));
    return list.back().get();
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
        TGranteePrivileges* entry = GetPrivilegeForGrantable(grantableName, objectType);
        entry->States[privilege] = psGranted;
        entry->SavedStates[privilege] = psGranted;
    }
}

void TMySQLGranteeImpl::LoadPrivileges() {
    if (!m_privileges) m_privileges = std::make_unique<std::vector<std::unique_ptr<TGranteePrivileges>>>();
    if (!m_schema || !m_schema->GetConnection()) {
        m_loaded = true;
        return;
    }
    std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(m_schema->GetConnection(), QStringLiteral("TMySQLGranteeImpl")));
    const QString databaseLine = QStringLiteral("WHERE db = ") + MySQLCatalogueString(m_schema->GetName()) + QLatin1Char(' ');
    const QString accountLine = QStringLiteral("  AND concat(user, '@', host) = ") + MySQLCatalogueString(m_name);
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

template <class F>
void TMySQLGranteeImpl::ForEach(IKLR_Grantable* grantable, TPrivileges privileges, F&& change) {
    if (!grantable) return;
    TGranteePrivileges* entry = GetPrivilegeForGrantable(grantable->GetName(), grantable->GetObjectType());
    for (int i = prSelect; i <= prGrant; ++i)
        if (privileges.Contains(TPrivilege(i))) change(entry->States[size_t(i)], entry->SavedStates[size_t(i)]);
}

void TMySQLGranteeImpl::TogglePrivilegeState(IKLR_Grantable* grantable, TPrivileges privileges) {
    ForEach(grantable, privileges, [](TPrivilegeState& s, TPrivilegeState saved) {
        switch (s) {
        case psNotGranted: s = psGrantPending; break;
        case psGrantPending: s = saved == psNotGranted ? psNotGranted : psRevokePending; break;
        case psGranted: s = psRevokePending; break;
        case psRevokePending: s = saved == psGranted ? psGranted : psNotGranted; break;
        default: break;
        }
    });
    m_grantsChanged = true;
}

void TMySQLGranteeImpl::Grant(IKLR_Grantable* grantable, TPrivileges privileges) {
    ForEach(grantable, privileges, [](TPrivilegeState& s, TPrivilegeState saved) {
        s = (saved == psNotGranted || saved == psDenied) ? psGrantPending : saved;
    });
    m_grantsChanged = true;
}

void TMySQLGranteeImpl::Revoke(IKLR_Grantable* grantable, TPrivileges privileges) {
    ForEach(grantable, privileges, [](TPrivilegeState& s, TPrivilegeState saved) {
        s = (saved == psGranted || saved == psDenied) ? psRevokePending : saved;
    });
    m_grantsChanged = true;
}

void TMySQLGranteeImpl::Reset(IKLR_Grantable* grantable, TPrivileges privileges) {
    ForEach(grantable, privileges, [](TPrivilegeState& s, TPrivilegeState saved) { s = saved; });
    m_grantsChanged = false;
}

void TMySQLGranteeImpl::Save(IKLR_Grantable* grantable, TPrivileges privileges) {
    if (!grantable) return;
    TGranteePrivileges* entry = GetPrivilegeForGrantable(grantable->GetName(), grantable->GetObjectType());
    for (int i = prSelect; i <= prGrant; ++i) {
        if (!privileges.Contains(TPrivilege(i))) continue;
        TPrivilegeState& s = entry->States[size_t(i)];
        if (s == psGrantPending) s = psGranted;
        else if (s == psRevokePending) s = psNotGranted;
        else if (s == psDenyPending) s = psDenied;
        entry->SavedStates[size_t(i)] = s;
    }
    m_grantsChanged = false;
}

TPrivilegeState TMySQLGranteeImpl::PrivilegeState(IKLR_Grantable* grantable, TPrivilege privilege) {
    if (!grantable) return psUnknown;
    return GetPrivilegeForGrantable(grantable->GetName(), grantable->GetObjectType())->States[privilege];
}

QString TMySQLGranteeImpl::GetStatementsForPrivileges(const TGranteePrivileges& entry, TGrantStatementType statementType,
                                                      const QString& filter) {
    if (!filter.isEmpty() && entry.GrantableName != filter) return QString();
    QStringList grants, revokes;
    for (int i = prSelect; i <= prIndex; ++i) {
        const TPrivilegeState s = entry.States[size_t(i)];
        if (s == psGrantPending || (s == psGranted && statementType == stAll)) grants << QLatin1String(PrivilegeStrings[size_t(i)]);
        else if (s == psRevokePending) revokes << QLatin1String(PrivilegeStrings[size_t(i)]);
    }
    QString object = QStringLiteral(" ON ");
    IKLR_SchemaOptions* options = m_schema ? m_schema->GetSchemaOptions() : nullptr;
    if (options && options->SupportsFeature(9)) {
        const QString word = ObjectWord(entry.GrantableObjectType);
        if (!word.isEmpty()) object += word + QLatin1Char(' ');
    }
    object += m_schema ? m_schema->GetObjectDelimitedName(entry.GrantableName, false) : entry.GrantableName;
    const QString account = MyGranteeNameString(m_name);
    QString result;
    if (!revokes.isEmpty())
        result += QStringLiteral("REVOKE ") + revokes.join(QStringLiteral(", ")) + object + QStringLiteral(" FROM ") + account +
                  QStringLiteral(";\r\n");
    if (!grants.isEmpty())
        result += QStringLiteral("GRANT ") + grants.join(QStringLiteral(", ")) + object + QStringLiteral(" TO ") + account +
                  QStringLiteral(";\r\n");
    return result.trimmed();
}

KStringList* TMySQLGranteeImpl::GetGrantStatements(TGrantStatementType statementType) {
    return GetGrantStatements(statementType, QString());
}

KStringList* TMySQLGranteeImpl::GetGrantStatements(TGrantStatementType statementType, const QString& grantableName) {
    if (!m_statements) m_statements = std::make_unique<KStringList>();
    m_statements->Clear();
    if (statementType == stAll && !m_loaded) {
        if (!m_privileges) m_privileges = std::make_unique<std::vector<std::unique_ptr<TGranteePrivileges>>>();
        LoadPrivileges();
    }
    for (const auto& entry : GetGranteePrivileges()) {
        const QString text = GetStatementsForPrivileges(*entry, statementType, grantableName);
        if (text.isEmpty()) continue;
        KStringList lines;
        lines.SetText(text);
        m_statements->AddStrings(lines);
    }
    return m_statements.get();
}
