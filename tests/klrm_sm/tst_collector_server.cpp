// The compare script between two databases of the test's own on the Firebird test server, both
// built from the catalogue fixture and read through the InterBase object module: the script
// that makes one like the other is run there with the server's own client, after which the
// server's extraction of both agrees and a second compare finds them equal. Then a compare whose
// destination connection is cut part way.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "KlrIBCatalogueFixture.h"
#include "KlrIsqlSupport.h"
#include "KlrTcpRelay.h"
#include "SmServerSupport.h"
#include "uSchemaCompareFactory.h"

KLR_FB_TEST_PROGRAM();

namespace {

std::string Joined(const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); }

const TCompareOptions Options{coReverseLookup, coTableIncludeTriggers, coTableIncludeIndices, coTableIncludeConstraints};

// A domain of both databases, no column's, whose NOT NULL the InterBase module cannot change
const char* const kNotNullDomain = "D_FLAG";

class CollectorServer : public smtest::TwoServerDatabases {
protected:
    CollectorServer() : TwoServerDatabases("_older") {}
    void TearDown() override {
        FreeCompareResults(results);
        TwoServerDatabases::TearDown();
    }
    // The newer database (conn) has the known changes and a NOT NULL domain; the older
    // (conn2) is the fixture as it was. Without `widen` the column that one change widens stays
    // as it was: the server cannot narrow it back.
    void MakeNewerAndOlder(bool widen) {
        klrfbtest::RunCatalogueFixture(conn.get());
        klrfbtest::RunCatalogueFixture(conn2.get());
        MakeLongNamedTables();
        for (TKLR_Connection* c : {conn.get(), conn2.get()})
            RunOn(c, QStringLiteral("create domain %1 smallint").arg(QLatin1String(kNotNullDomain)));
        for (QString sql : KnownChanges()) {
            // The script sets a sequence's value; a restart would change its start value too
            if (sql.startsWith(QLatin1String("alter sequence"))) sql = QStringLiteral("set generator G_ORDERS to 10");
            if (!widen && sql.contains(QLatin1String(" type varchar(12)"))) continue;
            SCOPED_TRACE(sql.toStdString());
            RunOn(conn.get(), sql);
        }
        RunOn(conn.get(), QStringLiteral("alter domain %1 set not null").arg(QLatin1String(kNotNullDomain)));
    }
    // Compares source to dest through the registries (destination-only objects dropped) and
    // collects the script
    QStringList CollectScript(IKLR_Schema* source, IKLR_Schema* dest) {
        std::unique_ptr<TCustomSchemaComparer> comparer = SchemaCompareFactory().GetSchemaComparer(source, dest);
        CompareAll(*comparer, source, dest, Options, results);
        comparer.reset();
        // What a user asks for to make the two alike: drop what only the destination has,
        // modify (not merge) what differs
        auto dropDestOnly = [](TCompareObjectState* s) {
            if (!s || (!s->SourceObject && !s->DestObject)) return;
            if (s->CompareState == csExistsInDestOnly) s->Action = caDropInDest;
            if (s->Action == caMergeWithDest) s->Action = caModifyDest;
        };
        for (int i = 0; i < results.Length(); ++i) {
            dropDestOnly(results[i]);
            for (TCompareSubStates* subs : {&results[i]->Triggers, &results[i]->Indices, &results[i]->Constraints})
                for (int j = 0; j < subs->Length(); ++j) dropDestOnly(subs->Get(j));
        }
        KStringList script;
        std::unique_ptr<TAbstractScriptCollector> collector =
            SchemaCompareFactory().GetScriptCollector(results, source, dest, Options);
        collector->CollectScripts(&script);
        collector.reset();
        SchemaCompareFactory().RemovePackage(source, dest);
        return script.Lines();
    }
    // Runs a script with isql-fb on a database of the test
    void RunScript(const QString& database, const QStringList& script) {
        ASSERT_TRUE(scratch.isValid());
        const QString path = scratch.filePath(QStringLiteral("script_%1.sql").arg(++scripts));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(script.join(QLatin1Char('\n')).toUtf8() + "\n");
        f.close();
        const klrfbtest::TIsqlResult r = klrfbtest::IsqlRunScript(database, path);
        ASSERT_TRUE(r.Finished) << r.Output.toStdString();
        EXPECT_EQ(r.ExitCode, 0) << r.Output.toStdString() << "\n--- script:\n" << Joined(script);
    }
    using TKnown = std::vector<std::pair<const char*, const char*>>;
    // After the script run on `to`, the server's extracts of both agree but for the domain's
    // NOT NULL, the keys made again (the module writes their default RESTRICT rules as NO
    // ACTION) and what the lists give on either side
    void ExpectExtractsAlike(const QString& from, const QString& to, const TKnown& fromOnly, const TKnown& toOnly) {
        const QStringList a = klrfbtest::IsqlStatements(klrfbtest::IsqlExtractLines(from));
        const QStringList b = klrfbtest::IsqlStatements(klrfbtest::IsqlExtractLines(to));
        ASSERT_GT(a.size(), 40);
        TKnown common{{"create domain d_flag as smallint", "the module cannot change a domain's NOT NULL"},
                      {"alter table item_ref add constraint fk_item_ref foreign key", "made again"}};
        TKnown x = common, y = common;
        x.insert(x.end(), fromOnly.begin(), fromOnly.end());
        y.insert(y.end(), toOnly.begin(), toOnly.end());
        smtest::ExpectExactly(smtest::Missing(a, b), x, "the script's source only");
        smtest::ExpectExactly(smtest::Missing(b, a), y, "the script's target only");
        for (const QString& line : smtest::Missing(b, a))
            if (line.startsWith(QLatin1String("alter table "))) {
                EXPECT_TRUE(line.endsWith(QLatin1String(" on delete no action;"))) << line.toStdString();
            }
    }
    // A second compare of fresh sessions: only the domain differs
    void ExpectOnlyTheDomainDiffers(TKLR_Connection* source, TKLR_Connection* dest) {
        TDefaultSchemaComparer comparer;
        CompareAll(comparer, Open(source), Open(dest), Options, results);
        QStringList lines = DifferencesOf(results);
        ASSERT_EQ(lines.size(), 1) << Joined(lines);
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("%1 %2 3").arg(int(otDomain)).arg(QLatin1String(kNotNullDomain))))
            << lines[0].toStdString();
    }
    // The comment block of the refused NOT NULL
    static void ExpectTheDomainsRefusal(const QStringList& script) {
        const int header = int(script.indexOf(QStringLiteral("/* Domain \"%1\"").arg(QLatin1String(kNotNullDomain))));
        ASSERT_GE(header, 0) << Joined(script);
        ASSERT_LT(header + 2, script.size());
        EXPECT_EQ(script[header + 1], QStringLiteral("Cannot change attribute \"nullable\"."));
        EXPECT_EQ(script[header + 2], QStringLiteral("*/"));
    }

    TCompareStateList results;
    QTemporaryDir scratch;
    int scripts = 0;
};

}  // namespace

TEST_F(CollectorServer, TheScriptMakesTheOlderDatabaseLikeTheNewer) {
    MakeNewerAndOlder(true);
    const QStringList script = CollectScript(Open(conn.get()), Open(conn2.get()));
    ExpectTheDomainsRefusal(script);
    RunScript(file2, script);
    ExpectExtractsAlike(file, file2, {}, {});
    ExpectOnlyTheDomainDiffers(conn.get(), conn2.get());
    EXPECT_EQ(SchemaCompareFactory().PackageHandles[stInterBase][stInterBase], nullptr);
}

TEST_F(CollectorServer, TheScriptMakesTheNewerDatabaseLikeTheOlder) {
    MakeNewerAndOlder(false);
    const QStringList script = CollectScript(Open(conn2.get()), Open(conn.get()));
    ExpectTheDomainsRefusal(script);
    RunScript(file, script);
    const char* remade = "alter table orders add constraint fk_orders_parent foreign key";
    ExpectExtractsAlike(file2, file, {{"create index ix_my_rdb", "an index the module does not list"}, {remade, "made again"}},
                        {{remade, "made again"}});
    ExpectOnlyTheDomainDiffers(conn2.get(), conn.get());
}

TEST_F(CollectorServer, AnEmptyDatabaseGetsEveryObjectTheModuleKnows) {
    klrfbtest::RunCatalogueFixture(conn.get());
    const QStringList script = CollectScript(Open(conn.get()), Open(conn2.get()));
    for (int i = 0; i < results.Length(); ++i) EXPECT_EQ(results[i]->Action, caCreateInDest);
    RunScript(file2, script);
    TDefaultSchemaComparer comparer;
    CompareAll(comparer, Open(conn.get()), Open(conn2.get()), Options, results);
    // A created table's key is named by the server, and array bounds are no common attribute
    // of domains; nothing else differs
    QStringList unexpected;
    int keys = 0;
    for (const QString& line : DifferencesOf(results)) {
        if (line.contains(QLatin1String(" | Primary Key Name is different. (0) | Constraint differences: 1. (0)"))) ++keys;
        else if (!line.startsWith(QLatin1String("  14 INTEG_")) && line != QStringLiteral("6 D_ARRAY 3 | Datatype is different. (1)"))
            unexpected << line;
    }
    EXPECT_EQ(keys, 6);
    EXPECT_EQ(Joined(unexpected), "");
}

// The destination's connection cut while the compare runs: one error from Compare, the partial
// states freed, the pair's plug-in let go
TEST_F(CollectorServer, ADestinationLostMidCompareEndsItWithOneError) {
    klrfbtest::RunCatalogueFixture(conn.get());
    klrfbtest::RunCatalogueFixture(conn2.get());
    klrtest::KTcpRelay relay("127.0.0.1", klrtest::Env("KLR_TEST_FB_PORT").toInt());
    std::unique_ptr<TKLR_Connection> cut = klrfbtest::NewServerConnection(ctInterBase, file2);
    cut->SetServerName(QStringLiteral("127.0.0.1/%1").arg(relay.Port()));
    cut->Connect();
    IKLR_Schema* source = Open(conn.get());
    IKLR_Schema* dest = Open(cut.get());
    const int statesBefore = TCompareObjectState::InstanceCount();
    std::unique_ptr<TCustomSchemaComparer> comparer = SchemaCompareFactory().GetSchemaComparer(source, dest);
    int calls = 0;
    comparer->Callback = [&](TCustomSchemaComparer*, const QString&, int current, int) {
        ++calls;
        if (current == 3) relay.Cut();
    };
    int errors = 0;
    try {
        CompareAll(*comparer, source, dest, Options, results);
    } catch (const Exception& e) {
        ++errors;
        EXPECT_FALSE(e.Message().isEmpty());
    }
    EXPECT_EQ(errors, 1);
    EXPECT_GT(calls, 3);
    EXPECT_EQ(results.Length(), 0) << "the caller's result is left as it was";
    comparer.reset();
    SchemaCompareFactory().RemovePackage(source, dest);
    EXPECT_EQ(TCompareObjectState::InstanceCount(), statesBefore) << "the partial states are freed";
    for (const auto& row : SchemaCompareFactory().PackageHandles)
        for (void* h : row) EXPECT_EQ(h, nullptr);
    sessions.clear();
}
