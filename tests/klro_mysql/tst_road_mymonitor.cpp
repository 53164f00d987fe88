// The MySQL server processes and server properties windows on the main road: the real main
// window with the modules of the bin folder, the MariaDB test server registered, each window
// opened from the server's popup menu ("Administration & Maintenance") into the main window's
// work area, used there (a refresh, a chosen process and its statement; the status tree's
// groups), its refresh interval remembered from one opening to the next, and closed; the grouped
// variables as this server reports them.
#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

#include <memory>

#include "KlrMainRoad.h"
#include "KlrTestSupport.h"
#include "MySQLRoadSteps.h"
#include "MySQLRoadDatabase.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"
#include "uKLR_GUI.h"
#include "uServerProjectManager.h"

using klrroad::MainRoadTest;
using klrroad::TMainRoad;

using myroad::MdiWindowOf;

// The test runs as one sequence on a single registered server: find its node in the Enterprise
// Manager tree, open and close the processes window twice, then open the properties window. The
// node's index is looked up once and used for the right clicks of both windows, so the tree must
// keep its shape between them.
TEST_F(MainRoadTest, TheMySQLServerWindowsOpenFromTheServersMenuIntoTheMainWindow) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    ASSERT_NE(road.Start(), nullptr);
    // The process id keeps this caption apart from that of another run, and the same text is
    // expected later in the window titles.
    const QString caption = QStringLiteral("MariaDB monitor %1").arg(QCoreApplication::applicationPid());
    KStringList attributes;
    attributes.SetValue(QStringLiteral("PORT"), klrtest::Env("KLR_TEST_MYSQL_PORT"));
    ASSERT_NE(ServerProjectManager()->CreateNewServerProject(klrtest::Env("KLR_TEST_MYSQL_HOST"), caption,
                                                            klrtest::Env("KLR_TEST_MYSQL_USER"),
                                                            klrtest::Env("KLR_TEST_MYSQL_PASSWORD"), ctMySQL, attributes),
              nullptr);
    QTreeView* em = road.EnterpriseManagerTree();
    ASSERT_NE(em, nullptr);
    QModelIndex server;
    // The lambda stores the index as a side effect, so `server` is valid once the wait succeeds
    // and still invalid when it times out.
    ASSERT_TRUE(road.WaitFor([&] {
        server = road.Node(em, {QStringLiteral("Servers"), caption});
        return server.isValid();
    })) << qPrintable(road.NodeMiss());
    // Texts shown during start and registration are dropped here. The emptiness check at the end
    // of the test therefore covers just what the two windows caused.
    road.ClearShown();

    // The processes window, twice: the interval chosen the first time is there the second
    int interval = 0;
    // Round 0 expects the interval 30 and changes it to 45. Round 1 opens a new window and reads
    // the value without touching it, so a 45 there can only have been carried over from the first
    // window.
    for (int round = 0; round < 2; ++round) {
        QMenu* popup = road.RightClick(em, server);
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(road.Choose(popup, QStringLiteral("Administration & Maintenance|Server Processes...")));
        QWidget* w = nullptr;
        // The assignment inside the condition leaves the found window in `w` for the steps after
        // the wait.
        ASSERT_TRUE(road.WaitFor([&] { return (w = MdiWindowOf(road, "TfrmMySQLManServerProcesses")) != nullptr; }))
            << qPrintable(road.ShownTexts().join('\n'));
        EXPECT_TRUE(road.ShownInMdiArea(w));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Server Processes [") + caption + QLatin1Char(']'));
        auto* edRefresh = w->findChild<QSpinBox*>(QStringLiteral("edRefresh"));
        auto* tree = w->findChild<QTreeWidget*>(QStringLiteral("treeProcesses"));
        ASSERT_NE(edRefresh, nullptr);
        ASSERT_NE(tree, nullptr);
        if (round == 0) {
            EXPECT_EQ(edRefresh->value(), 30);
            edRefresh->setValue(45);
        } else {
            interval = edRefresh->value();
        }
        // Its own connection is among the threads; "Refresh" from its toolbar reads them again
        ASSERT_TRUE(road.PressToolButton(w, QStringLiteral("btnRefresh")));
        // The refresh sends a statement which the server lists among its running threads, so one
        // row must carry "show full processlist" in column 7. If several rows carry it, the last
        // one is taken.
        ASSERT_TRUE(road.WaitFor([&] { return tree->topLevelItemCount() > 0; }));
        QTreeWidgetItem* own = nullptr;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(7) == QLatin1String("show full processlist")) own = tree->topLevelItem(i);
        ASSERT_NE(own, nullptr);
        road.Click(tree, tree->indexFromItem(own));
        QWidget* memo = w->findChild<QWidget*>(QStringLiteral("memStatement"));
        ASSERT_NE(memo, nullptr);
        EXPECT_TRUE(memo->isVisible());
        if (round == 0) road.Picture(QStringLiteral("mysql-server-processes"));
        // The wait after the close matters for the next round. Without it MdiWindowOf could find
        // the window that is still closing and take it for the newly opened one.
        road.CloseMdiWindow(w);
        ASSERT_TRUE(road.WaitFor([&] { return MdiWindowOf(road, "TfrmMySQLManServerProcesses") == nullptr; }));
    }
    EXPECT_EQ(interval, 45) << "the interval is remembered";

    // The properties window: its summary, and the status page's groups
    QMenu* popup = road.RightClick(em, server);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Administration & Maintenance|Server Properties and Status...")));
    QWidget* w = nullptr;
    ASSERT_TRUE(road.WaitFor([&] { return (w = MdiWindowOf(road, "TfrmMySQLManServerProperties")) != nullptr; }))
        << qPrintable(road.ShownTexts().join('\n'));
    EXPECT_TRUE(road.ShownInMdiArea(w));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Server Properties [") + caption + QLatin1Char(']'));
    auto* info = w->findChild<QTreeWidget*>(QStringLiteral("grdInfo"));
    ASSERT_NE(info, nullptr);
    // The version stays empty when no "Server Version" row exists, so a missing row fails the
    // check below just as a wrong value does.
    QString version;
    for (int i = 0; i < info->topLevelItemCount(); ++i)
        if (info->topLevelItem(i)->text(0) == QLatin1String("Server Version")) version = info->topLevelItem(i)->text(1);
    EXPECT_TRUE(version.contains(QStringLiteral("MariaDB"))) << version.toStdString();
    road.Picture(QStringLiteral("mysql-server-properties"));
    auto* pages = w->findChild<QTabWidget*>(QStringLiteral("pcServerProps"));
    auto* status = w->findChild<QTreeWidget*>(QStringLiteral("tvStatusVariables"));
    auto* grid = w->findChild<QTreeWidget*>(QStringLiteral("grdStatus"));
    ASSERT_TRUE(pages && status && grid);
    // The page is switched by index. The wait makes sure that the status tree is visible before a
    // mouse click is aimed at one of its rows.
    pages->setCurrentIndex(1);
    ASSERT_TRUE(road.WaitFor([&] { return status->isVisible(); }));
    // This is the first child of the first group. Its four rows are expected exactly, so a
    // variable added to or removed from that node changes the number below.
    road.Click(status, status->indexFromItem(status->topLevelItem(0)->child(0)));
    EXPECT_EQ(grid->topLevelItemCount(), 4) << "General / Threads";
    road.CloseMdiWindow(w);
    ASSERT_TRUE(road.WaitFor([&] { return MdiWindowOf(road, "TfrmMySQLManServerProperties") == nullptr; }));
    EXPECT_TRUE(road.ShownTexts().isEmpty()) << qPrintable(road.ShownTexts().join('\n'));
}

// The properties window's grouped variables on this server: every node shown lists only names the
// server reports (none of the older servers' have_innodb, innodb_additional_mem_pool_size, no BDB
// group)
TEST_F(MainRoadTest, TheGroupedServerVariablesShowWhatTheServerReports) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    // The reference list is read over a connection of the test's own before the program starts.
    // The inner block destroys the cursor first and then the connection, so neither is open while
    // the windows are used.
    KStringList reported;
    {
        std::unique_ptr<TKLR_Connection> c = klrmytest::NewServerConnection(QString());
        c->Connect();
        std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(c.get()));
        q->GetSQL().SetText(QStringLiteral("SHOW VARIABLES"));
        q->Open();
        for (; !q->GetEof(); q->Next()) reported.SetValue(q->GetFieldAsString(0), q->GetFieldAsString(1));
        q->Close();
    }
    // A short list would mean that SHOW VARIABLES was not read properly, and the lookups below
    // would then fail one by one with misleading messages.
    ASSERT_GT(reported.Count(), 100);
    ASSERT_NE(road.Start(), nullptr);
    const QString caption = QStringLiteral("MariaDB variables %1").arg(QCoreApplication::applicationPid());
    ASSERT_NE(klrmytest::RegisterRoadServer(road, caption), nullptr);
    QTreeView* em = road.EnterpriseManagerTree();
    ASSERT_NE(em, nullptr);
    const QModelIndex server = road.Node(em, {QStringLiteral("Servers"), caption});
    ASSERT_TRUE(server.isValid()) << qPrintable(road.NodeMiss());
    QMenu* popup = road.RightClick(em, server);
    // The popup is tested first, so a missing menu ends the test here instead of being handed to
    // Choose.
    ASSERT_TRUE(popup && road.Choose(popup, QStringLiteral("Administration & Maintenance|Server Properties and Status...")));
    QWidget* w = nullptr;
    ASSERT_TRUE(road.WaitFor([&] { return (w = MdiWindowOf(road, "TfrmMySQLManServerProperties")) != nullptr; }))
        << qPrintable(road.ShownTexts().join('\n'));
    auto* pages = w->findChild<QTabWidget*>(QStringLiteral("pcServerProps"));
    auto* tree = w->findChild<QTreeWidget*>(QStringLiteral("tvSysGrouped"));
    auto* grid = w->findChild<QTreeWidget*>(QStringLiteral("grdVariables"));
    ASSERT_TRUE(pages && tree && grid);
    pages->setCurrentIndex(2);
    ASSERT_TRUE(road.WaitFor([&] { return tree->isVisible(); }));
    QStringList shownNodes, rows;
    int checked = 0;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* group = tree->topLevelItem(i);
        // The index -1 stands for the group itself and the values from 0 on for its children. A
        // group with two children is visited as -1, 0, 1, so variables listed at the group node
        // are checked too.
        for (int k = -1; k < group->childCount(); ++k) {
            QTreeWidgetItem* node = k < 0 ? group : group->child(k);
            // A tree item's hidden flag is its own: a child of a hidden group can still report
            // that it is not hidden. The parent is therefore asked as well.
            if (node->isHidden() || (node->parent() && node->parent()->isHidden())) continue;
            // A child is recorded with its group, as in "Table Types/InnoDB", and a group by its
            // own text. The two checks after the loop look for that form.
            shownNodes << (node->parent() ? node->parent()->text(0) + u'/' : QString()) + node->text(0);
            road.Click(tree, tree->indexFromItem(node));
            for (int r = 0; r < grid->topLevelItemCount(); ++r) {
                const QString name = grid->topLevelItem(r)->text(0), value = grid->topLevelItem(r)->text(1);
                rows << name;
                // The grid shows names with a capital first letter while the server reports them
                // in lower case. The lookup therefore depends on the list finding a name whatever
                // its case.
                EXPECT_GE(reported.IndexOfName(name), 0) << qPrintable(shownNodes.last() + u' ' + name) << " is not reported by the server";
                // Values that do not change while the test runs
                if (name == QLatin1String("Version") || name == QLatin1String("Port") || name == QLatin1String("Datadir"))
                    EXPECT_EQ(value, reported.Values(name)) << qPrintable(name);
                ++checked;
            }
        }
    }
    // Without this lower bound the test would pass when the tree or the grid stayed empty, since
    // the loops would then have checked nothing.
    EXPECT_GT(checked, 50);
    EXPECT_FALSE(shownNodes.contains(QStringLiteral("Table Types/BDB"))) << qPrintable(shownNodes.join(u' '));
    EXPECT_TRUE(shownNodes.contains(QStringLiteral("Table Types/InnoDB"))) << qPrintable(shownNodes.join(u' '));
    // These names are searched in the rows gathered from the visited nodes, whatever their case,
    // so a different spelling in the grid cannot hide them.
    for (const QString& absent : {QStringLiteral("Have_innodb"), QStringLiteral("Innodb_additional_mem_pool_size")})
        EXPECT_FALSE(rows.contains(absent, Qt::CaseInsensitive)) << qPrintable(absent);
    road.CloseMdiWindow(w);
    road.KeepNothing();
}
