// Privileges on SQL Server: the object privileges of a grantee (TMSSQLGranteeImpl: a database
// user, group or role), the grants held on one object (TMSSQLGrantableImpl: a table, view,
// procedure, function or extended procedure), and the statement privileges of users, groups and
// roles (klrms::TSystemPrivilege, their statement names per version, the schema's loaders).
//
// The records, their states and the statement list are the object model's grantee
// (klrmodel::TGranteeT); the module record adds what SQL Server has besides: DENY (a toggle
// cycles granted, deny pending, revoke pending), statements in the order REVOKE, GRANT, DENY each
// ending in a line "GO", and privileges held on some columns only, which are written on their
// columns while unchanged. The catalogue keeps privileges in sysprotects (action, protecttype,
// the column bitmap); a grant with grant option reads as a plain grant.
//
// Objects are known by owner and name (MSSQLGrantableKey): grants on dbo.T and joe.T are two
// records, and every statement names the object owner-qualified and delimited, so that a 2005
// server does not resolve the name in the grantor's default schema.
//
// A grantable holds grantees of its own, made for it alone from the catalogue's rows on its
// first statement request (not the schema's grantees); a grantee named there that the schema
// does not list is a role when named public, else a user. Objects that answer IKLR_Grantable
// hold a TMSSQLGrantableHolder and answer with its Get (see TMSSQLRelation).
//
// Not reference counted: the principal or object that made a grantee or grantable frees it.
// Main thread of the schema's connection only.
#pragma once

#include <memory>
#include <vector>

#include "uKLR_DBObjectsImpl.h"
#include "uKLR_ModelSecurity.h"
#include "uMSSQLModule.h"

class KStringList;
class TKLR_Cursor;

// The catalogue's action code as a privilege; raises "uMSSQLGrantee-IntToPrivilege: Unknown
// privilege: <code>" for a code other than the six
TPrivilege MSSQLIntToPrivilege(int action);
// The catalogue's protect type (204 grant with grant option, 205 grant, 206 deny) as a state;
// raises "uMSSQLGrantee-IntToPrivilegeState: Unknown privilege state: <code>" else
TPrivilegeState MSSQLIntToPrivilegeState(int protectType);
// The statement words of the privileges ("SELECT" ... "(GRANT)"), by TPrivilege
extern const char* const PrivilegeStrings[11];
// The key a grantee's records know an object by, which statements name it by too: owner and
// name, each delimited
QString MSSQLGrantableKey(const QString& owner, const QString& name);

// The statement names of the statement privileges: 2000, 6.5 and 7, 2005
extern const char* const SQL_PRIVILEGES[9];
extern const char* const SQL_PRIVILEGES_7[9];
extern const char* const SQL_PRIVILEGES_9[klrms::SystemPrivilegeCount];
// The statement name of a statement privilege on a version; empty for one the version does
// not have (beyond the first nine before 2005)
QString MSSQLSystemPrivilegeName(klrms::TSystemPrivilege privilege, klrms::TVersion version);
// A catalogue permission name (any case) as a statement privilege: from 2005 by the 2005 names,
// before by the nine names with the 6.5/7 names of the backups; raises "Unknown system
// privilege: <text>" for any other
klrms::TSystemPrivilege PrivStrToPrivilege(const QString& text, klrms::TVersion version);
// "GRANT <name> TO <principal>" (or REVOKE ... FROM) for every privilege of `privileges` in
// order that has a statement name on the version; the principal's name delimited
QStringList MSSQLSystemPrivilegeStatements(klrms::TSystemPrivileges privileges, klrms::TVersion version, const QString& principal,
                                           bool grant);

// The GRANT and REVOKE statements (with whether each grants) that take the statement
// privileges from `loaded` to `now`, in privilege order
std::vector<std::pair<QString, bool>> MSSQLSystemPrivilegeChanges(klrms::TSystemPrivileges now, klrms::TSystemPrivileges loaded,
                                                                  klrms::TVersion version, const QString& principal);

// The catalogue statement of a grantee's object privileges (by its id), and of the grants on one
// object (by owner and name); on 2005 sysobjects names an object's schema, not its owner
QStringList MSSQLGranteeQueryLines(int64_t granteeID, klrms::TVersion version);
QStringList MSSQLGrantableQueryLines(const QString& owner, const QString& name, klrms::TVersion version);

// One row of a privilege query: the object's key, the grantee, the column of a privilege held on
// columns only (else empty), the privilege and its state
struct TMSSQLPrivilegeRow {
    QString Key, Grantee, Column;
    int64_t GranteeID = 0;
    TPrivilege Privilege = prSelect;
    TPrivilegeState State = psNotGranted;
};
// Runs the privilege query on a cursor of its own on the connection (freed in any case; an
// error, an unknown action or protect type goes to the caller) and answers its rows
std::vector<TMSSQLPrivilegeRow> MSSQLReadPrivilegeRows(IKLR_Schema* schema, const QStringList& lines, const QString& caller);

// The statements that give an object its grants back after it was re-created (a procedure on
// 6.5 is moved aside, made anew and the old one dropped, and its grants go with the dropped
// one): every grant in force on the object, one statement each ending in `terminator`. Read
// before the old object is dropped (the grantable keeps what it read).
QStringList MSSQLRegrantStatements(IKLR_Grantable* grantable, const QString& terminator);

class TMSSQLGranteeImpl : public klrmodel::TGranteeT<TMSSQLModule> {
public:
    // `loadOnAccess`: the privileges are read when the records are first made
    TMSSQLGranteeImpl(IKLR_Schema* schema, const QString& name, int64_t id, TGranteeType granteeType, bool loadOnAccess)
        : TGranteeT(schema, name, granteeType), m_id(id), m_loadOnAccess(loadOnAccess) {}

    int64_t GetID() const { return m_id; }
    bool LoadOnAccess() const { return m_loadOnAccess; }
    // stAll reads the privileges first where no record was made yet; stChangesOnly without
    // records is empty (nothing was changed)
    KStringList* GetGrantStatements(TGrantStatementType statementType, const QString& grantableName) override;
    using TGranteeT::GetGrantStatements;

    // Reads the grantee's object privileges from the catalogue into its records; the cursor is
    // freed in any case, an error goes to the caller
    void ReadPrivileges();
    // Rows of a privilege query into the records: rows on the whole object first, then the rows
    // of columns, of a privilege not held on the whole object
    void AddRows(const std::vector<TMSSQLPrivilegeRow>& rows);

private:
    int64_t m_id;
    bool m_loadOnAccess;
};

class TMSSQLGrantableImpl : public TObject, public virtual TNonCountedObject, public virtual IKLR_Grantable {
public:
    TMSSQLGrantableImpl(IKLR_Schema* schema, const QString& name, const QString& owner, TKLR_ObjectType objectType);
    ~TMSSQLGrantableImpl() override;

    // IKLR_Grantable
    TKLR_ObjectType GetObjectType() override { return m_objectType; }
    QString GetName() override { return m_name; }
    // Every grant in force on the object (read on the first call and kept), grantee after
    // grantee; the list is the grantable's
    KStringList* GetGrantStatements() override;

    // The object's name and owner now: a renamed object's grants are read again under its new
    // name on the next statement request (the object is the same one the callers hold)
    void Follow(const QString& name, const QString& owner);
    QString Owner() const { return m_owner; }
    QString Key() const { return MSSQLGrantableKey(m_owner, m_name); }
    int GranteeCount() const { return int(m_grantees.size()); }
    TMSSQLGranteeImpl* GranteeByName(const QString& name);

private:
    void ReadGrantees();
    TMSSQLGranteeImpl* GranteeOf(const TMSSQLPrivilegeRow& row);

    IKLR_Schema* m_schema;  // not counted
    QString m_name, m_owner;
    TKLR_ObjectType m_objectType;
    bool m_read = false;
    std::vector<std::unique_ptr<TMSSQLGranteeImpl>> m_grantees;
    KStringList m_statements;
};

// What an object that answers IKLR_Grantable keeps: its grantable, made on the first request
// with the object's schema, name, owner and kind (followed when they change), and freed with the
// holder. An object answers
//     IInterface* QueryInterfaceObject(const TGUID& iid) override {
//         if (iid == IKLR_Grantable::IID) return m_grantable.Get(this);
//         return Base::QueryInterfaceObject(iid);
//     }
class TMSSQLGrantableHolder {
public:
    TMSSQLGrantableHolder();
    ~TMSSQLGrantableHolder();
    TMSSQLGrantableHolder(const TMSSQLGrantableHolder&) = delete;
    TMSSQLGrantableHolder& operator=(const TMSSQLGrantableHolder&) = delete;
    IKLR_Grantable* Get(IKLR_SchemaObject* object);
    bool Made() const { return m_grantable != nullptr; }

private:
    std::unique_ptr<TMSSQLGrantableImpl> m_grantable;
};

// What a user, group or role keeps: its grantee, made on the first request with the object's
// schema, name and id, reading the principal's privileges when its records are first made
class TMSSQLGranteeHolder {
public:
    TMSSQLGranteeHolder();
    ~TMSSQLGranteeHolder();
    TMSSQLGranteeHolder(const TMSSQLGranteeHolder&) = delete;
    TMSSQLGranteeHolder& operator=(const TMSSQLGranteeHolder&) = delete;
    TMSSQLGranteeImpl* Get(IKLR_SchemaObject* principal, TGranteeType granteeType);

private:
    std::unique_ptr<TMSSQLGranteeImpl> m_grantee;
};

extern template class klrmodel::TGranteeT<TMSSQLModule>;
