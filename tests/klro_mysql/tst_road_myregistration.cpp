// The MySQL server registration on the main road: the real main window with the modules of the
// bin folder, the MariaDB test server registered as a MySQL server, its four folders in the
// Enterprise Manager, the test's own database under "Databases" and the two nodes of "Server
// Administration"; the registration is kept by the server project manager's store.
#include <QtCore/QCoreApplication>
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
