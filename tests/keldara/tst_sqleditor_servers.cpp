// The SQL editor on the Firebird 3 test server, opened from a database navigator on the
// navigator fixture through the InterBase connectivity library: shared or cloned connections,
// statements on their own thread with the handlers on the main thread, results, errors, the
// statistics frame, cancel, a connection killed mid-run, closing and the close task. A second
// connection sees what the editor committed.
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <mutex>

#include <QtCore/QElapsedTimer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>

#include "KlrInterfaceStubs.h"
#include "NavigatorFixture.h"
#include "SQLEditorWait.h"
#include "fEditSQL.h"
#include "fIBSFrame.h"
#include "tvSettings.h"
#include "uKLR_CallLock.h"
#include "uEditSQLThreads.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DataSetModel.h"
#include "uKLR_Statement.h"
#include "uSettings.h"
#include "uSyntaxEditor.h"

// Drives real SQL editor windows against a live server and checks what the user and a second
// attachment would see. The fixture makes a new table through its own connection, and a test then
// puts text in an editor, triggers an action, turns the event loop until the editor is idle, and
// reads the result model, message pane and status text. Prompts are answered through strict, so an
// answer has to be queued or a handler set before CloseQuery is called. Listeners are written on
// worker threads and read on the main thread, hence their mutexes and atomics. Deleting a window
// does not finish the release of its connection, so tests call WaitForJobs before they read
// reference counts or drop objects.
KLR_FB_TEST_PROGRAM();

using namespace navtest;
using klrtest::Server;

namespace {

// The statistics page the GUI factory gives: keeps what it was shown
class TRecordingStatisticsFrame : public TfrmIBSStatisticsFrame {
public:
    using TfrmIBSStatisticsFrame::TfrmIBSStatisticsFrame;
    // Raises before it records, so Shown holds just the texts that were accepted and a failed call
    // leaves no entry.
    void ShowStatistics(const QString& statistics) override {
        if (Fail) throw Exception(QStringLiteral("statistics frame failed"));
        Shown << statistics;
    }
    QStringList Shown;
    bool Fail = false;
};

// The InterBase module's factory in the tests: the statistics page (100/2) and no plan page
class TStatisticsFactory : public klrtest::TTestGUIFactory {
public:
    TStatisticsFactory() : klrtest::TTestGUIFactory(stInterBase) {}
    // Frame follows the page made last. As a QPointer it turns null when that widget is destroyed,
    // so a test can check it before use. A null answer for 100/1 means there is no such page,
    // while other pairs go on to the base factory.
    QWidget* GetGUIComponent(QWidget* owner, IKLR_Schema* schema, int category, int identifier) override {
        if (category == 100 && identifier == 2) return Frame = new TRecordingStatisticsFrame(owner);
        if (category == 100 && identifier == 1) return nullptr;
        return klrtest::TTestGUIFactory::GetGUIComponent(owner, schema, category, identifier);
    }
    QPointer<TRecordingStatisticsFrame> Frame;
};

// Notes the thread of each event of a statement
class TStatementThreads : public TNonCountedObject, public virtual IKLR_StatementListener {
public:
    // Runs on whichever thread raises the event, so the current thread is the one that did the
    // work. openThread and executeThread keep the last event's thread, whereas openCount adds up
    // the opens.
    void KLR_StatementEvent(IKLR_StatementEvent* event) override {
        std::lock_guard<std::mutex> lock(mutex);
        if (event->GetEventType() == setOpen) {
            openThread = QThread::currentThread();
            ++openCount;
        }
        if (event->GetEventType() == setExecute) executeThread = QThread::currentThread();
        if (event->GetEventType() == setDestroy) {
            destroyed = true;
            ++destroyCount;
        }
    }
    // Guards the two thread pointers. A test takes it before reading them, as the statement thread
    // may have written them.
    std::mutex mutex;
    QThread* openThread = nullptr;
    QThread* executeThread = nullptr;
    // Atomic, so that a wait loop on the main thread can poll it without taking the mutex while
    // another thread frees the statement.
    std::atomic<bool> destroyed{false};
    // Counts instead of flagging, so that a statement destroyed twice shows as 2.
    std::atomic<int> destroyCount{0};
    std::atomic<int> openCount{0};
};

// A table of the fixture as a schema list holds it
class TBrowseTable : public klrstub::Stub_IKLR_Table {
public:
    // This name ends up in the text the browse editor builds, which the browse test compares in
    // full.
    QString GetQualifiedDelimitedName() override { return QStringLiteral("DEPT"); }
    QString GetName() override { return QStringLiteral("DEPT"); }
    TKLR_ObjectType GetObjectType() override { return otTable; }
    TKLR_TableType GetTableType() override { return tabNormal; }
};

// Two billion loop steps inside the server, with no row returned, keep the statement running long
// enough to be cancelled, killed or found busy. Its first words matter: the monitoring queries
// look for it with like 'execute block%'.
const char* kLongBlock =
    "execute block as declare i bigint = 0; begin while (i < 2000000000) do i = i + 1; end";

// Gives each test a table of five committed rows, a second connection to look at it from outside,
// and helpers that open editors on one navigator. The windows it records are closed before the
// table is dropped.
class SQLEditorServer : public NavigatorTest {
protected:
    void SetUp() override {
        NavigatorTest::SetUp();
        KLR_REQUIRE_SERVER(Server::Firebird);
        // Static, so it counts on through the whole program: the first test gets SQLED_1, the next
        // SQLED_2. A table that could not be dropped does not clash with the next test's.
        static int counter = 0;
        table = QStringLiteral("SQLED_%1").arg(++counter);
        second = Database().Connect();
        Exec(second.get(), QStringLiteral("create table %1 (ID integer not null primary key, NAME varchar(40) character set UTF8)").arg(table));
        // The first arg fills %1 with the table name and the second fills both %2 markers, so i =
        // 3 inserts (3, 'row 3'). Many tests rely on these five names and keys.
        for (int i = 1; i <= 5; ++i)
            Exec(second.get(), QStringLiteral("insert into %1 values (%2, 'row %2')").arg(table).arg(i));
        entry = Entry();
    }
    // The order matters: windows first, as they may hold transactions on the table, then the jobs
    // and statement threads they leave behind, then the drop, and last the base fixture.
    void TearDown() override {
        // The list also holds windows a test has already deleted; their QPointer is null and they
        // are passed over.
        for (QPointer<TfrmEditSQL>& w : windows)
            if (w) {
                w->SetSQLModified(false);
                // Answers No to whatever closing asks, so work a test left uncommitted is rolled
                // back and no prompt waits for an answer.
                strict.SetHandler([](const KPromptRequest&) {
                    KPromptAnswer a;
                    a.result = mrNo;
                    return a;
                });
                if (!w->CloseQuery()) continue;
                delete w.data();
            }
        strict.SetHandler(nullptr);
        WaitForJobs();
        // Statement threads can outlive their window after a cancel. They have to end before the
        // connections and the table go.
        TSQLThread::WaitForAll();
        // Null when SetUp ended before it connected, for instance because the server requirement
        // was not met.
        if (second) {
            // A failing drop is swallowed: it is cleanup and must not hide or replace the test's
            // own outcome.
            try {
                Exec(second.get(), QStringLiteral("drop table %1").arg(table));
            } catch (...) {
            }
        }
        second.reset();
        NavigatorTest::TearDown();
    }
    // Runs one statement in a transaction of its own and commits it, so the effect is visible to
    // other connections on return. If Execute throws, Commit is not reached and the exception goes
    // to the caller. The statement is declared after its transaction and therefore destroyed
    // before it.
    static void Exec(TKLR_Connection* c, const QString& sql) {
        std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c));
        st->SetTransaction(t.get());
        t->StartTransaction();
        st->GetSQL().SetText(sql);
        st->Execute();
        t->Commit();
    }
    // Returns the first column of the first row as text, or a null string when there is no row.
    // The new transaction for each call matters when polling: Firebird freezes its mon$ tables at
    // their first read in a transaction, so a reused one would go on giving the same answer.
    static QString Scalar(TKLR_Connection* c, const QString& sql) {
        std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
        std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(c));
        cur->SetTransaction(t.get());
        t->StartTransaction();
        cur->GetSQL().SetText(sql);
        cur->Open();
        const QString v = cur->GetEof() ? QString() : cur->GetFieldAsString(0);
        cur->Close();
        t->Commit();
        return v;
    }
    // Has to be set before the editor is created, since the choice between shared and cloned
    // connection is made there.
    void SetClone(bool on) {
        Settings().GetSettingByName(QStringLiteral("SQLEditorBorland InterBaseCloneConnection")).SetAsBoolean(on);
    }
    // The navigator is opened on the first call and reused, so several editors in one test share
    // its connection. The window is recorded for TearDown, but a test may delete it earlier.
    TfrmEditSQL* Editor(bool clone) {
        SetClone(clone);
        if (!navigator) navigator = Open(entry.get());
        TfrmEditSQL* w = TfrmEditSQL::CreateSQLEditor(navigator, false, navigator->GetConnection());
        windows << w;
        return w;
    }
    // Flushes the pending text change so that Run sees the new text, then clears the modified
    // flag, which leaves the transaction prompt as the one that tests expect on closing. It
    // returns as soon as Run is triggered, with the statement possibly still under way.
    void RunText(TfrmEditSQL* w, const QString& sql) {
        w->memSingle->setText(sql);
        w->memSingle->FlushTextChanged();
        w->SetSQLModified(false);
        w->aRun->trigger();
    }
    static bool WaitIdle(TfrmEditSQL* w) { return WaitEditorIdle(w); }
    // Polls the server through another connection until it reports a matching statement as
    // running, for at most 20 seconds. Without this a test could cancel or kill before the
    // statement had reached the server. The poll itself starts with "select", so it does not match
    // 'execute block%'.
    static bool WaitRunning(TKLR_Connection* c, const QString& like) {
        return klrtest::WaitUntil([&] {
            QCoreApplication::processEvents();
            return Scalar(c, QStringLiteral("select count(*) from mon$statements where mon$state = 1 and mon$sql_text like '%1'")
                                 .arg(like)) != QLatin1String("0");
        }, 20000);
    }

    QString table;
    std::unique_ptr<TKLR_Connection> second;
    std::unique_ptr<klrtest::TTestRegisteredDatabase> entry;
    // Null until Editor or the test itself opens it; a test that needs the connection's count
    // beforehand opens it first.
    TfrmDatabaseNavigator* navigator = nullptr;
    // Guarded pointers, because many tests delete their window themselves and TearDown must notice
    // that.
    QList<QPointer<TfrmEditSQL>> windows;
};

// Runs the same open, select and close once on the shared connection and once on a clone, and
// compares the navigator connection's reference count before, during and after.
TEST_F(SQLEditorServer, TheConnectionIsSharedOrClonedByTheSettingAndTheUsageCountComesBack) {
    for (bool clone : {false, true}) {
        SCOPED_TRACE(clone);
        navigator = navigator ? navigator : Open(entry.get());
        TKLR_Connection* shared = navigator->GetConnection();
        // Taken before the editor exists. With a count of 2 here, a sharing editor makes it 3 and
        // a cloning one leaves it at 2; after closing, both must be back at 2.
        const int count = shared->GetRefCount();
        TfrmEditSQL* w = Editor(clone);
        EXPECT_EQ(w->Connection() == shared, !clone);
        EXPECT_EQ(w->Connection()->GetIsClone(), clone);
        EXPECT_EQ(shared->GetRefCount(), clone ? count : count + 1);
        EXPECT_EQ(w->ConnectionText(), navigator->GetSession()->GetSessionIdentifier());
        EXPECT_NE(w->Script(), nullptr);
        EXPECT_TRUE(w->pcSQL->isTabVisible(w->pcSQL->indexOf(w->tsScript)));
        // The module's plan view fills its panel
        EXPECT_NE(w->PlanAnalyzerFrame(), nullptr);
        EXPECT_EQ(w->pnlPlanAnalyzer->text(), QString());
        TThreadListener threads;
        w->Connection()->RegisterListener(&threads);
        RunText(w, QStringLiteral("select count(*) from %1").arg(table));
        ASSERT_TRUE(WaitIdle(w));
        EXPECT_EQ(w->ResultModel()->data(w->ResultModel()->index(0, 0)).toString(), QStringLiteral("5"));
        strict.Push(mrNo);  // the select's transaction is rolled back
        EXPECT_TRUE(w->CloseQuery());
        delete w;
        // The connection is let go by a task on the job queue, so the count and the disconnect
        // thread are settled only after this wait.
        WaitForJobs();
        EXPECT_EQ(shared->GetRefCount(), count);
        // The close task disconnected the clone on the job queue's thread
        std::lock_guard<std::mutex> lock(threads.mutex);
        // Only the clone is disconnected, and not on the main thread. The shared connection stays
        // open for the navigator, so its disconnectThread must still be null.
        if (clone) {
            EXPECT_NE(threads.disconnectThread, nullptr);
            EXPECT_NE(threads.disconnectThread, QCoreApplication::instance()->thread());
        } else {
            EXPECT_EQ(threads.disconnectThread, nullptr);
            // The listener lives for one pass of the loop and the shared connection lives longer,
            // so it has to be taken off here.
            shared->UnregisterListener(&threads);
        }
    }
}

TEST_F(SQLEditorServer, ASelectOnACloneOpensOnItsThreadAndTheHandlersRunOnTheMainThread) {
    TfrmEditSQL* w = Editor(true);
    TStatementThreads threads;
    w->Dataset()->RegisterListener(&threads);
    // A completion list about to open is dropped by Run
    w->memSingle->CodeCompletionTimer()->start(60000);
    RunText(w, QStringLiteral("select ID, NAME from %1 order by ID").arg(table));
    // The timer was started with 60 seconds, so finding it inactive now means that Run stopped it,
    // not that it ran out.
    EXPECT_FALSE(w->memSingle->CodeCompletionTimer()->isActive());
    EXPECT_FALSE(w->memSingle->IsCompletionListShown());
    // Checked straight after the trigger, before the event loop turns: the window must count as
    // running even if the select is quick.
    EXPECT_TRUE(w->Running());
    EXPECT_FALSE(w->aRun->isEnabled());
    ASSERT_TRUE(WaitIdle(w));
    EXPECT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
    {
        std::lock_guard<std::mutex> lock(threads.mutex);
        EXPECT_NE(threads.openThread, nullptr);
        EXPECT_NE(threads.openThread, QCoreApplication::instance()->thread());
    }
    // The open ran on a worker thread, but its outcome must be handed over on the main thread,
    // where widgets may be touched.
    EXPECT_EQ(TSQLThread::LastHandOverThread(), QCoreApplication::instance()->thread());
    ASSERT_EQ(w->ResultModel()->rowCount(), 5);
    EXPECT_EQ(w->ResultModel()->data(w->ResultModel()->index(4, 1)).toString(), QStringLiteral("row 5"));
    // Times vary from run to run, so just the form is fixed: seconds with three decimals, as in
    // "Prepared in 0.004 sec, processed in 0.012 sec - rows fetched: 5".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Prepared in \\d+\\.\\d{3} sec, processed in \\d+\\.\\d{3} sec - rows fetched: \\d+$"))
                    .match(w->StatusText(3)).hasMatch())
        << w->StatusText(3).toStdString();
    EXPECT_TRUE(w->aRun->isEnabled());
    EXPECT_FALSE(w->aCancel->isEnabled());
    // Ctrl+End fetches the rest and the count says all rows
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    // sendEvent delivers the key before it returns, and with five rows the final count is expected
    // without another wait.
    QCoreApplication::sendEvent(w->tsgResults, &end);
    EXPECT_EQ(w->StatusText(2), QStringLiteral("All rows: 5"));
    EXPECT_TRUE(w->AllRowsFetched());
    // The listener is on the stack while the dataset lives until TearDown closes the window, so it
    // must be removed before the test returns.
    w->Dataset()->UnregisterListener(&threads);
}

TEST_F(SQLEditorServer, AnUpdateOfFiveRowsCountsThemAndNonASCIITextGoesBothWays) {
    TfrmEditSQL* w = Editor(false);
    // On the shared connection too the statement runs on the editor's thread
    RunText(w, QStringLiteral("update %1 set NAME = 'ünïcødé ''quoted'' ' || ID").arg(table));
    EXPECT_TRUE(w->Running());
    ASSERT_TRUE(WaitIdle(w));
    EXPECT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^5 rows affected - prepared in \\d+\\.\\d{3} sec, processed in \\d+\\.\\d{3} sec$"))
                    .match(w->StatusText(3)).hasMatch())
        << w->StatusText(3).toStdString();
    EXPECT_TRUE(w->aCommit->isEnabled());
    // Until this commit the second connection would still read the old names.
    w->aCommit->trigger();
    // The doubled quotes in the SQL literal become single ones and the key is appended, so row 3
    // holds ünïcødé 'quoted' 3.
    EXPECT_EQ(Scalar(second.get(), QStringLiteral("select NAME from %1 where ID = 3").arg(table)),
              QStringLiteral("ünïcødé 'quoted' 3"));
    // Now the non-ASCII text is part of the condition: it has to reach the server in the right
    // encoding to match, and all five rows were renamed.
    RunText(w, QStringLiteral("select NAME from %1 where NAME starting with 'ünï' order by ID").arg(table));
    ASSERT_TRUE(WaitIdle(w));
    ASSERT_EQ(w->ResultModel()->rowCount(), 5);
    EXPECT_EQ(w->ResultModel()->data(w->ResultModel()->index(0, 0)).toString(), QStringLiteral("ünïcødé 'quoted' 1"));
}

TEST_F(SQLEditorServer, AnErrorIsCondensedInRedAndTheTextIsKept) {
    for (bool clone : {false, true}) {
        SCOPED_TRACE(clone);
        TfrmEditSQL* w = Editor(clone);
        RunText(w, QStringLiteral("select * from NO_SUCH_TABLE_X"));
        ASSERT_TRUE(WaitIdle(w));
        EXPECT_TRUE(w->MessageShownAsError());
        // This library's messages hold no "ISC ERROR MESSAGE" block: the lines are kept whole
        EXPECT_EQ(w->LastPlan(), (QStringList{"Dynamic SQL Error", "SQL error code = -204", "Table unknown",
                                              "NO_SUCH_TABLE_X", "At line 1, column 15"}));
        EXPECT_EQ(w->MessageText(), w->LastPlan().join(QLatin1Char('\n')));
        EXPECT_EQ(w->memSingle->text(), QStringLiteral("select * from NO_SUCH_TABLE_X"));
        EXPECT_FALSE(w->aPrepare->isChecked());
        // Prepare on request shows the same condensed form
        w->memSingle->setText(QStringLiteral("select * from NO_SUCH_TABLE_Y"));
        // Prepare has finished when trigger returns, so its outcome is read without waiting. A
        // failed prepare must leave the button unchecked.
        w->aPrepare->trigger();
        EXPECT_FALSE(w->aPrepare->isChecked());
        // An assertion that stops the test, because the next line reads index 3.
        ASSERT_EQ(w->LastPlan().size(), 5) << w->LastPlan().join('|').toStdString();
        // The new table's name shows that the pane holds this error and not the one left from the
        // run before.
        EXPECT_EQ(w->LastPlan().at(3), QStringLiteral("NO_SUCH_TABLE_Y"));
        EXPECT_TRUE(w->MessageShownAsError());
        // The next statement runs and the pane goes back to plain text
        RunText(w, QStringLiteral("select 1 from rdb$database"));
        ASSERT_TRUE(WaitIdle(w));
        EXPECT_FALSE(w->MessageShownAsError());
    }
}

TEST_F(SQLEditorServer, PreparingWithParametersStopsOnTheParametersTabAndAChangedTextRunsAnew) {
    TfrmEditSQL* w = Editor(false);
    // A "--" comment does not make the prepared statement prepare anew at every run
    RunText(w, QStringLiteral("select NAME from %1 where ID = ? -- by key").arg(table));
    // The first Run stops after preparing, because the statement has a parameter without a value.
    // Idle here means prepared, with the parameters page in front and no result yet.
    ASSERT_TRUE(WaitIdle(w));
    EXPECT_TRUE(w->aPrepare->isChecked());
    EXPECT_EQ(w->tsBottom->currentIndex(), int(TfrmEditSQL::btParameters));
    EXPECT_EQ(w->Dataset()->GetParamCount(), 1);
    // The run sends the parameter grid's value
    ASSERT_EQ(w->ParamRows().size(), 1u);
    w->SetParamValue(0, QStringLiteral("2"));
    // Triggers Run directly and not through RunText: setting the text again could count as a
    // change and lose the prepared statement and its value.
    w->aRun->trigger();
    ASSERT_TRUE(WaitIdle(w));
    EXPECT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
    ASSERT_EQ(w->ResultModel()->rowCount(), 1);
    EXPECT_EQ(w->ResultModel()->data(w->ResultModel()->index(0, 0)).toString(), QStringLiteral("row 2"));
    EXPECT_TRUE(w->aPrepare->isChecked());
    // A different text unprepares and runs
    RunText(w, QStringLiteral("select count(*) from %1").arg(table));
    ASSERT_TRUE(WaitIdle(w));
    EXPECT_FALSE(w->aPrepare->isChecked());
    EXPECT_EQ(w->ResultModel()->data(w->ResultModel()->index(0, 0)).toString(), QStringLiteral("5"));
}

TEST_F(SQLEditorServer, ASelectWhoseOpenFailsRunsOnceNotTwice) {
    // Each run of the procedure takes a number from a sequence (no rollback undoes it) and
    // then fails before its first row
    const QString seq = table + QStringLiteral("_G");
    const QString proc = table + QStringLiteral("_P");
    Exec(second.get(), QStringLiteral("create sequence %1").arg(seq));
    // gen_id on the new sequence gives 1, so X > 0 holds and E_STOP, an exception of the fixture
    // database, is raised before suspend can return a row. The failure thus comes when rows are
    // asked for, after the sequence has moved.
    Exec(second.get(), QStringLiteral("create procedure %1 returns (X bigint) as begin X = gen_id(%2, 1); "
                                      "if (X > 0) then exception E_STOP; suspend; end").arg(proc, seq));
    TfrmEditSQL* w = Editor(false);
    RunText(w, QStringLiteral("select X from %1").arg(proc));
    ASSERT_TRUE(WaitIdle(w));
    EXPECT_TRUE(w->MessageShownAsError());
    EXPECT_TRUE(w->MessageText().contains(QLatin1String("stopped by the fixture"))) << w->MessageText().toStdString();
    // A step of 0 reads the sequence without moving it. One run leaves 1; a second attempt behind
    // the user's back would leave 2.
    EXPECT_EQ(Scalar(second.get(), QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(seq)), QStringLiteral("1"));
    // The editor's transaction has used the procedure, so it is ended and the window and its close
    // task are finished before the drops below, which could otherwise find the procedure in use.
    w->aRollback->trigger();
    w->SetSQLModified(false);
    strict.SetHandler([](const KPromptRequest&) {
        KPromptAnswer a;
        a.result = mrNo;
        return a;
    });
    EXPECT_TRUE(w->CloseQuery());
    delete w;
    WaitForJobs();
    strict.SetHandler(nullptr);
    Exec(second.get(), QStringLiteral("drop procedure %1").arg(proc));
    Exec(second.get(), QStringLiteral("drop sequence %1").arg(seq));
}

TEST_F(SQLEditorServer, AJoinFallsBackToAReadOnlyResult) {
    TfrmEditSQL* w = Editor(true);
    RunText(w, QStringLiteral("select a.ID, b.NAME from %1 a join %1 b on b.ID = a.ID order by a.ID").arg(table));
    ASSERT_TRUE(WaitIdle(w));
    EXPECT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
    // The join cannot be edited, so the editor must have given up the live request and opened the
    // result read-only, with inserting in the grid disabled.
    EXPECT_FALSE(w->Dataset()->GetRequestLive());
    EXPECT_EQ(w->tsgResults->property("DataSetMode").toInt(), 3);
    // The join is on the primary key, so each row meets itself alone: five rows, not 25.
    EXPECT_EQ(w->ResultModel()->rowCount(), 5);
    EXPECT_FALSE(w->aGridInsert->isEnabled());
}

TEST_F(SQLEditorServer, RowCountsReachTheStatisticsFrameAndAFailingFrameKeepsTheResult) {
    // Has to exist before the editor is made, since the statistics frame is expected to be there
    // right after creation.
    TStatisticsFactory factory;
    TfrmEditSQL* w = Editor(true);
    ASSERT_NE(w->StatisticsFrame(), nullptr);
    EXPECT_TRUE(w->pnlStatistics->text().isEmpty());
    // Writes the same names back. No value changes, yet the server counts three updated rows,
    // which is what the statistics need.
    RunText(w, QStringLiteral("update %1 set NAME = NAME where ID <= 3").arg(table));
    ASSERT_TRUE(WaitIdle(w));
    ASSERT_TRUE(factory.Frame);
    // One run must show its statistics once, not once for each phase of the run.
    ASSERT_EQ(factory.Frame->Shown.size(), 1);
    const QString stats = factory.Frame->Shown.first();
    EXPECT_TRUE(stats.contains(QStringLiteral("ROWS."))) << stats.toStdString();
    EXPECT_TRUE(stats.contains(table)) << stats.toStdString();
    // A frame that raises shows its error in its panel; the run's own result stands
    factory.Frame->Fail = true;
    RunText(w, QStringLiteral("select ID from %1 order by ID").arg(table));
    ASSERT_TRUE(WaitIdle(w));
    EXPECT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
    EXPECT_EQ(w->ResultModel()->rowCount(), 5);
    EXPECT_EQ(w->pnlStatistics->text(), QStringLiteral("statistics frame failed"));
}

TEST_F(SQLEditorServer, CancelLeavesTheWindowIdleWithAFreshDatasetAndTheThreadFreesTheOldOne) {
    TfrmEditSQL* w = Editor(true);
    TStatementThreads threads;
    // Kept to compare addresses and to hang the listener on. After the cancel it may already be
    // freed, so it is not dereferenced again.
    TKLR_Dataset* old = w->Dataset();
    old->RegisterListener(&threads);
    RunText(w, QString::fromLatin1(kLongBlock));
    ASSERT_TRUE(w->Running());
    // Makes sure that the cancel meets a statement the server is really working on, not one still
    // on its way.
    ASSERT_TRUE(WaitRunning(second.get(), QStringLiteral("execute block%")));
    EXPECT_TRUE(w->aCancel->isEnabled());
    w->aCancel->trigger();
    // Idle at once, with a dataset of its own
    EXPECT_FALSE(w->Running());
    EXPECT_TRUE(w->aRun->isEnabled());
    EXPECT_NE(w->Dataset(), nullptr);
    EXPECT_NE(w->Dataset(), old);
    EXPECT_EQ(w->memSingle->text(), QString::fromLatin1(kLongBlock));
    // The old dataset is freed once: by its thread when it ends, or by the window when the
    // cancel found the thread done with it already (which a slow machine makes likely); freeing
    // it while the thread still used it would show in the sanitizer builds
    ASSERT_TRUE(klrtest::WaitUntil([&] {
        QCoreApplication::processEvents();
        return threads.destroyed.load();
    }, 30000));
    // Waits for the threads before counting, so that a second release by a late thread would be
    // seen too.
    TSQLThread::WaitForAll();
    EXPECT_EQ(threads.destroyCount.load(), 1);
    // The window goes on with the next statement
    RunText(w, QStringLiteral("select count(*) from %1").arg(table));
    ASSERT_TRUE(WaitIdle(w));
    EXPECT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
    EXPECT_EQ(w->ResultModel()->data(w->ResultModel()->index(0, 0)).toString(), QStringLiteral("5"));
}

TEST_F(SQLEditorServer, AnAttachmentKilledMidRunGivesAnErrorAnIdleWindowAndKeepsTheText) {
    // A clone has an attachment of its own, so killing it leaves the navigator's connection alone.
    TfrmEditSQL* w = Editor(true);
    RunText(w, QString::fromLatin1(kLongBlock));
    ASSERT_TRUE(WaitRunning(second.get(), QStringLiteral("execute block%")));
    // Deleting from mon$attachments is how Firebird ends another attachment. The inner select
    // finds it by its running statement, and Exec commits at once, which makes the request take
    // effect.
    Exec(second.get(), QStringLiteral("delete from mon$attachments where mon$attachment_id in "
                                      "(select mon$attachment_id from mon$statements where mon$state = 1 and "
                                      "mon$sql_text like 'execute block%')"));
    ASSERT_TRUE(WaitIdle(w));
    EXPECT_TRUE(w->MessageShownAsError());
    // The wording depends on how the client library notices the loss, so the test asks just for
    // some text.
    EXPECT_FALSE(w->MessageText().trimmed().isEmpty());
    EXPECT_EQ(w->memSingle->text(), QString::fromLatin1(kLongBlock));
    EXPECT_TRUE(w->aRun->isEnabled());
}

TEST_F(SQLEditorServer, ClosingCommitsOnYesRollsBackOnNoAndStaysOnCancel) {
    // Each case pairs the answer to the prompt with the outcome. Yes commits and No rolls back, on
    // both kinds of connection between them, while Cancel keeps the window and must leave "row 1"
    // visible outside.
    struct Case {
        int answer;
        bool clone;
        const char* expected;  // the name the second connection reads afterwards
        bool closes;
    } cases[] = {
        {mrCancel, true, "row 1", false}, {mrYes, true, "closed 1", true}, {mrNo, false, "row 1", true},
        {mrYes, false, "closed 1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        SCOPED_TRACE(c.clone);
        // Puts the name back before each case: the Yes cases leave "closed 1", which would make a
        // following No case look like a commit.
        Exec(second.get(), QStringLiteral("update %1 set NAME = 'row 1' where ID = 1").arg(table));
        TfrmEditSQL* w = Editor(c.clone);
        RunText(w, QStringLiteral("update %1 set NAME = 'closed 1' where ID = 1").arg(table));
        ASSERT_TRUE(WaitIdle(w));
        ASSERT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
        // Queued before CloseQuery, which asks its question while it runs.
        strict.Push(c.answer);
        EXPECT_EQ(w->CloseQuery(), c.closes);
        ASSERT_GE(strict.Count(), 1);
        EXPECT_TRUE(strict.Requests().back().text.startsWith(QLatin1String("There's an active transaction")));
        if (c.closes) {
            delete w;
            WaitForJobs();
        } else {
            // Cancel leaves the transaction as it was: still open, the change unseen
            EXPECT_TRUE(w->Transaction()->GetInTransaction());
            // Ends the transaction that Cancel left open. Its uncommitted change to row 1 would
            // otherwise stand in the way of the reset at the start of the next case.
            w->aRollback->trigger();
        }
        // Empties the list of prompts so that the next pass checks its own request and not an old
        // one.
        strict.Clear();
        EXPECT_EQ(Scalar(second.get(), QStringLiteral("select NAME from %1 where ID = 1").arg(table)), QString::fromLatin1(c.expected));
    }
}

TEST_F(SQLEditorServer, ClosingWhileAStatementRunsCancelsItFirstAndNeverWaitsForIt) {
    for (bool clone : {true, false}) {
        SCOPED_TRACE(clone);
        TfrmEditSQL* w = Editor(clone);
        TKLR_Connection* shared = navigator->GetConnection();
        // Taken with the editor already open, so a sharing editor is included. Closing it must
        // therefore give count - 1, while a clone was not counted and leaves the number as it is.
        const int count = shared->GetRefCount();
        RunText(w, QString::fromLatin1(kLongBlock));
        ASSERT_TRUE(w->Running());
        ASSERT_TRUE(WaitRunning(second.get(), QStringLiteral("execute block%")));
        QElapsedTimer timer;
        timer.start();
        strict.Push(mrNo);  // the transaction the block ran in is rolled back
        EXPECT_TRUE(w->CloseQuery());
        // The bound covers the prompt and the cancel alone; waiting for two billion loop steps to
        // end would go past it.
        EXPECT_LT(timer.elapsed(), 2000);
        delete w;
        // The close task waits for the cancelled statement, then lets go of the connection
        WaitForJobs();
        TSQLThread::WaitForAll();
        EXPECT_EQ(shared->GetRefCount(), clone ? count : count - 1);
        // The server itself must have dropped the block; an idle window alone would not prove that
        // it stopped.
        EXPECT_EQ(Scalar(second.get(), QStringLiteral("select count(*) from mon$statements where mon$state = 1 and "
                                                      "mon$sql_text like 'execute block%'")),
                  QStringLiteral("0"));
        strict.Clear();
    }
}

TEST_F(SQLEditorServer, AnEditorOnACallersTransactionHasNoBoxesNorScriptPageAndLeavesTheTransaction) {
    navigator = Open(entry.get());
    TKLR_Connection* c = navigator->GetConnection();
    // The test owns this transaction and declares it outside the editor, which may use it but must
    // not free it.
    std::unique_ptr<TKLR_Transaction> own(KLR_GetTransaction(c, true));
    // The count is read after the transaction is made, so the difference seen later comes from the
    // editor alone.
    const int count = c->GetRefCount();
    TfrmEditSQL* w = TfrmEditSQL::CreateWithTransaction(navigator, own.get(), c);
    windows << w;
    EXPECT_TRUE(w->UsesCallersTransaction());
    EXPECT_EQ(w->Transaction(), own.get());
    EXPECT_EQ(w->Connection(), c);
    EXPECT_EQ(c->GetRefCount(), count + 1);
    EXPECT_FALSE(w->cbSelectConnection->isVisible());
    EXPECT_FALSE(w->cbSelectConnection->isEnabled());
    EXPECT_FALSE(w->pcSQL->isTabVisible(w->pcSQL->indexOf(w->tsScript)));
    EXPECT_FALSE(w->Dataset()->GetBLOBEditingEnabled());
    RunText(w, QStringLiteral("update %1 set NAME = 'tx' where ID = 2").arg(table));
    ASSERT_TRUE(WaitIdle(w));
    ASSERT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
    // Yes commits the caller's transaction, and the change can then be read from the second
    // connection.
    strict.Push(mrYes);
    EXPECT_TRUE(w->CloseQuery());
    delete w;
    WaitForJobs();
    EXPECT_EQ(c->GetRefCount(), count);
    // Committed, and still the caller's to use
    EXPECT_EQ(Scalar(second.get(), QStringLiteral("select NAME from %1 where ID = 2").arg(table)), QStringLiteral("tx"));
    // Starting again works only if the object is still alive and the commit really ended the
    // transaction before it.
    EXPECT_NO_THROW(own->StartTransaction());
    EXPECT_NO_THROW(own->Rollback());
}

TEST_F(SQLEditorServer, ABrowseEditorRunsOnceWhenFirstActivated) {
    navigator = Open(entry.get());
    // The relation as the navigator's list would give it; the ordering on the key is off
    TBrowseTable table;
    // In this test table is the local stub and hides the fixture's table name.
    IKLR_SchemaObject* dept = &table;
    // With the ordering on, the text would be expected to have more than the plain select compared
    // below.
    Settings().GetSettingByName(QStringLiteral("NavQuickBrowseByPK")).SetAsBoolean(false);
    SetClone(false);
    TfrmEditSQL* w = TfrmEditSQL::CreateBrowse(navigator, navigator->GetConnection(), dept);
    windows << w;
    TStatementThreads opens;
    w->Dataset()->RegisterListener(&opens);
    EXPECT_EQ(w->memSingle->text(), QStringLiteral("select\r\n  *\r\nfrom\r\n  DEPT\r\n"));
    // The work area activates the window as it comes in; the run waits for the event loop, the
    // statement in place, and nothing runs while the window is being made
    EXPECT_TRUE(w->FirstActivated());
    EXPECT_FALSE(w->RunOnActivate());
    EXPECT_FALSE(w->Running());
    EXPECT_EQ(opens.openCount.load(), 0);
    // Waits for the status text and not for an idle editor: the window is idle before the run
    // begins, so an idle check could pass too early.
    ASSERT_TRUE(klrtest::WaitUntil([&] {
        QCoreApplication::processEvents();
        return w->StatusText(3).contains(QLatin1String("rows fetched"));
    }));
    EXPECT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
    // Activated again, it does not run the browse a second time
    w->FormActivate();
    // Turns the event loop ten times so that a second run, if activation had posted one, would get
    // its chance to start and be counted.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(WaitIdle(w));
    EXPECT_EQ(opens.openCount.load(), 1);
    w->Dataset()->UnregisterListener(&opens);
}

TEST_F(SQLEditorServer, AStatementOnTheSharedConnectionKeepsTheProgramTurningAndOthersAreToldItIsBusy) {
    TfrmEditSQL* w = Editor(false);
    TKLR_Connection* shared = navigator->GetConnection();
    ASSERT_EQ(w->Connection(), shared);
    RunText(w, QString::fromLatin1(kLongBlock));
    ASSERT_TRUE(w->Running());
    ASSERT_TRUE(WaitRunning(second.get(), QStringLiteral("execute block%")));
    // The event loop keeps turning while the statement runs: a timer fires on time
    EXPECT_GE(TimerTicksWhileWaiting(), 10);
    // Shows that the ticks above were counted during the statement and not after it.
    EXPECT_TRUE(w->Running());
    EXPECT_TRUE(w->aCancel->isEnabled());
    // Another window's statement on the same connection is refused at once, never queued behind
    QElapsedTimer timer;
    timer.start();
    // Scalar uses the busy connection on purpose and must throw. Reaching the line after it is the
    // failure.
    try {
        Scalar(shared, QStringLiteral("select 1 from rdb$database"));
        ADD_FAILURE() << "the busy connection ran a second statement";
    } catch (const EKLR_ConnectionBusy& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The connection is busy with a statement of the SQL editor."));
    }
    // A call that queued behind the long block would take far longer than a second.
    EXPECT_LT(timer.elapsed(), 1000);
    // Cancel ends it at the server through the client library, and the editor goes on
    w->aCancel->trigger();
    EXPECT_FALSE(w->Running());
    EXPECT_TRUE(w->StatusText(3).contains(QLatin1String("cancelled"))) << w->StatusText(3).toStdString();
    // The window is idle at once after a cancel, but the thread may still hold the shared
    // connection. It has to end before the connection is used again below.
    TSQLThread::WaitForAll();
    EXPECT_EQ(Scalar(second.get(), QStringLiteral("select count(*) from mon$statements where mon$state = 1 and "
                                                  "mon$sql_text like 'execute block%'")),
              QStringLiteral("0"));
    // The very call that was refused before now succeeds, so the busy mark has been taken off.
    EXPECT_EQ(Scalar(shared, QStringLiteral("select 1 from rdb$database")), QStringLiteral("1"));
    RunText(w, QStringLiteral("select count(*) from %1").arg(table));
    ASSERT_TRUE(WaitIdle(w));
    EXPECT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
    EXPECT_EQ(w->ResultModel()->data(w->ResultModel()->index(0, 0)).toString(), QStringLiteral("5"));
}

TEST_F(SQLEditorServer, FetchingTheRestRunsOnTheEditorsThreadAndShowsEveryRow) {
    for (bool clone : {true, false}) {
        SCOPED_TRACE(clone);
        TfrmEditSQL* w = Editor(clone);
        // The cross join is far larger than needed and "first 20000" cuts it, so the exact number
        // of rows is known in advance.
        const QString rows = QStringLiteral(
            "select first 20000 a.rdb$type, b.rdb$type_name from rdb$types a cross join rdb$types b");
        RunText(w, rows);
        ASSERT_TRUE(WaitIdle(w));
        ASSERT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
        // Confirms that the first run stopped after a part of the rows; otherwise Ctrl+End would
        // have nothing to fetch.
        EXPECT_LT(w->ResultModel()->rowCount(), 20000);
        // Ctrl+End: the rest comes on the statement thread, the grid then shows the last row
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::sendEvent(w->tsgResults, &end);
        // Unlike the five-row case, the rest is too much to be there already, so the key starts a
        // new run on the thread.
        EXPECT_TRUE(w->Running());
        ASSERT_TRUE(WaitIdle(w));
        EXPECT_EQ(w->ResultModel()->rowCount(), 20000);
        EXPECT_EQ(w->StatusText(2), QStringLiteral("All rows: 20000"));
        // Rows count from 0, so the last of 20000 is 19999.
        EXPECT_EQ(w->tsgResults->currentIndex().row(), 19999);
        // Run and Fetch All the same way
        w->aRunAndFetchAll->trigger();
        EXPECT_TRUE(w->Running());
        ASSERT_TRUE(WaitIdle(w));
        EXPECT_EQ(w->ResultModel()->rowCount(), 20000);
    }
}

// Holds one batch back to look at the grid in the middle of a fetch, then lets it go and scrolls
// on until all rows are read.
TEST_F(SQLEditorServer, ScrollingToTheBottomReadsEachBatchOnTheEditorsThreadWhileTheGridKeepsItsRows) {
    const int total = 3000;
    for (bool clone : {true, false}) {
        SCOPED_TRACE(clone);
        TfrmEditSQL* w = Editor(clone);
        // The window needs a size and must be shown: the scroll bar gets a real range, and so a
        // bottom to go to, only once the grid is laid out.
        w->resize(900, 700);
        w->show();
        QCoreApplication::processEvents();
        RunText(w, QStringLiteral("select first %1 a.rdb$type, b.rdb$type_name from rdb$types a cross join rdb$types b")
                       .arg(total));
        ASSERT_TRUE(WaitIdle(w));
        ASSERT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
        KDataSetModel* model = w->ResultModel();
        const int shown = model->rowCount();
        // Both bounds are needed: there must be rows to keep showing and rows left to fetch.
        ASSERT_GT(shown, 0);
        ASSERT_LT(shown, total);
        QScrollBar* bar = w->tsgResults->verticalScrollBar();
        // The next batch is held at the connection's handle: it stays under way while the
        // program keeps turning, and the grid goes on showing the rows it has
        KLR_CallLock* lock = w->Connection()->GetCallLock();
        ASSERT_NE(lock, nullptr);
        // taken tells the main thread that the lock is held, and release tells the holder to let
        // go.
        std::promise<void> taken, release;
        std::thread holder([&] {
            // Taken as a client call takes it (never while another thread marks it busy)
            for (;;) {
                // lock throws instead of waiting while another thread has the connection marked
                // busy, so the holder tries again until it gets it.
                try {
                    lock->lock();
                    break;
                } catch (const EKLR_ConnectionBusy&) {
                    std::this_thread::yield();
                }
            }
            taken.set_value();
            // The time limit lets the holder give up the lock even if the signal does not come, so
            // that the statement thread is not blocked for good.
            release.get_future().wait_for(std::chrono::seconds(60));
            lock->unlock();
        });
        taken.get_future().wait();
        // Reaching the bottom asks for the next batch, which then waits at the lock the holder
        // has.
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        // The findings go into variables and are checked only after the join. A failed assertion
        // here would leave the function with the thread still joinable, and that ends the program.
        const bool underWay = klrtest::WaitUntil([&] {
            QCoreApplication::processEvents();
            return w->Running() && lock->Busy();
        }, 20000);
        int ticks = 0;
        QTimer turns;
        QObject::connect(&turns, &QTimer::timeout, [&] { ++ticks; });
        // An interval of 0 fires each time the event loop has nothing else to do, so 20 ticks show
        // that the loop keeps turning and is not blocked by the fetch.
        turns.start(0);
        const bool turning = klrtest::WaitUntil([&] {
            QCoreApplication::processEvents();
            return ticks >= 20;
        }, 20000);
        const bool stillUnderWay = w->Running();
        // Read while the lock is still held, so it must equal the count from before the scroll.
        const int rowsMeanwhile = model->rowCount();
        release.set_value();
        holder.join();
        turns.stop();
        EXPECT_TRUE(underWay);
        EXPECT_TRUE(turning);
        EXPECT_TRUE(stillUnderWay);
        EXPECT_EQ(rowsMeanwhile, shown);
        ASSERT_TRUE(WaitIdle(w));
        // Exactly one batch was added: a single scroll to the bottom must not set off a second
        // fetch.
        EXPECT_EQ(model->rowCount(), shown + model->FetchBatch());
        // Down to the bottom as a user drags the scroll bar there, batch by batch
        for (int i = 0; i < 100 && !model->DataSet()->AllFetched(); ++i) {
            const int before = model->rowCount();
            bar->triggerAction(QAbstractSlider::SliderToMaximum);
            ASSERT_TRUE(klrtest::WaitUntil([&] {
                QCoreApplication::processEvents();
                // Either sign will do, because the last fetch may find the end without bringing a
                // new row.
                return !w->Running() && (model->rowCount() > before || model->DataSet()->AllFetched());
            }, 20000)) << before;
        }
        EXPECT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
        EXPECT_EQ(model->rowCount(), total);
        // The last row must hold real data, not just be counted.
        EXPECT_FALSE(model->data(model->index(total - 1, 1)).toString().isEmpty());
        EXPECT_EQ(w->StatusText(2), QStringLiteral("All rows: %1").arg(total));
        EXPECT_EQ(TSQLThread::LastHandOverThread(), QCoreApplication::instance()->thread());
    }
}

TEST_F(SQLEditorServer, ThePlanPageShowsTheStatementPreparedLastAndAnEditClearsIt) {
    TfrmEditSQL* w = Editor(true);
    w->memSingle->setText(QStringLiteral("select NAME from %1 where ID = 1").arg(table));
    // The button toggles: this trigger prepares, the next one unprepares, and the third prepares
    // the new text.
    w->aPrepare->trigger();
    ASSERT_TRUE(w->aPrepare->isChecked()) << w->MessageText().toStdString();
    EXPECT_TRUE(w->ShownPlan().contains(table)) << w->ShownPlan().toStdString();
    // Unprepared, a second statement prepared: its plan, not the first one's
    w->aPrepare->trigger();
    w->memSingle->setText(QStringLiteral("select count(*) from rdb$database"));
    w->aPrepare->trigger();
    // An aggregate is prepared read-only, as a run would
    ASSERT_TRUE(w->aPrepare->isChecked()) << w->MessageText().toStdString();
    EXPECT_TRUE(w->ShownPlan().contains(QLatin1String("RDB$DATABASE"))) << w->ShownPlan().toStdString();
    // The first statement's table must be gone, which shows that the plan was replaced and not
    // added to.
    EXPECT_FALSE(w->ShownPlan().contains(table));
    // A change to the text leaves no plan of a statement that is no longer there
    w->memSingle->setCursorPosition(0, 0);
    // A real key press goes the way of a user's edit, unlike setText. The space lands before the
    // first word and leaves the statement's meaning alone, yet the plan must go.
    QTest::keyClick(w->memSingle, Qt::Key_Space);
    EXPECT_EQ(w->ShownPlan(), QString());
    // A run shows the plan of what ran
    RunText(w, QStringLiteral("select NAME from %1 where ID = 2").arg(table));
    ASSERT_TRUE(WaitIdle(w));
    EXPECT_TRUE(w->ShownPlan().contains(table)) << w->ShownPlan().toStdString();
}

TEST_F(SQLEditorServer, TheGridShowsValuesAsTheServerHoldsThem) {
    TfrmEditSQL* w = Editor(true);
    // One row with a column for each form, so that a single run covers them all: scaled numbers, a
    // date, and times with three and four digits of fraction.
    RunText(w, QStringLiteral("select cast(209.5 as numeric(12,2)), cast('2024-01-02' as date), "
                              "cast('2024-01-02 03:04:05.678' as timestamp), cast('03:04:05.678' as time), "
                              "cast(-0.05 as numeric(18,4)), cast('2024-01-02 03:04:05.6789' as timestamp), "
                              "cast('2024-01-02 03:04:05.0001' as timestamp), cast('03:04:05.6789' as time) "
                              "from rdb$database"));
    ASSERT_TRUE(WaitIdle(w));
    ASSERT_FALSE(w->MessageShownAsError()) << w->MessageText().toStdString();
    auto cell = [&](int column) { return w->ResultModel()->data(w->ResultModel()->index(0, column)).toString(); };
    // The scale decides the digits: 209.5 as numeric(12,2) is padded to 209.50.
    EXPECT_EQ(cell(0), QStringLiteral("209.50"));
    EXPECT_EQ(cell(1), QStringLiteral("2024-01-02"));
    // A fraction that fits in milliseconds keeps three digits and is not padded to .6780.
    EXPECT_EQ(cell(2), QStringLiteral("2024-01-02 03:04:05.678"));
    EXPECT_EQ(cell(3), QStringLiteral("03:04:05.678"));
    // The minus sign has to survive although the whole part is 0, and scale 4 gives four decimals.
    EXPECT_EQ(cell(4), QStringLiteral("-0.0500"));
    // Every digit of the fraction the server keeps (1/10000 s)
    EXPECT_EQ(cell(5), QStringLiteral("2024-01-02 03:04:05.6789"));
    // The smallest step the server stores: cut to milliseconds it would read .000, and without its
    // leading zeros it would read as .1.
    EXPECT_EQ(cell(6), QStringLiteral("2024-01-02 03:04:05.0001"));
    EXPECT_EQ(cell(7), QStringLiteral("03:04:05.6789"));
}

}  // namespace
