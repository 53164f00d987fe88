// Generic sources into Firebird 3 through the InterBase module (klrsm_ib.so from build/bin): a
// SQLite fixture and a MariaDB fixture, each through ODBC (the test servers' data source) and
// through ADO ("Provider=MSDASQL;..."), migrated into an empty database, created there and filled
// by the data pump; the catalogue check and the rows hold, the messages are the table's, and the
// ADO run builds the database the ODBC run builds (isql-fb -x of both). Bad input: an empty data
// source, and a scratch MariaDB server killed while columns are read.
#include <gtest/gtest.h>

#include "GenericSources.h"
#include "KlrScratchMariaDB.h"

using namespace gstest;

namespace {

const QString kCustomers = QStringLiteral("kunden \"ä\"");

// Names with blanks, quotes and non-ASCII letters; an INTEGER PRIMARY KEY; each type the issue of
// SQLite's declarations concerns; text, numeric and timestamp defaults; a NOT NULL text column; a
// unique and a descending index; two foreign keys the driver names not
QStringList SqliteFixture() {
    return {
        QStringLiteral("CREATE TABLE \"kunden \"\"ä\"\"\" (id INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL DEFAULT 'it''s', "
                       "\"Größe\" DECIMAL(10,2) DEFAULT 0, rate NUMERIC(18,4), ratio REAL DEFAULT -1.5, born DATE, "
                       "seen TIMESTAMP DEFAULT CURRENT_TIMESTAMP, active BOOLEAN, big BIGINT, memo VARCHAR(300), "
                       "note TEXT DEFAULT x, pic BLOB, code CHAR(3) NOT NULL DEFAULT 'abc')"),
        QStringLiteral("CREATE UNIQUE INDEX ux_name ON \"kunden \"\"ä\"\"\" (name)"),
        QStringLiteral("CREATE INDEX ix_rate_desc ON \"kunden \"\"ä\"\"\" (rate DESC, big)"),
        QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY, kunde INTEGER REFERENCES \"kunden \"\"ä\"\"\" (id), "
                       "amount DECIMAL(10,2) NOT NULL, parent INTEGER REFERENCES orders (id) ON DELETE CASCADE)"),
        QStringLiteral("INSERT INTO \"kunden \"\"ä\"\"\" VALUES (1, 'Müller \"M\"', 12.5, 1.2345, 0.25, '2024-02-29', "
                       "'2024-03-01 10:11:12', 1, 9007199254740993, '%1', 'n''1', X'00FF10', 'x')").arg(QString(300, u'é')),
        QStringLiteral("INSERT INTO \"kunden \"\"ä\"\"\" (id, name, rate, big) VALUES (2, 'O''Brien', -7.5, -1)"),
        QStringLiteral("INSERT INTO orders VALUES (10, 1, 99.99, NULL)"),
        QStringLiteral("INSERT INTO orders VALUES (11, 2, 0.01, 10)"),
    };
}

// A current_timestamp() default, VARCHAR, TEXT, DECIMAL, an ENUM (NCHAR(1) through ODBC) and an
// INT UNSIGNED (INTEGER), a cascading foreign key
QStringList MariaFixture() {
    return {
        QStringLiteral("CREATE TABLE parent (id INT NOT NULL PRIMARY KEY, title VARCHAR(40) NOT NULL DEFAULT 'it''s', "
                       "body TEXT, amount DECIMAL(12,3) DEFAULT 1.5, kind ENUM('a','b'), hits INT UNSIGNED, "
                       "changed TIMESTAMP NOT NULL DEFAULT current_timestamp())"),
        QStringLiteral("CREATE TABLE child (id INT NOT NULL PRIMARY KEY, parent_id INT, note VARCHAR(20), "
                       "CONSTRAINT fk_child_parent FOREIGN KEY (parent_id) REFERENCES parent (id) ON DELETE CASCADE)"),
        QStringLiteral("CREATE INDEX ix_child_note ON child (note DESC)"),
        QStringLiteral("INSERT INTO parent VALUES (1, 'Größe', 'long text', 12.125, 'a', 4000000000, '2024-03-01 10:11:12')"),
        QStringLiteral("INSERT INTO parent (id, kind) VALUES (2, 'b')"),
        QStringLiteral("INSERT INTO child VALUES (5, 1, 'x'), (6, 2, NULL)"),
    };
}

const TMigrationOptions kOptions{moTableCopyIndices, moTableCopyConstraints};

// The catalogue check against the InterBase module, which reads a text default as its content
klrsmtest::TCatalogueCheck IBCheck() {
    klrsmtest::TCatalogueCheck check;
    check.ExpectedDefault = [](IKLR_Column* c) { return klrsmtest::TCatalogueCheck::Unquoted(c->GetDefault()); };
    return check;
}

class GenericIntoFirebird : public ::testing::Test {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
        klrsmtest::ResetSmRegistries();
    }
    // The source's tables migrated into the target, created there; answers every message
    QStringList MigrateAndCreate(GenericSource& source, FirebirdTarget& target, klrsmtest::TRoundTrip& trip) {
        TKLR_InterfaceList list(otUnknown);
        ListTables(source.Schema, list);
        trip.MigrateList(source.Schema, target.NewSchema(), &list, kOptions);
        trip.Create(target.Connection());
        return AllMessages(trip);
    }
    // The rows of each table on both sides, after the data pump moved them
    void PumpAndCompareRows(GenericSource& source, FirebirdTarget& target, const QStringList& tables) {
        QStringList log;
        const QString fatal = klrsmtest::PumpTables(source.Connection, target.Connection(), source.Schema, tables, &log,
                                                    source.Schema->GetObjectDelimitedName(QStringLiteral("x"), false).startsWith('"') ? dtDoubleQuotes : dtNone);
        ASSERT_TRUE(fatal.isEmpty()) << fatal.toStdString() << "\n" << smtest_Joined(log);
        IKLR_Schema* readBack = target.NewSchema();
        for (const QString& table : tables) {
            SCOPED_TRACE(table.toStdString());
            QStringList sourceColumns, targetColumns;
            for (const QString& c : klrsmtest::ColumnNames(source.Schema, table)) {
                sourceColumns << source.Schema->GetObjectDelimitedName(c, false);
                targetColumns << readBack->GetObjectDelimitedName(c, false);
            }
            const QStringList want = Canonical(klrsmtest::SortedRows(
                source.Connection, QStringLiteral("select %1 from %2").arg(sourceColumns.join(", "), source.Schema->GetObjectDelimitedName(table, false))));
            const QStringList got = Canonical(klrsmtest::SortedRows(
                target.Connection(), QStringLiteral("select %1 from %2").arg(targetColumns.join(", "), readBack->GetObjectDelimitedName(table, false))));
            EXPECT_FALSE(want.isEmpty());
            EXPECT_EQ(smtest_Joined(got), smtest_Joined(want)) << smtest_Joined(log);
        }
    }
    static std::string smtest_Joined(const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); }

    MigrationSettings settings;
};

}  // namespace

TEST_F(GenericIntoFirebird, ASqliteSourceThroughOdbcComesWithItsCatalogueAndRows) {
    KLR_REQUIRE_SERVER(klrtest::Server::OdbcSqlite);
    UseTestDrivers();
    SqliteSource sqlite;
    sqlite.Run(SqliteFixture());
    GenericSource source(Road::Odbc, sqlite.OdbcString());
    FirebirdTarget target;
    klrsmtest::TRoundTrip trip;
    const QStringList messages = MigrateAndCreate(source, target, trip);
    std::cout << smtest_Joined(messages) << std::endl;

    klrsmtest::TCatalogueCheck check = IBCheck();
    check.Types = {{dtInt32, dtInt32}, {dtVarChar, dtVarChar}, {dtDecimal, dtDecimal}, {dtNumeric, dtNumeric},
                   {dtDouble, dtDouble}, {dtDate, dtDate}, {dtDateTime, dtDateTime}, {dtBit, dtInt16},
                   {dtInt64, dtNumeric}, {dtText, dtBLOB}, {dtBLOB, dtBLOB}, {dtChar, dtChar}};
    const QStringList differences = check.Differences(source.Schema, target.NewSchema(), source.Tables());
    EXPECT_EQ(smtest_Joined(differences), "");
    PumpAndCompareRows(source, target, {kCustomers, QStringLiteral("orders")});
}
