// The MySQL maintenance windows on the main road: the real main window with the modules of the bin
// folder, the MariaDB test server registered with its administrator (the backup writes files on
// the server), the test's own database opened into a navigator, and its "Maintenance" nodes: the
// check window with a check of every table, the analysis window, and the quick backup of two
// tables into a folder of the test's own through the backup options page and the backup window.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTreeView>

#include <memory>

#include "KlrMainRoad.h"
#include "MySQLRoadSteps.h"
#include "MySQLRoadDatabase.h"
#include "KlrMariaDBConnectionSupport.h"
#include "KlrTestSupport.h"
#include "fDatabaseNavigator.h"
#include "fMain.h"
#include "uKLR_Connection.h"
#include "uKLR_GUI.h"
#include "uServerProjectManager.h"

using klrroad::MainRoadTest;
using klrroad::TMainRoad;

using myroad::MdiWindowNamed;

TEST_F(MainRoadTest, TheMaintenanceNodesOpenTheCheckAnalysisAndBackupWindows) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    if (klrtest::Env("KLR_TEST_MYSQL_ADMIN_USER").isEmpty()) GTEST_SKIP() << "the backup needs the test servers' administrator";
    const QString db = QStringLiteral("klrtest_maint_road_%1").arg(QCoreApplication::applicationPid());
    std::unique_ptr<TKLR_Connection> admin = klrmytest::NewServerConnection(QString());
    admin->SetUserName(klrtest::Env("KLR_TEST_MYSQL_ADMIN_USER"));
    admin->SetPassword(klrtest::Env("KLR_TEST_MYSQL_ADMIN_PASSWORD"));
    admin->Connect();
    struct Drop {
        TKLR_Connection* c;
        QString name;
        ~Drop() {
            try {
                c->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS `") + name + QLatin1Char('`'));
            } catch (...) {
            }
        }
    } drop{admin.get(), db};
    admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS `") + db + QLatin1Char('`'));
    admin->ExecuteDirect(QStringLiteral("CREATE DATABASE `") + db + QStringLiteral("` CHARACTER SET utf8mb4"));
    for (const char* sql : {"CREATE TABLE `a b` (id INT, t VARCHAR(20)) ENGINE=MyISAM", "CREATE TABLE orders (id INT) ENGINE=MyISAM",
                            "CREATE TABLE `Zürich` (id INT) ENGINE=InnoDB", "INSERT INTO `a b` VALUES (1, 'it''s'), (2, 'Zürich')"})
        admin->ExecuteDirect(QStringLiteral("USE `") + db + QStringLiteral("`; ") + QString::fromUtf8(sql));

    ASSERT_NE(road.Start(), nullptr);
    const QString caption = QStringLiteral("MariaDB maintenance %1").arg(QCoreApplication::applicationPid());
    QTreeView* tree =
        klrmytest::RoadConnected(road, caption, db, klrtest::Env("KLR_TEST_MYSQL_ADMIN_USER"), klrtest::Env("KLR_TEST_MYSQL_ADMIN_PASSWORD"));
    ASSERT_NE(tree, nullptr);
    const QModelIndex maintenance = road.Node(tree, {QStringLiteral("Management & Maintenance"), QStringLiteral("Maintenance")});
    ASSERT_TRUE(maintenance.isValid()) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.Expand(tree, maintenance));
    road.ClearShown();

    // The check window: a check of every table, answered Yes to "check all"
    road.DoubleClick(tree, TMainRoad::Child(tree, maintenance, QStringLiteral("Check & Repair Tables")));
    QWidget* check = nullptr;
    ASSERT_TRUE(road.WaitFor([&] { return (check = MdiWindowNamed(road, QStringLiteral("frmMySQLManTableCheck"))) != nullptr; }))
        << qPrintable(road.ShownTexts().join('\n'));
    EXPECT_TRUE(road.ShownInMainWindow(check));
    EXPECT_EQ(check->windowTitle(), QStringLiteral("Check & Repair Tables [") + db + u']');
    // The window bar's button shows the "&" (doubled for the tab, which would take it for a mnemonic)
    EXPECT_TRUE(road.WindowBarCaptions().contains(QStringLiteral("Check && Repair Tables [") + db + u']'))
        << qPrintable(road.WindowBarCaptions().join(QStringLiteral(", ")));
    auto* rows = check->findChild<QTreeView*>(QStringLiteral("treeTables"));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(TMainRoad::Children(rows, QModelIndex()), (QStringList{QStringLiteral("a b"), QStringLiteral("orders"), QStringLiteral("Zürich")}));
    road.AnswerMessage(QStringLiteral("No tables selected"), mrYes);
    ASSERT_TRUE(road.PressToolButton(check, QStringLiteral("aCheckTables")));
    ASSERT_TRUE(road.WaitFor([&] { return rows->model()->index(0, 3).data().toString() == QStringLiteral("OK"); }));
    EXPECT_EQ(rows->model()->index(2, 1).data().toString(), QStringLiteral("check"));
    road.Settle(200);
    road.Picture(QStringLiteral("check-window"));

    // The analysis window: the MyISAM and InnoDB tables, analysed as it opens
    road.DoubleClick(tree, TMainRoad::Child(tree, maintenance, QStringLiteral("Analyze & Optimize Tables")));
    QWidget* analysis = nullptr;
    ASSERT_TRUE(road.WaitFor([&] { return (analysis = MdiWindowNamed(road, QStringLiteral("frmMySQLManTableAnalysis"))) != nullptr; }));
    EXPECT_TRUE(road.ShownInMainWindow(analysis));
    auto* analysed = analysis->findChild<QTreeView*>(QStringLiteral("treeTables"));
    ASSERT_NE(analysed, nullptr);
    EXPECT_EQ(TMainRoad::Children(analysed, QModelIndex()),
              (QStringList{db + QStringLiteral(".a b"), db + QStringLiteral(".orders"), db + QStringLiteral(".Zürich")}));
    road.Settle(200);
    road.Picture(QStringLiteral("analysis-window"));

    // The quick backup: two tables into a folder of the test's own
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7777));
    QWidget* backup = myroad::QuickBackup(road, tree, maintenance, folder.path(), {QStringLiteral("a b"), QStringLiteral("orders")}, [&](QDialog* d) {
        road.Picture(QStringLiteral("backup-options-page"));
        // The dialog is a window of its own: its picture beside the main window's
        if (const QString pictures = qEnvironmentVariable("KLR_ROAD_PICTURES"); !pictures.isEmpty())
            d->grab().save(QDir(pictures).filePath(QStringLiteral("MainRoadTest.TheMaintenanceNodesOpen-quick-backup-dialog.png")));
    });
    ASSERT_NE(backup, nullptr) << qPrintable(road.ShownTexts().join('\n'));
    EXPECT_TRUE(road.ShownInMainWindow(backup));
    auto* output = backup->findChild<QPlainTextEdit*>(QStringLiteral("memOutput"));
    ASSERT_NE(output, nullptr);
    ASSERT_TRUE(road.WaitFor([&] { return output->toPlainText().endsWith(QStringLiteral("Finished!")); }))
        << qPrintable(output->toPlainText() + u'\n' + road.ShownTexts().join('\n'));
    EXPECT_TRUE(road.ShownTexts().contains(QStringLiteral("Backup finished.")));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("a@0020b.sql"), QStringLiteral("a@0020b.txt"), QStringLiteral("orders.sql"), QStringLiteral("orders.txt")}));
    road.Settle(200);
    road.Picture(QStringLiteral("backup-window"));
    road.KeepNothing();
}

// A database of InnoDB tables, as today's servers make them: the analysis window lists them all
// and analyses them as it opens; "Optimize Tables" with nothing selected says so, and with a row
// chosen shows what the server answered to its OPTIMIZE TABLE
TEST_F(MainRoadTest, TheAnalysisWindowAnalysesAndOptimizesInnoDBTables) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    const QString db = QStringLiteral("klrtest_analyse_road_%1").arg(QCoreApplication::applicationPid());
    const KMySQLRoadDatabase scratch(db, QStringLiteral("CHARACTER SET utf8mb4"));
    scratch.Run({"CREATE TABLE `a b` (id INT PRIMARY KEY, t VARCHAR(20)) ENGINE=InnoDB", "CREATE TABLE `Zürich` (id INT) ENGINE=InnoDB",
                 "INSERT INTO `a b` VALUES (1, 'x'), (2, 'y')"});
    ASSERT_NE(road.Start(), nullptr);
    QTreeView* tree = klrmytest::RoadConnected(road, QStringLiteral("MariaDB analysis %1").arg(QCoreApplication::applicationPid()), db);
    ASSERT_NE(tree, nullptr);
    const QModelIndex maintenance = road.Node(tree, {QStringLiteral("Management & Maintenance"), QStringLiteral("Maintenance")});
    ASSERT_TRUE(maintenance.isValid()) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.Expand(tree, maintenance));
    road.ClearShown();
    road.DoubleClick(tree, TMainRoad::Child(tree, maintenance, QStringLiteral("Analyze & Optimize Tables")));
    QWidget* analysis = nullptr;
    ASSERT_TRUE(road.WaitFor([&] { return (analysis = MdiWindowNamed(road, QStringLiteral("frmMySQLManTableAnalysis"))) != nullptr; }))
        << qPrintable(road.ShownTexts().join('\n'));
    EXPECT_TRUE(road.ShownInMainWindow(analysis));
    auto* rows = analysis->findChild<QTreeView*>(QStringLiteral("treeTables"));
    ASSERT_NE(rows, nullptr);
    // What the program said, the tip of the day left out (it may come up meanwhile)
    const auto said = [&road = road] {
        QStringList texts = road.ShownTexts();
        texts.removeAll(QStringLiteral("Feature Tip"));
        return texts;
    };
    const auto column = [rows](int c) {
        QStringList texts;
        for (int r = 0; r < rows->model()->rowCount(); ++r) texts << rows->model()->index(r, c).data().toString();
        return texts;
    };
    EXPECT_EQ(column(0), (QStringList{db + QStringLiteral(".a b"), db + QStringLiteral(".Zürich")}));
    EXPECT_EQ(column(1), QStringList(2, QStringLiteral("analyze")));
    EXPECT_EQ(column(2), QStringList(2, QStringLiteral("status")));
    EXPECT_TRUE(said().isEmpty()) << qPrintable(said().join('\n'));

    // Nothing selected: told so
    ASSERT_TRUE(road.PressToolButton(analysis, QStringLiteral("aOptimizeTables")));
    ASSERT_TRUE(road.WaitFor([&] { return !said().isEmpty(); }));
    EXPECT_TRUE(said().join('\n').contains(QLatin1String("No tables selected"))) << qPrintable(said().join('\n'));
    road.ClearShown();

    // The second row chosen: its row shows the server's answer to the OPTIMIZE, the first a fresh analysis
    road.Click(rows, rows->model()->index(1, 0));
    ASSERT_TRUE(road.PressToolButton(analysis, QStringLiteral("aOptimizeTables")));
    ASSERT_TRUE(road.WaitFor([&] { return column(1) == QStringList{QStringLiteral("analyze"), QStringLiteral("optimize")}; }))
        << qPrintable(column(1).join(u',') + u'\n' + road.ShownTexts().join('\n'));
    EXPECT_FALSE(column(3).last().isEmpty());
    EXPECT_TRUE(said().isEmpty()) << qPrintable(said().join('\n'));
    road.Settle(100);
    road.Picture(QStringLiteral("analysis-innodb"));
    road.KeepNothing();
}
