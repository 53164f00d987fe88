// Generic sources into MariaDB through the MySQL module (klrsm_mysql.so from build/bin): the SQLite
// fixture through ODBC into an empty database, created there (InnoDB tables) and filled by the
// data pump; the catalogue check and the rows hold and the messages are the table's; through ADO
// it builds the database the ODBC run builds (mariadb-dump --no-data of both).
#include <gtest/gtest.h>

#include "GenericSources.h"
#include "GenericFixtures.h"
#include "MyServerTrip.h"

using namespace gstest;

namespace {

const TMigrationOptions kOptions{moTableCopyIndices, moTableCopyConstraints};

// The SQLite fixture's messages into MariaDB: the names the module delimits, the truth value as
// TINYINT, the VARCHAR(300) as TEXT, the index the driver reports for an INTEGER PRIMARY KEY
const QStringList kSqliteMessages{
    "0 1 Name for column \"Größe\" has become a delimited identifier.",
    "0 1 Datatype \"Bit\" mapped to TINYINT.",
    "0 1 CHAR or VARCHAR columns cannot be longer than 255 characters, datatype for \"memo\" mapped to TEXT.",
    "0 1 Name for table \"kunden \"ä\"\" has become a delimited identifier.",
    "0 0 Migrated index \"sqlite_autoindex_0\"",
    "0 0 Migrated index \"ix_rate_desc\"",
    "0 0 Migrated index \"ux_name\"",
    "0 0 Migrated table \"kunden \"ä\"\"",
    "0 0 Successfully created object (kunden \"ä\") in target database.",
    "0 0 Successfully created object (sqlite_autoindex_0) in target database.",
    "0 0 Successfully created object (ix_rate_desc) in target database.",
    "0 0 Successfully created object (ux_name) in target database.",
    "1 1 Renamed object to \"sqlite_autoindex_0_1\".",
    "1 0 Migrated index \"sqlite_autoindex_0\"",
    "1 0 Migrated constaint \"FK_orders_1\"",
    "1 0 Migrated constaint \"FK_orders_2\"",
    "1 0 Migrated table \"orders\"",
    "1 0 Successfully created object (orders) in target database.",
    "1 0 Successfully created object (FK_orders_1) in target database.",
    "1 0 Successfully created object (FK_orders_2) in target database.",
    "1 0 Successfully created object (sqlite_autoindex_0_1) in target database.",
};

class GenericIntoMariaDB : public mytrip::FirebirdAndMariaDB {
protected:
    void SetUp() override {
        FirebirdAndMariaDB::SetUp();
        if (IsSkipped()) return;
        KLR_REQUIRE_SERVER(klrtest::Server::OdbcSqlite);
        UseTestDrivers();
    }
    // A new empty database and the MySQL module's schema on it (tables InnoDB, for the keys)
    IKLR_Schema* Target(TKLR_Connection* c) { return OpenModule(c, stMySQL, {QStringLiteral("REGOPTION.MYSQL.DEFAULT_TABLETYPE=1")}); }
    QString DatabaseOf(TKLR_Connection* c) const { return c->GetDatabaseName(); }

    // The fixture migrated into the database, created, its rows moved; answers the messages
    QStringList Leg(Road road, const QString& connectionString, TKLR_Connection* c, const klrsmtest::TCatalogueCheck* check) {
        SCOPED_TRACE(RoadName(road));
        GenericSource source(road, connectionString);
        klrsmtest::TRoundTrip run;
        TKLR_InterfaceList list(otUnknown);
        ListTables(source.Schema, list);
        run.MigrateList(source.Schema, Target(c), &list, kOptions);
        run.Create(c);
        const QStringList messages = AllMessages(run);
        EXPECT_EQ(smtest::Joined(run.MessagesAt({mlError})), "");
        if (check) {
            EXPECT_EQ(smtest::Joined(check->Differences(source.Schema, Target(c), source.Tables())), "") << smtest::Joined(messages);
        }
        // the pump names the target's tables in double quotes, which the server takes as names on
        // a connection of its own
        std::unique_ptr<TKLR_Connection> pumpTarget = klrmytest::NewServerConnection(c->GetDatabaseName());
        pumpTarget->Connect();
        pumpTarget->ExecuteDirect(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',ANSI_QUOTES')"));
        c = pumpTarget.get();
        QStringList log;
        const QStringList tables{kFixtureCustomers, QStringLiteral("orders")};
        const QString fatal = klrsmtest::PumpTables(source.Connection, c, source.Schema, tables, &log, dtDoubleQuotes, dtDoubleQuotes);
        EXPECT_TRUE(fatal.isEmpty()) << fatal.toStdString() << "\n" << smtest::Joined(log);
        for (const QString& table : tables) {
            SCOPED_TRACE(table.toStdString());
            QStringList columns;
            for (const QString& name : klrsmtest::ColumnNames(source.Schema, table)) columns << DoubleQuoted(name);
            const QString select = QStringLiteral("select %1 from %2").arg(columns.join(", "), DoubleQuoted(table));
            EXPECT_EQ(smtest::Joined(Canonical(klrsmtest::SortedRows(c, select))), smtest::Joined(Canonical(klrsmtest::SortedRows(source.Connection, select))))
                << smtest::Joined(log);
        }
        return messages;
    }
};

}  // namespace

TEST_F(GenericIntoMariaDB, TheSqliteSourceThroughOdbcComesWithItsCatalogueRowsAndMessages) {
    SqliteSource sqlite;
    sqlite.Run(SqliteFixture());
    // The MySQL plug-in's mapping: NUMERIC as DECIMAL, the truth value as TINYINT, a VARCHAR over 255
    // characters as TEXT; the module reads a text default as its content, a number as the server
    // writes it in the column's scale, CURRENT_TIMESTAMP as current_timestamp()
    klrsmtest::TCatalogueCheck check;
    check.Types = {{dtInt32, dtInt32}, {dtVarChar, dtVarChar}, {dtDecimal, dtDecimal}, {dtNumeric, dtDecimal},
                   {dtDouble, dtDouble}, {dtDate, dtDate}, {dtDateTime, dtDateTime}, {dtBit, dtInt8},
                   {dtInt64, dtInt64}, {dtText, dtText}, {dtBLOB, dtBLOB}, {dtChar, dtChar}};
    // the module's indices have no column order: the descending index is made ascending
    check.CompareOrders = false;
    check.TypeRule = [](IKLR_Column* c) { return c->GetDatatype() == dtVarChar && c->GetLength().toInt() > 255 ? dtText : dtUnknown; };
    check.ExpectedDefault = [](IKLR_Column* c) { return klrsmtest::TCatalogueCheck::Unquoted(c->GetDefault()); };
    check.TargetDefault = [](const QString& d) {
        if (d.compare(QLatin1String("current_timestamp()"), Qt::CaseInsensitive) == 0) return QStringLiteral("CURRENT_TIMESTAMP");
        return Canonical({klrsmtest::TCatalogueCheck::Unquoted(d)}).value(0);
    };
    const QStringList messages = Leg(Road::Odbc, sqlite.OdbcString(), my, &check);
    EXPECT_EQ(smtest::Joined(messages), smtest::Joined(kSqliteMessages));
}

TEST_F(GenericIntoMariaDB, TheSqliteSourceThroughAdoBuildsTheDatabaseOfTheOdbcRun) {
    SqliteSource sqlite;
    sqlite.Run(SqliteFixture());
    Leg(Road::Odbc, sqlite.OdbcString(), my, nullptr);
    TKLR_Connection* viaAdo = NewMariaDB(QStringLiteral("ado"));
    Leg(Road::Ado, sqlite.AdoString(), viaAdo, nullptr);
    // What the provider's rowsets tell otherwise: no defaults, DATE as a date-time, CHAR as a string,
    // no index for the INTEGER PRIMARY KEY
    CompareExtracts(Dump(DatabaseOf(my)), Dump(DatabaseOf(viaAdo)),
                    {
                        {"`name` varchar(40) NOT NULL DEFAULT 'it''s',", "`name` varchar(40) NOT NULL,"},
                        {"`Größe` decimal(10,2) DEFAULT 0.00,", "`Größe` decimal(10,2) DEFAULT NULL,"},
                        {"`ratio` double DEFAULT -1.5,", "`ratio` double DEFAULT NULL,"},
                        {"`born` date DEFAULT NULL,", "`born` datetime DEFAULT NULL,"},
                        {"`seen` datetime DEFAULT current_timestamp(),", "`seen` datetime DEFAULT NULL,"},
                        {"`note` text DEFAULT 'x',", "`note` text DEFAULT NULL,"},
                        {"`code` char(3) NOT NULL DEFAULT 'abc',", "`code` varchar(3) NOT NULL,"},
                        {"  UNIQUE KEY `sqlite_autoindex_0` (`id`),\n", ""},
                        {"  UNIQUE KEY `sqlite_autoindex_0_1` (`id`),\n", ""},
                    });
}
