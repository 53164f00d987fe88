// Privileges of the InterBase family's objects, read from RDB$USER_PRIVILEGES from both sides and
// written as GRANT and REVOKE statements; shared by the InterBase and Firebird modules.
//
// TGrantableT is the base of the objects on which privileges are granted (relations, triggers,
// procedures): it answers the GRANT statements of everyone who holds a privilege on it, read once
// per object. TGranteeImplT is a receiver of privileges (user, role, view, procedure, trigger):
// one TGranteePrivilege record per object it holds privileges on, each privilege in a state that
// the grant manager moves (toggle, grant, revoke as pending changes; Save and Reset settle them),
// and the statements that carry the pending changes out. TLoadingGranteeImplT reads its own
// records from the catalogue when they are first needed. Bodies: uIBFGranteeImpl.h.
//
// Privileges are held per object and kind: column-level grants count for the whole object. Rows of
// other kinds of privilege (a generator's usage, role membership, DDL rights), other kinds of
// grantee (functions, packages) or other kinds of object are not read. Names are bound as
// parameters of the catalogue queries and quoted by the schema in statements.
//
// What differs between the modules is the family record's GrantForms (how roles and database
// users are written), GranteeClassName and GranteeUnit (the names the grantee's dataset and
// assertions carry).
//
// Ownership: a grantee is not reference counted (_AddRef and _Release answer -1); the object that
// created it frees it. A grantable owns the grantees it read. Main thread only, no locks.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "uIBFUtil.h"
#include "uKLR_DBObjectsImpl.h"

class TKLR_Cursor;
class TKLR_Dataset;
class TKLR_Transaction;

// The statement words of each TPrivilege, in enumeration order
extern const std::array<const char*, 11> IBFPrivilegeStrings;

// How a family writes grantees in its statements
struct TIBFGrantForms {
    // A role is written "ROLE <name>" (PUBLIC stays as it is spelt either way)
    bool RoleWord;
    // A database user (gtUser) is written and read as a user; otherwise it has no statement form
    // and no catalogue code
    bool DatabaseUsers;
};

// RDB$USER_TYPE to grantee kind: 1 view, 2 trigger, 5 procedure, 8 server user, 13 role, any
// other gtUnknown
TGranteeType IntToGranteeType(int value);
// The catalogue kind under which a grantee's privileges are recorded: 8 for PUBLIC (any case)
// and for users, 13 roles, 1 views, 5 procedures, 2 triggers; -1 (no rows) for other kinds
int IBFGranteeTypeToInt(TGranteeType kind, const QString& granteeName, const TIBFGrantForms& forms);
// A catalogue privilege letter (any case): S, I, U, D, R, X; false for any other letter
bool PrivilegeFromLetter(const QString& letter, TPrivilege& privilege);
// The catalogue kinds of grantee the family reads (those IntToGranteeType names)
bool IBFIsKnownGranteeKind(int value);

// The privileges one grantee holds on one object
class TGranteePrivilege : public TObject {
public:
    TGranteePrivilege(IKLR_Grantee* grantee, const TIBFGrantForms& forms);

    QString GrantableName;  // the key, compared exactly
    std::array<TPrivilegeState, 11> States;
    // The granted privileges the catalogue holds WITH GRANT OPTION
    TPrivileges GrantOption;
    IKLR_Grantee* Grantee;  // the owning grantee (not counted)
    TIBFGrantForms Forms;

    void SetPrivilege(TPrivilege privilege, TPrivilegeState state) { States[privilege] = state; }
    // Pending grants become not granted, pending revokes granted
    void CancelPendingPrivileges();
    // The REVOKE text, then (after LF CR when both exist) the GRANT text; empty for a record of
    // another object than a non-empty `grantableName`. Granted privileges held with the grant
    // option get a GRANT of their own, after the others, ending in WITH GRANT OPTION.
    QString GetGrantStatements(TGrantStatementType statementType, const QString& grantableName = QString());
};

// The grantee's part that does not depend on the module: records, states and statements
class TIBFGranteeBase : public TObject, public virtual TNonCountedObject, public virtual IKLR_Grantee {
public:
    TIBFGranteeBase(IKLR_Schema* schema, const QString& name, TGranteeType granteeType, const TIBFGrantForms& forms);
    ~TIBFGranteeBase() override;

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

    // Records a granted privilege by its catalogue letter (a letter of no privilege kind of the
    // family is ignored); `grantOption` as RDB$GRANT_OPTION holds it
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
    // The class name the grantee's dataset carries and the unit name of its assertions
    virtual const char* ClassName() const = 0;
    virtual const char* UnitName() const = 0;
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
    TIBFGrantForms m_forms;
    std::unique_ptr<std::vector<TGranteePrivilege*>> m_privileges;
    std::unique_ptr<KStringList> m_statements;
    IKLR_Schema* m_schema;  // not counted
};

// A module's grantee (TIBSGranteeImpl, TFBGranteeImpl): the base with the family's forms
template <class Fam>
class TGranteeImplT : public TIBFGranteeBase {
public:
    TGranteeImplT(IKLR_Schema* schema, const QString& name, TGranteeType granteeType)
        : TIBFGranteeBase(schema, name, granteeType, Fam::GrantForms) {}

protected:
    const char* ClassName() const override { return Fam::GranteeClassName; }
    const char* UnitName() const override { return Fam::GranteeUnit; }
};

// A grantee that reads its records from the catalogue on first use (roles, users, views,
// procedures and triggers create one for themselves)
template <class Grantee>
class TLoadingGranteeImplT : public Grantee {
public:
    using Grantee::Grantee;
    std::vector<TGranteePrivilege*>* GetPrivileges() override {
        if (!Grantee::GetPrivileges()) this->LoadPrivileges();
        return Grantee::GetPrivileges();
    }
};

// The objects privileges are granted on, over the module's TDBObjectT class; Grantee is the
// module's plain grantee class
template <class Base, class Grantee>
class TGrantableT : public Base, public virtual IKLR_Grantable {
public:
    TGrantableT() = default;
    ~TGrantableT() override;

    // IKLR_Grantable (kind and name are the object's)
    TKLR_ObjectType GetObjectType() override { return Base::GetObjectType(); }
    QString GetName() override { return Base::GetName(); }
    // The GRANT lines of every grantee of the object (the owner's included), in the order of the
    // grantees' first rows (names descending). The grantees are read once; a failed read raises
    // and is tried again by the next call.
    KStringList* GetGrantStatements() override;
    // The grantee of exactly that name, or nullptr
    Grantee* GranteesByName(const QString& name) const;

private:
    std::unique_ptr<std::vector<std::unique_ptr<Grantee>>> m_grantees;
    std::unique_ptr<KStringList> m_grantStatements;
};
