#include "uMSSQLDBUser.h"

#include <algorithm>

#include "uKLR_Connection.h"
#include "uKLR_DDLList.h"
#include "uKLR_StringList.h"
#include "uMSSQLGrantee.h"
#include "uSQLText.h"

using namespace klrms;

namespace {

// A role list as the user keeps it: sorted, without duplicates (any case), no empty name
void NormalizeRoleNames(KStringList& roles) {
    QStringList kept;
    for (const QString& r : roles.Lines())
        if (!r.isEmpty() && !kept.contains(r, Qt::CaseInsensitive)) kept << r;
    kept.sort(Qt::CaseInsensitive);
    roles.Lines() = kept;
}

}  // namespace

QString MSSQLDatabaseNameOf(IKLR_Schema* schema) {
    if (!schema) return QString();
    if (IKLR_DatabaseSession* session = schema->GetSession()) return session->GetName().toLower();
    TKLR_Connection* c = schema->GetConnection();
    return c ? c->GetDatabaseName().toLower() : QString();
}

TMSSQLDBUser::TMSSQLDBUser() = default;
TMSSQLDBUser::~TMSSQLDBUser() = default;

IInterface* TMSSQLDBUser::QueryInterfaceObject(const TGUID& iid) {
    if (iid == IKLR_Grantee::IID) return Grantee();
    return Model::QueryInterfaceObject(iid);
}

KStringList* TMSSQLDBUser::GetRoles() {
    if (!m_roles) {
        m_roles = std::make_unique<KStringList>(QStringList{QStringLiteral("public")});
        m_loadedRoles = std::make_unique<KStringList>();
    }
    return m_roles.get();
}

void TMSSQLDBUser::SetRoles(const KStringList& value) {
    GetRoles()->Assign(value);
    NormalizeRoleNames(*m_roles);
}

void TMSSQLDBUser::AddRoleName(const QString& role) {
    if (role.isEmpty()) return;
    GetRoles()->Add(role);
    NormalizeRoleNames(*m_roles);
}

void TMSSQLDBUser::Loaded() {
    Model::Loaded();
    if (m_roles) {
        NormalizeRoleNames(*m_roles);
        m_loadedRoles->Assign(*m_roles);
    }
    m_loadedGroup = m_group;
    m_loadedPrivileges = m_privileges;
}

IKLR_BaseInterface* TMSSQLDBUser::Copy() {
    IKLR_BaseInterface* result = Model::Copy();
    if (auto* copy = dynamic_cast<TMSSQLDBUser*>(result ? result->GetImplementor() : nullptr)) {
        copy->Loading();
        copy->m_login = m_login;
        copy->m_group = m_group;
        if (m_roles) copy->SetRoles(*m_roles);
        copy->m_privileges = m_privileges;
        copy->Loaded();
    }
    return result;
}

void TMSSQLDBUser::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    Model::ModifyFromChangedCopy(copy);
    auto* c = dynamic_cast<TMSSQLDBUser*>(copy ? copy->GetImplementor() : nullptr);
    if (!c) return;
    Loading();
    SetRoles(*c->GetRoles());
    Loaded();
}

TMessageList* TMSSQLDBUser::SaveMessages() {
    Model::SaveMessages();
    if (m_login.isEmpty() && GetName().toUpper() != QLatin1String("GUEST")) AddMessage(mlError, QStringLiteral("No Login Name specified."));
    return Messages();
}

QString TMSSQLDBUser::GetCreateSQL() {
    return QStringLiteral("EXEC sp_grantdbaccess %1, %2").arg(SQLQuotedString(m_login), SQLQuotedString(GetName()));
}

QString TMSSQLDBUser::GetDropSQL() { return QStringLiteral("EXEC sp_revokedbaccess ") + SQLQuotedString(GetName()); }

bool TMSSQLDBUser::GetCanDrop() {
    const QString name = GetName().toUpper();
    if (name == QLatin1String("DBO")) return false;
    const QString database = MSSQLDatabaseNameOf(GetSchema());
    return !(name == QLatin1String("GUEST") && (database == QLatin1String("master") || database == QLatin1String("tempdb")));
}

TDDLList* TMSSQLDBUser::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = Model::ExtractDDL(options);
    // the live list as callers left it: sorted, each role once
    if (m_roles) NormalizeRoleNames(*m_roles);
    const QString end = options.Contains(meoScript) ? QStringLiteral("\r\nGO\r\n") : QString();
    const auto add = [&](const QString& sql, const char* title) { AddDDLItem(sql + end, QString::fromLatin1(title)); };
    const QString user = SQLQuotedString(GetName());
    const auto member = [&](const char* procedure, const QString& role) {
        return QStringLiteral("EXEC %1 %2, %3").arg(QLatin1String(procedure), SQLQuotedString(role), user);
    };
    const QString changeGroup = QStringLiteral("EXEC sp_changegroup %1, %2 ").arg(SQLQuotedString(m_group), user);
    const TVersion version = Version();
    const auto isRole = [](const QString& r) { return !r.isEmpty() && r != QLatin1String("public"); };
    if (!options.Contains(meoModified)) {
        add(GetCreateSQL(), "Create User");
        if (m_roles)
            for (const QString& r : m_roles->Lines())
                if (isRole(r)) add(member("sp_addrolemember", r), "Adding a role member");
        if (!m_group.isEmpty()) add(changeGroup, "Change Group");
        for (const QString& s : MSSQLSystemPrivilegeStatements(m_privileges, version, GetName(), true)) add(s, "Grant Privilege");
        return list;
    }
    if (m_roles) {
        for (const QString& r : m_roles->Lines())
            if (isRole(r) && m_loadedRoles->IndexOf(r) < 0) add(member("sp_addrolemember", r), "Adding a role member");
        for (const QString& r : m_loadedRoles->Lines())
            if (isRole(r) && m_roles->IndexOf(r) < 0) add(member("sp_droprolemember", r), "Removing a role member");
    }
    if (m_group != m_loadedGroup) add(changeGroup, "Change Group");
    for (const auto& [sql, grant] : MSSQLSystemPrivilegeChanges(m_privileges, m_loadedPrivileges, version, GetName()))
        add(sql, grant ? "Grant Privilege" : "Revoke Privilege");
    return list;
}
