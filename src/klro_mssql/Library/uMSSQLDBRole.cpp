/*
 * Keeps the members and privileges of database groups and roles and writes the SQL that creates,
 * changes and drops them. Members are read by a query that yields names, which are looked up among
 * the schema's own objects. Edits are held as Added and Removed names and as the difference
 * between m_privileges and m_loadedPrivileges; the grant, revoke and modified-script methods are
 * built from these. Loaded carries membership over to the user objects and takes the current
 * privileges as the new baseline, so the SQL for a change has to be asked for before Loaded runs.
 */
#include "uMSSQLDBRole.h"

#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_PasswordMask.h"
#include "uKLR_Statement.h"
#include "uKLR_StringList.h"
#include "uMSSQLGrantee.h"
#include "uSQLText.h"

using namespace klrms;

// Instantiates the role template's members for these two arguments in this source file, so the
// template's definitions must be visible here.
template class klrmodel::TRoleT<TMSSQLDBObject, TMSSQLModule>;

namespace {

// "EXEC <procedure> '<first>', '<second>'"
QString ExecWithTwoNames(const char* procedure, const QString& first, const QString& second) {
    // Both names are filled in by one arg call, so a "%3" inside a name stays as it is. A quote in
    // a name is doubled and does not end the literal.
    return QStringLiteral("EXEC %1 %2, %3").arg(QLatin1String(procedure), SQLQuotedString(first), SQLQuotedString(second));
}

// The members' query of a group or role (6.5: the users whose group it is)
QString MembersQuery(const QString& name, bool sysusers) {
    // The group's own row has uid equal to gid and would otherwise be listed as its own member.
    // This form returns the column name, the procedure returns MemberName, and the caller must ask
    // for the matching one.
    if (sysusers) return QStringLiteral("SELECT name FROM sysusers WHERE gid=USER_ID(%1) AND uid!=gid ORDER BY name ").arg(SQLQuotedString(name));
    return QStringLiteral("EXEC sp_helprolemember ") + SQLQuotedString(name);
}

// The names the query gives in `column`, each found in `lookup` (by exact name) into `into`
void ReadMemberRows(TMSSQLDBObject& object, const QString& sql, const QString& column, TInterfaceList* lookup, TInterfaceList& into) {
    // This is the cursor ForEachRow also uses, so the old text is cleared first and no other read
    // of the same object may be in progress.
    TKLR_Cursor* q = object.Getq();
    q->GetSQL().Clear();
    q->GetSQL().Add(sql);
    try {
        q->Open();
        // A name the lookup list does not hold is passed over without an error, so the result can
        // be shorter than the query's rows.
        for (; !q->GetEof(); q->Next())
            if (IKLR_RoleMember* m = RoleMemberByName(lookup, q->GetFieldAsStringByName(column).trimmed())) into.Add(m);
    } catch (...) {
        // The rows read before the error stay in the target list; a caller that keeps the list has
        // to empty it, as TMSSQLDBGroup::GetMembers does.
        q->Close();
        throw;
    }
    object.CloseAndCommit();
}

// Lines each begun by CR LF, the whole trimmed
QString JoinedStatementLines(const QStringList& lines) {
    // Trimming removes the CR LF in front of the first line: A and B become A, CR LF, B. With no
    // lines the result is an empty string, which means there is nothing to run.
    QString text;
    for (const QString& l : lines) text += QStringLiteral("\r\n") + l;
    return text.trimmed();
}

// Null stands for every kind of miss: no schema, no user list, no such name, or an object that is
// not an IKLR_MSUser. Callers test only the result.
IKLR_MSUser* UserNamed(IKLR_Schema* schema, const QString& name) {
    TKLR_InterfaceList* users = schema ? schema->GetUsers() : nullptr;
    return users ? dynamic_cast<IKLR_MSUser*>(users->ByName(name, QString(), false)) : nullptr;
}

// Returns the class itself and not an interface, because Loaded has to call Loading, RemoveMember,
// AddMember and Loaded on the other group.
TMSSQLDBGroup* GroupNamed(IKLR_Schema* schema, const QString& name) {
    TKLR_InterfaceList* groups = schema ? schema->GetGroups() : nullptr;
    IKLR_BaseInterface* g = groups ? groups->ByName(name, QString(), false) : nullptr;
    return g ? dynamic_cast<TMSSQLDBGroup*>(g->GetImplementor()) : nullptr;
}

// The member statements of the names noted (empty ones left out)
void AddMemberItems(TKLR_SchemaObject& object, const KStringList& names, const std::function<QString(const QString&)>& sql,
                    const QString& end, const char* title) {
    // The callback gives the statement for one name, so joining and leaving share this loop; each
    // statement becomes an item of its own with the script terminator added.
    for (const QString& n : names.Lines())
        if (!n.trimmed().isEmpty()) object.AddDDLItem(sql(n) + end, QString::fromLatin1(title));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Groups

TMSSQLDBGroup::TMSSQLDBGroup() = default;
TMSSQLDBGroup::~TMSSQLDBGroup() = default;

IInterface* TMSSQLDBGroup::QueryInterfaceObject(const TGUID& iid) {
    // Grantee requests are answered with what Grantee() returns; other interfaces are left to the
    // base.
    if (iid == IKLR_Grantee::IID) return Grantee();
    return TMSSQLDBObject::QueryInterfaceObject(iid);
}

TInterfaceList* TMSSQLDBGroup::GetMembers() {
    if (!m_members.Filled()) {
        // Marked as filled before the read, so that a call arriving during it gets the list
        // instead of starting a second query on the same cursor.
        m_members.SetFilled(true);
        // For a new group, another server version or a missing schema, the list counts as filled
        // and stays empty.
        if (!IsNew() && Version() == vSQL6_5 && GetSchema()) {
            try {
                ReadMemberRows(*this, MembersQuery(GetName(), true), QStringLiteral("name"), GetSchema()->GetGroupMembers(), m_members.Items());
            } catch (...) {
                // Drops the rows read so far and takes the mark back, so the next call reads from
                // the start instead of returning half a list.
                m_members.Items().Clear();
                m_members.SetFilled(false);
                throw;
            }
        }
    }
    return &m_members.Items();
}

void TMSSQLDBGroup::AddMember(IKLR_GroupMember* member) {
    if (!member) return;
    // The stored members are read before the edit; otherwise a later first read would add its rows
    // to a list that had already been changed.
    GetMembers();
    if (m_members.Add(member, IsLoading())) Changed();
}

void TMSSQLDBGroup::RemoveMember(IKLR_GroupMember* member) {
    if (!member) return;
    // As in AddMember, the list must be complete first, or there would be nothing to remove the
    // member from.
    GetMembers();
    if (m_members.Remove(member, IsLoading())) Changed();
}

void TMSSQLDBGroup::Loaded() {
    IKLR_Schema* schema = GetSchema();
    // Runs only when no Loading is open. The bracketed calls on other groups below therefore skip
    // this part and do not set off further moves.
    if (!IsLoading()) {
        for (const QString& name : m_members.Added().Lines()) {
            IKLR_MSUser* user = UserNamed(schema, name);
            if (!user || user->GetGroup() == GetName()) continue;
            // A user has one group, so joining this one means leaving the last. If ann moves from
            // sales to ops, ops finds sales through her GetGroup, removes her there and only then
            // sets her group to ops. Setting the group first would lose the way back to sales.
            if (TMSSQLDBGroup* previous = GroupNamed(schema, user->GetGroup()); previous && previous != this) {
                previous->Loading();
                previous->RemoveMember(dynamic_cast<IKLR_GroupMember*>(user));
                previous->Loaded();
            }
        }
        for (int i = 0; i < m_members.Items().Count(); ++i)
            if (auto* user = dynamic_cast<IKLR_MSUser*>(m_members.Items().Get(i))) user->SetGroup(GetName());
    }
    TMSSQLDBObject::Loaded();
    m_members.Added().Clear();
    // The names are copied before the list is cleared, since the loop below still needs them after
    // the edit has been closed.
    const QStringList removed = m_members.Removed().Lines();
    m_members.Removed().Clear();
    for (const QString& name : removed) {
        IKLR_MSUser* user = UserNamed(schema, name);
        if (!user) continue;
        // Leaving a group means falling back to public, which matches the sp_changegroup statement
        // GetRevokeSQL writes. The public group's own list is brought up to date too, unless it is
        // the group being reloaded.
        user->SetGroup(QStringLiteral("public"));
        if (TMSSQLDBGroup* publicGroup = GroupNamed(schema, QStringLiteral("public")); publicGroup && publicGroup != this) {
            publicGroup->Loading();
            publicGroup->AddMember(dynamic_cast<IKLR_GroupMember*>(user));
            publicGroup->Loaded();
        }
    }
    // From here on both privilege sets are equal, so the grant and revoke texts hold no privilege
    // statements until the next edit.
    m_loadedPrivileges = m_privileges;
}

IKLR_BaseInterface* TMSSQLDBGroup::Copy() {
    IKLR_BaseInterface* result = TMSSQLDBObject::Copy();
    if (auto* copy = dynamic_cast<TMSSQLDBGroup*>(result ? result->GetImplementor() : nullptr)) {
        copy->Loading();
        copy->m_system = m_system;
        copy->m_privileges = m_privileges;
        // Loaded makes the copied privileges the copy's baseline, so it starts without pending
        // privilege changes.
        copy->Loaded();
    }
    return result;
}

void TMSSQLDBGroup::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    TMSSQLDBObject::ModifyFromChangedCopy(copy);
    auto* c = dynamic_cast<TMSSQLDBGroup*>(copy ? copy->GetImplementor() : nullptr);
    if (!c) return;
    // Makes the copy read its members before they are assigned; an unread list would pass on as
    // empty and then be marked as filled here.
    c->GetMembers();
    Loading();
    m_members.Assign(c->m_members);
    m_members.SetFilled(true);
    Loaded();
}

QString TMSSQLDBGroup::GetCreateSQL() { return QStringLiteral("EXEC sp_addgroup ") + SQLQuotedString(GetName()); }
QString TMSSQLDBGroup::GetDropSQL() { return QStringLiteral("EXEC sp_dropgroup ") + SQLQuotedString(GetName()); }

QString TMSSQLDBGroup::GetGrantSQL() {
    QStringList lines;
    // The procedure takes the group first and the user second.
    for (const QString& m : m_members.Added().Lines()) lines << ExecWithTwoNames("sp_changegroup", GetName(), m);
    // Only what was gained is granted: with A and B set now and A loaded before, the difference is
    // B. GetRevokeSQL subtracts the other way round to find what was lost.
    lines << MSSQLSystemPrivilegeStatements(m_privileges - m_loadedPrivileges, Version(), GetName(), true);
    return JoinedStatementLines(lines);
}

QString TMSSQLDBGroup::GetRevokeSQL() {
    QStringList lines;
    // There is no statement for leaving a group; the user is moved to public instead.
    for (const QString& m : m_members.Removed().Lines()) lines << ExecWithTwoNames("sp_changegroup", QStringLiteral("public"), m);
    lines << MSSQLSystemPrivilegeStatements(m_loadedPrivileges - m_privileges, Version(), GetName(), false);
    return JoinedStatementLines(lines);
}

TDDLList* TMSSQLDBGroup::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = TMSSQLDBObject::ExtractDDL(options);
    const QString end = MSSQLScriptTerminator(options);
    const TVersion version = Version();
    const auto join = [&](const QString& member) { return ExecWithTwoNames("sp_changegroup", GetName(), member); };
    // Without meoModified the script describes the whole group from its current state; with it,
    // only the pending changes are written.
    if (!options.Contains(meoModified)) {
        // A system group exists on every server, so a remark takes the place of the create
        // statement; its members and privileges are still written out.
        if (m_system) AddDDLItem(QStringLiteral("/* %1 is a system defined group - no \"sp_addgroup\" statement */").arg(GetName()), QString());
        else AddDDLItem(GetCreateSQL() + end, QStringLiteral("Create Group"));
        TInterfaceList* members = GetMembers();
        for (int i = 0; i < members->Count(); ++i)
            if (auto* m = dynamic_cast<IKLR_RoleMember*>(members->Get(i))) AddDDLItem(join(m->GetName()) + end, QStringLiteral("Adding a group member"));
        for (const QString& s : MSSQLSystemPrivilegeStatements(m_privileges, version, GetName(), true))
            AddDDLItem(s + end, QStringLiteral("Grant Privilege"));
        return list;
    }
    AddMemberItems(*this, m_members.Added(), join, end, "Adding a group member");
    AddMemberItems(
        *this, m_members.Removed(), [](const QString& m) { return ExecWithTwoNames("sp_changegroup", QStringLiteral("public"), m); }, end,
        "Dropping a group member");
    // Each change comes with a flag telling a grant from a revoke, which picks the item's title.
    for (const auto& [sql, grant] : MSSQLSystemPrivilegeChanges(m_privileges, m_loadedPrivileges, version, GetName()))
        AddDDLItem(sql + end, grant ? QStringLiteral("Grant Privilege") : QStringLiteral("Revoke Privilege"));
    return list;
}

// ---------------------------------------------------------------------------------------------
// Roles

void TMSSQLModule::LoadMembers(IKLR_Role& role, TInterfaceList& into) {
    // A role implemented by another class is ignored and the list stays as it was.
    if (auto* ms = dynamic_cast<TMSSQLDBRole*>(role.GetImplementor())) ms->ReadMembers(into);
}

TMSSQLDBRole::TMSSQLDBRole() = default;
TMSSQLDBRole::~TMSSQLDBRole() = default;

IInterface* TMSSQLDBRole::QueryInterfaceObject(const TGUID& iid) {
    if (iid == IKLR_Grantee::IID) return Grantee();
    return Model::QueryInterfaceObject(iid);
}

QString TMSSQLDBRole::GetExtendedText() {
    return m_type == rtAppRole ? QStringLiteral("Application Role") : QStringLiteral("Database Role");
}

void TMSSQLDBRole::ReadMembers(TInterfaceList& into) {
    // An application role has no members, so it leaves the list empty without running a query.
    if (m_type != rtSQLRole || !GetSchema()) return;
    // On 6.5 the role is read like a group, through sysusers; the query and the name of its result
    // column have to change together.
    const bool old = Version() == vSQL6_5;
    ReadMemberRows(*this, MembersQuery(GetName(), old), old ? QStringLiteral("name") : QStringLiteral("MemberName"),
                   GetSchema()->GetRoleMembers(), into);
}

void TMSSQLDBRole::AddMember(IKLR_RoleMember* member) {
    // The kind is checked before the model's list is touched. ReadMembers and ExtractDDL keep to
    // the same rule.
    KLR_ASSERT(m_type == rtSQLRole, "uMSSQLDBRole", QStringLiteral("An application role has no members."));
    Model::AddMember(member);
}

void TMSSQLDBRole::RemoveMember(IKLR_RoleMember* member) {
    KLR_ASSERT(m_type == rtSQLRole, "uMSSQLDBRole", QStringLiteral("An application role has no members."));
    Model::RemoveMember(member);
}

void TMSSQLDBRole::Loaded() {
    IKLR_Schema* schema = GetSchema();
    // Members() is used and not GetMembers(), so a reload does not start a query; if the members
    // were never read, there is nothing to pass on to the users.
    if (!IsLoading() && Members().Filled()) {
        TInterfaceList& members = Members().Items();
        for (int i = 0; i < members.Count(); ++i)
            if (auto* user = dynamic_cast<IKLR_MSUser*>(members.Get(i)))
                if (user->GetRoles()->IndexOf(GetName()) < 0) {
                    // A user can hold several roles, so the name is added to a copy of the list
                    // and handed back through SetRoles: a user with a and b who joins c ends with
                    // a, b, c. The test above keeps a role from being listed twice.
                    KStringList roles(*user->GetRoles());
                    roles.Add(GetName());
                    user->SetRoles(roles);
                }
    }
    // Done ahead of Model::Loaded, while Removed is still as the edits left it. A user whose list
    // no longer has the role is skipped.
    for (const QString& name : Members().Removed().Lines())
        if (IKLR_MSUser* user = UserNamed(schema, name)) {
            KStringList roles(*user->GetRoles());
            const int i = roles.IndexOf(GetName());
            if (i < 0) continue;
            roles.Delete(i);
            user->SetRoles(roles);
        }
    Model::Loaded();
    // The new baseline for privileges and default schema, against which ExtractDDL looks for
    // changes.
    m_loadedPrivileges = m_privileges;
    m_loadedDefaultSchema = m_defaultSchema;
}

IKLR_BaseInterface* TMSSQLDBRole::Copy() {
    IKLR_BaseInterface* result = Model::Copy();
    if (auto* copy = dynamic_cast<TMSSQLDBRole*>(result ? result->GetImplementor() : nullptr)) {
        copy->Loading();
        copy->m_type = m_type;
        copy->SetSystemRole(GetSystemRole());
        copy->m_privileges = m_privileges;
        copy->m_defaultSchema = m_defaultSchema;
        // Closing the load sets the copy's baselines to the values just copied, so it reports no
        // changed privileges or default schema.
        copy->Loaded();
    }
    return result;
}

void TMSSQLDBRole::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    Model::ModifyFromChangedCopy(copy);
    auto* c = dynamic_cast<TMSSQLDBRole*>(copy ? copy->GetImplementor() : nullptr);
    if (!c) return;
    Loading();
    m_defaultSchema = c->m_defaultSchema;
    // Also moves m_loadedDefaultSchema to the schema just taken over, so it no longer counts as a
    // change.
    Loaded();
}

// The password is a parameter so that the real and the masked statement come from the same code. A
// database role ignores it. From vSQL9 on, names are written as delimited identifiers; the older
// procedures take them as string literals.
QString TMSSQLDBRole::CreateSQL(const QString& password) {
    const bool v9 = Version() >= vSQL9;
    if (m_type == rtSQLRole) {
        if (v9) return QStringLiteral("CREATE ROLE %1 AUTHORIZATION %2").arg(GetDelimitedName(), TMSSQLModule::DelimitedPart(GetOwnerName()));
        return ExecWithTwoNames("sp_addrole", GetName(), GetOwnerName());
    }
    if (!v9) return ExecWithTwoNames("sp_addapprole", GetName(), password);
    QString sql = QStringLiteral("CREATE APPLICATION ROLE ") + GetDelimitedName() + QStringLiteral(" WITH PASSWORD = ") + SQLQuotedString(password);
    // The clause is left out when no schema is set, and the older procedure has no place for it.
    if (!m_defaultSchema.isEmpty()) sql += QStringLiteral(", DEFAULT_SCHEMA = ") + TMSSQLModule::DelimitedPart(m_defaultSchema);
    return sql;
}

QString TMSSQLDBRole::GetCreateSQL() { return CreateSQL(m_password); }

// For showing only: the text has the mask where the password would be and must not be run in place
// of GetCreateSQL.
QString TMSSQLDBRole::DisplayCreateSQL() { return CreateSQL(m_type == rtAppRole ? PasswordMask() : m_password); }

QString TMSSQLDBRole::GetDropSQL() {
    const bool v9 = Version() >= vSQL9;
    // The kind and the version choose among four statements; as in CreateSQL, the older two call a
    // procedure with a quoted name.
    if (m_type == rtSQLRole) return v9 ? QStringLiteral("DROP ROLE ") + GetDelimitedName() : QStringLiteral("EXEC sp_droprole ") + SQLQuotedString(GetName());
    return v9 ? QStringLiteral("DROP APPLICATION ROLE ") + GetDelimitedName() : QStringLiteral("EXEC sp_dropapprole ") + SQLQuotedString(GetName());
}

QString TMSSQLDBRole::GetGrantSQL() {
    QStringList lines;
    // Unlike sp_changegroup, this adds to the roles the user already has. The role's name comes
    // first, then the member's.
    for (const QString& m : Members().Added().Lines()) lines << ExecWithTwoNames("sp_addrolemember", GetName(), m);
    lines << MSSQLSystemPrivilegeStatements(m_privileges - m_loadedPrivileges, Version(), GetName(), true);
    return JoinedStatementLines(lines);
}

QString TMSSQLDBRole::GetRevokeSQL() {
    QStringList lines;
    // Names the role being left, since a user may be in several; a group's revoke names public
    // instead.
    for (const QString& m : Members().Removed().Lines()) lines << ExecWithTwoNames("sp_droprolemember", GetName(), m);
    lines << MSSQLSystemPrivilegeStatements(m_loadedPrivileges - m_privileges, Version(), GetName(), false);
    return JoinedStatementLines(lines);
}

TDDLList* TMSSQLDBRole::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = Model::ExtractDDL(options);
    const QString end = MSSQLScriptTerminator(options);
    const TVersion version = Version();
    const auto add = [&](const QString& m) { return ExecWithTwoNames("sp_addrolemember", GetName(), m); };
    if (!options.Contains(meoModified)) {
        if (GetSystemRole()) {
            AddDDLItem(QStringLiteral("/* %1 is a system defined role - no \"sp_addrole\" statement */").arg(GetName()), QString());
        } else {
            AddDDLItem(GetCreateSQL() + end, QStringLiteral("Create Role"));
            // Marks the item added just before, found as the last in the list, so no other item
            // may be added in between. Its SQL keeps the real password and only the displayed text
            // is masked.
            if (m_type == rtAppRole) list->Get(list->Count() - 1)->DisplaySQL = DisplayCreateSQL() + end;
        }
        if (m_type == rtSQLRole) {
            TInterfaceList* members = GetMembers();
            for (int i = 0; i < members->Count(); ++i)
                if (auto* m = dynamic_cast<IKLR_RoleMember*>(members->Get(i))) AddDDLItem(add(m->GetName()) + end, QStringLiteral("Adding a role member"));
        }
        for (const QString& s : MSSQLSystemPrivilegeStatements(m_privileges, version, GetName(), true))
            AddDDLItem(s + end, QStringLiteral("Grant Privilege"));
        return list;
    }
    // Compared with the value at the last Loaded, so an unchanged schema writes nothing. Database
    // roles have no default schema and are left out.
    if (m_type == rtAppRole && m_defaultSchema != m_loadedDefaultSchema)
        AddDDLItem(QStringLiteral("ALTER APPLICATION ROLE %1 WITH DEFAULT_SCHEMA = %2").arg(GetDelimitedName(), TMSSQLModule::DelimitedPart(m_defaultSchema)) +
                       end,
                   QStringLiteral("Alter Role"));
    AddMemberItems(*this, Members().Added(), add, end, "Adding a role member");
    AddMemberItems(
        *this, Members().Removed(), [this](const QString& m) { return ExecWithTwoNames("sp_droprolemember", GetName(), m); }, end,
        "Dropping a role member");
    // Both privilege sets are compared in one call, after the membership changes; equal sets give
    // no items.
    for (const auto& [sql, grant] : MSSQLSystemPrivilegeChanges(m_privileges, m_loadedPrivileges, version, GetName()))
        AddDDLItem(sql + end, grant ? QStringLiteral("Grant Privilege") : QStringLiteral("Revoke Privilege"));
    return list;
}
