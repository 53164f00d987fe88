#pragma once
// What the table page's drop-down cells list, built afresh each time one opens: the column
// types (datatypes, and when the schema has domains a separator row and one row per domain in
// seven columns), the two BLOB subtypes, and the current row of the collation list. The page
// fills its multi-column drop-down from these; nothing here touches a widget.

#include <vector>

#include <QtCore/QStringList>


struct TIBDropDownRows {
    QStringList Headings;        // empty for a one-column list
    std::vector<int> Widths;     // pixels, one per column; empty for a one-column list
    std::vector<QStringList> Rows;
    std::vector<int> CheckColumns;  // columns shown as check boxes ("1" ticked, "0" not)
    // The text a chosen row puts into the cell: its first column
    QString CellText(int row) const { return row >= 0 && row < int(Rows.size()) ? Rows[row].value(0) : QString(); }
};

// What the type list shows of one domain
struct TIBDomainCells {
    QString Name;
    QString Type;
    bool NotNull = false;
    QString Default;
    QString CharacterSet;
    QString Collation;
    QString Description;
};

// "Column Type": the datatypes in the order given; with domains, "----------" and then per domain
// its name, type text, NOT NULL, default, character set, collation and description.
TIBDropDownRows IBFColumnTypeRows(const QStringList& datatypes, const std::vector<TIBDomainCells>& domains);
// "Subtype": "0" "Binary" and "1" "Text".
TIBDropDownRows IBSubtypeRows();
// The row of `collations` equal to `current` without regard to case, or -1.
int IBCurrentCollationRow(const QStringList& collations, const QString& current);
