// Applying row changes of a data set to the server.
//
// When a row is posted or deleted the data set hands a KRowUpdate to its KResolver: the kind of
// change, the columns that identify the row with their values before the change, and the columns
// to write with their new values. Names and values stay apart so that a connectivity library
// quotes the names with its dialect's rules and binds the values as parameters; no value is ever
// pasted into SQL text. KBuildResolverSQL builds such a statement for the common SQL dialects.
#pragma once

#include <functional>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include "uKLR_FieldTypes.h"

class KDataSet;

enum TUpdateKind : uint8_t { ukModify = 0, ukInsert = 1, ukDelete = 2 };

struct KColumnValue {
    QString Name;
    TFieldType DataType = ftUnknown;
    QVariant Value;  // an invalid QVariant is NULL
};

struct KRowUpdate {
    TUpdateKind Kind = ukModify;
    // Identifying columns and their values before the change (modify and delete): the fields
    // marked InKey, or, when none is, every field whose type can be compared (no BLOBs)
    QList<KColumnValue> Key;
    // New values: the changed fields (modify) or the fields given a value (insert)
    QList<KColumnValue> Values;
};

class KResolver {
public:
    virtual ~KResolver() = default;
    // Applies one change; raises when it fails (the data set then keeps the change pending).
    // A modify or delete that reaches no row should raise too: the row was changed or removed
    // by someone else. During a modify or insert the data set is still in edit or insert state:
    // values the server generated (keys, defaults) may be set on its fields here, and the cache
    // keeps them, so later changes of the row find it.
    virtual void ApplyUpdate(KDataSet& dataSet, const KRowUpdate& update) = 0;
};

struct KResolverSQL {
    QString SQL;
    QVariantList Params;  // in placeholder order; an invalid QVariant binds NULL
};

// Quotes an identifier: the name between `open` and `close`, every `close` inside doubled
QString KQuoteIdentifier(const QString& name, QChar open = QLatin1Char('"'), QChar close = QLatin1Char('"'));

// The statement for one change:
//   UPDATE <table> SET "A" = ?, ... WHERE "K" = ? AND "L" IS NULL
//   INSERT INTO <table> ("A", ...) VALUES (?, ...)   (or <table> plus `emptyInsert` without values)
//   DELETE FROM <table> WHERE ...
// `table` is already quoted (and qualified) by the caller; column names go through `quote`
// (KQuoteIdentifier by default); `placeholder` gives the marker of parameter i ("?" by default).
// A NULL old key value is matched with IS NULL and binds nothing. A modify or delete without key
// columns raises EDataSetError, so a change can never reach every row of the table.
// A modify without values answers an empty SQL text (nothing to do).
KResolverSQL KBuildResolverSQL(const KRowUpdate& update, const QString& table,
                               const std::function<QString(const QString&)>& quote = {},
                               const std::function<QString(int)>& placeholder = {},
                               const QString& emptyInsert = QStringLiteral("DEFAULT VALUES"));
