// The compare and migrator registries against stand-in plug-ins in the test plug-in folder
// (tests/klrm_sm/plugins): which file a pair loads, the classes it gets, the last registration
// winning, letting a plug-in go and loading it again, and the files that fail to serve.
#include <gtest/gtest.h>

#include <typeinfo>

#include <QtCore/QDir>

#include "FakeModule.h"
#include "KlrSmRegistries.h"
#include "SmTestCalls.h"
#include "uSchemaCompareFactory.h"
#include "uSchemaCompareScriptCollector.h"

namespace {

using namespace fake;

// What the registries log while a test runs
QStringList& Logged() {
    // A message handler is a plain function pointer and cannot carry state, so the handler and the
    // tests meet in this one list. As a function-local static it is built on first use.
    static QStringList lines;
    return lines;
}
// Severity and context are dropped, so a message of any level counts as a logged line. A test that
// expects an empty log therefore fails on an unrelated Qt warning too.
void CollectLog(QtMsgType, const QMessageLogContext&, const QString& msg) { Logged() << msg; }

// Named functions instead of lambdas, because the tests register their addresses and later compare
// the table entries with the same addresses.
TCustomSchemaMigrator* NewLocalMigrator() { return new TDefaultSchemaMigrator; }
TCustomSchemaComparer* NewLocalComparer() { return new TDefaultSchemaComparer; }

// Each test starts and ends with reset registries, because they are reached through global
// accessors and would otherwise carry classes and handles from one test into the next.
class Registries : public ::testing::Test {
protected:
    Registries() {
        Reset();
        m_previous = qInstallMessageHandler(CollectLog);
    }
    ~Registries() override {
        // The test's own migrators, comparers and collectors are gone by now, as they were locals
        // of the test body. The schemas go last because those objects and the registries worked
        // with them.
        qInstallMessageHandler(m_previous);
        Reset();
        for (TFakeSchema* s : m_schemas) FreeObject(s);
    }
    // Both registries as the module starts them (the files stay mapped)
    static void Reset() {
        // The registries are reset before the two lists are cleared, so that calls or messages
        // caused by the reset itself do not count in the test that follows.
        klrsmtest::ResetSmRegistries();
        SmTestCalls().clear();
        Logged().clear();
    }
    // The fixture keeps ownership and the pointer stays valid until its destructor runs. Every
    // call makes a new schema, so two calls with one type give two different objects.
    TFakeSchema* Schema(TKLR_SchemaType type) {
        auto* s = new TFakeSchema;
        s->Type = type;
        m_schemas.push_back(s);
        return s;
    }
    // The stand-in whose class a migrator is ("" for the base class)
    static QString OwnerOf(TCustomSchemaMigrator* m) {
        auto* d = dynamic_cast<TDefaultSchemaMigrator*>(m);
        return d ? d->MapDefault(-1, dtInt32, QString()) : QStringLiteral("?");
    }
    static QString OwnerOf(TAbstractScriptCollector* c) {
        auto* d = dynamic_cast<TSchemaCompareScriptCollector*>(c);
        return d ? d->MapDefault(-1, dtInt32, QString()) : QStringLiteral("?");
    }
    static int RegisteredMigrators() {
        int n = 0;
        for (const auto& row : SchemaMigratorFactory().MigratorClasses)
            for (auto c : row) n += c != nullptr;
        return n;
    }
    static int RegisteredCompareClasses() {
        int n = 0;
        // Comparer and collector count separately, so a pair with both classes adds 2 and a pair
        // with a comparer alone adds 1.
        for (int s = 0; s < SM_SCHEMA_TYPE_COUNT; ++s)
            for (int d = 0; d < SM_SCHEMA_TYPE_COUNT; ++d)
                n += (SchemaCompareFactory().ComparerClasses[s][d] != nullptr) + (SchemaCompareFactory().CollectorClasses[s][d] != nullptr);
        return n;
    }
    // One joined string lets a single comparison check which calls were made, how often and in
    // what order.
    static std::string Calls() { return SmTestCalls().join(QStringLiteral(", ")).toStdString(); }

private:
    std::vector<TFakeSchema*> m_schemas;
    QtMessageHandler m_previous = nullptr;
};

}  // namespace

TEST(SmPluginNames, OneTableServesBothRegistries) {
    // The addresses are compared, not the contents: both names must refer to the same table, so
    // that a change to one entry reaches both registries.
    EXPECT_EQ(&COMPARE_PACKAGE_NAMES, &SM_PLUGIN_NAMES);
    EXPECT_EQ(&MIGRATOR_PACKAGE_NAMES, &SM_PLUGIN_NAMES);
    struct Case { TKLR_SchemaType source, dest; const char* name; };
    const Case cases[] = {
        {stFirebird, stInterBase, "klrsm_ibfb"}, {stInterBase, stInterBase, "klrsm_ib"}, {stODBC, stInterBase, "klrsm_ib"},
        {stInterBase, stFirebird, "klrsm_ibfb"}, {stFirebird, stFirebird, "klrsm_fb"}, {stADO, stFirebird, "klrsm_fb"},
        {stMySQL, stMSSQL, "klrsm_mssql"},       {stODBC, stMimerSQL, "tomim"},       {stInterBase, stMimerSQL, ""},
        {stMimerSQL, stMimerSQL, ""},            {stNexusDB, stMySQL, "klrsm_mysql"}, {stFirebird, stOracle, "klrsm_orcl"},
        {stMSSQL, stNexusDB, "klrsm_nxdb"},      {stFirebird, stODBC, ""},            {stOracle, stADO, ""},
    };
    // The first index is the source and the second the destination. Swapping them matters: ODBC to
    // Mimer SQL names "tomim", while Mimer SQL as a source has no entry for itself.
    for (const Case& c : cases) EXPECT_STREQ(SM_PLUGIN_NAMES[c.source][c.dest], c.name) << int(c.source) << "->" << int(c.dest);
    // The sample above covers single pairs, while this loop walks both destination columns in
    // full, so no source may name a plug-in for ODBC or ADO.
    for (int s = 0; s < SM_SCHEMA_TYPE_COUNT; ++s) {
        EXPECT_STREQ(SM_PLUGIN_NAMES[s][stODBC], "");
        EXPECT_STREQ(SM_PLUGIN_NAMES[s][stADO], "");
    }
}

TEST_F(Registries, EachPairLoadsItsPluginOnceAndGetsItsClasses) {
    IKLR_Schema* ib = Schema(stInterBase);
    IKLR_Schema* fb = Schema(stFirebird);
    // InterBase to Firebird: the InterBase/Firebird plug-in
    std::unique_ptr<TCustomSchemaMigrator> m = SchemaMigratorFactory().GetSchemaMigrator(ib, fb);
    EXPECT_EQ(OwnerOf(m.get()), "klrsm_ibfb");
    EXPECT_EQ(m->SourceSchema, ib);
    EXPECT_EQ(m->TargetSchema, fb);
    // The handle is filed under the pair that was asked for, which is also the key RemovePackage
    // needs later.
    EXPECT_NE(SchemaMigratorFactory().PackageHandles[stInterBase][stFirebird], nullptr);
    // Firebird to Firebird: the Firebird plug-in, then no further load for the same pair
    std::unique_ptr<TCustomSchemaComparer> c = SchemaCompareFactory().GetSchemaComparer(fb, fb);
    std::unique_ptr<TCustomSchemaComparer> c2 = SchemaCompareFactory().GetSchemaComparer(fb, fb);
    // The first request gives init and migrator for klrsm_ibfb, the second init and comparer for
    // klrsm_fb. The third adds a comparer only, since the class is registered by then and no
    // second init may appear.
    EXPECT_EQ(Calls(), "klrsm_ibfb init, klrsm_ibfb migrator, klrsm_fb init, klrsm_fb comparer, klrsm_fb comparer");
    // The collector's own migrator comes from the migrator registry, loaded by now for the pair
    SmTestCalls().clear();
    TCompareStateList states;
    std::unique_ptr<TAbstractScriptCollector> col = SchemaCompareFactory().GetScriptCollector(states, fb, fb, {});
    EXPECT_EQ(OwnerOf(col.get()), "klrsm_fb");
    // The migrator comes before the collector because it is created on the way to the collector.
    // No init appears: loading klrsm_fb through the compare registry has filled the migrator
    // registry as well.
    EXPECT_EQ(Calls(), "klrsm_fb migrator, klrsm_fb collector");
    EXPECT_EQ(OwnerOf(static_cast<TSchemaCompareScriptCollector*>(col.get())->Migrator.get()), "klrsm_fb");
    // Sources without a plug-in row of their own still reach the destination's plug-in
    EXPECT_EQ(OwnerOf(SchemaMigratorFactory().GetSchemaMigrator(Schema(stODBC), fb).get()), "klrsm_fb");
    // The temporary migrator lives until the end of the full expression, so the raw pointer passed
    // to OwnerOf is still valid while it is probed.
    EXPECT_EQ(OwnerOf(SchemaMigratorFactory().GetSchemaMigrator(Schema(stADO), fb).get()), "klrsm_fb");
    // Failed loads are logged, so an empty log shows that every request above was served without a
    // failed attempt. The collected lines are printed if not.
    EXPECT_TRUE(Logged().isEmpty()) << Logged().join('\n').toStdString();
}

TEST_F(Registries, TheLastRegistrationWins) {
    IKLR_Schema* ib = Schema(stInterBase);
    IKLR_Schema* fb = Schema(stFirebird);
    // The InterBase/Firebird plug-in first: the Firebird plug-in loaded later takes the pair over
    EXPECT_EQ(OwnerOf(SchemaMigratorFactory().GetSchemaMigrator(ib, fb).get()), "klrsm_ibfb");
    EXPECT_EQ(OwnerOf(SchemaMigratorFactory().GetSchemaMigrator(fb, fb).get()), "klrsm_fb");
    // Same pair as in the first request but another answer: loading klrsm_fb for Firebird to
    // Firebird also registered its class for InterBase sources and overwrote the klrsm_ibfb entry.
    EXPECT_EQ(OwnerOf(SchemaMigratorFactory().GetSchemaMigrator(ib, fb).get()), "klrsm_fb");
    // The other way round: with the Firebird plug-in loaded, InterBase to Firebird loads nothing
    Reset();
    EXPECT_EQ(OwnerOf(SchemaMigratorFactory().GetSchemaMigrator(fb, fb).get()), "klrsm_fb");
    EXPECT_EQ(OwnerOf(SchemaMigratorFactory().GetSchemaMigrator(ib, fb).get()), "klrsm_fb");
    // One init and two migrators: the second request found a class in its entry and went straight
    // to creating the object.
    EXPECT_EQ(Calls(), "klrsm_fb init, klrsm_fb migrator, klrsm_fb migrator");
    // The class for this pair came from a plug-in loaded under Firebird to Firebird, so no handle
    // is filed here even though the pair is served.
    EXPECT_EQ(SchemaMigratorFactory().PackageHandles[stInterBase][stFirebird], nullptr);
}

TEST_F(Registries, RemovingAPackageEmptiesEveryEntryAndTheNextRequestLoadsAgain) {
    IKLR_Schema* ib = Schema(stInterBase);
    IKLR_Schema* fb = Schema(stFirebird);
    // Only the loading and registering is wanted here, so the migrator itself is freed at once.
    SchemaMigratorFactory().GetSchemaMigrator(ib, fb).reset();
    SchemaMigratorFactory().GetSchemaMigrator(fb, fb).reset();
    ASSERT_GT(RegisteredMigrators(), 0);
    SmTestCalls().clear();

    // Nothing for a missing schema or a pair whose plug-in was never loaded
    SchemaMigratorFactory().RemovePackage(nullptr, fb);
    SchemaMigratorFactory().RemovePackage(fb, nullptr);
    SchemaCompareFactory().RemovePackage(nullptr, nullptr);
    SchemaMigratorFactory().RemovePackage(Schema(stOracle), fb);
    // The handles are kept per registry. The Firebird plug-in was loaded through the migrator
    // registry, so the compare registry has no handle for this pair and must not finalise it.
    SchemaCompareFactory().RemovePackage(fb, fb);
    EXPECT_EQ(Calls(), "");
    EXPECT_GT(RegisteredMigrators(), 0);

    SchemaMigratorFactory().RemovePackage(fb, fb);
    EXPECT_EQ(Calls(), "klrsm_fb fini");
    // The count spans the whole 9 by 9 table, so entries registered by a plug-in that was not
    // removed must be empty as well.
    EXPECT_EQ(RegisteredMigrators(), 0) << "all 81 entries, the InterBase/Firebird plug-in's too";
    EXPECT_EQ(SchemaMigratorFactory().PackageHandles[stFirebird][stFirebird], nullptr);
    EXPECT_NE(SchemaMigratorFactory().PackageHandles[stInterBase][stFirebird], nullptr) << "still loaded for its pair";

    // The InterBase/Firebird pair finds no class and loads its plug-in again
    SmTestCalls().clear();
    EXPECT_EQ(OwnerOf(SchemaMigratorFactory().GetSchemaMigrator(ib, fb).get()), "klrsm_ibfb");
    EXPECT_EQ(OwnerOf(SchemaMigratorFactory().GetSchemaMigrator(fb, fb).get()), "klrsm_fb");
    // Both requests start with an init. For klrsm_ibfb this happens although its handle was still
    // there, so an empty class entry decides about loading, not the handle.
    EXPECT_EQ(Calls(), "klrsm_ibfb init, klrsm_ibfb migrator, klrsm_fb init, klrsm_fb migrator");

    // The compare registry alike, both of its tables, the InterBase/Firebird classes with them
    SchemaCompareFactory().GetSchemaComparer(ib, fb).reset();  // loads nothing: registered
    SchemaMigratorFactory().RemovePackage(fb, fb);
    SmTestCalls().clear();
    std::unique_ptr<TCustomSchemaComparer> c = SchemaCompareFactory().GetSchemaComparer(fb, fb);
    // One pair can add at most 2, so more than 2 proves that other pairs are registered too.
    // Without that, the count of 0 after the removal would say little about them.
    ASSERT_GT(RegisteredCompareClasses(), 2);
    c.reset();
    SchemaCompareFactory().RemovePackage(fb, fb);
    EXPECT_EQ(RegisteredCompareClasses(), 0);
    EXPECT_EQ(SchemaCompareFactory().PackageHandles[stFirebird][stFirebird], nullptr);
    c = SchemaCompareFactory().GetSchemaComparer(fb, fb);
    // The first init is needed although klrsm_fb had been loaded before: its removal through the
    // migrator registry left this pair without a compare class. The fini then comes from the
    // compare registry's own removal, and the last request starts over.
    EXPECT_EQ(Calls(), "klrsm_fb init, klrsm_fb comparer, klrsm_fb fini, klrsm_fb init, klrsm_fb comparer");
}

TEST_F(Registries, PluginsThatCannotServeGiveTheBaseClassesAndSayWhy) {
    struct Case { TKLR_SchemaType source, dest; const char* file; const char* reason; const char* calls; };
    const Case cases[] = {
        {stFirebird, stMSSQL, "klrsm_mssql.so", "cannot open shared object file", ""},
        {stFirebird, stOracle, "klrsm_orcl.so", "no KLR_InitializeModule export", ""},
        {stFirebird, stMySQL, "klrsm_mysql.so", "failed to initialise: the stand-in refuses to start", "klrsm_mysql init"},
        {stFirebird, stNexusDB, "klrsm_nxdb.so", "invalid ELF header", ""},
        {stODBC, stMimerSQL, "tomim.so", "cannot open shared object file", ""},
        {stInterBase, stMimerSQL, nullptr, nullptr, ""},  // no plug-in in the table: nothing tried
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        // Each case counts its own log lines and calls, so what the case before left behind has to
        // go first.
        Reset();
        IKLR_Schema* source = Schema(c.source);
        IKLR_Schema* dest = Schema(c.dest);
        TCompareStateList states;
        std::unique_ptr<TCustomSchemaMigrator> m = SchemaMigratorFactory().GetSchemaMigrator(source, dest);
        std::unique_ptr<TCustomSchemaComparer> cmp = SchemaCompareFactory().GetSchemaComparer(source, dest);
        std::unique_ptr<TAbstractScriptCollector> col = SchemaCompareFactory().GetScriptCollector(states, source, dest, {});
        // The exact dynamic type is compared, because a plug-in's class derives from the base
        // class and would pass a dynamic_cast.
        EXPECT_EQ(klrsmtest::DynamicType(*m), typeid(TDefaultSchemaMigrator));
        EXPECT_EQ(klrsmtest::DynamicType(*cmp), typeid(TDefaultSchemaComparer));
        EXPECT_EQ(klrsmtest::DynamicType(*col), typeid(TSchemaCompareScriptCollector));
        // A failed load leaves neither handle nor class behind, which is why every later request
        // for the pair tries the file again.
        EXPECT_EQ(SchemaMigratorFactory().PackageHandles[c.source][c.dest], nullptr);
        EXPECT_EQ(SchemaCompareFactory().PackageHandles[c.source][c.dest], nullptr);
        EXPECT_EQ(RegisteredMigrators() + RegisteredCompareClasses(), 0);
        // One load per request without a class: the migrator, the comparer, the collector and
        // the collector's own migrator
        const int tries = Logged().size();
        // Without a file there is no reason to look for either, as both pointers are null in that
        // case, so the checks below must be skipped.
        if (!c.file) {
            EXPECT_EQ(tries, 0) << Logged().join('\n').toStdString();
            continue;
        }
        EXPECT_EQ(tries, 4) << Logged().join('\n').toStdString();
        for (const QString& line : Logged()) {
            EXPECT_TRUE(line.contains(QLatin1String(c.file))) << line.toStdString();
            EXPECT_TRUE(line.contains(QLatin1String(c.reason))) << line.toStdString();
        }
        QStringList expected;
        // The list stays empty when no call is expected, since four empty strings would join to ",
        // , , " instead of "". For MySQL it holds "klrsm_mysql init" four times, with no fini
        // after a refused start.
        if (*c.calls)
            for (int i = 0; i < 4; ++i) expected << QLatin1String(c.calls);
        EXPECT_EQ(Calls(), expected.join(QStringLiteral(", ")).toStdString());
    }
}

TEST_F(Registries, OdbcAndAdoDestinationsAreRefusedBeforeAnythingLoads) {
    TCompareStateList states;
    for (TKLR_SchemaType dest : {stODBC, stADO})
        for (TKLR_SchemaType source : {stFirebird, stODBC}) {
            IKLR_Schema* s = Schema(source);
            IKLR_Schema* d = Schema(dest);
            // Gives the text of the exception or "no error", so a request that goes through shows
            // up as a wrong message. Both returns must have the same type for the lambda's return
            // type to be deduced, hence the explicit std::string.
            auto message = [](const std::function<void()>& f) {
                try {
                    f();
                } catch (const Exception& e) {
                    return e.Message().toStdString();
                }
                return std::string("no error");
            };
            EXPECT_EQ(message([&] { SchemaMigratorFactory().GetSchemaMigrator(s, d); }), "Cannot migrate a schema to ADO or ODBC.");
            EXPECT_EQ(message([&] { SchemaCompareFactory().GetSchemaComparer(s, d); }), "Cannot compare a schema with ADO or ODBC.");
            EXPECT_EQ(message([&] { SchemaCompareFactory().GetScriptCollector(states, s, d, {}); }),
                      "Cannot create a script collector for ADO or ODBC.");
        }
    EXPECT_EQ(Calls(), "");
    EXPECT_TRUE(Logged().isEmpty());
}

TEST_F(Registries, AMissingSchemaIsAnErrorNotACrash) {
    IKLR_Schema* fb = Schema(stFirebird);
    TCompareStateList states;
    // A null is passed on either side of the migrator request, as the source for the comparer and
    // as the destination for the collector. The empty call record afterwards shows that the
    // assertion comes before any load.
    EXPECT_THROW(SchemaMigratorFactory().GetSchemaMigrator(nullptr, fb), EAssertionFailed);
    EXPECT_THROW(SchemaMigratorFactory().GetSchemaMigrator(fb, nullptr), EAssertionFailed);
    EXPECT_THROW(SchemaCompareFactory().GetSchemaComparer(nullptr, fb), EAssertionFailed);
    EXPECT_THROW(SchemaCompareFactory().GetScriptCollector(states, fb, nullptr, {}), EAssertionFailed);
    EXPECT_EQ(Calls(), "");
}

TEST_F(Registries, ASetOfSourcesTouchesOnlyItsMembersAndNilUnregisters) {
    auto& migrators = SchemaMigratorFactory();
    migrators.RegisterSchemaMigrator(TKLR_SchemaTypes{stInterBase, stOracle}, stMySQL, NewLocalMigrator);
    EXPECT_EQ(RegisteredMigrators(), 2);
    // The table holds the function pointer itself, so the entry can be compared directly with the
    // registered function.
    EXPECT_EQ(migrators.MigratorClasses[stInterBase][stMySQL], NewLocalMigrator);
    EXPECT_EQ(migrators.MigratorClasses[stOracle][stMySQL], NewLocalMigrator);
    migrators.RegisterSchemaMigrator(SCHEMA_TYPES_ALL, stOracle, NewLocalMigrator);
    // The two entries in the MySQL column stay and the Oracle column gains 8 of its 9 possible
    // sources, which makes 10.
    EXPECT_EQ(RegisteredMigrators(), 2 + 8) << "every type but Mimer SQL";
    EXPECT_EQ(migrators.MigratorClasses[stMimerSQL][stOracle], nullptr);
    // Registering null clears just the named source: the Oracle entry goes, the InterBase one
    // stays, and the count drops from 10 to 9.
    migrators.RegisterSchemaMigrator(TKLR_SchemaTypes{stOracle}, stMySQL, nullptr);
    EXPECT_EQ(migrators.MigratorClasses[stOracle][stMySQL], nullptr);
    EXPECT_EQ(RegisteredMigrators(), 1 + 8);

    auto& compare = SchemaCompareFactory();
    // Comparer and collector are independent, so a pair may have one without the other. This
    // leaves a count of 1.
    compare.RegisterFactories(TKLR_SchemaTypes{stMSSQL}, stFirebird, NewLocalComparer, nullptr);
    EXPECT_EQ(compare.ComparerClasses[stMSSQL][stFirebird], NewLocalComparer);
    EXPECT_EQ(compare.CollectorClasses[stMSSQL][stFirebird], nullptr);
    EXPECT_EQ(RegisteredCompareClasses(), 1);
    // A registered class is used as it is, without loading
    EXPECT_EQ(klrsmtest::DynamicType(*compare.GetSchemaComparer(Schema(stMSSQL), Schema(stFirebird))), typeid(TDefaultSchemaComparer));
    EXPECT_EQ(Calls(), "");
    // Here the source is a single type instead of a set, and two nulls clear both tables for the
    // pair.
    compare.RegisterFactories(stMSSQL, stFirebird, nullptr, nullptr);
    EXPECT_EQ(RegisteredCompareClasses(), 0);
}

// Letting a plug-in go never unmaps its file: a collector of its class freed afterwards (a
// window that outlives the request) still runs its code
TEST_F(Registries, AnObjectOfAPluginClassOutlivesTheRemovalOfItsPackage) {
    IKLR_Schema* fb = Schema(stFirebird);
    TCompareStateList states;
    std::unique_ptr<TAbstractScriptCollector> collector = SchemaCompareFactory().GetScriptCollector(states, fb, fb, {});
    // This runs the plug-in's fini while the collector is still alive. From here on, the collector
    // depends on the file staying mapped for its virtual calls and its destructor.
    SchemaCompareFactory().RemovePackage(fb, fb);
    EXPECT_EQ(RegisteredCompareClasses(), 0);
    EXPECT_EQ(OwnerOf(collector.get()), "klrsm_fb") << "its code is still there";
    KStringList script;
    collector->CollectScripts(&script);
    collector.reset();
    // The fini is the last entry: collecting scripts and freeing the collector afterwards ran
    // plug-in code but neither loaded nor finalised anything again.
    EXPECT_EQ(Calls(), "klrsm_fb init, klrsm_fb migrator, klrsm_fb collector, klrsm_fb fini");
}
