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

#include "KlrMainRoad.h"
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

using klrroad::MainRoadTest;
using klrroad::TMainRoad;

TEST_F(MainRoadTest, TheMySQLServerIsRegisteredByItsLoginPageAndADatabaseOpensByItsDefaultItem) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    const QString db = QStringLiteral("klrtest_mysqlactions_%1_1").arg(QCoreApplication::applicationPid());
    ASSERT_NE(road.Start(), nullptr);
    const KMySQLRoadDatabase scratch(db);

    road.ClearShown();
    QTreeView* em = road.EnterpriseManagerTree();
    ASSERT_NE(em, nullptr);
    const QString caption = QStringLiteral("MariaDB 'test' server");
    const QString password = klrtest::Env("KLR_TEST_MYSQL_PASSWORD");
    bool frameSeen = false;
    myroad::TLoginPage page{klrtest::Env("KLR_TEST_MYSQL_HOST"), klrtest::Env("KLR_TEST_MYSQL_PORT"), caption, klrtest::Env("KLR_TEST_MYSQL_USER"),
                            password};
    page.before = [](QWidget* frame) {
        EXPECT_EQ(frame->findChild<QLineEdit*>(QStringLiteral("edPort"))->text(), QStringLiteral("3306"));
        EXPECT_EQ(frame->findChild<QLineEdit*>(QStringLiteral("edUserName"))->text(), QStringLiteral("root"));
    };
    page.filledHost = [](QWidget* frame) {
        EXPECT_EQ(frame->findChild<QLineEdit*>(QStringLiteral("edAlias"))->text(), klrtest::Env("KLR_TEST_MYSQL_HOST")) << "the alias took the host";
    };
    page.filled = [&](QWidget* frame) {
        EXPECT_NE(frame->findChild<QLineEdit*>(QStringLiteral("edPassword"))->displayText(), password) << "the password is masked";
        road.Settle(200);
        road.Picture(QStringLiteral("mysql-login-page"));
    };
    ASSERT_TRUE(myroad::RegisterThroughLoginPage(road, page, &frameSeen)) << "the Enterprise Manager's Register Server";
    EXPECT_TRUE(frameSeen) << "the MySQL page was the wizard's login frame";
    // The login test passed: no message, no "register anyway?" question
    EXPECT_TRUE(road.ShownTexts().filter(QStringLiteral("register anyway")).isEmpty()) << qPrintable(road.ShownTexts().join('\n'));
    EXPECT_EQ(road.ShownTexts(), QStringList{QStringLiteral("Register Server")}) << "the wizard alone";
    road.ClearShown();
    const QModelIndex server = road.Node(em, {QStringLiteral("Servers"), caption});
    ASSERT_TRUE(server.isValid()) << qPrintable(road.NodeMiss());
    TKLR_ServerRegistration* registration = myroad::Registration(caption);
    ASSERT_NE(registration, nullptr);
    EXPECT_EQ(registration->Attributes.Values(QStringLiteral("PORT")), klrtest::Env("KLR_TEST_MYSQL_PORT"));

    // The server's menu: Registration Properties is bold on the server node; the Flush items
    QMenu* popup = road.RightClick(em, server);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->objectName(), QStringLiteral("pmMySQLServer"));
    ASSERT_NE(popup->defaultAction(), nullptr);
    EXPECT_EQ(popup->defaultAction()->text(), QStringLiteral("Registration Properties..."));
    const QStringList items = TMainRoad::Items(popup);
    EXPECT_TRUE(items.contains(QStringLiteral("Administration & Maintenance"))) << qPrintable(items.join(", "));
    // Its sub-menus opened as the pointer opens them
    QMenu* flush = nullptr;
    for (QAction* a : popup->actions())
        if (a->menu() && a->menu()->objectName() == QLatin1String("miServerAdministration")) {
            popup->setActiveAction(a);
            QMenu* admin = a->menu();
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
    road.Picture(QStringLiteral("server-popup-flush"));
    road.CloseMenus();

    ASSERT_TRUE(road.Expand(em, server));
    const QModelIndex databases = road.Node(em, {QStringLiteral("Servers"), caption, QStringLiteral("Databases")});
    ASSERT_TRUE(databases.isValid()) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.Expand(em, databases));
    const QModelIndex mine = road.Node(em, {QStringLiteral("Servers"), caption, QStringLiteral("Databases"), db});
    ASSERT_TRUE(mine.isValid()) << qPrintable(road.NodeMiss());

    // The wizards and the options dialog, each opened by its menu item and left with Cancel
    QStringList opened;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        QDialog* d = r.kind == KPromptRequest::Dialog ? r.dialog : nullptr;
        if (!d) return false;
        if (d->inherits("TfrmMySQLCreateDatabase")) {
            auto* wizard = qobject_cast<QWizard*>(d);
            wizard->show();
            wizard->next();
            auto* charsets = wizard->findChild<QComboBox*>(QStringLiteral("cbDefCharacterSet"));
            auto* collations = wizard->findChild<QComboBox*>(QStringLiteral("cbDefCollation"));
            auto* name = wizard->findChild<QLineEdit*>(QStringLiteral("edDBName"));
            if (!charsets || !collations || !name) return true;
            charsets->setCurrentText(QStringLiteral("latin1"));
            name->setText(QStringLiteral("klrtest_new db"));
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
            tabs->setCurrentIndex(1);
            road.Settle(200);
            road.Picture(QStringLiteral("options-log-files"));
            opened << QStringLiteral("options");
        } else {
            return false;
        }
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
    EXPECT_EQ(opened, (QStringList{QStringLiteral("create"), QStringLiteral("register"), QStringLiteral("options")}));
    EXPECT_EQ(TMainRoad::Children(em, databases).count(QStringLiteral("klrtest_other")), 0) << "cancelled: nothing registered";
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
    EXPECT_EQ(TMainRoad::Children(tree, maintenance), (QStringList{QStringLiteral("Backup Database"), QStringLiteral("Analyze & Optimize Tables"),
                                                                   QStringLiteral("Check & Repair Tables")}));
    road.Picture(QStringLiteral("navigator-maintenance"));
    EXPECT_TRUE(road.ShownTexts().isEmpty()) << qPrintable(road.ShownTexts().join('\n'));
}
