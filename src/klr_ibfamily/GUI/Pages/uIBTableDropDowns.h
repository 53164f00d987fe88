#pragma once
// What the table page's drop-down cells list, built afresh each time one opens: the column
// types (datatypes, and when the schema has domains a separator row and one row per domain in
// seven columns), the two BLOB subtypes, and the current row of the collation list. The page
// fills its multi-column drop-down from these; nothing here touches a widget.

#include <vector>

#include <QtCore/QStringList>

#include "uDropDownRows.h"

using TIBDropDownRows = TDropDownRows;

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
inline int IBCurrentCollationRow(const QStringList& collations, const QString& current) {
    return KLR_CurrentCollationRow(collations, current);
}
