// The MySQL user's road through the real program in one home, in the order a user takes it, on the
// MariaDB test server as its administrator (the backup writes files on the server, the user
// manager and the process list need the rights): the server registered through the MySQL login
// page of the "Register Server" wizard, the fixture database through "Register Additional
// Database..." (the file of registered databases holds no password), the user manager (an account
// made, logged in with, changed, dropped, its login refused), "Check & Repair Tables" and
// "Analyze & Optimize Tables" on MyISAM and InnoDB tables, "Server Properties and Status...",
// "Flush" > "Status", "Server Processes..." with a second connection listed and killed, and
// "Backup Database..." of two tables into a folder of the test's own. Each result is checked on
// the server with a connection of the test's own.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

#include <atomic>
#include <memory>
#include <thread>

#include "KlrMainRoad.h"
#include "KlrMariaDBConnectionSupport.h"
#include "KlrTestSupport.h"
#include "MySQLAdminAccount.h"
#include "MySQLRoadSteps.h"
#include "fDatabaseNavigator.h"
#include "fMain.h"
#include "uKLR_Connection.h"
#include "uKLR_GUI.h"
#include "uKLR_Statement.h"
#include "uServerProjectManager.h"

using klrroad::MainRoadTest;
using klrroad::TMainRoad;

namespace {

// The test fixture holds an administrator's connection for setting up, checking and clearing away,
// next to the program that the base class drives. The helpers ask the server through that
// connection, so a result counts when the server itself shows it, not when a window says so.
class MyOrderedRoad : public MainRoadTest {
protected:
    // The base class is set up first. The names must be filled in before Drop(), which builds its
    // statements from them; that call clears away anything left under the same names by an earlier
    // run with the same process id.
    void SetUp() override {
        MainRoadTest::SetUp();
        KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
        if (klrtest::Env("KLR_TEST_MYSQL_ADMIN_USER").isEmpty()) {
            // FAIL and GTEST_SKIP both return from SetUp, so nothing below runs without an
            // administrator. A missing setting is a failure in CI and a skip elsewhere.
            if (klrtest::InCI()) FAIL() << "the road needs the test servers' administrator";
            GTEST_SKIP() << "the road needs the test servers' administrator";
        }
        // An ASSERT inside Open() leaves just Open(); the macro around the call makes SetUp stop
        // as well, before the connection is used.
        ASSERT_NO_FATAL_FAILURE(admin.Open());
        db = QStringLiteral("klrtest_myordered_%1").arg(QCoreApplication::applicationPid());
        // The space in the account's name is deliberate test data: it gets through only where the
        // name is quoted. The process id in both names keeps test programs running at the same
        // time apart.
        account = QStringLiteral("klrtest_ordered %1").arg(QCoreApplication::applicationPid());
        Drop();
    }
    // The fixture database, made after the server's registration read the server's databases:
    // MyISAM tables and an InnoDB one
    void MakeFixture() {
        // The fixture's names need quoting too: a space in one table, an umlaut in another. The
        // database is created in a call of its own because the loop's statements start with USE on
        // it.
        admin.Run(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(db));
        for (const char* sql : {"CREATE TABLE `a b` (id INT PRIMARY KEY, t VARCHAR(20)) ENGINE=MyISAM",
                                "CREATE TABLE orders (id INT PRIMARY KEY, t VARCHAR(200)) ENGINE=MyISAM",
                                "CREATE TABLE `Zürich` (id INT PRIMARY KEY) ENGINE=InnoDB",
                                "INSERT INTO `a b` VALUES (1, 'it''s'), (2, 'Zürich')",
                                // rows deleted from the middle leave free space that an optimise gives back
                                "INSERT INTO orders SELECT seq, REPEAT('x', 150) FROM seq_1_to_300", "DELETE FROM orders WHERE id % 2 = 0"})
            admin.shared->ExecuteDirect(QStringLiteral("USE `") + db + QStringLiteral("`; ") + QString::fromUtf8(sql));
    }
    void TearDown() override {
        // When SetUp skipped or failed before the connection was opened there is nothing to drop,
        // and Drop() would go through a null pointer.
        if (admin.shared) Drop();
        MainRoadTest::TearDown();
    }
    void Drop() {
        // The try block is the body of the loop, so each statement has its own: if dropping the
        // database fails, the account is still dropped. Errors are swallowed because this is
        // clearing up and must not hide the test's own result.
        for (const QString& sql : {QStringLiteral("DROP DATABASE IF EXISTS `") + db + u'`',
                                   QStringLiteral("DROP USER IF EXISTS '") + account + QStringLiteral("'@'%'")}) try {
                admin.shared->ExecuteDirect(sql);
            } catch (...) {
            }
    }
    QString Value(const QString& sql) { return klrmytest::FirstValue(admin.shared.get(), sql); }
    QString TableValue(const QString& column, const QString& table) {
        // A NULL column comes back as the text <null>, which lets the test tell "never set" from a
        // value. CHECK_TIME, for example, reads <null> until the table has been checked.
        return Value(QStringLiteral("SELECT IFNULL(%1, '<null>') FROM information_schema.TABLES WHERE TABLE_SCHEMA = '%2' AND TABLE_NAME = '%3'")
                         .arg(column, db, table));
    }
    // Logs in as the account; empty when the server let it in, else its refusal
    QString LogIn(const QString& password) {
        // A fresh connection for each call, so the password is tried anew by the server; it is
        // released on return and leaves no session of the account behind.
        std::unique_ptr<TKLR_Connection> c = klrmytest::NewServerConnection(QString());
        c->SetServerName(admin.host);
        c->GetParams().SetValue(QStringLiteral("PORT"), admin.port);
        c->SetUserName(account);
        c->SetPassword(password);
        try {
            c->Connect();
            // Getting in is not enough, since a server can match a login to a different account.
            // CURRENT_USER() gives the account that was matched as name@host, for example
            // "klrtest_ordered 4711@%", so the text must start with the account's name. Any other
            // answer gives a text that is not empty and counts as a failed login.
            return klrmytest::FirstValue(c.get(), QStringLiteral("SELECT CURRENT_USER()")).startsWith(account) ? QString()
                                                                                                             : QStringLiteral("someone else");
        } catch (const std::exception& e) {
            return QStringLiteral("refused: ") + QString::fromUtf8(e.what());
        }
    }
    // The window a double click on the navigator's maintenance node opens
    QWidget* FromMaintenance(QTreeView* tree, const QModelIndex& maintenance, const QString& node, const QString& objectName) {
        road.DoubleClick(tree, TMainRoad::Child(tree, maintenance, node));
        QWidget* w = nullptr;
        // The result of the wait is not looked at: if the window never appears, w is still null
        // and the caller's ASSERT on the returned pointer reports it.
        road.WaitFor([&] { return (w = myroad::MdiWindowNamed(road, objectName)) != nullptr; });
        return w;
    }
    // The window an item of the server's "Administration & Maintenance" opens
    QWidget* FromServerMenu(QTreeView* em, const QString& item, const char* className) {
        road.ShowEnterpriseManager();
        QMenu* popup = road.RightClick(em, road.Node(em, {QStringLiteral("Servers"), caption}));
        if (!popup) {
            ADD_FAILURE() << "no popup on the server " << qPrintable(road.NodeMiss());
            return nullptr;
        }
        if (!road.Choose(popup, QStringLiteral("Administration & Maintenance|") + item)) {
            ADD_FAILURE() << "no " << qPrintable(item) << " in " << qPrintable(TMainRoad::Items(popup).join(u','));
            // The popup is still open when the item was not found; it is closed so that it does
            // not stay in the way of what follows.
            road.CloseMenus();
            return nullptr;
        }
        QWidget* w = nullptr;
        road.WaitFor([&] { return (w = myroad::MdiWindowOf(road, className)) != nullptr; });
        return w;
    }

    // The navigator's tab of the left pane in front, as a click on it brings it
    bool ShowNavigator() {
        for (QTabBar* tabs : road.Main()->findChildren<QTabBar*>()) {
            if (!tabs->isVisible() || tabs->inherits("TMainWindowBar")) continue;
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i).contains(db) || tabs->tabToolTip(i).contains(db)) {
                    if (tabs->currentIndex() != i) QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(i).center());
                    road.Settle(50);
                    return road.ShownInMainWindow(road.NavigatorTree());
                }
        }
        return road.ShownInMainWindow(road.NavigatorTree());
    }

    // Opened in SetUp and kept for the whole test; the statements that check the server or clear
    // up go through its shared connection.
    myreg::TAdminAccount admin;
    QString db, account, caption;
};

}  // namespace

// The steps build on one another: the caption, the registered database and the navigator's tree
// from the first part are used down to the backup. ASSERT guards what later steps cannot do
// without, EXPECT the results after which the road can go on. The numbers in the step comments
// need not follow on from each other.
TEST_F(MyOrderedRoad, RegistrationAccountsMaintenanceMonitorAndBackupOneAfterTheOther) {
    ASSERT_NE(road.Start(), nullptr);
    road.DesktopRoom();
    caption = QStringLiteral("MariaDB ordered %1").arg(QCoreApplication::applicationPid());
    QTreeView* em = road.EnterpriseManagerTree();
    ASSERT_NE(em, nullptr);

    // 1. The server through the login page, its login tested: no question, no message
    road.ClearShown();
    bool frameSeen = false;
    ASSERT_TRUE(myroad::RegisterThroughLoginPage(road, {admin.host, admin.port, caption, admin.user, admin.password}, &frameSeen));
    EXPECT_TRUE(frameSeen);
    EXPECT_EQ(road.ShownTexts(), QStringList{QStringLiteral("Register Server")}) << "the wizard alone";
    TKLR_ServerRegistration* registration = myroad::Registration(caption);
    ASSERT_NE(registration, nullptr);
    EXPECT_EQ(registration->Attributes.Values(QStringLiteral("PORT")), admin.port);
    const QModelIndex server = road.Node(em, {QStringLiteral("Servers"), caption});
    ASSERT_TRUE(server.isValid()) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.Expand(em, server));
    // the administration's two nodes, each with its picture
    const QModelIndex administration = road.Node(em, {QStringLiteral("Servers"), caption, QStringLiteral("Server Administration")});
    ASSERT_TRUE(road.Expand(em, administration));
    for (const QString& node : {QStringLiteral("Processes"), QStringLiteral("Properties & Status")}) {
        const QModelIndex at = road.Node(em, {QStringLiteral("Servers"), caption, QStringLiteral("Server Administration"), node});
        ASSERT_TRUE(at.isValid()) << qPrintable(road.NodeMiss());
        EXPECT_FALSE(at.data(Qt::DecorationRole).value<QIcon>().isNull()) << qPrintable(node) << " has no picture";
    }
    // the fixture database, made now, registered in the file without its password
    ASSERT_NO_FATAL_FAILURE(MakeFixture());
    const QStringList databases{QStringLiteral("Servers"), caption, QStringLiteral("Databases")};
    ASSERT_TRUE(myroad::RegisterAdditionalDatabase(road, em, databases, db, admin.password)) << qPrintable(road.ShownTexts().join('\n'));
    const QString fileName = road.Home() + QStringLiteral("/data/EM/mydbs27.klr");
    // Reads the file again at each call and gives an empty array while it cannot be opened, so it
    // can be polled before the file has been written.
    auto fileText = [&] {
        QFile f(fileName);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    ASSERT_TRUE(road.WaitFor([&] { return fileText().contains(db.toUtf8()); })) << qPrintable(QString::fromUtf8(fileText()));
    // Checked after the wait has found the database's name in the file; an absent or still empty
    // file would pass this check without proving anything.
    EXPECT_FALSE(fileText().contains(admin.password.toUtf8())) << "no password in the file";
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = '%1'").arg(db)), QStringLiteral("1"));
    // Set up before "Connect", so that a confirmation on the way is answered with Yes. For other
    // kinds of prompt it returns false and leaves the answer untouched.
    road.Respond([](const KPromptRequest& r, KPromptAnswer& a) {
        if (r.kind != KPromptRequest::Confirmation) return false;
        a.result = mrYes;
        return true;
    });
    const QModelIndex mine = road.Node(em, QStringList(databases) << db);
    ASSERT_TRUE(mine.isValid()) << qPrintable(road.NodeMiss());
    QMenu* popup = road.RightClick(em, mine);
    ASSERT_TRUE(popup && road.Choose(popup, QStringLiteral("Connect")));
    ASSERT_TRUE(road.WaitFor([&] { return road.Navigator() != nullptr; })) << qPrintable(road.ShownTexts().join('\n'));
    QTreeView* tree = road.NavigatorTree();
    // The check, analysis and backup steps use this index again, so the navigator's tree must keep
    // these rows in place until then.
    const QModelIndex maintenance = road.Node(tree, {QStringLiteral("Management & Maintenance"), QStringLiteral("Maintenance")});
    ASSERT_TRUE(maintenance.isValid()) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.Expand(tree, maintenance));

    // 7. The user manager: an account made with Select, logged in with, changed (a new password,
    // Insert for Select), dropped; its login then refused
    QWidget* manager = myroad::OpenUserManager(road, em, caption);
    ASSERT_NE(manager, nullptr) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join('\n'));
    auto* users = manager->findChild<QTableView*>(QStringLiteral("grdUsers"));
    ASSERT_NE(users, nullptr);
    ASSERT_TRUE(road.WaitFor([&] { return users->model()->rowCount() > 0; }));
    // An account is a name together with a host, so both columns must match. The row is searched
    // for at each call because its place can change as accounts come and go; -1 means it is not
    // listed.
    auto rowOf = [&] {
        for (int r = 0; r < users->model()->rowCount(); ++r)
            if (users->model()->index(r, 0).data().toString() == account && users->model()->index(r, 1).data().toString() == QLatin1String("%"))
                return r;
        return -1;
    };
    // Makes the account's row the current one for the Edit and Delete buttons. Scrolling comes
    // first, since a click needs the row to be visible.
    auto choose = [&] {
        const int row = rowOf();
        if (row < 0) return false;
        users->scrollTo(users->model()->index(row, 0));
        road.Click(users, users->model()->index(row, 0));
        road.Settle(20);
        return true;
    };
    // Clicks only if the box is not yet in the wanted state, since a click toggles it. The point
    // near the left edge hits the box itself; the middle of a wide check box may lie beyond its
    // text. A failed ASSERT in here leaves just this lambda.
    auto tick = [&](QDialog* d, const char* box, bool on) {
        auto* b = d->findChild<QCheckBox*>(QLatin1String(box));
        ASSERT_NE(b, nullptr) << box;
        if (b->isChecked() != on) QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(6, b->height() / 2));
        EXPECT_EQ(b->isChecked(), on) << box;
    };
    // The text is put into the SELECT as it stands, so it can be an expression as well as a
    // column: "COUNT(*)" gives 0 once the account is gone.
    auto privilege = [&](const char* column) {
        return Value(QStringLiteral("SELECT %1 FROM mysql.user WHERE User = '%2' AND Host = '%'").arg(QLatin1String(column), account));
    };
    // Quotes of both kinds and a space: a password put into a statement without escaping would
    // break it or set something else, and the login with it would then fail.
    const QString first = QStringLiteral("first 'pw'"), second = QStringLiteral("zweites \"Kennwort\"");
    ASSERT_TRUE(myroad::InAccountDialog(road, manager, QStringLiteral("btnNew"), [&](QDialog* d) {
        myroad::FillAccount(road, d, account, QStringLiteral("%"), first);
        tick(d, "cbSelect", true);
    }));
    ASSERT_TRUE(road.WaitFor([&] { return privilege("Select_priv") == QLatin1String("Y"); })) << qPrintable(road.ShownTexts().join('\n'));
    EXPECT_TRUE(road.WaitFor([&] { return rowOf() >= 0; }));
    EXPECT_EQ(LogIn(first), QString());
    ASSERT_TRUE(choose());
    ASSERT_TRUE(myroad::InAccountDialog(road, manager, QStringLiteral("btnEdit"), [&](QDialog* d) {
        myroad::FillAccount(road, d, QString(), QString(), second);
        tick(d, "cbSelect", false);
        tick(d, "cbInsert", true);
    }));
    EXPECT_TRUE(road.WaitFor([&] { return privilege("Insert_priv") == QLatin1String("Y"); })) << qPrintable(road.ShownTexts().join('\n'));
    EXPECT_EQ(privilege("Select_priv"), QStringLiteral("N"));
    EXPECT_EQ(LogIn(second), QString());
    // Together with the login before it, this shows that the new password replaced the old one and
    // was not merely added.
    EXPECT_FALSE(LogIn(first).isEmpty()) << "the old password is refused";
    ASSERT_TRUE(choose());
    // The answer is laid ready before the button is pressed, because the question comes up while
    // the press is being handled.
    road.AnswerMessage(QStringLiteral("Are you sure you want to remove user"), mrYes);
    ASSERT_TRUE(road.PressToolButton(manager, QStringLiteral("btnDelete")));
    EXPECT_TRUE(road.WaitFor([&] { return privilege("COUNT(*)") == QLatin1String("0"); })) << qPrintable(road.ShownTexts().join('\n'));
    EXPECT_TRUE(road.WaitFor([&] { return rowOf() < 0; }));
    EXPECT_FALSE(LogIn(second).isEmpty()) << "the dropped account's login is refused";
    road.CloseMdiWindow(manager);

    // 8. Check & Repair: every table checked; the MyISAM tables' check time set on the server
    road.ClearShown();
    QWidget* check = FromMaintenance(tree, maintenance, QStringLiteral("Check & Repair Tables"), QStringLiteral("frmMySQLManTableCheck"));
    ASSERT_NE(check, nullptr) << qPrintable(road.ShownTexts().join('\n'));
    auto* checked = check->findChild<QTreeView*>(QStringLiteral("treeTables"));
    ASSERT_NE(checked, nullptr);
    EXPECT_EQ(TMainRoad::Children(checked, QModelIndex()), (QStringList{QStringLiteral("a b"), QStringLiteral("orders"), QStringLiteral("Zürich")}));
    // The state before the check: no time is recorded yet, so a time found afterwards must come
    // from the button and not from opening the window.
    EXPECT_EQ(TableValue(QStringLiteral("CHECK_TIME"), QStringLiteral("a b")), QStringLiteral("<null>"));
    // No table is selected on purpose. The question about that is answered with Yes, and the check
    // then has to cover the whole list, which the wait for three rows with OK confirms.
    road.AnswerMessage(QStringLiteral("No tables selected"), mrYes);
    ASSERT_TRUE(road.PressToolButton(check, QStringLiteral("aCheckTables")));
    ASSERT_TRUE(road.WaitFor([&] {
        for (int r = 0; r < 3; ++r)
            if (checked->model()->index(r, 3).data().toString() != QLatin1String("OK")) return false;
        return true;
    })) << qPrintable(road.ShownTexts().join('\n'));
    EXPECT_NE(TableValue(QStringLiteral("CHECK_TIME"), QStringLiteral("a b")), QStringLiteral("<null>"));
    EXPECT_NE(TableValue(QStringLiteral("CHECK_TIME"), QStringLiteral("orders")), QStringLiteral("<null>"));
    road.CloseMdiWindow(check);
    // Analyze & Optimize: the MyISAM and InnoDB tables, analysed as the window opens; optimised,
    // the free space the deleted rows left is given back
    EXPECT_NE(TableValue(QStringLiteral("DATA_FREE"), QStringLiteral("orders")), QStringLiteral("0"));
    QWidget* analysis = FromMaintenance(tree, maintenance, QStringLiteral("Analyze & Optimize Tables"), QStringLiteral("frmMySQLManTableAnalysis"));
    ASSERT_NE(analysis, nullptr) << qPrintable(road.ShownTexts().join('\n'));
    auto* analysed = analysis->findChild<QTreeView*>(QStringLiteral("treeTables"));
    ASSERT_NE(analysed, nullptr);
    ASSERT_TRUE(road.WaitFor([&] { return analysed->model()->rowCount() == 3; }));
    EXPECT_EQ(TMainRoad::Children(analysed, QModelIndex()),
              (QStringList{db + QStringLiteral(".a b"), db + QStringLiteral(".orders"), db + QStringLiteral(".Zürich")}));
    // Row 1 is orders. Its operation reads "analyze" before any button has been pressed, which
    // shows that the analysis ran as the window opened.
    EXPECT_EQ(analysed->model()->index(1, 1).data().toString(), QStringLiteral("analyze"));
    analysed->selectAll();
    ASSERT_TRUE(road.PressToolButton(analysis, QStringLiteral("aOptimizeTables")));
    EXPECT_TRUE(road.WaitFor([&] { return TableValue(QStringLiteral("DATA_FREE"), QStringLiteral("orders")) == QLatin1String("0"); }))
        << qPrintable(road.ShownTexts().join('\n'));
    road.CloseMdiWindow(analysis);

    // 9. Server Properties and Status: the server's version text and its InnoDB figures
    QWidget* properties = FromServerMenu(em, QStringLiteral("Server Properties and Status..."), "TfrmMySQLManServerProperties");
    ASSERT_NE(properties, nullptr) << qPrintable(road.ShownTexts().join('\n'));
    auto* info = properties->findChild<QTreeWidget*>(QStringLiteral("grdInfo"));
    auto* statusAll = properties->findChild<QTreeWidget*>(QStringLiteral("grdStatusAll"));
    ASSERT_TRUE(info && statusAll);
    auto rowValue = [](QTreeWidget* grid, const QString& name) {
        for (int i = 0; i < grid->topLevelItemCount(); ++i)
            if (grid->topLevelItem(i)->text(0) == name) return grid->topLevelItem(i)->text(1);
        return QStringLiteral("<none>");
    };
    EXPECT_EQ(rowValue(info, QStringLiteral("Server Version")), Value(QStringLiteral("SELECT VERSION()")));
    // The page size stays the same while the server runs, so the figure in the window and the one
    // read later must agree; a counter could have moved on between the two.
    EXPECT_EQ(rowValue(statusAll, QStringLiteral("Innodb_page_size")),
              Value(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'INNODB_PAGE_SIZE'")));
    road.CloseMdiWindow(properties);
    // "Flush" > "Status" from the server's menu: the server's status counters start again
    auto sinceFlush = [&] {
        return Value(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'UPTIME_SINCE_FLUSH_STATUS'"))
            .toLongLong();
    };
    const qint64 uptime =
        Value(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'UPTIME'")).toLongLong();
    road.ClearShown();
    road.ShowEnterpriseManager();
    // The menu is used directly here, as FromServerMenu waits for a window and this item is judged
    // by its effect on the server.
    popup = road.RightClick(em, road.Node(em, {QStringLiteral("Servers"), caption}));
    ASSERT_TRUE(popup && road.Choose(popup, QStringLiteral("Administration & Maintenance|Flush|Status"))) << qPrintable(TMainRoad::Items(popup).join(u','));
    EXPECT_TRUE(road.WaitFor([&] { return sinceFlush() < uptime; })) << "since the flush " << sinceFlush() << " of " << uptime << ' '
                                                                     << qPrintable(road.ShownTexts().join('\n'));
    // "Server Processes...": a second connection, running a statement on a thread of its own,
    // listed and killed
    std::unique_ptr<TKLR_Connection> other = klrmytest::NewServerConnection(db);
    other->Connect();
    const QString id = klrmytest::FirstValue(other.get(), QStringLiteral("SELECT CONNECTION_ID()"));
    // The flag is atomic because the main thread polls it while the worker runs. The error text is
    // an ordinary string and may be read only after the worker has been joined.
    std::atomic<bool> ended{false};
    QString error;
    std::thread worker([&] {
        // The killed statement throws. The exception has to be caught on this thread, since one
        // that leaves a thread's function ends the whole program.
        try {
            std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(other.get(), QStringLiteral("road")));
            s->GetSQL().SetText(QStringLiteral("SELECT SLEEP(60)"));
            s->Execute();
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        ended = true;
    });
    // For an ASSERT that leaves the test while the worker is running: destroying a thread that can
    // still be joined ends the program, and joining alone could take the rest of the 60 seconds.
    // So the connection is killed first, then the thread joined. It is declared after everything
    // the worker uses and is therefore destroyed before it. After the normal join below it does
    // nothing.
    struct TJoin {
        std::thread& t;
        TKLR_Connection* admin;
        QString id;
        ~TJoin() {
            if (!t.joinable()) return;
            try {
                // Nothing may escape from the destructor. The kill can also fail simply because
                // the connection is already gone, and the join must follow either way.
                admin->ExecuteDirect(QStringLiteral("KILL ") + id);
            } catch (...) {
            }
            t.join();
        }
    } join{worker, admin.shared.get(), id};
    auto running = [&] {
        return Value(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ") + id);
    };
    // The thread may not have sent its statement yet. Waiting until the server shows it makes sure
    // the window has something to list.
    ASSERT_TRUE(road.WaitFor([&] {
        return Value(QStringLiteral("SELECT IFNULL(INFO, '') FROM information_schema.PROCESSLIST WHERE ID = ") + id) ==
               QLatin1String("SELECT SLEEP(60)");
    }));
    QWidget* processes = FromServerMenu(em, QStringLiteral("Server Processes..."), "TfrmMySQLManServerProcesses");
    ASSERT_NE(processes, nullptr) << qPrintable(road.ShownTexts().join('\n'));
    auto* list = processes->findChild<QTreeWidget*>(QStringLiteral("treeProcesses"));
    ASSERT_NE(list, nullptr);
    QTreeWidgetItem* row = nullptr;
    ASSERT_TRUE(road.WaitFor([&] {
        road.PressToolButton(processes, QStringLiteral("btnRefresh"));
        // A refresh may build the items anew, so a pointer from the round before must not be kept;
        // the row is looked up again by the connection's id in the first column.
        row = nullptr;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == id) row = list->topLevelItem(i);
        return row && row->text(7) == QLatin1String("SELECT SLEEP(60)");
    })) << "the second connection " << qPrintable(id);
    EXPECT_EQ(row->text(3), db);
    road.Click(list, list->indexFromItem(row));
    road.Picture(QStringLiteral("mysql-ordered-processes"));
    // The expected question includes the id, so the confirmation is tied to this connection and
    // not to another row of the list.
    road.AnswerMessage(QStringLiteral("Are you sure you want to kill process ") + id, mrYes);
    ASSERT_TRUE(road.PressToolButton(processes, QStringLiteral("btnKillProcess")));
    EXPECT_TRUE(road.WaitFor([&] { return ended.load(); })) << "the killed connection's statement ended";
    // The join comes before the error text is read: it makes the worker's writing to it finished
    // and visible here.
    worker.join();
    EXPECT_FALSE(error.isEmpty()) << "the killed connection's statement failed";
    // The server may take a moment to remove a killed connection from its list, so this is polled
    // too.
    EXPECT_TRUE(road.WaitFor([&] { return running() == QLatin1String("0"); })) << "gone from the server's list";
    road.CloseMdiWindow(processes);

    // 10. Backup Database of two tables into a folder of the test's own: a definition and the rows
    // of each
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The server writes the files itself and may run as a different user from the test, so the
    // folder is opened for everyone.
    QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7777));
    road.ClearShown();
    // The server's menu in the steps before brought the Enterprise Manager to the front; the
    // backup is started from the navigator's tree.
    ASSERT_TRUE(ShowNavigator());
    QWidget* backup = myroad::QuickBackup(road, tree, maintenance, folder.path(), {QStringLiteral("a b"), QStringLiteral("orders")});
    ASSERT_NE(backup, nullptr) << qPrintable(road.ShownTexts().join('\n'));
    auto* output = backup->findChild<QPlainTextEdit*>(QStringLiteral("memOutput"));
    ASSERT_NE(output, nullptr);
    // The output grows while the backup runs. The files are looked at only once it ends with the
    // closing word, as before that they could be incomplete.
    ASSERT_TRUE(road.WaitFor([&] { return output->toPlainText().endsWith(QStringLiteral("Finished!")); }))
        << qPrintable(output->toPlainText() + u'\n' + road.ShownTexts().join('\n'));
    const QDir out(folder.path());
    // Each chosen table gives a definition and a data file, and the server's file name encoding
    // turns the space into @0020. The whole list is compared, so a file for the table that was not
    // chosen would fail it.
    EXPECT_EQ(out.entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("a@0020b.sql"), QStringLiteral("a@0020b.txt"), QStringLiteral("orders.sql"), QStringLiteral("orders.txt")}));
    auto content = [&](const QString& name) {
        QFile f(out.filePath(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    EXPECT_TRUE(content(QStringLiteral("a@0020b.sql")).contains(QStringLiteral("CREATE TABLE `a b`"))) << qPrintable(content(QStringLiteral("a@0020b.sql")));
    // Columns are separated by a tab and each row ends with a line feed. The apostrophe is back to
    // a single one, and the umlaut must arrive as UTF-8.
    EXPECT_EQ(content(QStringLiteral("a@0020b.txt")), QString::fromUtf8("1\tit's\n2\tZürich\n"));
    // One line for each row that the fixture's DELETE left: 300 less the 150 even ids.
    EXPECT_EQ(content(QStringLiteral("orders.txt")).count(u'\n'), 150);
    road.KeepNothing();
}
