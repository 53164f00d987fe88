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
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "uKLR_DBObjectsImpl.h"

class KStringList;
class TMySQLGranteeImpl;

// The statement word of each TPrivilege; empty for prGrant
extern const std::array<const char*, 11> PrivilegeStrings;

// The privilege of a word of the server's privilege columns (any case); raises "Unknown
// privilege type: " and the text for any other word
TPrivilege StrToPrivilege(const QString& text);
// `list` cleared; the trimmed text, when not empty, split at every comma (pieces untrimmed)
void StrToSeparatePrivilegeStrings(const QString& text, KStringList& list);
// Whether two object kinds name the same kind of grantable (tables, views and relations alike)
bool MyGrantableKindsMatch(TKLR_ObjectType a, TKLR_ObjectType b);
// The account part of a grantee name: the text before the first "@" and the text after it,
// each in backquotes (a backquote inside doubled), joined by "@"
QString MyGranteeNameString(const QString& granteeName);

// The privileges one grantee has on one object
struct TGranteePrivileges {
    QString GrantableName;
    TKLR_ObjectType GrantableObjectType = otUnknown;
    TMySQLGranteeImpl* Grantee = nullptr;
    std::array<TPrivilegeState, 11> States;
    std::array<TPrivilegeState, 11> SavedStates;
    TGranteePrivileges() {
        States.fill(psNotGranted);
        SavedStates.fill(psNotGranted);
    }
};

class TMySQLGranteeImpl : public TObject, public virtual TNonCountedObject, public virtual IKLR_Grantee {
public:
    TMySQLGranteeImpl(IKLR_Schema* schema, const QString& name, TGranteeType granteeType, bool autoLoad);
    ~TMySQLGranteeImpl() override;

    // IKLR_Grantee
    void TogglePrivilegeState(IKLR_Grantable* grantable, TPrivileges privileges) override;
    void Grant(IKLR_Grantable* grantable, TPrivileges privileges) override;
    void Revoke(IKLR_Grantable* grantable, TPrivileges privileges) override;
    void Reset(IKLR_Grantable* grantable, TPrivileges privileges) override;
    void Save(IKLR_Grantable* grantable, TPrivileges privileges) override;
    TPrivilegeState PrivilegeState(IKLR_Grantable* grantable, TPrivilege privilege) override;
    // The lines of every record (only of `grantableName`, exactly); rebuilt by each call. stAll
    // reads the account's privileges first when they were not read yet.
    KStringList* GetGrantStatements(TGrantStatementType statementType) override;
    KStringList* GetGrantStatements(TGrantStatementType statementType, const QString& grantableName) override;
    QString GetName() override { return m_name; }
    TGranteeType GetGranteeType() override { return m_granteeType; }
    bool GetGrantsChanged() override { return m_grantsChanged; }
    IKLR_Schema* GetGranteeSchema() override { return m_schema; }
    TObject* GetImplementor() override { return this; }

    // The records; made on first use, and read from the server then with automatic loading
    std::vector<std::unique_ptr<TGranteePrivileges>>& GetGranteePrivileges();
    // The record of an object, appended (nothing granted) when there is none
    TGranteePrivileges* GetPrivilegeForGrantable(const QString& grantableName, TKLR_ObjectType objectType);
    // A server row: every known word of the comma list granted (current and saved)
    void AddPrivileges(const QString& grantableName, const QString& privileges, TKLR_ObjectType objectType);
    // Reads the account's privileges on the schema's tables, views and routines. A failure of
    // the routine query (a server without `procs_priv`) leaves the table privileges; one of the
    // table query reaches the caller.
    void LoadPrivileges();
    // REVOKE, then GRANT (on two lines) of one record; empty for a record of another object
    // than a non-empty filter
    QString GetStatementsForPrivileges(const TGranteePrivileges& entry, TGrantStatementType statementType,
                                       const QString& filter);
    bool PrivilegesLoaded() const { return m_loaded; }

private:
    template <class F>
    void ForEach(IKLR_Grantable* grantable, TPrivileges privileges, F&& change);

    QString m_name;
    TGranteeType m_granteeType;
    IKLR_Schema* m_schema;  // not counted
    bool m_autoLoad;
    bool m_loaded = false;
    bool m_grantsChanged = false;
    std::unique_ptr<KStringList> m_statements;
    std::unique_ptr<std::vector<std::unique_ptr<TGranteePrivileges>>> m_privileges;
};
