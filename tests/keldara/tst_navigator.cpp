// The database navigator on the Firebird test server through the InterBase connectivity library
// and object module: its caption and the main window's session list, the dialect check, the
// preload and its Cancel, the DDL log, closing with an editor that refuses, the dock's close
// button, Disconnect, the hand-over of connection and session to the job queue, a connection the
// server dropped, and failures while the window is made.
#include <atomic>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QThread>
#include <QtCore/QElapsedTimer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include "DockPanel.h"
#include "FakeModule.h"
#include "NavigatorFixture.h"
#include "fWaitAMoment.h"
#include "uMainMdiArea.h"
#include "uJobQueue.h"
#include "uRecorder.h"

KLR_FB_TEST_PROGRAM();

using namespace navtest;
using klrtest::Env;
using klrtest::Server;

namespace {

// "Ünïcødé's" database, as an entry name
const QString kOddEntry = QStringLiteral("\u00dcn\u00efc\u00f8d\u00e9's database");

// A schema of the generic fake module that notes the order in which its lists are read; the
// InterBase module reads no catalogue lists yet, so the preload is watched on this one
class TPreloadSchema : public fake::TFakeSchema {
public:
    explicit TPreloadSchema(const QString& name) { SetName(name); }
    // Holds a kind once, at the place of its first read, so a list that is read again leaves the
    // order under test unchanged.
    QStringList Reads;
    // Runs inside the read itself, before the preload gets control back, and also for a repeated
    // kind. That lets a test look at the wait window, or press its button, in the middle of a
    // given list.
    std::function<void(const QString&)> AfterRead;

protected:
    // Takes down the kind before calling the hook, so a hook that cancels the preload still finds
    // the current list in Reads.
    void Note(const QString& kind) {
        if (!Reads.contains(kind)) Reads << kind;
        if (AfterRead) AfterRead(kind);
    }
    void DoGetDomains() override { Note(QStringLiteral("domains")); }
    // The base class reads first and the note follows, so the hook sees a list that is already
    // loaded. Kinds that only call Note, such as the domains, add nothing to the schema.
    void DoGetRelations() override {
        fake::TFakeSchema::DoGetRelations();
        Note(QStringLiteral("tables"));
    }
    void DoGetConstraints() override {
        fake::TFakeSchema::DoGetConstraints();
        Note(QStringLiteral("constraints"));
    }
    void DoGetIndices() override {
        fake::TFakeSchema::DoGetIndices();
        Note(QStringLiteral("indices"));
    }
    void DoGetStoredProcedures() override {
        fake::TFakeSchema::DoGetStoredProcedures();
        Note(QStringLiteral("procedures"));
    }
    void DoGetStoredFunctions() override { Note(QStringLiteral("functions")); }
    void DoGetTriggers() override {
        fake::TFakeSchema::DoGetTriggers();
        Note(QStringLiteral("triggers"));
    }
    void DoGetExceptions() override { Note(QStringLiteral("exceptions")); }
    void DoGetExternalFunctions() override { Note(QStringLiteral("external functions")); }
};

// Compared as a whole with Reads, and also used by size and prefix: its nine kinds give the
// expected last progress value of 8, and its first three are what a cancelled preload has read.
const QStringList kPreloadOrder{QStringLiteral("domains"),   QStringLiteral("tables"),    QStringLiteral("constraints"),
                                QStringLiteral("indices"),   QStringLiteral("procedures"), QStringLiteral("functions"),
                                QStringLiteral("triggers"),  QStringLiteral("exceptions"), QStringLiteral("external functions")};

// Asks the server for the number of the attachment behind c, which must still be connected. The
// query runs in a transaction of its own that is committed before returning. The cursor is
// declared after the transaction, so it is destroyed first.
QString AttachmentId(TKLR_Connection* c) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
    std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(c));
    cur->SetTransaction(t.get());
    t->StartTransaction();
    cur->GetSQL().SetText(QStringLiteral("select current_connection from rdb$database"));
    cur->Open();
    const QString id = cur->GetFieldAsString(0);
    cur->Close();
    t->Commit();
    return id;
}

}  // namespace

TEST_F(NavigatorTest, TheCaptionIsTheSessionIdentifierAndTheMainWindowListsTheSession) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    for (const QString& name : {QStringLiteral("employee"), kOddEntry}) {
        SCOPED_TRACE(name.toStdString());
        // The call log is shared by both passes, and the checks below use fixed positions 0 and 1,
        // so each pass has to start with an empty log.
        services.Calls.clear();
        auto entry = Entry(name);
        TfrmDatabaseNavigator* n = Open(entry.get());
        const QString identifier = n->GetSession()->GetSessionIdentifier();
        // The name must stand between colons exactly as registered, so the quote, the space and
        // the non-ASCII letters of the second name may not be escaped or dropped.
        EXPECT_TRUE(identifier.contains(QStringLiteral(":") + name + QStringLiteral(":"))) << identifier.toStdString();
        EXPECT_EQ(n->GetSessionIdentifier(), identifier);
        EXPECT_EQ(n->windowTitle(), identifier);
        EXPECT_EQ(n->OpenWindowText(), identifier);
        EXPECT_EQ(n->GetImageNr(), 3);
        // First listed, then made the active connection
        ASSERT_GE(services.Calls.size(), 2);
        EXPECT_EQ(services.Calls[0], QStringLiteral("AddActiveSession:") + identifier);
        EXPECT_EQ(services.Calls[1], QStringLiteral("SetActiveConnection"));
        EXPECT_EQ(main->GetActiveNavigator(), n);
        EXPECT_EQ(main->cbActiveSession->currentText(), identifier);
        EXPECT_EQ(KLR_CurrentConnection(), n->GetConnection());
        // The session's schemas come from the InterBase module
        EXPECT_EQ(n->GetSchemaList()->Count(), 1);
        ASSERT_NE(n->GetDefaultSchema(), nullptr);
        EXPECT_EQ(n->GetDefaultSchema()->GetSchemaType(), stInterBase);
        EXPECT_NE(n->GetSchemaOptions(), nullptr);
        EXPECT_EQ(n->GetSelectedObject(), nullptr);
        EXPECT_EQ(n->GetSelectedList(), nullptr);
        EXPECT_EQ(entry->ConnectionCount(), 1);
        EXPECT_TRUE(n->aRefreshFromDatabase->isEnabled());
        EXPECT_TRUE(RecorderManager()->StatementList(n->GetConnection()).Count() == 0);
        QPointer<QWidget> gone(n);
        // Deleting the window directly must undo what opening did: the entry's count goes from 1
        // to 0, the session list is emptied and no current connection remains.
        delete n;
        EXPECT_EQ(entry->ConnectionCount(), 0);
        EXPECT_EQ(main->cbActiveSession->count(), 0);
        EXPECT_EQ(KLR_CurrentConnection(), nullptr);
        // Jobs queued by the delete are finished here, so none of them runs into the next pass.
        WaitForJobs();
    }
}

TEST_F(NavigatorTest, ActivatingANavigatorsWindowMakesItsConnectionTheActiveSession) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    auto a = Entry(QStringLiteral("a")), b = Entry(QStringLiteral("b"));
    TfrmDatabaseNavigator* first = Open(a.get());
    TfrmDatabaseNavigator* second = Open(b.get());
    EXPECT_EQ(main->GetActiveNavigator(), second);
    // The MDI area knows the window's container and not the navigator itself. Were the container
    // no MDI subwindow, the cast would give null and the call would merely deactivate the current
    // window.
    main->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(KLR_ContainerOf(first)));
    TfrmMain::ProcessMessages();
    EXPECT_EQ(main->GetActiveNavigator(), first);
    EXPECT_EQ(KLR_CurrentConnection(), first->GetConnection());
    main->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(KLR_ContainerOf(second)));
    TfrmMain::ProcessMessages();
    EXPECT_EQ(main->GetActiveNavigator(), second);
    // The first navigator is in the background by now, so its end must leave the active session
    // alone.
    delete first;
    EXPECT_EQ(main->GetActiveNavigator(), second);
    delete second;
}

TEST_F(NavigatorTest, TheDialectCheckAsksOnlyForAnotherDialectAndYesStoresItOnce) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    // One row is a registered DIALECT value, the answer given, the value expected afterwards and
    // the number of times the entry is saved.
    struct Case {
        QString registered;
        int answer;  // mrNone: no question
        QString stored;
        int saves;
    };
    // Row two traced: "x" is no number, so the warning speaks of dialect 0, Yes stores "3" and the
    // entry is saved once. With No or Cancel the registered text stays as it was and nothing is
    // saved. A registered "3" raises no question.
    const Case cases[] = {
        {QString(), mrYes, QStringLiteral("3"), 1},
        {QStringLiteral("x"), mrYes, QStringLiteral("3"), 1},
        {QStringLiteral("1"), mrYes, QStringLiteral("3"), 1},
        {QStringLiteral("1"), mrNo, QStringLiteral("1"), 0},
        {QStringLiteral("1"), mrCancel, QStringLiteral("1"), 0},
        {QString(), mrNo, QString(), 0},
        {QStringLiteral("3"), mrNone, QStringLiteral("3"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("DIALECT \"%1\", answer %2").arg(c.registered).arg(c.answer).toStdString());
        // Requests of the previous row are dropped, because the checks expect a count of 1 and
        // look at request 0.
        strict.Clear();
        auto entry = Entry();
        entry->ExtAttributes[QStringLiteral("DIALECT")] = c.registered;
        // The answer has to be waiting before Open, since the question comes up while the
        // navigator is being opened.
        if (c.answer != mrNone) strict.Push(c.answer);
        TfrmDatabaseNavigator* n = Open(entry.get());
        if (c.answer != mrNone) {
            ASSERT_EQ(strict.Count(), 1);
            EXPECT_EQ(strict.Requests()[0].type, mtWarning);
            EXPECT_EQ(strict.Requests()[0].buttons, mbYesNoCancel);
            // Only "1" is shown as itself; the empty value and "x" both appear as dialect 0 in the
            // question.
            const QString registered = c.registered == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
            EXPECT_TRUE(strict.Requests()[0].text.contains(QStringLiteral("dialect ") + registered)) << strict.Requests()[0].text.toStdString();
        } else {
            EXPECT_EQ(strict.Count(), 0);
        }
        EXPECT_EQ(entry->GetExtAttribute(QStringLiteral("DIALECT")), c.stored);
        EXPECT_EQ(entry->Saves, c.saves);
        delete n;
        WaitForJobs();
    }
}

TEST_F(NavigatorTest, ThePreloadReadsTheListsInOrderFromTheUsersSchemaElseTheDefaultOne) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    // Two schemas; the second is named like the login user, or not
    for (const bool userSchema : {true, false}) {
        SCOPED_TRACE(userSchema ? "a schema named like the user" : "no schema named like the user");
        auto entry = Entry();
        entry->SetOption(QStringLiteral("REGOPTION.PRELOADOBJECTS"), QStringLiteral("1"));
        TPreloadSchema* first = nullptr;
        TPreloadSchema* second = nullptr;
        // The schemas are made when the session fills its list, so both pointers stay null until
        // Open has run. They refer to locals of this pass, which outlive the navigator deleted at
        // its end.
        entry->OnSession = [&](klrtest::TTestDatabaseSession* s) {
            s->Fill = [&](TKLR_InterfaceList* list) {
                first = new TPreloadSchema(QStringLiteral("OTHER"));
                // The login name is put in lower case, so a configured name with capitals is found
                // only if the comparison ignores case. The matching schema is second in the list,
                // which keeps it apart from a plain choice of the first one.
                second = new TPreloadSchema(userSchema ? Env("KLR_TEST_FB_USER").toLower() : QStringLiteral("MORE"));
                list->Add(static_cast<IKLR_Schema*>(first));
                list->Add(static_cast<IKLR_Schema*>(second));
            };
        };
        bool waitShown = false;
        int progress = -1;
        TfrmDatabaseNavigator* n = nullptr;
        // The wait window shows while the lists load
        QMetaObject::Connection watch;
        // The capture copies the present handler into inner before the assignment replaces it.
        // Calling entry->OnSession from inside the new handler would call itself without end.
        entry->OnSession = [&, inner = entry->OnSession](klrtest::TTestDatabaseSession* s) {
            inner(s);
            auto fill = s->Fill;
            // The earlier fill is held by value because it is a local of the session handler,
            // which may have returned by the time the list is filled. The other captures refer to
            // locals of the test body.
            s->Fill = [&, fill](TKLR_InterfaceList* list) {
                // The schemas have to exist before the hooks can be attached, so the earlier fill
                // runs first.
                fill(list);
                for (TPreloadSchema* p : {first, second})
                    p->AfterRead = [&](const QString&) {
                        // The window is looked up again at each read, and a later read overwrites
                        // progress, so the value left at the end belongs to the last list.
                        if (TfrmWaitAMoment* w = TfrmWaitAMoment::Instance()) {
                            waitShown = true;
                            progress = w->pbProgress->value();
                        }
                    };
            };
        };
        n = Open(entry.get());
        // With a schema named like the user the second one is read, otherwise the first, which is
        // the default. The other must not have been touched at all.
        TPreloadSchema* loaded = userSchema ? second : first;
        TPreloadSchema* untouched = userSchema ? first : second;
        EXPECT_EQ(loaded->Reads, kPreloadOrder);
        EXPECT_TRUE(untouched->Reads.isEmpty()) << untouched->Reads.join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(waitShown);
        // The hook runs while its list is still being read, so the bar counts the lists finished
        // before it: at the ninth, the external functions, it stands at 9 - 1 = 8.
        EXPECT_EQ(progress, int(kPreloadOrder.size()) - 1);
        EXPECT_EQ(TfrmWaitAMoment::Instance(), nullptr);
        delete n;
        WaitForJobs();
    }
}

TEST_F(NavigatorTest, CancelInTheWaitWindowStopsThePreloadAfterTheListThatWasLoading) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    auto entry = Entry();
    entry->SetOption(QStringLiteral("REGOPTION.PRELOADOBJECTS"), QStringLiteral("1"));
    TPreloadSchema* schema = nullptr;
    entry->OnSession = [&](klrtest::TTestDatabaseSession* s) {
        s->Fill = [&](TKLR_InterfaceList* list) {
            schema = new TPreloadSchema(QStringLiteral("ONLY"));
            // The user presses Cancel while the constraints load
            schema->AfterRead = [](const QString& kind) {
                TfrmWaitAMoment* w = TfrmWaitAMoment::Instance();
                // The hook is called for the other kinds too, and only the constraints, third in
                // the order, press the button.
                if (kind == QLatin1String("constraints") && w) {
                    ASSERT_TRUE(w->btnCancel->isVisible());
                    // The click is handled at once, while the constraints are still being read.
                    // That read runs to its end and the triggers, for one, are never asked for.
                    w->btnCancel->click();
                }
            };
            list->Add(static_cast<IKLR_Schema*>(schema));
        };
    };
    TfrmDatabaseNavigator* n = Open(entry.get());
    // Domains, tables and constraints: the list in progress when Cancel was pressed is included,
    // the indices after it are not.
    EXPECT_EQ(schema->Reads, kPreloadOrder.mid(0, 3));
    EXPECT_EQ(TfrmWaitAMoment::Instance(), nullptr);
    // The navigator opened all the same
    EXPECT_EQ(main->GetActiveNavigator(), n);
    delete n;
}

TEST_F(NavigatorTest, TheDDLLogGetsTheStatementsAndAnUnwritableFolderShowsTheErrorAndTheNavigatorOpens) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    // A quoted name with a quote and non-ASCII letters of its own
    const QString file = home->File(QStringLiteral("It's d\u00e9j\u00e0 ddl.log"));
    {
        auto entry = Entry();
        entry->SetOption(QStringLiteral("REGOPTION.LOG.DDLCHANGES"), QStringLiteral("1"));
        // The option value is wrapped in single quotes while the quote inside the name is not
        // doubled. Reading it must strip only the outer pair, or the log would land in a file of
        // another name.
        entry->SetOption(QStringLiteral("REGOPTION.LOG.DDLFILENAME"), QLatin1Char('\'') + file + QLatin1Char('\''));
        TfrmDatabaseNavigator* n = Open(entry.get());
        EXPECT_TRUE(RecorderManager()->IsRecording(n->GetConnection()));
        EXPECT_TRUE(n->aRecordSessionStatements->isChecked());
        RecorderManager()->RecordStatement(n->GetConnection(), QStringLiteral("CREATE TABLE LOGGED (A INTEGER)"), stDDL);
        // The file is read only after the navigator is gone, so the check covers what is on disk
        // once recording has ended.
        n->CloseNavigator();
        ASSERT_TRUE(WaitGone(n));
        QFile log(file);
        ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << file.toStdString();
        EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("CREATE TABLE LOGGED (A INTEGER)")));
        WaitForJobs();
    }
    {
        auto entry = Entry();
        entry->SetOption(QStringLiteral("REGOPTION.LOG.DDLCHANGES"), QStringLiteral("1"));
        // The folder does not exist, so the log file cannot be opened and recording cannot start.
        entry->SetOption(QStringLiteral("REGOPTION.LOG.DDLFILENAME"), home->File(QStringLiteral("no such folder/ddl.log")));
        strict.Push(mrOk);  // the messages window
        TfrmDatabaseNavigator* n = Open(entry.get());
        ASSERT_EQ(strict.Count(), 1);
        EXPECT_EQ(strict.Requests()[0].kind, KPromptRequest::Dialog);
        EXPECT_EQ(strict.Requests()[0].dialogClass, QStringLiteral("TfrmMessage"));
        // The option still asks for logging, but the recorder and the action's check mark must
        // both show that nothing is being recorded.
        EXPECT_FALSE(RecorderManager()->IsRecording(n->GetConnection()));
        EXPECT_FALSE(n->aRecordSessionStatements->isChecked());
        EXPECT_EQ(main->GetActiveNavigator(), n);
        delete n;
    }
}

TEST_F(NavigatorTest, AnEditorRefusingToCloseKeepsTheNavigatorOpenAndListedAndDisconnectClosesLater) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    auto entry = Entry();
    TfrmDatabaseNavigator* n = Open(entry.get());
    QPointer<QWidget> navigator(n);
    auto* editor = KLR_CreateForm<TTestEditor>(n);
    main->AddMDIChild(editor);
    QPointer<QWidget> editorAlive(editor);
    // Creating the editor with n as its owner is enough to register it; the test makes no separate
    // call for that.
    EXPECT_EQ(n->OwnedWindows(), QList<QWidget*>{editor});
    EXPECT_TRUE(n->ToolWindows().isEmpty());  // editors survive a refresh
    editor->Refuse = true;
    strict.Push(mrOk);  // "cannot close"
    n->CloseNavigator();
    // The close does not finish inside CloseNavigator, so messages are pumped until the refusal is
    // reported, for at most 20 seconds.
    klrtest::WaitUntil([&] {
        TfrmMain::ProcessMessages();
        return strict.Count() > 0;
    }, 20000);
    TfrmMain::ProcessMessages();
    ASSERT_FALSE(navigator.isNull());
    EXPECT_FALSE(editorAlive.isNull());
    // The editor is asked once for one attempt to close; a second query would mean that the
    // attempt was repeated.
    EXPECT_EQ(editor->CloseQueries, 1);
    ASSERT_EQ(strict.Count(), 1);
    EXPECT_EQ(strict.Requests()[0].text, QStringLiteral("The navigator cannot close: some of its windows are still in use."));
    // The closing state must be taken back after a refusal, and the navigator stays listed, active
    // and connected.
    EXPECT_FALSE(n->ClosingByMainWindow());
    EXPECT_TRUE(main->NavigatorList().contains(n));
    EXPECT_EQ(main->GetActiveNavigator(), n);
    EXPECT_EQ(entry->ConnectionCount(), 1);
    EXPECT_TRUE(n->GetConnection()->GetConnected());

    // Docked, the dock's close button does nothing
    DockFormToPanel(main->dockLeft, KLR_ContainerOf(n) == n ? n : n);
    QDockWidget* dock = DockHandler()->DockWidgetFor(n, false);
    ASSERT_NE(dock, nullptr);
    EXPECT_FALSE(n->FormCloseQuery());
    // Closing the dock goes through the same refusal as FormCloseQuery. The dock stays visible and
    // no further prompt appears, so the request count is still 1.
    dock->close();
    TfrmMain::ProcessMessages();
    EXPECT_FALSE(navigator.isNull());
    EXPECT_FALSE(dock->isHidden());
    EXPECT_EQ(strict.Count(), 1);

    // Disconnect with Yes closes the editor that now agrees, then the navigator
    editor->Refuse = false;
    // The requests were not cleared after the refusal, so this confirmation is the second one and
    // is found at index 1.
    strict.Push(mrYes);
    n->aDisconnect->trigger();
    ASSERT_TRUE(WaitGone(navigator));
    EXPECT_TRUE(editorAlive.isNull());
    ASSERT_EQ(strict.Count(), 2);
    EXPECT_EQ(strict.Requests()[1].kind, KPromptRequest::Confirmation);
    EXPECT_EQ(strict.Requests()[1].text, QStringLiteral("Disconnect from this database?"));
    EXPECT_EQ(entry->ConnectionCount(), 0);
    EXPECT_EQ(main->cbActiveSession->count(), 0);
    EXPECT_TRUE(services.Calls.contains(QStringLiteral("RemoveActiveSession")));
    // No navigator: disconnect with No changes nothing
    auto second = Entry();
    TfrmDatabaseNavigator* m = Open(second.get());
    QPointer<QWidget> stays(m);
    // After No the navigator must also not be marked as closing, or a later attempt would start
    // from a wrong state.
    strict.Push(mrNo);
    m->aDisconnect->trigger();
    TfrmMain::ProcessMessages();
    EXPECT_FALSE(stays.isNull());
    EXPECT_FALSE(m->ClosingByMainWindow());
    delete m;
}

namespace {
// Holds the job queue's worker until opened (or ten seconds passed), so the tasks queued behind
// it cannot run before the test has looked
class TQueueGate : public TJobTask {
public:
    explicit TQueueGate(std::atomic<bool>* open) : m_open(open) {}
    // Runs on the queue's worker and polls the flag every millisecond. The time limit keeps a test
    // that ends early from blocking the queue for good.
    void Execute() override {
        QElapsedTimer t;
        t.start();
        while (!*m_open && t.elapsed() < 10000) QThread::msleep(1);
    }
    // Not owned: it points at a local of the test, which therefore has to wait for the jobs before
    // it returns. It is atomic because the main thread sets it while the worker reads it.
    std::atomic<bool>* m_open;
};
}  // namespace

TEST_F(NavigatorTest, AReferencedConnectionIsDisconnectedOnTheWorkerAndFreedOnTheMainThread) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    auto entry = Entry();
    TKLR_Connection* c = nullptr;
    TfrmDatabaseNavigator* n = Open(entry.get(), &c);
    TThreadListener threads;
    // The listener notes on which thread the connection is disconnected and on which it is
    // destroyed. It is a local, so it has to outlive the connection.
    c->RegisterListener(&threads);
    // The extra reference is what sends the disconnect to the worker. In the next test none is
    // taken, and the connection ends on the main thread during the delete.
    c->RefCountInc();
    TKLR_Session* session = n->GetSession();
    // Taken while the navigator is open, as the baseline: the count must be the same right after
    // the delete and one lower once the task has run.
    const int sessions = SessionManager()->GetSessionCount();
    // The disconnect task queues behind the gate, so it cannot have run before the check
    std::atomic<bool> open{false};
    KLR_QueueTask<TQueueGate>(&open);
    delete n;
    // The task has the connection and the session until it ran
    EXPECT_EQ(SessionManager()->GetSessionCount(), sessions);
    open = true;
    WaitForJobs();
    // The disconnect is noted on the worker thread, so the fields are read under the listener's
    // mutex.
    std::lock_guard<std::mutex> lock(threads.mutex);
    ASSERT_NE(threads.disconnectThread, nullptr);
    EXPECT_NE(threads.disconnectThread, QThread::currentThread());
    EXPECT_EQ(threads.destroyThread, QThread::currentThread());
    EXPECT_EQ(SessionManager()->GetSessionCount(), sessions - 1);
    (void)session;
    EXPECT_EQ(entry->ConnectionCount(), 0);
}

TEST_F(NavigatorTest, ASessionWithACloneOutlivesTheNavigatorUntilItsTaskRuns) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    auto entry = Entry();
    TKLR_Connection* c = nullptr;
    TfrmDatabaseNavigator* n = Open(entry.get(), &c);
    TThreadListener threads;
    c->RegisterListener(&threads);
    // The clone belongs to the test and shares the navigator's session, so the session is still in
    // use when the navigator goes.
    std::unique_ptr<TKLR_Connection> clone(n->GetSession()->CloneConnection(true));
    TKLR_Session* session = n->GetSession();
    const int sessions = SessionManager()->GetSessionCount();
    // The session's release task queues behind the gate, so it cannot have run before the checks
    std::atomic<bool> open{false};
    KLR_QueueTask<TQueueGate>(&open);
    delete n;
    // The navigator's own connection went here, on the main thread
    EXPECT_EQ(threads.disconnectThread, QThread::currentThread());
    EXPECT_EQ(threads.destroyThread, QThread::currentThread());
    EXPECT_EQ(clone->GetSession(), session);
    EXPECT_EQ(SessionManager()->GetSessionCount(), sessions);
    open = true;
    WaitForJobs();
    EXPECT_EQ(SessionManager()->GetSessionCount(), sessions - 1);
    // Freeing the session must clear the clone's pointer to it, or the clone would be left with a
    // dangling one. The clone's own attachment stays open, so the test disconnects it itself.
    EXPECT_EQ(clone->GetSession(), nullptr);
    EXPECT_TRUE(clone->GetConnected());
    clone->Disconnect();
}

TEST_F(NavigatorTest, ClosingAfterTheServerDroppedTheAttachmentSwallowsTheErrorAndFreesEverything) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    auto entry = Entry();
    TKLR_Connection* c = nullptr;
    TfrmDatabaseNavigator* n = Open(entry.get(), &c);
    TThreadListener threads;
    c->RegisterListener(&threads);
    // The number has to be read now, because the query needs an attachment that is still alive.
    const QString id = AttachmentId(c);
    {
        std::unique_ptr<TKLR_Connection> killer = Database().Connect();
        std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(killer.get(), true));
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(killer.get()));
        st->SetTransaction(t.get());
        t->StartTransaction();
        // In Firebird, deleting an attachment's row from this monitoring table ends that
        // attachment. It is done over a second connection, so the navigator's side is not told.
        st->GetSQL().SetText(QStringLiteral("delete from mon$attachments where mon$attachment_id = ") + id);
        st->Execute();
        t->Commit();
        killer->Disconnect();
    }
    QPointer<QWidget> navigator(n);
    // The connection object still takes itself for connected here, so closing meets the server's
    // error. The window, the connection, the entry's count and the session must be cleaned up all
    // the same.
    n->CloseNavigator();
    ASSERT_TRUE(WaitGone(navigator));
    EXPECT_EQ(threads.destroyThread, QThread::currentThread());
    EXPECT_EQ(entry->ConnectionCount(), 0);
    EXPECT_EQ(main->cbActiveSession->count(), 0);
    EXPECT_EQ(klrtest::TTestDatabaseSession::Alive(), 0);
}

TEST_F(NavigatorTest, AFailureWhileTheWindowIsMadeFreesItAndLeavesTheEntrysCountAsItWas) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    auto entry = Entry();
    // This navigator holds the entry's count at 1, so a failed attempt that raised the count, or
    // lowered it once too often, shows up as 2 or 0.
    TfrmDatabaseNavigator* first = Open(entry.get());
    ASSERT_EQ(entry->ConnectionCount(), 1);
    const int navigators = int(main->NavigatorList().size());
    // Each row sets up one point of failure. The message is a part of the expected exception text,
    // compared without regard to case.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool connected;
        QString message;
    };
    const Case cases[] = {
        {"a session that raises", [&] { entry->OnSession = [](klrtest::TTestDatabaseSession* s) { s->FailOnSchemas = QStringLiteral("no schemas today"); }; },
         true, QStringLiteral("no schemas today")},
        {"a session without a database object", [&] { entry->OnSession = [](klrtest::TTestDatabaseSession* s) { s->WithoutDatabase = true; }; },
         true, QStringLiteral("no database")},
        {"a connection that is not connected (before the count)", [&] { entry->OnSession = nullptr; }, false,
         QStringLiteral("not connected")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        // The third row gets a connection that was made but never opened, so creation fails before
        // the entry counts it.
        std::unique_ptr<TKLR_Connection> connection = c.connected ? Database().Connect() : klrfbtest::NewServerConnection(ctInterBase, Database().File);
        TThreadListener threads;
        connection->RegisterListener(&threads);
        try {
            // Ownership is given up before the call starts, so Create has to free the connection
            // when it throws. The listener's destroy thread is the proof that it did.
            TfrmDatabaseNavigator::Create(main.get(), entry.get(), connection.release());
            ADD_FAILURE() << "the navigator was made";
        } catch (const std::exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.message, Qt::CaseInsensitive)) << e.what();
        }
        TfrmMain::ProcessMessages();
        // The connection went with the half-built window
        EXPECT_EQ(threads.destroyThread, QThread::currentThread());
        // The other navigator still counts
        EXPECT_EQ(entry->ConnectionCount(), 1);
        EXPECT_TRUE(entry->IsConnected());
        EXPECT_EQ(int(main->NavigatorList().size()), navigators);
        EXPECT_EQ(main->GetActiveNavigator(), first);
        WaitForJobs();
    }
    // Only the first navigator's session is left; the sessions made by the failed attempts were
    // freed.
    EXPECT_EQ(klrtest::TTestDatabaseSession::Alive(), 1);
    delete first;
    EXPECT_EQ(entry->ConnectionCount(), 0);
}

TEST_F(NavigatorTest, TheRegistryLosesAnEditorThatClosedItselfAndTheNavigatorDeletesTheRestOnce) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    auto entry = Entry();
    TfrmDatabaseNavigator* n = Open(entry.get());
    auto* a = KLR_CreateForm<TTestEditor>(n, TfrmIBSEditorForm::ekTable, QStringLiteral("A"));
    auto* b = KLR_CreateForm<TTestEditor>(n, TfrmIBSEditorForm::ekView, QStringLiteral("B"));
    auto* c = KLR_CreateForm<TTestEditor>(n, TfrmIBSEditorForm::ekIndex, QStringLiteral("C"));
    for (TTestEditor* e : {a, b, c}) main->AddMDIChild(e);
    // A tool window that does not survive a refresh
    auto* tool = new TfrmIBSConnectionForm;
    // Inserting the same window twice must register it once. The count of 4 below is the three
    // editors plus this tool window.
    n->InsertOwnedWindow(tool);
    n->InsertOwnedWindow(tool);
    EXPECT_EQ(n->ToolWindows(), QList<QWidget*>{tool});
    EXPECT_EQ(services.Calls.count(QStringLiteral("RegisterWindowTemp")), 4);
    EXPECT_EQ(TfrmNavigator::OwnerOf(b), n);
    // The counter runs on over the life of the program, so the later checks are made relative to
    // this value.
    const int destroyed = TTestEditor::Destroyed();
    // The editor closes itself, and it is destroyed by the time the pending messages have been
    // handled. The registry must drop it then, or the navigator would delete it a second time.
    b->aCloseEditor->trigger();
    TfrmMain::ProcessMessages();
    EXPECT_EQ(TTestEditor::Destroyed(), destroyed + 1);
    EXPECT_EQ(n->OwnedWindows(), (QList<QWidget*>{a, c, tool}));
    // Here the window is destroyed from outside without closing first, and it must still leave the
    // registry. With the editor B that makes the two UnRegisterWindow calls.
    delete tool;
    EXPECT_TRUE(n->ToolWindows().isEmpty());
    EXPECT_EQ(services.Calls.count(QStringLiteral("UnRegisterWindow")), 2);
    QPointer<QWidget> ga(a), gc(c);
    delete n;
    EXPECT_TRUE(ga.isNull());
    EXPECT_TRUE(gc.isNull());
    // B closed itself, and A and C went with the navigator: 1 + 2 = 3. The same check after
    // pumping messages shows that no postponed second delete was waiting.
    EXPECT_EQ(TTestEditor::Destroyed(), destroyed + 3);
    TfrmMain::ProcessMessages();
    EXPECT_EQ(TTestEditor::Destroyed(), destroyed + 3);
}

TEST_F(NavigatorTest, TheToolsGoThroughTheirCreatorSlotsAndNothingHappensWhileOneIsEmpty) {
    KLR_REQUIRE_SERVER(Server::Firebird);
    auto entry = Entry();
    TfrmDatabaseNavigator* n = Open(entry.get());
    // The slots are shared by all navigators, so they are saved here and put back at the end. The
    // creators set below refer to locals of this test and must not stay behind.
    TfrmDatabaseNavigator::TToolSlots saved = TfrmDatabaseNavigator::ToolSlots();
    TfrmDatabaseNavigator::ToolSlots() = {};
    n->ShowGrantManager();
    n->ShowPrintSelection();
    n->ShowExtractMetadata(nullptr);
    n->ShowAutoIncWizard();
    n->ExportData();
    n->ExportDataMultiple();
    EXPECT_TRUE(n->OwnedWindows().isEmpty());
    QStringList calls;
    int made = 0;
    TfrmDatabaseNavigator::ToolSlots().CreateGrantManager = [&](TfrmDatabaseNavigator* owner) -> QWidget* {
        ++made;
        // The wait window has to be up while the creator runs and gone again when ShowGrantManager
        // returns.
        EXPECT_NE(TfrmWaitAMoment::Instance(), nullptr);
        auto* w = new TfrmIBSForm;
        (void)owner;
        // The creator only returns the window; registering it with the navigator is left to the
        // caller, which is why one owned window is expected below.
        return w;
    };
    TfrmDatabaseNavigator::ToolSlots().ExportDataMultiple = [&](TfrmDatabaseNavigator*, IKLR_Schema* s) {
        calls << (s == n->GetDefaultSchema() ? QStringLiteral("default") : QStringLiteral("other"));
    };
    n->ShowGrantManager();
    n->ShowGrantManager();  // the open one comes forward
    EXPECT_EQ(made, 1);
    EXPECT_EQ(n->OwnedWindows().size(), 1);
    EXPECT_EQ(TfrmWaitAMoment::Instance(), nullptr);
    // Nothing is selected in the navigator, so the export must be handed the default schema.
    n->ExportDataMultiple();
    EXPECT_EQ(calls, QStringList{QStringLiteral("default")});
    // A schema-level refresh needs the active schema
    EXPECT_THROW(n->RefreshObjectList(otTable), EAssertionFailed);
    TfrmDatabaseNavigator::ToolSlots() = saved;
    delete n;
}

