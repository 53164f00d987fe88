// The schema's readers of the database's principals (users, groups, roles) with their statement
// privileges, and the member, grantee and grantable lists made of the lists read.
//
// Names go into the catalogue queries as string literals (quotes doubled). The 6.5 group list
// is read without the table hint of 7.0 and later, which 6.5 does not know. A user without a
// role on 2005 comes in one row with an empty role name: that is no role.
#include <functional>

#include "uKLR_CatalogueRead.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ObjectQuery.h"
#include "uKLR_Statement.h"
#include "uMSSQLDBRole.h"
#include "uMSSQLDBUser.h"
#include "uMSSQLGrantee.h"
#include "uMSSQLSchema.h"
#include "uSQLText.h"

using namespace klrms;

namespace {

// Each of the three sources yields the four fields DoGetUsers reads: UserName, UserID, LoginName
// and GroupName. The letter case differs between the texts, so the reader relies on field lookup
// ignoring it. On 2005 the joins are outer ones, which keeps a user without a login or role, and a
// user in two roles comes as two rows.
QString PrincipalUsersQuery(TVersion version) {
    if (version >= vSQL9)
        return QStringLiteral(
            "select user_name(a.owning_principal_id) as owner_name, a.principal_id as userid, a.name as username, suser_name(a.sid) as "
            "loginname, rle.name as groupname from sys.database_principals a left outer join sys.database_role_members rm on "
            "(rm.member_principal_id = a.principal_id) left outer join sys.database_principals rle on (rm.role_principal_id = "
            "rle.principal_id) where a.type in ('S') ");
    // A user of 6.5 is in one group, named by gid. The condition gid!=uid drops the rows that
    // stand for the groups themselves.
    if (version == vSQL6_5)
        return QStringLiteral(
            "SELECT name as UserName, uid as UserID,        SUSER_NAME(suid) as LoginName,        USER_NAME(gid) as GroupName FROM sysusers  "
            "WHERE gid!=uid ");
    return QStringLiteral("EXEC sp_helpuser");
}

// Both texts stop before any ORDER BY, because DoGetRoles adds its own as the next line. Only the
// 2005 text has default_schema_name and is_fixed_role, so those two fields may be read only for
// that version and up.
QString PrincipalRolesQuery(TVersion version) {
    if (version >= vSQL9)
        return QStringLiteral(
            "select user_name(a.owning_principal_id) as owner_name, a.principal_id as id, a.name, a.default_schema_name, a.is_fixed_role, "
            "issqlrole = case a.type when 'R' then 1 else 0 end, isapprole = case a.type when 'A' then 1 else 0 end from "
            "sys.database_principals a where a.type in ('R', 'A') ");
    // The inner join on altuid finds the owner's name, so a role whose altuid matches no row of
    // sysusers is not listed. An application role comes with a null owner.
    return QStringLiteral("SELECT DISTINCT owner_name = CASE a.issqlrole WHEN 1 Then b.name\tELSE null END, a.name, a.uid as id,  a.issqlrole, "
                          "a.isapprole FROM  sysusers a with (readpast) , sysusers b WHERE b.uid = a.altuid AND (a.issqlrole=1 OR "
                          "a.isapprole=1) ");
}

// The kind travels as an int through ReadSystemPrivileges and is cast back there, since this enum
// is known only inside this file.
enum class TPrincipalKind { User, Group, Role };

// The statement privilege query of a principal's kind and version (the name a string literal)
QString PrivilegesQuery(TPrincipalKind kind, TVersion version, const QString& name) {
    // The branches below put the literal into the text without adding quotes, so SQLQuotedString
    // has to supply the outer ones as well: a'b must arrive as 'a''b'.
    const QString literal = SQLQuotedString(name);
    // Groups are left out here, so a group read on 2005 goes on to the sp_helprotect branch. This
    // query gives a state field where the others give a protect type, and DeniedRow tells them
    // apart by that.
    if (version >= vSQL9 && kind != TPrincipalKind::Group)
        return QStringList{QStringLiteral("select perm.permission_name as action, perm.state "), QStringLiteral("from sys.database_permissions perm "),
                           QStringLiteral("where perm.class_desc = 'DATABASE' "),
                           QStringLiteral("and perm.grantee_principal_id = DATABASE_PRINCIPAL_ID(%1) ").arg(literal)}
            .join(QStringLiteral("\r\n"));
    // Only servers before vSQL8 get past this line. The 'S' argument limits the procedure to
    // statement permissions, leaving out those on objects.
    if (version >= vSQL8) return QStringLiteral("EXEC sp_helprotect NULL, ") + literal + QStringLiteral(",NULL,'S' ");
    if (kind == TPrincipalKind::Group)
        return QStringLiteral("SELECT P.protecttype,UPPER(A.name) as Action,USER_NAME(P.grantor)  FROM sysprotects P,master.dbo.spt_values A "
                              "WHERE P.uid=USER_ID(") +
               literal +
               QStringLiteral(") AND P.action IN (203,233,222,236,198,207,228,235) AND A.type='T' AND A.number=P.action ORDER BY "
                              "P.protecttype DESC,P.action,P.uid ");
    // Here sysprotects holds only the number of the action. The join with spt_values turns it into
    // the name, returned as Action, which PrivStrToPrivilege needs.
    const QString tail = QStringLiteral(") AND p.action IN (203,233,222,236,198,207,228,235) AND a.type='T' AND a.number=p.action ORDER BY "
                                        "p.protecttype DESC,p.action,p.uid ");
    const QString from = kind == TPrincipalKind::Role ? QStringLiteral("sysprotects p, master.dbo.spt_values a")
                                                      : QStringLiteral("sysprotects p,master.dbo.spt_values a");
    return QStringLiteral("SELECT p.protecttype,UPPER(a.name) as Action,USER_NAME(p.grantor)  FROM ") + from +
           QStringLiteral(" WHERE p.uid=USER_ID(") + literal + tail;
}

// Whether a row of a statement privilege query holds the permission denied: protect type 206
// (6.5, 7), "Deny" (sp_helprotect), state D (2005)
bool DeniedRow(TKLR_Cursor* q) {
    // The state field is looked for first and decides alone when present: D is denied, while G and
    // W both count as granted. A row with neither state nor protecttype also counts as granted.
    if (q->FieldExists(QStringLiteral("state"))) return q->GetFieldAsStringByName(QStringLiteral("state")).trimmed() == QLatin1String("D");
    if (!q->FieldExists(QStringLiteral("protecttype"))) return false;
    // Trimming matters because the type may come padded to a fixed width: "Deny" followed by
    // blanks would otherwise fail the comparison and be taken for a grant.
    const QString type = q->GetFieldAsStringByName(QStringLiteral("protecttype")).trimmed();
    return type == QLatin1String("206") || type.compare(QLatin1String("Deny"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Collects the privileges that are granted. A denied row is passed over, it does not take away a
// privilege added by another row. The kind must be one of the TPrincipalKind values. No exception
// leaves this method, so the loops that load one principal after another carry on when a query
// fails for one of them.
TSystemPrivileges TMSSQLSchema::ReadSystemPrivileges(int kind, const QString& name) {
    const auto k = TPrincipalKind(kind);
    TSystemPrivileges set;
    try {
        KLR_ReadCommitted(
            [&] {
                KLR_ForEachRow(Getq(), {PrivilegesQuery(k, m_version, name)}, [&](TKLR_Cursor* q) {
                    if (DeniedRow(q)) return;
                    // The inner try covers a single row. Without it an unknown permission name
                    // would reach the outer handler and the rows after it would be lost.
                    try {
                        // a group's names are the nine of the servers before 2005
                        set += PrivStrToPrivilege(q->GetFieldAsStringByName(QStringLiteral("Action")).trimmed(),
                                                  k == TPrincipalKind::Group ? vSQL8 : m_version);
                    } catch (const Exception&) {
                        // a permission the module does not know
                    }
                });
            },
            [&] { CloseAndCommit(); }, [&] { CloseAndRollback(); });
    } catch (...) {
        // the set as far as it was read
    }
    return set;
}

namespace {

// The set read into the principal while it loads (not an edit)
template <class MS>
void StoreSystemPrivileges(IKLR_BaseInterface* principal, const std::function<TSystemPrivileges(const QString&)>& read) {
    // A null principal, or one that does not implement the interface, fails this cast and is left
    // as it is. The callers pass on the result of their own casts without a test and depend on
    // this.
    auto* ms = dynamic_cast<MS*>(principal);
    if (!ms) return;
    principal->Loading();
    // The query goes by name, so the principal must have its name before this is called. The
    // reading function swallows its errors, which means a failed query still reaches Loaded and
    // leaves an empty or partial set.
    ms->SetSystemPrivileges(read(principal->GetName()));
    principal->Loaded();
}

}  // namespace

void TMSSQLSchema::LoadUserPrivileges(IKLR_User* user) {
    StoreSystemPrivileges<IKLR_MSUser>(user, [this](const QString& n) { return ReadSystemPrivileges(int(TPrincipalKind::User), n); });
}

void TMSSQLSchema::LoadGroupPrivileges(IKLR_Group* group) {
    StoreSystemPrivileges<IKLR_MSGroup>(group, [this](const QString& n) { return ReadSystemPrivileges(int(TPrincipalKind::Group), n); });
}

void TMSSQLSchema::LoadRolePrivileges(IKLR_Role* role) {
    StoreSystemPrivileges<IKLR_MSRole>(role, [this](const QString& n) { return ReadSystemPrivileges(int(TPrincipalKind::Role), n); });
}

// Reads the users in two passes: first the rows of the user query, folded into one object per
// name, then the statement privileges of each user listed.
void TMSSQLSchema::DoGetUsers() {
    TKLR_Schema::DoGetUsers();
    TKLR_InterfaceList* users = List(lkUsers);
    const bool v65 = m_version == vSQL6_5;
    KLR_ReadCommitted(
        [&] {
            KLR_ForEachRow(Getq(), {PrincipalUsersQuery(m_version)}, [&](TKLR_Cursor* q) {
                const auto text = [q](const char* field) { return q->GetFieldAsStringByName(QLatin1String(field)).trimmed(); };
                const QString name = text("UserName");
                // A name already in the list means a further role of the same user. The rows (app,
                // db_owner) and (app, db_datareader) make one user with two role names; the second
                // row only adds its role.
                IKLR_BaseInterface* listed = users->ByName(name, QString(), false);
                if (auto* user = listed ? dynamic_cast<TMSSQLDBUser*>(listed->GetImplementor()) : nullptr) {
                    user->AddRoleName(text("GroupName"));
                    return;
                }
                // The id is parsed strictly from text, so an empty or non-numeric one raises an
                // exception instead of passing as 0. This happens before the object is created,
                // and no half-filled user is left behind.
                bool ok = false;
                const QString idText = text("UserID");
                const qlonglong id = idText.toLongLong(&ok);
                if (!ok) throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(idText));
                IKLR_SchemaObject* object = CreateSchemaObject(otUser);
                auto* user = dynamic_cast<TMSSQLDBUser*>(object->GetImplementor());
                user->Loading();
                user->SetID(id);
                user->SetName(name);
                user->SetLoginName(text("LoginName"));
                // SetGroup stores the one group of 6.5, while AddRoleName adds to a list that
                // later rows may extend.
                if (v65) user->SetGroup(text("GroupName"));
                else user->AddRoleName(text("GroupName"));
                user->Loaded();
                // The user has to enter the list within the row loop, or ByName would not find it
                // for the next row and the user would be listed twice.
                users->Add(object);
            });
        },
        [&] { CloseAndCommit(); }, [&] { CloseAndRollback(); });
    // The privileges wait until the user query is closed, because ReadSystemPrivileges runs its
    // own query on Getq() as well.
    for (int i = 0; i < users->Count(); ++i) LoadUserPrivileges(dynamic_cast<IKLR_User*>(users->Get(i)));
}

void TMSSQLSchema::DoGetGroups() {
    TKLR_Schema::DoGetGroups();
    // The users are fetched before the group query starts, since DoGetUsers also works on Getq().
    // The returned list is not needed here.
    GetUsers();
    TKLR_InterfaceList* groups = List(lkGroups);
    KLR_ReadCommitted(
        [&] {
            KLR_ForEachRow(Getq(),
                           {QStringLiteral("select a.name, a.uid as id from sysusers a where (a.uid > 16383 or a.uid = 0)  "),
                            QStringLiteral("order by a.name ")},
                           [&](TKLR_Cursor* q) {
                               IKLR_SchemaObject* object = CreateSchemaObject(otGroup);
                               auto* group = dynamic_cast<TMSSQLDBGroup*>(object->GetImplementor());
                               group->Loading();
                               const int64_t id = q->GetFieldAsInt64ByName(QStringLiteral("id"));
                               group->SetID(id);
                               group->SetName(q->GetFieldAsStringByName(QStringLiteral("name")).trimmed());
                               // The query lets through uid 0 and those above 16383, so this test
                               // is true for uid 0 alone: 0 gives a system group, 16384 an
                               // ordinary one.
                               group->SetSystemGroup(id < 16384);
                               group->Loaded();
                               groups->Add(object);
                           });
        },
        [&] { CloseAndCommit(); }, [&] { CloseAndRollback(); });
    for (int i = 0; i < groups->Count(); ++i) LoadGroupPrivileges(dynamic_cast<IKLR_Group*>(groups->Get(i)));
}

void TMSSQLSchema::DoGetRoles() {
    TKLR_Schema::DoGetRoles();
    // Callers have to check the version first and use the groups on 6.5, as DoGetGrantees does.
    if (m_version == vSQL6_5) throw Exception(QStringLiteral("Roles aren't supported in MS SQL 6.5 -- internal error."));
    GetUsers();
    TKLR_InterfaceList* roles = List(lkRoles);
    const bool v9 = IsVersion9AndUp();
    KLR_ReadCommitted(
        [&] {
            KLR_ForEachRow(Getq(), {PrincipalRolesQuery(m_version), QStringLiteral("order by a.name ")}, [&](TKLR_Cursor* q) {
                const auto number = [q](const char* field) { return q->GetFieldAsIntegerByName(QLatin1String(field)); };
                IKLR_SchemaObject* object = CreateSchemaObject(otRole);
                auto* role = dynamic_cast<TMSSQLDBRole*>(object->GetImplementor());
                role->Loading();
                const int64_t id = q->GetFieldAsInt64ByName(QStringLiteral("id"));
                role->SetID(id);
                role->SetName(q->GetFieldAsStringByName(QStringLiteral("name")).trimmed());
                role->SetOwnerName(q->GetFieldAsStringByName(QStringLiteral("owner_name")).trimmed());
                const bool sqlRole = number("issqlrole") == 1;
                role->SetRoleType(sqlRole ? rtSQLRole : rtAppRole);
                // Before 2005 the id decides: a SQL role with id 0 or 16390 is a system role, one
                // with id 16400 is not. An application role is never one by this test, whatever
                // its id.
                role->SetSystemRole(sqlRole && id < 16400);
                if (v9) {
                    role->SetDefaultSchema(q->GetFieldAsStringByName(QStringLiteral("default_schema_name")).trimmed());
                    // This replaces the value derived from the id, so it must come after it: from
                    // 2005 on the catalogue itself says which roles are fixed.
                    role->SetSystemRole(number("is_fixed_role") == 1);
                }
                role->Loaded();
                roles->Add(object);
            });
        },
        [&] { CloseAndCommit(); }, [&] { CloseAndRollback(); });
    for (int i = 0; i < roles->Count(); ++i) LoadRolePrivileges(dynamic_cast<IKLR_Role*>(roles->Get(i)));
}

// The members are the user objects themselves, not copies. All users are offered, dbo included,
// and one that is not an IKLR_GroupMember is left out.
void TMSSQLSchema::DoGetGroupMembers() {
    TKLR_Schema::DoGetGroupMembers();
    TKLR_InterfaceList* users = GetUsers();
    for (int i = 0; i < users->Count(); ++i)
        if (auto* m = dynamic_cast<IKLR_GroupMember*>(users->Get(i))) m_groupMembers->Add(m);
}

// Roles come first, then users, as either can be a member of a role. System roles and the user dbo
// are left out. DoGetRoles raises an exception on 6.5, so this list is for 7.0 and later.
void TMSSQLSchema::DoGetRoleMembers() {
    TKLR_Schema::DoGetRoleMembers();
    TKLR_InterfaceList* roles = GetRoles();
    for (int i = 0; i < roles->Count(); ++i)
        if (auto* role = dynamic_cast<IKLR_Role*>(roles->Get(i)); role && !role->GetSystemRole())
            if (auto* m = dynamic_cast<IKLR_RoleMember*>(role)) m_roleMembers->Add(m);
    TKLR_InterfaceList* users = GetUsers();
    for (int i = 0; i < users->Count(); ++i)
        if (users->Get(i)->GetName() != QLatin1String("dbo"))
            if (auto* m = dynamic_cast<IKLR_RoleMember*>(users->Get(i))) m_roleMembers->Add(m);
}

// Lists the principals that privileges can be granted to: roles and users from 7.0 on, groups and
// users before that. The version test also keeps GetRoles from being called on 6.5.
void TMSSQLSchema::DoGetGrantees() {
    TKLR_Schema::DoGetGrantees();
    // An object that does not support IKLR_Grantee is dropped without an error.
    const auto add = [this](IKLR_BaseInterface* object) {
        if (auto* g = Supports<IKLR_Grantee>(object)) m_grantees->Add(g);
    };
    if (m_version >= vSQL7) {
        TKLR_InterfaceList* roles = GetRoles();
        // PUBLIC is kept although it may be marked as a system role, because privileges are
        // commonly granted to it. The other system roles are left out.
        for (int i = 0; i < roles->Count(); ++i)
            if (auto* role = dynamic_cast<IKLR_Role*>(roles->Get(i)))
                if (!role->GetSystemRole() || role->GetName().toUpper() == QLatin1String("PUBLIC")) add(roles->Get(i));
    } else {
        TKLR_InterfaceList* groups = GetGroups();
        for (int i = 0; i < groups->Count(); ++i) add(groups->Get(i));
    }
    // The user dbo is left out in any letter case: it owns the database and needs no grants.
    TKLR_InterfaceList* users = GetUsers();
    for (int i = 0; i < users->Count(); ++i)
        if (users->Get(i)->GetName().compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0) add(users->Get(i));
}

void TMSSQLSchema::DoGetGrantables() {
    TKLR_Schema::DoGetGrantables();
    TKLR_InterfaceList* grantables = List(lkGrantables);
    // All four lists are fetched before the first object is added, and their order here is the
    // order of the result. A null list is skipped. The objects are added as they are, with no
    // check for a grantable interface.
    for (TKLR_InterfaceList* list : {GetRelations(), GetStoredFunctions(), GetStoredProcedures(), GetExternalFunctions()})
        for (int i = 0; list && i < list->Count(); ++i) grantables->Add(list->Get(i));
}
