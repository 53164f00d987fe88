// What the generic schema tests share: schemas freed through their implementing object, the
// catalogue rows of the scripted ODBC backend, and names of list items.
#pragma once

#include <memory>

#include <QtCore/QStringList>

#include "KOdbcFakeBackend.h"
#include "uKLR_DBObjects.h"

namespace gentest {

// Tests hold a schema by its interface, but the object to destroy is the one GetImplementor
// returns, so SchemaPtr needs this deleter in place of a plain delete.
struct SchemaFree {
    void operator()(IKLR_Schema* s) const {
        if (s) FreeObject(s->GetImplementor());
    }
};
using SchemaPtr = std::unique_ptr<IKLR_Schema, SchemaFree>;

// A null list gives the same empty result as a list without items; a test that must tell them
// apart has to check the pointer itself.
inline QStringList Names(TKLR_InterfaceList* list) {
    QStringList names;
    if (!list) return names;
    for (int i = 0; i < list->Count(); ++i) names << list->Get(i)->GetName();
    return names;
}

inline QStringList Lines(const KStringList* list) {
    QStringList lines;
    if (!list) return lines;
    for (int i = 0; i < list->Count(); ++i) lines << (*list)[i];
    return lines;
}

// The comparison is exact, case included, and the search ends at the first item of that name, even
// if it does not support I. A null list or an unknown name gives nullptr.
template <class I>
I* Item(TKLR_InterfaceList* list, const QString& name) {
    if (!list) return nullptr;
    for (int i = 0; i < list->Count(); ++i)
        if (list->Get(i)->GetName() == name) return Supports<I>(list->Get(i));
    return nullptr;
}

// A catalogue result of `columns` text columns (the schema reads values by position only)
inline KOdbcFakeBackend::Result Rows(int columns, const QList<QList<QVariant>>& rows) {
    // Row lengths are not checked against `columns`, so the caller passes the width of the row
    // helper used: 5 for TableRow, 18 for ColumnRow, 6 for KeyRow, 13 for StatRow, 14 for
    // ForeignKeyRow.
    KOdbcFakeBackend::Result r;
    for (int i = 0; i < columns; ++i) r.Columns << KOdbcColumn{QStringLiteral("C%1").arg(i + 1), 12, 128, 0, true};
    r.Rows = rows;
    return r;
}

// Rows of the catalog functions, with the values the schema reads and nulls elsewhere
inline QList<QVariant> TableRow(const QString& name, const QString& type) {
    return {QVariant(), QVariant(), name, type, QVariant()};
}
// Counted from 0, the type sits at 4, size at 6, digits at 8, nullable at 10 and the default at
// 12; the 13 values are then filled up with nulls to 18.
inline QList<QVariant> ColumnRow(const QString& table, const QString& name, int sqlType, const QVariant& size = 10,
                                 const QVariant& digits = QVariant(), int nullable = 1,
                                 const QVariant& def = QVariant()) {
    QList<QVariant> r{QVariant(), QVariant(), table, name, sqlType, QVariant(), size, QVariant(), digits,
                      QVariant(), nullable, QVariant(), def};
    while (r.size() < 18) r << QVariant();
    return r;
}
inline QList<QVariant> KeyRow(const QString& table, const QString& column, int seq, const QVariant& name) {
    return {QVariant(), QVariant(), table, column, seq, name};
}
// The value after the type is 1 in every row, so the columns of a multi-column index are told
// apart only by the order in which the test lists their rows.
inline QList<QVariant> StatRow(const QString& table, const QVariant& nonUnique, const QVariant& index, int type,
                               const QString& column, const QVariant& ascDesc) {
    return {QVariant(), QVariant(), table, nonUnique, QVariant(), index, type, 1, column, ascDesc,
            QVariant(), QVariant(), QVariant()};
}
inline QList<QVariant> ForeignKeyRow(const QString& pkTable, const QString& pkColumn, const QString& fkTable,
                                     const QString& fkColumn, int seq, int update, int del, const QVariant& name) {
    return {QVariant(), QVariant(), pkTable, pkColumn, QVariant(), QVariant(), fkTable, fkColumn, seq, update,
            del, name, QVariant(), QVariant()};
}

}  // namespace gentest
