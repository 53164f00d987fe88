// The quick migration dialog and the two tool modules of klrm_sm offscreen, over the fake module,
// registered databases with fake connections and a test host window.
#include <QtCore/QCoreApplication>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include "WizardFixture.h"
#include "fSchemaCompareQuick.h"
#include "fSchemaCompareWizard.h"
#include "fSchemaMigrationOptionsFrame.h"
#include "fSchemaMigrationQuick.h"
#include "fSchemaMigrationReport.h"
#include "fSchemaMigratorWizard.h"
#include "uExtractMetadata.h"
#include "uFormRegistry.h"
#include "uJobQueue.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_SchemaFactory.h"
#include "uSchemaCompareModule.h"
#include "uSchemaMigrationModule.h"
#include "uSchemaMigrationReportModel.h"
#include "uSchemaToolModule.h"

using namespace wiztest;

// ModulesTest calls this pair itself: the first once the module manager and the host's menu bar
// are set up, the second after the manager has been finalized.
KLR_PLUGIN_EXPORT void KLR_InitializeModule();
KLR_PLUGIN_EXPORT void KLR_FinalizeModule();

namespace {

// Each test starts with a source schema src holding two tables and one registered server, "target
// server", whose database "target" opens onto the schema dst. Dialogs are driven by clicking their
// buttons, and results are read from the fixture's counters, the collected errors and the report
// window. A finished run leaves work behind in two places, Qt's deferred deletes and the job
// queue, so a test must flush the one it depends on before checking that a dialog is gone or a
// target released.
class QuickMigrationTest : public WizardFixture {
protected:
    void SetUp() override {
        WizardFixture::SetUp();
        KLR_SetFormRegistryStore(registry);
        // The hook captures this fixture, so TearDown has to clear it before the fixture goes.
        // Every request gets the same string list, and the counter tells how often a script was
        // asked for.
        METADATA_GetScriptStringsForSchema = [this](TKLR_SchemaType) {
            ++scriptEditors;
            return &script;
        };
        target = Register(QStringLiteral("target server"), {{"target", dst}});
        factory.ScriptByName = true;
        given.Schema = src;
        given.Objects = &srcObjects;
        // The names are not in alphabetical order here; the dialogs list them as ITEMS, ORDERS,
        // which the column test below relies on.
        src->Catalog.tables = {{QStringLiteral("ORDERS")}, {QStringLiteral("ITEMS")}};
    }
    void TearDown() override {
        // The entries are guarded pointers: a window that has already been destroyed reads as
        // null, and deleting null does nothing. That lets a test leave both closed and open
        // windows in the list.
        for (auto& w : windows) delete w.data();
        windows.clear();
        // A deleteLater takes effect only when an event loop runs or the deferred deletes are sent
        // by hand. The tests run no loop of their own, so they are sent here, and the queue is
        // drained after that, while the base fixture's fakes still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KLR_DrainJobQueue();
        METADATA_GetScriptStringsForSchema = nullptr;
        WizardFixture::TearDown();
    }
    // A folder is passed as list with a null object, a single table as object with a null list.
    // Only the newest dialog is tracked by quick, while windows keeps them all for TearDown.
    TfrmSchemaMigrationQuick* NewQuick(TKLR_InterfaceList* list, IKLR_BaseInterface* object) {
        auto* q = KLR_CreateForm<TfrmSchemaMigrationQuick>(nullptr, nullptr, &given, list, object);
        quick = q;
        windows << q;
        q->show();
        return q;
    }
    void Choose(TfrmSchemaMigrationQuick* q, const QString& server, const QString& database) {
        ChooseQuickTarget(q, server, database);
    }
    void Migrate(TfrmSchemaMigrationQuick* q) {
        // A failed ASSERT leaves only this helper, not the calling test, which goes on with its
        // own checks.
        ASSERT_TRUE(q->btnMigrate->isEnabled());
        q->btnMigrate->click();
        // A dialog closed by its run is destroyed only when the deferred deletes are sent, so its
        // report can still be fetched here. The report is appended after the dialog: with one
        // dialog opened it is windows[1], and when the run made no report the list keeps its size.
        if (q && q->Report()) windows << q->Report();
    }
    QStringList Checked(TfrmSchemaMigrationQuick* q) {
        QStringList r;
        for (int i = 0; i < q->lbItems->count(); ++i)
            if (q->lbItems->item(i)->checkState() == Qt::Checked) r << q->lbItems->item(i)->text();
        return r;
    }
    IKLR_BaseInterface* Table(const char* name) { return src->GetObjectList(otTable)->ByName(QLatin1String(name), QString(), false); }
    // Stands for the session the source was opened with. The dialog borrows it: a run deletes the
    // target's session but must leave this one alone, which given.Deleted shows.
    TGivenSession given;
    TWizRegistration* target = nullptr;
    KStringList script;
    int scriptEditors = 0;
    // Becomes null once the dialog is really destroyed, which is how the tests tell a closed
    // dialog from one that stays.
    QPointer<TfrmSchemaMigrationQuick> quick;
    QList<QPointer<QWidget>> windows;
};

}  // namespace

// Opened on a table: the schema's tables, only that one checked, the four table options; on a
// folder: all listed, none checked
TEST_F(QuickMigrationTest, ATableListsTheSchemasTablesWithTheTableOptionsAndAFolderChecksNone) {
    TfrmSchemaMigrationQuick* q = NewQuick(nullptr, Table("ORDERS"));
    EXPECT_EQ(q->windowTitle(), QStringLiteral("Database Migration"));
    EXPECT_EQ(q->property("HelpContext").toInt(), 6100);
    EXPECT_GE(q->minimumWidth(), 604);
    EXPECT_EQ(q->lbItems->count(), 2);
    EXPECT_EQ(Checked(q), QStringList({QStringLiteral("ORDERS")}));
    const TMigrationOptions o = q->OptionsFrame->GetMigrationOptions();
    for (TMigrationOption m : {moTableCopyDomains, moTableCopyConstraints, moTableCopyIndices, moTableCopyTriggers})
        EXPECT_TRUE(o.Contains(m)) << int(m);
    EXPECT_FALSE(q->cbDontCreateObjects->isChecked());
    EXPECT_TRUE(q->cbShowScript->isChecked());
    // No target has been chosen yet, so there is nothing to connect to or migrate into and both
    // buttons are off.
    EXPECT_FALSE(q->btnMigrate->isEnabled());
    EXPECT_FALSE(q->btnConnectTarget->isEnabled());
    TfrmSchemaMigrationQuick* folder = NewQuick(src->GetObjectList(otTable), nullptr);
    EXPECT_EQ(folder->lbItems->count(), 2);
    EXPECT_EQ(Checked(folder), QStringList());
}

// "Connect" to a target of another type replaces the options by the case rule of the target
TEST_F(QuickMigrationTest, ConnectingToAnotherTypeReplacesTheTableOptionsByTheCaseRule) {
    // The source stays InterBase in both passes. Firebird counts as another type too, so it also
    // gets its case option in place of the table options.
    const struct {
        TKLR_SchemaType Target;
        TMigrationOption Case;
    } cases[] = {{stMySQL, moLowerCaseName}, {stFirebird, moUpperCaseName}};
    src->Type = stInterBase;
    for (const auto& c : cases) {
        // Both passes share the one dst, so its type has to be set before the dialog connects to
        // it.
        dst->Type = c.Target;
        TfrmSchemaMigrationQuick* q = NewQuick(nullptr, Table("ORDERS"));
        Choose(q, QStringLiteral("target server"), QStringLiteral("target"));
        ASSERT_TRUE(q->btnConnectTarget->isEnabled());
        q->btnConnectTarget->click();
        EXPECT_EQ(errors, QStringList()) << qPrintable(errors.join(u'\n'));
        // A successful connect turns its own button off; it had to be on just before the click.
        EXPECT_FALSE(q->btnConnectTarget->isEnabled());
        ASSERT_NE(q->TargetSchema(), nullptr);
        const TMigrationOptions o = q->OptionsFrame->GetMigrationOptions();
        EXPECT_TRUE(o.Contains(c.Case)) << int(c.Target);
        EXPECT_FALSE(o.Contains(moTableCopyTriggers)) << "the table options are replaced";
        q->close();
    }
}

// "Migrate!" without "Connect": the run connects itself and the options stay as they were; the
// script goes through the wizard's passes; the target goes to the release task
TEST_F(QuickMigrationTest, MigrateWithoutConnectConnectsItselfAndWritesTheScript) {
    // The two types differ on purpose: had "Connect" been clicked, the table options would have
    // been replaced, so finding them still set means something.
    src->Type = stInterBase;
    dst->Type = stFirebird;
    TfrmSchemaMigrationQuick* q = NewQuick(nullptr, Table("ORDERS"));
    Choose(q, QStringLiteral("target server"), QStringLiteral("target"));
    q->cbDontCreateObjects->setChecked(true);
    EXPECT_TRUE(q->OptionsFrame->GetMigrationOptions().Contains(moTableCopyTriggers)) << "not reset without a connect";
    Migrate(q);
    EXPECT_EQ(errors, QStringList()) << qPrintable(errors.join(u'\n'));
    EXPECT_EQ(counts.Connections, 1);
    // The script list is requested once for the whole run, however many passes write into it.
    EXPECT_EQ(scriptEditors, 1);
    // indexOf gives -1 for a line that is not there, so 0 or more means the script has exactly
    // this line.
    EXPECT_GE(script.Lines().indexOf(QStringLiteral("CREATE ORDERS;")), 0) << script.Lines().join(QLatin1Char('\n')).toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(quick.isNull()) << "a run closes the dialog";
    // The target is released by a queued job, so the two counts below are reliable only after the
    // drain. The order matters for the dialog too: it is destroyed by the deferred deletes before
    // this.
    KLR_DrainJobQueue();
    EXPECT_EQ(counts.SessionsDeleted, 1);
    EXPECT_EQ(counts.ConnectionsFreed, 1);
    EXPECT_EQ(given.Deleted, 0);
}

// Opening on a folder leaves every box clear, so the run has an empty selection. It still
// connects, finishes without an error and opens a report, one with no object types in it, and the
// target's session and connection are given back as after a run with objects.
TEST_F(QuickMigrationTest, NothingCheckedMigratesNothingAndReleasesTheTarget) {
    TfrmSchemaMigrationQuick* q = NewQuick(src->GetObjectList(otTable), nullptr);
    Choose(q, QStringLiteral("target server"), QStringLiteral("target"));
    q->cbShowScript->setChecked(false);
    q->cbDontCreateObjects->setChecked(true);
    Migrate(q);
    EXPECT_EQ(errors, QStringList()) << qPrintable(errors.join(u'\n'));
    // The dialog is the first entry and the report the second; this must hold before windows[1] is
    // read.
    ASSERT_EQ(windows.size(), 2);
    auto* report = qobject_cast<TfrmSchemaMigrationReport*>(windows[1].data());
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->Model()->ObjectTypes().empty());
    KLR_DrainJobQueue();
    EXPECT_EQ(counts.SessionsDeleted, 1);
    EXPECT_EQ(counts.ConnectionsFreed, 1);
}

// A failed connect drops the half-made target: the next attempt connects afresh
TEST_F(QuickMigrationTest, AFailedConnectLeavesNoTargetAndTheNextOneConnectsAfresh) {
    // The flag is set on the registered database, so it hits the connections opened through it
    // until it is cleared again.
    auto* db = static_cast<TWizDatabase*>(target->Databases[0]);
    db->FailConnect = true;
    TfrmSchemaMigrationQuick* q = NewQuick(nullptr, Table("ORDERS"));
    Choose(q, QStringLiteral("target server"), QStringLiteral("target"));
    q->btnConnectTarget->click();
    EXPECT_EQ(errors, QStringList({QStringLiteral("connection refused")}));
    EXPECT_EQ(q->TargetConnection(), nullptr);
    EXPECT_EQ(q->TargetSession(), nullptr);
    // Read without draining the job queue first: a target that failed to connect does not wait for
    // the release job.
    EXPECT_EQ(counts.ConnectionsFreed, 1);
    // "Migrate!" tries again rather than taking the failed target as connected
    q->btnMigrate->click();
    EXPECT_EQ(errors.size(), 2);
    // Each attempt makes a connection of its own: one for the refused "Connect", a second for
    // "Migrate!", and a third for the last "Connect" after the flag is cleared. The errors stop at
    // two, since that third attempt succeeds.
    EXPECT_EQ(counts.Connections, 2);
    EXPECT_EQ(q->Report(), nullptr);
    EXPECT_TRUE(q->isVisible());
    db->FailConnect = false;
    q->btnConnectTarget->click();
    EXPECT_EQ(errors.size(), 2);
    ASSERT_NE(q->TargetSession(), nullptr);
    EXPECT_EQ(q->TargetSchema(), dst);
    EXPECT_EQ(counts.Connections, 3);
}

// A failure in the creation opens the report with what was collected and one error naming it;
// the dialog stays usable, the target is released and the next run connects afresh
TEST_F(QuickMigrationTest, AFailedRunOpensTheReportWithTheErrorAndTheDialogStaysUsable) {
    TfrmSchemaMigrationQuick* q = NewQuick(nullptr, Table("ORDERS"));
    Choose(q, QStringLiteral("target server"), QStringLiteral("target"));
    q->cbShowScript->setChecked(false);
    q->btnConnectTarget->click();
    ASSERT_NE(q->TargetConnection(), nullptr);
    // the target is gone before the objects are created
    q->TargetConnection()->Disconnect();
    // Disconnecting alone would leave the run free to connect again. Here the flag goes on the
    // connection the dialog already holds, not on the database, so a later connection is not
    // affected.
    static_cast<klrfake::TFakeConnection*>(q->TargetConnection())->FailConnect = true;
    Migrate(q);
    // The user is told once, although the report may hold more than one error line for the same
    // run.
    ASSERT_EQ(errors.size(), 1) << errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_NE(q->Report(), nullptr);
    EXPECT_GE(ReportErrorLines(q->Report()).size(), 1) << "the failure is in the report";
    EXPECT_TRUE(q->isVisible());
    EXPECT_TRUE(q->btnMigrate->isEnabled());
    EXPECT_TRUE(q->btnCancel->isEnabled());
    EXPECT_EQ(q->TargetConnection(), nullptr) << "released";
    KLR_DrainJobQueue();
    EXPECT_EQ(counts.SessionsDeleted, 1);
    // The first run's message is dropped so that the check after the second run sees only new
    // ones.
    errors.clear();
    q->cbDontCreateObjects->setChecked(true);
    Migrate(q);
    EXPECT_EQ(errors, QStringList()) << qPrintable(errors.join(u'\n'));
    // One connection from the "Connect" click and one the second run made for itself, because the
    // first had been released.
    EXPECT_EQ(counts.Connections, 2);
}

namespace {

// A fake statement the creation of objects can take
class TNamesTakenStatement : public klrfake::TFakeStatement {
public:
    // Accepts the call and ignores the flag; everything else is left to the base fake.
    void SetParamCheck(bool) override {}
};

}  // namespace

// A target that has a table of a name the run would create: the question lists it before
// anything runs. Answered No, the dialog stays with nothing run and no report (the target is
// released as after every run); answered Yes, the report says the table was skipped and why,
// with the totals, and the dialog closes
TEST_F(QuickMigrationTest, ATargetTableOfTheSameNameIsAskedAboutFirstAndLeftAsItIs) {
    // the target's statements and transactions are fakes as its connections are
    TKLR_ConnectivityDLLEntryPoints ep = klrfake::FakeEntryPoints<ctMSSQL>();
    ep.CreateStatement = []() -> TKLR_Statement* { return new TNamesTakenStatement; };
    ConnectivityFactory()->RegisterInProcess(ep);
    // The factory is shared by the whole process, so the fake entry points would stay in place for
    // later tests. The guard clears the slot even when a failed ASSERT leaves the test early.
    const auto resetSlot = qScopeGuard([] { ConnectivityFactory()->ResetSlot(ctMSSQL); });
    dst->Catalog.tables = {{QStringLiteral("ORDERS")}};
    QStringList asked;
    int answer = mrNo;
    // The buttons tell the messages apart: a Yes/No question is recorded and gets the current
    // answer, any other message counts as an error, and other prompts take their default. Since
    // answer is captured by reference, changing it later changes the reply without a new handler.
    prompter.SetHandler([&](const KPromptRequest& r) {
        KPromptAnswer a;
        a.result = r.defaultResult;
        if (r.kind == KPromptRequest::Message && r.buttons == mbYesNo) {
            asked << r.text;
            a.result = answer;
        } else if (r.kind == KPromptRequest::Message) {
            errors << r.text;
        }
        return a;
    });
    TfrmSchemaMigrationQuick* q = NewQuick(nullptr, Table("ORDERS"));
    Choose(q, QStringLiteral("target server"), QStringLiteral("target"));
    q->cbShowScript->setChecked(false);
    Migrate(q);
    EXPECT_EQ(errors, QStringList()) << qPrintable(errors.join(u'\n'));
    ASSERT_EQ(asked.size(), 1);
    // The line breaks and the indent in the pattern make sure the table stands on a line of its
    // own in the question, not merely somewhere in its text.
    EXPECT_TRUE(asked[0].contains(QLatin1String("\n    Table ORDERS\n"))) << qPrintable(asked[0]);
    ASSERT_FALSE(quick.isNull());
    EXPECT_EQ(q->Report(), nullptr);
    EXPECT_TRUE(q->isVisible());
    EXPECT_TRUE(q->btnMigrate->isEnabled());
    EXPECT_EQ(q->TargetConnection(), nullptr) << "released";

    // The same dialog runs again. The first run released its target, so this one connects anew,
    // finds the table again and asks a second time, which makes two questions in all.
    answer = mrYes;
    Migrate(q);
    EXPECT_EQ(errors, QStringList()) << qPrintable(errors.join(u'\n'));
    EXPECT_EQ(asked.size(), 2);
    // The run answered No added no window, so the report of this run is the second entry.
    ASSERT_EQ(windows.size(), 2);
    auto* report = qobject_cast<TfrmSchemaMigrationReport*>(windows[1].data());
    ASSERT_NE(report, nullptr);
    const TMigrationMessages* lines = report->Model()->MessagesOf(report->Model()->AllItems().at(0).get());
    ASSERT_NE(lines, nullptr);
    // The reason is the last message kept for ORDERS, the only object checked and so the first
    // item of the model.
    EXPECT_EQ(lines->Strings(lines->Count() - 1),
              QStringLiteral("Skipped object (ORDERS): the target database has a table of this name (ORDERS), which is left as it is."));
    EXPECT_EQ(report->lblTotals->text(), QStringLiteral("Created: 0, skipped: 1, failed: 0"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(quick.isNull()) << "the run closes the dialog";
}

// ---------------------------------------------------------------------------------------------
// The tool modules in a test host

namespace {

// Adds a host window with the menu, anchor and buttons the tool modules look for by object name,
// then starts the modules in it. The dialogs and wizards they open are modal, so tests go through
// WithModal, which answers the prompter's dialog request in place of a user.
class ModulesTest : public QuickMigrationTest {
protected:
    void SetUp() override {
        QuickMigrationTest::SetUp();
        bar = main.menuBar();
        tools = bar->addMenu(QStringLiteral("&Tools"));
        tools->setObjectName(QStringLiteral("miTools"));
        tools->addAction(QStringLiteral("Describe"));
        anchor = tools->addSeparator();
        anchor->setObjectName(QStringLiteral("miBeforeImport"));
        tools->addAction(QStringLiteral("Import Data..."));
        for (const char* name : {"btnSchemaCompare", "btnSchemaMigration"}) {
            auto* b = new QToolButton(&main);
            b->setObjectName(QLatin1String(name));
            // The buttons start hidden, so finding them shown later proves that the modules did
            // it.
            b->setVisible(false);
        }
        // The host's menu and buttons, the manager and the application data all have to be there
        // before the modules are initialized, since that step adds entries to the menu and gives
        // the buttons their actions.
        MM_InstallModuleManager(new TModuleManager);
        MM_InitializeApplicationData(bar, &images, &actions);
        KLR_InitializeModule();
    }
    void TearDown() override {
        // Tests set these hooks to functions that return their own objects, so they are cleared
        // before anything is taken down.
        MM_GetCurrentDBNavSelectedObject = nullptr;
        MM_GetCurrentDBNavSelectedList = nullptr;
        MM_FinalizeModuleManager();
        KLR_FinalizeModule();
        QuickMigrationTest::TearDown();
    }
    // The names of the popup's items, with the modules' entries
    static QStringList Texts(QMenu* menu) {
        QStringList r;
        // A separator has no text here, so its object name stands in, and an anchor can be found
        // by name among the entries.
        for (QAction* a : menu->actions()) r << (a->isSeparator() ? a->objectName() : a->text());
        return r;
    }
    // Runs the call, which shows a window modally through the prompter, and hands the window to
    // `look` before cancelling it
    void WithModal(const std::function<void()>& open, const std::function<void(QWidget*)>& look) {
        bool seen = false;
        prompter.SetHandler([&](const KPromptRequest& r) {
            KPromptAnswer a;
            a.result = r.defaultResult;
            // Only the first dialog is shown to look and then rejected; a later one just gets the
            // default result. The mrCancel answer lets the modal call return. An ASSERT that fails
            // inside look leaves only look, so the dialog is still rejected.
            if (r.kind == KPromptRequest::Dialog && r.dialog && !seen) {
                seen = true;
                r.dialog->show();
                look(r.dialog);
                r.dialog->reject();
                a.result = mrCancel;
            } else if (r.kind == KPromptRequest::Message) {
                errors << r.text;
            }
            return a;
        });
        open();
        // Without this check a command that opened nothing would pass, because none of the checks
        // in look would have run.
        EXPECT_TRUE(seen) << "a modal window opened";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QMainWindow main;
    QMenuBar* bar = nullptr;
    QMenu* tools = nullptr;
    QAction* anchor = nullptr;
    TImageList images;
    TActionList actions;
};

}  // namespace

// The menu had "Describe" before the anchor, so with both entries added the anchor is at index 3
// and the entries at 1 and 2. Their texts are sorted before comparing, so the order in which the
// two modules add them is left open.
TEST_F(ModulesTest, BothItemsGoBeforeTheAnchorAndBothButtonsShow) {
    const QList<QAction*> items = tools->actions();
    const int at = int(items.indexOf(anchor));
    ASSERT_GE(at, 2);
    QStringList before{items[at - 2]->text(), items[at - 1]->text()};
    before.sort();
    EXPECT_EQ(before, QStringList({QStringLiteral("Database Compare..."), QStringLiteral("Database Migrator...")}));
    for (const char* name : {"btnSchemaCompare", "btnSchemaMigration"}) {
        auto* b = main.findChild<QToolButton*>(QLatin1String(name));
        // The host window is never shown, so isVisible would be false for any child. isHidden
        // looks at the button's own state instead.
        EXPECT_FALSE(b->isHidden()) << name;
        ASSERT_NE(b->defaultAction(), nullptr);
    }
    EXPECT_EQ(main.findChild<QToolButton*>(QStringLiteral("btnSchemaCompare"))->defaultAction()->toolTip(), QStringLiteral("Database Compare"));
    EXPECT_EQ(main.findChild<QToolButton*>(QStringLiteral("btnSchemaMigration"))->defaultAction()->toolTip(),
              QStringLiteral("Database Migrator"));
    ASSERT_EQ(ModuleManager()->ModuleCount(), 2);
    QList<int> numbers{ModuleManager()->Module(0)->GetModuleInfo().Value, ModuleManager()->Module(1)->GetModuleInfo().Value};
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, QList<int>({10, 15}));
    EXPECT_FALSE(ModuleManager()->Module(0)->GetModuleInfo().ConnectionSensitive);
}

// The popup entries by the anchor table: folder and object names, the schema's anchor, no entry
// for kinds outside the table, and an entry appended when its anchor is missing
TEST_F(ModulesTest, PopupEntriesGoBeforeTheirAnchorsByTheOneTable) {
    const struct {
        TKLR_ObjectType Type;
        bool Folder;
        const char* Anchor;  // nil: no entry
    } cases[] = {
        {otTable, true, "miAfterPrintTables"},        {otTable, false, "miAfterPrintTable"},
        {otIndex, true, "miAfterPrintIndices"},       {otSequence, false, "miAfterPrintSequence"},
        {otStoredModule, true, "miAfterPrintModules"}, {otSchema, false, "miSchemaBeforeExport"},
        {otRule, false, nullptr},                     {otDefault, true, nullptr},
        {otConstraint, false, nullptr},               {otUser, false, nullptr},
    };
    for (const auto& c : cases) {
        QMenu popup;
        popup.addAction(QStringLiteral("Print..."));
        QAction* sep = popup.addSeparator();
        // For a kind without an entry the separator gets a name outside the table. A missing
        // anchor would make an entry go last, so a count still at three shows that the kind itself
        // is refused.
        sep->setObjectName(c.Anchor ? QLatin1String(c.Anchor) : QStringLiteral("miAfterPrintSomething"));
        popup.addAction(QStringLiteral("Refresh"));
        MM_InitializeDBnavigatorPopupMenu(stInterBase, c.Type, &popup, c.Folder);
        const QStringList texts = Texts(&popup);
        if (!c.Anchor) {
            EXPECT_EQ(texts.size(), 3) << int(c.Type) << texts.join(QLatin1Char('|')).toStdString();
            continue;
        }
        const int at = int(texts.indexOf(QLatin1String(c.Anchor)));
        // Starting from "Print...", the separator and "Refresh", two entries put before the
        // separator move it from index 1 to 3. The check also guards the reads of texts[1] and
        // texts[2].
        ASSERT_EQ(at, 3) << int(c.Type) << texts.join(QLatin1Char('|')).toStdString();
        QStringList entries{texts[1], texts[2]};
        entries.sort();
        EXPECT_EQ(entries, QStringList({QStringLiteral("Compare..."), QStringLiteral("Migrate...")})) << int(c.Type);
    }
    // without the anchor: the entries go last
    QMenu bare;
    bare.addAction(QStringLiteral("Edit Table..."));
    MM_InitializeDBnavigatorPopupMenu(stInterBase, otTable, &bare, false);
    EXPECT_EQ(Texts(&bare).size(), 3);
    EXPECT_EQ(Texts(&bare).first(), QStringLiteral("Edit Table..."));
}

// A column is compared and migrated as its table, among its schema's relations
TEST_F(ModulesTest, AColumnIsComparedAndMigratedAsItsTable) {
    auto* table = dynamic_cast<TFakeTable*>(Supports<IKLR_Table>(Table("ITEMS")));
    ASSERT_NE(table, nullptr);
    auto* column = new TFakeColumn;
    column->SetName(QStringLiteral("QTY"));
    // The relation is what leads from the column to its table, and so to ITEMS being the one
    // checked.
    column->SetRelation(table);
    owned.push_back(column);
    // The entries ask this hook when they are triggered, not when the popup is built: further down
    // the same entries open nothing once the hook returns null.
    MM_GetCurrentDBNavSelectedObject = [column]() -> IKLR_BaseInterface* { return column; };
    QMenu popup;
    MM_InitializeDBnavigatorPopupMenu(stInterBase, otTable, &popup, false);
    for (QAction* entry : popup.actions()) {
        const bool compare = entry->text() == QStringLiteral("Compare...");
        WithModal([entry] { entry->trigger(); },
                  [&](QWidget* w) {
                      auto* list = w->findChild<QListWidget*>(QStringLiteral("lbItems"));
                      ASSERT_NE(list, nullptr);
                      EXPECT_EQ(compare, qobject_cast<TfrmSchemaCompareQuick*>(w) != nullptr);
                      EXPECT_EQ(!compare, qobject_cast<TfrmSchemaMigrationQuick*>(w) != nullptr);
                      QStringList checked, all;
                      for (int i = 0; i < list->count(); ++i) {
                          all << list->item(i)->text();
                          if (list->item(i)->checkState() == Qt::Checked) checked << list->item(i)->text();
                      }
                      EXPECT_EQ(all, QStringList({QStringLiteral("ITEMS"), QStringLiteral("ORDERS")}));
                      EXPECT_EQ(checked, QStringList({QStringLiteral("ITEMS")}));
                  });
    }
    // neither an object nor a list: nothing opens
    MM_GetCurrentDBNavSelectedObject = []() -> IKLR_BaseInterface* { return nullptr; };
    int dialogs = 0;
    prompter.SetHandler([&](const KPromptRequest& r) {
        dialogs += r.kind == KPromptRequest::Dialog ? 1 : 0;
        return KPromptAnswer();
    });
    for (QAction* entry : popup.actions()) entry->trigger();
    EXPECT_EQ(dialogs, 0);
}

// The menu's command opens the wizard on its welcome page; the schema node's with the source
// page skipped
TEST_F(ModulesTest, TheMenusWizardStartsOnTheWelcomePageAndTheSchemaNodesSkipsTheSource) {
    // The list is a copy, taken before any command runs.
    QList<QAction*> items = tools->actions();
    for (QAction* item : items) {
        if (item->text() != QStringLiteral("Database Compare...") && item->text() != QStringLiteral("Database Migrator...")) continue;
        WithModal([item] { item->trigger(); },
                  [&](QWidget* w) {
                      auto* base = qobject_cast<TfrmSchemaWizardBase*>(w);
                      ASSERT_NE(base, nullptr);
                      EXPECT_FALSE(base->SourceGiven());
                      EXPECT_EQ(base->wizard->currentId(), int(TfrmSchemaWizardBase::pgWelcome));
                      base->wizard->next();
                      EXPECT_EQ(base->wizard->currentId(), int(TfrmSchemaWizardBase::pgSource));
                  });
    }
    KLR_SetCurrentSchema(src);
    // The schema node's commands take the current schema as their source, and here it also gets an
    // open session. Both settings are undone at the end, as the current schema is global and would
    // reach later tests.
    src->SetSession(&given);
    QMenu popup;
    MM_InitializeDBnavigatorPopupMenu(stInterBase, otSchema, &popup, false);
    // This popup has no anchor, so it holds just the two entries that were appended.
    ASSERT_EQ(popup.actions().size(), 2);
    for (QAction* entry : popup.actions())
        WithModal([entry] { entry->trigger(); },
                  [&](QWidget* w) {
                      auto* base = qobject_cast<TfrmSchemaWizardBase*>(w);
                      ASSERT_NE(base, nullptr);
                      EXPECT_TRUE(base->SourceGiven());
                      base->wizard->next();
                      EXPECT_EQ(base->wizard->currentId(), int(TfrmSchemaWizardBase::pgDest));
                  });
    src->SetSession(nullptr);
    KLR_SetCurrentSchema(nullptr);
}
