// The compare result window on two databases of the test's own on the Firebird test server, built
// from the catalogue fixture and read through the InterBase object module: the actions changed
// through the popup, "Collect Script for All Objects" into the script lines asked for the
// InterBase type, the script run with the server's own client, after which the server's
// extraction of both agrees; names with quotes and non-ASCII letters shown and scripted whole.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QTreeWidget>

#include "KRegistry.h"
#include "KlrGuiTestSupport.h"
#include "SmServerSupport.h"
#include "fSchemaCompareResult.h"
#include "uExtractMetadata.h"
#include "tvLFactory.h"
#include "uFormRegistry.h"
#include "uSchemaCompareFactory.h"

KLR_FB_TEST_PROGRAM();

namespace {

using smtest::Joined;

class ResultServer : public smtest::RoundTripDatabases {
protected:
    ResultServer() : RoundTripDatabases("_rwolder") {}
    void SetUp() override {
        RoundTripDatabases::SetUp();
        // the window's frames need a language and its property store a registry
        registry = KRegistryStore::InMemory();
        KLR_SetFormRegistryStore(registry);
        languages = std::make_unique<TtvLanguageFactory>();
        languages->SetLanguages({QStringLiteral("EN=eng.lng ")});
        languages->SetCurrentLanguage(QStringLiteral("EN"));
        languages->SetOnLoadLanguageData([](TtvLanguageFactory*, const QString&, std::unique_ptr<QIODevice>& s) {
            s.reset(new QBuffer);
        });
        METADATA_GetScriptStringsForSchema = [this](TKLR_SchemaType st) {
            scriptTypes << int(st);
            script = std::make_unique<KStringList>();
            return script.get();
        };
    }
    void TearDown() override {
        delete window.data();
        METADATA_GetScriptStringsForSchema = nullptr;
        languages.reset();
        KLR_SetFormRegistryStore(nullptr);
        RoundTripDatabases::TearDown();
    }
    QPointer<TfrmSchemaCompareResult> window;
    std::unique_ptr<KStringList> script;
    QList<int> scriptTypes;
    klrtest::TStrictPrompter strict;
    std::shared_ptr<KRegistryStore> registry;
    std::unique_ptr<TtvLanguageFactory> languages;
};

TEST_F(ResultServer, ActionsChosenInThePopupGiveTheScriptThatMakesTheOlderDatabaseLikeTheNewer) {
    if (IsSkipped()) GTEST_SKIP();
    MakeNewerAndOlder(true);
    IKLR_Schema* source = Open(conn.get());
    // the destination's session and connection belong to the window
    TKLR_Connection* destConnection = klrfbtest::NewServerConnection(ctInterBase, file2).release();
    destConnection->Connect();
    IPtr<klrfbtest::TIBSchemaSession> destSession;
    IKLR_Schema* dest = klrfbtest::TIBSchemaSession::Open(destSession, destConnection);
    TCompareStateList results;
    {
        std::unique_ptr<TCustomSchemaComparer> comparer = SchemaCompareFactory().GetSchemaComparer(source, dest);
        CompareAll(*comparer, source, dest, smtest::Options, results);
    }
    SchemaCompareFactory().RemovePackage(source, dest);
    window = KLR_CreateForm<TfrmSchemaCompareResult>(nullptr, source->GetSession(), destSession.get(), smtest::Options,
                                                      results, true);
    destSession = nullptr;
    window->show();

    // what a user picks to make the two alike: drop what only the destination has, modify (not
    // merge) what differs
    QTreeWidget* tree = window->tvCompareResults;
    ASSERT_EQ(tree->topLevelItemCount(), results.Length());
    QStringList names;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        tree->setCurrentItem(tree->topLevelItem(i));
        names << tree->topLevelItem(i)->text(1);
        TCompareObjectState* s = window->FocusedState();
        window->PreparePopup();
        if (s->CompareState == csExistsInDestOnly) window->miActions[caDropInDest]->trigger();
        if (s->Action == caMergeWithDest) window->miActions[caModifyDest]->trigger();
        if (s->CompareState == csExistsInDestOnly) EXPECT_EQ(s->Action, caDropInDest) << names.last().toStdString();
        EXPECT_NE(s->Action, caMergeWithDest);
    }
    // sub-states have no popup of their own: their destination-only parts are dropped as the
    // collector's own test does
    for (int i = 0; i < results.Length(); ++i)
        for (TCompareSubStates* subs : {&results[i]->Triggers, &results[i]->Indices, &results[i]->Constraints})
            for (int j = 0; j < subs->Length(); ++j)
                if (TCompareObjectState* sub = subs->Get(j); sub && sub->CompareState == csExistsInDestOnly && sub->DestObject)
                    sub->Action = caDropInDest;
    // names are shown whole, as the server keeps them
    const QString domain = QString::fromUtf8("\"Dom \"\"Q\"\" Ä\"");
    EXPECT_TRUE(names.contains(QString::fromUtf8("Dom \"Q\" Ä"))) << Joined(names);
    EXPECT_TRUE(names.contains(QString::fromUtf8("Größe \"Q\""))) << Joined(names);
    EXPECT_TRUE(names.contains(QStringLiteral("MY_RDB$TABLE"))) << Joined(names);

    window->aRunUnfiltered->trigger();
    ASSERT_TRUE(script);
    EXPECT_EQ(scriptTypes, QList<int>{int(stInterBase)});
    const QStringList lines = script->Lines();
    ExpectTheDomainsRefusal(lines);
    EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(domain)) << Joined(lines);
    EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QString::fromUtf8("\"B \"\"q\"\" ß\""))) << Joined(lines);
    EXPECT_EQ(SchemaCompareFactory().PackageHandles[stInterBase][stInterBase], nullptr);

    // closing frees the window's side and keeps the source's session
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window; }, 20000));
    EXPECT_TRUE(conn->GetConnected());
    EXPECT_GT(source->GetTables()->Count(), 0) << "the kept session still answers";

    RunScript(file2, lines);
    ExpectExtractsAlike(file, file2, {}, {});
}

}  // namespace
