// The model's users, roles and grantees (see uKLR_ModelRecord.h).
//
// TUserT: a login's names and its password. The password is held only to be written into the
// module's statement (bound or escaped there); it is never part of a text this model writes, and
// a copy does not take it (an edited user without a new password keeps the server's); the one at
// the last Loaded is kept to tell a new one (PasswordChanged).
// TRoleT: its members (the grantees given it, not owned) and whether the server made it.
// TGranteeT: one receiver of privileges: a record per object it holds privileges on, each
// privilege with a current and a saved state. Toggle, Grant and Revoke leave pending states; Save
// settles them once the statements ran, Reset goes back to the saved ones; GetGrantStatements
// writes the pending changes (stAll: everything held) as the record's RevokeSQL and GrantSQL. A
// module reads the granted privileges in (AddGranted) where its LoadGrants hook says. Not reference
// counted: who made a grantee frees it. Bodies: uKLR_ModelSecurityImpl.h.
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

template <class Base, class Mod>
class TRoleT : public Base, public virtual IKLR_Role {
public:
    TKLR_ObjectType GetObjectType() override { return otRole; }
    QString GetCreateSQL() override { return QStringLiteral("CREATE ROLE ") + Mod::Delimited(this->GetSchema(), this->GetName()); }
    QString DropSQL() { return Mod::DropObject(QStringLiteral("ROLE"), Mod::Delimited(this->GetSchema(), this->GetName())); }
    TInterfaceList* GetMembers() override { return &m_members; }
    // GRANT <role> TO each member
    QString GetGrantSQL() override { return MemberStatements(QStringLiteral("GRANT %1 TO %2")); }
    QString GetRevokeSQL() override { return MemberStatements(QStringLiteral("REVOKE %1 FROM %2")); }
    void AddMember(IKLR_RoleMember* member) override {
        if (!Accept<Mod>(TAttr::Members) || !member || m_members.IndexOf(member) >= 0) return;
        m_members.Add(member);
        this->Changed();
    }
    void RemoveMember(IKLR_RoleMember* member) override {
        if (!Accept<Mod>(TAttr::Members) || !member || m_members.IndexOf(member) < 0) return;
        m_members.Remove(member);
        this->Changed();
    }
    bool GetSystemRole() override { return m_system; }
    void SetSystemRole(bool value) override { Edit<Mod>(*this, TAttr::SystemRole, m_system, value); }

private:
    QString MemberStatements(const QString& form) {
        QStringList lines;
        const QString role = Mod::Delimited(this->GetSchema(), this->GetName());
        for (int i = 0; i < m_members.Count(); ++i)
            if (auto* m = dynamic_cast<IKLR_RoleMember*>(m_members.Get(i)))
                lines << form.arg(role, Mod::GranteeText(this->GetSchema(), m->GetName(), gtUser));
        return lines.join(QLatin1Char('\n'));
    }
    TInterfaceList m_members;  // not owned
    bool m_system = false;
};

// The privileges one grantee holds on one object
struct TGrantRecord {
    QString GrantableName;
    TKLR_ObjectType GrantableKind = otUnknown;
    std::array<TPrivilegeState, 11> States, SavedStates;
    TGrantRecord() {
        States.fill(psNotGranted);
        SavedStates.fill(psNotGranted);
    }
};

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
    void AddGranted(const QString& grantableName, TKLR_ObjectType kind, TPrivilege privilege);

    // IKLR_Grantee
    void TogglePrivilegeState(IKLR_Grantable* grantable, TPrivileges privileges) override;
    void Grant(IKLR_Grantable* grantable, TPrivileges privileges) override;
    void Revoke(IKLR_Grantable* grantable, TPrivileges privileges) override;
    void Reset(IKLR_Grantable* grantable, TPrivileges privileges) override;
    void Save(IKLR_Grantable* grantable, TPrivileges privileges) override;
    TPrivilegeState PrivilegeState(IKLR_Grantable* grantable, TPrivilege privilege) override;
    // The REVOKE, then the GRANT statement of every record (of the one of `grantableName`); the
    // list is the grantee's and is rebuilt by the next call
    KStringList* GetGrantStatements(TGrantStatementType statementType) override {
        return GetGrantStatements(statementType, QString());
    }
    KStringList* GetGrantStatements(TGrantStatementType statementType, const QString& grantableName) override;
    QString GetName() override { return m_name; }
    TGranteeType GetGranteeType() override { return m_granteeType; }
    bool GetGrantsChanged() override { return m_changed; }
    IKLR_Schema* GetGranteeSchema() override { return m_schema; }
    TObject* GetImplementor() override { return this; }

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
