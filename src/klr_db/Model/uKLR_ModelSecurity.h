// The model's users, roles and grantees (see uKLR_ModelRecord.h).
//
// TUserT: a login's names and its password. The password is held only to be written into the
// module's statement (bound or escaped there); it is never part of a text this model writes, and
// a copy does not take it (an edited user without a new password keeps the server's); the one at
// the last Loaded is kept to tell a new one (PasswordChanged).
// TRoleT: its members (the grantees given it, not owned) and whether the server made it.
// TGranteeT: one receiver of privileges: a record per object it holds privileges on (found by
// the record's GrantableKey of the object and its kind), each privilege with a current and a
// saved state. Toggle, Grant and Revoke leave pending states; Save settles them once the
// statements ran, Reset goes back to the saved ones; GetGrantStatements sorts the pending changes
// (stAll: everything held) into the record's words (TGrantWords) and the record's
// RecordStatements writes them. A module reads the privileges held in (AddGranted, AddLoaded)
// where its LoadGrants hook says. Not reference counted: who made a grantee frees it. Bodies:
// uKLR_ModelSecurityImpl.h.
//
// DENY: a server that knows it loads denied privileges (psDenied) and gives the record a Toggled
// that cycles through psDenyPending; Grant and Revoke take a denied privilege to grant or revoke
// pending, Save settles a pending deny as denied, and the words of a record list the denies.
//
// Columns: a privilege the catalogue holds on some columns of an object only is loaded with those
// columns (AddLoaded); while its state is the loaded one it is written on its columns alone, not
// widened to the whole object. A change of it (a pending state, then saved) is one on the whole
// object, and a Save of a changed privilege forgets its columns.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "uKLR_ModelRecord.h"

namespace klrmodel {

template <class Base, class Mod>
class TUserT : public Base, public virtual IKLR_User {
public:
    TKLR_ObjectType GetObjectType() override { return otUser; }
    IKLR_BaseInterface* Copy() override {
        IKLR_BaseInterface* result = Base::Copy();
        if (auto* copy = dynamic_cast<TUserT*>(result ? result->GetImplementor() : nullptr)) {
            copy->m_first = m_first;
            copy->m_middle = m_middle;
            copy->m_last = m_last;
        }
        return result;
    }
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override {
        if (auto* c = dynamic_cast<TUserT*>(copy ? copy->GetImplementor() : nullptr)) {
            m_first = c->m_first;
            m_middle = c->m_middle;
            m_last = c->m_last;
        }
        Base::ModifyFromChangedCopy(copy);
        m_password.clear();
        m_savedPassword.clear();
    }
    // The password as at the last Loaded is kept beside it
    void Loaded() override {
        Base::Loaded();
        m_savedPassword = m_password;
    }
    // Whether the password differs from the one at the last Loaded (a new one to write)
    bool PasswordChanged() const { return m_password != m_savedPassword; }
    QString GetPassword() override { return m_password; }
    void SetPassword(const QString& value) override { Edit<Mod>(*this, TAttr::Password, m_password, value); }
    QString GetFirstName() override { return m_first; }
    void SetFirstName(const QString& value) override { Edit<Mod>(*this, TAttr::UserNames, m_first, value); }
    QString GetLastName() override { return m_last; }
    void SetLastName(const QString& value) override { Edit<Mod>(*this, TAttr::UserNames, m_last, value); }
    QString GetMiddleName() override { return m_middle; }
    void SetMiddleName(const QString& value) override { Edit<Mod>(*this, TAttr::UserNames, m_middle, value); }

private:
    QString m_password, m_savedPassword, m_first, m_middle, m_last;
};

// The members of a role or group, with the names added and removed since the last Loaded (an
// editor's changes, which the module writes as membership statements). Members are found by
// their exact name; the two name lists match without regard to case. While the owner loads,
// members come and go without the name lists. Not owned: the members are their lists' objects.
class TMemberList {
public:
    TMemberList() = default;
    TMemberList(const TMemberList&) = delete;
    TMemberList& operator=(const TMemberList&) = delete;
    // The members may be freed before their role (the schema ends its lists one by one)
    ~TMemberList() { m_items.Abandon(); }
    TInterfaceList& Items() { return m_items; }
    IKLR_RoleMember* ByName(const QString& name) const;
    // Adds a member of a name not held (its name to the added ones unless loading) and answers
    // whether it did; the name leaves the removed ones in any case
    bool Add(IKLR_RoleMember* member, bool loading);
    // Takes the member of that name out (its name off the added ones, else to the removed ones,
    // unless loading) and answers whether one was held
    bool Remove(IKLR_RoleMember* member, bool loading);
    KStringList& Added() { return m_added; }
    KStringList& Removed() { return m_removed; }
    // The list holds what `other` holds, in its order (no names noted)
    void Assign(const TMemberList& other);
    // Whether the list was filled (read from the catalogue, or begun empty for a new object)
    bool Filled() const { return m_filled; }
    void SetFilled(bool value) { m_filled = value; }

private:
    TInterfaceList m_items;  // not owned
    KStringList m_added, m_removed;
    bool m_filled = false;
};

// A role: its members (TMemberList), read by the record's LoadMembers on the first request of a
// role that is not new; AddMember and RemoveMember keep the names an editor changed until
// Loaded; GRANT and REVOKE of the role to its members as the neutral membership statements.
template <class Base, class Mod>
class TRoleT : public Base, public virtual IKLR_Role {
public:
    TKLR_ObjectType GetObjectType() override { return otRole; }
    QString GetCreateSQL() override { return QStringLiteral("CREATE ROLE ") + Mod::Delimited(this->GetSchema(), this->GetName()); }
    QString DropSQL() { return Mod::DropObject(QStringLiteral("ROLE"), Mod::Delimited(this->GetSchema(), this->GetName())); }
    TInterfaceList* GetMembers() override {
        if (!m_members.Filled()) {
            m_members.SetFilled(true);
            if (!this->IsNew()) {
                try {
                    Mod::LoadMembers(*this, m_members.Items());
                } catch (...) {
                    m_members.Items().Clear();
                    m_members.SetFilled(false);
                    throw;
                }
            }
        }
        return &m_members.Items();
    }
    // GRANT <role> TO each member
    QString GetGrantSQL() override { return MemberStatements(QStringLiteral("GRANT %1 TO %2")); }
    QString GetRevokeSQL() override { return MemberStatements(QStringLiteral("REVOKE %1 FROM %2")); }
    void AddMember(IKLR_RoleMember* member) override {
        if (!Accept<Mod>(TAttr::Members) || !member) return;
        GetMembers();
        if (m_members.Add(member, this->IsLoading())) this->Changed();
    }
    void RemoveMember(IKLR_RoleMember* member) override {
        if (!Accept<Mod>(TAttr::Members) || !member) return;
        GetMembers();
        if (m_members.Remove(member, this->IsLoading())) this->Changed();
    }
    bool GetSystemRole() override { return m_system; }
    void SetSystemRole(bool value) override { Edit<Mod>(*this, TAttr::SystemRole, m_system, value); }
    // The base's, then the names changed are settled
    void Loaded() override {
        Base::Loaded();
        m_members.Added().Clear();
        m_members.Removed().Clear();
    }
    // The base's, then the members of the copy (read there when it had not read them)
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override {
        Base::ModifyFromChangedCopy(copy);
        if (auto* c = dynamic_cast<TRoleT*>(copy ? copy->GetImplementor() : nullptr)) {
            c->GetMembers();
            this->Loading();
            m_members.Assign(c->m_members);
            m_members.SetFilled(true);
            this->Loaded();
        }
    }

protected:
    TMemberList& Members() { return m_members; }

private:
    QString MemberStatements(const QString& form) {
        QStringList lines;
        const QString role = Mod::Delimited(this->GetSchema(), this->GetName());
        TInterfaceList* members = GetMembers();
        for (int i = 0; i < members->Count(); ++i)
            if (auto* m = dynamic_cast<IKLR_RoleMember*>(members->Get(i)))
                lines << form.arg(role, Mod::GranteeText(this->GetSchema(), m->GetName(), gtUser));
        return lines.join(QLatin1Char('\n'));
    }
    TMemberList m_members;
    bool m_system = false;
};

// A toggle of one privilege state without DENY and without looking at the saved state: granted
// to revoke pending and back, not granted to grant pending and back; any other state stays
constexpr TPrivilegeState ToggledPrivilegeState(TPrivilegeState state) {
    switch (state) {
    case psGranted: return psRevokePending;
    case psNotGranted: return psGrantPending;
    case psGrantPending: return psNotGranted;
    case psRevokePending: return psGranted;
    default: return state;
    }
}

// The privileges one grantee holds on one object
struct TGrantRecord {
    QString GrantableName;
    TKLR_ObjectType GrantableKind = otUnknown;
    std::array<TPrivilegeState, 11> States, SavedStates;
    // The columns a privilege is held on where not on the whole object (empty: the whole object)
    std::array<QStringList, 11> Columns;
    TGrantRecord() {
        States.fill(psNotGranted);
        SavedStates.fill(psNotGranted);
    }
};

// The words of one record's statements, in privilege order: what is granted, revoked and denied
// on the whole object, and the privileges held on columns only
struct TGrantWords {
    struct TOnColumns {
        QString Word;
        QStringList Columns;
        bool Denied = false;
    };
    QStringList Grants, Revokes, Denies;
    std::vector<TOnColumns> OnColumns;
    bool IsEmpty() const { return Grants.isEmpty() && Revokes.isEmpty() && Denies.isEmpty() && OnColumns.empty(); }
};

// The words of a record for a statement type (Mod::PrivilegeWord gives each privilege's word;
// privileges without one are left out): grant and deny pending, or with stAll granted and
// denied too; revoke pending; a privilege held on columns and unchanged, with stAll, on its
// columns
template <class Mod>
TGrantWords GrantWordsOf(const TGrantRecord& record, TGrantStatementType statementType);

template <class Mod>
class TGranteeT : public TObject, public virtual TNonCountedObject, public virtual IKLR_Grantee {
public:
    TGranteeT(IKLR_Schema* schema, const QString& name, TGranteeType granteeType)
        : m_schema(schema), m_name(name), m_granteeType(granteeType) {}

    // The records; the module's LoadGrants reads them in on the first request
    std::vector<std::unique_ptr<TGrantRecord>>& Records();
    // The record of an object (an empty one appended when there is none); Mod::SameGrantable
    // tells kinds that count as one (tables and views, say)
    TGrantRecord& RecordOf(const QString& grantableName, TKLR_ObjectType kind);
    // Loading: a privilege the catalogue holds as granted
    void AddGranted(const QString& grantableName, TKLR_ObjectType kind, TPrivilege privilege) {
        AddLoaded(grantableName, kind, privilege, psGranted);
    }
    // Loading: a privilege the catalogue holds in `state` (current and saved), on the whole
    // object, or on `columns` only (added to the columns loaded for it before)
    void AddLoaded(const QString& grantableName, TKLR_ObjectType kind, TPrivilege privilege, TPrivilegeState state,
                   const QStringList& columns = {});
    // Whether the records were made (read, where the module reads them) already
    bool HasRecords() const { return m_records != nullptr; }

    // IKLR_Grantee
    void TogglePrivilegeState(IKLR_Grantable* grantable, TPrivileges privileges) override;
    void Grant(IKLR_Grantable* grantable, TPrivileges privileges) override;
    void Revoke(IKLR_Grantable* grantable, TPrivileges privileges) override;
    void Reset(IKLR_Grantable* grantable, TPrivileges privileges) override;
    void Save(IKLR_Grantable* grantable, TPrivileges privileges) override;
    TPrivilegeState PrivilegeState(IKLR_Grantable* grantable, TPrivilege privilege) override;
    // The statements of every record (of the one whose name is `grantableName`), as the
    // record's RecordStatements writes them; the list is the grantee's and is rebuilt by the
    // next call
    KStringList* GetGrantStatements(TGrantStatementType statementType) override {
        return GetGrantStatements(statementType, QString());
    }
    KStringList* GetGrantStatements(TGrantStatementType statementType, const QString& grantableName) override;
    QString GetName() override { return m_name; }
    TGranteeType GetGranteeType() override { return m_granteeType; }
    bool GetGrantsChanged() override { return m_changed; }
    IKLR_Schema* GetGranteeSchema() override { return m_schema; }
    TObject* GetImplementor() override { return this; }

protected:
    // For a module whose Save or Reset ends without touching the records
    void SetGrantsChanged(bool value) { m_changed = value; }
    // The grantee's statement list, emptied (an answer without statements)
    KStringList* NoStatements() {
        m_statements.Clear();
        return &m_statements;
    }

private:
    template <class F>
    void ForEach(IKLR_Grantable* grantable, TPrivileges privileges, F&& change);

    IKLR_Schema* m_schema;  // not owned
    QString m_name;
    TGranteeType m_granteeType;
    bool m_changed = false;
    std::unique_ptr<std::vector<std::unique_ptr<TGrantRecord>>> m_records;
    KStringList m_statements;
};

}  // namespace klrmodel
