// Privileges of InterBase objects, read from RDB$USER_PRIVILEGES from both sides and written as
// GRANT and REVOKE statements.
//
// TIBSGrantable is the base of the objects on which privileges are granted (relations, triggers,
// procedures): it answers the GRANT statements of everyone who holds a privilege on it, read once
// per object. TIBSGranteeImpl is a receiver of privileges (user, role, view, procedure, trigger):
// one TGranteePrivilege record per object it holds privileges on, each privilege in a state that
// the grant manager moves (toggle, grant, revoke as pending changes; Save and Reset settle them),
// and the statements that carry the pending changes out. TIBSLoadingGranteeImpl reads its own
// records from the catalogue when they are first needed.
//
// Privileges are held per object and kind: column-level grants count for the whole object and no
// grant option is kept. Rows of other kinds of privilege (a generator's usage, role membership,
// DDL rights), other kinds of grantee (functions, packages) or other kinds of object are not read.
// Names are bound as parameters of the catalogue queries and quoted by the schema in statements.
//
// Ownership: a grantee is not reference counted (_AddRef and _Release answer -1); the object that
// created it frees it. A grantable owns the grantees it read. Main thread only, no locks.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "uIBSDBObject.h"

class TKLR_Dataset;
class TKLR_Transaction;

// The statement words of each TPrivilege, in enumeration order
extern const std::array<const char*, 11> PrivilegeStrings;

// RDB$USER_TYPE to grantee kind: 1 view, 2 trigger, 5 procedure, 8 server user, 13 role, any
// other gtUnknown
TGranteeType IntToGranteeType(int value);
// The catalogue kind under which a grantee's privileges are recorded: 8 for PUBLIC (any case)
// and for users, 13 roles, 1 views, 5 procedures, 2 triggers; -1 (no rows) for other kinds
int GranteeTypeToInt(TGranteeType kind, const QString& granteeName);
// A catalogue privilege letter (any case): S, I, U, D, R, X; false for any other letter
bool PrivilegeFromLetter(const QString& letter, TPrivilege& privilege);

// The privileges one grantee holds on one object
class TGranteePrivilege : public TObject {
public:
    explicit TGranteePrivilege(IKLR_Grantee* grantee);

    QString GrantableName;  // the key, compared exactly
    std::array<TPrivilegeState, 11> States;
    // The granted privileges the catalogue holds WITH GRANT OPTION
    TPrivileges GrantOption;
    IKLR_Grantee* Grantee;  // the owning grantee (not counted)

    void SetPrivilege(TPrivilege privilege, TPrivilegeState state) { States[privilege] = state; }
    // Pending grants become not granted, pending revokes granted
    void CancelPendingPrivileges();
    // The REVOKE text, then (after LF CR when both exist) the GRANT text; empty for a record of
    // another object than a non-empty `grantableName`. Granted privileges held with the grant
    // option get a GRANT of their own, after the others, ending in WITH GRANT OPTION.
    QString GetGrantStatements(TGrantStatementType statementType, const QString& grantableName = QString());
};

class TIBSGranteeImpl : public TObject, public virtual TNonCountedObject, public virtual IKLR_Grantee {
public:
    TIBSGranteeImpl(IKLR_Schema* schema, const QString& name, TGranteeType granteeType);
    // Frees the records, the statement list, the dataset and the transaction
    ~TIBSGranteeImpl() override;

    // The privilege records; nullptr until first needed (a loading grantee loads them here)
    virtual std::vector<TGranteePrivilege*>* GetPrivileges() { return m_privileges.get(); }

    // IKLR_Grantee
    void TogglePrivilegeState(IKLR_Grantable* grantable, TPrivileges privileges) override;
    void Grant(IKLR_Grantable* grantable, TPrivileges privileges) override;
    void Revoke(IKLR_Grantable* grantable, TPrivileges privileges) override;
    // Reset and Save change nothing while no record exists
    void Reset(IKLR_Grantable* grantable, TPrivileges privileges) override;
    void Save(IKLR_Grantable* grantable, TPrivileges privileges) override;
    TPrivilegeState PrivilegeState(IKLR_Grantable* grantable, TPrivilege privilege) override;
    // The lines of every record (of the one of `grantableName`); the list is the grantee's and
    // is rebuilt by the next call. stAll loads the records when there are none yet.
    KStringList* GetGrantStatements(TGrantStatementType statementType) override;
    KStringList* GetGrantStatements(TGrantStatementType statementType, const QString& grantableName) override;
    QString GetName() override { return m_name; }
    TGranteeType GetGranteeType() override { return m_granteeType; }
    bool GetGrantsChanged() override { return m_grantsChanged; }
    IKLR_Schema* GetGranteeSchema() override { return m_schema; }
    TObject* GetImplementor() override { return this; }

    // Sets the privilege of `letter` on the object's record (made when missing) to granted; a
    // letter of no privilege kind of this module is ignored
    // Records a granted privilege by its catalogue letter; `grantOption` as RDB$GRANT_OPTION
    // holds it
    void AddPrivilege(const QString& grantableName, const QString& letter, bool grantOption = false);
    // The record of that object, appended (nothing granted) when there is none
    TGranteePrivilege* PrivilegeForGrantable(const QString& grantableName);
    // Reads the grantee's privileges on relations and procedures. A failure rolls back, forgets
    // the records read so far and raises the error.
    void LoadPrivileges();
    void CancelPendingPrivileges();
    void CloseAndCommit();
    void CloseAndRollback();
    TKLR_Dataset* Getq();
    TKLR_Transaction* Gettrans();

protected:
    // Creates the empty record list
    void CreatePrivileges();
    void FreePrivileges();

private:
    template <class F>
    void ForEach(IKLR_Grantable* grantable, TPrivileges privileges, F&& change);

    TKLR_Dataset* m_q = nullptr;
    TKLR_Transaction* m_trans = nullptr;
    bool m_grantsChanged = false;
    QString m_name;
    TGranteeType m_granteeType;
    std::unique_ptr<std::vector<TGranteePrivilege*>> m_privileges;
    std::unique_ptr<KStringList> m_statements;
    IKLR_Schema* m_schema;  // not counted
};

// A grantee that reads its records from the catalogue on first use (roles, users, views,
// procedures and triggers create one for themselves)
class TIBSLoadingGranteeImpl : public TIBSGranteeImpl {
public:
    using TIBSGranteeImpl::TIBSGranteeImpl;
    std::vector<TGranteePrivilege*>* GetPrivileges() override;
};

class TIBSGrantable : public TIBSDBObject, public virtual IKLR_Grantable {
public:
    TIBSGrantable() = default;
    ~TIBSGrantable() override;

    // IKLR_Grantable (kind and name are the object's)
    TKLR_ObjectType GetObjectType() override { return TIBSDBObject::GetObjectType(); }
    QString GetName() override { return TIBSDBObject::GetName(); }
    // The GRANT lines of every grantee of the object (the owner's included), in the order of the
    // grantees' first rows (names descending). The grantees are read once; a failed read raises
    // and is tried again by the next call.
    KStringList* GetGrantStatements() override;
    // The grantee of exactly that name, or nullptr
    TIBSGranteeImpl* GranteesByName(const QString& name) const;

private:
    std::unique_ptr<std::vector<std::unique_ptr<TIBSGranteeImpl>>> m_grantees;
    std::unique_ptr<KStringList> m_grantStatements;
};
