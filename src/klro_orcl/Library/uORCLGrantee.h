// Object privileges on Oracle: TOrclGranteeImpl, the privileges one grantee (a server user or
// role, or a grantee found on an object) holds per object with their pending changes, and
// TOrclGrantableImpl, who holds which privilege on one object (a table, view, routine,
// package or sequence) and that object's GRANT statements.
//
// The records, their states and the statement list are the object model's grantee
// (klrmodel::TGranteeT over TOrclModule, whose grant entries tell what is Oracle's). A grantee's
// privileges are read from DBA_TAB_PRIVS, or from ALL_TAB_PRIVS where the user may not read the
// DBA views (the error ORA-00942); any other read error leaves them empty. A row of a privilege
// word the module does not know (DEBUG, say) is left out.
//
// A grantable holds grantees of its own, made for it alone from the dictionary's rows on its
// first statement request and kept; a grantee named there has the type the schema's grantee of
// that name has, gtUnknown where the schema lists none (PUBLIC).
//
// Not reference counted: who made a grantee or grantable frees it. Main thread of the
// connection only.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "uKLR_ModelSecurity.h"
#include "uKLR_StringList.h"
#include "uORCLModule.h"

class TKLR_Connection;

namespace klrorcl {

// The words of the privileges, by TPrivilege; the parenthesised ones are never written
extern const std::array<const char*, 11> PrivilegeStrings;
// A dictionary privilege word (any case) as a privilege; raises "Unknown privilege: <text>" for
// a word other than SELECT, INSERT, DELETE, UPDATE, ALTER, INDEX, EXECUTE and REFERENCES
TPrivilege StrToPrivilege(const QString& text);

class TOrclGranteeImpl : public klrmodel::TGranteeT<TOrclModule> {
public:
    // `loadFromServer`: the privileges are read when the records are first made (server users
    // and roles); a grantee found on an object is given its rows instead
    TOrclGranteeImpl(const QString& name, TGranteeType granteeType, bool loadFromServer)
        : TGranteeT(nullptr, name, granteeType), m_loadFromServer(loadFromServer) {}

    // The connection the privileges are read on (given by the schema that lists the grantee)
    TKLR_Connection* Connection() const { return m_connection; }
    void SetConnection(TKLR_Connection* value) { m_connection = value; }
    bool LoadFromServer() const { return m_loadFromServer; }

    // Reads every object privilege of the grantee into its records (see above); nothing
    // without a connection. Raises nothing.
    void LoadPrivileges();
    // A privilege held (current and saved state granted) on the object of that qualified name;
    // raises for an unknown word
    void AddPrivilege(const QString& grantableName, const QString& privilege);

    // stAll reads the privileges from the server first where no record was made yet
    KStringList* GetGrantStatements(TGrantStatementType statementType, const QString& grantableName) override;
    using TGranteeT::GetGrantStatements;
    // Nothing to settle or throw away before a record was made (nothing is read for it)
    void Save(IKLR_Grantable* grantable, TPrivileges privileges) override;
    void Reset(IKLR_Grantable* grantable, TPrivileges privileges) override;
    // Raises: the privileges of a grantee belong to no schema
    IKLR_Schema* GetGranteeSchema() override;

private:
    TKLR_Connection* m_connection = nullptr;  // not owned
    bool m_loadFromServer;
};

class TOrclGrantableImpl : public TObject, public virtual TNonCountedObject, public virtual IKLR_Grantable {
public:
    // `name`: the object's qualified name ("HR.EMP")
    TOrclGrantableImpl(IKLR_Schema* schema, const QString& name, TKLR_ObjectType objectType)
        : m_schema(schema), m_name(name), m_objectType(objectType) {}

    TKLR_ObjectType GetObjectType() override { return m_objectType; }
    QString GetName() override { return m_name; }
    IKLR_Schema* GetSchema() const { return m_schema; }
    // Every privilege held on the object (read on the first call and kept), grantee after
    // grantee; the list is the grantable's
    KStringList* GetGrantStatements() override;

    // The grantee of its own list of that name (exactly), or none
    TOrclGranteeImpl* GranteeByName(const QString& name);
    int GranteeCount() const { return int(m_grantees.size()); }
    // The type of the schema's grantee of that name; gtUnknown where the schema has none
    TGranteeType GetGranteeType(const QString& name);

private:
    void ReadGrantees();

    IKLR_Schema* m_schema;  // not counted
    QString m_name;
    TKLR_ObjectType m_objectType;
    bool m_read = false;
    std::vector<std::unique_ptr<TOrclGranteeImpl>> m_grantees;
    KStringList m_statements;
};

}  // namespace klrorcl

extern template class klrmodel::TGranteeT<klrorcl::TOrclModule>;
