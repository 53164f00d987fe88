// Shutdown of the main window: a navigator or an editor that refuses, a navigator child that is
// left at the end, an error in the middle of the steps, and a close that goes through (bounds,
// toolbars, modules, job queue).
#include <atomic>

#include <QtCore/QPointer>
#include <QtGui/QCloseEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>

#include "KlrInterfaceStubs.h"
#include "ShellFakes.h"
#include "ShellFixture.h"
#include "fWaitAMoment.h"
#include "tvSettings.h"
#include "uJobQueue.h"
#include "uKLR_SchemaFactory.h"
#include "uServerProjectManager.h"

namespace {

// Task that counts its runs in a counter owned by the caller. The counter is atomic so that it can
// be raised on another thread while the test thread reads it.
class TCountedTask : public TJobTask {
public:
    explicit TCountedTask(std::atomic<int>* runs) : m_runs(runs) {}
    void Execute() override { ++*m_runs; }

private:
    // Not owned, so the counter has to stay alive until the queue has finished with the task.
    std::atomic<int>* m_runs;
};

// Runs a task on the program's queue and waits until it ran
bool RunOneTask() {
    // Lives in this stack frame, which is why the function waits for the run before it returns.
    std::atomic<int> runs{0};
    KLR_QueueTask<TCountedTask>(&runs);
    // Both conditions are needed: Execute raises the counter while the queue is still handling the
    // task, so the count alone would not show that the queue is done. qWaitFor keeps processing
    // events while it waits and gives false after 5000 ms.
    return QTest::qWaitFor([&] { return runs.load() == 1 && !JobQueue()->HasTasks(); }, 5000);
}

class TStubSchema : public klrstub::Stub_IKLR_Schema {
public:
    // Withdraws itself as the current schema, because the tests create it on the stack and a
    // failing assertion may leave the test early.
    ~TStubSchema() override { KLR_ForgetCurrentSchema(this); }
};

}  // namespace

using MainShutdown = ShellTest;

TEST_F(MainShutdown, ANavigatorRefusingLeavesTheModulesTheJobQueueAndTheSessionsWorking) {
    TfrmMain* m = MakeMain();
    auto* navigator = new FakeNavigator(nullptr, QStringLiteral("employee"));
    navigator->RefuseWhenClosedByMainWindow = true;
    m->AddMDIChild(navigator);
    // Registered as a session as well, so that the combo box has an entry whose removal can be
    // checked at the end.
    m->AddActiveSession(navigator, navigator->GetSessionIdentifier());
    QPointer<FakeNavigator> alive(navigator);
    int added = 0;
    // The handler belongs to this queue object. Had the refused close replaced the queue, the task
    // run below would go to one without the handler and the count would stay 0.
    JobQueue()->SetOnTaskAdded([&](TJobQueue*, TJobTask*) { ++added; });

    EXPECT_FALSE(m->close());
    // An assertion rather than an expectation, because the navigator is dereferenced from here on.
    ASSERT_FALSE(alive.isNull());
    EXPECT_EQ(m->NavigatorList().size(), 1);
    EXPECT_FALSE(m->ShuttingDown());
    EXPECT_FALSE(m->Closing());
    EXPECT_FALSE(navigator->ClosingByMainWindow());
    EXPECT_EQ(TfrmWaitAMoment::Instance(), nullptr);
    // The same queue
    ASSERT_TRUE(RunOneTask());
    EXPECT_EQ(added, 1);
    // The tool module is still there and its menu item works
    EXPECT_EQ(ModuleManager()->ModuleCount(), 1);
    QMenu* menu = m->miTools->findChild<QMenu*>(QStringLiteral("mnuShellTest"));
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->actions().isEmpty());
    menu->actions().first()->trigger();
    EXPECT_TRUE(Log().contains(QStringLiteral("triggered")));
    EXPECT_FALSE(Log().contains(QStringLiteral("module fini")));

    // With the flag clear, the last navigator going clears the current schema too
    TStubSchema schema;
    // Set before the navigator closes, so that the null pointer expected afterwards can only come
    // from clearing it.
    KLR_SetCurrentSchema(&schema);
    navigator->RefuseWhenClosedByMainWindow = false;
    KLR_ContainerOf(navigator)->close();
    // Lets pending events run first, so that a deferred deletion of the navigator has happened
    // before the pointer is checked.
    TfrmMain::ProcessMessages();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(m->cbActiveSession->count(), 0);
    EXPECT_EQ(KLR_GetCurrentSchema(), nullptr);
    EXPECT_TRUE(m->NavigatorList().isEmpty());
}

TEST_F(MainShutdown, ANavigatorChildLeftAtTheEndRefusesAfterTheJobQueueWasDestroyed) {
    TfrmMain* m = MakeMain();
    QWidget elsewhere;  // owned elsewhere: not in the main window's navigator list
    auto* navigator = new FakeNavigator(&elsewhere);
    m->AddMDIChild(navigator);
    QPointer<FakeNavigator> alive(navigator);
    int addedToOldQueue = 0;
    // Counterpart of the counter in the test above: there the handler sees the next task, here it
    // must not, because the queue it was set on is gone by then.
    JobQueue()->SetOnTaskAdded([&](TJobQueue*, TJobTask*) { ++addedToOldQueue; });

    EXPECT_FALSE(m->close());
    EXPECT_FALSE(alive.isNull());
    EXPECT_FALSE(m->ShuttingDown());
    EXPECT_FALSE(m->Closing());
    EXPECT_EQ(TfrmWaitAMoment::Instance(), nullptr);
    // The next job gets a new queue, which runs it
    ASSERT_TRUE(RunOneTask());
    EXPECT_EQ(addedToOldQueue, 0);
    // The close did not go through: modules stay
    EXPECT_EQ(ModuleManager()->ModuleCount(), 1);
}

TEST_F(MainShutdown, AnEditorRefusingRefusesTheProgramsCloseBeforeAnythingCloses) {
    TfrmMain* m = MakeMain();
    auto* navigator = new FakeNavigator;
    m->AddMDIChild(navigator);
    auto* editor = new FakeEditor(3, QStringLiteral("EMPLOYEE"));
    editor->Refuse = true;
    m->AddMDIChild(editor);
    QPointer<FakeNavigator> alive(navigator);
    EXPECT_FALSE(m->close());
    // Gives a deferred close or deletion the chance to happen, so that the checks below would
    // notice it.
    TfrmMain::ProcessMessages();
    EXPECT_FALSE(alive.isNull());
    EXPECT_FALSE(navigator->ClosingByMainWindow());
    EXPECT_FALSE(m->Closing());
    EXPECT_EQ(TfrmWaitAMoment::Instance(), nullptr);
    EXPECT_EQ(ModuleManager()->ModuleCount(), 1);
    // Once the editor agrees, the program closes
    editor->Refuse = false;
    navigator->RefuseWhenClosedByMainWindow = false;
    // A second attempt on the same window shows that the refusal left nothing behind that blocks a
    // later close.
    EXPECT_TRUE(m->close());
}

TEST_F(MainShutdown, AnErrorInTheCloseStepsHidesTheWaitWindowAndClearsBothFlags) {
    TfrmMain* m = MakeMain();
    auto* navigator = new FakeNavigator;
    m->AddMDIChild(navigator);
    // Writing the settings fails (step 9, after the navigators were asked)
    m->Settings->SetSoftwareRegKey(QString());
    // The answer is queued before close() because the error dialog asks for it while close() is
    // still running.
    prompter.Push(mrOk);
    EXPECT_FALSE(m->close());
    EXPECT_FALSE(m->Closing());
    EXPECT_FALSE(m->ShuttingDown());
    EXPECT_EQ(TfrmWaitAMoment::Instance(), nullptr);
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].kind, KPromptRequest::Dialog);
    // The window still closes afterwards
    SetSettings(m->Settings.get());
    EXPECT_TRUE(m->close());
}

TEST_F(MainShutdown, ACloseRequestWhileClosingDoesNothing) {
    TfrmMain* m = MakeMain();
    // The navigator is freed by its close: what it saw is kept outside it
    struct TSeen {
        // Both members start with the opposite of the expected result, so the test also fails if
        // CloseQuery never reaches the inner close request.
        bool Inner = true;
        bool ClosingSeen = false;
    } seen;
    struct TReentrant : FakeNavigator {
        explicit TReentrant(TSeen& s) : Seen(s) {}
        TSeen& Seen;
        bool CloseQuery() override {
            // Acts just for a close that comes from the main window, and while the global window
            // pointer is set.
            if (ClosingByMainWindow() && frmMain) {
                Seen.ClosingSeen = frmMain->Closing();
                QCloseEvent again;
                // sendEvent delivers at once, so this request is handled inside the outer close. A
                // QCloseEvent starts out accepted; finding it not accepted means that the window
                // ignored it.
                QCoreApplication::sendEvent(frmMain, &again);
                Seen.Inner = again.isAccepted();
            }
            return true;
        }
    };
    auto* navigator = new TReentrant(seen);
    m->AddMDIChild(navigator);
    EXPECT_TRUE(m->close());
    EXPECT_TRUE(seen.ClosingSeen);
    EXPECT_FALSE(seen.Inner);
}

TEST_F(MainShutdown, ACloseThatGoesThroughUnloadsTheModulesAndFreesTheRegistrations) {
    TfrmMain* m = MakeMain();
    QSignalSpy done(m, &TfrmMain::FirstActivationDone);
    m->show();
    // wait() counts signals that arrive while it runs the event loop, so the signal has to come
    // after show() has returned.
    ASSERT_TRUE(done.wait(5000));
    // Makes sure that the manager exists before the close, since the null check afterwards would
    // otherwise prove nothing.
    ASSERT_NE(ServerProjectManager(), nullptr);
    auto* navigator = new FakeNavigator;
    m->AddMDIChild(navigator);
    auto* editor = new FakeEditor(3, QStringLiteral("T"));
    QPointer<FakeEditor> editorAlive(editor);
    m->AddMDIChild(editor);
    EXPECT_TRUE(m->close());
    TfrmMain::ProcessMessages();
    EXPECT_TRUE(editorAlive.isNull());
    EXPECT_TRUE(m->NavigatorList().isEmpty());
    EXPECT_EQ(ServerProjectManager(), nullptr);
    EXPECT_EQ(ModuleManager()->ModuleCount(), 0);
    EXPECT_TRUE(Log().contains(QStringLiteral("module fini")));
    EXPECT_EQ(TfrmWaitAMoment::Instance(), nullptr);
}

TEST_F(MainShutdown, ToolbarsAndBoundsSurviveARestart) {
    TfrmMain* m = MakeMain();
    QSignalSpy done(m, &TfrmMain::FirstActivationDone);
    m->show();
    ASSERT_TRUE(done.wait(5000));
    // Just this toolbar is moved. The check of tbStandard after the restart shows that the others
    // are not dragged along.
    m->addToolBar(Qt::LeftToolBarArea, m->tbEditors);
    m->resize(640, 480);
    m->move(20, 30);
    ASSERT_TRUE(m->close());
    EXPECT_FALSE(m->ToolbarState().isEmpty());
    EXPECT_EQ(RegistryString(QString(), QStringLiteral("PositionWidth")), QStringLiteral("640"));
    EXPECT_EQ(RegistryString(QString(), QStringLiteral("PositionWindowState")), QStringLiteral("0"));
    // Destroys the first window so that MakeMain builds a new one from the stored values. The old
    // pointer must not be used until it is assigned again.
    main.reset();

    m = MakeMain();
    EXPECT_EQ(m->toolBarArea(m->tbEditors), Qt::LeftToolBarArea);
    EXPECT_EQ(m->toolBarArea(m->tbStandard), Qt::TopToolBarArea);
    EXPECT_EQ(m->size(), QSize(640, 480));
    EXPECT_EQ(m->pos(), QPoint(20, 30));
}

TEST_F(MainShutdown, AMaximisedWindowKeepsTheLastNormalBoundsAndStoresOnlyItsState) {
    // Stored before the window is made, so 500 x 300 are its normal bounds. After a maximised
    // close the same two values must still be there, and just the state differs: 2 here against 0
    // for the normal window in the test above.
    WriteRegistryString(QString(), QStringLiteral("PositionWidth"), QStringLiteral("500"));
    WriteRegistryString(QString(), QStringLiteral("PositionHeight"), QStringLiteral("300"));
    TfrmMain* m = MakeMain();
    QSignalSpy done(m, &TfrmMain::FirstActivationDone);
    m->show();
    ASSERT_TRUE(done.wait(5000));
    m->showMaximized();
    ASSERT_TRUE(m->isMaximized());
    ASSERT_TRUE(m->close());
    EXPECT_EQ(RegistryString(QString(), QStringLiteral("PositionWidth")), QStringLiteral("500"));
    EXPECT_EQ(RegistryString(QString(), QStringLiteral("PositionHeight")), QStringLiteral("300"));
    EXPECT_EQ(RegistryString(QString(), QStringLiteral("PositionWindowState")), QStringLiteral("2"));
    main.reset();
    // The next start opens maximised again
    m = MakeMain();
    // The first spy watched the window that is now destroyed, so the new window needs its own.
    QSignalSpy again(m, &TfrmMain::FirstActivationDone);
    m->show();
    ASSERT_TRUE(again.wait(5000));
    EXPECT_TRUE(m->isMaximized());
}
