// The MySQL maintenance windows on the main road: the real main window with the modules of the bin
// folder, the MariaDB test server registered with its administrator (the backup writes files on
// the server), the test's own database opened into a navigator, and its "Maintenance" nodes: the
// check window with a check of every table, the analysis window, and the quick backup of two
// tables into a folder of the test's own through the backup options page and the backup window;
// the backup of all tables with the database's views, routines and triggers, loaded back.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTreeView>

#include <memory>
#include <utility>

#include "KlrMainRoad.h"
#include "MySQLRoadSteps.h"
#include "MySQLRoadDatabase.h"
#include "KlrMariaDBConnectionSupport.h"
#include "KlrTestSupport.h"
#include "fDatabaseNavigator.h"
#include "fMain.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"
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

namespace {

// The mariadb client or mariadb-dump run as the test servers' administrator (the password in the
// child's environment only); its output, with a failure added when it did not succeed
QString RunMariaDBTool(const QString& program, const QStringList& arguments, const QByteArray& input = QByteArray()) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MYSQL_PWD"), klrtest::Env("KLR_TEST_MYSQL_ADMIN_PASSWORD"));
    p.setProcessEnvironment(env);
    p.start(program, QStringList{QStringLiteral("--protocol=TCP"), QStringLiteral("--host=") + klrtest::Env("KLR_TEST_MYSQL_HOST"),
                                 QStringLiteral("--port=") + klrtest::Env("KLR_TEST_MYSQL_PORT"),
                                 QStringLiteral("--user=") + klrtest::Env("KLR_TEST_MYSQL_ADMIN_USER")} +
                         arguments);
    if (!p.waitForStarted(10000)) {
        ADD_FAILURE() << qPrintable(program) << " did not start";
        return QString();
    }
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        ADD_FAILURE() << qPrintable(program) << " failed: " << qPrintable(QString::fromUtf8(p.readAllStandardError()));
    return out;
}

// The database's definitions as mariadb-dump writes them, the database's name and the definers
// taken out
QString DefinitionsOf(const QString& db) {
    QString dump = RunMariaDBTool(QStringLiteral("mariadb-dump"), {QStringLiteral("--no-data"), QStringLiteral("--routines"), QStringLiteral("--triggers"),
                                                                  QStringLiteral("--skip-comments"), QStringLiteral("--skip-dump-date"), db});
    dump.replace(db, QStringLiteral("<db>"));
    dump.replace(QRegularExpression(QStringLiteral("DEFINER=`[^`]*`@`[^`]*`")), QStringLiteral("DEFINER=<definer>"));
    return dump;
}

}  // namespace

// "Backup all tables" of a database with tables, views (one reading another), a trigger, a procedure
// and a function: the backup says what it takes and what it leaves out (an event) before it runs;
// its files loaded into an empty database (the tables' definitions and rows, then the objects
// file with the mariadb client) give back every object and row
TEST_F(MainRoadTest, TheBackupOfAllTablesKeepsViewsRoutinesAndTriggers) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    if (klrtest::Env("KLR_TEST_MYSQL_ADMIN_USER").isEmpty()) GTEST_SKIP() << "the backup needs the test servers' administrator";
    if (QStandardPaths::findExecutable(QStringLiteral("mariadb")).isEmpty() || QStandardPaths::findExecutable(QStringLiteral("mariadb-dump")).isEmpty())
        GTEST_SKIP() << "the mariadb client is not installed";
    const QString db = QStringLiteral("klrtest_objbak_road_%1").arg(QCoreApplication::applicationPid());
    const QString copy = db + QStringLiteral("_copy");
    std::unique_ptr<TKLR_Connection> admin = klrmytest::NewServerConnection(QString());
    admin->SetUserName(klrtest::Env("KLR_TEST_MYSQL_ADMIN_USER"));
    admin->SetPassword(klrtest::Env("KLR_TEST_MYSQL_ADMIN_PASSWORD"));
    admin->Connect();
    struct Drop {
        TKLR_Connection* c;
        QStringList names;
        ~Drop() {
            for (const QString& n : names) try {
                    c->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS `") + n + QLatin1Char('`'));
                } catch (...) {
                }
        }
    } drop{admin.get(), {db, copy}};
    for (const QString& n : {db, copy}) {
        admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS `") + n + QLatin1Char('`'));
        admin->ExecuteDirect(QStringLiteral("CREATE DATABASE `") + n + QStringLiteral("` CHARACTER SET utf8mb4"));
    }
    for (const char* sql : {"CREATE TABLE orders (id INT PRIMARY KEY, amount INT) ENGINE=InnoDB",
                            "CREATE TABLE `order log` (id INT, note VARCHAR(40)) ENGINE=MyISAM",
                            "INSERT INTO orders VALUES (1, 10), (2, 25)", "INSERT INTO `order log` VALUES (1, 'first')",
                            "CREATE VIEW b_orders AS SELECT id, amount FROM orders WHERE amount > 5",
                            "CREATE VIEW a_big AS SELECT id FROM b_orders WHERE amount > 20",
                            "CREATE TRIGGER orders_ai AFTER INSERT ON orders FOR EACH ROW INSERT INTO `order log` VALUES (NEW.id, 'new')",
                            "CREATE PROCEDURE add_order(IN i INT, IN a INT) BEGIN INSERT INTO orders VALUES (i, a); SELECT 1; END",
                            "CREATE FUNCTION twice(x INT) RETURNS INT DETERMINISTIC RETURN x * 2",
                            "CREATE EVENT nightly ON SCHEDULE EVERY 1 DAY DISABLE DO DELETE FROM `order log`"})
        admin->ExecuteDirect(QStringLiteral("USE `") + db + QStringLiteral("`; ") + QString::fromUtf8(sql));

    ASSERT_NE(road.Start(), nullptr);
    const QString caption = QStringLiteral("MariaDB object backup %1").arg(QCoreApplication::applicationPid());
    QTreeView* tree =
        klrmytest::RoadConnected(road, caption, db, klrtest::Env("KLR_TEST_MYSQL_ADMIN_USER"), klrtest::Env("KLR_TEST_MYSQL_ADMIN_PASSWORD"));
    ASSERT_NE(tree, nullptr);
    const QModelIndex maintenance = road.Node(tree, {QStringLiteral("Management & Maintenance"), QStringLiteral("Maintenance")});
    ASSERT_TRUE(maintenance.isValid()) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.Expand(tree, maintenance));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7777));
    road.ClearShown();
    QWidget* backup = myroad::QuickBackup(road, tree, maintenance, folder.path(), {});
    ASSERT_NE(backup, nullptr) << qPrintable(road.ShownTexts().join('\n'));
    auto* output = backup->findChild<QPlainTextEdit*>(QStringLiteral("memOutput"));
    ASSERT_NE(output, nullptr);
    ASSERT_TRUE(road.WaitFor([&] { return output->toPlainText().endsWith(QStringLiteral("Finished!")); }))
        << qPrintable(output->toPlainText() + u'\n' + road.ShownTexts().join('\n'));
    const QString said = output->toPlainText();
    EXPECT_FALSE(said.contains(QLatin1String("error"))) << qPrintable(said);
    // What it takes and what it leaves, before the tables are written
    const qsizetype header = said.indexOf(QLatin1String("Table     "));
    for (const char* line : {"view a_big", "view b_orders", "procedure add_order", "function twice", "trigger orders_ai on table orders",
                             "Left out of this backup:\nevent nightly"})
        EXPECT_TRUE(said.indexOf(QLatin1String(line)) >= 0 && said.indexOf(QLatin1String(line)) < header) << line << '\n' << qPrintable(said);
    const QDir out(folder.path());
    EXPECT_EQ(out.entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("@objects.sql"), QStringLiteral("order@0020log.sql"), QStringLiteral("order@0020log.txt"),
                           QStringLiteral("orders.sql"), QStringLiteral("orders.txt")}));
    road.Settle(100);
    road.Picture(QStringLiteral("backup-of-objects"));

    // Loaded back: the tables, their rows, then the objects
    auto content = [&](const QString& name) {
        QFile f(out.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    for (const auto& [t, file] : {std::pair{QStringLiteral("orders"), QStringLiteral("orders")},
                                  std::pair{QStringLiteral("order log"), QStringLiteral("order@0020log")}}) {
        admin->ExecuteDirect(QStringLiteral("USE `") + copy + QStringLiteral("`; ") + QString::fromUtf8(content(file + QStringLiteral(".sql"))));
        admin->ExecuteDirect(QStringLiteral("USE `") + copy + QStringLiteral("`; LOAD DATA INFILE '") + out.filePath(file + QStringLiteral(".txt")) +
                             QStringLiteral("' INTO TABLE `") + t + QLatin1Char('`'));
    }
    RunMariaDBTool(QStringLiteral("mariadb"), {copy}, content(QStringLiteral("@objects.sql")));
    const QString original = DefinitionsOf(db);
    EXPECT_TRUE(original.contains(QLatin1String("CREATE DEFINER=<definer> PROCEDURE `add_order`"))) << qPrintable(original);
    EXPECT_EQ(DefinitionsOf(copy).toStdString(), original.toStdString());
    std::unique_ptr<TKLR_Dataset> rows(KLR_GetDataset(admin.get()));
    rows->GetSQL().SetText(QStringLiteral("SELECT (SELECT COUNT(*) FROM `") + copy + QStringLiteral("`.`order log`), `") + copy +
                           QStringLiteral("`.twice(21), (SELECT COUNT(*) FROM `") + copy + QStringLiteral("`.a_big)"));
    rows->Open();
    // The rows were loaded before the trigger: the log keeps its one row
    EXPECT_EQ(rows->GetFieldAsString(0), QStringLiteral("1"));
    EXPECT_EQ(rows->GetFieldAsString(1), QStringLiteral("42"));
    EXPECT_EQ(rows->GetFieldAsString(2), QStringLiteral("1"));
    rows->Close();
    road.KeepNothing();
}
