#include "KOdbcCatalogRules.h"

#include <sql.h>
#include <sqlext.h>

#include <QtCore/QRegularExpression>

#include "KOdbcConnection.h"
#include "KOdbcQuery.h"

bool KOdbcLinkLost(const EOdbcError& e) {
    for (const KOdbcDiag& d : e.Records()) {
        if (d.State.startsWith(QLatin1String("08"))) return true;
        // The MariaDB driver reports some failures of its network layer as general errors: the
        // server gone away (2006), lost (2013, 2055), reading from or writing to it failed
        // (5013, 5014), e.g. "Write error: Connection reset by peer" when the server was killed
        if (d.State == QLatin1String("HY000") &&
            (d.Native == 2006 || d.Native == 2013 || d.Native == 2055 || d.Native == 5013 || d.Native == 5014))
            return true;
    }
    return false;
}

EOdbcError KOdbcCatalogLinkLostError(const EOdbcError& e) {
    KOdbcDiagList records = e.Records();
    const QString state = e.State().isEmpty() ? QStringLiteral("08S01") : e.State();
    records.prepend({state, 0, QStringLiteral("The connection to the data source was lost while its catalogue was read")});
    if (e.Records().isEmpty()) records.append({state, 0, e.Message()});
    return EOdbcError(QStringLiteral("catalog function"), records);
}

QString KUnnamedForeignKeys::NameFor(int keySeq) {
    m_started = m_count == 0 || keySeq <= 1;
    if (m_started) ++m_count;
    return QStringLiteral("FK_%1_%2").arg(m_table).arg(m_count);
}

bool KOdbcIsSQLite(const QString& dbmsName) { return dbmsName == QLatin1String("SQLite"); }

bool KOdbcIsMySQL(const QString& dbmsName) {
    return dbmsName == QLatin1String("MySQL") || dbmsName == QLatin1String("MariaDB");
}

KOdbcColumnType KOdbcSQLiteColumnType(const QString& typeName, const KOdbcColumnType& reported) {
    static const QRegularExpression declaration(
        QStringLiteral(R"(^\s*([a-z][a-z ]*?)\s*\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const struct {
        const char* Name;
        int SqlType;
        bool Scaled;
    } known[] = {
        {"decimal", SQL_DECIMAL, true},       {"numeric", SQL_NUMERIC, true},
        {"char", SQL_CHAR, false},            {"character", SQL_CHAR, false},
        {"varchar", SQL_VARCHAR, false},      {"character varying", SQL_VARCHAR, false},
    };
    const QRegularExpressionMatch m = declaration.match(typeName);
    if (m.hasMatch()) {
        const QString name = m.captured(1).simplified().toLower();
        for (const auto& k : known) {
            if (name != QLatin1String(k.Name)) continue;
            // a length takes no scale; a character type given two numbers is no declaration of its kind
            if (!k.Scaled && m.hasCaptured(3)) break;
            KOdbcColumnType t;
            t.SqlType = k.SqlType;
            t.Size = m.captured(2).toInt();
            t.Digits = m.hasCaptured(3) ? m.captured(3).toInt() : 0;
            return t;
        }
    }
    const bool character = reported.SqlType == SQL_CHAR || reported.SqlType == SQL_VARCHAR ||
                           reported.SqlType == SQL_WCHAR || reported.SqlType == SQL_WVARCHAR;
    if (character && !reported.Size.isNull() && reported.Size.toInt() == 0) {
        KOdbcColumnType t = reported;
        t.SqlType = reported.SqlType == SQL_WCHAR || reported.SqlType == SQL_WVARCHAR ? SQL_WLONGVARCHAR : SQL_LONGVARCHAR;
        return t;
    }
    return reported;
}

namespace {

// Runs the question `q` holds and hands every row to `onRow`; false when it was refused, raises
// when the link is gone
template <class OnRow>
bool AskCatalogue(KOdbcQuery& q, KOdbcConnection* connection, OnRow&& onRow) {
    try {
        q.Open();
        QList<QVariant> row;
        while (q.FetchRow(row)) onRow(row);
        q.Close();
    } catch (const EOdbcError& e) {
        try {
            q.Close();
        } catch (const EOdbcError&) {
        }
        if (KOdbcLinkLost(e) || !connection->Connected()) throw KOdbcCatalogLinkLostError(e);
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::map<QString, bool>> KOdbcSQLiteIndexOrders(KOdbcConnection* connection, const QString& index) {
    KOdbcQuery q(connection);
    std::map<QString, bool> descending;
    q.SetParamCheck(false);
    q.SetSQLText(QStringLiteral("PRAGMA index_xinfo(\"%1\")").arg(QString(index).replace(u'"', QLatin1String("\"\""))));
    // seqno, cid, name, desc, coll, key: the key columns with their order
    const bool asked = AskCatalogue(q, connection, [&](const QList<QVariant>& row) {
        if (row.value(5).toInt() == 1) descending[row.value(2).toString()] = row.value(3).toInt() == 1;
    });
    if (!asked) return std::nullopt;
    return descending;
}

std::optional<std::map<QString, KOdbcPrimaryKey>> KOdbcMySQLPrimaryKeys(KOdbcConnection* connection, const QString& catalog,
                                                                        const QString& table) {
    KOdbcQuery q(connection);
    // A primary key of MySQL and MariaDB is always called PRIMARY
    QString sql = QStringLiteral("SELECT TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, CONSTRAINT_NAME FROM information_schema.KEY_COLUMN_USAGE "
                                 "WHERE TABLE_SCHEMA = :catalog AND CONSTRAINT_NAME = 'PRIMARY'");
    if (!table.isNull()) sql += QStringLiteral(" AND TABLE_NAME = :table");
    q.SetSQLText(sql + QStringLiteral(" ORDER BY TABLE_NAME, ORDINAL_POSITION"));
    KOdbcParam& catalogParam = q.Params().ParamByName(QStringLiteral("catalog"));
    catalogParam.SetTyped(catalog, ftString);
    if (!table.isNull()) q.Params().ParamByName(QStringLiteral("table")).SetTyped(table, ftString);
    std::map<QString, KOdbcPrimaryKey> keys;
    // The names compare without case there: the rows of a database or a table whose name
    // differs in case only are not the ones asked for
    const bool asked = AskCatalogue(q, connection, [&](const QList<QVariant>& row) {
        const QString name = row.value(1).toString();
        if (row.value(0).toString() != catalog || (!table.isNull() && name != table)) return;
        KOdbcPrimaryKey& key = keys[name];
        key.Name = row.value(3).toString();
        key.Columns.push_back(row.value(2).toString());
    });
    if (!asked) return std::nullopt;
    return keys;
}
