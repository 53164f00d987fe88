#pragma once
// The column grid of the MySQL table page: its thirteen columns, the cell rules and the writes,
// as a column grid model (uColumnGrid.h) over one MySQL table.
//
// Grid columns are counted from 1: 1 the row number, 2 a blank, 3 "Column Name", 4 "Column Type",
// 5 "Length", 6 "Scale", 7 "Not NULL", 8 "P. Key", 9 "AutoInc", 10 "Default", 11 "Characterset",
// 12 "Collation", 13 "Values".
//
// The rules (MyCellEditable, MyCellEditStart) work on the facts of one row (TMyColumnFacts)
// and touch no object; the model reads the facts from the column, its table and the schema.
// Every cell is read from the column object when the view asks and every accepted edit is
// written straight into it; "----------" in the type or default cell is never written. Ticking
// AutoInc clears it on every other column of the table first.
//
// The table is not owned; the page attaches it and detaches it (nullptr) before it goes away.
// Main thread only.

#include <QtCore/QStringList>

#include "uColumnGrid.h"
#include "uKLR_DBTypes.h"

class IKLR_Column;
class IKLR_MyColumn;
class IKLR_Schema;
class IKLR_Table;

namespace MyTableGrid {
enum Column {
    colNumber = 1,
    colBlank,
    colName,
    colType,
    colLength,
    colScale,
    colNotNull,
    colPrimaryKey,
    colAutoInc,
    colDefault,
    colCharacterSet,
    colCollation,
    colValues,
    ColumnCount = colValues
};
}  // namespace MyTableGrid

struct TMyColumnFacts {
    bool SystemTable = false;         // the table is a system relation
    bool TableNew = true;             // the table is not yet on the server
    bool TableHasPrimaryKey = false;  // the table's GetPrimaryKey answers a constraint
    bool ColumnNew = true;            // the column is not yet on the server
    bool Computed = false;
    TKLR_Datatype Datatype = dtUnknown;
    bool InPrimaryKey = false;        // the column's primary-key flag
    bool NotNull = false;
};

// The editable mark of a cell
bool MyCellEditable(const TMyColumnFacts& facts, int column);
// Whether an edit may start in the cell, whatever its mark says (the Values cells never, the
// AutoInc cell of a new column only for the integer types, the P. Key cell of a stored column
// only on a stored table without a key where the column is already NOT NULL)
bool MyCellEditStart(const TMyColumnFacts& facts, int column);
inline bool MyCellCanEdit(const TMyColumnFacts& facts, int column) {
    return MyCellEditable(facts, column) && MyCellEditStart(facts, column);
}
// The Default cell is a drop-down of the column's values for SET and ENUM columns
bool MyDefaultIsDropDown(TKLR_Datatype datatype);
// Which of the attribute boxes a datatype enables: "Binary" for Char and VarChar, "Unsigned"
// and "Zerofill" for the numerical types
bool MyBinaryEnabled(TKLR_Datatype datatype);
bool MyUnsignedEnabled(TKLR_Datatype datatype);
// The value list as one text: values joined by commas, a value holding a blank, a comma or a
// double quote in double quotes with inner double quotes doubled
QString MyEnumValuesText(const QStringList& values);

extern const QString MyTypeSeparator;  // "----------"

class TMySQLTableColumnModel : public TTableColumnGridModel {
    Q_OBJECT
public:
    using TTableColumnGridModel::TTableColumnGridModel;

    IKLR_MyColumn* MyColumnAt(int row) const;
    TMyColumnFacts FactsAt(int row) const;

    int GridColumnCount() const override { return MyTableGrid::ColumnCount; }
    QString Heading(int gridColumn) const override;
    bool IsCheckColumn(int gridColumn) const override;
    QString CellText(int row, int gridColumn) const override;
    bool CellChecked(int row, int gridColumn) const override;
    Qt::Alignment CellAlignment(int gridColumn) const override;
    bool CellEditable(int row, int gridColumn) const override;
    bool WriteCell(int row, int gridColumn, const QString& text, bool checked) override;
};

// The cells' editors: the name at most 128 characters, "Length" and "Scale" "maskInteger", the
// type, character set and collation drop-down lists, the Default a typed cell or, for SET and
// ENUM columns, a drop-down of the values that also takes typed text, "Values" a button cell.
class TMySQLTableGridDelegate : public TColumnGridDelegate {
    Q_OBJECT
public:
    explicit TMySQLTableGridDelegate(const TMySQLTableColumnModel* model, QObject* parent = nullptr);
    QString ColumnMask(int gridColumn) const override;
    bool DropDownColumn(int gridColumn) const override;
    bool TypedTextColumn(int gridColumn) const override;
    bool DropDownCell(const QModelIndex& index) const override;
    bool ButtonColumn(int gridColumn) const override { return gridColumn == MyTableGrid::colValues; }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const TMySQLTableColumnModel* m_model;
};
