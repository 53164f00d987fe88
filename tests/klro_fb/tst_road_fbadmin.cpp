// The Firebird administration on the main road: the real main window with the modules of the bin
// folder and the sample registered as scripts/run registers it (under the Firebird server
// "Local (embedded)"): the server's folders, the sample with its dialect, its popup menu with
// "Connect" as the default item, the connect by that item attaching in-process, and the
// navigator's "Maintenance" folder with its six nodes.
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeView>

#include "KlrMainRoad.h"
#include "fDatabaseNavigator.h"
#include "fMain.h"
#include "uEMTreeModel.h"

using klrroad::MainRoadTest;
using klrroad::TMainRoad;

TEST_F(MainRoadTest, TheFirebirdSampleShowsItsDialectConnectsByItsDefaultItemAndOffersMaintenance) {
    // The order matters: the module is chosen, the sample is registered under it, and only then
    // does the program start and find the registration.
    road.SetSampleModule(QStringLiteral("--firebird"));
    QString error;
    ASSERT_FALSE(road.RegisterSample(&error).isEmpty()) << qPrintable(error);
    ASSERT_NE(road.Start(), nullptr);
    QTreeView* em = road.EnterpriseManagerTree();
    ASSERT_NE(em, nullptr);
    ASSERT_TRUE(road.ShownInMainWindow(em));
    // A path that is not found gives an invalid index, and NodeMiss then tells where the search
    // ended.
    const QModelIndex server = road.Node(em, {QStringLiteral("Servers"), QStringLiteral("Local (embedded)")});
    ASSERT_TRUE(server.isValid()) << qPrintable(road.NodeMiss());
    // The second text beside a caption differs by node: the module's name on a server, the dialect
    // on a database.
    EXPECT_EQ(server.data(TEMTreeModel::SecondTextRole).toString(), QStringLiteral("Firebird")) << "the Firebird module's server";
    const QModelIndex database = road.Node(em, TMainRoad::SamplePath());
    ASSERT_TRUE(database.isValid()) << qPrintable(road.NodeMiss());
    EXPECT_EQ(database.data(TEMTreeModel::SecondTextRole).toString(), QStringLiteral("Dialect 3"));
    // The whole list is compared in order, so a folder added, lost or moved fails the test.
    EXPECT_EQ(TMainRoad::Children(em, server),
              (QStringList{QStringLiteral("Databases"), QStringLiteral("Backup"), QStringLiteral("Restore"),
                           QStringLiteral("User Manager"), QStringLiteral("Server Administration")}));
    road.Picture(QStringLiteral("firebird-server"));

    QMenu* popup = road.RightClick(em, database);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->objectName(), QStringLiteral("pmFBDatabase"));
    // Asserted before its text is read, since a menu without a default item returns null here.
    ASSERT_NE(popup->defaultAction(), nullptr);
    EXPECT_EQ(popup->defaultAction()->text(), QStringLiteral("Connect"));
    const QStringList items = TMainRoad::Items(popup);
    EXPECT_TRUE(items.contains(QStringLiteral("Connect As..."))) << qPrintable(items.join(QStringLiteral(", ")));
    // The popup follows the state of the connection: Disconnect is absent now, and Connect is
    // absent once connected, as checked further down.
    EXPECT_FALSE(items.contains(QStringLiteral("Disconnect"))) << qPrintable(items.join(QStringLiteral(", ")));
    road.Picture(QStringLiteral("database-popup"));
    // Forgets the texts shown so far, so that the check for silence below covers just the connect
    // and the opening of the maintenance folder.
    road.ClearShown();
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Connect")));
    // The navigator's appearance is the sign that the connect succeeded. If it does not come, the
    // texts shown meanwhile are printed as the likely reason.
    ASSERT_TRUE(road.WaitFor([&] { return road.Navigator() != nullptr; })) << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    EXPECT_TRUE(road.ShownInMainWindow(road.Navigator()));
    QTreeView* tree = road.NavigatorTree();
    ASSERT_NE(tree, nullptr);
    const QModelIndex maintenance = road.Node(tree, {QStringLiteral("Management & Maintenance"), QStringLiteral("Maintenance")});
    ASSERT_TRUE(maintenance.isValid()) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(road.Expand(tree, maintenance));
    EXPECT_EQ(TMainRoad::Children(tree, maintenance),
              (QStringList{QStringLiteral("Database Properties"), QStringLiteral("Database Statistics"), QStringLiteral("Backup Database"),
                           QStringLiteral("Perform Sweep"), QStringLiteral("Shutdown Database"), QStringLiteral("Restart Database")}));
    // No text has been shown since the clearing above: neither the connect nor the folder raised a
    // message.
    EXPECT_TRUE(road.ShownTexts().isEmpty()) << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    road.Picture(QStringLiteral("navigator-maintenance"));

    // Connected: the popup's default opens its navigator, and Disconnect is offered and ends it
    TfrmDatabaseNavigator* navigator = road.Navigator();
    // The navigator has come up since, so the tree is brought back to the front before it is
    // clicked.
    ASSERT_TRUE(road.ShowEnterpriseManager());
    // The node is looked up again instead of reusing the earlier index, because a QModelIndex may
    // not stay valid once its model changes.
    popup = road.RightClick(em, road.Node(em, TMainRoad::SamplePath()));
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->defaultAction(), nullptr);
    EXPECT_EQ(popup->defaultAction()->text(), QStringLiteral("Open Navigator"));
    const QStringList connected = TMainRoad::Items(popup);
    EXPECT_TRUE(connected.contains(QStringLiteral("Disconnect"))) << qPrintable(connected.join(QStringLiteral(", ")));
    EXPECT_FALSE(connected.contains(QStringLiteral("Connect"))) << qPrintable(connected.join(QStringLiteral(", ")));
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Open Navigator")));
    // Gives a second navigator time to appear before the pointers are compared; without the pause
    // the check could pass too early.
    road.Settle(100);
    EXPECT_EQ(road.Navigator(), navigator) << "the navigator open, no second connection";
    EXPECT_TRUE(road.ShownTexts().isEmpty()) << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    ASSERT_TRUE(road.ShowEnterpriseManager());
    popup = road.RightClick(em, road.Node(em, TMainRoad::SamplePath()));
    ASSERT_NE(popup, nullptr);
    // The answer is set up before the item is chosen, because the question comes while Disconnect
    // runs. The questions are not collected here, hence the null list.
    road.AnswerYes({QString()}, nullptr);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Disconnect")));
    // Waits until no navigator is left, neither under "Local" nor by the default lookup. The
    // pointer kept above must not be used after this.
    EXPECT_TRUE(road.WaitFor([&] { return road.Navigator(QStringLiteral("Local")) == nullptr && road.Navigator() == nullptr; }))
        << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
}
