#pragma once
// What a drop-down cell of an editor grid lists, apart from any widget: headings, column widths,
// the rows and the columns shown as check boxes (TMultiColumnCombo shows them). Pages build one
// afresh each time a drop-down opens. KLR_CurrentCollationRow finds the row to make current in a
// list of collation names.

#include <vector>

#include <QtCore/QStringList>

struct TDropDownRows {
    QStringList Headings;        // empty for a one-column list
    std::vector<int> Widths;     // pixels, one per column; empty for a one-column list
    std::vector<QStringList> Rows;
    std::vector<int> CheckColumns;  // columns shown as check boxes ("1" ticked, "0" not)
    int VisibleRows = 0;            // entries the open list shows at a time; 0 for the box's default
    // The text a chosen row puts into the cell: its first column
    QString CellText(int row) const { return row >= 0 && row < int(Rows.size()) ? Rows[row].value(0) : QString(); }
};

// The row of `collations` equal to `current` without regard to case, or -1.
int KLR_CurrentCollationRow(const QStringList& collations, const QString& current);
