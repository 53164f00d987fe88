// The InterBase plug-in between two databases of the test's own on the Firebird test server: the
// catalogue fixture with rows, read through the InterBase object module, migrated by the
// registry's migrator (klrsm_ib.so from the program folder) into an empty database, its rows
// pumped across, then both catalogues compared with the plug-in's comparer, extracted by the
// server, and their rows compared. Then names at the edges, an object the module does not know
// and a target connection cut part way.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QtCore/QFileInfo>

#include "FakeModule.h"
#include "KlrIBCatalogueFixture.h"
#include "KlrIsqlSupport.h"
#include "KlrSmRegistries.h"
#include "KlrSmRoundTrip.h"
#include "KlrTcpRelay.h"
#include "SmServerSupport.h"
#include "uKLR_DBSession.h"
#include "uKLR_SchemaFactory.h"
#include "uSchemaCompareFactory.h"

KLR_FB_TEST_PROGRAM();

namespace {

using smtest::Joined;

const std::initializer_list<TKLR_ObjectType> kKinds = {otDomain,   otTable,     otView,       otIndex,
                                                       otTrigger,  otStoredProcedure, otSequence, otException,
                                                       otConstraint, otExternalFunction, otRole};
const TMigrationOptions kOptions{moTableCopyConstraints, moTableCopyIndices, moTableCopyTriggers, moSequenceCopyValue};

// The tables of the fixture that hold rows, parents first
const QStringList& RowTables() {
    static const QStringList tables{QStringLiteral("CUSTOMER"), QStringLiteral("ORDERS"), QStringLiteral("ITEM_KEY"), QStringLiteral("ITEM_REF"),
                                    klrfbtest::FixtureUmlautTable(), QStringLiteral("MY_RDB$TABLE"),
                                    QStringLiteral("KLR_IBSM_THIRTY_ONE_CHARACTERSX")};
    return tables;
}


// The file an object's code comes from
QString FileOf(IKLR_BaseInterface* object) {
    Dl_info info{};
    void* vtable = *reinterpret_cast<void**>(object->GetImplementor());
    return dladdr(vtable, &info) && info.dli_fname ? QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName() : QString();
}

class IBRoundTrip : public smtest::TwoServerDatabases {
protected:
    IBRoundTrip() : TwoServerDatabases("_ibsm") {}
    void SetUp() override {
        TwoServerDatabases::SetUp();
        if (IsSkipped()) return;
        // Every pair is served by what the program folder holds
        klrsmtest::ResetSmRegistries();
    }
    void TearDown() override {
        trip.reset();
        moduleSessions.clear();
        TwoServerDatabases::TearDown();
    }
    // A schema of the module's file over the connection
    IKLR_Schema* OpenModule(TKLR_Connection* c) { return klrsmtest::TModuleSession::Open(moduleSessions, c, stInterBase); }
    // The fixture with rows: NULLs, text beyond ASCII with quotes, the integer bounds
    void MakeSource() {
        klrfbtest::RunCatalogueFixture(conn.get());
        for (const char* sql : {
                 "insert into CUSTOMER (ID, REGION, NAME) values (1, 'DE', 'M\u00fcller \"K\" O''Hara')",
                 "insert into CUSTOMER (ID, REGION, NAME) values (2147483647, 'FR', null)",
                 "insert into CUSTOMER (ID, REGION, NAME) values (2, 'JP', '\u65e5\u672c')",
                 "insert into ORDERS (ID, CUST_ID, CUST_REGION, AMOUNT, NOTE, PARENT_ID) values (-2147483648, 1, 'DE', "
                 "2147483647, '\u00e9\u20ac', null)",
                 "insert into ORDERS (ID, CUST_ID, CUST_REGION, AMOUNT, NOTE, PARENT_ID) values (7, null, null, null, null, "
                 "-2147483648)",
                 "insert into ITEM_KEY (K1, K2, K3) values (1, 2, 3)",
                 "insert into ITEM_REF (ID, R1, R2, R3) values (1, 1, 2, 3)",
                 "insert into ITEM_REF (ID, R1, R2, R3) values (2, null, null, null)",
                 "insert into \"Gr\u00f6\u00dfe \"\"Q\"\"\" (\"N\u00e4me\", \"Wert\") values ('\u00c4 \"x\"', '\u00df''s')",
                 "insert into MY_RDB$TABLE (A) values (null)",
                 // the longest name, a column named with quotes, a blank and a letter beyond ASCII
                 "create table KLR_IBSM_THIRTY_ONE_CHARACTERSX (A integer not null, \"B \"\"q\"\" \u00df\" varchar(5) "
                 "default 'x', constraint PK_KLR_IBSM_THIRTY_ONE primary key (A))",
                 "insert into KLR_IBSM_THIRTY_ONE_CHARACTERSX values (1, '\u00e4\u00f6')",
             })
            Run(QString::fromUtf8(sql));
    }
    QStringList Rows(TKLR_Connection* c, const QString& table) {
        QStringList columns;
        for (const QString& name : klrsmtest::ColumnNames(source, table)) columns << source->GetObjectDelimitedName(name, false);
        return klrsmtest::SortedRows(
            c, QStringLiteral("select %1 from %2").arg(columns.join(QStringLiteral(", ")), source->GetObjectDelimitedName(table, false)));
    }

    IKLR_Schema* source = nullptr;
    IKLR_Schema* target = nullptr;
    std::vector<IPtr<klrsmtest::TModuleSession>> moduleSessions;
    std::unique_ptr<klrsmtest::TRoundTrip> trip = std::make_unique<klrsmtest::TRoundTrip>();
};

}  // namespace

TEST_F(IBRoundTrip, TheFixtureWithItsRowsComesBackAlikeThroughThePlugin) {
    ASSERT_EQ(QStringLiteral("KLR_IBSM_THIRTY_ONE_CHARACTERSX").size(), 31);
    MakeSource();
    source = OpenModule(conn.get());
    target = OpenModule(conn2.get());
    // The module's object classes are in its library, which the plug-in links
    ASSERT_EQ(FileOf(source), QStringLiteral("libklro_ib_core.so"));
    trip->Migrate(source, target, kKinds, kOptions);
    ASSERT_GT(trip->Results->Count(), 0);
    EXPECT_EQ(FileOf(trip->Results->Get(0)), QStringLiteral("libklro_ib_core.so"));
    EXPECT_NE(trip->Migrator->MapDatatype(-1, dtInt64, QString(), false), dtInt64) << "klrsm_ib.so served the pair";
    const QStringList warnings = trip->MessagesAt({mlWarning, mlError});
    trip->Create(conn2.get());
    EXPECT_EQ(Joined(trip->MessagesAt({mlWarning, mlError})), Joined(warnings)) << "every object created";

    // Rows, one transfer per table
    QStringList log;
    const QString fatal = klrsmtest::PumpTables(conn.get(), conn2.get(), source, RowTables(), &log);
    ASSERT_TRUE(fatal.isEmpty()) << fatal.toStdString() << "\n" << Joined(log);
    for (const QString& table : RowTables()) {
        SCOPED_TRACE(table.toStdString());
        const QStringList want = Rows(conn.get(), table);
        EXPECT_FALSE(want.isEmpty());
        EXPECT_EQ(Joined(Rows(conn2.get(), table)), Joined(want)) << Joined(log);
    }

    // The catalogues as the plug-in's comparer sees them: nothing differs
    {
        IKLR_Schema* a = OpenModule(conn.get());
        IKLR_Schema* b = OpenModule(conn2.get());
        std::unique_ptr<TCustomSchemaComparer> comparer = SchemaCompareFactory().GetSchemaComparer(a, b);
        TCompareStateList states;
        CompareAll(*comparer, a, b,
                              {coUseDatatypeMapping, coTableIncludeTriggers, coTableIncludeIndices, coTableIncludeConstraints},
                              states);
        const QStringList differences = DifferencesOf(states);
        FreeCompareResults(states);
        comparer.reset();
        EXPECT_TRUE(differences.isEmpty()) << Joined(differences);
    }

    // The server's extracts of both
    const QStringList want = klrfbtest::IsqlStatements(klrfbtest::IsqlExtractLines(file));
    const QStringList got = klrfbtest::IsqlStatements(klrfbtest::IsqlExtractLines(file2));
    ASSERT_GT(want.size(), 40);
    // What the source holds that the migration does not carry; the external function F3, the
    // array bounds of D_ARRAY and the trigger positions come across with the plug-in
    smtest::ExpectExactly(
        smtest::Missing(want, got),
        {{"declare external function f_null", "the InterBase module does not list an argument by reference with NULL"},
         {"create table t_ident (id integer generated by default as identity", "the module has no identity columns"},
         {"create or alter function f_psql", "functions of PSQL are unknown to the module"},
         {"alter function f_psql", "the same"},
         {"create package pkg", "packages are unknown to the module"},
         {"create package body pkg", "the same"},
         {"create trigger tr_on_connect", "database triggers are unknown to the module"},
         {"create trigger tr_orders_multi", "the module does not list triggers of several events"},
         {"create index ix_my_rdb", "the module does not list this index"},
         {"create role r_clerk", "roles are not migrated"},
         {"grant r_clerk to klr_member", "grants are not migrated"},
         {"alter table item_ref add constraint fk_item_ref", "comes back with its rules written out (below)"},
         {"alter table orders add constraint fk_orders_customer", "the same"},
         {"alter table orders add constraint fk_orders_parent", "the same"},
         {"create table orders (", "comes back with the domain's default on its column (below)"}},
        "source only");
    smtest::ExpectExactly(
        smtest::Missing(got, want),
        {{"create table t_ident (id integer not null,", "without identity"},
         {"alter table item_ref add constraint fk_item_ref foreign key (r1, r2, r3) references item_key (k1, k2, k3) on update "
          "cascade on delete no action;",
          "the module writes the default rule as NO ACTION, which the server treats as RESTRICT"},
         {"alter table orders add constraint fk_orders_customer foreign key (cust_id, cust_region) references customer (id, "
          "region) on update no action on delete cascade;",
          "the same"},
         {"alter table orders add constraint fk_orders_parent foreign key (parent_id) references orders (id) on update no action "
          "on delete no action;",
          "the same"},
         {"create table orders (id integer not null, cust_id integer, cust_region char(2), amount d_default default 0,",
          "the module reads a domain's default as the column's own"}},
        "target only");
    // Only the names that InterBase delimits as the source does are reported
    for (const QString& w : warnings) EXPECT_TRUE(w.endsWith(QLatin1String("has become a delimited identifier."))) << w.toStdString();
    EXPECT_EQ(warnings.size(), 7) << Joined(warnings);
}

// An object the InterBase module does not make (an alias, of the fake module) after the
// fixture's objects: the run ends with the module's error, and the objects migrated before it and
// their messages stay with the caller
TEST_F(IBRoundTrip, AnObjectTheModuleDoesNotKnowEndsTheRunWithAClearErrorAndKeepsTheRest) {
    klrfbtest::RunCatalogueFixture(conn.get());
    source = Open(conn.get());
    target = Open(conn2.get());
    auto alias = std::make_unique<fake::TFakeAlias>();
    alias->SetName(QStringLiteral("ALIAS_UNKNOWN"));
    QString error;
    try {
        trip->Migrate(source, target, kKinds, kOptions, {alias.get()});
    } catch (const Exception& e) {
        error = e.Message();
    }
    EXPECT_TRUE(error.startsWith(QLatin1String("Object type not supported"))) << error.toStdString();
    EXPECT_GT(trip->Results->Count(), 20);
    EXPECT_GT(trip->MessagesContaining(QStringLiteral("Migrated ")).size(), 20) << Joined(trip->MessagesAt({mlMessage}));
}

// The target's connection cut after the tenth object: one error, the run ended there, the
// messages of the migration kept
TEST_F(IBRoundTrip, ATargetConnectionCutDuringCreationEndsTheRunWithOneError) {
    MakeSource();
    source = Open(conn.get());
    target = Open(conn2.get());
    trip->Migrate(source, target, kKinds, kOptions);
    ASSERT_GT(trip->Results->Count(), 15);
    const QStringList before = trip->MessagesAt({mlWarning});
    const auto success = [&] { return trip->MessagesContaining(QStringLiteral("Successfully created object (")).size(); };
    klrtest::KTcpRelay relay("127.0.0.1", klrtest::Env("KLR_TEST_FB_PORT").toInt());
    std::unique_ptr<TKLR_Connection> cut = klrfbtest::NewServerConnection(ctInterBase, file2);
    cut->SetServerName(QStringLiteral("127.0.0.1/%1").arg(relay.Port()));
    cut->Connect();
    int calls = 0;
    trip->Create(cut.get(), [&](TCustomSchemaMigrator*, const QString& msg, int, int) {
        ++calls;
        if (msg.startsWith(QLatin1String("Successfully created object")) && success() == 10) relay.Cut();
    });
    EXPECT_EQ(success(), 10);
    EXPECT_EQ(trip->MessagesContaining(QStringLiteral("Connection to the target database lost.")).size(), 1)
        << Joined(trip->MessagesAt({mlWarning, mlError}));
    EXPECT_EQ(trip->MessagesAt({mlError}).size(), 1) << Joined(trip->MessagesAt({mlError}));
    EXPECT_EQ(calls, 11) << "ten objects and the failed one";
    EXPECT_EQ(Joined(trip->MessagesAt({mlWarning})), Joined(before)) << "the migration's messages kept";
    EXPECT_FALSE(cut->GetConnected());
}
