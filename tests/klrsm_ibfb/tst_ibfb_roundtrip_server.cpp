// The conversion plug-in between the two modules on the Firebird test server: the InterBase
// catalogue fixture with rows, a BOOLEAN column, CURRENT_ROLE and CURRENT_USER defaults and an
// external function declared by descriptor, read through the InterBase module (klro_ib.so),
// migrated by klrsm_ibfb.so into an empty database read through the Firebird module (klro_fb.so),
// and from there back into a third, read again through the InterBase module. Each step is
// compared with the pair's comparer under datatype mapping, and the rows table by table. Then
// the Firebird side cut part way while creating.
#include <gtest/gtest.h>

#include <QtCore/QFile>

#include <typeinfo>

#include "KlrIBCatalogueFixture.h"
#include "KlrSmCutSupport.h"
#include "KlrSmRegistries.h"
#include "KlrSmRoundTrip.h"
#include "KlrTcpRelay.h"
#include "SmServerSupport.h"
#include "uSchemaCompareFactory.h"
#include "uSchemaCompareIBFB.h"
#include "uSchemaMigrationIBFB.h"

KLR_FB_TEST_PROGRAM();

namespace {

using smtest::Joined;

// Each Migrate call here gets this same list, both directions of the round trip and the cut test
// alike, so a difference between the legs comes from the migrators and not from what was asked
// for.
const std::initializer_list<TKLR_ObjectType> kKinds = {otDomain,   otTable,     otView,       otIndex,
                                                       otTrigger,  otStoredProcedure, otSequence, otException,
                                                       otConstraint, otExternalFunction};
// Constraints, indices and triggers travel with their tables. Compare asks for the same three, so
// one lost on the way shows up as a difference.
const TMigrationOptions kOptions{moTableCopyConstraints, moTableCopyIndices, moTableCopyTriggers, moSequenceCopyValue};

// The tables that hold rows, parents first
QStringList RowTables() {
    // PumpTables gets the tables in this order once the objects have been created: CUSTOMER comes
    // before ORDERS and ITEM_KEY before ITEM_REF, so that a child row finds its parent. A table
    // that MakeSource newly fills has to be added here too, or its rows are neither pumped nor
    // compared.
    return {QStringLiteral("CUSTOMER"), QStringLiteral("ORDERS"), QStringLiteral("ITEM_KEY"), QStringLiteral("ITEM_REF"),
            klrfbtest::FixtureUmlautTable(), QStringLiteral("T_FLAGS"), QStringLiteral("KLR_IBFB_THIRTY_ONE_CHARACTERSX")};
}

// Up to three databases take part: conn holds the InterBase source, conn2 the Firebird target and
// conn3 the way back. Step carries objects and rows from one to the next, while Compare and Rows
// check the outcome against the servers.
class IBFBRoundTrip : public smtest::TwoServerDatabases {
protected:
    IBFBRoundTrip() : TwoServerDatabases("_ibfb") {}
    void SetUp() override {
        TwoServerDatabases::SetUp();
        // A skip in the base's SetUp only returns from that function, so it has to be asked for
        // here before going on.
        if (IsSkipped()) return;
        // The registries outlive a single test. Emptying them makes the migrator and comparer
        // depend on what this test loads, which the checks on class names rely on.
        klrsmtest::ResetSmRegistries();
    }
    void TearDown() override {
        // Trips hold migrators and results built on the schemas of the module sessions, and the
        // sessions read through the connections. They are let go in that order, before any
        // database is dropped.
        trips.clear();
        moduleSessions.clear();
        // Null in a test that never called Third(), and in a skipped one.
        if (conn3) {
            try {
                // Dropping needs a live connection, so one that was lost during the test is opened
                // again first.
                if (!conn3->GetConnected()) conn3->Connect();
                conn3->DropDatabase();
            } catch (const Exception& e) {
                // The failure is recorded rather than passed on, so the base's TearDown still runs
                // for the other two databases.
                ADD_FAILURE() << "the third test database stays behind: " << e.Message().toStdString();
            }
        }
        TwoServerDatabases::TearDown();
    }
    IKLR_Schema* OpenModule(TKLR_Connection* c, TKLR_SchemaType type) {
        return klrsmtest::TModuleSession::Open(moduleSessions, c, type);
    }
    // Call it once per test, as a second call would replace conn3 while sessions may still use it.
    // The name comes from the source's: "x.fdb" gives "x_back.fdb".
    TKLR_Connection* Third() {
        file3 = file;
        file3.replace(QStringLiteral(".fdb"), QStringLiteral("_back.fdb"));
        // Clears a file left behind by a run that could not drop it. Usually there is none, so the
        // result is ignored.
        QFile::remove(file3);
        // conn3 is set before the database is created, so TearDown also deals with a creation that
        // failed half way.
        conn3 = klrfbtest::NewServerConnection(ctInterBase, file3);
        klrfbtest::CreateDatabaseAndConnect(conn3.get(), file3);
        return conn3.get();
    }
    // The values sit at the edges: the smallest and largest 32-bit integers, the largest 64-bit
    // one, nulls, doubled quotes and characters outside ASCII. In T_FLAGS, row 2 has explicit
    // nulls that must not turn into defaults, while row 3 gives only its ID and so takes the
    // defaults.
    void MakeSource() {
        klrfbtest::RunCatalogueFixture(conn.get());
        // The order counts: ORDERS refers to the CUSTOMER row (1, 'DE') and ITEM_REF to the
        // ITEM_KEY row (1, 2, 3), so the parents are inserted first.
        for (const char* sql : {
                 "insert into CUSTOMER (ID, REGION, NAME) values (1, 'DE', 'M\u00fcller \"K\" O''Hara')",
                 "insert into CUSTOMER (ID, REGION, NAME) values (2147483647, 'FR', null)",
                 "insert into ORDERS (ID, CUST_ID, CUST_REGION, AMOUNT, NOTE, PARENT_ID) values (-2147483648, 1, 'DE', "
                 "2147483647, '\u00e9\u20ac', null)",
                 "insert into ITEM_KEY (K1, K2, K3) values (1, 2, 3)",
                 "insert into ITEM_REF (ID, R1, R2, R3) values (1, 1, 2, 3)",
                 "insert into \"Gr\u00f6\u00dfe \"\"Q\"\"\" (\"N\u00e4me\", \"Wert\") values ('\u00c4 \"x\"', '\u00df''s')",
                 "create table T_FLAGS (ID integer not null primary key, FLAG boolean default true, ROLE_NAME varchar(63) "
                 "default CURRENT_ROLE, USER_NAME varchar(63) default CURRENT_USER, BIG bigint)",
                 "insert into T_FLAGS (ID, FLAG, ROLE_NAME, USER_NAME, BIG) values (1, false, 'R', 'U', 9223372036854775807)",
                 "insert into T_FLAGS (ID, FLAG, ROLE_NAME, USER_NAME) values (2, null, null, null)",
                 "insert into T_FLAGS (ID) values (3)",
                 "declare external function F_DESC integer by descriptor, varchar(40) by descriptor returns integer by "
                 "descriptor entry_point 'f_desc_entry' module_name 'klr_udf'",
                 "create table KLR_IBFB_THIRTY_ONE_CHARACTERSX (A integer not null, \"B \"\"q\"\" \u00df\" varchar(5) "
                 "default 'x', constraint PK_KLR_IBFB_THIRTY_ONE primary key (A))",
                 "insert into KLR_IBFB_THIRTY_ONE_CHARACTERSX values (1, '\u00e4\u00f6')",
             })
            Run(QString::fromUtf8(sql));
    }
    // The schema supplies only the column names and the connection supplies the data. One schema
    // can therefore read several databases with an identical column list, which makes the results
    // comparable.
    QStringList Rows(TKLR_Connection* c, IKLR_Schema* schema, const QString& table) {
        QStringList columns;
        for (const QString& name : klrsmtest::ColumnNames(schema, table)) columns << schema->GetObjectDelimitedName(name, false);
        // Sorting takes the servers' row order out of the comparison.
        return klrsmtest::SortedRows(
            c, QStringLiteral("select %1 from %2").arg(columns.join(QStringLiteral(", ")), schema->GetObjectDelimitedName(table, false)));
    }
    // Migrates every object of `from` into `to`, creates them on `c` and pumps the rows
    klrsmtest::TRoundTrip& Step(IKLR_Schema* from, IKLR_Schema* to, TKLR_Connection* source, TKLR_Connection* c) {
        // Each trip is allocated on its own, so the reference returned for the first leg stays
        // valid when the vector grows for the second.
        trips.push_back(std::make_unique<klrsmtest::TRoundTrip>());
        klrsmtest::TRoundTrip& trip = *trips.back();
        trip.Migrate(from, to, kKinds, kOptions);
        trip.Create(c);
        QStringList log;
        // Rows can only follow Create, as the tables must exist by then. Column names come from
        // the source schema.
        const QString fatal = klrsmtest::PumpTables(source, c, from, RowTables(), &log);
        // An ASSERT is not possible in a function that returns a value, so a failed pump is
        // recorded and the later checks still run.
        EXPECT_TRUE(fatal.isEmpty()) << fatal.toStdString() << "\n" << Joined(log);
        return trip;
    }
    // Both schemas are opened through OpenModule here instead of reusing the migrated objects, so
    // the comparison is about what the servers hold.
    QStringList Compare(TKLR_Connection* a, TKLR_SchemaType aType, TKLR_Connection* b, TKLR_SchemaType bType) {
        IKLR_Schema* sa = OpenModule(a, aType);
        IKLR_Schema* sb = OpenModule(b, bType);
        std::unique_ptr<TCustomSchemaComparer> comparer = SchemaCompareFactory().GetSchemaComparer(sa, sb);
        TCompareStateList states;
        CompareAll(*comparer, sa, sb, {coUseDatatypeMapping, coTableIncludeTriggers, coTableIncludeIndices, coTableIncludeConstraints},
                   states);
        QStringList differences = DifferencesOf(states);
        // The comparer's class name goes first, so one expectation covers both the class picked
        // for the pair and the differences it found.
        differences.prepend(QString::fromLatin1(klrsmtest::DynamicType(*comparer).name()));
        FreeCompareResults(states);
        return differences;
    }

    QString file3;
    // Members are destroyed in reverse order, so trips go before moduleSessions and those before
    // conn3, the same order TearDown follows. Keep it when adding members.
    std::unique_ptr<TKLR_Connection> conn3;
    std::vector<IPtr<klrsmtest::TModuleSession>> moduleSessions;
    std::vector<std::unique_ptr<klrsmtest::TRoundTrip>> trips;
};

}  // namespace

TEST_F(IBFBRoundTrip, TheFixtureGoesToTheFirebirdModuleAndBackWithItsRows) {
    MakeSource();
    IKLR_Schema* ib = OpenModule(conn.get(), stInterBase);
    IKLR_Schema* fb = OpenModule(conn2.get(), stFirebird);
    klrsmtest::TRoundTrip& there = Step(ib, fb, conn.get(), conn2.get());
    EXPECT_EQ(std::string(klrsmtest::DynamicType(*there.Migrator).name()), std::string(typeid(TInterBaseToFirebirdSchemaMigrator).name()));
    // Kept in a variable because both directions must report these same warnings. The names appear
    // with single inner quotes, although SQL doubles them.
    const QStringList delimited = {
        QStringLiteral("1 Name for domain \"Dom \"Q\" \u00c4\" has become a delimited identifier."),
        QStringLiteral("1 Name for column \"N\u00e4me\" has become a delimited identifier."),
        QStringLiteral("1 Name for column \"Wert\" has become a delimited identifier."),
        QStringLiteral("1 Name for table \"Gr\u00f6\u00dfe \"Q\"\" has become a delimited identifier."),
        QStringLiteral("1 Name for index \"IX Gr\u00f6\u00dfe \"Q\"\" has become a delimited identifier."),
        QStringLiteral("1 Name for trigger \"TR Gr\u00f6\u00dfe\" has become a delimited identifier."),
        QStringLiteral("1 Name for column \"B \"q\" \u00df\" has become a delimited identifier.")};
    // Only this direction reports the check: it never reaches the Firebird side, so the way back
    // has nothing to report about it.
    EXPECT_EQ(Joined(there.MessagesAt({mlWarning, mlError})),
              Joined(QStringList{QStringLiteral("1 Check constraint for domain \"Dom \"Q\" \u00c4\" not migrated.|Constraint: value <> ''")} +
                     delimited));
    // BOOLEAN stays, the InterBase module's NUMERIC(18,0) too; the function declared by descriptor
    // returns by value and takes its arguments by reference (the length of a UTF8 VARCHAR(40) in
    // bytes)
    const QString types = QStringLiteral("select trim(r.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, f.RDB$FIELD_PRECISION, -f.RDB$FIELD_SCALE "
                                         "from RDB$RELATION_FIELDS r join RDB$FIELDS f on f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE "
                                         "where r.RDB$RELATION_NAME = 'T_FLAGS' and r.RDB$FIELD_NAME in ('FLAG', 'BIG', 'BIG2')");
    // The query also asks for BIG2, which does not exist yet, so two rows come back here and three
    // after the way back.
    EXPECT_EQ(Joined(klrsmtest::SortedRows(conn2.get(), types)), Joined({QStringLiteral("BIG|16|18|0"), QStringLiteral("FLAG|23|<null>|0")}));
    const QString arguments = QStringLiteral("select RDB$ARGUMENT_POSITION, RDB$MECHANISM, RDB$FIELD_TYPE, RDB$FIELD_LENGTH from "
                                             "RDB$FUNCTION_ARGUMENTS where RDB$FUNCTION_NAME = 'F_DESC'");
    // Position 0 is the return value. The last length is 40 characters of 4 bytes each, 160.
    EXPECT_EQ(Joined(klrsmtest::SortedRows(conn2.get(), arguments)),
              Joined({QStringLiteral("0|0|8|4"), QStringLiteral("1|1|8|4"), QStringLiteral("2|1|37|160")}));
    // The domain's check the base does not carry (the keys the servers named themselves pair)
    EXPECT_EQ(Joined(Compare(conn.get(), stInterBase, conn2.get(), stFirebird)),
              Joined({QString::fromLatin1(typeid(TIBFBSchemaComparer).name()),
                      QStringLiteral("6 Dom \"Q\" \u00c4 3 | CHECK clause is different. (1)")}));
    for (const QString& table : RowTables()) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(Joined(Rows(conn2.get(), ib, table)), Joined(Rows(conn.get(), ib, table)));
    }
    // A BIGINT of the Firebird side goes to InterBase as NUMERIC(18,0)
    RunOn(conn2.get(), QStringLiteral("alter table T_FLAGS add BIG2 bigint"));
    // The lowest 64-bit value has 19 digits, one more than the precision of NUMERIC(18,0), so it
    // shows whether the full stored range survives the mapping.
    RunOn(conn2.get(), QStringLiteral("update T_FLAGS set BIG2 = -9223372036854775808 where ID = 1"));
    // Opened again because fb was read before BIG2 was added.
    IKLR_Schema* fbAgain = OpenModule(conn2.get(), stFirebird);
    IKLR_Schema* back = OpenModule(Third(), stInterBase);
    klrsmtest::TRoundTrip& home = Step(fbAgain, back, conn2.get(), conn3.get());
    EXPECT_EQ(std::string(klrsmtest::DynamicType(*home.Migrator).name()), std::string(typeid(TFirebirdToInterBaseSchemaMigrator).name()));
    // BIG brings no datatype message, as it is already NUMERIC(18,0) on the Firebird side; only
    // BIG2 is a real BIGINT.
    EXPECT_EQ(Joined(home.MessagesAt({mlWarning, mlError})),
              Joined(delimited + QStringList{QStringLiteral("1 Default \"CURRENT_ROLE\" converted to ''."),
                                             QStringLiteral("1 Datatype \"BigInt\" mapped to NUMERIC.")}));
    // BIG2 sorts before BIG because the character "2" comes before the separator "|".
    EXPECT_EQ(Joined(klrsmtest::SortedRows(conn3.get(), types)),
              Joined({QStringLiteral("BIG2|16|18|0"), QStringLiteral("BIG|16|18|0"), QStringLiteral("FLAG|23|<null>|0")}));
    EXPECT_EQ(klrsmtest::SortedRows(conn3.get(), QStringLiteral("select BIG2 from T_FLAGS where ID = 1")),
              QStringList{QStringLiteral("-9223372036854775808")});
    EXPECT_EQ(Joined(klrsmtest::SortedRows(conn3.get(), arguments)),
              Joined({QStringLiteral("0|0|8|4"), QStringLiteral("1|1|8|4"), QStringLiteral("2|1|37|160")}));
    // The BIGINT become NUMERIC(18,0) and the default InterBase lacks
    EXPECT_EQ(Joined(Compare(conn2.get(), stFirebird, conn3.get(), stInterBase)),
              Joined({QString::fromLatin1(typeid(TFBIBSchemaComparer).name()),
                      QStringLiteral("2 T_FLAGS 3 | Column differences: 2. (0)"),
                      QStringLiteral("  20 ROLE_NAME 3 | DEFAULT clause is different. (0)"),
                      QStringLiteral("  20 BIG2 3 | Datatype is different. (0) | Length is different. (0)")}));
    // The last database is checked against the first, not the middle one. The column list of ib
    // has no BIG2, which is why that value was checked separately above.
    for (const QString& table : RowTables()) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(Joined(Rows(conn3.get(), ib, table)), Joined(Rows(conn.get(), ib, table)));
    }
}

// The Firebird side's connection cut after the tenth object: one error, the run ended there
TEST_F(IBFBRoundTrip, AFirebirdTargetCutDuringCreationEndsTheRunWithOneError) {
    MakeSource();
    // Step is not used, since it would create everything uninterrupted and pump the rows.
    trips.push_back(std::make_unique<klrsmtest::TRoundTrip>());
    klrsmtest::TRoundTrip& trip = *trips.back();
    trip.Migrate(OpenModule(conn.get(), stInterBase), OpenModule(conn2.get(), stFirebird), kKinds, kOptions);
    // The cut comes after 10 objects, so there must be clearly more than that to create, or the
    // run could finish before it.
    ASSERT_GT(trip.Results->Count(), 15);
    klrsmtest::ExpectCutWhileCreating(trip, file2, 10);
}
