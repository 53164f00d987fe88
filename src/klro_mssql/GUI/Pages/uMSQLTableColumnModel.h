#pragma once
// The column grid of the SQL Server table page: its thirteen columns, the cell rules and the
// writes, as a column grid model (uColumnGrid.h) over one SQL Server table.
//
// Grid columns are counted from 1: 1 the row number, 2 a blank, 3 "Column Name", 4 "Column Type",
// 5 "Length", 6 "Scale", 7 "Not NULL", 8 "P. Key", 9 "Identity" (a check box with a button for
// the seed and increment), 10 "Default", 11 "Collation", 12 "XML Schema Collection", 13
// "Computed By" (a button for the expression dialog).
//
// The rules work on the facts of one row (TMSColumnFacts) and touch no object: MSCellEditable
// is the mark a cell gets, MSCellEditStart the refusal of an edit that starts in it; a cell can
// be edited when both allow it. The model reads the facts from the column, its table and the
// schema. Every cell is read from the column when the view asks and every accepted edit goes
// straight into it: "----------" in the type or default cell is never written; ticking Identity
// clears it on every other column of the table (one identity column per table); making a
// stored nullable column NOT NULL first asks whether to give the NULL rows a value ("Enter
// value: "), and sets NOT NULL whatever the answers.
//
// The table is not owned; the page attaches it and detaches it (nullptr) before it goes away.
// Main thread only.

#include "uColumnGrid.h"
#include "uKLR_DBTypes.h"

class IKLR_Column;
class IKLR_MSColumn;
class IKLR_Schema;
class IKLR_Table;

namespace MSTableGrid {
enum Column {
    colNumber = 1,
    colBlank,
    colName,
    colType,
    colLength,
    colScale,
    colNotNull,
    colPrimaryKey,
    colIdentity,
    colDefault,
    colCollation,
    colXMLSchemaCollection,
    colComputedBy,
    ColumnCount = colComputedBy
};
}  // namespace MSTableGrid

struct TMSColumnFacts {
    bool SystemTable = false;         // the table is a system relation
    bool TableNew = true;             // the table is not yet on the server
    bool TableHasPrimaryKey = false;  // the table has a primary key constraint object
    bool StoredIdentity = false;      // a column of the table already on the server is an identity column
    bool ColumnNew = true;            // the column is not yet on the server
    bool Computed = false;
    bool RawType = true;              // of a built-in type, not a user-defined one
    bool DomainNotNull = false;       // of a user-defined type that is NOT NULL
    TKLR_Datatype Datatype = dtUnknown;
    bool InPrimaryKey = false;        // the column's primary-key flag
    bool NotNull = false;
};

// The editable mark of a cell
bool MSCellEditable(const TMSColumnFacts& facts, int column);
// Whether an edit may start in the cell
bool MSCellEditStart(const TMSColumnFacts& facts, int column);
inline bool MSCellCanEdit(const TMSColumnFacts& facts, int column) {
    return MSCellEditable(facts, column) && MSCellEditStart(facts, column);
}
// The types an identity column may have: decimal, numeric, smallint, int, bigint, tinyint
bool MSIdentityType(TKLR_Datatype datatype);
// The types that take a collation: char, varchar, nchar, nvarchar
bool MSCollationType(TKLR_Datatype datatype);

extern const QString MSTypeSeparator;  // "----------"

class TMSQLTableColumnModel : public TTableColumnGridModel {
    Q_OBJECT
public:
    using TTableColumnGridModel::TTableColumnGridModel;

    // The window over which the NULL-fill question is asked
    void SetDialogParent(QWidget* parent) { m_dialogParent = parent; }
    IKLR_MSColumn* MSColumnAt(int row) const;
    TMSColumnFacts FactsAt(int row) const;

    int GridColumnCount() const override { return MSTableGrid::ColumnCount; }
    QString Heading(int gridColumn) const override;
    bool IsCheckColumn(int gridColumn) const override;
    QString CellText(int row, int gridColumn) const override;
    bool CellChecked(int row, int gridColumn) const override;
    Qt::Alignment CellAlignment(int gridColumn) const override;
    bool CellEditable(int row, int gridColumn) const override;
    bool WriteCell(int row, int gridColumn, const QString& text, bool checked) override;

private:
    // The NULL-fill question for a stored nullable column about to become NOT NULL
    void AskNullFill(IKLR_MSColumn* column);

    QWidget* m_dialogParent = nullptr;
};

// The cells' editors: the name at most 128 characters (upper case where the registration asks
// for it), "Length" and "Scale" "maskInteger", the type, collation and XML schema collection
// drop-down lists, the Default a drop-down that also takes typed text, buttons in the Identity
// and Computed By cells.
class TMSQLTableGridDelegate : public TColumnGridDelegate {
    Q_OBJECT
public:
    explicit TMSQLTableGridDelegate(QObject* parent = nullptr);
    void SetUpperCaseNames(bool upper) { m_upperNames = upper; }
    QString ColumnMask(int gridColumn) const override;
    bool DropDownColumn(int gridColumn) const override;
    bool TypedTextColumn(int gridColumn) const override;
    bool ButtonColumn(int gridColumn) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool m_upperNames = false;
};
