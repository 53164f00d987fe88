// The MySQL login page and node actions on the main road: the real main window with the modules
// of the bin folder; the MariaDB test server registered through the Enterprise Manager's "Register
// Server" wizard and its MySQL page (the login tested against the server), the server's popup
// menu with its "Flush" sub-menu, and the test's own database opened into a database navigator by
// its popup menu's default item, with the navigator's "Maintenance" folder; on the way the
// create- and register-database wizards and the options dialog, each opened by its menu item.
#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QWizard>

#include <memory>

#include "fEditSQL.h"
#include "KlrMainRoad.h"
#include "KlrScratchMariaDB.h"
#include "MySQLRoadDatabase.h"
#include "MySQLRoadSteps.h"
#include "KlrMariaDBConnectionSupport.h"
#include "KlrTestSupport.h"
#include "fDatabaseNavigator.h"
#include "fMain.h"
#include "fServerLogin.h"
#include "uKLR_Connection.h"
#include "uKLR_GUI.h"
#include "uServerProjectManager.h"
#include "uSyntaxEditor.h"

using klrroad::MainRoadTest;
using klrroad::TMainRoad;

// The phases build on each other: the registration gives the server node, expanding it leads to
// the database's node, and only that node offers "Connect". ASSERT_ guards the results a later
// step needs, while EXPECT_ lets the walk go on after a mismatch.
TEST_F(MainRoadTest, TheMySQLServerIsRegisteredByItsLoginPageAndADatabaseOpensByItsDefaultItem) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    // The process id keeps runs that share one server apart: process 4711 gets
    // klrtest_mysqlactions_4711_1.
    const QString db = QStringLiteral("klrtest_mysqlactions_%1_1").arg(QCoreApplication::applicationPid());
    ASSERT_NE(road.Start(), nullptr);
    const KMySQLRoadDatabase scratch(db);

    road.ClearShown();
    QTreeView* em = road.EnterpriseManagerTree();
    ASSERT_NE(em, nullptr);
    const QString caption = QStringLiteral("MariaDB 'test' server");
    const QString password = klrtest::Env("KLR_TEST_MYSQL_PASSWORD");
    bool frameSeen = false;
    // Filled by position: host, port, caption, user, password. The hooks are added afterwards and
    // run inside RegisterThroughLoginPage, so the locals they capture by reference are still alive
    // then.
    myroad::TLoginPage page{klrtest::Env("KLR_TEST_MYSQL_HOST"), klrtest::Env("KLR_TEST_MYSQL_PORT"), caption, klrtest::Env("KLR_TEST_MYSQL_USER"),
                            password};
    // Looks at the values the page brings along, MySQL's usual port and root. This has to come
    // before the test's own values are typed, which may be the same or different.
    page.before = [](QWidget* frame) {
        EXPECT_EQ(frame->findChild<QLineEdit*>(QStringLiteral("edPort"))->text(), QStringLiteral("3306"));
        EXPECT_EQ(frame->findChild<QLineEdit*>(QStringLiteral("edUserName"))->text(), QStringLiteral("root"));
    };
    page.filledHost = [](QWidget* frame) {
        EXPECT_EQ(frame->findChild<QLineEdit*>(QStringLiteral("edAlias"))->text(), klrtest::Env("KLR_TEST_MYSQL_HOST")) << "the alias took the host";
    };
    page.filled = [&](QWidget* frame) {
        // displayText() gives what the field shows under its echo mode. text() would return the
        // clear password and could never differ from it.
        EXPECT_NE(frame->findChild<QLineEdit*>(QStringLiteral("edPassword"))->displayText(), password) << "the password is masked";
        road.Settle(200);
        road.Picture(QStringLiteral("mysql-login-page"));
    };
    ASSERT_TRUE(myroad::RegisterThroughLoginPage(road, page, &frameSeen)) << "the Enterprise Manager's Register Server";
    EXPECT_TRUE(frameSeen) << "the MySQL page was the wizard's login frame";
    // The login test passed: no message, no "register anyway?" question
    EXPECT_TRUE(road.ShownTexts().filter(QStringLiteral("register anyway")).isEmpty()) << qPrintable(road.ShownTexts().join('\n'));
    // Comparing the whole list catches any other message too: a failed login's text would be a
    // second entry.
    EXPECT_EQ(road.ShownTexts(), QStringList{QStringLiteral("Register Server")}) << "the wizard alone";
    road.ClearShown();
    const QModelIndex server = road.Node(em, {QStringLiteral("Servers"), caption});
    ASSERT_TRUE(server.isValid()) << qPrintable(road.NodeMiss());
    TKLR_ServerRegistration* registration = myroad::Registration(caption);
    ASSERT_NE(registration, nullptr);
    // The port is kept as text under the key PORT. Where the environment names 3307, a
    // registration left on the preset 3306 fails here.
    EXPECT_EQ(registration->Attributes.Values(QStringLiteral("PORT")), klrtest::Env("KLR_TEST_MYSQL_PORT"));

    // The server's menu: Registration Properties is bold on the server node; the Flush items
    QMenu* popup = road.RightClick(em, server);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->objectName(), QStringLiteral("pmMySQLServer"));
    ASSERT_NE(popup->defaultAction(), nullptr);
    EXPECT_EQ(popup->defaultAction()->text(), QStringLiteral("Registration Properties..."));
    const QStringList items = TMainRoad::Items(popup);
    // Only this entry is required, so other items of the server's menu may change without breaking
    // the test. The Flush list below is compared whole and in order.
    EXPECT_TRUE(items.contains(QStringLiteral("Administration & Maintenance"))) << qPrintable(items.join(", "));
    // Its sub-menus opened as the pointer opens them
    QMenu* flush = nullptr;
    // The sub-menus are found by object name, not by caption. If either level is missing, flush
    // stays null and the assertion after the loop stops the test.
    for (QAction* a : popup->actions())
        if (a->menu() && a->menu()->objectName() == QLatin1String("miServerAdministration")) {
            popup->setActiveAction(a);
            QMenu* admin = a->menu();
            // actionGeometry() is in the menu's own coordinates and popup() wants global ones,
            // hence the mapping. popup() also returns at once, where exec() would block until the
            // menu closed, so both levels can stand open together for the picture.
            admin->popup(popup->mapToGlobal(popup->actionGeometry(a).topRight()));
            for (QAction* b : admin->actions())
                if (b->menu() && b->menu()->objectName() == QLatin1String("miFlush")) {
                    admin->setActiveAction(b);
                    flush = b->menu();
                    flush->popup(admin->mapToGlobal(admin->actionGeometry(b).topRight()));
                }
        }
    ASSERT_NE(flush, nullptr);
    EXPECT_EQ(TMainRoad::Items(flush),
              (QStringList{QStringLiteral("DES Keys"), QStringLiteral("Hosts"), QStringLiteral("Logs"), QStringLiteral("Privileges"),
                           QStringLiteral("Query Cache"), QStringLiteral("Status"), QStringLiteral("Tables"),
                           QStringLiteral("Tables With Read Lock"), QStringLiteral("User Resources")}));
    // Taken while all three menus are open; closing them comes after it, and before the tree is
    // used again.
    road.Picture(QStringLiteral("server-popup-flush"));
    road.CloseMenus();

    // Each level is expanded before the path one step deeper is looked up: first the server, then
    // its "Databases" folder, then the test's database.
    ASSERT_TRUE(road.Expand(em, server));
    const QModelIndex databases = road.Node(em, {QStringLiteral("Servers"), caption, QStringLiteral("Databases")});
    ASSERT_TRUE(databases.isValid()) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.Expand(em, databases));
    const QModelIndex mine = road.Node(em, {QStringLiteral("Servers"), caption, QStringLiteral("Databases"), db});
    ASSERT_TRUE(mine.isValid()) << qPrintable(road.NodeMiss());

    // The wizards and the options dialog, each opened by its menu item and left with Cancel
    QStringList opened;
    // Returning true means the prompt is answered here; false leaves it alone. The handler is set
    // before any menu item is chosen, because the dialogs come up as a result of that choice.
    // Prompts that are not dialogs, and dialogs of other classes, fall through with false.
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        QDialog* d = r.kind == KPromptRequest::Dialog ? r.dialog : nullptr;
        if (!d) return false;
        // inherits() compares class names through Qt's meta-object, so the test can recognise the
        // dialogs without including their headers.
        if (d->inherits("TfrmMySQLCreateDatabase")) {
            auto* wizard = qobject_cast<QWizard*>(d);
            // show() has to come first: a QWizard has no current page until it is started, and
            // next() does nothing without one. After both calls the wizard stands on its second
            // page.
            wizard->show();
            wizard->next();
            auto* charsets = wizard->findChild<QComboBox*>(QStringLiteral("cbDefCharacterSet"));
            auto* collations = wizard->findChild<QComboBox*>(QStringLiteral("cbDefCollation"));
            auto* name = wizard->findChild<QLineEdit*>(QStringLiteral("edDBName"));
            // Leaves before `opened` grows, so a missing field shows up as a failed wait for three
            // entries further down instead of a null pointer used here.
            if (!charsets || !collations || !name) return true;
            charsets->setCurrentText(QStringLiteral("latin1"));
            name->setText(QStringLiteral("klrtest_new db"));
            // Counted after latin1 was chosen: the collation box must offer a real choice, so one
            // entry or none fails.
            EXPECT_GT(collations->count(), 1);
            road.WaitFor([wizard] { return wizard->currentPage() && wizard->currentPage()->isVisible(); });
            road.Settle(200);
            road.Picture(QStringLiteral("create-database-latin1"));
            opened << QStringLiteral("create");
        } else if (d->inherits("TfrmMySQLRegisterDB")) {
            auto* wizard = qobject_cast<QWizard*>(d);
            wizard->show();
            wizard->next();
            auto* name = wizard->findChild<QLineEdit*>(QStringLiteral("edDatabase"));
            auto* user = wizard->findChild<QLineEdit*>(QStringLiteral("edUserName"));
            if (!name || !user) return true;
            // The user name must already be filled in from the registered server, before anything
            // is typed on this page.
            EXPECT_EQ(user->text(), klrtest::Env("KLR_TEST_MYSQL_USER"));
            name->setText(QStringLiteral("klrtest_other"));
            road.Settle(200);
            road.Picture(QStringLiteral("register-database-login"));
            opened << QStringLiteral("register");
        } else if (d->inherits("TfrmMySQLDBRegProperties")) {
            d->show();
            auto* tabs = d->findChild<QTabWidget*>(QStringLiteral("pcOptions"));
            if (!tabs) return true;
            road.Settle(200);
            road.Picture(QStringLiteral("options-general"));
            // Index 1 is the second tab; each of the two tabs gets its own picture.
            tabs->setCurrentIndex(1);
            road.Settle(200);
            road.Picture(QStringLiteral("options-log-files"));
            opened << QStringLiteral("options");
        } else {
            return false;
        }
        // Common exit of the three known dialogs. They were shown by hand above, so they are
        // hidden by hand too, and mrCancel makes the program drop the names typed into them.
        d->hide();
        a.result = mrCancel;
        return true;
    });
    popup = road.RightClick(em, databases);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->defaultAction(), nullptr);
    EXPECT_EQ(popup->defaultAction()->text(), QStringLiteral("Create New Database...")) << "what a double-click on Databases does";
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Create New Database...")));
    popup = road.RightClick(em, databases);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Register Additional Database...")));
    popup = road.RightClick(em, mine);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Options...")));
    ASSERT_TRUE(road.WaitFor([&] { return opened.size() == 3; }));
    // The wait above only counts. If "Options..." opened the register wizard, the list would be
    // create, register, register: three entries, but not these three.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("create"), QStringLiteral("register"), QStringLiteral("options")}));
    EXPECT_EQ(TMainRoad::Children(em, databases).count(QStringLiteral("klrtest_other")), 0) << "cancelled: nothing registered";
    // The three dialogs left their entries in the record. Clearing it here lets the last line of
    // the test demand that connecting showed nothing at all.
    road.ClearShown();

    popup = road.RightClick(em, mine);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->objectName(), QStringLiteral("pmMySQLDatabase"));
    ASSERT_NE(popup->defaultAction(), nullptr);
    EXPECT_EQ(popup->defaultAction()->text(), QStringLiteral("Connect"));
    road.Picture(QStringLiteral("database-popup"));
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Connect")));
    ASSERT_TRUE(road.WaitFor([&] { return road.Navigator() != nullptr; })) << qPrintable(road.ShownTexts().join('\n'));
    EXPECT_TRUE(road.ShownInMainWindow(road.Navigator()));
    QTreeView* tree = road.NavigatorTree();
    ASSERT_NE(tree, nullptr);
    const QModelIndex maintenance = road.Node(tree, {QStringLiteral("Management & Maintenance"), QStringLiteral("Maintenance")});
    ASSERT_TRUE(maintenance.isValid()) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.Expand(tree, maintenance));
    // Compared in full, so an added, missing or reordered item in the folder fails.
    EXPECT_EQ(TMainRoad::Children(tree, maintenance), (QStringList{QStringLiteral("Backup Database"), QStringLiteral("Analyze & Optimize Tables"),
                                                                   QStringLiteral("Check & Repair Tables")}));
    road.Picture(QStringLiteral("navigator-maintenance"));
    EXPECT_TRUE(road.ShownTexts().isEmpty()) << qPrintable(road.ShownTexts().join('\n'));
}

// A database made with SQL in the SQL editor joins the server's "Databases" folder on the
// folder's "Refresh", and leaves it there once SQL dropped it
TEST_F(MainRoadTest, ADatabaseMadeWithSQLJoinsTheDatabasesFolderOnItsRefresh) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    const QString db = QStringLiteral("klrtest_myrefresh_road_%1").arg(QCoreApplication::applicationPid());
    const KMySQLRoadDatabase scratch(db);
    // The space and the umlaut make a name that SQL accepts only in backquotes. `quoted` goes into
    // statements, while the plain `made` is what the tree must show.
    const QString made = QStringLiteral("klrtest wälk neu %1").arg(QCoreApplication::applicationPid());
    const QString quoted = u'`' + made + u'`';
    // Drops the database on every way out of the test, including an ASSERT_ that returns early.
    // The connection is borrowed from scratch, which is declared earlier and so is destroyed
    // later. Errors are swallowed because an exception leaving a destructor would end the whole
    // process.
    struct TDropMade {
        TKLR_Connection* c;
        QString quoted;
        ~TDropMade() {
            try {
                c->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + quoted);
            } catch (...) {
            }
        }
    } dropMade{scratch.admin.get(), quoted};
    // Clears away what an aborted run with the same process id may have left, since CREATE
    // DATABASE below fails if the name exists.
    scratch.admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + quoted);

    ASSERT_NE(road.Start(), nullptr);
    const QString caption = QStringLiteral("MariaDB refresh %1").arg(QCoreApplication::applicationPid());
    ASSERT_NE(klrmytest::RoadConnected(road, caption, db), nullptr);
    const QStringList databasesPath{QStringLiteral("Servers"), caption, QStringLiteral("Databases")};
    QTreeView* em = road.EnterpriseManagerTree();
    ASSERT_NE(em, nullptr);
    // The starting point: with the name absent here, its later appearance can only come from the
    // CREATE and the refresh.
    ASSERT_FALSE(TMainRoad::Children(em, road.Node(em, databasesPath)).contains(made));
    road.ClearShown();

    // Arranged before the SQL editor opens, because the editor is closed at the end with its typed
    // statements still in it.
    road.KeepNothing();
    TfrmEditSQL* w = road.OpenSQLEditor();
    ASSERT_NE(w, nullptr) << qPrintable(road.WindowBarCaptions().join(QStringLiteral(", ")));
    // Runs one statement as the user does and waits until the editor is idle, at most 30 seconds,
    // so the refresh that follows sees the statement's effect on the server.
    const auto run = [&](const QString& sql) {
        w->memSingle->setText(sql);
        w->memSingle->FlushTextChanged();
        EXPECT_TRUE(road.PressToolButton(w, w->aRun->objectName()));
        EXPECT_TRUE(road.WaitFor([&] { return !w->Running(); }, 30000));
        EXPECT_FALSE(w->MessageShownAsError()) << qPrintable(w->MessageText());
    };
    // Returns bool, and ASSERT_ works only in functions returning void. So it records failures
    // with EXPECT_, leaves early on a missing menu and lets the caller assert the result.
    const auto refresh = [&] {
        EXPECT_TRUE(road.ShowEnterpriseManager());
        // The folder is looked up anew on each call, since a QModelIndex is not meant to be kept
        // across changes of its model, and a refresh changes it.
        QMenu* popup = road.RightClick(em, road.Node(em, databasesPath));
        EXPECT_NE(popup, nullptr);
        if (!popup) return false;
        const bool chosen = road.Choose(popup, QStringLiteral("Refresh"));
        if (!chosen) ADD_FAILURE() << "no Refresh among " << qPrintable(TMainRoad::Items(popup).join(u','));
        road.Settle(100);
        return chosen;
    };
    run(QStringLiteral("CREATE DATABASE ") + quoted);
    ASSERT_TRUE(refresh());
    EXPECT_TRUE(road.WaitFor([&] { return TMainRoad::Children(em, road.Node(em, databasesPath)).contains(made); }, 5000))
        << qPrintable(TMainRoad::Children(em, road.Node(em, databasesPath)).join(u','));
    // The refresh must add the new name without losing the database already connected.
    EXPECT_TRUE(TMainRoad::Children(em, road.Node(em, databasesPath)).contains(db)) << "the connected database stays";
    road.Picture(QStringLiteral("databases-refreshed"));

    run(QStringLiteral("DROP DATABASE ") + quoted);
    ASSERT_TRUE(refresh());
    EXPECT_TRUE(road.WaitFor([&] { return !TMainRoad::Children(em, road.Node(em, databasesPath)).contains(made); }, 5000));
    QStringList shown = road.ShownTexts();
    shown.removeAll(QStringLiteral("Feature Tip"));
    EXPECT_TRUE(shown.isEmpty()) << qPrintable(shown.join('\n'));
    road.CloseMdiWindow(w);
}

// The server's Flush items on a scratch server of the test's own (the read lock stops every
// other user's writes): each asks first and tells what came of it; "Tables With Read Lock" says
// that the lock holds until UNLOCK TABLES or the session's end, and it does hold (another session's
// write waits) until the user's OK unlocks the tables
TEST_F(MainRoadTest, TheFlushItemsAskFirstTellAfterAndTheReadLockHoldsUntilTheUserUnlocks) {
    klrtest::ScratchMariaDB server;
    if (!server.Start()) {
        // On the build server a missing scratch server is a failure, so the test cannot drop out
        // unnoticed; elsewhere it is skipped.
        if (klrtest::InCI()) FAIL() << "no scratch MariaDB server: " << server.Error().toStdString();
        GTEST_SKIP() << "no scratch MariaDB server: " << server.Error().toStdString();
    }
    const QString password = QStringLiteral("flush pw");
    // The password in this SQL must match `password` above. The grant on *.* is needed because
    // FLUSH takes a global privilege, which rights on one database would not include.
    ASSERT_TRUE(server.Execute("CREATE USER 'klr_flush'@'127.0.0.1' IDENTIFIED BY 'flush pw';"
                               "GRANT ALL PRIVILEGES ON *.* TO 'klr_flush'@'127.0.0.1';"
                               "CREATE DATABASE klrtest_flush; CREATE TABLE klrtest_flush.t (id INT);"))
        << server.Error().toStdString();
    std::unique_ptr<TKLR_Connection> probe = klrmytest::NewServerConnection(QStringLiteral("klrtest_flush"));
    // Host, port and login are redirected to the scratch server before Connect(); changed
    // afterwards, they would come too late for this session.
    probe->SetServerName(server.Host());
    probe->GetParams().SetValue(QStringLiteral("PORT"), QString::number(server.Port()));
    probe->SetUserName(QStringLiteral("klr_flush"));
    probe->SetPassword(password);
    probe->Connect();
    // A write blocked by the read lock now fails after one second. With the long default wait,
    // writes() would hang inside the prompt handler below, while the lock waits for that same
    // handler's OK.
    probe->ExecuteDirect(QStringLiteral("SET SESSION lock_wait_timeout = 1"));
    // False means the insert threw, true that it went through. The table has no key, so inserting
    // 1 again never collides, and a success after the unlock shows that the statement itself is
    // sound.
    const auto writes = [&] {
        try {
            probe->ExecuteDirect(QStringLiteral("INSERT INTO t VALUES (1)"));
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };

    ASSERT_NE(road.Start(), nullptr);
    const QString caption = QStringLiteral("MariaDB flush road");
    ASSERT_NE(klrmytest::RegisterRoadServer(road, caption, QStringLiteral("klr_flush"), password, server.Host(), QString::number(server.Port())),
              nullptr);
    QTreeView* em = road.EnterpriseManagerTree();
    ASSERT_NE(em, nullptr);
    // What the program said, the tip of the day left out (it may come up meanwhile)
    const auto said = [&road = road] {
        QStringList texts = road.ShownTexts();
        texts.removeAll(QStringLiteral("Feature Tip"));
        return texts;
    };
    // The bars separate menu levels: "Status" becomes "Administration & Maintenance|Flush|Status".
    // Without a popup the result is false and nothing is chosen.
    const auto choose = [&](const QString& item) {
        QMenu* popup = road.RightClick(em, road.Node(em, {QStringLiteral("Servers"), caption}));
        return popup && road.Choose(popup, QStringLiteral("Administration & Maintenance|Flush|") + item);
    };

    // Answered No: nothing runs, nothing more is said
    road.ClearShown();
    road.AnswerMessage(QStringLiteral("Run FLUSH STATUS"), mrNo);
    ASSERT_TRUE(choose(QStringLiteral("Status")));
    ASSERT_TRUE(road.WaitFor([&] { return !said().isEmpty(); }));
    // Gives an unwanted second message time to appear; counting right after the first would miss
    // it.
    road.Settle(200);
    EXPECT_EQ(said().size(), 1) << qPrintable(said().join('\n'));

    // Yes: run and told
    road.ClearShown();
    road.AnswerMessage(QStringLiteral("Run FLUSH STATUS"), mrYes);
    ASSERT_TRUE(choose(QStringLiteral("Status")));
    // Two texts are expected in order: the question at 0, the report at 1. value() gives an empty
    // string for a missing entry, so the check below fails cleanly.
    ASSERT_TRUE(road.WaitFor([&] { return said().size() == 2; })) << qPrintable(said().join('\n'));
    EXPECT_TRUE(said().value(1).contains(QStringLiteral("FLUSH STATUS done on the server \"") + caption))
        << qPrintable(said().join('\n'));

    // The read lock: the question says how long it holds; while the user is told it holds,
    // another session cannot write; after OK it can
    road.ClearShown();
    int heldChecks = 0;
    // Starts as true, so a handler that never ran cannot pass for a lock that held.
    bool writtenWhileHeld = true;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (r.kind == KPromptRequest::Dialog || !r.text.contains(QLatin1String("are flushed and locked for reading"))) return false;
        ++heldChecks;
        // The write is tried before the answer is set, because OK is what releases the lock. By
        // the time the handler returns, the probe has either written or given up after its second.
        writtenWhileHeld = writes();
        a.result = mrOk;
        return true;
    });
    // Answers the question asked first; the handler above ignores it, as its text lacks "are
    // flushed and locked for reading".
    road.AnswerMessage(QStringLiteral("FLUSH TABLES WITH READ LOCK closes"), mrYes);
    ASSERT_TRUE(choose(QStringLiteral("Tables With Read Lock")));
    ASSERT_TRUE(road.WaitFor([&] { return heldChecks == 1; }, 20000)) << qPrintable(said().join('\n'));
    const QString question = said().value(0);
    EXPECT_TRUE(question.contains(QLatin1String("until UNLOCK TABLES or until the session"))) << qPrintable(question);
    EXPECT_TRUE(said().value(1).contains(QLatin1String("OK unlocks the tables"))) << qPrintable(said().join('\n'));
    EXPECT_FALSE(writtenWhileHeld) << "the lock held while the user was told";
    road.Settle(100);
    // The same insert that was refused a moment ago must now succeed, which ties the refusal to
    // the lock.
    EXPECT_TRUE(writes()) << "unlocked after OK";
    EXPECT_EQ(said().size(), 2) << qPrintable(said().join('\n'));
    // Ends the session while the scratch server still runs; `server` was declared first and is
    // therefore destroyed last.
    probe->Disconnect();
}
