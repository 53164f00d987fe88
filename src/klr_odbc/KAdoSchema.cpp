/*
 * Answers schema requests by running ODBC catalog functions and copying their rows into data sets
 * held in memory. OpenSchema makes one SchemaReader per call, which runs the functions and
 * remembers what it learned about the driver, and one Rowset for the requested kind, whose Take
 * hands the finished data set to the caller. Restrictions go to the driver as arguments, and
 * several row handlers compare names again because a driver may read them as patterns. Result
 * columns are numbered from 1 as in ODBC, while restrictions count from 0.
 */
#include "KAdoSchema.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "KAdo.h"
#include "KOdbcCatalogRules.h"
#include "uKLR_DataSet.h"

QString KAdoSchemaKindName(KAdoSchemaKind kind) {
    switch (kind) {
    case KAdoSchemaKind::Tables: return QStringLiteral("TABLES");
    case KAdoSchemaKind::Columns: return QStringLiteral("COLUMNS");
    case KAdoSchemaKind::PrimaryKeys: return QStringLiteral("PRIMARY_KEYS");
    case KAdoSchemaKind::Indexes: return QStringLiteral("INDEXES");
    case KAdoSchemaKind::ForeignKeys: return QStringLiteral("FOREIGN_KEYS");
    }
    return QString();
}

// OpenSchema tests these codes again to choose which size fields to fill: 128, 129 and 130 get a
// character length, and the codes in IsNumericDbType get precision and scale. A code changed here
// must be changed there too.
int KAdoDbTypeOfSqlType(int sqlType) {
    switch (sqlType) {
    case SQL_CHAR: case SQL_VARCHAR: case SQL_LONGVARCHAR: return 129;
    case SQL_WCHAR: case SQL_WVARCHAR: case SQL_WLONGVARCHAR: return 130;
    case SQL_DECIMAL: case SQL_NUMERIC: return 131;
    case SQL_INTEGER: return 3;
    case SQL_SMALLINT: return 2;
    case SQL_TINYINT: return 16;
    case SQL_BIGINT: return 20;
    case SQL_BIT: return 11;
    case SQL_REAL: return 4;
    case SQL_FLOAT: case SQL_DOUBLE: return 5;
    // Date and time types have one code in ODBC 2 and another in ODBC 3, and a driver may report
    // either.
    case SQL_DATE: case SQL_TYPE_DATE: return 133;
    case SQL_TIME: case SQL_TYPE_TIME: return 134;
    case SQL_TIMESTAMP: case SQL_TYPE_TIMESTAMP: return 135;
    case SQL_BINARY: case SQL_VARBINARY: case SQL_LONGVARBINARY: return 128;
    case SQL_GUID: return 72;
    default: return 0;
    }
}

QString KAdoRuleText(const QVariant& odbcRule) {
    // SQL_CASCADE is 0 and a null variant converts to 0, so without this test a missing rule would
    // read as CASCADE.
    if (!odbcRule.isNull()) {
        switch (odbcRule.toInt()) {
        case SQL_CASCADE: return QStringLiteral("CASCADE");
        case SQL_SET_NULL: return QStringLiteral("SET NULL");
        case SQL_SET_DEFAULT: return QStringLiteral("SET DEFAULT");
        default: break;
        }
    }
    // SQL_NO_ACTION, SQL_RESTRICT, unknown codes and a null rule all end here.
    return QStringLiteral("NO ACTION");
}

namespace {

using TRow = QList<QVariant>;
// Takes the ODBC column number, so column 1 is element 0. A row shorter than that gives an invalid
// variant, which reads as null, so trailing columns a driver leaves out need no check.
QVariant At(const TRow& row, int column) { return row.value(column - 1); }
QString TextAt(const TRow& row, int column) { return row.value(column - 1).toString(); }

// A rowset made in memory: the fields first, then one row at a time
class Rowset {
public:
    explicit Rowset(std::initializer_list<std::pair<const char*, TFieldType>> fields) : m_ds(new KDataSet()) {
        for (const auto& [name, type] : fields)
            m_ds->AddField(KFieldDef(QString::fromLatin1(name), type, type == ftWideString ? 1024 : 0));
        m_ds->Open();
    }
    // Values go in by position and must follow the order of the fields given to the constructor.
    void Add(const QList<QVariant>& values) {
        m_ds->Append();
        for (int i = 0; i < values.size(); ++i) m_ds->Field(i)->SetValue(values[i]);
        m_ds->Post();
    }
    // Moves the data set out, so the Rowset must not be used after this.
    std::unique_ptr<KDataSet> Take() {
        m_ds->First();
        return std::move(m_ds);
    }

private:
    std::unique_ptr<KDataSet> m_ds;
};

// SQL_BIT's code 11 and the date and time codes are not in this list, so such columns get neither
// precision nor scale.
bool IsNumericDbType(int dbType) {
    switch (dbType) {
    case 2: case 3: case 4: case 5: case 16: case 20: case 131: return true;
    default: return false;
    }
}

// Restriction `i` as a catalog function argument (null for none)
QString Arg(const QList<QVariant>& restrictions, int i) {
    // The null string matters to the callers: Catalog and Tables test isNull, so an empty but
    // non-null argument still counts as a restriction.
    const QVariant v = restrictions.value(i);
    return v.isNull() ? QString() : v.toString();
}
// A row of the catalogue matches an exact restriction (none matches everything)
bool Matches(const QList<QVariant>& restrictions, int i, const QString& value) {
    // The comparison is case-sensitive, so a name the driver matched in another case is dropped.
    const QVariant v = restrictions.value(i);
    return v.isNull() || v.toString() == value;
}

// Lives for one OpenSchema call, so its cached answers cannot go stale when the connection changes
// database between calls. It holds the connection by reference only.
class SchemaReader {
public:
    explicit SchemaReader(KOdbcConnection& odbc) : m_odbc(odbc) {}

    // The same row object is refilled on every fetch, so a handler that wants to keep a row must
    // copy it. Errors pass straight to the caller.
    void Read(KOdbcCatalog function, const QStringList& args, const std::function<void(const TRow&)>& onRow) {
        KOdbcQuery q(&m_odbc);
        q.OpenCatalog(function, args);
        TRow row;
        while (q.FetchRow(row)) onRow(row);
        q.Close();
    }

    // The catalog of a call: the one restricted to, else the current database where the driver
    // has catalogs (the provider's rowsets describe the database the connection is in)
    QString Catalog(const QList<QVariant>& restrictions, int i) {
        const QString given = Arg(restrictions, i);
        if (!given.isNull()) return given;
        // The optional tells "not asked yet" from "asked, and there is none": a null answer is
        // cached too, and the driver is not asked again.
        if (!m_catalog) {
            QString current;
            if (m_odbc.GetInfoString(SQL_CATALOG_NAME) == QLatin1String("Y")) {
                current = m_odbc.GetInfoString(SQL_DATABASE_NAME);
                // An empty name becomes the null string, which stands for no restriction here.
                if (current.isEmpty()) current = QString();
            }
            m_catalog = current;
        }
        return *m_catalog;
    }

    // The driver is the SQLite one, whose columns are read by their declaration
    bool SQLite() {
        if (!m_sqlite) {
            try {
                m_sqlite = KOdbcIsSQLite(m_odbc.GetInfoString(SQL_DBMS_NAME));
            } catch (const EOdbcError& e) {
                // A driver that refuses the question counts as not being SQLite, but a lost
                // connection says nothing about the driver and is raised again.
                if (KOdbcLinkLost(e) || !m_odbc.Connected()) throw;
                m_sqlite = false;
            }
        }
        return *m_sqlite;
    }

    struct TableRef {
        QString Catalog, Schema, Name;
    };
    // The base tables a per-table call walks: the one restricted to, else every table
    std::vector<TableRef> Tables(const QString& catalog, const QString& schema, const QString& table) {
        std::vector<TableRef> out;
        // The name is taken as given, without checking that the table exists.
        if (!table.isNull()) {
            out.push_back({catalog, schema, table});
            return out;
        }
        Read(KOdbcCatalog::Tables, {catalog, schema, QString(), QStringLiteral("TABLE")}, [&](const TRow& row) {
            // The type is checked again on each row, so views or system tables a driver returns
            // anyway are left out. The entries carry the catalog that was asked for, not the one
            // in the row, and an empty schema becomes null.
            if (TextAt(row, 4).trimmed().compare(QLatin1String("TABLE"), Qt::CaseInsensitive) == 0)
                out.push_back({catalog, TextAt(row, 2).isEmpty() ? QString() : TextAt(row, 2), TextAt(row, 3)});
        });
        return out;
    }

    // The key columns of a table in key order; none when the driver tells no key
    QStringList KeyColumns(const TableRef& t) {
        std::vector<std::pair<int, QString>> parts;
        try {
            Read(KOdbcCatalog::PrimaryKeys, {t.Catalog, t.Schema, t.Name}, [&](const TRow& row) {
                if (TextAt(row, 3) == t.Name) parts.emplace_back(At(row, 5).toInt(), TextAt(row, 4));
            });
        } catch (const EOdbcError& e) {
            // The caller uses the key only to mark the primary index, so a refusal costs just that
            // mark, while a lost connection has to end the whole request.
            if (KOdbcLinkLost(e) || !m_odbc.Connected()) throw;
            return {};
        }
        // Sorts by the key sequence in column 5, whatever order the rows came in: (2, B), (1, A)
        // gives A, B. Equal numbers keep the driver's order.
        std::stable_sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QStringList out;
        for (const auto& p : parts) out << p.second;
        return out;
    }

private:
    KOdbcConnection& m_odbc;
    std::optional<QString> m_catalog;
    std::optional<bool> m_sqlite;
};

}  // namespace

KAdoNameLiterals KAdoConnection::NameLiterals() {
    KAdoNameLiterals literals;
    const QString quote = m_odbc.GetInfoString(SQL_IDENTIFIER_QUOTE_CHAR);
    // a blank answer means the driver quotes no identifiers
    if (!quote.trimmed().isEmpty()) literals.QuotePrefix = literals.QuoteSuffix = quote;
    // Without catalog support the separator is not asked for and stays empty.
    if (m_odbc.GetInfoString(SQL_CATALOG_NAME) == QLatin1String("Y"))
        literals.CatalogSeparator = m_odbc.GetInfoString(SQL_CATALOG_NAME_SEPARATOR);
    // Unlike the catalog separator, this one is fixed and set for every driver.
    literals.SchemaSeparator = QStringLiteral(".");
    return literals;
}

// The position of a restriction depends on the kind: the table is r[2] for Tables but r[4] for
// Indexes. In each case the values given to Add must match the field list above it.
std::unique_ptr<KDataSet> KAdoConnection::OpenSchema(KAdoSchemaKind kind, const QList<QVariant>& r) {
    SchemaReader reader(m_odbc);
    switch (kind) {
    case KAdoSchemaKind::Tables: {
        Rowset rs({{"TABLE_CATALOG", ftWideString}, {"TABLE_SCHEMA", ftWideString}, {"TABLE_NAME", ftWideString},
                   {"TABLE_TYPE", ftWideString}, {"DESCRIPTION", ftWideString}});
        reader.Read(KOdbcCatalog::Tables, {reader.Catalog(r, 0), Arg(r, 1), Arg(r, 2), Arg(r, 3)}, [&](const TRow& row) {
            // An underscore in a pattern matches any character, so asking for A_B may also bring
            // AXB; this test keeps only A_B.
            if (!Matches(r, 2, TextAt(row, 3))) return;
            rs.Add({At(row, 1), At(row, 2), At(row, 3), At(row, 4), At(row, 5)});
        });
        return rs.Take();
    }
    case KAdoSchemaKind::Columns: {
        Rowset rs({{"TABLE_CATALOG", ftWideString}, {"TABLE_SCHEMA", ftWideString}, {"TABLE_NAME", ftWideString},
                   {"COLUMN_NAME", ftWideString}, {"ORDINAL_POSITION", ftInteger}, {"COLUMN_HASDEFAULT", ftBoolean},
                   {"COLUMN_DEFAULT", ftWideString}, {"IS_NULLABLE", ftBoolean}, {"DATA_TYPE", ftInteger},
                   {"CHARACTER_MAXIMUM_LENGTH", ftInteger}, {"NUMERIC_PRECISION", ftInteger},
                   {"NUMERIC_SCALE", ftInteger}, {"DESCRIPTION", ftWideString}});
        int ordinal = 0;
        const bool sqlite = reader.SQLite();
        // the catalog function takes names as patterns; the rowset's restrictions are exact
        reader.Read(KOdbcCatalog::Columns, {reader.Catalog(r, 0), Arg(r, 1), Arg(r, 2), Arg(r, 3)},
                    [&](const TRow& row) {
                        if (!Matches(r, 1, TextAt(row, 2)) || !Matches(r, 2, TextAt(row, 3)) ||
                            !Matches(r, 3, TextAt(row, 4)))
                            return;
                        // Columns 5, 7 and 9 hold the type, size and decimal digits the driver
                        // reports. For SQLite the declared type in column 6 can replace them:
                        // decimal(10,2) becomes SQL_DECIMAL with size 10 and digits 2, hence
                        // DATA_TYPE 131, precision 10 and scale 2.
                        KOdbcColumnType type{At(row, 5).toInt(), At(row, 7), At(row, 9)};
                        if (sqlite) type = KOdbcSQLiteColumnType(TextAt(row, 6), type);
                        const int sqlType = type.SqlType;
                        const int dbType = KAdoDbTypeOfSqlType(sqlType);
                        const QVariant size = type.Size;
                        // These stay null where they do not apply: a varchar(20) fills only the
                        // length with 20, a date fills none.
                        QVariant charLength, precision, scale;
                        // Has to come first, since long text also maps to 129 or 130 and would
                        // otherwise take the driver's size as its length.
                        if (sqlType == SQL_LONGVARCHAR || sqlType == SQL_WLONGVARCHAR) charLength = 0;  // a memo
                        else if (dbType == 129 || dbType == 130 || dbType == 128) charLength = size;
                        else if (IsNumericDbType(dbType)) {
                            precision = size;
                            scale = type.Digits;
                        }
                        // Only an explicit SQL_NO_NULLS makes IS_NULLABLE false; a missing or
                        // unknown answer counts as nullable.
                        const QVariant nullable = At(row, 11);
                        // Null means the column has no default, and COLUMN_HASDEFAULT is derived
                        // from that.
                        const QVariant def = At(row, 13);
                        QVariant position = At(row, 17);
                        ++ordinal;
                        if (position.isNull()) position = ordinal;
                        rs.Add({At(row, 1), At(row, 2), At(row, 3), At(row, 4), position, !def.isNull(), def,
                                nullable.isNull() || nullable.toInt() != SQL_NO_NULLS, dbType, charLength, precision,
                                scale, At(row, 12)});
                    });
        return rs.Take();
    }
    case KAdoSchemaKind::PrimaryKeys: {
        Rowset rs({{"TABLE_CATALOG", ftWideString}, {"TABLE_SCHEMA", ftWideString}, {"TABLE_NAME", ftWideString},
                   {"COLUMN_NAME", ftWideString}, {"ORDINAL", ftInteger}, {"PK_NAME", ftWideString}});
        const QString catalog = reader.Catalog(r, 0);
        // The ODBC call for primary keys takes a single table and no patterns, so the tables are
        // listed first and asked one by one. Unlike in KeyColumns, a refusal here ends the
        // request.
        for (const auto& t : reader.Tables(catalog, Arg(r, 1), Arg(r, 2))) {
            reader.Read(KOdbcCatalog::PrimaryKeys, {t.Catalog, t.Schema, t.Name}, [&](const TRow& row) {
                if (TextAt(row, 3) != t.Name || !Matches(r, 1, TextAt(row, 2))) return;
                rs.Add({At(row, 1), At(row, 2), At(row, 3), At(row, 4), At(row, 5), At(row, 6)});
            });
        }
        return rs.Take();
    }
    case KAdoSchemaKind::Indexes: {
        Rowset rs({{"TABLE_CATALOG", ftWideString}, {"TABLE_SCHEMA", ftWideString}, {"TABLE_NAME", ftWideString},
                   {"INDEX_NAME", ftWideString}, {"PRIMARY_KEY", ftBoolean}, {"UNIQUE", ftBoolean},
                   {"CLUSTERED", ftBoolean}, {"ORDINAL_POSITION", ftInteger}, {"COLUMN_NAME", ftWideString},
                   {"COLLATION", ftInteger}});
        const QString catalog = reader.Catalog(r, 0);
        // ODBC has no call for the indices of every table: one per table
        for (const auto& t : reader.Tables(catalog, Arg(r, 1), Arg(r, 4))) {
            std::vector<std::pair<QString, std::vector<TRow>>> indices;  // in the driver's order
            reader.Read(KOdbcCatalog::Statistics, {t.Catalog, t.Schema, t.Name}, [&](const TRow& row) {
                // SQL_TABLE_STAT rows describe the table itself and would otherwise turn up as an
                // index without a name.
                if (At(row, 7).toInt() == SQL_TABLE_STAT || TextAt(row, 3) != t.Name) return;
                const QString name = TextAt(row, 6);
                if (!Matches(r, 2, name)) return;
                // Only neighbouring rows are grouped, which relies on the driver delivering the
                // rows of an index together, as ODBC's sort order does. Rows IX1, IX1, IX2 give
                // two groups, of two rows and one.
                if (indices.empty() || indices.back().first != name) indices.push_back({name, {}});
                indices.back().second.push_back(row);
            });
            if (indices.empty()) continue;
            // Asked only after the statistics have been read into memory and their query closed,
            // so the connection never needs both results open at once.
            const QStringList key = reader.KeyColumns(t);
            for (const auto& [name, rows] : indices) {
                const QVariant nonUnique = At(rows.front(), 4);
                // The column says "not unique", so 0 means unique. A null would also convert to 0,
                // hence the separate test; it counts as not unique.
                const bool unique = !nonUnique.isNull() && nonUnique.toInt() == 0;
                // Collected in row order because the comparison with the key depends on order: for
                // a key on A, B, a unique index on B, A is not the primary one.
                QStringList columns;
                for (const TRow& row : rows) columns << TextAt(row, 9);
                // the index that serves the primary key has its columns in key order
                const bool primary = unique && !key.isEmpty() && columns == key;
                // the SQLite driver reports every column ascending; the database's catalogue tells
                const std::optional<std::map<QString, bool>> orders =
                    reader.SQLite() ? KOdbcSQLiteIndexOrders(&m_odbc, name) : std::nullopt;
                for (const TRow& row : rows) {
                    // Column 10 holds A, D or null, and anything but a D counts as ascending.
                    bool descending = TextAt(row, 10).startsWith(QLatin1Char('D'), Qt::CaseInsensitive);
                    // Without a map, because the driver is another one or the question was
                    // refused, and for a column the map lacks, the driver's direction stands.
                    if (orders) {
                        const auto it = orders->find(TextAt(row, 9));
                        if (it != orders->end()) descending = it->second;
                    }
                    rs.Add({At(row, 1), At(row, 2), At(row, 3), name, primary, unique,
                            At(row, 7).toInt() == SQL_INDEX_CLUSTERED, At(row, 8), At(row, 9),
                            descending ? kAdoCollationDescending : kAdoCollationAscending});
                }
            }
        }
        return rs.Take();
    }
    case KAdoSchemaKind::ForeignKeys: {
        Rowset rs({{"PK_TABLE_CATALOG", ftWideString}, {"PK_TABLE_SCHEMA", ftWideString},
                   {"PK_TABLE_NAME", ftWideString}, {"PK_COLUMN_NAME", ftWideString},
                   {"FK_TABLE_CATALOG", ftWideString}, {"FK_TABLE_SCHEMA", ftWideString},
                   {"FK_TABLE_NAME", ftWideString}, {"FK_COLUMN_NAME", ftWideString}, {"ORDINAL", ftInteger},
                   {"UPDATE_RULE", ftWideString}, {"DELETE_RULE", ftWideString}, {"PK_NAME", ftWideString},
                   {"FK_NAME", ftWideString}, {"DEFERRABILITY", ftInteger}});
        // The key name is passed separately because column 12 may be empty and a generated name
        // takes its place. Columns 10 and 11 are the update and delete rules, 13 is the name of
        // the primary key.
        auto add = [&](const TRow& row, const QVariant& name) {
            rs.Add({At(row, 1), At(row, 2), At(row, 3), At(row, 4), At(row, 5), At(row, 6), At(row, 7), At(row, 8),
                    At(row, 9), KAdoRuleText(At(row, 10)), KAdoRuleText(At(row, 11)), At(row, 13), name,
                    At(row, 14)});
        };
        const QString fkCatalog = reader.Catalog(r, 3);
        const QString pkTable = Arg(r, 2), fkTable = Arg(r, 5);
        // ODBC needs at least one table name for this call. With only the referenced table given,
        // one call finds the keys pointing to it; otherwise the referring tables are walked one at
        // a time.
        if (!pkTable.isNull() && fkTable.isNull()) {
            // the keys that refer to one table; unnamed ones are named after their own table
            std::map<QString, KUnnamedForeignKeys> unnamed;
            reader.Read(KOdbcCatalog::ForeignKeys, {reader.Catalog(r, 0), Arg(r, 1), pkTable, QString(), QString(), QString()},
                        [&](const TRow& row) {
                            QVariant name = At(row, 12);
                            if (TextAt(row, 12).isEmpty()) {
                                const QString table = TextAt(row, 7);
                                // The result can mix several referring tables, so each has its own
                                // counter, created at its first row. For ORDERS, key sequences 1,
                                // 2, 1 give FK_ORDERS_1, FK_ORDERS_1, FK_ORDERS_2.
                                name = unnamed.try_emplace(table, table).first->second.NameFor(At(row, 9).toInt());
                            }
                            add(row, name);
                        });
            return rs.Take();
        }
        for (const auto& t : reader.Tables(fkCatalog, Arg(r, 4), fkTable)) {
            // A fresh counter per table starts the numbering at 1 again. NameFor advances on a
            // sequence of 1, so it must see the unnamed rows once each and in the driver's order.
            KUnnamedForeignKeys unnamed(t.Name);
            reader.Read(KOdbcCatalog::ForeignKeys,
                        {Arg(r, 0), Arg(r, 1), pkTable, t.Catalog, t.Schema, t.Name}, [&](const TRow& row) {
                            if (TextAt(row, 7) != t.Name) return;
                            QVariant name = At(row, 12);
                            if (TextAt(row, 12).isEmpty()) name = unnamed.NameFor(At(row, 9).toInt());
                            add(row, name);
                        });
        }
        return rs.Take();
    }
    }
    // Reached only by a value outside the enumeration, which gets a rowset with no fields and no
    // rows.
    return Rowset({}).Take();
}
