// TMySQLRelation: what MySQL tables and views share. It owns the relation's columns, read from
// the server on first request (its own rows of information_schema.COLUMNS where the catalogue
// writes defaults as SQL, else "SHOW FULL COLUMNS"), or handed to it by the schema's read of
// every relation's columns at once (TMySQLSchema::ReadColumnsOf); it keeps references to its
// triggers, and carries the columns through the editor's copy-and-take-over cycle.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QMap>

#include "uKLR_InterfaceList.h"
#include "uMySQLGrantable.h"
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

class TMySQLRelation : public TMySQLDBObject, public virtual IKLR_Relation, public virtual IKLR_ListListener {
public:
    TMySQLRelation();
    ~TMySQLRelation() override;

    // IKLR_Grantable is answered by the relation's grantable object
    IInterface* QueryInterfaceObject(const TGUID& iid) override;
    // Made on first request with the schema, name and kind; freed with the relation
    IKLR_Grantable* GetGrantable();

    // IKLR_Relation
    bool GetSystemRelation() override { return false; }
    void SetSystemRelation(bool) override {}
    TKLR_InterfaceList* GetColumns() override;
    TKLR_InterfaceList* GetTriggers() override;
    void AddColumn(IKLR_Column* column) override;
    void RemoveColumn(IKLR_Column* column) override;
    void AddTrigger(IKLR_Trigger* trigger) override;
    void RemoveTrigger(IKLR_Trigger* trigger) override;
    void ListEvent(IKLR_ListEvent*) override {}

    void SetSchema(IKLR_Schema* schema) override;
    IKLR_BaseInterface* Copy() override;
    void ModifyFromChangedCopy(IKLR_BaseInterface* copy) override;
    TMessageList* SaveMessages() override;

    // Whether the columns have been read (or made, for a new relation)
    bool ColumnsBuilt() const { return bool(m_columns); }
    // The column of that name, nullptr when none
    TMySQLColumn* ColumnByName(const QString& name);

    // The schema's read of many relations' columns: the list made empty, each row of the
    // relation added, then the list listened to by the schema; a read that failed drops the
    // list (DropColumns), so that the relation reads again when asked
    void BeginColumnRead();
    void AddColumnRow(TKLR_Cursor* q, TMySQLColumnRead& read);
    void EndColumnRead();
    // Drops the column list with its columns (read again on the next request)
    void DropColumns();

protected:
    // Empties `results` and adds the hits of the name and the columns' names (unless foNoName):
    // upper-cased unless foCaseSensitive, the relation's name contained (foPartialMatch) or equal
    void SearchNameAndColumns(TSearchResults& results, const QString& text, TFindOptions options);
    // Keeps a column taken out of the list until the relation goes
    void KeepObsolete(TObject* column);
    // The column list, made empty when there is none yet, without reading
    TKLR_InterfaceList* ColumnList();

private:
    void ReadColumns();

    std::vector<std::unique_ptr<TObject>> m_obsolete;
    std::unique_ptr<TKLR_InterfaceList> m_columns;
    std::unique_ptr<TKLR_InterfaceList> m_triggers;
    TMySQLGrantableHolder m_grantable;
};
