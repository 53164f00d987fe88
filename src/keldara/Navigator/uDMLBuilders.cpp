#include "uDMLBuilders.h"

#include <QtCore/QStringList>

#include "uKLR_DBInterfaces.h"
#include "uKLR_DBObjects.h"
#include "uKLR_InterfaceList.h"

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// The first element alone, every further one after ", ", a line break and one blank
QString JoinItems(const QStringList& items) { return items.join(QStringLiteral(", \r\n ")); }

TDMLColumn ColumnOf(IKLR_Column* column) {
    TDMLColumn c;
    c.DelimitedName = column->GetDelimitedName();
    c.Name = column->GetName();
    c.Computed = column->GetIsComputed();
    c.PrimaryKey = column->GetPrimaryKey();
    c.Datatype = column->GetDatatype();
    return c;
}

}  // namespace

// A null relation gives an empty result. The columns are copied before the key is read, because
// the lookup by name and the final marking both work on r.Columns.
TDMLRelation DMLRelationOf(IKLR_Relation* relation) {
    TDMLRelation r;
    if (!relation) return r;
    r.DelimitedName = relation->GetDelimitedName();
    TKLR_InterfaceList* columns = relation->GetColumns();
    for (int i = 0; columns && i < columns->Count(); ++i)
        if (auto* column = Supports<IKLR_Column>(columns->Get(i))) r.Columns.push_back(ColumnOf(column));
    // A relation that is not a table leaves here with its columns but no key, so BuildKeyWhere
    // returns an empty text for it.
    auto* table = Supports<IKLR_Table>(relation);
    r.IsTable = table != nullptr;
    IKLR_PrimaryKeyConstraint* key = table ? table->GetPrimaryKey() : nullptr;
    if (!key) return r;
    // The key's own column objects take precedence; its names are consulted when that list is null
    // or empty. Either way KeyColumns follows the key's order, not the relation's.
    if (TKLR_InterfaceList* keyColumns = key->GetColumns(); keyColumns && keyColumns->Count() > 0) {
        for (int i = 0; i < keyColumns->Count(); ++i)
            if (auto* column = Supports<IKLR_Column>(keyColumns->Get(i))) r.KeyColumns.push_back(ColumnOf(column));
    } else if (KStringList* names = key->GetColumnNames()) {
        // A key that keeps only the names: its columns are the relation's of those names
        for (const QString& name : names->Lines())
            for (const TDMLColumn& c : r.Columns)
                if (c.Name == name) r.KeyColumns.push_back(c);
    }
    // A key column counts as one also when the column object does not say so
    for (TDMLColumn& c : r.Columns)
        for (const TDMLColumn& k : r.KeyColumns)
            if (k.Name == c.Name) c.PrimaryKey = true;
    return r;
}

// Gives a literal that fits the type's syntax; blobs and dates get NULL, and a datatype outside
// these groups falls back to the empty string literal.
QString DMLPlaceholder(TKLR_Datatype datatype) {
    if (IsIntegerDatatype(datatype)) return QStringLiteral("0");
    if (IsFloatDatatype(datatype)) return QStringLiteral("0.0");
    if (IsCharacterDatatype(datatype)) return QStringLiteral("''");
    if (IsBlobDatatype(datatype)) return QStringLiteral("NULL");
    if (IsDateTimeDatatype(datatype)) return QStringLiteral("NULL");
    return QStringLiteral("''");
}

// Upper-cases the name and turns blanks into underscores, so "order date" becomes ":ORDER_DATE".
// Other characters pass unchanged.
QString DMLParameterName(const QString& name) {
    QString upper = name.toUpper();
    upper.replace(QLatin1Char(' '), QLatin1Char('_'));
    return QLatin1Char(':') + upper;
}

QString BuildKeyWhere(const TDMLRelation& relation, bool withParameters) {
    if (!relation.IsTable || relation.KeyColumns.empty()) return QString();
    QString text = QStringLiteral("WHERE") + kCRLF;
    bool first = true;
    for (const TDMLColumn& c : relation.KeyColumns) {
        // The separator goes before each column but the first, so nothing trails: keys ID and POS
        // with parameters give "WHERE", " ID = :ID AND" and " POS = :POS" on three lines.
        if (!first) text += QStringLiteral(" AND") + kCRLF;
        first = false;
        text += QLatin1Char(' ') + c.DelimitedName + QStringLiteral(" = ") +
                (withParameters ? DMLParameterName(c.Name) : QStringLiteral("<value>"));
    }
    return text;
}

// Assigns key columns too and adds no condition, unlike BuildUpdateWhere.
QString BuildUpdate(const TDMLRelation& relation) {
    QStringList assignments;
    for (const TDMLColumn& c : relation.Columns)
        if (!c.Computed) assignments << c.DelimitedName + QStringLiteral(" = ") + DMLPlaceholder(c.Datatype);
    // "UPDATE %s%sSET%1:s %s%1:s"
    return QStringLiteral("UPDATE ") + relation.DelimitedName + kCRLF + QStringLiteral("SET") + kCRLF + QLatin1Char(' ') +
           JoinItems(assignments) + kCRLF;
}

// Key columns appear in the condition instead of the assignments, which relies on the PrimaryKey
// marks DMLRelationOf completes. The line break after the assignments puts WHERE on its own line.
QString BuildUpdateWhere(const TDMLRelation& relation, bool withParameters) {
    QStringList assignments;
    for (const TDMLColumn& c : relation.Columns)
        if (!c.Computed && !c.PrimaryKey)
            assignments << c.DelimitedName + QStringLiteral(" = ") +
                               (withParameters ? DMLParameterName(c.Name) : DMLPlaceholder(c.Datatype));
    // "UPDATE %s%sSET%1:s %s%1:s%3:s"
    return QStringLiteral("UPDATE ") + relation.DelimitedName + kCRLF + QStringLiteral("SET") + kCRLF + QLatin1Char(' ') +
           JoinItems(assignments) + kCRLF + BuildKeyWhere(relation, withParameters);
}

QString BuildInsert(const TDMLRelation& relation, bool withParameters) {
    QStringList names, values;
    for (const TDMLColumn& c : relation.Columns) {
        if (c.Computed) continue;
        names << c.DelimitedName;
        values << (withParameters ? DMLParameterName(c.Name)
                                  : DMLPlaceholder(c.Datatype) + QStringLiteral("  /*") + c.DelimitedName + QStringLiteral("*/"));
    }
    // "INSERT INTO %s%s(%1:s %s%1:s)%1:sVALUES%1:s(%1:s %3:s%1:s)"
    return QStringLiteral("INSERT INTO ") + relation.DelimitedName + kCRLF + QLatin1Char('(') + kCRLF + QLatin1Char(' ') +
           JoinItems(names) + kCRLF + QLatin1Char(')') + kCRLF + QStringLiteral("VALUES") + kCRLF + QLatin1Char('(') + kCRLF +
           QLatin1Char(' ') + JoinItems(values) + kCRLF + QLatin1Char(')');
}

QString BuildDelete(const TDMLRelation& relation) { return QStringLiteral("DELETE FROM ") + relation.DelimitedName; }

// The condition is built without parameters, so a key column ID gives " ID = <value>", to be
// filled in before the statement can run.
QString BuildDeleteWhere(const TDMLRelation& relation) {
    return QStringLiteral("DELETE FROM ") + relation.DelimitedName + kCRLF + BuildKeyWhere(relation, false);
}
