// The MySQL server registration on the main road: the real main window with the modules of the
// bin folder, the MariaDB test server registered as a MySQL server, its four folders in the
// Enterprise Manager, the test's own database under "Databases" and the two nodes of "Server
// Administration"; the registration is kept by the server project manager's store.
#include <QtCore/QCoreApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeView>

#include <memory>

#include "KlrMainRoad.h"
#include "MySQLRoadDatabase.h"
#include "KlrMariaDBConnectionSupport.h"
#include "KlrTestSupport.h"
#include "fMain.h"
#include "uEMTreeModel.h"
#include "uKLR_Connection.h"
#include "uKLR_GUI.h"
#include "uServerProjectManager.h"

using klrroad::MainRoadTest;
using klrroad::TMainRoad;

TEST_F(MainRoadTest, TheMySQLServerShowsItsFoldersDatabasesAndAdministration) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    const QString db = QStringLiteral("klrtest_myroad_%1").arg(QCoreApplication::applicationPid());
    ASSERT_NE(road.Start(), nullptr);
    const KMySQLRoadDatabase scratch(db);

    // An empty registry made the start offer to register a server
    road.ClearShown();
    QTreeView* em = road.EnterpriseManagerTree();
    ASSERT_NE(em, nullptr);
    ASSERT_TRUE(road.ShownInMainWindow(em));
    const QString caption = QStringLiteral("MariaDB test server");
    KStringList attributes;
    attributes.SetValue(QStringLiteral("PORT"), klrtest::Env("KLR_TEST_MYSQL_PORT"));
    TKLR_ServerRegistration* s = ServerProjectManager()->CreateNewServerProject(
        klrtest::Env("KLR_TEST_MYSQL_HOST"), caption, klrtest::Env("KLR_TEST_MYSQL_USER"), klrtest::Env("KLR_TEST_MYSQL_PASSWORD"),
        ctMySQL, attributes);
    ASSERT_NE(s, nullptr);
    const QModelIndex server = road.Node(em, {QStringLiteral("Servers"), caption});
    ASSERT_TRUE(server.isValid()) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.Expand(em, server));
    EXPECT_EQ(TMainRoad::Children(em, server), (QStringList{QStringLiteral("Databases"), QStringLiteral("Backup"),
                                                            QStringLiteral("Server Administration"), QStringLiteral("User Manager")}));
    const QModelIndex databases = road.Node(em, {QStringLiteral("Servers"), caption, QStringLiteral("Databases")});
    ASSERT_TRUE(databases.isValid()) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.Expand(em, databases));
    const QStringList names = TMainRoad::Children(em, databases);
    EXPECT_EQ(names.count(db), 1) << qPrintable(names.join(QStringLiteral(", ")));
    const QModelIndex mine = road.Node(em, {QStringLiteral("Servers"), caption, QStringLiteral("Databases"), db});
    ASSERT_TRUE(mine.isValid()) << qPrintable(road.NodeMiss());
    road.Click(em, mine);
    const QModelIndex administration = road.Node(em, {QStringLiteral("Servers"), caption, QStringLiteral("Server Administration")});
    ASSERT_TRUE(road.Expand(em, administration));
    EXPECT_EQ(TMainRoad::Children(em, administration), (QStringList{QStringLiteral("Processes"), QStringLiteral("Properties & Status")}));
    EXPECT_TRUE(road.ShownTexts().isEmpty()) << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    road.Picture(QStringLiteral("mysql-server"));
    // Kept: the manager finds the registration by its identifier, with its port
    TKLR_ServerRegistration* kept = ServerProjectManager()->ServerByID(s->ID);
    ASSERT_EQ(kept, s);
    EXPECT_EQ(kept->Attributes.Values(QStringLiteral("PORT")), klrtest::Env("KLR_TEST_MYSQL_PORT"));
}

// The program started again with no password kept: the Databases folder asks for the login as it
// opens (not before, while the tree paints it), then lists the server's databases; no refusal of
// the server is shown
TEST_F(MainRoadTest, AfterARestartTheDatabasesFolderAsksForTheLoginThenLists) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    const QString db = QStringLiteral("klrtest_mylogin_%1").arg(QCoreApplication::applicationPid());
    ASSERT_NE(road.Start(), nullptr);
    const KMySQLRoadDatabase scratch(db);
    const QString caption = QStringLiteral("MariaDB after restart");
    KStringList attributes;
    attributes.SetValue(QStringLiteral("PORT"), klrtest::Env("KLR_TEST_MYSQL_PORT"));
    ASSERT_NE(ServerProjectManager()->CreateNewServerProject(klrtest::Env("KLR_TEST_MYSQL_HOST"), caption, klrtest::Env("KLR_TEST_MYSQL_USER"),
                                                             klrtest::Env("KLR_TEST_MYSQL_PASSWORD"), ctMySQL, attributes),
              nullptr);

    ASSERT_NE(road.Restart(), nullptr);
    TMainRoad::TLoginSeen seen;
    road.AnswerLogin(klrtest::Env("KLR_TEST_MYSQL_PASSWORD"), &seen);
    road.ClearShown();
    QTreeView* em = road.EnterpriseManagerTree();
    const QModelIndex server = road.Node(em, {QStringLiteral("Servers"), caption});
    ASSERT_TRUE(server.isValid()) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.Expand(em, server));
    road.Settle(200);
    EXPECT_EQ(seen.Asked, 0) << "nothing asked while the folders are only shown";
    const QModelIndex databases = TMainRoad::Child(em, server, QStringLiteral("Databases"));
    ASSERT_TRUE(databases.isValid());
    ASSERT_TRUE(road.Expand(em, databases)) << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    ASSERT_TRUE(road.WaitFor([&] { return TMainRoad::Children(em, databases).contains(db); }, 20000))
        << qPrintable(TMainRoad::Children(em, databases).join(QStringLiteral(", ")) + u'\n' + road.ShownTexts().join(QLatin1Char('\n')));
    EXPECT_EQ(seen.Asked, 1);
    EXPECT_EQ(seen.UserShown, klrtest::Env("KLR_TEST_MYSQL_USER"));
    EXPECT_EQ(seen.PasswordShown, QString()) << "no password was kept";
    EXPECT_EQ(road.Shown().size(), 1u) << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    EXPECT_EQ(road.ShownTexts().filter(QStringLiteral("Access denied")).size(), 0);
    road.Picture(QStringLiteral("mysql-databases-after-restart"));
}

// The same with the login cancelled: the folder shows no databases and nothing more is said; the
// server's "Refresh" asks again and then lists
TEST_F(MainRoadTest, AfterARestartACancelledLoginLeavesTheDatabasesFolderEmptyUntilARefresh) {
    KLR_REQUIRE_SERVER(klrtest::Server::MariaDB);
    const QString db = QStringLiteral("klrtest_mycancel_%1").arg(QCoreApplication::applicationPid());
    ASSERT_NE(road.Start(), nullptr);
    const KMySQLRoadDatabase scratch(db);
    const QString caption = QStringLiteral("MariaDB cancelled login");
    KStringList attributes;
    attributes.SetValue(QStringLiteral("PORT"), klrtest::Env("KLR_TEST_MYSQL_PORT"));
    ASSERT_NE(ServerProjectManager()->CreateNewServerProject(klrtest::Env("KLR_TEST_MYSQL_HOST"), caption, klrtest::Env("KLR_TEST_MYSQL_USER"),
                                                             klrtest::Env("KLR_TEST_MYSQL_PASSWORD"), ctMySQL, attributes),
              nullptr);

    ASSERT_NE(road.Restart(), nullptr);
    TMainRoad::TLoginSeen cancelled;
    road.AnswerLogin(QString(), &cancelled, true);
    road.ClearShown();
    QTreeView* em = road.EnterpriseManagerTree();
    const QModelIndex server = road.Node(em, {QStringLiteral("Servers"), caption});
    ASSERT_TRUE(server.isValid()) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.Expand(em, server));
    const QModelIndex databases = TMainRoad::Child(em, server, QStringLiteral("Databases"));
    ASSERT_TRUE(databases.isValid());
    road.Expand(em, databases);
    ASSERT_TRUE(road.WaitFor([&] { return cancelled.Asked > 0; }, 10000));
    road.Settle(300);
    EXPECT_EQ(cancelled.Asked, 1);
    EXPECT_TRUE(TMainRoad::Children(em, databases).isEmpty()) << qPrintable(TMainRoad::Children(em, databases).join(QStringLiteral(", ")));
    EXPECT_EQ(road.Shown().size(), 1u) << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));

    TMainRoad::TLoginSeen seen;
    road.AnswerLogin(klrtest::Env("KLR_TEST_MYSQL_PASSWORD"), &seen);
    QMenu* popup = road.RightClick(em, server);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Refresh"))) << qPrintable(TMainRoad::Items(popup).join(QStringLiteral(", ")));
    ASSERT_TRUE(road.WaitFor([&] { return seen.Asked > 0; }, 10000));
    road.Expand(em, databases);
    ASSERT_TRUE(road.WaitFor([&] { return TMainRoad::Children(em, databases).contains(db); }, 20000))
        << qPrintable(TMainRoad::Children(em, databases).join(QStringLiteral(", ")) + u'\n' + road.ShownTexts().join(QLatin1Char('\n')));
    EXPECT_EQ(seen.Asked, 1);
    EXPECT_EQ(road.Shown().size(), 2u) << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
}
