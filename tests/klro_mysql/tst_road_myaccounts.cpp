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

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

namespace {

// A port of this machine nothing listens on: one the system gave out and took back
int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) == 0)
        port = ntohs(at.sin_port);
    if (fd >= 0) ::close(fd);
    return port;
}

}  // namespace

// The user manager of a server that does not answer opens with an empty grid and says why, once
TEST_F(MainRoadTest, TheUserManagerOfAServerThatDoesNotAnswerSaysWhyItIsEmpty) {
    const int port = ClosedPort();
    ASSERT_GT(port, 0);
    ASSERT_NE(road.Start(), nullptr);
    const QString caption = QStringLiteral("MariaDB gone road");
    KStringList attributes;
    attributes.SetValue(QStringLiteral("PORT"), QString::number(port));
    // A password kept, so that the window reaches the server (without one the login comes first)
    ASSERT_NE(ServerProjectManager()->CreateNewServerProject(QStringLiteral("127.0.0.1"), caption, QStringLiteral("nobody"),
                                                             QStringLiteral("not-needed"), ctMySQL, attributes),
              nullptr);
    QTreeView* em = road.EnterpriseManagerTree();
    ASSERT_NE(em, nullptr);
    road.ClearShown();
    QWidget* manager = myroad::OpenUserManager(road, em, caption);
    ASSERT_NE(manager, nullptr) << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join('\n'));
    EXPECT_TRUE(road.ShownInMainWindow(manager));
    ASSERT_TRUE(road.WaitFor([&] { return road.ShownTexts().filter(QStringLiteral("could not be read")).size() > 0; }, 10000))
        << "no word on the empty grid";
    QStringList shown = road.ShownTexts();
    shown.removeAll(QStringLiteral("Feature Tip"));
    EXPECT_EQ(shown.size(), 1) << qPrintable(shown.join('\n'));
    EXPECT_TRUE(shown.value(0).contains(QStringLiteral("could not be read"))) << qPrintable(shown.join('\n'));
    EXPECT_TRUE(shown.value(0).contains(caption)) << qPrintable(shown.join('\n'));
    auto* grid = manager->findChild<QTableView*>(QStringLiteral("grdUsers"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->model()->rowCount(), 0);
    road.Settle(100);
    road.Picture(QStringLiteral("mysql-user-manager-no-server"));
    road.CloseMdiWindow(manager);
}
