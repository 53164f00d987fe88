// The base of most InterBase schema objects (tables, views, procedures, triggers, generators,
// exceptions, UDFs, roles, constraints): TIBSSchemaObject plus a cursor and a transaction of the
// object's own on its schema's connection, and the analysis of RDB$DEPENDENCIES.
//
// The dependency lists are caches: filled from the catalogue on the first call and kept until
// cleared. Each list owns its TIBSDependency nodes. A catalogue error while filling rolls the
// object's transaction back and propagates; the list filled so far stays until it is cleared.
// The object runs on the thread of its caller and keeps no locks.
#pragma once

#include <functional>

#include "uIBSObject.h"

class TKLR_Cursor;
class TKLR_Transaction;
class TIBSDependency;

class TIBSDBObject : public TIBSSchemaObject, public virtual IKLR_Dependable {
public:
    TIBSDBObject() = default;
    // Frees cursor and transaction and destroys both dependency lists with their items
    ~TIBSDBObject() override;

    // The object's cursor on its schema's connection, bound to Gettrans (made on first use)
    TKLR_Cursor* Getq();
    // The object's transaction on the same connection (not a separate one; made on first use)
    TKLR_Transaction* Gettrans();
    void CloseAndCommit();
    void CloseAndRollback();

    // IKLR_Dependable
    TKLR_InterfaceList* GetDependencies() override;
    TKLR_InterfaceList* GetDependsOn() override;
    bool GetCanHaveDependencies() override;
    bool GetCanHaveDependsOn() override;
    void ClearDependencies() override;
    void ClearDependsOn() override;

protected:
    // Runs one catalogue query on the object's cursor and hands every row to `row`; closes and
    // commits, or on an error closes, rolls back and raises the error again
    void ForEachRow(const QString& sql, const std::function<void(TKLR_Cursor*)>& row);

private:
    void FillDependencies(TKLR_InterfaceList* list);
    void FillDependsOn(TKLR_InterfaceList* list);

    TKLR_Cursor* m_q = nullptr;
    TKLR_Transaction* m_trans = nullptr;
    TKLR_InterfaceList* m_dependencies = nullptr;
    TKLR_InterfaceList* m_dependsOn = nullptr;
};

// A name written as a string literal of a catalogue query: in single quotes, quotes doubled
QString IBSQuotedLiteral(const QString& text);
// A CHAR column of the catalogue without its trailing blanks
QString IBSTrimmedField(TKLR_Cursor* cursor, int index);
// A new dependency node of that type, named between Loading and Loaded
TIBSDependency* IBSNewDependency(TKLR_ObjectType objectType, const QString& name,
                                 TKLR_ConstraintType constraintType = ctUnknown);
