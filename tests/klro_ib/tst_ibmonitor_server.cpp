// The InterBase monitoring windows on the Firebird 3 test server: in the InterBase form over
// ordinary tables that stand in for the temporary monitoring tables (the statements sent as
// they are, grouping and counting, shutdown and cancel updating the rows), and in the Firebird
// form over the server's own monitoring tables (a second attachment listed and ended, a long
// statement of another thread shown active and cancelled, the next transaction, the hidden
// memory node). Questions are answered by the scripted prompter.
#include <atomic>
#include <thread>

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

#include "GradProgress.h"
#include "IBAdminSupport.h"
#include "IBMonitorFixture.h"
#include "KlrFirebirdConnectionSupport.h"
#include "fIBManActiveStatements.h"
#include "fIBManConnectedUsers.h"
#include "fIBManMemory.h"
#include "fIBManPerformance.h"
#include "uIBMonitorWindows.h"
#include "uIBVersion.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DB.h"
#include "uKLR_Statement.h"
#include "uSyntaxEditor.h"

// Runs the monitoring frames and windows against a real server database that SetUp creates for
// each test and TearDown drops. A test first prepares data through conn, then refreshes a frame
// built over the same connection and schema, and compares the tree, the records and the stored
// rows. The flag ServerIsFirebird in schema picks which form of the queries a frame sends, so it
// is settled before the frame is built. Questions flow through two lists: answers is filled before
// an action, and shown is read after it. A refresh may rebuild the trees, so the tests look their
// items up again after one.
KLR_FB_TEST_PROGRAM();

using namespace ibadmin;

namespace {

QString Env(const char* name) { return klrtest::Env(name); }

// Owns the connection and the schema that the frames borrow as plain pointers. Frames and windows
// are locals of the test bodies, so they are gone before TearDown releases what they point to.
class IBMonitorServer : public AdminTest {
protected:
    // The server requirement comes first, before a file is removed or a connection is made. When
    // SetUp stops there, conn stays null, and TearDown has to cope with that.
    void SetUp() override {
        KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
        IBVersionTesting::UseFile(QString());
        AdminTest::SetUp();
        // Process id and test name together keep parallel runs and neighbouring tests apart:
        // process 4321 running a test named Abc gets ibmon_4321_Abc.fdb.
        file = QDir(Env("KLR_TEST_FB_DBDIR"))
                   .filePath(QStringLiteral("ibmon_%1_%2.fdb")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())));
        // CREATE DATABASE refuses a file that already exists, and process ids come round again, so
        // a leftover from an earlier run has to go. A missing file is no error here, as the result
        // is ignored.
        QFile::remove(file);
        conn = klrfbtest::NewServerConnection(ctInterBase, file);
        KStringList params;
        // The create statement travels as the connection's parameters. UTF8 as the default
        // character set lets names such as JÖRG and Büro be stored and compared unchanged.
        params.Add(klrfbtest::CreateDatabaseSql(file) + QStringLiteral(" default character set UTF8"));
        conn->SetParams(params);
        conn->CreateDatabase();
        // The create statement served CreateDatabase alone; the parameters are emptied so that the
        // ordinary Connect does not carry it along.
        conn->SetParams(KStringList());
        conn->Connect();
        schema.reset(new TIBSDatabase);
        schema->SetConnection(conn.get());
        schema->ServerIsFirebird = false;
    }
    void TearDown() override {
        others.clear();
        // The schema holds a plain pointer to conn, so it goes while the connection still exists.
        schema.reset();
        // GoogleTest calls TearDown even when SetUp was skipped or failed, so there may be no
        // connection and no database to drop.
        if (conn) {
            try {
                // Dropping works through an attachment to the database, so one that a test has
                // lost is opened again first.
                if (!conn->GetConnected()) conn->Connect();
                conn->DropDatabase();
            } catch (const Exception& e) {
                // A non-fatal failure reports the leftover file and still lets the base class
                // finish its own TearDown.
                ADD_FAILURE() << "the test database stays behind: " << e.Message().toStdString();
            }
        }
        AdminTest::TearDown();
    }
    void Run(const QString& sql) { klrfbtest::Execute(conn.get(), sql); }
    QString Value(const QString& sql) {
        const QStringList r = klrfbtest::FirstColumn(conn.get(), sql);
        return r.isEmpty() ? QStringLiteral("<none>") : r.first();
    }
    // The stand-in tables of the InterBase form (the pools table apart)
    void MakeInterBaseTables() { ibmonitor::CreateStandInTables(conn.get(), false); }
    // The byte counts are bigint, whose largest value is about 9.22e18. One row of
    // 9000000000000000000 fits, while the sum of two such rows does not; the refusal test depends
    // on both.
    void MakePoolsTable() {
        klrfbtest::Execute(conn.get(), QStringLiteral("create table TMP$POOLS (tmp$type varchar(3), tmp$pool_memory bigint, "
                                                      "tmp$free_memory bigint, tmp$extend_memory bigint, tmp$free_stack_nodes integer, "
                                                      "tmp$free_bitmap_buckets integer, tmp$free_bitmap_segments integer)"));
    }
    void AddAttachment(int id, const QString& user, const QString& host, const QString& ip) {
        Run(QStringLiteral("insert into tmp$attachments values (%1, '2026-12-17 10:00:00', %2, %3, '%4', 'app.exe', 'ACTIVE')")
                .arg(id)
                .arg(ibmonitor::Literal(user), ibmonitor::Literal(host), ip));
    }
    // The values are positional here too. The two counts are filled in after the SQL text, so sql
    // must not contain a percent sign followed by a digit. state is one of the words the frame
    // filters on, such as ACTIVE, INACTIVE or CANCEL.
    void AddStatement(int id, int attachment, const QString& state, const QString& sql, int updates, int selects) {
        Run(QStringLiteral("insert into tmp$statements values (%1, %2, 5, '%3', %4, '2026-12-17 10:05:00', %5, 0, %6, 0)")
                .arg(id)
                .arg(attachment)
                .arg(state, ibmonitor::Literal(sql))
                .arg(updates)
                .arg(selects));
    }
    // The form is created without a parent, so the returned pointer is its sole owner and it ends
    // with the test body.
    template <class F>
    std::unique_ptr<F> Frame() {
        return std::unique_ptr<F>(KLR_CreateForm<F>(nullptr, schema.get(), conn.get()));
    }
    // Opens a further attachment to the same database file, separate from conn, so a test can end
    // it or keep it busy while conn goes on monitoring. The caller owns it.
    std::unique_ptr<TKLR_Connection> Other() {
        auto c = klrfbtest::NewServerConnection(ctInterBase, file);
        c->Connect();
        return c;
    }
    // Compares the whole text of one column and returns the first match, or null when there is
    // none. Tests also use the null to prove that a row has disappeared.
    static QTreeWidgetItem* FindTop(QTreeWidget* t, int column, const QString& text) {
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            if (t->topLevelItem(i)->text(column) == text) return t->topLevelItem(i);
        return nullptr;
    }

    QString file;
    std::unique_ptr<TKLR_Connection> conn;
    std::unique_ptr<TIBSDatabase> schema;
    std::vector<std::unique_ptr<TKLR_Connection>> others;
};

}  // namespace

// ---- the InterBase form over fixture tables

TEST_F(IBMonitorServer, ConnectedUsersInTheInterBaseFormAndTheirShutdown) {
    MakeInterBaseTables();
    // The rows go in as 3, 1, 0, so the ascending order checked below cannot come from the order
    // of insertion. The quote, the quotation marks and the umlaut have to survive the way into the
    // tree and into the question.
    AddAttachment(3, QString::fromUtf8("O'BRIEN"), QString::fromUtf8("Büro \"Nord\""), QStringLiteral("10.0.0.3"));
    AddAttachment(1, QStringLiteral("SYSDBA"), QStringLiteral("server"), QStringLiteral("10.0.0.1"));
    AddAttachment(0, QStringLiteral("GARBAGE"), QStringLiteral("server"), QString());
    std::unique_ptr<TKLR_SQLMonitor> monitor(KLR_GetSQLMonitor(ctInterBase));
    QStringList items;
    // The handler writes to items by reference. The frame is declared later and therefore
    // destroyed first, so statements it sends while closing still find the list.
    monitor->OnOutputItem = [&](TKLR_SQLMonitor*, const QString& item) { items << item; };
    auto f = Frame<TfrmIBManagementConnectedUsersFrame>();
    f->Refresh();
    // The comparison starts at the third line of the expected SQL, as section drops the first two.
    // Joining the items with line breaks lets the text match even if it arrives in several pieces.
    EXPECT_TRUE(items.join(QLatin1Char('\n')).contains(IBMonitorSQL::ConnectedUsers(false).section(QLatin1Char('\n'), 2)))
        << items.join(QStringLiteral(" | ")).toStdString();
    ASSERT_EQ(f->vtUsers->topLevelItemCount(), 3);
    EXPECT_EQ(f->vtUsers->topLevelItem(0)->text(0), QStringLiteral("0")) << "in identifier order";
    QTreeWidgetItem* node = f->vtUsers->topLevelItem(2);
    EXPECT_EQ(node->text(0), QStringLiteral("3"));
    EXPECT_EQ(node->text(2), QString::fromUtf8("O'BRIEN"));
    EXPECT_EQ(node->text(3), QString::fromUtf8("Büro \"Nord\""));
    EXPECT_EQ(node->text(4), QStringLiteral("10.0.0.3"));
    EXPECT_EQ(node->text(5), QStringLiteral("app.exe"));
    EXPECT_TRUE(node->text(1).startsWith(QStringLiteral("2026-12-17 10:00")));
    // Records run parallel to the rows here: index 0 is attachment 0 and index 2 is attachment 3.
    // Attachment 0 has a picture of its own.
    EXPECT_EQ(f->Records()[0]->ImageIndex, 148) << "attachment 0";
    EXPECT_EQ(f->Records()[2]->ImageIndex, 37);

    // Attachment 0 cannot be shut down
    f->vtUsers->setCurrentItem(f->vtUsers->topLevelItem(0));
    EXPECT_FALSE(f->aShutdown->isEnabled());
    // No: nothing changes, the list is read again
    f->vtUsers->setCurrentItem(node);
    EXPECT_TRUE(f->aShutdown->isEnabled());
    EXPECT_EQ(f->SelectedAttachment(), 3);
    answers = {mrNo};
    // Emptied so that a select found below must have been sent by ShutdownConnection itself and
    // not by the Refresh above.
    items.clear();
    f->ShutdownConnection();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], QString::fromUtf8("Are you sure you want to disconnect user 'O'BRIEN' at workstation 'Büro \"Nord\"'?"));
    EXPECT_FALSE(items.filter(QStringLiteral("tmp$attachment_id, tmp$timestamp")).isEmpty()) << "refreshed after No";
    EXPECT_EQ(Value(QStringLiteral("select tmp$state from tmp$attachments where tmp$attachment_id = 3")), QStringLiteral("ACTIVE"));
    // Yes
    f->vtUsers->setCurrentItem(f->vtUsers->topLevelItem(2));
    answers = {mrYes};
    f->ShutdownConnection();
    EXPECT_EQ(Value(QStringLiteral("select tmp$state from tmp$attachments where tmp$attachment_id = 3")), QStringLiteral("SHUTDOWN"));
    // The neighbouring row proves that the update was limited to the chosen attachment.
    EXPECT_EQ(Value(QStringLiteral("select tmp$state from tmp$attachments where tmp$attachment_id = 1")), QStringLiteral("ACTIVE"));
    EXPECT_FALSE(items.filter(QStringLiteral("where tmp$attachment_id = 3")).isEmpty()) << "the identifier as a number";
    // Firebird's monitoring tables show one fixed picture for the length of a transaction, so one
    // left open would make the next refresh repeat old data.
    EXPECT_FALSE(f->Transaction()->GetInTransaction()) << "each refresh ends its transaction";
}

TEST_F(IBMonitorServer, StatementsInTheInterBaseFormGroupedCountedAndCancelled) {
    MakeInterBaseTables();
    AddAttachment(1, QStringLiteral("ANNA"), QStringLiteral("alpha"), QStringLiteral("10.0.0.1"));
    AddAttachment(2, QStringLiteral("BERT"), QStringLiteral("alpha"), QStringLiteral("10.0.0.1"));
    AddAttachment(3, QString::fromUtf8("JÖRG"), QStringLiteral("zeta"), QStringLiteral("10.0.0.9"));
    // The line break in the SQL and the two different counts matter below: the list and the editor
    // treat the break differently, and 3 and 10 tell apart the ways of counting rows.
    AddStatement(10, 3, QStringLiteral("ACTIVE"), QStringLiteral("update t\r\nset x = 1"), 3, 10);
    AddStatement(11, 1, QStringLiteral("INACTIVE"), QStringLiteral("select 1 from rdb$database"), 0, 1);
    AddStatement(12, 2, QStringLiteral("ACTIVE"), QStringLiteral("select 2 from rdb$database"), 0, 0);
    AddStatement(13, 2, QStringLiteral("CANCEL"), QStringLiteral("select 3 from rdb$database"), 0, 0);
    std::unique_ptr<TKLR_SQLMonitor> monitor(KLR_GetSQLMonitor(ctInterBase));
    QStringList items;
    monitor->OnOutputItem = [&](TKLR_SQLMonitor*, const QString& item) { items << item; };
    auto f = Frame<TfrmIBManagementActiveStatementsFrame>();
    f->Refresh();
    EXPECT_FALSE(items.filter(QStringLiteral("where s.tmp$state in ('ACTIVE', 'INACTIVE')")).isEmpty());
    ASSERT_EQ(f->vtAll->topLevelItemCount(), 3) << "a cancelled statement is not listed";
    // Borrows a record that stays owned by Groups(), and is not used past the next Refresh.
    const TStatementData* first = nullptr;
    for (const auto& r : f->Groups().All())
        if (r->StatementId == 10) first = r.get();
    ASSERT_TRUE(first);
    // The updated rows are not added to the read ones: the result is 10, not 13.
    EXPECT_EQ(first->RowsAffected(), 10) << "10 read and 3 updated";
    EXPECT_TRUE(first->Active);
    QTreeWidgetItem* ten = FindTop(f->vtAll, 0, QStringLiteral("10"));
    ASSERT_TRUE(ten);
    EXPECT_EQ(ten->text(3), QStringLiteral("zeta [10.0.0.9]"));
    EXPECT_EQ(ten->text(4), QStringLiteral("Active"));
    EXPECT_EQ(ten->text(7), QStringLiteral("10"));
    // The list column drops the line break without putting a space in its place, so "t" and "set"
    // run together. The editor, checked further down, keeps the text as it was stored.
    EXPECT_EQ(ten->text(8), QStringLiteral("update tset x = 1"));
    // Groups in key order; two attachments of one host and address in one group
    ASSERT_EQ(f->vtWorkstations->topLevelItemCount(), 2);
    EXPECT_EQ(f->vtWorkstations->topLevelItem(0)->text(0), QStringLiteral("alpha [10.0.0.1]"));
    // The two children are statements 11 and 12. Statement 13 has the same workstation but is in
    // state CANCEL, so it is in no group.
    EXPECT_EQ(f->vtWorkstations->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(f->vtWorkstations->topLevelItem(1)->text(0), QStringLiteral("zeta [10.0.0.9]"));
    QStringList users;
    for (int i = 0; i < f->vtUsers->topLevelItemCount(); ++i) users << f->vtUsers->topLevelItem(i)->text(0);
    EXPECT_EQ(users, (QStringList{QStringLiteral("ANNA"), QStringLiteral("BERT"), QString::fromUtf8("JÖRG")}));
    // Sorting "All Statements" by identifier, then descending
    f->AllHeaderClicked(0);
    EXPECT_EQ(f->vtAll->topLevelItem(0)->text(0), QStringLiteral("10"));
    f->AllHeaderClicked(0);
    EXPECT_EQ(f->vtAll->topLevelItem(0)->text(0), QStringLiteral("12"));
    // Expanded groups stay expanded over a refresh
    f->vtWorkstations->topLevelItem(1)->setExpanded(true);
    f->Refresh();
    // Both groups are checked, since a refresh that expanded everything or collapsed everything
    // would satisfy just one of the two expectations.
    EXPECT_TRUE(f->vtWorkstations->topLevelItem(1)->isExpanded());
    EXPECT_FALSE(f->vtWorkstations->topLevelItem(0)->isExpanded());
    EXPECT_EQ(f->vtAll->topLevelItem(0)->text(0), QStringLiteral("12")) << "the sort stays";

    // The selection shows the SQL and enables Cancel; No still refreshes
    f->pcMain->setCurrentIndex(1);
    // Statement 10 is the only one from zeta, so child 0 is certain to be it.
    QTreeWidgetItem* zeta = f->vtWorkstations->topLevelItem(1)->child(0);
    f->vtWorkstations->setCurrentItem(zeta);
    EXPECT_EQ(f->SelectedStatement(), 10);
    EXPECT_EQ(f->memSQL->text(), QStringLiteral("update t\r\nset x = 1"));
    EXPECT_TRUE(f->aCancel->isEnabled());
    answers = {mrNo};
    items.clear();
    f->CancelStatement();
    ASSERT_EQ(shown.size(), 1);
    // The question names the host alone, whereas the group label also carries the address in
    // brackets.
    EXPECT_EQ(shown[0], QString::fromUtf8("Are you sure you want to cancel the statement from user 'JÖRG' at workstation 'zeta'?"));
    EXPECT_FALSE(items.filter(QStringLiteral("s.tmp$statement_id")).isEmpty()) << "refreshed after No";
    EXPECT_EQ(Value(QStringLiteral("select tmp$state from tmp$statements where tmp$statement_id = 10")), QStringLiteral("ACTIVE"));
    EXPECT_FALSE(f->Refreshing());
    // Yes
    f->vtWorkstations->setCurrentItem(f->vtWorkstations->topLevelItem(1)->child(0));
    answers = {mrYes};
    f->CancelStatement();
    EXPECT_EQ(Value(QStringLiteral("select tmp$state from tmp$statements where tmp$statement_id = 10")), QStringLiteral("CANCEL"));
    // Of the three listed statements 10 has left, as its state no longer passes the filter; 11 and
    // 12 remain.
    EXPECT_EQ(f->vtAll->topLevelItemCount(), 2) << "the cancelled statement is gone after the refresh";
    EXPECT_EQ(Value(QStringLiteral("select tmp$state from tmp$statements where tmp$statement_id = 12")), QStringLiteral("ACTIVE"));
}

TEST_F(IBMonitorServer, ADatabaseWithoutStatementsShowsEmptyTreesAndNoCancel) {
    MakeInterBaseTables();
    // The attachment is there on purpose: workstation and user groups arise from statements, so an
    // attachment without one adds no group.
    AddAttachment(1, QStringLiteral("ANNA"), QStringLiteral("alpha"), QStringLiteral("10.0.0.1"));
    auto f = Frame<TfrmIBManagementActiveStatementsFrame>();
    f->Refresh();
    EXPECT_EQ(f->vtAll->topLevelItemCount(), 0);
    EXPECT_EQ(f->vtWorkstations->topLevelItemCount(), 0);
    EXPECT_EQ(f->vtUsers->topLevelItemCount(), 0);
    EXPECT_FALSE(f->aCancel->isEnabled());
}

TEST_F(IBMonitorServer, ClosingTheWindowDuringTheQuestionLeavesNothingBehind) {
    MakeInterBaseTables();
    AddAttachment(1, QStringLiteral("ANNA"), QStringLiteral("alpha"), QStringLiteral("10.0.0.1"));
    AddStatement(10, 1, QStringLiteral("ACTIVE"), QStringLiteral("select 1 from rdb$database"), 0, 0);
    for (int frameID : {10, 20}) {
        SCOPED_TRACE(frameID);
        qint64 now = 1000000;
        // A guarded pointer and not an owning one, because the prompter's handler deletes the
        // window itself. It turns null at that moment, which is checked after the call.
        QPointer<TfrmIBSManagementForm> w(CreateIBMonitor(frameID));
        w->SetSchema(schema.get());
        // The window reads the time from now, so the test can let the refresh interval pass
        // without waiting.
        w->SetClock([&now] { return now; });
        w->Start();
        if (auto* u = qobject_cast<TfrmIBManagementConnectedUsersFrame*>(w->Frame()))
            u->vtUsers->setCurrentItem(u->vtUsers->topLevelItem(0));
        // For each of the two windows one cast succeeds and the other gives null; s later decides
        // which action is called.
        auto* s = qobject_cast<TfrmIBManagementActiveStatementsFrame*>(w->Frame());
        if (s) s->vtAll->setCurrentItem(s->vtAll->topLevelItem(0));
        // Runs inside the frame's own action, while that call is still on the stack. It first
        // shows that a busy frame holds back a refresh that is due, then removes the window under
        // the waiting call.
        prompter.SetHandler([&](const KPromptRequest& r) {
            shown << r.text;
            EXPECT_TRUE(w->Frame()->IsBusy()) << "a refresh due now waits";
            now += 31 * 1000;
            EXPECT_FALSE(w->RefreshThread()->Check());
            delete w.data();  // the window goes while its question is up
            KPromptAnswer a;
            // The answer is Yes on purpose: with No, nothing would be updated anyway. The action
            // has to notice that its frame is gone and leave the rows as they are.
            a.result = mrYes;
            return a;
        });
        shown.clear();
        if (s)
            s->CancelStatement();
        else
            qobject_cast<TfrmIBManagementConnectedUsersFrame*>(w->Frame())->ShutdownConnection();
        EXPECT_TRUE(w.isNull());
        EXPECT_EQ(shown.size(), 1);
        // The handler above refers to locals of this round, such as w and now, so the fixture's
        // own handler is put back before they go out of scope.
        prompter.SetHandler([this](const KPromptRequest& r) { return Answer(r); });
    }
    EXPECT_EQ(Value(QStringLiteral("select tmp$state from tmp$attachments")), QStringLiteral("ACTIVE")) << "nothing ran";
    EXPECT_EQ(Value(QStringLiteral("select tmp$state from tmp$statements")), QStringLiteral("ACTIVE"));
}

TEST_F(IBMonitorServer, PerformanceInTheInterBaseFormKeepsThePeaks) {
    MakeInterBaseTables();
    Run(QStringLiteral("insert into tmp$database values (7, 12, 2, 1024, %1, 2048000, 4096, 5, 100, 3, 0, 1, 900, 850, 860, "
                       "20000, 'EMPLOYEE', 'Y', 77)")
            .arg(1051 * 1024));
    AddAttachment(1, QStringLiteral("ANNA"), QStringLiteral("alpha"), QStringLiteral("10.0.0.1"));
    // Creates statements 100 to 139, all active, so the first refresh sees the peak of 40.
    for (int i = 0; i < 40; ++i) AddStatement(100 + i, 1, QStringLiteral("ACTIVE"), QStringLiteral("select 1 from rdb$database"), 0, 0);
    auto f = Frame<TfrmIBManagementPerformanceFrame>();
    f->Refresh();
    // Turns 103 to 139 inactive, which are 37 statements, and leaves 100, 101 and 102 active. The
    // next refresh by the same frame must lower the current value to 3 and remember 40.
    Run(QStringLiteral("update tmp$statements set tmp$state = 'INACTIVE' where tmp$statement_id >= 103"));
    Run(QStringLiteral("update tmp$database set tmp$next_transaction = 950"));
    f->Refresh();
    // Addresses a value by the position of its group and its place in the group, so the checks
    // below also fix the order of the rows.
    auto item = [&](int root, int child) { return f->vtPerformance->topLevelItem(root)->child(child); };
    EXPECT_EQ(item(0, 0)->text(1), QStringLiteral("3")) << "Active now";
    EXPECT_EQ(item(0, 0)->text(2), QStringLiteral("40")) << "Active at its peak";
    EXPECT_EQ(item(0, 1)->text(1), QStringLiteral("37")) << "Inactive";
    EXPECT_EQ(item(0, 2)->text(1), QStringLiteral("7")) << "Compiled";
    EXPECT_EQ(item(2, 1)->text(1), QStringLiteral("1 Mb")) << "Memory Allocated as a size";
    // 2048000 bytes are 2000 Kb, or about 1.95 Mb. The label reads 1 Mb, so sizes are cut off and
    // not rounded.
    EXPECT_EQ(item(2, 4)->text(1), QStringLiteral("1 Mb")) << "Buffer Pool Size, 2000 Kb";
    EXPECT_EQ(item(3, 5)->text(0), QStringLiteral("Next Transaction"));
    EXPECT_EQ(item(3, 5)->text(1), QStringLiteral("950"));
    EXPECT_EQ(item(3, 5)->text(2), QString()) << "a marker never shows a highest value";
    EXPECT_EQ(item(4, 2)->text(1), QStringLiteral("EMPLOYEE"));
    EXPECT_EQ(item(4, 0)->text(1), QStringLiteral("Y"));
    EXPECT_EQ(item(4, 0)->text(2), QString());
}

TEST_F(IBMonitorServer, MemoryPanelsInTheInterBaseFormAndARefusalShownOnce) {
    MakeInterBaseTables();
    MakePoolsTable();
    // Two REQ rows test how pools of one type are combined. Total: 1050 Kb + 1 Kb = 1051 Kb. Free:
    // 50 Kb + 0. Stack nodes: 3 + 1 = 4. The extension is not summed: the larger of 8192 and 4096
    // gives 8 Kb.
    Run(QStringLiteral("insert into TMP$POOLS values ('REQ', %1, %2, 8192, 3, 4, 5)").arg(1050 * 1024).arg(50 * 1024));
    Run(QStringLiteral("insert into TMP$POOLS values ('REQ', 1024, 0, 4096, 1, 1, 1)"));
    // No panel below is expected to show this type; the row has to pass without a message, which
    // the empty shown list confirms later.
    Run(QStringLiteral("insert into TMP$POOLS values ('XYZ', 999999, 0, 0, 0, 0, 0)"));
    Run(QStringLiteral("insert into TMP$POOLS values ('tra', %1, 0, 0, 0, 0, 0)").arg(2 * 1024 * 1024));
    // Opened and refreshed through the window, on a clock of the test's own
    qint64 now = 1000000;
    std::unique_ptr<TfrmIBSManagementForm> w(CreateIBMonitor(40));
    w->SetSchema(schema.get());
    // The clock keeps a reference to now, which is declared before the window and so outlives it.
    w->SetClock([&now] { return now; });
    w->Start();
    auto* f = qobject_cast<TfrmIBManagementMemoryFrame*>(w->Frame());
    ASSERT_TRUE(f);
    TfrmIBMemoryFrame* req = f->Panel(QStringLiteral("REQ"));
    EXPECT_EQ(req->lblTotal->text(), QStringLiteral("1 Mb")) << "the sum of the type's pools, 1051 Kb";
    // The gauge keeps the exact number of bytes, while the label beside it is cut to 1 Mb.
    EXPECT_EQ(req->gpUsage->MaxValue(), 1051 * 1024);
    EXPECT_EQ(req->lblFree->text(), QStringLiteral("50 Kb"));
    EXPECT_EQ(req->lblExt->text(), QStringLiteral("8 Kb")) << "the largest extension";
    EXPECT_EQ(req->lblStack->text(), QStringLiteral("4"));
    EXPECT_EQ(f->Panel(QStringLiteral("TRA"))->lblTotal->text(), QStringLiteral("2 Mb")) << "types compare without case";
    EXPECT_EQ(f->Panel(QStringLiteral("CCH"))->lblTotal->text(), QStringLiteral("0 Kb")) << "a type the server does not report";
    // The REQ pools go: the panel keeps its last values
    Run(QStringLiteral("delete from TMP$POOLS where tmp$type = 'REQ'"));
    // Moves the clock past the refresh interval; Check then performs the refresh at once and
    // returns true.
    now += 31 * 1000;
    EXPECT_TRUE(w->RefreshThread()->Check());
    EXPECT_EQ(req->gpUsage->MaxValue(), 1051 * 1024);
    EXPECT_EQ(req->lblFree->text(), QStringLiteral("50 Kb"));
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QStringLiteral(" | ")).toStdString();
    // A query the server refuses (the sum overflows): shown once, and refreshing stops
    Run(QStringLiteral("insert into TMP$POOLS values ('PRM', 9000000000000000000, 0, 0, 0, 0, 0)"));
    Run(QStringLiteral("insert into TMP$POOLS values ('PRM', 9000000000000000000, 0, 0, 0, 0, 0)"));
    now += 31 * 1000;
    // This Check still counts as a refresh that ran, although the server refused its query. The
    // thread may be gone afterwards, so from here on it is tested for null before use.
    EXPECT_TRUE(w->RefreshThread() && w->RefreshThread()->Check());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("MESSAGE: "))) << shown[0].toStdString();
    now += 31 * 1000;
    EXPECT_TRUE(!w->RefreshThread() || !w->RefreshThread()->Check()) << "no further refresh";
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(IBMonitorServer, AMemoryWindowOnADatabaseWithoutPoolsShowsTheRefusalOnce) {
    // ShowIBMonitor receives just a window number and works on the current schema, so that has to
    // be set first.
    KLR_SetCurrentSchema(schema.get());
    // The first read already fails, so no window is handed back and the message is the one trace
    // of the attempt.
    EXPECT_EQ(ShowIBMonitor(40), nullptr);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("MESSAGE: "))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QLatin1String("TMP$POOLS"), Qt::CaseInsensitive)) << shown[0].toStdString();
    // The current schema is a setting outside the fixture, and schema is destroyed in TearDown, so
    // no pointer to it may stay behind.
    KLR_SetCurrentSchema(nullptr);
}

// ---- the Firebird form over the server's monitoring tables

TEST_F(IBMonitorServer, FirebirdListsASecondAttachmentAndEndsIt) {
    schema->ServerIsFirebird = true;
    auto other = Other();
    // Asked through the second connection, current_connection gives that attachment's own number,
    // the same number the monitoring table lists it under.
    const QString id = klrfbtest::FirstColumn(other.get(), QStringLiteral("select current_connection from rdb$database")).value(0);
    const QString address =
        Value(QStringLiteral("select mon$remote_address from mon$attachments where mon$attachment_id = ") + id);
    auto f = Frame<TfrmIBManagementConnectedUsersFrame>();
    f->Refresh();
    QTreeWidgetItem* node = FindTop(f->vtUsers, 0, id);
    ASSERT_TRUE(node) << id.toStdString();
    EXPECT_EQ(node->text(2), Env("KLR_TEST_FB_USER").toUpper());
    // An attachment without a network address has a null there, which Value returns as the text
    // "<null>" and the frame shows as an empty cell.
    EXPECT_EQ(node->text(4), address == QLatin1String("<null>") ? QString() : address);
    EXPECT_FALSE(address.isEmpty());
    for (int i = 0; i < f->vtUsers->topLevelItemCount(); ++i)
        EXPECT_NE(f->vtUsers->topLevelItem(i)->text(2), QStringLiteral("Cache Writer")) << "system attachments are left out";
    f->vtUsers->setCurrentItem(node);
    answers = {mrYes};
    f->ShutdownConnection();
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(FindTop(f->vtUsers, 0, id), nullptr) << "gone at the refresh";
    EXPECT_THROW(klrfbtest::FirstColumn(other.get(), QStringLiteral("select 1 from rdb$database")), Exception) << "the attachment was ended";
    // An attachment gone before the shutdown: no error, and it disappears
    auto third = Other();
    const QString thirdId = klrfbtest::FirstColumn(third.get(), QStringLiteral("select current_connection from rdb$database")).value(0);
    // The refresh brings the third attachment into the list before it disconnects, so the selected
    // row describes an attachment that no longer exists.
    f->Refresh();
    f->vtUsers->setCurrentItem(FindTop(f->vtUsers, 0, thirdId));
    third->Disconnect();
    answers = {mrYes};
    shown.clear();
    f->ShutdownConnection();
    EXPECT_EQ(shown.size(), 1) << "the question only";
    EXPECT_EQ(FindTop(f->vtUsers, 0, thirdId), nullptr);
    // The server has already ended this attachment, so closing it may raise an error that says
    // nothing about the frame.
    try {
        other->Disconnect();
    } catch (const Exception&) {
    }
}

TEST_F(IBMonitorServer, FirebirdShowsALongStatementActiveAndCancelsIt) {
    schema->ServerIsFirebird = true;
    auto other = Other();
    std::atomic<bool> done{false};
    // Written by the worker alone and read here after join, so it needs no lock; done is atomic
    // because the loop reads it while the worker runs.
    QString error;
    // The worker uses the second connection exclusively and this thread uses conn, so no
    // connection is shared between threads.
    std::thread worker([&] {
        try {
            // The single row is handed out after the loop has counted to its end, so the call
            // blocks for the whole run and the statement stays active meanwhile.
            klrfbtest::FirstColumn(other.get(), QStringLiteral("execute block returns (n bigint) as begin n = 0; "
                                               "while (n < 400000000) do n = n + 1; suspend; end"));
            // This text does not contain "cancel", so a statement that finished by itself fails
            // the check below and shows why.
            error = QStringLiteral("<ran to its end>");
        } catch (const Exception& e) {
            error = e.Message();
        }
        done = true;
    });
    auto f = Frame<TfrmIBManagementActiveStatementsFrame>();
    QTreeWidgetItem* found = nullptr;
    QElapsedTimer t;
    t.start();
    // Polls until the statement is seen, 15 seconds have passed or the worker has finished. No
    // refresh follows a hit, so found still points into the current tree.
    while (!found && t.elapsed() < 15000 && !done) {
        f->Refresh();
        for (int i = 0; i < f->vtAll->topLevelItemCount() && !found; ++i) {
            QTreeWidgetItem* n = f->vtAll->topLevelItem(i);
            // The loop limit serves as the mark of the statement: the monitor's own query is
            // listed as well but does not contain that number.
            if (n->text(8).contains(QLatin1String("400000000")) && n->text(4) == QLatin1String("Active")) found = n;
        }
        if (!found) QThread::msleep(100);
    }
    ASSERT_TRUE(found) << "the long statement was not seen";
    EXPECT_EQ(found->text(1), Env("KLR_TEST_FB_USER").toUpper());
    f->vtAll->setCurrentItem(found);
    EXPECT_TRUE(f->aCancel->isEnabled());
    answers = {mrYes};
    f->CancelStatement();
    // Waiting for the worker comes before reading error and before closing the connection it was
    // using.
    worker.join();
    EXPECT_TRUE(error.contains(QLatin1String("cancel"), Qt::CaseInsensitive)) << error.toStdString();
    try {
        other->Disconnect();
    } catch (const Exception&) {
    }
}

TEST_F(IBMonitorServer, FirebirdPerformanceAndTheHiddenMemoryNode) {
    schema->ServerIsFirebird = true;
    const qint64 before = Value(QStringLiteral("select mon$next_transaction from mon$database")).toLongLong();
    auto f = Frame<TfrmIBManagementPerformanceFrame>();
    f->Refresh();
    const qint64 shownNext = f->Values().Find(3, QStringLiteral("Next Transaction"))->CurrentValue;
    const qint64 after = Value(QStringLiteral("select mon$next_transaction from mon$database")).toLongLong();
    // The counter is read three times, each time in a later transaction, so both comparisons can
    // be strict: if before is 50, the frame shows at least 51 and after is at least 52.
    EXPECT_GT(shownNext, before) << "read in a later transaction than the test's first";
    EXPECT_LT(shownNext, after);
    EXPECT_EQ(f->Values().Find(4, QStringLiteral("Sweep Interval"))->CurrentText,
              Value(QStringLiteral("select mon$sweep_interval from mon$database")));
    EXPECT_GE(f->Values().Find(0, QStringLiteral("Active"))->CurrentValue, 1) << "the monitor's own statement";
    EXPECT_GT(f->Values().Find(2, QStringLiteral("Buffer Pool Size"))->CurrentValue, 0);
    EXPECT_GT(f->Values().Find(2, QStringLiteral("Memory Allocated"))->CurrentValue, 0);
    EXPECT_EQ(f->Values().Find(1, QStringLiteral("Active Threads"))->CurrentText, QStringLiteral("0")) << "not kept: 0";

    // The navigator offers no "Memory Usage" under Firebird
    TDatabaseRegistration reg;
    reg.Alias = QStringLiteral("mon");
    IPtr<TIBDatabaseSession> session(new TIBDatabaseSession(conn.get(), nullptr, &reg));
    // The session brings a schema object of its own, apart from the fixture's, so connection and
    // flag are set on it separately.
    TIBSDatabase* ib = AsIBSchema(session->GetDefaultSchema());
    ASSERT_TRUE(ib);
    ib->SetConnection(conn.get());
    ib->ServerIsFirebird = false;
    EXPECT_EQ(session->GetDBNavChildCount(1, 1), 4);
    // Setting the version string works out the flag anew from the server's answer: it was just set
    // to false by hand and has to turn true, which lowers the number of children from 4 to 3.
    ib->SetDBVersionString(conn->GetServerVersion());
    EXPECT_TRUE(ib->ServerIsFirebird) << "the test server is a Firebird";
    EXPECT_EQ(session->GetDBNavChildCount(1, 1), 3);
    QStringList captions;
    for (int i = 0; i < 3; ++i) {
        TNavNode node;
        int states = 0;
        session->InitDBNavNode(2, 1, i, node, states);
        captions << node.Caption;
    }
    // Compares names and order, as the count alone would not show which node was left out.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Connections"), QStringLiteral("Statements"), QStringLiteral("Performance")}));
}
