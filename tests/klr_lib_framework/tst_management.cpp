// Management windows: the frame from the module, the refresh timing on an injected clock, pause
// and close, the busy guard, a failing refresh and a module answer that is no management frame.
#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolBar>

#include "FrameworkTestSupport.h"
#include "fIBSManagementForm.h"
#include "fMessage.h"
#include "uDCPropStore.h"

using namespace fwtest;

namespace {

// A window whose frame identifier is chosen by the test, so the same form can ask the module for a
// proper frame, for a plain widget or for something it does not know.
class TTestManagementForm : public TfrmIBSManagementForm {
public:
    explicit TTestManagementForm(int frameID = GUIManagement::Monitoring1) : m_frameID(frameID) {}
    TKLR_ConnectionType GetServerType() override { return ctFirebird; }
    int GetFrameID() override { return m_frameID; }
    void BeforeStart() override { KlrLog(QStringLiteral("form:BeforeStart")); }
    // Appends to the list kept as a property of the application object. A property hands out a
    // copy, so the longer list has to be set again. Lines of the form and of the frame end up in
    // one list, which lets a test check their order.
    static void KlrLog(const QString& line) {
        QStringList l = Log();
        l << line;
        qApp->setProperty("klrtest_log", l);
    }

private:
    int m_frameID;
};

class ManagementTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // The window can free itself when closed, so it is held by a QPointer, which turns null
        // then. A plain pointer would be deleted a second time in TearDown.
        form = KLR_CreateForm<TTestManagementForm>();
        // The clock reads the fixture's field at every call, so a test moves time by assigning to
        // it, in milliseconds, and needs no waiting.
        form->SetClock([this] { return now; });
    }
    void TearDown() override {
        // Harmless if the window is already gone, as data() is null then. It is deleted while the
        // fixture still exists, because its clock refers to the fixture.
        delete form.data();
        FrameworkTest::TearDown();
    }
    // The frame counts its refreshes in a dynamic property. -1 means there is no frame, which
    // keeps that case apart from a frame that has not refreshed yet.
    int Refreshes() const { return form->Frame() ? form->Frame()->property("refreshes").toInt() : -1; }
    // Moves the clock and makes one check, as the timer would
    bool At(qint64 ms) {
        now = ms;
        // True when the check was due and ran a refresh. False also covers a window that has no
        // refresh thread.
        return form->RefreshThread() && form->RefreshThread()->Check();
    }
    qint64 now = 1000000;
    QPointer<TTestManagementForm> form;
};

}  // namespace

TEST_F(ManagementTest, StartFollowsItsStepsAndRefreshesOnceMoreThanTheIntervalHasPassed) {
    const qint64 start = now;
    form->Start();
    ASSERT_NE(form->Frame(), nullptr);
    EXPECT_EQ(form->Frame()->parentWidget(), form.data());
    // The form prepares itself before the frame does, and the first refresh comes within Start()
    // without waiting for the interval.
    EXPECT_EQ(Log(), (QStringList{QStringLiteral("form:BeforeStart"), QStringLiteral("frame:BeforeStart"),
                                  QStringLiteral("refresh:1")}));
    // the frame's toolbar sits in the window's dock, with the lock shared
    auto* tb = form->Frame()->GetToolbar();
    ASSERT_NE(tb, nullptr);
    EXPECT_EQ(tb->parentWidget(), form->dckMain);
    EXPECT_EQ(form->Frame()->Lock(), form->Lock());
    ASSERT_NE(form->RefreshThread(), nullptr);
    EXPECT_TRUE(form->RefreshThread()->Running());
    EXPECT_EQ(form->RefreshThread()->Interval, 30);
    EXPECT_EQ(form->RefreshThread()->cCheckInterval, 100);

    // whole seconds: 30.9 s is 30, not more than the interval
    EXPECT_FALSE(At(start + 30000));
    EXPECT_FALSE(At(start + 30999));
    EXPECT_EQ(Refreshes(), 1);
    // 31000 ms are 31 whole seconds, the first count above 30.
    EXPECT_TRUE(At(start + 31000));
    EXPECT_EQ(Refreshes(), 2);
    // the count starts again from the refresh
    EXPECT_FALSE(At(start + 31000 + 30999));
    EXPECT_TRUE(At(start + 31000 + 31000));
    EXPECT_EQ(Refreshes(), 3);
}

TEST_F(ManagementTest, ALoweredIntervalAppliesAtTheNextCheck) {
    const qint64 start = now;
    form->Start();
    // 10 whole seconds have passed, far below the interval of 30 that still applies here.
    EXPECT_FALSE(At(start + 10999));
    form->edRefresh->setValue(10);
    EXPECT_EQ(form->RefreshThread()->Interval, 10);
    // The 11 seconds count from the last refresh and not from the change of the interval, and 11
    // is more than 10, so the refresh is due at once.
    EXPECT_TRUE(At(start + 11000));
    EXPECT_EQ(Refreshes(), 2);
    // the spin edit keeps the range it was given
    form->edRefresh->setValue(1);
    EXPECT_EQ(form->edRefresh->value(), 5);
    form->edRefresh->setValue(99999);
    EXPECT_EQ(form->edRefresh->value(), 3000);
}

TEST_F(ManagementTest, PausingStopsTheChecksAndClosingEndsRefreshingWithoutAFurtherOne) {
    const qint64 start = now;
    form->Start();
    form->cbPaused->setChecked(true);
    EXPECT_TRUE(form->RefreshThread()->Suspended());
    EXPECT_FALSE(form->RefreshThread()->Running());
    // 100 seconds are well over the interval, so it is the pause that holds the refresh back.
    EXPECT_FALSE(At(start + 100000));
    EXPECT_EQ(Refreshes(), 1);
    // Watches the frame, to show further down that it is destroyed together with its window.
    QPointer<TfrmIBSManagementFrame> frame = form->Frame();
    form->close();
    // Closing may or may not have freed the window already. In either case no refresh thread may
    // be left.
    EXPECT_EQ(form.isNull() ? nullptr : form->RefreshThread(), nullptr);
    // the window frees itself
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(Log().filter(QStringLiteral("refresh:")).size(), 1);
}

TEST_F(ManagementTest, UnpausingResumesTheChecks) {
    const qint64 start = now;
    form->Start();
    form->cbPaused->setChecked(true);
    form->cbPaused->setChecked(false);
    EXPECT_TRUE(form->RefreshThread()->Running());
    // The clock did not move during the pause, so the time since the first refresh is a plain 31
    // seconds.
    EXPECT_TRUE(At(start + 31000));
}

TEST_F(ManagementTest, ARefreshDueUnderTheBusyGuardRunsAfterItDrops) {
    const qint64 start = now;
    form->Start();
    TfrmIBSManagementFrame* frame = form->Frame();
    {
        // The guard is released at the end of its scope. The depth counts the guards held, and the
        // frame stays busy until the outermost one is gone.
        auto outer = frame->Busy();
        {
            auto inner = frame->Busy();  // nestable
            EXPECT_EQ(frame->Lock()->Depth(), 2);
            EXPECT_FALSE(At(start + 40000));
        }
        EXPECT_TRUE(frame->IsBusy());
        // The inner guard has been released, but the outer one still holds the depth above zero.
        EXPECT_FALSE(At(start + 40100));
        EXPECT_EQ(Refreshes(), 1);
    }
    EXPECT_FALSE(frame->IsBusy());
    // The blocked checks did not restart the count: 40 seconds have passed since the first
    // refresh, so the very next check runs the one that was due.
    EXPECT_TRUE(At(start + 40200));
    EXPECT_EQ(Refreshes(), 2);
    // a refresh itself holds the guard, so a frame operation it starts waits no lock
    EXPECT_TRUE(frame->property("busyDuringRefresh").toBool());
}

TEST_F(ManagementTest, AThrowingRefreshShowsItsErrorOnceAndStopsRefreshing) {
    const qint64 start = now;
    form->Start();
    SetFlag("klrtest_fw_throw", true);
    prompter.Clear();
    // The window lets go of the thread object after the failure, so the test keeps its own pointer
    // to look at the state it stopped in.
    QPointer<TRefreshThread> thread = form->RefreshThread();
    // The check still answers true: a refresh was due and was attempted, although it threw.
    EXPECT_TRUE(At(start + 31000));
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].dialogClass, QLatin1String("TfrmMessage"));
    EXPECT_EQ(form->RefreshThread(), nullptr);  // the window forgot it
    ASSERT_FALSE(thread.isNull());
    EXPECT_EQ(thread->StoppedBy, QLatin1String("Monitoring failed"));
    EXPECT_TRUE(thread->Terminated());
    EXPECT_FALSE(thread->Running());
    // a check that still came finds it stopped: no second message, no refresh
    now = start + 200000;
    EXPECT_FALSE(thread->Check());
    SetFlag("klrtest_fw_throw", false);
    // The refresh would succeed now, but a stopped thread does not start again by itself.
    EXPECT_FALSE(thread->Check());
    EXPECT_EQ(prompter.Count(), 1);
    // The refresh that threw is not counted; the one from Start() is.
    EXPECT_EQ(Refreshes(), 1);
}

TEST_F(ManagementTest, TheIntervalIsRemembered) {
    form->edRefresh->setValue(45);
    // The value has to outlive the window, so the first window is destroyed before the second
    // reads it. The QPointer is null from here on, and TearDown has nothing left to delete.
    delete form.data();
    TTestManagementForm* again = KLR_CreateForm<TTestManagementForm>();
    EXPECT_EQ(again->edRefresh->value(), 45);
    delete again;
}

TEST_F(ManagementTest, AModuleAnswerThatIsNoManagementFrameIsAClearError) {
    // For this identifier the module answers with a plain QWidget. The error has to name the class
    // that came and the class that was needed.
    std::unique_ptr<TTestManagementForm> plain(KLR_CreateForm<TTestManagementForm>(GUIManagement::Connections));
    try {
        plain->Start();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("QWidget"))) << qPrintable(e.Message());
        EXPECT_TRUE(e.Message().contains(QLatin1String("TfrmIBSManagementFrame"))) << qPrintable(e.Message());
    }
    EXPECT_EQ(plain->Frame(), nullptr);
    // The refused widget must not stay behind as a child of the window.
    EXPECT_TRUE(plain->findChildren<QWidget*>(QStringLiteral("plainWidget")).isEmpty());
    // an identifier the module does not know: the module's own error
    std::unique_ptr<TTestManagementForm> unknown(KLR_CreateForm<TTestManagementForm>(999));
    try {
        unknown->Start();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  QLatin1String("ComponentID not recognized in Framework Test GUI Factory.CreateManagementFrame"));
    }
}
