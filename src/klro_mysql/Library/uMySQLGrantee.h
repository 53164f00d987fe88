// Object privileges of MySQL accounts: TMySQLGranteeImpl answers IKLR_Grantee for one account
// (user name, "@", host) and holds one TGranteePrivileges record per object it has privileges
// on, each privilege with a current and a saved state. The grant manager moves the current
// states (grant, revoke and toggle leave pending states; Save settles them after the statements
// ran, Reset goes back to the saved ones); GetGrantStatements writes the pending changes (or,
// with stAll, everything held) as REVOKE and GRANT statements. Privileges live in the server's
// `mysql.tables_priv` and, from 5.0 on, `mysql.procs_priv`; there is no DENY. The grant option is
// never written into statements.
//
// Records are found by the object's name (exactly) and kind. Tables, views and relations are one
// kind here: the catalogue records table privileges without telling them apart, and the grant
// manager asks with the table or view itself.
//
// Not reference counted: the account or grantable that made a grantee frees it. Main thread only.
//
// The records, their states and the statements are the object model's grantee
// (klrmodel::TGranteeT); the module record writes the account, the object and the statement ends.
#pragma once

#include "uKLR_DBObjectsImpl.h"
#include "uKLR_ModelSecurity.h"
#include "uMySQLModule.h"

class KStringList;

// The privilege of a word of the server's privilege columns (any case); raises "Unknown
// privilege type: " and the text for any other word
TPrivilege StrToPrivilege(const QString& text);
// `list` cleared; the trimmed text, when not empty, split at every comma (pieces untrimmed)
void StrToSeparatePrivilegeStrings(const QString& text, KStringList& list);

// The privileges one grantee has on one object
using TGranteePrivileges = klrmodel::TGrantRecord;

class TMySQLGranteeImpl : public klrmodel::TGranteeT<TMySQLModule> {
public:
    // `autoLoad`: the account's privileges are read on the first request of its records
    TMySQLGranteeImpl(IKLR_Schema* schema, const QString& name, TGranteeType granteeType, bool autoLoad)
        : TGranteeT(schema, name, granteeType), m_autoLoad(autoLoad) {}

    // stAll reads the account's privileges first when they were not read yet
    KStringList* GetGrantStatements(TGrantStatementType statementType, const QString& grantableName) override;
    using TGranteeT::GetGrantStatements;

    // The records; made on first use, and read from the server then with automatic loading
    std::vector<std::unique_ptr<TGranteePrivileges>>& GetGranteePrivileges() { return Records(); }
    // The record of an object, appended (nothing granted) when there is none
    TGranteePrivileges* GetPrivilegeForGrantable(const QString& grantableName, TKLR_ObjectType objectType) {
        return &RecordOf(grantableName, objectType);
    }
    // A server row: every known word of the comma list granted (current and saved)
    void AddPrivileges(const QString& grantableName, const QString& privileges, TKLR_ObjectType objectType);
    // Reads the account's privileges on the schema's tables, views and routines. A failure of
    // the routine query (a server without `procs_priv`) leaves the table privileges; one of the
    // table query reaches the caller.
    void LoadPrivileges();
    bool PrivilegesLoaded() const { return m_loaded; }
    bool AutoLoad() const { return m_autoLoad; }

private:
    bool m_autoLoad;
    bool m_loaded = false;
};

extern template class klrmodel::TGranteeT<TMySQLModule>;
