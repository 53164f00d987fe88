// The source items of the data pump window: every table and view of the source database
// (TDPRelationResultset) and the custom SQL sources the user defines (TDPSQLResultset), each
// with its columns (TDPResultsetColumn). The window's link model (uDataPumpLinks.h) links them
// to destination tables and columns.
//
// Ownership: the window owns the items in one owning list; a result set owns its columns. A
// table source holds a counted reference to its relation, a column to its schema column. A
// custom SQL source owns a clone of the source connection, a transaction on it and, once its
// columns were asked for, a dataset; they are freed in the order dataset, transaction,
// connection.
//
// Threads: main thread only (building a custom source's columns runs its query there).
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QString>

#include "uKLR_DBInterfaces.h"
#include "uKLR_FieldTypes.h"
#include "uKLR_Interface.h"
#include "uKLR_Object.h"

class TKLR_Connection;
class TKLR_Dataset;
class TKLR_Transaction;
class TDPResultsetColumn;

class TDPResultItem : public TObject {
public:
    ~TDPResultItem() override = default;
    virtual QString GetDelimitedName() { return GetName(); }
    virtual QString GetName() = 0;
    // The name without the owner that the catalogue gave apart from it; a name that came whole
    // (a query's, a column's, a table's without an owner) is kept whole, dots and all
    virtual QString GetUnqualifiedName() { return GetName(); }
    virtual void SetName(const QString&) {}
};

class TDPResultSet : public TDPResultItem {
public:
    ~TDPResultSet() override;
    // Filled on the first call (InitColumns) and never rebuilt; a fill that raises leaves the
    // list as far as it came (empty for a query that could not be opened)
    virtual std::vector<std::unique_ptr<TDPResultsetColumn>>& GetColumns();
    virtual QString GetSQL() { return SQL; }
    virtual void SetSQL(const QString& sql) { SQL = sql; }
    bool ColumnsMade() const { return m_columnsMade; }

    QString SQL;
    std::vector<std::unique_ptr<TDPResultsetColumn>> Columns;

protected:
    virtual void InitColumns() = 0;

private:
    bool m_columnsMade = false;
};

// A source table or view
class TDPRelationResultset : public TDPResultSet {
public:
    explicit TDPRelationResultset(IKLR_Relation* relation) : Relation(relation) {}
    QString GetDelimitedName() override { return Relation->GetQualifiedDelimitedName(); }
    QString GetName() override { return Relation->GetQualifiedName(); }
    QString GetUnqualifiedName() override { return Relation->GetName(); }
    IKLR_Relation* GetRelation() const { return Relation.get(); }

    IPtr<IKLR_Relation> Relation;

protected:
    void InitColumns() override;
};

// A custom SQL source on its own clone of the source connection
class TDPSQLResultset : public TDPResultSet {
public:
    // Clones and connects the connection (its errors reach the caller)
    explicit TDPSQLResultset(TKLR_Connection* sourceConnection);
    ~TDPSQLResultset() override;
    QString GetName() override { return Name; }
    void SetName(const QString& name) override { Name = name; }

    QString Name;
    std::unique_ptr<TKLR_Connection> Connection;
    std::unique_ptr<TKLR_Transaction> Transaction;
    std::unique_ptr<TKLR_Dataset> Dataset;

protected:
    // Opens the query, makes one column per result field, closes it
    void InitColumns() override;
};

class TDPResultsetColumn : public TDPResultItem {
public:
    // With a schema column the getters answer from it; without one the type comes from the
    // client field type, size and fixed-length flag
    TDPResultsetColumn(TDPResultSet* resultSet, IKLR_Column* column, TFieldType fieldType = ftUnknown, int size = 0,
                       bool fixedLength = false);
    QString GetName() override { return Column ? Column->GetName() : Name; }
    void SetName(const QString& name) override { Name = name; }
    TKLR_Datatype GetDatatype() { return Column ? Column->GetDatatype() : Datatype; }
    QString GetDatatypeString() { return Column ? Column->GetDatatypeStringFull() : DatatypeString; }
    bool GetNotNull() { return Column ? Column->GetNotNULL() : NotNull != 0; }
    bool GetPKColumn() { return Column ? Column->GetPrimaryKey() : PKColumn != 0; }

    IPtr<IKLR_Column> Column;
    uint8_t PKColumn = 0;
    uint8_t NotNull = 0;
    QString Name;
    QString DatatypeString;
    TKLR_Datatype Datatype{};
    TDPResultSet* ResultSet;
};

// The shown type text of a result field: the datatype's name, with "(size)" for character types
// that are not text BLOBs
QString DPResultFieldTypeString(TKLR_Datatype datatype, int size);
