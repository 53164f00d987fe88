/*
 * Turns one row change into an UPDATE, INSERT or DELETE text and the list of values to bind to it.
 * One local helper appends a value and answers its marker, another builds the WHERE clause from
 * the key columns. Text and list grow together, so the order in which the pieces are built is the
 * order of the parameters.
 */
#include "uKLR_DataSetResolver.h"

#include "uKLR_DataSet.h"

QString KQuoteIdentifier(const QString& name, QChar open, QChar close) {
    QString out;
    out.reserve(name.size() + 2);
    out += open;
    for (QChar c : name) {
        out += c;
        // Only the closing character is doubled: a]b between [ and ] becomes [a]]b].
        if (c == close) out += close;
    }
    out += close;
    return out;
}

KResolverSQL KBuildResolverSQL(const KRowUpdate& update, const QString& table,
                               const std::function<QString(const QString&)>& quote,
                               const std::function<QString(int)>& placeholder, const QString& emptyInsert) {
    if (table.trimmed().isEmpty()) throw EDataSetError(QStringLiteral("No table to apply the row change to."));
    auto q = [&](const QString& n) { return quote ? quote(n) : KQuoteIdentifier(n); };
    KResolverSQL r;
    auto bind = [&](const QVariant& v) {
        // The index counts from 0, so a dialect whose markers are numbered from 1 has to add one
        // in its placeholder callback.
        const int i = int(r.Params.size());
        r.Params.append(v);
        return placeholder ? placeholder(i) : QStringLiteral("?");
    };
    auto where = [&]() {
        if (update.Key.isEmpty())
            throw EDataSetError(QStringLiteral("The row cannot be identified: no key columns."));
        QStringList parts;
        for (const KColumnValue& k : update.Key) {
            if (!k.Value.isValid() || k.Value.isNull()) parts << q(k.Name) + QStringLiteral(" IS NULL");
            else parts << q(k.Name) + QStringLiteral(" = ") + bind(k.Value);
        }
        return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    };

    switch (update.Kind) {
    case ukModify: {
        // This comes before the key check, so a modify with nothing to write does not raise even
        // without key columns.
        if (update.Values.isEmpty()) return r;
        QStringList sets;
        for (const KColumnValue& v : update.Values) sets << q(v.Name) + QStringLiteral(" = ") + bind(v.Value);
        r.SQL = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
        // The WHERE clause is built after the SET list because both bind values: writing A = 5 for
        // the key K = 7 gives the parameters 5, 7 in marker order.
        r.SQL += where();
        break;
    }
    case ukInsert: {
        if (update.Values.isEmpty()) {
            r.SQL = QStringLiteral("INSERT INTO ") + table + QLatin1Char(' ') + emptyInsert;
            break;
        }
        QStringList cols, marks;
        for (const KColumnValue& v : update.Values) {
            cols << q(v.Name);
            marks << bind(v.Value);
        }
        r.SQL = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + cols.join(QStringLiteral(", ")) +
                QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        break;
    }
    case ukDelete:
        r.SQL = QStringLiteral("DELETE FROM ") + table + where();
        break;
    }
    return r;
}
