// The MySQL plug-in between two databases on the MariaDB test server: tables with engines,
// UNSIGNED, ZEROFILL, ENUM and SET columns, character sets and table options, and names with
// backquotes, blanks, letters beyond ASCII and 64 characters, migrated and made again, alike as
// the server writes them; Firebird tables left to the server's default engine, which keeps their
// keys; and a server killed while the objects are made.
#include <gtest/gtest.h>

#include "KlrIBCatalogueFixture.h"
#include "KlrScratchMariaDB.h"
#include "MyFidelitySchema.h"
#include "MyServerTrip.h"
#include "tvSettings.h"
#include "uKLR_MyInterfaces.h"
#include "uSettings.h"

namespace {

using mytrip::BackQuoted;
using smtest::Joined;

const TMigrationOptions kBetweenOptions{moTableCopyConstraints, moTableCopyIndices};

// Column 1 of SHOW CREATE TABLE
QString ShowCreateTable(TKLR_Connection* c, const QString& table) {
    std::unique_ptr<TKLR_Cursor> q(c->NewCursor());
    q->GetSQL().Add(QStringLiteral("SHOW CREATE TABLE ") + BackQuoted(table));
    q->Open();
    const QString text = q->GetFieldAsString(1);
    q->Close();
    return text;
}

class MySQLBetweenMariaDBs : public mytrip::FirebirdAndMariaDB {};

}  // namespace

TEST_F(MySQLBetweenMariaDBs, TablesWithEnginesAttributesCharacterSetsAndOptionsComeBackAsTheServerWroteThem) {
    const QString zurich = QString::fromUtf8("Zürich `q` x");
    const QString longest = QStringLiteral("T234567890123456789012345678901234567890123456789012345678901234");
    ASSERT_EQ(longest.size(), 64);
    for (const QString& sql : {
             QStringLiteral("CREATE TABLE %1 (`ID` INT UNSIGNED NOT NULL, `Z` INT UNSIGNED ZEROFILL DEFAULT 7, "
                            "`KIND` ENUM('a','it''s','\u00df') NOT NULL DEFAULT 'a', `FLAGS` SET('x','y') DEFAULT NULL, "
                            "`NAME` VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_german1_ci DEFAULT NULL, "
                            "`Blank col` DECIMAL(12,3) UNSIGNED DEFAULT NULL, PRIMARY KEY (`ID`), KEY `IX name` (`NAME`)) "
                            "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin CHECKSUM=1 MAX_ROWS=1000 MIN_ROWS=10 "
                            "PACK_KEYS=1 ROW_FORMAT=DYNAMIC")
                 .arg(BackQuoted(zurich)),
             QStringLiteral("CREATE TABLE %1 (`A` SMALLINT(6) NOT NULL, `B` TINYINT(3) UNSIGNED DEFAULT NULL, "
                            "`C` CHAR(3) CHARACTER SET ascii COLLATE ascii_bin DEFAULT NULL, PRIMARY KEY (`A`)) "
                            "ENGINE=MyISAM DEFAULT CHARSET=latin1 COLLATE=latin1_swedish_ci DELAY_KEY_WRITE=1")
                 .arg(BackQuoted(longest)),
             QStringLiteral("CREATE TABLE `MEM` (`K` INT NOT NULL, `V` VARCHAR(20) DEFAULT NULL, PRIMARY KEY (`K`)) "
                            "ENGINE=MEMORY DEFAULT CHARSET=utf8mb4"),
         })
        my->ExecuteDirect(sql);
    const QStringList tables{zurich, longest, QStringLiteral("MEM")};
    TKLR_Connection* other = NewMariaDB(QStringLiteral("b"));
    IKLR_Schema* source = OpenModule(my, stMySQL);
    IKLR_Schema* target = OpenModule(other, stMySQL);
    trip->Migrate(source, target, {otTable, otIndex, otConstraint}, kBetweenOptions);
    trip->Create(other);
    EXPECT_EQ(Joined(trip->MessagesAt({mlError})), "");
    for (const QString& table : tables) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(ShowCreateTable(other, table).toStdString(), ShowCreateTable(my, table).toStdString());
    }
    // And back under the plug-in's comparer: nothing differs
    std::unique_ptr<TCustomSchemaComparer> comparer = SchemaCompareFactory().GetSchemaComparer(source, target);
    TCompareStateList states;
    TKLR_InterfaceList list(otUnknown);
    IKLR_Schema* a = OpenModule(my, stMySQL);
    IKLR_Schema* b = OpenModule(other, stMySQL);
    IInterfaceList all = a->GetSession()->GetAllObjects(otTable);
    for (int i = 0; i < all->Count(); ++i) list.Add(Supports<IKLR_BaseInterface>(all->Get(i)));
    comparer->Compare(a, b, &list, {coTableIncludeIndices, coTableIncludeConstraints}, nullptr,
                      TCustomSchemaComparer::HandledObjectTypes(), states);
    const QStringList differences = DifferencesOf(states);
    FreeCompareResults(states);
    EXPECT_EQ(Joined(differences), "");
}

// Tables of another server with the setting as shipped (2, MyISAM, no choice of the user's): the
// server's default engine, which keeps their foreign keys; each key the report calls made is there
TEST_F(MySQLBetweenMariaDBs, TheShippedSettingLeavesTablesToTheServersDefaultEngineAndKeepsTheirForeignKeys) {
    TtvSettings store;
    store.Declare({SettingValue("MyDefaultTableType", 0, 5100, "2")});
    SetSettings(&store);
    struct TRestore {
        ~TRestore() { SetSettings(nullptr); }
    } restore;
    klrfbtest::RunCatalogueFixture(conn.get());
    IKLR_Schema* source = OpenModule(conn.get(), stInterBase);
    IKLR_Schema* target = OpenModule(my, stMySQL);
    trip->Migrate(source, target, {otTable}, kBetweenOptions);
    trip->Create(my);
    EXPECT_EQ(trip->MessagesContaining(QStringLiteral("Foreign key \"")).size(), 0u) << Joined(trip->MessagesAt({mlWarning, mlError}));
    for (const char* key : {"FK_ORDERS_CUSTOMER", "FK_ORDERS_PARENT", "FK_ITEM_REF"})
        EXPECT_EQ(trip->MessagesContaining(QStringLiteral("Successfully created object (%1)").arg(QLatin1String(key))).size(), 1u) << key;
    EXPECT_EQ(klrmytest::FirstValue(my, QStringLiteral("select group_concat(distinct engine) from information_schema.tables "
                                                       "where table_schema = database()")),
              klrmytest::FirstValue(my, QStringLiteral("select @@default_storage_engine")));
    EXPECT_EQ(klrmytest::FirstValue(my, QStringLiteral("select count(*) from information_schema.referential_constraints "
                                                       "where constraint_schema = database()")),
              QStringLiteral("3"));
}

// A server whose default engine keeps no foreign keys (MyISAM for the session): the tables of
// another server are made InnoDB, which keeps them
TEST_F(MySQLBetweenMariaDBs, WhereTheServersDefaultEngineKeepsNoKeysTheTablesAreMadeInnoDB) {
    klrfbtest::RunCatalogueFixture(conn.get());
    my->ExecuteDirect(QStringLiteral("SET SESSION default_storage_engine = MyISAM"));
    ASSERT_EQ(klrmytest::FirstValue(my, QStringLiteral("select @@default_storage_engine")), QStringLiteral("MyISAM"));
    IKLR_Schema* source = OpenModule(conn.get(), stInterBase);
    IKLR_Schema* target = OpenModule(my, stMySQL);
    trip->Migrate(source, target, {otTable}, kBetweenOptions);
    trip->Create(my);
    EXPECT_EQ(trip->MessagesContaining(QStringLiteral("Foreign key \"")).size(), 0u) << Joined(trip->MessagesAt({mlWarning, mlError}));
    EXPECT_EQ(klrmytest::FirstValue(my, QStringLiteral("select group_concat(distinct engine) from information_schema.tables "
                                                       "where table_schema = database()")),
              QStringLiteral("InnoDB"));
    EXPECT_EQ(klrmytest::FirstValue(my, QStringLiteral("select count(*) from information_schema.referential_constraints "
                                                       "where constraint_schema = database()")),
              QStringLiteral("3"));
}

// A scratch server killed after the fifth object it made: one error, the run ended there, the
// migration's messages kept
TEST_F(MySQLBetweenMariaDBs, AServerKilledDuringCreationEndsTheRunWithOneError) {
    klrtest::ScratchMariaDB server;
    if (!server.Start()) {
        if (klrtest::InCI()) FAIL() << server.Error().toStdString();
        GTEST_SKIP() << "no scratch MariaDB server: " << server.Error().toStdString();
    }
    klrfbtest::RunCatalogueFixture(conn.get());
    std::unique_ptr<TKLR_Connection> scratch(KLR_GetConnection(ctMySQL));
    scratch->SetServerName(server.Host());
    scratch->SetUserName(server.User());
    scratch->SetPassword(server.Password());
    scratch->SetDatabaseName(server.Database());
    scratch->GetParams().SetValue(QStringLiteral("PORT"), QString::number(server.Port()));
    scratch->Connect();
    IKLR_Schema* source = OpenModule(conn.get(), stInterBase);
    IKLR_Schema* target = OpenModule(scratch.get(), stMySQL, {QStringLiteral("REGOPTION.MYSQL.DEFAULT_TABLETYPE=1")});
    trip->Migrate(source, target, {otTable, otView}, kBetweenOptions);
    ASSERT_GT(trip->Results->Count(), 8);
    const QStringList before = trip->MessagesAt({mlWarning});
    const int migrationErrors = int(trip->MessagesAt({mlError}).size());  // the check and unique constraints
    const auto success = [&] { return trip->MessagesContaining(QStringLiteral("Successfully created object (")).size(); };
    int calls = 0;
    trip->Create(scratch.get(), [&](TCustomSchemaMigrator*, const QString& msg, int, int) {
        ++calls;
        if (msg.startsWith(QLatin1String("Successfully created object")) && success() == 5) server.Kill();
    });
    EXPECT_EQ(success(), 5);
    EXPECT_EQ(trip->MessagesContaining(QStringLiteral("Connection to the target database lost.")).size(), 1)
        << Joined(trip->MessagesAt({mlWarning, mlError}));
    EXPECT_EQ(int(trip->MessagesAt({mlError}).size()), migrationErrors + 1) << Joined(trip->MessagesAt({mlError}));
    EXPECT_EQ(calls, 6) << "five objects and the failed one";
    EXPECT_EQ(Joined(trip->MessagesAt({mlWarning})), Joined(before)) << "the migration's messages kept";
}

// Engine numbers 0 and 5 name BerkeleyDB and ISAM, which MariaDB lacks: the tables are made with
// the server's default engine, with the warning; 7 names none
TEST_F(MySQLBetweenMariaDBs, AnEngineTheServerLacksLeavesTheTablesToItsDefaultEngine) {
    Run(QStringLiteral("create table KLR_ENGINE (ID integer not null, constraint PK_KLR_ENGINE primary key (ID))"));
    for (const char* number : {"0", "5", "7"}) {
        SCOPED_TRACE(number);
        TKLR_Connection* c = NewMariaDB(QLatin1String(number));
        IKLR_Schema* source = OpenModule(conn.get(), stInterBase);
        IKLR_Schema* target = OpenModule(c, stMySQL, {QStringLiteral("REGOPTION.MYSQL.DEFAULT_TABLETYPE=") + QLatin1String(number)});
        klrsmtest::TRoundTrip run;
        run.Migrate(source, target, {otTable}, kBetweenOptions);
        run.Create(c);
        EXPECT_EQ(Joined(run.MessagesAt({mlError})), "");
        EXPECT_EQ(run.MessagesContaining(QStringLiteral("not available in the target database")).size(), qstrcmp(number, "7") ? 1u : 0u)
            << Joined(run.MessagesAt({mlWarning}));
        EXPECT_EQ(klrmytest::FirstValue(c, QStringLiteral("select engine from information_schema.tables where table_schema = "
                                                          "database() and table_name = 'KLR_ENGINE'")),
                  QStringLiteral("InnoDB"));
    }
}

// A database of every kind of definition (MyFidelitySchema.h: generated columns, checks,
// partitions, options, descending keys, views, triggers and routines) and the copy its extracted
// script makes: the plug-in's comparer finds nothing different, and the script that would make
// the copy like the source is empty
TEST_F(MySQLBetweenMariaDBs, TheCopyOfAnExtractedScriptComparesEqualAndNeedsNoScript) {
    for (const QString& sql : MyFidelityStatements()) my->ExecuteDirect(sql);
    TKLR_Connection* other = NewMariaDB(QStringLiteral("b"));
    IKLR_Schema* source = OpenModule(my, stMySQL);
    for (const QString& sql : MyFidelityScriptStatements(MyFidelityScript(source))) other->ExecuteDirect(sql);
    IKLR_Schema* a = OpenModule(my, stMySQL);
    IKLR_Schema* b = OpenModule(other, stMySQL);
    const TCompareOptions options{coTableIncludeIndices, coTableIncludeConstraints, coTableIncludeTriggers};
    TCompareStateList states;
    const QStringList script = ScriptToMakeAlike(a, b, options, states);
    EXPECT_EQ(Joined(DifferencesOf(states)), "");
    FreeCompareResults(states);
    QStringList statements;
    for (const QString& line : script)
        if (!line.trimmed().isEmpty() && !line.trimmed().startsWith(QLatin1String("/*")) && !line.trimmed().startsWith(QLatin1String("--")))
            statements << line;
    EXPECT_EQ(Joined(statements), "");

    // The data pump writes no generated column (the server refuses a value for one): the rows of
    // the stored columns go across, and the copy computes the generated ones alike
    my->ExecuteDirect(QStringLiteral("INSERT INTO `#kunden` (`name`, `flag`, `größe`) VALUES ('a', 1, 2.5), ('b', 2, 0)"));
    const QString kunden = QStringLiteral("#kunden");
    EXPECT_FALSE(klrsmtest::ColumnNames(a, kunden, true).contains(QStringLiteral("g v")));
    std::unique_ptr<TKLR_Connection> pump = klrmytest::NewServerConnection(myDatabases[1]);
    pump->Connect();
    pump->ExecuteDirect(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',ANSI_QUOTES')"));
    std::unique_ptr<TKLR_Connection> from = klrmytest::NewServerConnection(myDatabases[0]);
    from->Connect();
    from->ExecuteDirect(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',ANSI_QUOTES')"));
    QStringList log;
    const QString fatal = klrsmtest::PumpTables(from.get(), pump.get(), a, {kunden}, &log);
    ASSERT_TRUE(fatal.isEmpty()) << fatal.toStdString() << "\n" << Joined(log);
    const QString select = QStringLiteral("SELECT `id`, `name`, `flag`, `größe`, `g v`, `g s` FROM `#kunden`");
    EXPECT_EQ(Joined(klrsmtest::SortedRows(other, select)), Joined(klrsmtest::SortedRows(my, select))) << Joined(log);
    EXPECT_EQ(klrsmtest::SortedRows(other, select).size(), 2);
}
