// An object on which MySQL privileges are granted (TMySQLGrantableImpl): tables and views
// (through their relation) and stored procedures and functions answer IKLR_Grantable with one,
// made on first request and freed with the object. On the first statement request it reads who
// holds privileges on the object from `mysql.tables_priv` or `mysql.procs_priv` into grantees of
// its own; every request then answers one GRANT statement per account holding privileges.
//
// Not reference counted. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "uKLR_DBObjectsImpl.h"

class KStringList;
class TMySQLGranteeImpl;

class TMySQLGrantableImpl : public TObject, public virtual TNonCountedObject, public virtual IKLR_Grantable {
public:
    TMySQLGrantableImpl(IKLR_Schema* schema, const QString& name, TKLR_ObjectType objectType);
    ~TMySQLGrantableImpl() override;

    // IKLR_Grantable
    TKLR_ObjectType GetObjectType() override { return m_objectType; }
    QString GetName() override { return m_name; }
    KStringList* GetGrantStatements() override;

    // The grantee of that name (exactly); nil when none
    TMySQLGranteeImpl* GranteeByName(const QString& name);
    // A server row: the grantee (made when absent) gets the words of the comma list
    void AddPrivileges(const QString& granteeName, const QString& privileges);
    int GranteeCount() const { return int(m_grantees.size()); }

private:
    void ReadGrantees();

    QString m_name;
    IKLR_Schema* m_schema;  // not counted
    TKLR_ObjectType m_objectType;
    std::vector<std::unique_ptr<TMySQLGranteeImpl>> m_grantees;
    bool m_granteesRead = false;
    std::unique_ptr<KStringList> m_statements;
};

// What an object that answers IKLR_Grantable keeps: its grantable, made on the first request
class TMySQLGrantableHolder {
public:
    TMySQLGrantableHolder();
    ~TMySQLGrantableHolder();
    TMySQLGrantableHolder(const TMySQLGrantableHolder&) = delete;
    TMySQLGrantableHolder& operator=(const TMySQLGrantableHolder&) = delete;
    IKLR_Grantable* Get(IKLR_Schema* schema, const QString& name, TKLR_ObjectType objectType);

private:
    std::unique_ptr<TMySQLGrantableImpl> m_grantable;
};
