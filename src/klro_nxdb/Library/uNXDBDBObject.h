// The base of the NexusDB objects that are database objects in their own right (tables and
// views, constraints, triggers, stored procedures and functions): a catalogue cursor with a
// transaction of the object's own (not a separate one), made on first use on the current
// schema's connection, through which the object reads its sub-objects; and the two dependency
// lists, made empty on first use and filled by nothing in the module (a caller may add entries;
// the lists own them).
//
// How a kind reads the catalogue: it clears the cursor's SQL, adds the statement, opens it,
// reads the rows and calls CloseAndCommit at the end, also when reading raises (then the error
// goes on).
#pragma once

#include "uKLR_ModelDependency.h"
#include "uKLR_ObjectQuery.h"
#include "uNXDBObject.h"

class TKLR_Cursor;
class TKLR_Transaction;

namespace klrnxdb {

// The routines' SQL data-access words, by TKLR_RoutineSQLIndication
extern const char* const SQLINDICATOR_STR[4];

// One entry of a dependency list: the object it points to (not counted), its kind, the kind of
// a constraint entry, and the sub-items concerned (sorted, each once). NexusDB has no schema
// names: the entry's is always empty.
class TNXDBDependency : public klrmodel::TDependencyNodeT<TKLR_BaseSimpleObject> {
public:
    TNXDBDependency() = default;
    TNXDBDependency(IKLR_BaseInterface* owner, TKLR_ObjectType objectType)
        : klrmodel::TDependencyNodeT<TKLR_BaseSimpleObject>(objectType), m_owner(owner) {}
    KLR_DECLARE_NEW_INSTANCE(TNXDBDependency)
    IKLR_BaseInterface* Owner() const { return m_owner; }

    QString GetDependencySchemaName() override { return QString(); }
    void SetDependencySchemaName(const QString&) override {}

private:
    IKLR_BaseInterface* m_owner = nullptr;
};

class TNXDBDBObject : public klrmodel::TDependableT<TNXDBSchemaObject> {
public:
    TNXDBDBObject();

    // The catalogue cursor, bound to GetTrans; made on the current schema's connection on the
    // first call
    TKLR_Cursor* Getq() { return m_query.Getq(); }
    TKLR_Transaction* GetTrans() { return m_query.Gettrans(); }
    // The cursor closed and the transaction committed (started first where it is not running,
    // so that the commit ends a transaction); both made first where they are not yet
    void CloseAndCommit();

    // Tables, views, domains, routines, external functions, defaults and rules
    bool GetCanHaveDependencies() override;
    // Tables, views, triggers and routines
    bool GetCanHaveDependsOn() override;

protected:
    // Nothing in the module fills the lists
    void FillDependencies(TKLR_InterfaceList*) override {}
    void FillDependsOn(TKLR_InterfaceList*) override {}

private:
    TKLR_ObjectQuery m_query;
};

}  // namespace klrnxdb
