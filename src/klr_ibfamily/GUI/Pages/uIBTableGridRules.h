#pragma once
// The cell rules of the InterBase table page's column grid, apart from the grid.
//
// The page reads the facts of one column (TIBColumnFacts, filled from the column object, its
// table and the schema) and asks these functions whether a cell is marked editable, whether an
// edit may start in it, which grid event writes it, what a NOT NULL change must say, and in
// which order the rows are shown. Nothing here touches a widget or an object: the page keeps
// the wiring, and the tests go through the tables of cases directly.
//
// Grid columns are counted as the grid counts them, from 1: 1 the row number, 2 the specials
// mark, 3 "Column Name", 4 "Column Type", 5 "Length", 6 "Scale", 7 "Array", 8 "Subtype",
// 9 "Not NULL", 10 "P. Key", 11 "Default", 12 "Characterset", 13 "Collation", 14 "Unique"
// (hidden), 15 "Computed By".

#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace IBTableGrid {

enum Column {
    colNumber = 1,
    colSpecials,
    colName,
    colType,
    colLength,
    colScale,
    colArray,
    colSubtype,
    colNotNull,
    colPrimaryKey,
    colDefault,
    colCharacterSet,
    colCollation,
    colUnique,
    colComputedBy,
    ColumnCount = colComputedBy
};

}  // namespace IBTableGrid

struct TIBColumnFacts {
    bool SystemTable = false;        // the table is a system table
    bool TableNew = true;            // the table is not yet on the server
    bool TableHasPrimaryKey = false; // the table's GetPrimaryKey answers a constraint
    bool ColumnNew = true;           // the column is not yet on the server
    bool Computed = false;           // a computed column
    bool RawDatatype = true;         // a plain datatype, not a domain
    bool Blob = false;               // the datatype is BLOB
    bool LengthEditable = false;     // the datatype takes a length
    bool ScaleEditable = false;      // the datatype takes a scale
    bool ArrayEditable = false;      // the datatype may be an array
    bool CharacterSetPossible = false;
    bool CollationPossible = false;
    bool HasArrayDefinition = false; // the column's array definition is not empty
    bool InPrimaryKey = false;
    bool NotNull = false;            // the column is NOT NULL now
    bool DomainNotNull = false;      // the NOT NULL inherited from the column's domain
    bool HasDefault = false;         // the column has a default now
    bool ServerIB6OrLater = false;   // an undetermined version counts as earlier
};

// The editable mark of a cell of a data row.
bool IBCellEditable(const TIBColumnFacts& facts, int column);
// The page's decision before a cell goes into edit mode; `incomingAllow` is the grid's own
// decision, which only the columns without rules of their own (1, 2 and 14) keep.
bool IBCellEditStart(const TIBColumnFacts& facts, int column, bool incomingAllow = true);
// Whether the user may edit the cell at all: the cell is marked editable and its edit may start.
inline bool IBCellCanEdit(const TIBColumnFacts& facts, int column) {
    return IBCellEditable(facts, column) && IBCellEditStart(facts, column, true);
}
// The cells that the cell-edit event writes while they change (drop-downs and check boxes)...
bool IBCellWrittenWhileEditing(int column);
// ...and those that the end of an edit writes when it was not cancelled.
bool IBCellWrittenOnEditEnd(int column);

// What ticking or clearing "Not NULL" says, looking at the column before the change.
enum class TIBNotNullNotice {
    None,             // a new column, or a nullable column with a default being made NOT NULL
    Disconnect,       // a NOT NULL column being made nullable
    NullRows          // a nullable column without a default being made NOT NULL: warn and offer the fill value
};
TIBNotNullNotice IBNotNullNotice(const TIBColumnFacts& facts);

extern const QString IBDisconnectWarning;   // "You need to disconnect in order ..."
extern const QString IBNullRowsWarning;     // the NULL rows warning with its two line breaks
extern const QString IBNullRowsQuestion;    // "Do you wish to enter value ..."
extern const QString IBFillValueTitle;      // "Table Editor"
extern const QString IBFillValuePrompt;     // "Enter value: "
extern const QString IBDomainDefaultRestored; // "Domain default (%s) restored."
extern const QString IBTypeSeparator;       // "----------"

// The three orders of the name heading, cycled by clicks on it. They change only which
// displayed row shows which data row, never the table's column list.
enum class TIBNameOrder { Table, Ascending, Descending };
TIBNameOrder IBNextNameOrder(TIBNameOrder order);
// For displayed rows 1..n, the data row (1-based) that each shows: element i is the data row of
// displayed row i + 1. Names are sorted without regard to case; a name is found among the
// columns by exact text.
std::vector<int> IBDisplayOrder(const QStringList& columnNames, TIBNameOrder order);
