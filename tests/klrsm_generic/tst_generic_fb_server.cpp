// Generic sources into Firebird 3 through the InterBase module (klrsm_ib.so from build/bin): a
// SQLite fixture and a MariaDB fixture, each through ODBC (the test servers' data source) and
// through ADO ("Provider=MSDASQL;..."), migrated into an empty database, created there and filled
// by the data pump; the catalogue check and the rows hold, the messages are the table's, and the
// ADO run builds the database the ODBC run builds (isql-fb -x of both). Bad input: an empty data
// source, and a scratch MariaDB server killed while columns are read.
#include <gtest/gtest.h>

#include "GenericFixtures.h"
#include "GenericSources.h"
#include "KlrScratchMariaDB.h"

using namespace gstest;

namespace {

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
        if (tables.isEmpty()) return;
        QStringList log;
        const QString fatal = klrsmtest::PumpTables(source.Connection, target.Connection(), source.Schema, tables, &log, source.Delimiter);
        ASSERT_TRUE(fatal.isEmpty()) << fatal.toStdString() << "\n" << smtest_Joined(log);
        IKLR_Schema* readBack = target.NewSchema();
        for (const QString& table : tables) {
            SCOPED_TRACE(table.toStdString());
            QStringList sourceColumns, targetColumns;
            for (const QString& c : klrsmtest::ColumnNames(source.Schema, table)) {
                sourceColumns << source.Quoted(c);
                targetColumns << readBack->GetObjectDelimitedName(c, false);
            }
            const QStringList want = Canonical(klrsmtest::SortedRows(
                source.Connection, QStringLiteral("select %1 from %2").arg(sourceColumns.join(", "), source.Quoted(table))));
            const QStringList got = Canonical(klrsmtest::SortedRows(
                target.Connection(), QStringLiteral("select %1 from %2").arg(targetColumns.join(", "), readBack->GetObjectDelimitedName(table, false))));
            EXPECT_FALSE(want.isEmpty());
            EXPECT_EQ(smtest_Joined(got), smtest_Joined(want)) << smtest_Joined(log);
        }
    }
    static std::string smtest_Joined(const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); }

    // One source into one empty database: migrated, created, the catalogue checked against the
    // database read back, the rows moved and compared; answers the run's messages
    QStringList Leg(Road road, const QString& connectionString, TDelimiterType delimiter, FirebirdTarget& target, const klrsmtest::TCatalogueCheck* check,
                    const QStringList& rowTables) {
        SCOPED_TRACE(RoadName(road));
        GenericSource source(road, connectionString, delimiter);
        klrsmtest::TRoundTrip trip;
        const QStringList messages = MigrateAndCreate(source, target, trip);
        EXPECT_EQ(smtest_Joined(trip.MessagesAt({mlError})), smtest_Joined(expectedErrors));
        if (check) EXPECT_EQ(smtest_Joined(check->Differences(source.Schema, target.NewSchema(), source.Tables())), "") << smtest_Joined(messages);
        PumpAndCompareRows(source, target, rowTables);
        return messages;
    }

    MigrationSettings settings;
    QStringList expectedErrors;  // the errors a leg's run should give
};

}  // namespace

// The SQLite fixture's messages: names the InterBase module delimits, the types it maps, the index
// the driver reports for the INTEGER PRIMARY KEY (a second one renamed), the two keys the driver
// names not, and each object created
const QStringList kSqliteMessages{
        "0 1 Name for column \"id\" has become a delimited identifier.",
        "0 1 Name for column \"name\" has become a delimited identifier.",
        "0 1 Name for column \"Größe\" has become a delimited identifier.",
        "0 1 Name for column \"rate\" has become a delimited identifier.",
        "0 1 Name for column \"ratio\" has become a delimited identifier.",
        "0 1 Name for column \"born\" has become a delimited identifier.",
        "0 1 Name for column \"seen\" has become a delimited identifier.",
        "0 1 Datatype \"Bit\" mapped to SMALLINT.",
        "0 1 Name for column \"active\" has become a delimited identifier.",
        "0 1 Datatype \"BigInt\" mapped to NUMERIC.",
        "0 1 Name for column \"big\" has become a delimited identifier.",
        "0 1 Name for column \"memo\" has become a delimited identifier.",
        "0 1 Datatype \"Text\" mapped to BLOB.",
        "0 1 Name for column \"note\" has become a delimited identifier.",
        "0 1 Name for column \"pic\" has become a delimited identifier.",
        "0 1 Name for column \"code\" has become a delimited identifier.",
        "0 1 Name for table \"kunden \"ä\"\" has become a delimited identifier.",
        "0 1 Name for index \"sqlite_autoindex_0\" has become a delimited identifier.",
        "0 0 Migrated index \"sqlite_autoindex_0\"",
        "0 1 Name for index \"ix_rate_desc\" has become a delimited identifier.",
        "0 0 Migrated index \"ix_rate_desc\"",
        "0 1 Name for index \"ux_name\" has become a delimited identifier.",
        "0 0 Migrated index \"ux_name\"",
        "0 0 Migrated table \"kunden \"ä\"\"",
        "0 0 Successfully created object (kunden \"ä\") in target database.",
        "0 0 Successfully created object (sqlite_autoindex_0) in target database.",
        "0 0 Successfully created object (ix_rate_desc) in target database.",
        "0 0 Successfully created object (ux_name) in target database.",
        "1 1 Name for column \"id\" has become a delimited identifier.",
        "1 1 Name for column \"kunde\" has become a delimited identifier.",
        "1 1 Name for column \"amount\" has become a delimited identifier.",
        "1 1 Name for column \"parent\" has become a delimited identifier.",
        "1 1 Name for table \"orders\" has become a delimited identifier.",
        "1 1 Renamed object to \"sqlite_autoindex_0_1\".",
        "1 1 Name for index \"sqlite_autoindex_0_1\" has become a delimited identifier.",
        "1 0 Migrated index \"sqlite_autoindex_0\"",
        "1 1 Name for constraint \"FK_orders_1\" has become a delimited identifier.",
        "1 0 Migrated constaint \"FK_orders_1\"",
        "1 1 Name for constraint \"FK_orders_2\" has become a delimited identifier.",
        "1 0 Migrated constaint \"FK_orders_2\"",
        "1 0 Migrated table \"orders\"",
        "1 0 Successfully created object (orders) in target database.",
        "1 0 Successfully created object (FK_orders_1) in target database.",
        "1 0 Successfully created object (FK_orders_2) in target database.",
        "1 0 Successfully created object (sqlite_autoindex_0_1) in target database.",
};

klrsmtest::TCatalogueCheck SqliteCheck() {
    klrsmtest::TCatalogueCheck check = IBCheck();
    check.Types = {{dtInt32, dtInt32}, {dtVarChar, dtVarChar}, {dtDecimal, dtDecimal}, {dtNumeric, dtNumeric},
                   {dtDouble, dtDouble}, {dtDate, dtDate}, {dtDateTime, dtDateTime}, {dtBit, dtInt16},
                   {dtInt64, dtNumeric}, {dtText, dtBLOB}, {dtBLOB, dtBLOB}, {dtChar, dtChar}};
    return check;
}

TEST_F(GenericIntoFirebird, ASqliteSourceThroughOdbcComesWithItsCatalogueRowsAndMessages) {
    KLR_REQUIRE_SERVER(klrtest::Server::OdbcSqlite);
    UseTestDrivers();
    SqliteSource sqlite;
    sqlite.Run(SqliteFixture());
    FirebirdTarget target;
    const klrsmtest::TCatalogueCheck check = SqliteCheck();
    const QStringList messages = Leg(Road::Odbc, sqlite.OdbcString(), dtDoubleQuotes, target, &check, {kFixtureCustomers, QStringLiteral("orders")});
    EXPECT_EQ(smtest_Joined(messages), smtest_Joined(kSqliteMessages));
}

// MariaDB through ODBC: the ENUM comes as NCHAR(1) and the INT UNSIGNED as INTEGER (a generic
// source cannot know better), the timestamp as a date-time with CURRENT_TIMESTAMP for the
// server's current_timestamp()
// The MariaDB fixture's messages: the key name every table's key carries given to the target once,
// the index of the foreign key left to the key
const QStringList kMariaMessages{
    "0 1 Name for column \"id\" has become a delimited identifier.",
    "0 1 Name for column \"parent_id\" has become a delimited identifier.",
    "0 1 Name for column \"note\" has become a delimited identifier.",
    "0 1 Name for table \"child\" has become a delimited identifier.",
    "0 1 Name for index \"ix_child_note\" has become a delimited identifier.",
    "0 0 Migrated index \"ix_child_note\"",
    "0 1 Name for constraint \"fk_child_parent\" has become a delimited identifier.",
    "0 0 Migrated constaint \"fk_child_parent\"",
    "0 0 Migrated table \"child\"",
    "0 0 Successfully created object (child) in target database.",
    "0 0 Successfully created object (fk_child_parent) in target database.",
    "0 0 Successfully created object (ix_child_note) in target database.",
    "1 1 Primary key name \"PRIMARY\" already taken - the target names the key.",
    "1 1 Name for column \"id\" has become a delimited identifier.",
    "1 1 Name for column \"title\" has become a delimited identifier.",
    "1 1 Datatype \"NText\" mapped to BLOB.",
    "1 1 Name for column \"body\" has become a delimited identifier.",
    "1 1 Name for column \"amount\" has become a delimited identifier.",
    "1 1 Name for column \"kind\" has become a delimited identifier.",
    "1 1 Name for column \"hits\" has become a delimited identifier.",
    "1 1 Name for column \"changed\" has become a delimited identifier.",
    "1 1 Name for table \"parent\" has become a delimited identifier.",
    "1 0 Migrated table \"parent\"",
    "1 0 Successfully created object (parent) in target database.",
};

klrsmtest::TCatalogueCheck MariaCheck() {
    klrsmtest::TCatalogueCheck check = IBCheck();
    check.Types = {{dtInt32, dtInt32}, {dtVarChar, dtVarChar}, {dtDecimal, dtDecimal}, {dtNText, dtBLOB},
                   {dtText, dtBLOB}, {dtNChar, dtChar}, {dtNVarChar, dtVarChar}, {dtDateTime, dtDateTime}};
    const auto unquoted = check.ExpectedDefault;
    check.ExpectedDefault = [unquoted](IKLR_Column* c) {
        const QString d = unquoted(c);
        return d.compare(QLatin1String("current_timestamp()"), Qt::CaseInsensitive) == 0 ? QStringLiteral("CURRENT_TIMESTAMP") : d;
    };
    return check;
}

TEST_F(GenericIntoFirebird, AMariaDbSourceThroughOdbcComesWithItsCatalogueRowsAndMessages) {
    KLR_REQUIRE_SERVER(klrtest::Server::OdbcMariaDB);
    UseTestDrivers();
    MariaSource maria("fbodbc");
    maria.Run(MariaFixture());
    FirebirdTarget target;
    const klrsmtest::TCatalogueCheck check = MariaCheck();
    const QStringList messages = Leg(Road::Odbc, maria.OdbcString(), dtNone, target, &check, {"parent", "child"});
    EXPECT_EQ(smtest_Joined(messages), smtest_Joined(kMariaMessages));
    // An unsigned value above the signed range is read as it stands (the driver's INTEGER
    // column fetched wider)
    maria.Run({QStringLiteral("UPDATE parent SET hits = 4000000000 WHERE id = 1")});
    GenericSource again(Road::Odbc, maria.OdbcString());
    EXPECT_EQ(klrsmtest::SortedRows(again.Connection, QStringLiteral("select hits from parent where id = 1")),
              QStringList{QStringLiteral("4000000000")});
}

TEST_F(GenericIntoFirebird, TheSqliteSourceThroughAdoBuildsTheDatabaseOfTheOdbcRun) {
    KLR_REQUIRE_SERVER(klrtest::Server::OdbcSqlite);
    UseTestDrivers();
    SqliteSource sqlite;
    sqlite.Run(SqliteFixture());
    FirebirdTarget viaOdbc, viaAdo;
    Leg(Road::Odbc, sqlite.OdbcString(), dtDoubleQuotes, viaOdbc, nullptr, {kFixtureCustomers, QStringLiteral("orders")});
    Leg(Road::Ado, sqlite.AdoString(), dtDoubleQuotes, viaAdo, nullptr, {kFixtureCustomers, QStringLiteral("orders")});
    CompareExtracts(viaOdbc.Extract(), viaAdo.Extract(),
                    {
                        // the rowset's types: DECIMAL as the provider's numeric, DATE as a date-time,
                        // BOOLEAN as a truth value, CHAR as a string
                        {"\"name\" VARCHAR(40) DEFAULT 'it''s' NOT NULL,", "\"name\" VARCHAR(40) NOT NULL,"},
                        {"\"Größe\" DECIMAL(10, 2) DEFAULT 0,", "\"Größe\" NUMERIC(10, 2),"},
                        {"\"ratio\" DOUBLE PRECISION DEFAULT -1.5,", "\"ratio\" DOUBLE PRECISION,"},
                        {"\"born\" DATE,", "\"born\" TIMESTAMP,"},
                        {"\"seen\" TIMESTAMP DEFAULT CURRENT_TIMESTAMP,", "\"seen\" TIMESTAMP,"},
                        {"\"active\" SMALLINT,", "\"active\" BOOLEAN,"},
                        {"SEGMENT SIZE 80 DEFAULT 'x',", "SEGMENT SIZE 80,"},
                        {"\"code\" CHAR(3) DEFAULT 'abc' NOT NULL,", "\"code\" VARCHAR(3) NOT NULL,"},
                        {"\"amount\" DECIMAL(10, 2) NOT NULL,", "\"amount\" NUMERIC(10, 2) NOT NULL,"},
                        {"CREATE UNIQUE INDEX \"sqlite_autoindex_0\" ON \"kunden \"\"ä\"\"\" (\"id\");\n", ""},
                        {"CREATE UNIQUE INDEX \"sqlite_autoindex_0_1\" ON \"orders\" (\"id\");\n", ""},
                    });
}

TEST_F(GenericIntoFirebird, TheMariaDbSourceThroughAdoBuildsTheDatabaseOfTheOdbcRun) {
    KLR_REQUIRE_SERVER(klrtest::Server::OdbcMariaDB);
    UseTestDrivers();
    MariaSource maria("fbado");
    maria.Run(MariaFixture());
    FirebirdTarget viaOdbc, viaAdo;
    Leg(Road::Odbc, maria.OdbcString(), dtNone, viaOdbc, nullptr, {"parent", "child"});
    Leg(Road::Ado, maria.AdoString(), dtNone, viaAdo, nullptr, {"parent", "child"});
    CompareExtracts(viaOdbc.Extract(), viaAdo.Extract(),
                    {
                        {"\"title\" VARCHAR(40) DEFAULT 'it''s' NOT NULL,", "\"title\" VARCHAR(40) NOT NULL,"},
                        {"\"amount\" DECIMAL(12, 3) DEFAULT 1.500,", "\"amount\" NUMERIC(12, 3),"},
                        {"\"kind\" CHAR(1),", "\"kind\" VARCHAR(1),"},
                        {"\"changed\" TIMESTAMP DEFAULT CURRENT_TIMESTAMP,", "\"changed\" TIMESTAMP,"},
                    });
}

TEST_F(GenericIntoFirebird, AnEmptyDataSourceMigratesNothingWithoutAnError) {
    KLR_REQUIRE_SERVER(klrtest::Server::OdbcSqlite);
    UseTestDrivers();
    SqliteSource sqlite;
    sqlite.Run({});
    for (Road road : {Road::Odbc, Road::Ado}) {
        SCOPED_TRACE(RoadName(road));
        GenericSource source(road, road == Road::Odbc ? sqlite.OdbcString() : sqlite.AdoString());
        FirebirdTarget target;
        klrsmtest::TRoundTrip trip;
        EXPECT_EQ(MigrateAndCreate(source, target, trip), QStringList{});
        EXPECT_EQ(trip.Results->Count(), 0);
        EXPECT_FALSE(target.Extract().contains(QLatin1String("CREATE TABLE")));
    }
}

TEST_F(GenericIntoFirebird, ASourceServerKilledWhileColumnsAreReadEndsTheRunWithOneError) {
    KLR_REQUIRE_SERVER(klrtest::Server::OdbcMariaDB);
    UseTestDrivers();
    klrtest::ScratchMariaDB server;
    ASSERT_TRUE(server.Start()) << server.Error().toStdString();
    ASSERT_TRUE(server.Execute("CREATE TABLE klrscratch.a1 (id INT PRIMARY KEY, n VARCHAR(10)); "
                               "CREATE TABLE klrscratch.a2 (id INT PRIMARY KEY); CREATE TABLE klrscratch.a3 (id INT)"))
        << server.Error().toStdString();
    GenericSource source(Road::Odbc, ScratchString(server));
    FirebirdTarget target;
    TKLR_InterfaceList list(otUnknown);
    ListTables(source.Schema, list);
    ASSERT_EQ(list.Count(), 3);
    klrsmtest::TRoundTrip trip;
    QString error;
    try {
        // the server goes when the first table is converted: the second one's columns are read next
        trip.MigrateList(source.Schema, target.NewSchema(), &list, kOptions,
                         [&](TCustomSchemaMigrator*, const QString& msg, int, int) {
                             if (msg.startsWith(QLatin1String("Object \"a1\" converted")) && server.Running()) server.Kill();
                         });
    } catch (const Exception& e) {
        error = e.Message();
    }
    EXPECT_TRUE(error.contains(QLatin1String("The connection to the data source was lost while its catalogue was read")))
        << error.toStdString();
    // the run ended there: the first table only, and nothing made in the target
    EXPECT_EQ(Names(trip.Results), QStringList{QStringLiteral("a1")});
    EXPECT_FALSE(target.Extract().contains(QLatin1String("CREATE TABLE")));
}


#ifdef KLR_HAVE_KLRSM_FB
// Through the Firebird module (klro_fb) and its plug-in (klrsm_fb): BIGINT stays BIGINT; a Bit
// (ODBC's SQL_BIT, SQLite's BOOLEAN), which the module has no type for, becomes SMALLINT as the
// InterBase plug-in makes it
TEST_F(GenericIntoFirebird, BothSourcesThroughOdbcIntoTheFirebirdModule) {
    KLR_REQUIRE_SERVER(klrtest::Server::OdbcSqlite);
    KLR_REQUIRE_SERVER(klrtest::Server::OdbcMariaDB);
    UseTestDrivers();
    {
        SqliteSource sqlite;
        sqlite.Run(SqliteFixture());
        FirebirdTarget target(stFirebird);
        klrsmtest::TCatalogueCheck check = SqliteCheck();
        check.Types[dtInt64] = dtInt64;
        const QStringList messages =
            Leg(Road::Odbc, sqlite.OdbcString(), dtDoubleQuotes, target, &check, {kFixtureCustomers, QStringLiteral("orders")});
        EXPECT_TRUE(smtest_Joined(messages).find("Migrated table \"orders\"") != std::string::npos) << smtest_Joined(messages);
        EXPECT_TRUE(smtest_Joined(messages).find("Datatype \"Bit\" mapped to SMALLINT.") != std::string::npos)
            << smtest_Joined(messages);
    }
    {
        MariaSource maria("fbmodule");
        maria.Run(MariaFixture());
        FirebirdTarget target(stFirebird);
        const klrsmtest::TCatalogueCheck check = MariaCheck();
        Leg(Road::Odbc, maria.OdbcString(), dtNone, target, &check, {"parent", "child"});
    }
}
#endif
