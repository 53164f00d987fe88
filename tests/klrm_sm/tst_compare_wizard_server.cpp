// The compare wizard between the round-trip databases of the Firebird test server, both chosen on
// the InterBase page over TCP with their logins: tables, views, procedures and triggers ticked,
// reverse lookup on, the result window shows the states of the changes, and its script for all
// objects, run by isql-fb on the older database, makes its tables like the newer's. A target
// server gone during the compare gives one error, no window and leaves nothing attached.
#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeWidget>

#include "KlrIsqlSupport.h"
#include "KlrTcpRelay.h"
#include "SmServerSupport.h"
#include "WizardFixture.h"
#include "fSchemaCompareOptionsFrame.h"
#include "fSchemaCompareResult.h"
#include "fSchemaCompareWizard.h"
#include "uExtractMetadata.h"
#include "uJobQueue.h"
#include "uSchemaWizardTree.h"

// Drives the compare wizard through its pages against two databases, the newer as source (`file`)
// and the older as target (`file2`), and checks what the compare leaves behind. `ToProgress` has
// to run before `Compare`, which clicks Finish and keeps the result window for the test. The
// generated script reaches the fixture through a global hook that `SetUp` installs and `TearDown`
// clears. One test runs that script on the older database and compares extracts of both; the other
// reaches the target through a relay and cuts it while the compare runs.
KLR_FB_TEST_PROGRAM();

namespace {

using smtest::Joined;

using Surroundings = wiztest::WizardSurroundings;

// The "create table" statements of an extract
QStringList TableStatements(const QString& file) {
    // Sorted, so that two extracts listing the same tables in a different order still compare
    // equal. The prefix test is case-sensitive and relies on `IsqlStatements` giving these
    // keywords in lower case.
    QStringList r;
    for (const QString& s : klrfbtest::IsqlStatements(klrfbtest::IsqlExtractLines(file)))
        if (s.startsWith(QLatin1String("create table "))) r << s;
    r.sort();
    return r;
}

class CompareWizardServer : public smtest::RoundTripDatabases {
protected:
    CompareWizardServer() : RoundTripDatabases("_cwolder") {}
    void SetUp() override {
        surroundings.Up();
        surroundings.settings->Declare({SettingKey("TableEditor", 0, 3000), SettingValue("AutomaticPKNaming", 3000, 3001, "0")});
        // The fixture owns the list and the caller only borrows it: a second call frees the list
        // handed out before. The lambda holds `this`, so the hook must not outlive the fixture.
        METADATA_GetScriptStringsForSchema = [this](TKLR_SchemaType) {
            script = std::make_unique<KStringList>();
            return script.get();
        };
        RoundTripDatabases::SetUp();
    }
    void TearDown() override {
        // Either pointer may be null by now, which `delete` accepts. Windows, deferred deletions
        // and queued jobs are finished before the hook is cleared and the base class tears down
        // the databases.
        delete result.data();
        delete wizard.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KLR_DrainJobQueue();
        METADATA_GetScriptStringsForSchema = nullptr;
        RoundTripDatabases::TearDown();
        surroundings.Down();
    }
    // Returns void because the ASSERT macros need it. A failed ASSERT leaves only this function,
    // so the page check in `ToProgress` is what stops a walk whose page was not filled.
    static void FillPage(TfrmConnectionPages* pages, const QString& file, const QString& server = klrfbtest::ServerName()) {
        ASSERT_TRUE(pages->SelectType(ctInterBase));
        auto& p = pages->IB[0];
        p.cbServer->setEditText(server);
        p.cbProtocol->setCurrentIndex(2);
        p.edDB->setText(file);
        p.edUsername->setText(klrtest::Env("KLR_TEST_FB_USER"));
        p.edPassword->setText(klrtest::Env("KLR_TEST_FB_PASSWORD"));
        p.cbDialect->setCurrentText(QStringLiteral("3"));
    }
    // Both pages filled, the four kinds ticked, reverse lookup on, on the progress page
    void ToProgress(const QString& targetServer = klrfbtest::ServerName()) {
        wizard = KLR_CreateForm<TfrmSchemaCompareWizard>(nullptr, nullptr, nullptr);
        wizard->show();
        wizard->wizard->next();
        FillPage(wizard->SourcePages, file);
        wizard->wizard->next();
        FillPage(wizard->DestPages, file2, targetServer);
        wizard->wizard->next();
        // Reaching this page shows that both connection pages let the wizard go on; otherwise the
        // collected errors are printed.
        ASSERT_EQ(wizard->wizard->currentId(), int(TfrmSchemaWizardBase::pgObjects)) << Joined(surroundings.errors);
        for (TKLR_ObjectType t : {otTable, otView, otStoredProcedure, otTrigger}) {
            const QModelIndex node = wizard->Tree()->TypeIndex(t);
            ASSERT_TRUE(node.isValid()) << int(t);
            wizard->Tree()->SetChecked(node, Qt::Checked);
        }
        wizard->wizard->next();
        ASSERT_EQ(wizard->wizard->currentId(), int(TfrmSchemaWizardBase::pgOptions));
        // Adds to the options the frame already has, so the others keep their preset values.
        wizard->OptionsFrame->SetOptions(wizard->OptionsFrame->GetCompareOptions() + coReverseLookup);
        wizard->wizard->next();
        ASSERT_EQ(wizard->wizard->currentId(), int(TfrmSchemaWizardBase::pgProgress));
    }
    void Compare() {
        wizard->wizard->button(QWizard::FinishButton)->click();
        // Read straight after the click, so the click must return only once the compare is over.
        // It also has to come before the flush below, which may delete the wizard.
        result = wizard->Result();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Attachments to the older database other than the asking one's
    int OtherAttachments() {
        conn2->Connect();
        // `Value` asks over `conn`, so the two are swapped for the query and swapped back before
        // `conn2` is closed; `conn` keeps its own connection throughout.
        std::swap(conn, conn2);
        const QString n = Value(QStringLiteral(
            "select count(*) from mon$attachments where mon$attachment_id <> current_connection and mon$system_flag = 0"));
        std::swap(conn, conn2);
        conn2->Disconnect();
        return n.toInt();
    }

    Surroundings surroundings;
    // Stays null until the hook is called, which is how the test sees that a script was asked for.
    std::unique_ptr<KStringList> script;
    // A QPointer turns null when its window is deleted, so the tests can check that the wizard has
    // closed and `TearDown` cannot delete it twice.
    QPointer<TfrmSchemaCompareWizard> wizard;
    QPointer<TfrmSchemaCompareResult> result;
};

}  // namespace

TEST_F(CompareWizardServer, TheWizardsCompareOpensTheResultWhoseScriptMakesTheOlderTablesLikeTheNewer) {
    if (IsSkipped()) GTEST_SKIP();
    MakeNewerAndOlder(true);
    conn2->Disconnect();
    ToProgress();
    Compare();
    ASSERT_FALSE(result.isNull()) << Joined(surroundings.errors);
    EXPECT_EQ(surroundings.errors, QStringList());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(wizard.isNull());
    // the changes' states: a table only in the newer, one only in the older (reverse lookup), one
    // that differs
    QMap<QString, TCompareState> states;
    for (int i = 0; i < result->Rows().Count(); ++i) {
        TCompareObjectState* s = result->Rows().State(i);
        // An object found only in the older database has no source side, so its name comes from
        // the target side.
        const QString name = s->SourceObject ? s->SourceObject->GetName() : s->DestObject ? s->DestObject->GetName() : QString();
        states[name] = s->CompareState;
    }
    // The 99 is returned for a name without a row, so a missing object fails the check instead of
    // passing as a default state.
    EXPECT_EQ(states.value(QStringLiteral("T_ADDED"), TCompareState(99)), csExistsInSourceOnly);
    EXPECT_EQ(states.value(QStringLiteral("MY_RDB$TABLE"), TCompareState(99)), csExistsInDestOnly);
    EXPECT_EQ(states.value(QStringLiteral("CUSTOMER"), TCompareState(99)), csExistsInBothButDifferent);
    // what a user picks: drop what only the older has, modify what differs
    QTreeWidget* tree = result->tvCompareResults;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        // `FocusedState` and the menu actions work on the current item, so each item is made
        // current and the popup prepared before an action is triggered.
        tree->setCurrentItem(tree->topLevelItem(i));
        TCompareObjectState* s = result->FocusedState();
        result->PreparePopup();
        if (s->CompareState == csExistsInDestOnly) result->miActions[caDropInDest]->trigger();
        if (s->Action == caMergeWithDest) result->miActions[caModifyDest]->trigger();
    }
    result->aRunUnfiltered->trigger();
    ASSERT_TRUE(script);
    // Copied out before the window is deleted and the script is run.
    const QStringList lines = script->Lines();
    EXPECT_EQ(surroundings.errors, QStringList()) << Joined(surroundings.errors);
    delete result.data();
    RunScript(file2, lines);
    const QStringList older = TableStatements(file2), newer = TableStatements(file);
    QStringList onlyOlder, onlyNewer;
    // Checked both ways: if CUSTOMER still differed, its older statement would land in `onlyOlder`
    // and its newer one in `onlyNewer`.
    for (const QString& t : older)
        if (!newer.contains(t)) onlyOlder << t;
    for (const QString& t : newer)
        if (!older.contains(t)) onlyNewer << t;
    EXPECT_EQ(onlyOlder, QStringList()) << "older only:\n" << Joined(onlyOlder) << "\nnewer only:\n" << Joined(onlyNewer);
    EXPECT_EQ(onlyNewer, QStringList()) << "script:\n" << Joined(lines);
}

TEST_F(CompareWizardServer, ATargetGoneDuringTheCompareGivesOneErrorNoWindowAndNothingAttached) {
    if (IsSkipped()) GTEST_SKIP();
    MakeNewerAndOlder(true);
    conn2->Disconnect();
    // Only the target goes through the relay; the source connects directly, so the cut takes away
    // one side alone.
    klrtest::KTcpRelay relay("127.0.0.1", klrtest::Env("KLR_TEST_FB_PORT").toInt());
    ToProgress(QStringLiteral("127.0.0.1/%1").arg(relay.Port()));
    bool cut = false;
    // Queued now but run only when events are next processed, which has to be inside the click in
    // `Compare`. If no compare is running then, nothing is cut and `cut` stays false, so the test
    // fails rather than passing without an interruption.
    QTimer::singleShot(0, wizard, [&] {
        if (!wizard->Running()) return;
        relay.Cut();
        cut = true;
    });
    Compare();
    EXPECT_TRUE(cut) << "the compare ran when the relay was cut";
    EXPECT_TRUE(result.isNull());
    EXPECT_EQ(surroundings.errors.size(), 1) << Joined(surroundings.errors);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(wizard.isNull()) << "the wizard closes";
    EXPECT_EQ(OtherAttachments(), 0);
}
