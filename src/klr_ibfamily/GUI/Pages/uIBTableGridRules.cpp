#include "uIBTableGridRules.h"

#include <algorithm>
#include <numeric>

using namespace IBTableGrid;

const QString IBDisconnectWarning = QStringLiteral("You need to disconnect in order for this change to take effect.");
const QString IBNullRowsWarning = QStringLiteral(
    "Please make sure that there aren't any existing rows with a NULL for this column. If there is a NULL in this "
    "column, this will result in a non-restorable database.\n\r\n\r");
const QString IBNullRowsQuestion =
    QStringLiteral("Do you wish to enter value to update the rows that have a \r\nNULL value for this column?");
const QString IBFillValueTitle = QStringLiteral("Table Editor");
const QString IBFillValuePrompt = QStringLiteral("Enter value: ");
const QString IBDomainDefaultRestored = QStringLiteral("Domain default (%s) restored.");
const QString IBTypeSeparator = QStringLiteral("----------");

bool IBCellEditable(const TIBColumnFacts& f, int column) {
    // ordinary: not a system table, and the column is not computed or is new
    const bool ordinary = !f.SystemTable && (!f.Computed || f.ColumnNew);
    const bool plain = !f.SystemTable && !f.Computed;
    switch (column) {
    case colName:
        return !f.SystemTable;
    case colType:
        return ordinary;
    case colLength:
        return f.RawDatatype && f.LengthEditable && ordinary;
    case colScale:
        return f.RawDatatype && f.ScaleEditable && ordinary;
    case colArray:
        return f.RawDatatype && f.ArrayEditable && plain && f.ColumnNew;
    case colSubtype:
        return f.Blob && plain && f.ColumnNew;
    case colNotNull:
        return !f.InPrimaryKey && !f.DomainNotNull && plain;
    case colPrimaryKey:
        if (f.Blob || !plain)
            return false;
        return f.TableNew || !f.TableHasPrimaryKey;
    case colDefault:
        return plain;
    case colCharacterSet:
        return f.CharacterSetPossible && f.RawDatatype && f.ColumnNew && plain;
    case colCollation:
        return f.CollationPossible && f.ColumnNew && plain;
    case colComputedBy:
        return f.RawDatatype && (f.ColumnNew || f.Computed);
    default:
        return false;
    }
}

bool IBCellEditStart(const TIBColumnFacts& f, int column, bool incomingAllow) {
    if (column < colName || column == colUnique || column > colComputedBy)
        return incomingAllow && (f.ColumnNew || f.ServerIB6OrLater);
    if (f.ColumnNew) {
        switch (column) {
        case colSubtype:
            return f.Blob;
        case colNotNull:
            return !f.DomainNotNull;
        case colPrimaryKey:
            return !f.HasArrayDefinition;
        case colCharacterSet:
            return f.CharacterSetPossible;
        case colCollation:
            return f.CollationPossible;
        default:  // name, type, length, scale, array, default, computed by
            return true;
        }
    }
    switch (column) {
    case colNotNull:
        return !f.DomainNotNull && !f.InPrimaryKey;
    case colPrimaryKey:
        return !f.TableNew && !f.TableHasPrimaryKey && f.NotNull;
    case colDefault:
        return true;
    case colCharacterSet:
    case colCollation:
    case colComputedBy:
        return false;
    default:  // name to subtype
        return f.ServerIB6OrLater;
    }
}

bool IBCellWrittenWhileEditing(int column) {
    switch (column) {
    case colType:
    case colSubtype:
    case colNotNull:
    case colPrimaryKey:
    case colDefault:
    case colCharacterSet:
    case colCollation:
    case colComputedBy:
        return true;
    default:
        return false;
    }
}

bool IBCellWrittenOnEditEnd(int column) {
    return (column >= colName && column <= colCollation) || column == colComputedBy;
}

TIBNotNullNotice IBNotNullNotice(const TIBColumnFacts& f) {
    if (f.ColumnNew)
        return TIBNotNullNotice::None;
    if (f.NotNull)
        return TIBNotNullNotice::Disconnect;
    if (f.HasDefault)
        return TIBNotNullNotice::None;
    return TIBNotNullNotice::NullRows;
}

TIBNameOrder IBNextNameOrder(TIBNameOrder order) {
    switch (order) {
    case TIBNameOrder::Table:
        return TIBNameOrder::Ascending;
    case TIBNameOrder::Ascending:
        return TIBNameOrder::Descending;
    case TIBNameOrder::Descending:
        break;
    }
    return TIBNameOrder::Table;
}

std::vector<int> IBDisplayOrder(const QStringList& columnNames, TIBNameOrder order) {
    std::vector<int> rows(columnNames.size());
    std::iota(rows.begin(), rows.end(), 1);
    if (order == TIBNameOrder::Table)
        return rows;
    // A sort of the rows themselves rather than a look-up by name: two columns of one name
    // (a new column not yet renamed) each keep a row of their own
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        return columnNames[a - 1].compare(columnNames[b - 1], Qt::CaseInsensitive) < 0;
    });
    if (order == TIBNameOrder::Descending)
        std::reverse(rows.begin(), rows.end());
    return rows;
}
