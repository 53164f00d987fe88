// The SQL Server registration on the main road: the real main window with the modules of the bin
// folder, a replayed SQL Server 2000 registered, its Databases, Management and Security folders
// in the Enterprise Manager with their nodes, an offline database marked, and a database
// connected from its node into a navigator.
#include <QtGui/QIcon>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeView>

#include "KlrMainRoad.h"
#include "MSSQLRoadSteps.h"
#include "fDatabaseNavigator.h"
#include "uEMTreeModel.h"
#include "uServerProjectManager.h"

using klrroad::MainRoadTest;
using klrroad::TMainRoad;

TEST_F(MainRoadTest, TheSQLServerShowsItsFoldersAndADatabaseConnectsFromItsNode) {
    auto replay = klrmstest::InstallRoadReplay(QStringLiteral("klro_mssql/fixtures/road_ms2000.replay"));
    ASSERT_NE(road.Start(), nullptr);
    // An empty registry made the start offer to register a server
    road.ClearShown();
    const QString caption = QStringLiteral("SQL Server road");
    ASSERT_NE(klrmstest::RegisterRoadServer(road, caption), nullptr);
    QTreeView* em = road.EnterpriseManagerTree();
    ASSERT_NE(em, nullptr);
    const QModelIndex server = road.Node(em, {QStringLiteral("Servers"), caption});
    ASSERT_TRUE(server.isValid()) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.Expand(em, server));
    EXPECT_EQ(TMainRoad::Children(em, server),
              (QStringList{QStringLiteral("Databases"), QStringLiteral("Management"), QStringLiteral("Security")}));
    const QModelIndex databases = road.Node(em, {QStringLiteral("Servers"), caption, QStringLiteral("Databases")});
    ASSERT_TRUE(road.Expand(em, databases));
    EXPECT_EQ(TMainRoad::Children(em, databases), (QStringList{QStringLiteral("Archive"), QStringLiteral("master"), QStringLiteral("shop")}));
    const QModelIndex archive = road.Node(em, {QStringLiteral("Servers"), caption, QStringLiteral("Databases"), QStringLiteral("Archive")});
    EXPECT_EQ(archive.data(TEMTreeModel::SecondTextRole).toString(), QStringLiteral("(Offline)"));
    const QModelIndex management = road.Node(em, {QStringLiteral("Servers"), caption, QStringLiteral("Management")});
    ASSERT_TRUE(road.Expand(em, management));
    EXPECT_EQ(TMainRoad::Children(em, management), (QStringList{QStringLiteral("Activity"), QStringLiteral("Server Logs")}));
    const QModelIndex activity = road.Node(em, {QStringLiteral("Servers"), caption, QStringLiteral("Management"), QStringLiteral("Activity")});
    ASSERT_TRUE(road.Expand(em, activity));
    EXPECT_EQ(TMainRoad::Children(em, activity),
              (QStringList{QStringLiteral("Processes"), QStringLiteral("Locks/Process ID"), QStringLiteral("Locks/Object")}));
    const QModelIndex security = road.Node(em, {QStringLiteral("Servers"), caption, QStringLiteral("Security")});
    ASSERT_TRUE(road.Expand(em, security));
    EXPECT_EQ(TMainRoad::Children(em, security),
              (QStringList{QStringLiteral("Login Manager"), QStringLiteral("Server Roles"), QStringLiteral("Linked Servers")}));
    // every node the server shows carries its icon
    for (const QModelIndex& folder : {server, databases, management, activity, security})
        for (int row = 0; row < em->model()->rowCount(folder); ++row) {
            const QModelIndex node = em->model()->index(row, 0, folder);
            EXPECT_FALSE(node.data(Qt::DecorationRole).value<QIcon>().isNull()) << qPrintable(node.data().toString());
        }
    EXPECT_TRUE(road.ShownTexts().isEmpty()) << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    road.Picture(QStringLiteral("mssql-server"));

    // A double click on shop opens its navigator on the replayed server
    QTreeView* tree = klrmstest::ConnectFromEnterpriseManager(road, caption, QStringLiteral("shop"));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(replay->Count(QStringLiteral("select databasepropertyex(N'shop', 'Collation') from sysfiles")) > 0, true)
        << qPrintable(replay->Statements().join(QLatin1Char('\n')));
    road.Picture(QStringLiteral("mssql-navigator"));
    road.KeepNothing();
}

// The user registers a SQL Server through the "Register Server" wizard: SQL Server chosen, the
// login page typed into (host, instance, SQL Server authentication), the login tested on the
// replayed server and the server listed in the Enterprise Manager under the alias the instance
// made, its password in the secret store
TEST_F(MainRoadTest, TheRegisterServerWizardRegistersASQLServerThroughItsLoginPage) {
    auto replay = klrmstest::InstallRoadReplay(QStringLiteral("klro_mssql/fixtures/road_ms2000.replay"));
    ASSERT_NE(road.Start(), nullptr);
    road.ClearShown();
    klrmstest::TMSLoginPage page;
    page.host = QStringLiteral("srv1");
    page.instance = QStringLiteral("SQLEXPRESS");
    page.user = QStringLiteral("sa");
    page.password = QStringLiteral("replayed");
    // the wizard's page as it shows (a window of its own over the main window)
    page.filled = [&](QWidget* frame) { road.PictureOf(frame->window(), QStringLiteral("mssql-login-page")); };
    bool frameSeen = false;
    ASSERT_TRUE(klrmstest::RegisterThroughLoginPage(road, page, &frameSeen)) << "no Register Server wizard";
    ASSERT_TRUE(frameSeen) << "the wizard showed no SQL Server login page";
    const QString caption = QStringLiteral("srv1\\SQLEXPRESS");
    TKLR_ServerRegistration* registered = nullptr;
    for (int i = 0; i < ServerProjectManager()->GetProjectCount(); ++i)
        if (ServerProjectManager()->GetProject(i)->Alias == caption) registered = ServerProjectManager()->GetProject(i);
    ASSERT_NE(registered, nullptr) << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    EXPECT_EQ(registered->Host, caption);
    EXPECT_EQ(registered->Attributes.Values(QStringLiteral("AUTHENTICATION")), QStringLiteral("MSSQLSERVER"));
    EXPECT_EQ(registered->UserName, QStringLiteral("sa"));
    // the wizard alone (the picture's window raise is the platform's note, not the program's)
    QStringList shown = road.ShownTexts();
    shown.removeAll(QStringLiteral("This plugin does not support raise()"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Register Server")}) << qPrintable(shown.join(QLatin1Char('\n')));
    road.ClearShown();

    // the server is there and usable: its databases listed from the replayed server
    QTreeView* em = road.EnterpriseManagerTree();
    ASSERT_NE(em, nullptr);
    const QModelIndex databases = road.Node(em, {QStringLiteral("Servers"), caption, QStringLiteral("Databases")});
    ASSERT_TRUE(databases.isValid()) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.Expand(em, databases));
    EXPECT_EQ(TMainRoad::Children(em, databases), (QStringList{QStringLiteral("Archive"), QStringLiteral("master"), QStringLiteral("shop")}));
    road.Picture(QStringLiteral("mssql-registered-through-wizard"));
    road.KeepNothing();
}

// The user brings the offline Archive online and takes shop offline from their nodes' menus in
// the Enterprise Manager ("Administration & Maintenance"), answering the question with Yes; each
// node's "(Offline)" mark follows the server's answer after the refresh
TEST_F(MainRoadTest, TheDatabaseMenuBringsADatabaseOnlineAndTakesOneOffline) {
    auto replay = klrmstest::InstallRoadReplay(QStringLiteral("klro_mssql/fixtures/road_actions.replay"));
    ASSERT_NE(road.Start(), nullptr);
    road.ClearShown();
    const QString caption = QStringLiteral("SQL Server actions");
    ASSERT_NE(klrmstest::RegisterRoadServer(road, caption), nullptr);
    QTreeView* em = road.EnterpriseManagerTree();
    ASSERT_NE(em, nullptr);
    const QStringList databases{QStringLiteral("Servers"), caption, QStringLiteral("Databases")};
    ASSERT_TRUE(road.Expand(em, road.Node(em, databases)));
    auto node = [&](const QString& db) { return road.Node(em, databases + QStringList{db}); };
    EXPECT_EQ(node(QStringLiteral("Archive")).data(TEMTreeModel::SecondTextRole).toString(), QStringLiteral("(Offline)"));

    QMenu* popup = road.RightClick(em, node(QStringLiteral("Archive")));
    ASSERT_NE(popup, nullptr);
    road.PictureOf(popup, QStringLiteral("mssql-offline-database-menu"));
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Administration & Maintenance|Bring Online")))
        << qPrintable(TMainRoad::Items(popup).join(u','));
    road.Settle(20);
    EXPECT_EQ(replay->Count(QStringLiteral("ALTER DATABASE [Archive] SET ONLINE")), 1) << qPrintable(replay->Statements().join(u'\n'));
    EXPECT_EQ(node(QStringLiteral("Archive")).data(TEMTreeModel::SecondTextRole).toString(), QString()) << "online after the refresh";

    road.Respond([](const KPromptRequest& r, KPromptAnswer& a) {
        if (r.kind != KPromptRequest::Confirmation || !r.text.contains(QLatin1String("offline"))) return false;
        a.result = mrYes;
        return true;
    });
    popup = road.RightClick(em, node(QStringLiteral("shop")));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Administration & Maintenance|Take Offline")));
    road.Settle(20);
    EXPECT_TRUE(road.ShownTexts().contains(QStringLiteral("Are you sure you want to take database 'shop' offline?")))
        << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_EQ(replay->Count(QStringLiteral("ALTER DATABASE [shop] SET OFFLINE")), 1);
    EXPECT_EQ(node(QStringLiteral("shop")).data(TEMTreeModel::SecondTextRole).toString(), QStringLiteral("(Offline)"));
    road.Picture(QStringLiteral("mssql-shop-taken-offline"));
    road.KeepNothing();
}
