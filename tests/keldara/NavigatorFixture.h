// What the navigator and editor tests share: the shell's surroundings with a main window, the
// main window's services recorded on their way to it, a strict prompter, a test editor, a
// connection listener that notes the thread of each event, and the Firebird fixture database
// (made once for the test program).
#pragma once

#include <memory>
#include <mutex>

#include <QtCore/QThread>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QToolBar>

#include "KlrFirebirdFixture.h"
#include "KlrGuiTestSupport.h"
#include "ShellFixture.h"
#include "TestEditor.h"
#include "fDatabaseNavigator.h"
#include "fIBSEditorForm.h"
#include "uJobQueue.h"
#include "uKLR_Session.h"
#include "uMainWindowServices.h"

namespace navtest {

// The services as the main window answers them, each call written down first
class TRecordingServices : public TMainWindowServices {
public:
    QStringList Calls;
    void AddActiveSession(TfrmNavigator* n, const QString& caption) override {
        Calls << QStringLiteral("AddActiveSession:") + caption;
        TMainWindowServices::AddActiveSession(n, caption);
    }
    void RemoveActiveSession(TfrmNavigator* n) override {
        Calls << QStringLiteral("RemoveActiveSession");
        TMainWindowServices::RemoveActiveSession(n);
    }
    void SetActiveConnection(TKLR_Connection* c, IKLR_Schema* s) override {
        Calls << QStringLiteral("SetActiveConnection");
        TMainWindowServices::SetActiveConnection(c, s);
    }
    void AddEditorForm(TfrmIBSEditorForm* e) override {
        Calls << QStringLiteral("AddEditorForm");
        TMainWindowServices::AddEditorForm(e);
    }
    void RemoveEditorForm(TfrmIBSEditorForm* e) override {
        Calls << QStringLiteral("RemoveEditorForm");
        TMainWindowServices::RemoveEditorForm(e);
    }
    void RegisterWindowTemp(QWidget*) override { Calls << QStringLiteral("RegisterWindowTemp"); }
    void UnRegisterWindow(QObject*) override { Calls << QStringLiteral("UnRegisterWindow"); }
};

// Notes the thread of the events a connection fires
class TThreadListener : public TNonCountedObject, public virtual IKLR_ConnectionListener {
public:
    void KLR_ConnectionEvent(IKLR_ConnectionEvent* event) override {
        std::lock_guard<std::mutex> lock(mutex);
        if (event->GetEventType() == cetAfterDisconnect) disconnectThread = QThread::currentThread();
        if (event->GetEventType() == cetDestroy) destroyThread = QThread::currentThread();
    }
    std::mutex mutex;
    QThread* disconnectThread = nullptr;
    QThread* destroyThread = nullptr;
};

class NavigatorTest : public ShellTest {
protected:
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() { Fixture().reset(); }
    // Made once for the test program
    static std::unique_ptr<klrtest::TFirebirdFixtureDatabase>& Fixture() {
        static std::unique_ptr<klrtest::TFirebirdFixtureDatabase> f;
        return f;
    }
    void SetUp() override {
        ShellTest::SetUp();
        MakeMain();
        SetMainWindowServices(&services);
    }
    void TearDown() override {
        for (const QPointer<TfrmNavigator>& n : QList<QPointer<TfrmNavigator>>(main ? main->NavigatorList() : QList<QPointer<TfrmNavigator>>()))
            delete n.data();
        WaitForJobs();
        SetMainWindowServices(nullptr);
        ShellTest::TearDown();
    }
    klrtest::TFirebirdFixtureDatabase& Database() {
        if (!Fixture()) Fixture() = std::make_unique<klrtest::TFirebirdFixtureDatabase>(QStringLiteral("navigator"));
        return *Fixture();
    }
    // A registered database that asks nothing at connect time (the dialect matches, nothing is
    // preloaded or logged)
    std::unique_ptr<klrtest::TTestRegisteredDatabase> Entry(const QString& name = QStringLiteral("navigator")) {
        auto e = std::make_unique<klrtest::TTestRegisteredDatabase>(name);
        e->ExtAttributes[QStringLiteral("DIALECT")] = QStringLiteral("3");
        e->SetOption(QStringLiteral("REGOPTION.PRELOADOBJECTS"), QStringLiteral("0"));
        return e;
    }
    // A navigator on a new connection to the fixture database, shown as an MDI child
    TfrmDatabaseNavigator* Open(TKLR_AvailableDatabaseConnection* entry, TKLR_Connection** connection = nullptr) {
        std::unique_ptr<TKLR_Connection> c = Database().Connect();
        if (connection) *connection = c.get();
        TfrmDatabaseNavigator* n = TfrmDatabaseNavigator::Create(main.get(), entry, c.release());
        main->AddMDIChild(n);
        return n;
    }
    // Processes events until the job queue ran every task
    static void WaitForJobs() {
        klrtest::WaitUntil([] {
            TfrmMain::ProcessMessages();
            return JobQueue()->Idle();
        });
        TfrmMain::ProcessMessages();
    }
    // Processes events until the window is gone
    static bool WaitGone(const QPointer<QWidget>& w) {
        return klrtest::WaitUntil([&] {
            TfrmMain::ProcessMessages();
            return w.isNull();
        }, 20000);
    }

    klrtest::TStrictPrompter strict;
    TRecordingServices services;
};

}  // namespace navtest
