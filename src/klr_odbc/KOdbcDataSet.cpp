/*
 * Streams a query's result into a data set row by row and writes changed rows back as SQL against
 * the one table the query reads. The data set, its row source and its resolver all refer to the
 * same KOdbcQuery. OpenQuery runs that query first and then puts a source on it, which supplies
 * the field definitions and the rows. A source closes the query's cursor when it is destroyed
 * unless KeepCursor was called, and NextResultSet depends on that exception. Changes are sent
 * through a separate query on the same connection, so the open result is not disturbed by reusing
 * its query object.
 */
#include "KOdbcDataSet.h"

#include "KOdbcConnection.h"

#include <sql.h>
#include <sqlext.h>

KOdbcRowSource::~KOdbcRowSource() {
    // the data set lets go of its source when it closes: the query's cursor goes with it
    if (m_closeQuery) m_query.Close();
}

KFieldDef OdbcColumnToFieldDef(const KOdbcColumn& c) {
    KFieldDef d;
    d.Name = c.Name;
    d.DataType = OdbcSqlTypeToFieldType(c.SqlType, c.Size, c.Decimals);
    // Sizes are unsigned 64-bit and are capped before narrowing: 4294967295 would otherwise turn
    // into -1.
    const int size = c.Size > uint64_t(INT32_MAX) ? INT32_MAX : int(c.Size);
    switch (d.DataType) {
    // For exact decimals Size carries the scale and Precision the digits: a column of size 10 with
    // 2 decimals gets Size 2 and Precision 10.
    case ftBCD: case ftFMTBcd:
        d.Size = c.Decimals;
        d.Precision = size;
        break;
    case ftFloat: case ftCurrency:
        // Without a reported size, 15 is used, the number of decimal digits a double holds
        // reliably.
        d.Precision = size > 0 ? size : 15;
        break;
    default:
        // Only text and binary fields have a length here; an integer or date column gets 0
        // whatever size the driver reports.
        d.Size = IsTextFieldType(d.DataType) || IsBinaryFieldType(d.DataType) ? size : 0;
        break;
    }
    return d;
}

QList<KFieldDef> KOdbcRowSource::FieldDefs() {
    QList<KFieldDef> defs;
    for (const KOdbcColumn& c : m_query.Columns()) defs.append(OdbcColumnToFieldDef(c));
    return defs;
}

bool KOdbcRowSource::FetchRow(KRowBuilder& row) {
    if (!m_query.FetchRow(m_row)) return false;
    ++m_rowsRead;
    // Position i in the fetched row is field i, the same column order FieldDefs uses.
    for (int i = 0; i < m_row.size(); ++i) {
        const QVariant& v = m_row[i];
        // Nulls are sorted out before the conversions, which would turn them into ordinary values:
        // toLongLong() of a null gives 0.
        if (v.isNull() || !v.isValid()) {
            row.SetNull(i);
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::LongLong: row.SetInteger(i, v.toLongLong()); break;
        case QMetaType::Bool: row.SetBoolean(i, v.toBool()); break;
        case QMetaType::Double: row.SetFloat(i, v.toDouble()); break;
        case QMetaType::QString: row.SetText(i, v.toString()); break;
        case QMetaType::QByteArray: row.SetBytes(i, v.toByteArray()); break;
        case QMetaType::QDate: row.SetDate(i, v.toDate()); break;
        case QMetaType::QTime: row.SetTime(i, v.toTime()); break;
        case QMetaType::QDateTime: row.SetDateTime(i, v.toDateTime()); break;
        // A variant type without a typed setter above is handed over as it is.
        default: row.SetValue(i, v); break;
        }
    }
    return true;
}

KOdbcDataSet::KOdbcDataSet(KOdbcConnection* connection) : m_query(connection) { SetReadOnly(true); }

KOdbcDataSet::~KOdbcDataSet() {
    // Must happen here and not be left to the base class: m_query is destroyed before the base
    // destructor runs, and a row source still held then would call Close on a query that is gone.
    Close();
}

void KOdbcDataSet::OpenQuery(bool fetchAll) {
    // An open data set is left as it is, so a changed statement takes effect only after
    // CloseQuery.
    if (Active()) return;
    m_query.Open();
    SetRowSource(std::make_unique<KOdbcRowSource>(m_query));
    Open(fetchAll);
}

void KOdbcDataSet::CloseQuery() {
    Close();
    // Closed explicitly as well, because the cursor can be open with no source to close it, as
    // after KeepCursor.
    m_query.Close();
}

bool KOdbcDataSet::NextResultSet() {
    if (!m_query.Active()) return false;
    // closing the data set lets go of the source, which must leave the cursor to move on
    if (auto* src = dynamic_cast<KOdbcRowSource*>(RowSource())) src->KeepCursor();
    Close();
    // When no further result exists, the data set stays closed: the previous result was already
    // given up above.
    if (!m_query.NextResult()) return false;
    SetRowSource(std::make_unique<KOdbcRowSource>(m_query));
    Open(false);
    return true;
}

void KOdbcDataSet::SetRequestLive(bool on) {
    m_requestLive = on;
    SetReadOnly(!on);
    SetResolver(on ? &m_resolver : nullptr);
}

namespace {
// Tokens of a text: words, quoted names, single characters; strings and comments skipped
QStringList SqlTokens(const QString& sql) {
    // A single-quoted string comes out as one token, just like a quoted name, so a "from" or a
    // parenthesis inside it is never mistaken for syntax.
    QStringList out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n')) ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            // An unclosed comment swallows the rest of the text.
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[') || c == QLatin1Char('\'')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == close) {
                    // A doubled quote belongs to the name and both characters are kept ("a""b" is
                    // one token), since the table name later goes into SQL as written.
                    if (close != QLatin1Char(']') && j + 1 < n && sql[j + 1] == close) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            out << sql.mid(i, j + 1 - i);
            i = j + 1;
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#')) {
            qsizetype j = i;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_') || sql[j] == QLatin1Char('$') ||
                             sql[j] == QLatin1Char('#')))
                ++j;
            out << sql.mid(i, j - i);
            i = j;
        } else {
            out << QString(c);
            ++i;
        }
    }
    return out;
}
bool IsWord(const QString& t, const char* w) { return t.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; }
}  // namespace

QString KOdbcSingleTableOf(const QString& sql) {
    const QStringList t = SqlTokens(sql);
    if (t.isEmpty() || !IsWord(t[0], "select")) return QString();
    // Only a "from" outside parentheses counts. In "select a, (select max(b) from x) from t where
    // c = 1" the first one is met at depth 1 and passed over, the second at depth 0 gives t.
    int depth = 0;
    qsizetype from = -1;
    for (qsizetype i = 1; i < t.size(); ++i) {
        if (t[i] == QLatin1String("(")) ++depth;
        else if (t[i] == QLatin1String(")")) --depth;
        else if (depth == 0 && IsWord(t[i], "from")) { from = i; break; }
    }
    if (from < 0 || from + 1 >= t.size()) return QString();
    // name [. name [. name]]
    qsizetype i = from + 1;
    QString table;
    for (;;) {
        if (i >= t.size()) return QString();
        const QString& part = t[i];
        if (part.isEmpty() || part == QLatin1String("(") || (!part[0].isLetterOrNumber() && part[0] != QLatin1Char('"') &&
                                                               part[0] != QLatin1Char('`') && part[0] != QLatin1Char('[') &&
                                                               part[0] != QLatin1Char('_')))
            return QString();
        table += part;
        ++i;
        // Parts are joined without the blanks around the dot: dbo . "My Table" becomes dbo."My
        // Table".
        if (i < t.size() && t[i] == QLatin1String(".")) {
            table += QLatin1Char('.');
            ++i;
            continue;
        }
        break;
    }
    if (i >= t.size() || t[i] == QLatin1String(";")) return table;
    // The token after the name must be one of these words. Anything else, such as "as", "union" or
    // a comma, gives an empty result, and ApplyUpdate then refuses the change.
    static const char* const ends[] = {"where", "order", "group", "limit", "for", "having"};
    for (const char* e : ends)
        if (IsWord(t[i], e)) return table;
    return QString();  // an alias, a join, a list of tables: not one plain table
}

void KOdbcTableResolver::ApplyUpdate(KDataSet&, const KRowUpdate& update) {
    KOdbcConnection* conn = m_query.Connection();
    if (!conn) throw EDataSetError(QStringLiteral("The data set has no connection"));
    // The table is worked out anew from the query's current text at each change, so that text must
    // still be the statement the rows came from.
    const QString table = KOdbcSingleTableOf(m_query.SQLText());
    if (table.isEmpty())
        throw EDataSetError(QStringLiteral("The result cannot be changed: its statement does not read one table"));
    // ODBC reports a blank when the data source has no identifier quoting. Trimmed, it is empty, q
    // stays null and the column names go out unquoted.
    QString quote = conn->GetInfoString(SQL_IDENTIFIER_QUOTE_CHAR).trimmed();
    const QChar q = quote.isEmpty() ? QChar() : quote[0];
    const KResolverSQL r = KBuildResolverSQL(update, table, [q](const QString& name) {
        return q.isNull() ? name : KQuoteIdentifier(name, q, q);
    });
    // An update that yields no statement has nothing to send.
    if (r.SQL.isEmpty()) return;
    KOdbcQuery run(conn);
    run.SetParamCheck(false);
    run.SetSQLText(r.SQL);
    // the values keep the types of their columns
    QList<TFieldType> types;
    // This list must run parallel to r.Params: the new values first, then the key columns that are
    // not null. With values Name and Qty and a key of Id 7 and a null Region, the types are those
    // of Name, Qty and Id. A different order would bind a value with another column's type.
    for (const KColumnValue& v : update.Values) types << v.DataType;
    for (const KColumnValue& v : update.Key)
        if (v.Value.isValid() && !v.Value.isNull()) types << v.DataType;
    for (int i = 0; i < r.Params.size(); ++i)
        run.Params().Add(QString(), types.value(i, ftUnknown)).Value = r.Params[i];
    run.ExecSQL();
    // Zero rows means the key no longer matches any row. Only exactly 0 raises the error, and an
    // insert is exempt because it looks for no existing row.
    if (update.Kind != ukInsert && run.RowsAffected() == 0)
        throw EDataSetError(QStringLiteral("The row was changed or deleted by another user"));
}
