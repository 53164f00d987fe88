// The base of the SQL Server schema objects that the catalogue numbers (tables and views,
// constraints, triggers, procedures and functions, user-defined data types, XML schema
// collections, groups, roles, users, defaults, rules, extended procedures): the catalogue id of
// an object just created, read by name and kind on its first reload (FetchID), and the two
// dependency lists, read per server version on first use and kept until cleared.
//
// Names and schema names go into the catalogue queries as string literals (quotes doubled).
// The lists own their entries (TMSSQLDependency); an entry found again by its name gains the
// row's column as a child item. Each object queries through its own cursor and transaction
// (TKLR_ObjectQuery); a query's error closes the cursor, rolls back and goes to the caller.
#pragma once

#include <memory>

#include "uKLR_ModelDependency.h"
#include "uKLR_ObjectQuery.h"
#include "uMSSQLObject.h"

class TKLR_Cursor;

// One entry of a dependency list: the dependent (or depended-on) object's name, kind, schema
// (empty before 2005), constraint kind and the columns or parameters it runs through
class TMSSQLDependency : public klrmodel::TDependencyNodeT<TKLR_BaseSimpleObject> {
public:
    TMSSQLDependency() = default;
    TMSSQLDependency(IKLR_BaseInterface* owner, TKLR_ObjectType objectType)
        : klrmodel::TDependencyNodeT<TKLR_BaseSimpleObject>(objectType), m_owner(owner) {}
    KLR_DECLARE_NEW_INSTANCE(TMSSQLDependency)
    // The object whose list holds the entry (not counted)
    IKLR_BaseInterface* Owner() const { return m_owner; }

private:
    IKLR_BaseInterface* m_owner = nullptr;
};

// A catalogue type code ("U", "V", "P", "FN", "C", "UQ", "PK", "F", "TR", "X", "D"; trimmed,
// any case) as an object type; otUnknown for any other ("IF", "TF", "R" included)
TKLR_ObjectType ObjectTypeFromCatalogType(const QString& code);
// The sysobjects / sys.objects type condition of a kind ("= 'U'", "in ('FN', 'IF', 'TF')" ...);
// a constraint's by its kind, unique and primary keys "= 'K'" before 2005; empty for a kind
// the catalogue keeps elsewhere
QString CatalogTypeCondition(TKLR_ObjectType objectType, TKLR_ConstraintType constraintType, klrms::TVersion version);
// The query that reads the id (column "id") of an object by kind, name and schema; empty for an
// index, which has no id of its own
QString MSSQLFetchIDQuery(TKLR_ObjectType objectType, TKLR_ConstraintType constraintType, klrms::TVersion version,
                          const QString& name, const QString& schemaName);

class TMSSQLDBObject : public klrmodel::TDependableT<TMSSQLSchemaObject> {
public:
    TMSSQLDBObject();

    // The base's Loaded; for an object saved new and reloaded the first time, FetchID
    void Loaded() override;
    // Reads the id of an object whose id is 0 (not of an index); raises "Object <name> not
    // found!" when the catalogue has no row
    void FetchID();

    TKLR_Cursor* Getq() { return m_query.Getq(); }
    TKLR_Transaction* GetTrans() { return m_query.Gettrans(); }
    void CloseAndCommit() { m_query.CloseAndCommit(); }
    // The lines read row by row on the object's own query, closed and committed (rolled back
    // on an error, which goes on)
    void ForEachRow(const QStringList& lines, const std::function<void(TKLR_Cursor*)>& row) { m_query.ForEachRow(lines, row); }

    // IKLR_Dependable (the lists are the model's, TDependableT)
    bool GetCanHaveDependencies() override;
    bool GetCanHaveDependsOn() override;

protected:
    klrms::TVersion Version() { return TMSSQLModule::VersionOf(GetSchema()); }
    // The object's constraint kind (ctUnknown for other kinds)
    virtual TKLR_ConstraintType ConstraintKind();

    // The catalogue's entries per kind and version; with id 0 the (empty) list stays and
    // "Cannot fetch dependencies for object with ID 0" is raised
    void FillDependencies(TKLR_InterfaceList* list) override;
    void FillDependsOn(TKLR_InterfaceList* list) override;

private:
    TMSSQLDependency* NewEntry(TKLR_InterfaceList* list, TKLR_Cursor* q, TKLR_ObjectType objectType);
    void AddForeignKeyEntries(TKLR_InterfaceList* list);

    TKLR_ObjectQuery m_query;
};
