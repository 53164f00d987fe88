// The MySQL user manager on the main road: the real main window with the modules of the bin
// folder, the MariaDB test server registered with the administrator account, the manager opened
// by a double-click on the server's "User Manager" folder, shown inside the main
// window with the server's accounts, and an account made through its "New User" button and the
// account dialog, then found on the server.
#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeView>

#include <memory>

#include "KlrMainRoad.h"
#include "KlrMariaDBConnectionSupport.h"
#include "KlrTestSupport.h"
#include "MySQLAdminAccount.h"
#include "MySQLRoadSteps.h"
#include "uKLR_Connection.h"
#include "uKLR_GUI.h"
#include "uKLR_Statement.h"
#include "uServerProjectManager.h"

using klrroad::MainRoadTest;

TEST_F(MainRoadTest, TheMySQLUserManagerOpensFromTheServersFolderAndMakesAnAccount) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    myreg::TAdminAccount admin;
    ASSERT_NO_FATAL_FAILURE(admin.Open());
    const QString user = QStringLiteral("klrtest_acc_road_%1").arg(QCoreApplication::applicationPid());
    struct DropUser {
        myreg::TAdminAccount& a;
        QString name;
        ~DropUser() {
            try {
                a.Run(QStringLiteral("DROP USER IF EXISTS '") + name + QStringLiteral("'@'%'"));
            } catch (...) {
            }
        }
    } drop{admin, user};
    ASSERT_NE(road.Start(), nullptr);
    const QString caption = QStringLiteral("MariaDB accounts road");
    KStringList attributes;
    attributes.SetValue(QStringLiteral("PORT"), admin.port);
    TKLR_ServerRegistration* s =
        ServerProjectManager()->CreateNewServerProject(admin.host, caption, admin.user, admin.password, ctMySQL, attributes);
    ASSERT_NE(s, nullptr);
    s->Password = admin.password;
    QTreeView* em = road.EnterpriseManagerTree();
    ASSERT_NE(em, nullptr);
    QWidget* manager = myroad::OpenUserManager(road, em, caption);
    ASSERT_NE(manager, nullptr) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join('\n'));
    EXPECT_TRUE(road.ShownInMainWindow(manager));
    EXPECT_EQ(manager->windowTitle(), QStringLiteral("User Manager [") + caption + QLatin1Char(']'));
    auto* grid = manager->findChild<QTableView*>(QStringLiteral("grdUsers"));
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(road.WaitFor([&] { return grid->model()->rowCount() > 0; })) << "the server's accounts are listed";
    const int rows = grid->model()->rowCount();
    road.Settle(200);
    road.Picture(QStringLiteral("mysql-user-manager"));

    ASSERT_TRUE(myroad::InAccountDialog(road, manager, QStringLiteral("btnNew"), [&](QDialog* d) {
        myroad::FillAccount(road, d, user, QStringLiteral("%"), QStringLiteral("r0ad'pw"));
        // On the box's mark, where its caption is short beside the column's width
        if (auto* select = d->findChild<QCheckBox*>(QStringLiteral("cbSelect"))) {
            QTest::mouseClick(select, Qt::LeftButton, Qt::NoModifier, QPoint(6, select->height() / 2));
            EXPECT_TRUE(select->isChecked());
        }
        road.Settle(100);
        road.Picture(QStringLiteral("mysql-new-user"));
    }));
    ASSERT_TRUE(road.WaitFor([&] { return grid->model()->rowCount() == rows + 1; })) << qPrintable(road.ShownTexts().join('\n'));
    std::unique_ptr<TKLR_Cursor> q(admin.shared->NewCursor(QStringLiteral("road")));
    q->GetSQL().SetText(QStringLiteral("SELECT Select_priv FROM mysql.user WHERE User = '") + user + QStringLiteral("' AND Host = '%'"));
    q->Open();
    ASSERT_FALSE(q->GetEof()) << "the account is on the server";
    EXPECT_EQ(q->GetFieldAsString(0), QStringLiteral("Y"));
    q->Close();
    road.CloseMdiWindow(manager);
}
