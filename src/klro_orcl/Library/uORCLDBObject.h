// The base of the Oracle schema objects the dictionary keeps as compiled or referenced objects
// (relations, constraints, routines, packages, triggers, sequences, Java sources):
// TOrclDBObject, with a cursor and a transaction of its own for every dictionary read of the
// object (named by GetCursorName), its validity read from the object's status, and the two
// dependency lists (the objects that depend on it, those it depends on in its own schema), read
// on first use and kept until cleared. A list whose read fails is dropped (read again on the
// next request); the cursor is then closed and the transaction committed, as after every read.
//
// TOrclDependency is one entry of those lists; TOrclSyntaxChecker compiles a PL/SQL source on the
// server and reads the compiler's errors and warnings back (see below).
//
// Names go into the dictionary queries as string literals (quotes doubled). Main thread of the
// schema's connection only.
#pragma once

#include <functional>
#include <memory>

#include "uKLR_ModelDependency.h"
#include "uKLR_ModelSyntaxChecker.h"
#include "uKLR_ObjectQuery.h"
#include "uORCLObject.h"

class TKLR_Cursor;
class TKLR_Transaction;

namespace klrorcl {

// An entry of a dependency list: the other object's name and kind, the constraint kind of a
// foreign key entry and the columns it runs through (child items)
class TOrclDependency : public klrmodel::TDependencyNodeT<TKLR_BaseSimpleObject> {
public:
    TOrclDependency() = default;
    TOrclDependency(IKLR_BaseInterface* owner, TKLR_ObjectType objectType)
        : klrmodel::TDependencyNodeT<TKLR_BaseSimpleObject>(objectType), m_owner(owner) {}
    KLR_DECLARE_NEW_INSTANCE(TOrclDependency)
    // The object whose list holds the entry (not counted)
    IKLR_BaseInterface* Owner() const { return m_owner; }

private:
    IKLR_BaseInterface* m_owner = nullptr;
};

// The dictionary's object type word ("PACKAGE BODY", any case) as a kind; otUnknown for a word
// the lists do not show
TKLR_ObjectType OrclDependencyType(const QString& word);

class TOrclDBObject : public klrmodel::TDependableT<TOrclSchemaObject> {
public:
    TOrclDBObject() = default;
    ~TOrclDBObject() override;

    // The class name, with " IsCopy" on an editing copy: the name of the object's cursor
    virtual QString GetCursorName();
    // The object's cursor (made on first use on the current schema's connection, bound to
    // GetTrans) and transaction
    TKLR_Cursor* Getq();
    TKLR_Transaction* GetTrans();
    void CloseAndCommit();
    void CloseAndRollback();

    // Views, triggers, procedures and functions: the status read from USER_OBJECTS (the
    // user's own schema) or ALL_OBJECTS; raises "Object "<name>" not found?" without a row.
    // Other kinds ask nothing. The cursor is closed afterwards, the transaction left open.
    void CheckValidness() override;

    // IKLR_Dependable (the lists are the model's, TDependableT); a read that fails leaves no
    // list behind
    TKLR_InterfaceList* GetDependencies() override;
    TKLR_InterfaceList* GetDependsOn() override;
    bool GetCanHaveDependencies() override;
    bool GetCanHaveDependsOn() override;

protected:
    void FillDependencies(TKLR_InterfaceList* list) override;
    void FillDependsOn(TKLR_InterfaceList* list) override;
    // The query on the object's cursor, every row to `row` up to the end; closed and committed
    // in any case (a dictionary read changes nothing), an error passed on
    void ForEachRow(const QString& sql, const std::function<void(TKLR_Cursor*)>& row);

private:
    // The rows of a dependency query into the list: one entry per name (the first row of a name
    // wins), rows of a kind the lists do not show left out
    void ReadDependencies(TKLR_InterfaceList* list, const QString& sql, const char* nameColumn, const char* typeColumn);
    TKLR_ObjectQuery& Query();

    std::unique_ptr<TKLR_ObjectQuery> m_query;
};

// The base of the PL/SQL checkers of procedures, functions, package sections and triggers: the
// source compiled on the server and the compiler's messages read from ALL_ERRORS. The check runs
// the object's CREATE OR REPLACE text, so the object is stored under its own name by it (there
// is no temporary copy). Parameter markers are not looked for (":NEW" is sent as written).
// Warnings are switched on around the compile and off afterwards in every case; the switches'
// errors are passed over, the compile's and the error query's go to the caller.
class TOrclSyntaxChecker : public klrmodel::TSyntaxCheckerBase {
public:
    void PerformSyntaxCheck() override;

    static constexpr const char* WarningsOn = "ALTER SESSION SET PLSQL_WARNINGS='ENABLE:ALL'";
    static constexpr const char* WarningsOff = "ALTER SESSION SET PLSQL_WARNINGS='DISABLE:ALL'";

protected:
    // The whole statement that creates or replaces the object
    virtual QString GetSourceCode() = 0;
    // The schema whose connection compiles it
    virtual IKLR_Schema* GetSchema() = 0;
    // The type as ALL_ERRORS names it: "PROCEDURE", "FUNCTION", "PACKAGE", "PACKAGE BODY",
    // "TRIGGER"
    virtual QString GetType() = 0;
    // The owning schema's name and the object's
    virtual QString GetOwner() = 0;
    virtual QString GetName() = 0;
};

}  // namespace klrorcl
