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

using smtest::Joined;
using smtest::Options;
using smtest::kNotNullDomain;

class CollectorServer : public smtest::RoundTripDatabases {
protected:
    CollectorServer() : RoundTripDatabases("_older") {}
    void TearDown() override {
        FreeCompareResults(results);
        RoundTripDatabases::TearDown();
    }
    QStringList CollectScript(IKLR_Schema* source, IKLR_Schema* dest) { return ScriptToMakeAlike(source, dest, Options, results); }
    // A second compare of fresh sessions: only the domain differs
    void ExpectOnlyTheDomainDiffers(TKLR_Connection* source, TKLR_Connection* dest) {
        TDefaultSchemaComparer comparer;
        CompareAll(comparer, Open(source), Open(dest), Options, results);
        QStringList lines = DifferencesOf(results);
        ASSERT_EQ(lines.size(), 1) << Joined(lines);
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("%1 %2 3").arg(int(otDomain)).arg(QLatin1String(kNotNullDomain))))
            << lines[0].toStdString();
    }
    TCompareStateList results;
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
    // The key the newer database lacks is made as a new key of the target, through the common
    // interface, which knows one restricted rule: its default rules come back as NO ACTION
    const char* remade = "alter table orders add constraint fk_orders_parent foreign key";
    ExpectExtractsAlike(file2, file, {{"create index ix_my_rdb", "an index the module does not list"}, {remade, "made again"}},
                        {{remade, "made again, with NO ACTION"}});
    ExpectOnlyTheDomainDiffers(conn2.get(), conn.get());
}

TEST_F(CollectorServer, AnEmptyDatabaseGetsEveryObjectTheModuleKnows) {
    klrfbtest::RunCatalogueFixture(conn.get());
    const QStringList script = CollectScript(Open(conn.get()), Open(conn2.get()));
    for (int i = 0; i < results.Length(); ++i) EXPECT_EQ(results[i]->Action, caCreateInDest);
    RunScript(file2, script);
    TDefaultSchemaComparer comparer;
    CompareAll(comparer, Open(conn.get()), Open(conn2.get()), Options, results);
    // A created table's key is named by the server (compared as the table's, never an extra
    // constraint), and array bounds are no common attribute of domains; nothing else differs
    QStringList unexpected;
    int keys = 0;
    for (const QString& line : DifferencesOf(results)) {
        if (line.endsWith(QLatin1String(" | Primary Key Name is different. (0)"))) ++keys;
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
