// The MySQL server processes and server properties windows on results recorded from the
// servers here (MariaDB 10.11), served by the replay library: the process list's groups (hosts
// with and without ports, user names that differ in case, threads without a database), the rows
// of the four trees and their images, the sort rules, the statement shown, killing and its
// refusals, expansion kept per position across a refresh, a failing periodic refresh; the
// summary (uptime, queries per second, version), the status and variables passes, the InnoDB
// figures on newer and older servers with and without InnoDB, the grouped grids of every node of
// both trees, a pass that fails, "Refresh" and the flush items on the window's connection.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>

#include <algorithm>
#include <memory>

#include "KlrReplay.h"
#include "KlrTestSupport.h"
#include "MyMonitorRecordings.h"
#include "MySQLMonitorSupport.h"
#include "fMySQLManServerProcesses.h"
#include "fMySQLManServerProcessesFrame.h"
#include "fMySQLManServerProperties.h"
#include "uKLR_GUIFactory.h"
#include "uMySQLSortedTree.h"
#include "uSyntaxEditor.h"

namespace {

using klrreplay::Column;
using klrreplay::Reply;
using klrreplay::ResultSet;
using myreg::ErrorOf;
using mymonitor::Engines;
using mymonitor::EngineStatus;
using mymonitor::NameValue;
using mymonitor::ProcessList;
using mymonitor::RecordedStatus;
using mymonitor::RecordedVariables;
using mymonitor::TPairs;

// The function returns a value, so it can only use EXPECT and not ASSERT: when the recording is
// not found the test is marked as failed here, and goes on with an empty text.
QString RecordedInnoDBText() {
    const QString text = mymonitor::RecordedInnoDBText(klrtest::SourceDir() + QStringLiteral("/tests"));
    EXPECT_FALSE(text.isEmpty()) << "the recorded InnoDB status text";
    return text;
}

constexpr const char* kVersion = mymonitor::kReplayedVersion;

// ---- the process list

std::unique_ptr<TProcessInfo> Process(qint64 id, const char* user, const char* host, const char* db, const char* command = "Sleep",
                                      const char* time = "0", const char* info = "") {
    // The host is taken with its port, as the server reports it. There is no parameter for the
    // state, so tests that need one set State on the returned record.
    auto p = std::make_unique<TProcessInfo>();
    p->Id = id;
    p->User = QString::fromUtf8(user);
    p->Host = QString::fromUtf8(host);
    p->Database = QString::fromUtf8(db);
    p->Command = QString::fromUtf8(command);
    p->Time = QString::fromUtf8(time);
    p->Info = QString::fromUtf8(info);
    return p;
}

// Writes each group as key/number of processes, such as "client1/3", in the order Groups gives
// them, so one comparison covers the keys, the sizes and the order.
QStringList Keys(const TProcessList& list, TProcessList::TGrouping g) {
    QStringList keys;
    for (const auto& group : list.Groups(g)) keys << group.Key + QLatin1Char('/') + QString::number(group.Processes.size());
    return keys;
}

TEST(MySQLProcessList, GroupsHostsWithoutTheirPortsUsersWithoutCaseAndThreadsWithoutADatabase) {
    TProcessList list;
    // Threads 11, 12 and 15 share a host once the port is cut off and case is ignored, which gives
    // "client1/3". Threads 12 and 15 have no database and meet under "[none]". Groups stand in the
    // order their first thread was added.
    list.Add(Process(11, "root", "client1:1050", "shop"));
    list.Add(Process(12, "Root", "client1:1051", ""));
    list.Add(Process(13, "web", "dbhost", "shop"));
    list.Add(Process(14, "ROOT", "10.1.4.17:40018", "Lager ü"));
    list.Add(Process(15, "web", "CLIENT1:1052", ""));
    EXPECT_EQ(Keys(list, TProcessList::gHost), (QStringList{"client1/3", "dbhost/1", "10.1.4.17/1"}))
        << "host names compare without case; the first spelling names the group";
    EXPECT_EQ(Keys(list, TProcessList::gDatabase), (QStringList{"shop/2", "[none]/2", "Lager ü/1"}));
    EXPECT_EQ(Keys(list, TProcessList::gUser), (QStringList{"root/3", "web/2"})) << "Root and root are one group";
    // Add replaces an empty database name in the record, so lists, groups and row texts all find
    // "[none]" without a check of their own.
    EXPECT_EQ(list.All()[1]->Database, QStringLiteral("[none]")) << "the record itself says so";
    // The host tree's children show the port, a host without one whole, in brackets
    EXPECT_EQ(ProcessRowTexts(ptPerHost, *list.All()[0])[0], QStringLiteral("[1050]"));
    EXPECT_EQ(ProcessRowTexts(ptPerHost, *list.All()[2])[0], QStringLiteral("[dbhost]"));
    EXPECT_EQ(ProcessRowTexts(ptPerDatabase, *list.All()[2])[0], QStringLiteral("13"));
    // The row begins with the thread's Id, although the user tree's first column is headed "User":
    // that heading belongs to the group rows, and the children use the column for their Id.
    EXPECT_EQ(ProcessRowTexts(ptPerUser, *list.All()[3]),
              (QStringList{"14", "Lager ü", "10.1.4.17:40018", "Sleep", "0", "", ""}));
    // Thread ids beyond 32 bits stay whole: the kill statement names the thread by it
    list.Add(Process(4294967301LL, "web", "dbhost", "shop"));
    EXPECT_EQ(ProcessRowTexts(ptAll, *list.All().back())[0], QStringLiteral("4294967301"));
    list.Clear();
    EXPECT_TRUE(list.All().empty());
    EXPECT_TRUE(list.Groups(TProcessList::gUser).empty());
}

TEST(MySQLProcessList, ImagesAndTheStatementShownOnOneLine) {
    // Only the command Sleep, in any case, gets the idle image 174; every other command tried
    // here, the waiting "Binlog Dump" included, gets 173.
    EXPECT_EQ(Process(1, "u", "h", "d", "Sleep")->ImageIndex(), 174);
    EXPECT_EQ(Process(1, "u", "h", "d", "sleep")->ImageIndex(), 174);
    EXPECT_EQ(Process(1, "u", "h", "d", "Query")->ImageIndex(), 173);
    EXPECT_EQ(Process(1, "u", "h", "d", "Binlog Dump")->ImageIndex(), 173);
    // Column 7 is Info. The CR LF pair turns into a single blank, as does the lone LF, so the row
    // stays on one line without double gaps.
    EXPECT_EQ(ProcessRowTexts(ptAll, *Process(1, "u", "h", "d", "Query", "3", "select 1\r\nfrom dual\nwhere 1"))[7],
              QStringLiteral("select 1 from dual where 1"));
}

TEST(MySQLProcessList, SortRulesPerTreeAndColumn) {
    // The three records are built so that text and number order disagree: as text "9" comes after
    // "10" and "100", as a number before them. The names of a and b differ only in case, and b has
    // a Time that is no number.
    const auto a = Process(9, "anna", "client1:1050", "shop", "Query", "7", "select b");
    const auto b = Process(10, "Anna", "client1:1051", "Shop", "query", "abc", "select a");
    const auto c = Process(100, "bert", "client2", "lager", "Sleep", "12", "");
    c->State = QStringLiteral("Updating");
    b->State = QStringLiteral("sending data");
    // x and y are references to the records above, so a row of the table costs no copy, and the
    // records must stay alive as long as the table.
    const struct {
        TProcessTree tree;
        int column;
        const TProcessInfo& x;
        const TProcessInfo& y;
        int sign;
        const char* why;
    } cases[] = {
        {ptAll, 0, *a, *b, -1, "ID as a number: 9 before 10"},
        {ptAll, 0, *b, *c, -1, "10 before 100"},
        {ptAll, 1, *a, *b, 0, "user names without case"},
        {ptAll, 1, *a, *c, -1, "anna before bert"},
        {ptAll, 2, *a, *b, -1, "hosts as text"},
        {ptAll, 3, *a, *b, 0, "databases without case"},
        {ptAll, 4, *a, *c, -1, "Query before Sleep"},
        {ptAll, 5, *a, *c, -1, "Time as a number: 7 before 12"},
        {ptAll, 5, *b, *a, -1, "a Time that is no number counts as 0"},
        {ptAll, 6, *b, *c, -1, "states without case"},
        {ptAll, 6, *a, *b, -1, "no state first"},
        {ptAll, 7, *a, *b, 0, "Info is not compared"},
        {ptPerHost, 0, *a, *b, 0, "the port column of the host tree compares equal"},
        {ptPerHost, 1, *c, *a, 1, "the host tree's ID column as a number"},
        {ptPerHost, 2, *a, *c, -1, "the host tree's User"},
        {ptPerHost, 3, *c, *a, -1, "its Database"},
        {ptPerHost, 4, *a, *b, 0, "its Command without case"},
        {ptPerHost, 5, *a, *c, -1, "its Time as a number"},
        {ptPerHost, 6, *b, *c, -1, "its State"},
        {ptPerHost, 7, *b, *a, -1, "grouped trees compare Info as text"},
        {ptPerDatabase, 2, *a, *c, -1, "the database tree's Host"},
        {ptPerDatabase, 3, *a, *c, -1, "its Command"},
        {ptPerDatabase, 4, *c, *a, 1, "its Time"},
        {ptPerDatabase, 5, *b, *c, -1, "its State"},
        {ptPerDatabase, 6, *b, *a, -1, "its Info"},
        {ptPerDatabase, 0, *b, *c, -1, "the database tree's first column is the Id"},
        {ptPerDatabase, 1, *a, *b, 0, "User"},
        {ptPerUser, 0, *c, *a, 1, "the user tree's first column is the Id"},
        {ptPerUser, 1, *c, *a, -1, "Database: lager before shop"},
        {ptPerUser, 2, *c, *a, 1, "the user tree's Host"},
        {ptPerUser, 3, *b, *a, 0, "its Command"},
        {ptPerUser, 4, *b, *c, -1, "Time in the user tree"},
        {ptPerUser, 5, *c, *b, 1, "its State"},
        {ptPerUser, 6, *a, *c, 1, "its Info"},
    };
    for (const auto& k : cases) {
        // Only the sign of the result is compared, not its size. The second call with the rows
        // swapped must give the opposite sign, since a sort needs a comparison that agrees with
        // itself in both directions.
        const int got = CompareProcessRows(k.tree, k.column, k.x, k.y);
        EXPECT_EQ((got > 0) - (got < 0), k.sign) << k.why;
        const int back = CompareProcessRows(k.tree, k.column, k.y, k.x);
        EXPECT_EQ((back > 0) - (back < 0), -k.sign) << k.why << " (reversed)";
    }
    // Groups have nothing but a key to compare, ignoring case; in another column they come out
    // equal, so that sorting the children there does not shuffle the groups.
    EXPECT_LT(CompareGroupRows(0, QStringLiteral("client1"), QStringLiteral("Client2")), 0);
    EXPECT_EQ(CompareGroupRows(0, QStringLiteral("root"), QStringLiteral("ROOT")), 0);
    EXPECT_EQ(CompareGroupRows(3, QStringLiteral("a"), QStringLiteral("b")), 0) << "group rows compare by their key only";
}

// ---- the processes window on a replayed server

class MySQLProcessesWindowTest : public mymonitor::ReplayedMonitorFixture<TfrmMySQLManServerProcesses> {
protected:
    // The window on the replayed server, started: its first refresh ran
    TfrmMySQLManServerProcessesFrame* Open() {
        window.reset(KLR_CreateForm<TfrmMySQLManServerProcesses>(nullptr, Server(QStringLiteral("db1"), QStringLiteral("Shop"))));
        // The clock has to be in place before Start, because the time of the next refresh is
        // reckoned from the first one; the tests then move time by changing now.
        window->SetClock([this] { return now; });
        window->Start();
        // The frame belongs to the window: after window.reset() the pointer must not be used any
        // more.
        return window->ProcessesFrame();
    }
    // The group must exist, as its item is used without a check; a child position out of range
    // gives a null pointer.
    static QTreeWidgetItem* Child(QTreeWidget* tree, int group, int child) { return tree->topLevelItem(group)->child(child); }

    // Five threads, as the servers here list them
    static ResultSet First() {
        // The rows carry the cases the tests need: the lowest Id comes last, root and lager occur
        // in two spellings, one host has no port and two threads, two threads have a null
        // database, and one statement spans two lines.
        return ProcessList({
            {11, "root", "client1:1050", "shop", "Query", "0", "starting", "show full processlist"},
            {12, "Root", "client1:1051", nullptr, "Sleep", "35", "", nullptr},
            {13, "web", "webfarm-2", "shop", "Query", "4", "Sending data", "select a.ARTIKEL_NR, a.BEZEICHNUNG\nfrom ARTIKEL a"},
            {14, "jörg", "10.1.4.17:40018", "lager", "Sleep", "120", "", nullptr},
            {9, "web", "webfarm-2", "Lager", "Query", "2", "Updating", "update LAGER set MENGE = MENGE - 1"},
        });
    }

    // Milliseconds, as the tests advance it by 29 * 1000 for 29 seconds. The start value has no
    // meaning; only the differences count.
    qint64 now = 1000000;
};

TEST_F(MySQLProcessesWindowTest, TheFourTreesOfTheFirstRefresh) {
    // The reply is registered before Open, since the window already reads the process list while
    // it starts.
    replay->OnSql(QStringLiteral("show full processlist"), First());
    TfrmMySQLManServerProcessesFrame* f = Open();
    ASSERT_NE(f, nullptr) << "the GUI factory's frame 300/15";
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Server Processes [Shop]"));
    EXPECT_EQ(window->GetFrameID(), 15);
    EXPECT_EQ(window->GetServerType(), ctMySQL);
    EXPECT_EQ(f->ServerRegistration(), window->ServerRegistration());
    EXPECT_EQ(f->pcServerProcesses->currentIndex(), 0) << "All Processes at start";
    EXPECT_EQ(f->pcServerProcesses->tabText(0), QStringLiteral("All Processes"));
    EXPECT_EQ(f->pcServerProcesses->tabText(1), QStringLiteral("Grouped Per Workstation"));
    EXPECT_EQ(f->pcServerProcesses->tabText(2), QStringLiteral("Grouped Per Database"));
    EXPECT_EQ(f->pcServerProcesses->tabText(3), QStringLiteral("Grouped Per User"));
    EXPECT_EQ(window->edRefresh->value(), 30);
    EXPECT_TRUE(window->RefreshThread() && window->RefreshThread()->Running());
    // Opening reads once; building the four trees takes no further statements, as all of them are
    // filled from the same result.
    EXPECT_EQ(replay->Count(QStringLiteral("show full processlist")), 1);
    EXPECT_TRUE(replay->Log()[0].Kind == QLatin1String("connect")) << "the frame's own connection";

    // All Processes: one row per thread in the server's order, right-aligned Ids, the images
    QTreeWidget* all = f->treeProcesses;
    EXPECT_EQ(Texts(all->headerItem()), (QStringList{"ID", "User", "Host", "Database", "Command", "Time", "State", "Info"}));
    EXPECT_EQ(Column(all), (QStringList{"11", "12", "13", "14", "9"}));
    EXPECT_EQ(Texts(all->topLevelItem(1)), (QStringList{"12", "Root", "client1:1051", "[none]", "Sleep", "35", "", ""}));
    // The recorded statement has a line break before "from"; the row shows a blank there, while
    // the statement box keeps the break.
    EXPECT_EQ(all->topLevelItem(2)->text(7), QStringLiteral("select a.ARTIKEL_NR, a.BEZEICHNUNG from ARTIKEL a"));
    EXPECT_TRUE(all->topLevelItem(0)->textAlignment(0) & Qt::AlignRight);
    EXPECT_EQ(all->topLevelItem(0)->data(0, TfrmMySQLManServerProcessesFrame::ImageIndexRole).toInt(), 173);
    EXPECT_EQ(all->topLevelItem(1)->data(0, TfrmMySQLManServerProcessesFrame::ImageIndexRole).toInt(), 174);

    // Per workstation: the host before ":", ports in brackets
    QTreeWidget* hosts = f->treeProcessesPerWorkstation;
    EXPECT_EQ(Texts(hosts->headerItem()), (QStringList{"Host", "ID", "User", "Database", "Command", "Time", "State", "Info"}));
    EXPECT_EQ(Column(hosts), (QStringList{"client1", "webfarm-2", "10.1.4.17"}));
    EXPECT_EQ(Texts(Child(hosts, 0, 0)), (QStringList{"[1050]", "11", "root", "shop", "Query", "0", "starting", "show full processlist"}));
    EXPECT_EQ(Child(hosts, 0, 1)->text(0), QStringLiteral("[1051]"));
    EXPECT_EQ(Child(hosts, 1, 0)->text(0), QStringLiteral("[webfarm-2]")) << "a host without a port: the whole host";
    EXPECT_EQ(hosts->topLevelItem(0)->data(0, TfrmMySQLManServerProcessesFrame::ImageIndexRole).toInt(), 175);
    // The texts from the second column on are joined, so one comparison with an empty string shows
    // that all of them are empty.
    EXPECT_EQ(Texts(hosts->topLevelItem(0)).mid(1).join(QString()), QString()) << "group rows show their key alone";
    // Per database: "[none]" for no database; databases without case
    QTreeWidget* dbs = f->treeProcessesPerDatabase;
    EXPECT_EQ(Texts(dbs->headerItem()), (QStringList{"Database", "User", "Host", "Command", "Time", "State", "Info"}));
    // Threads without a database form the second group because thread 12 is the second in the
    // list; groups follow the first appearance of their key, not the alphabet.
    EXPECT_EQ(Column(dbs), (QStringList{"shop", "[none]", "lager"}));
    EXPECT_EQ(dbs->topLevelItem(2)->childCount(), 2) << "lager and Lager";
    EXPECT_EQ(Texts(Child(dbs, 1, 0)), (QStringList{"12", "Root", "client1:1051", "Sleep", "35", "", ""}));
    EXPECT_EQ(dbs->topLevelItem(0)->data(0, TfrmMySQLManServerProcessesFrame::ImageIndexRole).toInt(), 3);
    // Per user: Root and root in one group named by the first
    QTreeWidget* users = f->treeProcessesPerUser;
    EXPECT_EQ(Texts(users->headerItem()), (QStringList{"User", "Database", "Host", "Command", "Time", "State", "Info"}));
    EXPECT_EQ(Column(users), (QStringList{"root", "web", "jörg"}));
    EXPECT_EQ(users->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(Texts(Child(users, 0, 1)), (QStringList{"12", "[none]", "client1:1051", "Sleep", "35", "", ""}));
    EXPECT_EQ(users->topLevelItem(0)->data(0, TfrmMySQLManServerProcessesFrame::ImageIndexRole).toInt(), 37);
    EXPECT_TRUE(shown.isEmpty());
    // The frame's connection goes with the window
    window.reset();
    EXPECT_EQ(replay->CallLines().last(), QStringLiteral("disconnect"));
}

TEST_F(MySQLProcessesWindowTest, TheStatementOfTheChosenProcessAndKillOnlyForAProcess) {
    replay->OnSql(QStringLiteral("show full processlist"), First());
    TfrmMySQLManServerProcessesFrame* f = Open();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->btnKillProcess->isEnabled()) << "nothing chosen";
    EXPECT_EQ(f->memStatement->text(), QString());
    // Row 2 is thread 13, whose statement has two lines, so the check tells the full text in the
    // box from the flattened one in the row.
    f->treeProcesses->setCurrentItem(f->treeProcesses->topLevelItem(2));
    EXPECT_EQ(f->memStatement->text(), QStringLiteral("select a.ARTIKEL_NR, a.BEZEICHNUNG\nfrom ARTIKEL a")) << "the whole statement";
    EXPECT_TRUE(f->memStatement->isReadOnly());
    EXPECT_TRUE(f->btnKillProcess->isEnabled());
    EXPECT_TRUE(f->miKillProcess->isEnabled());
    // Another page: its own choice counts
    f->pcServerProcesses->setCurrentIndex(1);
    EXPECT_FALSE(f->btnKillProcess->isEnabled());
    EXPECT_EQ(f->memStatement->text(), QString());
    QTreeWidget* hosts = f->treeProcessesPerWorkstation;
    // This is the group webfarm-2; its second child, used further down, is thread 9 with the
    // update statement.
    hosts->setCurrentItem(hosts->topLevelItem(1));
    EXPECT_FALSE(f->btnKillProcess->isEnabled()) << "a group row has no process";
    EXPECT_EQ(f->memStatement->text(), QString());
    // Killing from a group row does nothing: no question, no statement
    replay->ClearLog();
    f->KillProcess();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(replay->Statements().isEmpty());
    hosts->setCurrentItem(Child(hosts, 1, 1));
    EXPECT_EQ(f->memStatement->text(), QStringLiteral("update LAGER set MENGE = MENGE - 1"));
    EXPECT_TRUE(f->btnKillProcess->isEnabled());

    // The popup with "Kill Process" opens over a row only, and chooses that row
    window->resize(820, 520);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 20000));
    QTreeWidget* all = f->treeProcesses;
    f->pcServerProcesses->setCurrentIndex(0);
    // The rectangle of the last row gives a point 40 pixels below it where no item lies, whatever
    // the row height of the style.
    const QRect last = all->visualItemRect(all->topLevelItem(all->topLevelItemCount() - 1));
    emit all->customContextMenuRequested(QPoint(last.center().x(), last.bottom() + 40));
    EXPECT_FALSE(f->pmProcesses->isVisible()) << "below the rows";
    // The menu's request carries only a position. The handler finds the row there and makes it the
    // current one before the menu opens, so that "Kill Process" acts on the row that was clicked
    // and not on an earlier choice.
    emit all->customContextMenuRequested(all->visualItemRect(all->topLevelItem(3)).center());
    EXPECT_TRUE(f->pmProcesses->isVisible());
    EXPECT_EQ(f->pmProcesses->actions(), QList<QAction*>{f->miKillProcess});
    EXPECT_EQ(all->currentItem(), all->topLevelItem(3));
    EXPECT_TRUE(f->miKillProcess->isEnabled());
    f->pmProcesses->hide();
}

TEST_F(MySQLProcessesWindowTest, KillAsksKillsTheIdAndRefreshesAndARefusedKillIsPassedOn) {
    replay->OnSql(QStringLiteral("show full processlist"), First());
    // Thread 14 is the one whose kill the server refuses; the kills of 13 and 9 in the table below
    // go through.
    replay->OnSql(QStringLiteral("kill 14"), Reply{{}, -1, {QStringLiteral("Unknown thread id: 14")}, {}});
    TfrmMySQLManServerProcessesFrame* f = Open();
    ASSERT_NE(f, nullptr);
    // The list is read again after any answer; only a Yes sends the kill first. With No and Cancel
    // the read is therefore the only statement, and after Yes the order is kill, then read.
    const struct {
        int answer;
        int row;
        const char* statements;
    } cases[] = {
        {mrNo, 2, "show full processlist"},
        {mrCancel, 2, "show full processlist"},
        {mrYes, 2, "kill 13|show full processlist"},
        {mrYes, 4, "kill 9|show full processlist"},
    };
    for (const auto& c : cases) {
        f->treeProcesses->setCurrentItem(f->treeProcesses->topLevelItem(c.row));
        // The Id is copied before the trigger, because the refresh fills the tree anew and the
        // item chosen now may not survive it.
        const QString id = f->treeProcesses->topLevelItem(c.row)->text(0);
        replay->ClearLog();
        asked.clear();
        answers = {c.answer};
        f->btnKillProcess->trigger();
        EXPECT_EQ(asked, QStringList{QStringLiteral("Are you sure you want to kill process %1?").arg(id)});
        EXPECT_EQ(replay->Statements().join(QLatin1Char('|')), QLatin1String(c.statements)) << c.answer;
        // The replayed list still contains the killed thread, so the refresh can find the choice
        // again by its Id; this shows that the choice is not tied to the old tree item.
        EXPECT_EQ(f->ProcessOf(f->treeProcesses->currentItem())->Id, id.toLongLong()) << "the chosen process stays chosen";
    }
    // A thread that ended meanwhile: the server's error, and no refresh; the button shows it
    f->treeProcesses->setCurrentItem(f->treeProcesses->topLevelItem(3));
    replay->ClearLog();
    answers = {mrYes};
    // KillProcess passes the server's error on to its caller, here caught by ErrorOf, and the
    // refresh after it is not reached. The same action through the button ends in one shown
    // message instead.
    EXPECT_EQ(ErrorOf([&] { f->KillProcess(); }), QStringLiteral("Unknown thread id: 14"));
    EXPECT_EQ(replay->Statements(), QStringList{QStringLiteral("kill 14")});
    answers = {mrYes};
    f->btnKillProcess->trigger();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Unknown thread id: 14"))) << shown[0].toStdString();
}

TEST_F(MySQLProcessesWindowTest, AWindowClosedWhileTheKillQuestionIsUpKillsNothing) {
    replay->OnSql(QStringLiteral("show full processlist"), First());
    TfrmMySQLManServerProcessesFrame* f = Open();
    ASSERT_NE(f, nullptr);
    f->treeProcesses->setCurrentItem(f->treeProcesses->topLevelItem(2));
    replay->ClearLog();
    answers = {mrYes};
    // The window is destroyed from within the question, while KillProcess is still running. After
    // the answer it must notice this before it touches the frame or its connection, even though
    // the answer is Yes; f is dangling from here on.
    onAsk = [this] { window.reset(); };
    f->KillProcess();
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(replay->Statements(), QStringList()) << "no kill, no refresh";
    EXPECT_EQ(replay->CallLines(), QStringList{QStringLiteral("disconnect")}) << "the frame's connection went with the window";
}

TEST_F(MySQLProcessesWindowTest, ExpandedGroupsStayExpandedByTheirPositionAcrossARefresh) {
    replay->OnSql(QStringLiteral("show full processlist"), First());
    // The second read: the groups come in another order and one more at the end
    replay->OnSql(QStringLiteral("show full processlist"),
                  ProcessList({
                      {13, "web", "webfarm-2", "shop", "Query", "9", "Sending data", "select 1"},
                      {11, "root", "client1:1050", "shop", "Query", "0", "starting", "show full processlist"},
                      {20, "backup", "nas", nullptr, "Sleep", "1", "", nullptr},
                      {21, "report", "bi", "dwh", "Sleep", "1", "", nullptr},
                  }));
    TfrmMySQLManServerProcessesFrame* f = Open();
    ASSERT_NE(f, nullptr);
    QTreeWidget* hosts = f->treeProcessesPerWorkstation;
    QTreeWidget* users = f->treeProcessesPerUser;
    // Positions 0 and 2 are opened among the hosts and position 1 among the users. The second list
    // puts webfarm-2 and nas at the host positions and root at the user position, so these appear
    // expanded.
    hosts->topLevelItem(0)->setExpanded(true);  // client1
    hosts->topLevelItem(2)->setExpanded(true);  // 10.1.4.17
    users->topLevelItem(1)->setExpanded(true);  // web
    // Thread 11 is chosen inside client1, which moves from position 0 to 1 and ends up collapsed;
    // the choice has to be found again even inside a closed group.
    hosts->setCurrentItem(Child(hosts, 0, 0));
    f->btnRefresh->trigger();
    EXPECT_EQ(Column(hosts), (QStringList{"webfarm-2", "client1", "nas", "bi"}));
    QStringList open;
    for (int i = 0; i < hosts->topLevelItemCount(); ++i) open << (hosts->topLevelItem(i)->isExpanded() ? "+" : "-");
    EXPECT_EQ(open, (QStringList{"+", "-", "+", "-"})) << "by position, whichever group is there now";
    EXPECT_TRUE(users->topLevelItem(1)->isExpanded());
    EXPECT_FALSE(users->topLevelItem(0)->isExpanded());
    EXPECT_FALSE(f->treeProcessesPerDatabase->topLevelItem(0)->isExpanded());
    // The chosen process is found again by its Id
    ASSERT_NE(f->ProcessOf(hosts->currentItem()), nullptr);
    EXPECT_EQ(f->ProcessOf(hosts->currentItem())->Id, 11);
}

TEST_F(MySQLProcessesWindowTest, AHeadingClickSortsAndTheSortOutlivesARefresh) {
    replay->OnSql(QStringLiteral("show full processlist"), First());
    TfrmMySQLManServerProcessesFrame* f = Open();
    ASSERT_NE(f, nullptr);
    TMySortedTree* all = f->treeProcesses;
    // HeaderClicked is called directly in place of a mouse click. The first call on a column sorts
    // ascending, the next on the same column turns the order round.
    all->HeaderClicked(0);
    EXPECT_EQ(Column(all), (QStringList{"9", "11", "12", "13", "14"})) << "Ids as numbers";
    all->HeaderClicked(0);
    EXPECT_EQ(Column(all), (QStringList{"14", "13", "12", "11", "9"})) << "the same column again: reversed";
    all->HeaderClicked(5);
    EXPECT_TRUE(all->SortAscending()) << "another column sorts ascending";
    // As text "120" would come before "2"; the expected order shows that Time is compared by
    // value.
    EXPECT_EQ(Column(all, 5), (QStringList{"0", "2", "4", "35", "120"})) << "Time as numbers";
    all->HeaderClicked(1);
    // root and Root compare equal, so their order comes from the rows before the sort. The same
    // order after the refresh follows from the server's list, where thread 11 stands before 12.
    EXPECT_EQ(Column(all, 1), (QStringList{"jörg", "root", "Root", "web", "web"})) << "users without case, in a stable order";
    f->btnRefresh->trigger();
    EXPECT_EQ(Column(all, 1), (QStringList{"jörg", "root", "Root", "web", "web"})) << "sorted again after the refresh";
    // Grouped: groups by their key, the port column of the children compares equal
    TMySortedTree* hosts = f->treeProcessesPerWorkstation;
    // client1 is opened at position 0 and moves to 1 when the groups are sorted. Unlike a refresh,
    // which keeps positions, a sort moves the items themselves and their expansion with them.
    hosts->topLevelItem(0)->setExpanded(true);
    hosts->HeaderClicked(0);
    EXPECT_EQ(Column(hosts), (QStringList{"10.1.4.17", "client1", "webfarm-2"}));
    EXPECT_TRUE(hosts->topLevelItem(1)->isExpanded()) << "the expanded group keeps its state when it moves";
    EXPECT_EQ(Child(hosts, 1, 0)->text(0), QStringLiteral("[1050]"));
    hosts->HeaderClicked(0);
    EXPECT_EQ(Column(hosts), (QStringList{"webfarm-2", "client1", "10.1.4.17"}));
    EXPECT_EQ(Child(hosts, 1, 0)->text(0), QStringLiteral("[1050]")) << "equal children keep their order";
    // On the ID column the groups compare equal and keep the descending order of the click before,
    // while the children of webfarm-2 change from 13, 9 to 9, 13.
    hosts->HeaderClicked(1);
    EXPECT_EQ(Child(hosts, 0, 0)->text(1), QStringLiteral("9")) << "children by the ID column";
    EXPECT_EQ(Column(hosts), (QStringList{"webfarm-2", "client1", "10.1.4.17"})) << "groups compare equal there";
}

TEST_F(MySQLProcessesWindowTest, AFailingPeriodicRefreshIsShownOnceAndRefreshingStops) {
    replay->OnSql(QStringLiteral("show full processlist"), First());
    replay->OnSql(QStringLiteral("show full processlist"),
                  Reply{{}, -1, {QStringLiteral("Lost connection to server during query")}, {}});
    TfrmMySQLManServerProcessesFrame* f = Open();
    ASSERT_NE(f, nullptr);
    TRefreshThread* thread = window->RefreshThread();
    ASSERT_NE(thread, nullptr);
    // The interval is 30 seconds: 29 are not enough. A further 31 make 60, which would be due, but
    // the pause holds it back; once the pause ends, the overdue refresh is run by the timer
    // without moving the clock again.
    now += 29 * 1000;
    EXPECT_FALSE(thread->Check()) << "not yet due";
    window->cbPaused->setChecked(true);
    now += 31 * 1000;
    EXPECT_FALSE(thread->Check()) << "paused";
    window->cbPaused->setChecked(false);
    // The timer's own check finds the refresh due; it fails
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 20000));
    EXPECT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Lost connection"))) << shown[0].toStdString();
    // The window has given its refresh thread up after the error, so the local pointer thread must
    // not be used below this point.
    EXPECT_EQ(window->RefreshThread(), nullptr) << "refreshing stopped";
    // The trees are emptied before the list is read, so a failed read leaves no rows of the
    // earlier one that could be taken for current.
    EXPECT_EQ(f->treeProcesses->topLevelItemCount(), 0) << "what was read before the error: nothing";
    EXPECT_EQ(replay->Count(QStringLiteral("show full processlist")), 2);
    // "Refresh" still reads, and raises the server's error
    EXPECT_EQ(ErrorOf([&] { f->Refresh(); }), QStringLiteral("Lost connection to server during query"));
    EXPECT_EQ(shown.size(), 1);
}

// ---- the server properties window on a replayed server

TEST(MySQLServerProperties, UptimeQueriesPerSecondAndVariableNames) {
    // 90061 seconds are 25 hours, 1 minute and 1 second. Hours go on past 24 instead of turning
    // into days, and minutes and seconds have two digits each.
    EXPECT_EQ(MyUptimeText(90061), QStringLiteral("25:01:01")) << "hours are not wrapped";
    EXPECT_EQ(MyUptimeText(0), QStringLiteral("0:00:00"));
    EXPECT_EQ(MyUptimeText(59), QStringLiteral("0:00:59"));
    // The LL suffix makes the multiplication 64-bit: 3600 times 1000000 is 3.6 thousand million,
    // more than a 32-bit int holds.
    EXPECT_EQ(MyUptimeText(3600LL * 1000000 + 61), QStringLiteral("1000000:01:01"));
    // 180122 is exactly twice 90061; one query fewer gives 1.99, which is cut to 1 and not
    // rounded.
    EXPECT_EQ(MyQueriesPerSecond(180122, 90061), 2);
    EXPECT_EQ(MyQueriesPerSecond(180121, 90061), 1) << "whole numbers";
    // An uptime of zero must be caught before the division.
    EXPECT_EQ(MyQueriesPerSecond(5, 0), 0) << "no uptime";
    // The first letter becomes a capital, and a leading "sql" is written in capitals as a whole; a
    // name that already begins with a capital stays as it is.
    EXPECT_EQ(MyVariableDisplayName(QStringLiteral("concurrent_insert")), QStringLiteral("Concurrent_insert"));
    EXPECT_EQ(MyVariableDisplayName(QStringLiteral("sql_mode")), QStringLiteral("SQL_mode"));
    EXPECT_EQ(MyVariableDisplayName(QStringLiteral("Table_cache")), QStringLiteral("Table_cache"));
}

TEST(MySQLServerProperties, TheGroupingTablesHaveTheirNodesAndRows) {
    // The totals guard the two long tables against a lost or doubled entry. Whoever adds or
    // removes a node or a name has to change the numbers here with it.
    const struct {
        const std::vector<TMyPropertyNode>& nodes;
        size_t count, rows;
    } tables[] = {{MyStatusNodes(), 21, 154}, {MyVariableNodes(), 20, 197}};
    for (const auto& t : tables) {
        EXPECT_EQ(t.nodes.size(), t.count);
        size_t rows = 0;
        for (const auto& n : t.nodes) rows += n.Names.size();
        EXPECT_EQ(rows, t.rows);
    }
}

TEST(MySQLServerProperties, InnoDBFiguresFromTheStatusText) {
    // The figures are listed in the order in which the status text brings them, not by name; the
    // comparison covers that order too.
    const QList<QPair<QString, QString>> recorded = {{"innodb_buffer_pool_size", "4056"},
                                                     {"innodb_buffer_free_buffers", "2429"},
                                                     {"innodb_buffer_pages_read", "156"},
                                                     {"innodb_buffer_pages_created", "5044"},
                                                     {"innodb_buffer_pages_written", "289"}};
    EXPECT_EQ(MyInnoDBFigures(RecordedInnoDBText()), recorded) << "MariaDB 10.11: the walk ends before \"Pages read ahead\"";
    // The cases set the rules of the walk: keywords match in any case and either line ending will
    // do. The line with the pages read ends it, so "Free buffers 3" after that line is not picked
    // up. Within the line the figures keep the order of the text, and an unknown word such as
    // "extra" is passed over.
    const struct {
        const char* text;
        QList<QPair<QString, QString>> figures;
    } cases[] = {
        {"BUFFER POOL AND MEMORY\r\nBuffer pool size   512\r\nFree buffers       0\r\nPages read 123, created 45, written 67\r\n",
         {{"innodb_buffer_pool_size", "512"},
          {"innodb_buffer_free_buffers", "0"},
          {"innodb_buffer_pages_read", "123"},
          {"innodb_buffer_pages_created", "45"},
          {"innodb_buffer_pages_written", "67"}}},
        {"buffer pool size 7\nPAGES READ 1\nFree buffers 3\n", {{"innodb_buffer_pool_size", "7"}, {"innodb_buffer_pages_read", "1"}}},
        {"Pages read 1, written 2, created 3, extra 4\n",
         {{"innodb_buffer_pages_read", "1"}, {"innodb_buffer_pages_written", "2"}, {"innodb_buffer_pages_created", "3"}}},
        {"no figures here\n", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(MyInnoDBFigures(QString::fromUtf8(c.text)), c.figures) << c.text;
}

// Replays the whole set of statements the properties window sends while it opens. Record has to
// come before Open, because Open already connects and reads everything.
class MySQLPropertiesWindowTest : public mymonitor::ReplayedMonitorFixture<TfrmMySQLManServerProperties> {
protected:
    // The status goes in under both statements, so a test need not know which of the two the
    // window picks for the server's version.
    void Record(const TPairs& status = RecordedStatus(), bool innoDB = true) {
        replay->OnSql(QStringLiteral("SHOW STATUS"), NameValue(QStringLiteral("Variable_name"), status));
        replay->OnSql(QStringLiteral("SHOW GLOBAL STATUS"), NameValue(QStringLiteral("Variable_name"), status));
        replay->OnSql(QStringLiteral("SHOW VARIABLES"), NameValue(QStringLiteral("Variable_name"), RecordedVariables()));
        replay->OnSql(QStringLiteral("SHOW ENGINES"), Engines(innoDB));
        replay->OnSql(QStringLiteral("SHOW ENGINE INNODB STATUS"), EngineStatus(RecordedInnoDBText()));
    }
    // The window on a new registration of the replayed server (each with a host of its own)
    TfrmMySQLManServerProperties* Open() {
        // The counter is raised within the condition: the first call sees 0 and takes db1, the
        // second sees 1 and, with the counter then at 2, takes db2.
        const QString host = m_opened++ ? QStringLiteral("db%1").arg(m_opened) : QStringLiteral("db1");
        window.reset(TfrmMySQLManServerProperties::Open(nullptr, Server(host, QStringLiteral("Shop"))));
        return window.get();
    }
    // Making the node the current one is what fills the grid, so the pairs can be read only
    // afterwards.
    QStringList Grouped(QTreeWidget* tree, QTreeWidgetItem* node, QTreeWidget* grid) {
        tree->setCurrentItem(node);
        return Pairs(grid);
    }

private:
    int m_opened = 0;
};

TEST_F(MySQLPropertiesWindowTest, TheSummaryStatusVariablesAndInnoDBFiguresOfANewerServer) {
    Record();
    TfrmMySQLManServerProperties* w = Open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Server Properties [Shop]"));
    EXPECT_EQ(w->pcServerProps->currentIndex(), 0) << "Info at start";
    // The recorded uptime of 90061 seconds shows as 25:01:01, and 180122 questions over that time
    // give the average of 2. The average and the version are added by the window after the
    // server's own figures.
    EXPECT_EQ(Pairs(w->grdInfo), (QStringList{"Flush Tables=1", "Open Tables=187", "Opens=211", "Questions=180122", "Slow Queries=0",
                                              "Threads=2", "Uptime=25:01:01", "Queries Per Second (AVG)=2",
                                              "Server Version=" + QLatin1String(kVersion)}))
        << "in the server's order";
    // The status is asked for twice because the summary and the status page each make their own
    // pass. The engines are asked before the InnoDB text, since their answer decides whether that
    // statement is sent at all.
    EXPECT_EQ(replay->Statements(), (QStringList{"SHOW GLOBAL STATUS", "SHOW GLOBAL STATUS", "SHOW VARIABLES", "SHOW ENGINES",
                                                 "SHOW ENGINE INNODB STATUS"}));
    // Every status row, then the five figures
    const QStringList all = Pairs(w->grdStatusAll);
    // The five InnoDB figures are appended to the server's rows; the exact total shows that no row
    // was dropped or doubled.
    ASSERT_EQ(all.size(), RecordedStatus().size() + 5);
    EXPECT_EQ(all.first(), QStringLiteral("Aborted_clients=3"));
    EXPECT_EQ(all.mid(all.size() - 5),
              (QStringList{"innodb_buffer_pool_size=4056", "innodb_buffer_free_buffers=2429", "innodb_buffer_pages_read=156",
                           "innodb_buffer_pages_created=5044", "innodb_buffer_pages_written=289"}));
    EXPECT_EQ(w->grdVariablesAll->topLevelItemCount(), RecordedVariables().size());
    EXPECT_EQ(Value(w->grdVariablesAll, QStringLiteral("port")), QStringLiteral("3307"));
    // Values such as the SQL mode are long lists, which the grid wraps.
    EXPECT_TRUE(w->grdVariablesAll->wordWrap());
    // Performance / InnoDB: the figures under the tree's spelling of their names
    EXPECT_EQ(Grouped(w->tvStatusVariables, w->StatusNode(QStringLiteral("Performance"), QStringLiteral("InnoDB")), w->grdStatus),
              (QStringList{"Innodb_buffer_free_buffers=2429", "Innodb_buffer_pages_created=5044", "Innodb_buffer_pages_read=156",
                           "Innodb_buffer_pages_written=289", "Innodb_buffer_pool_size=4056"}));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(MySQLPropertiesWindowTest, InnoDBFollowsTheServersVersionAndEngines) {
    // Three ways to decide. On newer servers the engine list counts, with DEFAULT or YES meaning
    // that InnoDB is there. The 5.0 and 5.1 servers here are judged by have_innodb and get the
    // older statement. The 4.x servers get no InnoDB statement, even where have_innodb says yes. A
    // version with the prefix "5.5.5-" before the MariaDB number is treated as a newer one.
    const struct {
        const char* version;
        bool innoDBEngine;
        const char* support;
        const char* haveInnoDB;  // nullptr: the server has no such variable
        bool figures;
        const char* statement;  // the InnoDB statement sent, "" for none
    } cases[] = {
        {kVersion, true, "DEFAULT", nullptr, true, "SHOW ENGINE INNODB STATUS"},
        {kVersion, true, "YES", nullptr, true, "SHOW ENGINE INNODB STATUS"},
        {kVersion, true, "NO", nullptr, false, ""},
        {kVersion, false, "", nullptr, false, ""},
        {"5.5.5-10.11.19-MariaDB", true, "DEFAULT", nullptr, true, "SHOW ENGINE INNODB STATUS"},
        {"5.0.51a-community", false, "", "YES", true, "SHOW INNODB STATUS"},
        {"5.1.30", false, "", "YES", true, "SHOW INNODB STATUS"},
        {"5.0.51a-community", false, "", "DISABLED", false, ""},
        {"4.1.22", false, "", "yes", false, ""},
        {"4.0.27", false, "", nullptr, false, ""},
    };
    for (const auto& c : cases) {
        // Replies, strictness and version are set up anew for each case and before Open, as the
        // window asks for everything while it opens.
        replay->Reset();
        replay->SetStrict(false);
        replay->SetServerVersion(QLatin1String(c.version));
        // A copy per case, so that the have_innodb added for one server does not carry over to the
        // next.
        TPairs variables = RecordedVariables();
        if (c.haveInnoDB) variables.append({QStringLiteral("have_innodb"), QLatin1String(c.haveInnoDB)});
        replay->OnSql(QStringLiteral("SHOW STATUS"), NameValue(QStringLiteral("Variable_name"), RecordedStatus()));
        replay->OnSql(QStringLiteral("SHOW GLOBAL STATUS"), NameValue(QStringLiteral("Variable_name"), RecordedStatus()));
        replay->OnSql(QStringLiteral("SHOW VARIABLES"), NameValue(QStringLiteral("Variable_name"), variables));
        replay->OnSql(QStringLiteral("SHOW ENGINES"), Engines(c.innoDBEngine, c.support));
        replay->OnSql(QStringLiteral("SHOW ENGINE INNODB STATUS"), EngineStatus(RecordedInnoDBText()));
        // The older statement gives its text in the first field
        ResultSet old;
        old.Columns = {{QStringLiteral("Status"), ftMemo}};
        // These numbers differ from the recorded ones, 123 pages read against 156, so the value in
        // the grid tells which statement's answer was used.
        old.Rows.append({QStringLiteral("Buffer pool size   512\nFree buffers       3\nPages read 123, created 45, written 67\n")});
        replay->OnSql(QStringLiteral("SHOW INNODB STATUS"), old);
        replay->ClearLog();
        TfrmMySQLManServerProperties* w = Open();
        const QStringList statements = replay->Statements();
        // The server's own counters from 5.0 on (a bare SHOW STATUS would be this connection's)
        EXPECT_EQ(statements.value(0), QLatin1String(c.version).startsWith(QLatin1String("4.")) ? QStringLiteral("SHOW STATUS")
                                                                                              : QStringLiteral("SHOW GLOBAL STATUS"))
            << c.version;
        // Reduces the log to the one InnoDB statement that was sent, or to an empty string, so
        // that it compares directly with the table's column.
        const QString sent = statements.contains(QStringLiteral("SHOW ENGINE INNODB STATUS"))
                                 ? QStringLiteral("SHOW ENGINE INNODB STATUS")
                                 : (statements.contains(QStringLiteral("SHOW INNODB STATUS")) ? QStringLiteral("SHOW INNODB STATUS") : QString());
        EXPECT_EQ(sent, QLatin1String(c.statement)) << c.version << " " << c.support;
        const QString pagesRead = Value(w->grdStatusAll, QStringLiteral("innodb_buffer_pages_read"));
        EXPECT_EQ(pagesRead != QLatin1String("<none>"), c.figures) << c.version << " " << c.support;
        EXPECT_EQ(w->grdStatusAll->topLevelItemCount(), RecordedStatus().size() + (c.figures ? 5 : 0)) << c.version;
        if (QLatin1String(c.statement) == QLatin1String("SHOW INNODB STATUS")) {
            EXPECT_EQ(pagesRead, QStringLiteral("123")) << "the older statement's first field";
        }
        // Without figures the node of Performance / InnoDB has no rows and is hidden
        QTreeWidgetItem* innoDB = w->StatusNode(QStringLiteral("Performance"), QStringLiteral("InnoDB"));
        const QStringList grouped = Grouped(w->tvStatusVariables, innoDB, w->grdStatus);
        ASSERT_EQ(grouped.size(), c.figures ? 5 : 0) << c.version;
        // A row ending in "=" would be a name without a value; names the server did not report
        // must be left out instead.
        for (const QString& row : grouped) EXPECT_FALSE(row.endsWith(QLatin1Char('='))) << row.toStdString() << " " << c.version;
        EXPECT_EQ(innoDB->isHidden(), !c.figures) << c.version;
        // The window goes before the next case resets the replay, so its disconnect belongs to
        // this case and does not land in the next one's log.
        window.reset();
    }
}

TEST_F(MySQLPropertiesWindowTest, AnUptimeOfZeroAndAFailedSummaryGiveZeroQueriesPerSecond) {
    // Only the uptime is changed to "0"; the questions stay at 180122, so the average has to avoid
    // a division by zero.
    Record(RecordedStatus(QStringLiteral("0")));
    TfrmMySQLManServerProperties* w = Open();
    EXPECT_EQ(Value(w->grdInfo, QStringLiteral("Uptime")), QStringLiteral("0:00:00"));
    EXPECT_EQ(Value(w->grdInfo, QStringLiteral("Queries Per Second (AVG)")), QStringLiteral("0"));
    window.reset();
    // The summary pass fails: only the average and the version
    replay->Reset();
    replay->SetStrict(false);
    replay->SetServerVersion(QLatin1String(kVersion));
    replay->OnSql(QStringLiteral("SHOW STATUS"), Reply{{}, -1, {QStringLiteral("Access denied")}, {}});
    replay->OnSql(QStringLiteral("SHOW GLOBAL STATUS"), Reply{{}, -1, {QStringLiteral("Access denied")}, {}});
    w = Open();
    // The average and the version do not depend on the failed statement's rows: without an uptime
    // the average is 0, and the version is still shown.
    EXPECT_EQ(Pairs(w->grdInfo), (QStringList{"Queries Per Second (AVG)=0", "Server Version=" + QLatin1String(kVersion)}));
    EXPECT_EQ(w->grdStatusAll->topLevelItemCount(), 0);
    EXPECT_TRUE(shown.isEmpty()) << "no message";
}

TEST_F(MySQLPropertiesWindowTest, TheGroupedGridsOfEveryNodeShowTheNamesTheServerReported) {
    Record();
    TfrmMySQLManServerProperties* w = Open();
    // Compares names without case because the tree and the server spell them differently. A name
    // the server did not report gives an empty string, and a reported but empty value is treated
    // the same way: no row is expected for either.
    auto valueOf = [](const TPairs& values, const QString& name) {
        for (const auto& [n, v] : values)
            if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
        return QString();
    };
    TPairs status = RecordedStatus();
    // The window adds these figures to the status values it groups, so the expected values need
    // them as well; otherwise the InnoDB node would be expected to be empty.
    for (const auto& f : MyInnoDBFigures(RecordedInnoDBText())) status.append(f);
    // Both trees go through the same loop. display is true for the variables only, whose names are
    // shown in the form MyVariableDisplayName gives; status names appear as the table writes them.
    const struct {
        QTreeWidget* tree;
        QTreeWidget* grid;
        const std::vector<TMyPropertyNode>& nodes;
        TPairs values;
        bool display;
    } trees[] = {{w->tvStatusVariables, w->grdStatus, MyStatusNodes(), status, false},
                 {w->tvSysGrouped, w->grdVariables, MyVariableNodes(), RecordedVariables(), true}};
    for (const auto& t : trees) {
        int present = 0, absent = 0;
        for (const TMyPropertyNode& n : t.nodes) {
            // A node of the table without a child name stands for the group itself, which the
            // lookup takes as an empty string.
            QTreeWidgetItem* node = t.tree == w->tvStatusVariables
                                        ? w->StatusNode(QLatin1String(n.Group), QLatin1String(n.Child ? n.Child : ""))
                                        : w->VariableNode(QLatin1String(n.Group), QLatin1String(n.Child ? n.Child : ""));
            ASSERT_NE(node, nullptr) << n.Group << " / " << (n.Child ? n.Child : "");
            EXPECT_TRUE(!n.Child || node->parent()) << n.Child;
            QStringList expected;
            // The expected rows follow the order of the table's names, not the order in which the
            // server reported them.
            for (const char* name : n.Names) {
                const QString v = valueOf(t.values, QLatin1String(name));
                (v.isEmpty() ? absent : present)++;
                if (!v.isEmpty())
                    expected << (t.display ? MyVariableDisplayName(QLatin1String(name)) : QLatin1String(name)) + QLatin1Char('=') + v;
            }
            EXPECT_EQ(Grouped(t.tree, node, t.grid), expected) << n.Group << " / " << (n.Child ? n.Child : "");
            // A node none of whose names the server reported is hidden (a group while no child shows)
            bool childShown = false;
            // A group with a visible child must stay visible whether or not it has rows of its
            // own, so its state is tested only while no child shows.
            for (int k = 0; k < node->childCount(); ++k) childShown = childShown || !node->child(k)->isHidden();
            if (n.Child || !childShown) EXPECT_EQ(node->isHidden(), expected.isEmpty()) << n.Group << " / " << (n.Child ? n.Child : "");
        }
        // Both sorts of name have to occur in each tree; if the server had reported all or none of
        // them, the loop would say nothing about leaving names out.
        EXPECT_GT(present, 5);
        EXPECT_GT(absent, 5) << "names these servers do not have are left out";
    }
    // The trees: groups with their children, fully expanded
    EXPECT_EQ(Column(w->tvStatusVariables), (QStringList{"General", "Performance", "Networking", "Commands Executed", "Miscellaneous"}));
    EXPECT_EQ(Column(w->tvSysGrouped), (QStringList{"General", "Connections", "SQL", "Memory", "Table Types"}));
    EXPECT_TRUE(w->tvSysGrouped->topLevelItem(4)->isExpanded());
    EXPECT_EQ(w->tvSysGrouped->topLevelItem(2)->childCount(), 3);
    // A group with no rows of its own empties the grid and shows while a child shows; the display names
    EXPECT_TRUE(Grouped(w->tvStatusVariables, w->StatusNode(QStringLiteral("Miscellaneous")), w->grdStatus).isEmpty());
    EXPECT_FALSE(w->StatusNode(QStringLiteral("Miscellaneous"))->isHidden());
    EXPECT_TRUE(Grouped(w->tvSysGrouped, w->VariableNode(QStringLiteral("SQL")), w->grdVariables)
                    .contains(QStringLiteral("SQL_mode=STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,"
                                             "NO_ENGINE_SUBSTITUTION")));
    // The tab bars bring "All Properties" to the front
    w->TabSet2->setCurrentIndex(1);
    EXPECT_EQ(w->nbVariables->currentWidget(), w->grdVariablesAll);
    w->TabSet2->setCurrentIndex(0);
    EXPECT_NE(w->nbVariables->currentWidget(), w->grdVariablesAll);
}

TEST_F(MySQLPropertiesWindowTest, RefreshConnectsAgainAndAStatementThatFailsKeepsTheGroupedValues) {
    Record();
    TfrmMySQLManServerProperties* w = Open();
    // The status page is brought to the front and a node chosen, because the refresh has to fill
    // the grouped grid for that choice again.
    w->pcServerProps->setCurrentIndex(1);
    w->tvStatusVariables->setCurrentItem(w->StatusNode(QStringLiteral("General"), QStringLiteral("Threads")));
    EXPECT_EQ(Pairs(w->grdStatus), (QStringList{"Threads_cached=4", "Threads_connected=9", "Threads_running=2"}));
    // The status statement fails from now on
    replay->OnSql(QStringLiteral("SHOW STATUS"), Reply{{}, -1, {QStringLiteral("Lost connection")}, {}});
    replay->OnSql(QStringLiteral("SHOW GLOBAL STATUS"), Reply{{}, -1, {QStringLiteral("Lost connection")}, {}});
    replay->ClearLog();
    w->btnRefresh->trigger();
    EXPECT_EQ(replay->CallLines().mid(0, 2), (QStringList{"disconnect", "connect"}));
    // The InnoDB figures come from a statement of their own, which still succeeds; that is why
    // they remain in the grid although the status statement failed.
    EXPECT_EQ(Column(w->grdStatusAll).join(QLatin1Char(' ')),
              QStringLiteral("innodb_buffer_pool_size innodb_buffer_free_buffers innodb_buffer_pages_read "
                             "innodb_buffer_pages_created innodb_buffer_pages_written"))
        << "every read starts from empty grids: the InnoDB figures alone";
    EXPECT_EQ(Pairs(w->grdStatus), (QStringList{"Threads_cached=4", "Threads_connected=9", "Threads_running=2"}))
        << "the status page's grouped grid filled again, from the values of the read before";
    EXPECT_EQ(w->grdVariablesAll->topLevelItemCount(), RecordedVariables().size());
    EXPECT_TRUE(shown.isEmpty());
    // Reconnecting fails: the error goes to the caller
    replay->SetConnectError(QStringLiteral("Can't connect to server on 'db1'"));
    // Without a connection there is nothing to read, so this error is not swallowed as a failed
    // statement is, but reaches the caller of DoRefresh.
    EXPECT_EQ(ErrorOf([&] { w->DoRefresh(); }), QStringLiteral("Can't connect to server on 'db1'"));
}

TEST_F(MySQLPropertiesWindowTest, AWindowWhoseFirstConnectFailsIsNotMade) {
    replay->SetConnectError(QStringLiteral("Access denied for user 'root'@'localhost'"));
    TMySQLServerRegistration* s = Server(QStringLiteral("db1"), QStringLiteral("Shop"));
    // The error leaves Open before a window is handed back, so there is nothing here to own or to
    // free.
    EXPECT_EQ(ErrorOf([&] { TfrmMySQLManServerProperties::Open(nullptr, s); }), QStringLiteral("Access denied for user 'root'@'localhost'"));
    EXPECT_TRUE(replay->Statements().isEmpty());
}

TEST_F(MySQLPropertiesWindowTest, EveryFlushItemIsAskedRunsOnTheWindowsConnectionThenRefreshesAndTells) {
    Record();
    // One item is refused so that the loop covers the failing path as well; the reply must be
    // there before that item is triggered.
    replay->OnSql(QStringLiteral("FLUSH HOSTS"), Reply{{}, -1, {QStringLiteral("Access denied; you need the RELOAD privilege")}, {}});
    TfrmMySQLManServerProperties* w = Open();
    const QString server = w->ServerRegistration()->Alias;
    // ASSERT, because the loop below indexes the menu's actions with the same count.
    ASSERT_EQ(w->pmFlush->actions().size(), kMyFlushTaskCount);
    for (int i = 0; i < kMyFlushTaskCount; ++i) {
        // The position in the menu, the index in miFlush and the value of the task are one and the
        // same number; an item inserted in only one of them would put captions and statements out
        // of step.
        const auto task = TMyFlushTask(i);
        EXPECT_EQ(w->pmFlush->actions()[i]->text(), MyFlushCaption(task));
        // Answered No: nothing runs
        replay->ClearLog();
        asked.clear();
        // After No not even a refresh may follow, so the log is expected to be entirely empty.
        answers = {mrNo};
        w->miFlush[i]->trigger();
        EXPECT_EQ(asked, QStringList{MyFlushQuestion(task, server)});
        EXPECT_TRUE(replay->CallLines().isEmpty()) << replay->CallLines().join(u'\n').toStdString();

        replay->ClearLog();
        shown.clear();
        asked.clear();
        // Two answers are needed: mrYes for the question and mrOk for the message that tells of
        // the success. A refused flush does not get as far as the second.
        answers = {mrYes, mrOk};
        w->miFlush[i]->trigger();
        const QStringList calls = replay->CallLines();
        ASSERT_FALSE(calls.isEmpty());
        EXPECT_EQ(calls[0], QStringLiteral("execute: FLUSH ") + MyFlushText(task)) << "on the window's connection: no connect first";
        if (task == ftHosts) {
            // The server's refusal is shown, and the window is not refreshed
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].contains(QStringLiteral("RELOAD privilege"))) << shown[0].toStdString();
            EXPECT_EQ(asked, QStringList{MyFlushQuestion(task, server)}) << "no word of success";
            EXPECT_EQ(calls.size(), 1) << "not refreshed";
            EXPECT_EQ(ErrorOf([&] { w->DoFlush(task); }), QStringLiteral("Access denied; you need the RELOAD privilege"))
                << "to its caller the refusal is the error";
            // The checks below expect a success message and a reconnect, neither of which follows
            // a refused flush.
            continue;
        }
        EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(asked, (QStringList{MyFlushQuestion(task, server), MyFlushDoneText(task, server)}));
        // The refresh after it: a new connection (a read lock goes with the old one)
        ASSERT_GE(calls.size(), 4);
        EXPECT_EQ(calls.mid(1, 3), (QStringList{"disconnect", "connect", "open: SHOW GLOBAL STATUS"})) << MyFlushText(task).toStdString();
    }
    // The read lock's question and answer say how long it holds
    EXPECT_TRUE(MyFlushQuestion(ftTablesWithReadLock, server).contains(QLatin1String("until UNLOCK TABLES or until the session")));
    EXPECT_TRUE(MyFlushDoneText(ftTablesWithReadLock, server).contains(QLatin1String("unlocked again")));
}

TEST_F(MySQLPropertiesWindowTest, TheGridsSortByAHeadingClick) {
    Record();
    TfrmMySQLManServerProperties* w = Open();
    TMySortedTree* grid = w->grdStatusAll;
    const QStringList read = Column(grid);
    grid->HeaderClicked(0);
    QStringList sorted = read;
    // The expected order is made from the grid's own texts, so the test does not depend on which
    // names the recording holds.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Column(grid), sorted);
    grid->HeaderClicked(0);
    std::reverse(sorted.begin(), sorted.end());
    EXPECT_EQ(Column(grid), sorted);
    // The refresh empties and fills the grid in the server's order; the descending sort chosen
    // before has to be applied again to the new rows.
    w->DoRefresh();
    EXPECT_EQ(Column(grid), sorted) << "sorted again after the refresh";
}

}  // namespace

// The recordings and the other files of the module's tests hold no path of the machine they were
// made on: the source tree, a home folder or the test servers' folders
TEST(MySQLRecordings, NoTestFileHoldsAPathOfTheMachine) {
    // Without the source folder there is nothing to search, so the test is skipped rather than
    // passed.
    if (klrtest::SourceDir().isEmpty()) GTEST_SKIP() << "KLR_TEST_SOURCE_DIR names no source tree (ctest sets it)";
    const QString folder = klrtest::SourceDir() + QStringLiteral("/tests/klro_mysql");
    // Written in parts, so that this file does not hold them whole
    QStringList needles{QStringLiteral("/wo") + QStringLiteral("rk/"), QStringLiteral("/ho") + QStringLiteral("me/"),
                        QStringLiteral("/ro") + QStringLiteral("ot/"), QStringLiteral("/var/") + QStringLiteral("lib/"),
                        QStringLiteral("test-") + QStringLiteral("servers/"), klrtest::SourceDir() + QLatin1Char('/')};
    const QString home = QDir::homePath();
    // A home folder that is just "/" is left out: with the slash added it would become "//", which
    // is found in the comments of nearly every source file.
    if (home.size() > 1) needles << home + QLatin1Char('/');
    int files = 0;
    // Searches the subfolders too, but only headers, sources and text files, the kinds in which
    // the recordings and tests are kept.
    QDirIterator it(folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.txt")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(f.readAll());
        ++files;
        // EXPECT rather than ASSERT, so that one run names every file and every path found in it.
        for (const QString& needle : needles) EXPECT_FALSE(text.contains(needle)) << path.toStdString() << " holds " << needle.toStdString();
    }
    // A wrong or empty folder would let the loop pass without reading anything; the minimum number
    // of files rules that out.
    EXPECT_GT(files, 20) << folder.toStdString();
}
