// TMySQLRelation: what MySQL tables and views share. It owns the relation's columns, read from
// the server on first request (its own rows of information_schema.COLUMNS where the catalogue
// writes defaults as SQL, else "SHOW FULL COLUMNS"), or handed to it by the schema's read of
// every relation's columns at once (TMySQLSchema::ReadColumnsOf); it keeps references to its
// triggers, and carries the columns through the editor's copy-and-take-over cycle. The column
// list, its copy, take-over and the columns taken out are the object model's relation
// (klrmodel::TRelationT); the schema listens to the list of columns read.
#pragma once

#include <QtCore/QMap>

#include "uKLR_InterfaceList.h"
#include "uKLR_ModelRelation.h"
#include "uMySQLGrantable.h"
#include "uMySQLModule.h"
#include "uMySQLObject.h"

class TMySQLColumn;
class TMySQLSchema;
class TSearchResults;

// The catalogue statement of the columns (information_schema.COLUMNS, with the columns' checks
// of CHECK_CONSTRAINTS when `checks`), under the names SHOW FULL COLUMNS gives them and the
// table's as "Relation": of one table, or of every table of the database when `tableName` is
// empty (ordered by table, each table's checks before its columns)
QString MySQLColumnSelect(const QString& databaseName, const QString& tableName, bool checks);

// What the rows of one relation's columns are read with: the columns' checks gather here
// before its columns come
struct TMySQLColumnRead {
    TMySQLSchema* Schema = nullptr;
    bool Feature1 = false;
    // The rows are MySQLColumnSelect's; else SHOW [FULL] COLUMNS
    bool Catalogue = false;
    QMap<QString, QString> ColumnChecks;
};

class TMySQLRelation : public klrmodel::TRelationT<TMySQLDBObject, TMySQLModule>, public virtual IKLR_ListListener {
    using Model = klrmodel::TRelationT<TMySQLDBObject, TMySQLModule>;

public:
    TMySQLRelation();
    ~TMySQLRelation() override;

    // IKLR_Grantable is answered by the relation's grantable object
    IInterface* QueryInterfaceObject(const TGUID& iid) override;
    // Made on first request with the schema, name and kind; freed with the relation
    IKLR_Grantable* GetGrantable();

    // IKLR_Relation (the rest is the model's)
    // A column of a name listed already is not added (the relation is marked changed)
    void AddColumn(IKLR_Column* column) override;
    // The schema's triggers of the relation's name, gathered on the first request of one that is
    // not new
    TKLR_InterfaceList* GetTriggers() override;
    // A trigger of a name listed already is not added
    void AddTrigger(IKLR_Trigger* trigger) override;
    // Marks the relation changed
    void RemoveTrigger(IKLR_Trigger* trigger) override;
    void ListEvent(IKLR_ListEvent*) override {}

    void SetSchema(IKLR_Schema* schema) override;
    // The model's copy under loading of both; the copy's columns are listened to by the schema
    IKLR_BaseInterface* Copy() override;
    TMessageList* SaveMessages() override;

    // Whether the columns have been read (or made, for a new relation)
    bool ColumnsBuilt() const { return HasColumnList(); }
    // The column of that name, nullptr when none
    TMySQLColumn* ColumnByName(const QString& name);
    // The relation's own read (the record's LoadColumns): its rows into the list, which the
    // schema then listens to; nothing without a connection
    void ReadColumns(TKLR_InterfaceList* into);

    // The schema's read of many relations' columns: the list made empty, each row of the
    // relation added, then the list listened to by the schema; a read that failed drops the
    // list (DropColumns), so that the relation reads again when asked
    void BeginColumnRead() { ColumnList(); }
    void AddColumnRow(TKLR_Cursor* q, TMySQLColumnRead& read, TKLR_InterfaceList* into = nullptr);
    void EndColumnRead();
    // Drops the column list with its columns (read again on the next request)
    void DropColumns() { DiscardColumnList(); }

protected:
    // Empties `results` and adds the hits of the name and the columns' names (unless foNoName):
    // upper-cased unless foCaseSensitive, the relation's name contained (foPartialMatch) or equal
    void SearchNameAndColumns(TSearchResults& results, const QString& text, TFindOptions options);

private:
    bool m_triggersGathered = false;
    TMySQLGrantableHolder m_grantable;
};

extern template class klrmodel::TRelationT<TMySQLDBObject, TMySQLModule>;
