// Rules every reader of a driver's catalogue follows alike (the ODBC schema, and the ADO
// connection's schema rowsets built from the same catalog calls): when an error means the link to
// the data source is gone, the error it raises then, the names a foreign key the driver leaves
// unnamed is given, how a column the SQLite driver reports is read, and the primary keys of MySQL
// and MariaDB read from their own catalogue.
#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <map>
#include <optional>
#include <vector>

#include "KOdbcTypes.h"

class KOdbcConnection;

// The error says the link to the data source is gone (SQLSTATE class 08, or a driver's own code
// for a network failure)
bool KOdbcLinkLost(const EOdbcError& e);
// The error raised for a link lost while a catalogue was read: the driver's records follow a line
// that says what was going on
EOdbcError KOdbcCatalogLinkLostError(const EOdbcError& e);

// Names the foreign keys of one table that come without a name: a key starts at each row whose key
// sequence is 1 (or at the first row), and is called "FK_<table>_<n>", n counting from 1
class KUnnamedForeignKeys {
public:
    explicit KUnnamedForeignKeys(const QString& table) : m_table(table) {}
    // The name of the key a row without a name belongs to; `keySeq` is the row's KEY_SEQ
    QString NameFor(int keySeq);
    // Whether the last NameFor began a new key
    bool Started() const { return m_started; }

private:
    QString m_table;
    int m_count = 0;
    bool m_started = false;
};

// What a catalogue row tells of a column's type: DATA_TYPE, COLUMN_SIZE and DECIMAL_DIGITS
struct KOdbcColumnType {
    int SqlType = 0;
    QVariant Size;
    QVariant Digits;
};

// The data source's SQL_DBMS_NAME is the SQLite driver's
bool KOdbcIsSQLite(const QString& dbmsName);

// A column as the SQLite driver reports it, read by its declaration: the driver gives decimal(10,2)
// as SQL_VARCHAR of size 2, numeric(18,4) as SQL_DOUBLE and varchar(300) as SQL_LONGVARCHAR, while
// TYPE_NAME keeps the declaration. A TYPE_NAME of decimal, numeric, char (character) or varchar
// (character varying) with "(n)" or "(p,s)" decides the type, the size (length or precision) and
// the digits (scale, 0 for "(n)"). Any other name, and these without a size, keep what the driver
// reported, except that a character type of size 0 (a declaration without a size: SQLite keeps
// text of any length there) is read as SQL_LONGVARCHAR.
KOdbcColumnType KOdbcSQLiteColumnType(const QString& typeName, const KOdbcColumnType& reported);

// The key columns of a SQLite index with whether each is descending, from the database's own
// catalogue (PRAGMA index_xinfo; the driver reports every index column ascending). None when the
// question is refused; a lost link raises KOdbcCatalogLinkLostError's error.
std::optional<std::map<QString, bool>> KOdbcSQLiteIndexOrders(KOdbcConnection* connection, const QString& index);

// The data source's SQL_DBMS_NAME is MySQL's or MariaDB's
bool KOdbcIsMySQL(const QString& dbmsName);

// A table's primary key: its name and its columns in key order
struct KOdbcPrimaryKey {
    QString Name;
    std::vector<QString> Columns;
};
// The primary keys of the tables of the database `catalog` on MySQL and MariaDB, by table name,
// from information_schema: of the table `table` alone, or of every table of the database when
// `table` is null. (The MariaDB driver's SQLPrimaryKeys numbers a key's columns in the table's
// column order, not in the key's.) A table without a key is not in the answer. None when the
// question is refused; a lost link raises KOdbcCatalogLinkLostError's error.
std::optional<std::map<QString, KOdbcPrimaryKey>> KOdbcMySQLPrimaryKeys(KOdbcConnection* connection, const QString& catalog,
                                                                        const QString& table = QString());
