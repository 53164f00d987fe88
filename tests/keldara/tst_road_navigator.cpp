// The first minutes of a user on the main road: the sample database registered as a first run
// registers it, the Enterprise Manager's tree opened by its arrows, a double click on the database
// opening its navigator inside the main window.
#include <QtWidgets/QTreeView>

#include "KlrMainRoad.h"
#include "fDatabaseNavigator.h"
#include "fMain.h"
#include <QtGui/QScreen>

using klrroad::MainRoadTest;

TEST_F(MainRoadTest, ADoubleClickOnTheSampleInTheEnterpriseManagerOpensItsNavigator) {
    QString error;
    ASSERT_FALSE(road.RegisterSample(&error).isEmpty()) << qPrintable(error);
    road.Start();
    QTreeView* em = road.EnterpriseManagerTree();
    ASSERT_NE(em, nullptr);
    ASSERT_TRUE(road.ShownInMainWindow(em));
    const QModelIndex database = road.Node(em, klrroad::TMainRoad::SamplePath());
    ASSERT_TRUE(database.isValid()) << qPrintable(road.NodeMiss());
    road.Picture(QStringLiteral("enterprise-manager"));
    road.DoubleClick(em, database);
    ASSERT_TRUE(road.WaitFor([&] { return road.Navigator() != nullptr; })) << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    EXPECT_TRUE(road.ShownInMainWindow(road.Navigator()));
    ASSERT_NE(road.NavigatorTree(), nullptr);
    EXPECT_TRUE(road.ShownInMainWindow(road.NavigatorTree()));
    EXPECT_GT(road.NavigatorTree()->model()->rowCount(), 0);
    EXPECT_TRUE(road.ShownTexts().isEmpty()) << qPrintable(road.ShownTexts().join(QLatin1Char('\n')));
    road.Picture(QStringLiteral("navigator"));
}

TEST_F(MainRoadTest, AFirstStartShowsTheMainWindowOnFourFifthsOfTheScreenCentredAndPaintedBeforeTheTip) {
    QString error;
    ASSERT_FALSE(road.RegisterSample(&error).isEmpty()) << qPrintable(error);
    TfrmMain* main = road.Start();
    ASSERT_NE(main, nullptr);
    const QRect free = main->screen()->availableGeometry();
    const QRect shown = main->frameGeometry();
    EXPECT_NEAR(shown.width(), free.width() * 4 / 5, free.width() / 20) << shown.width() << " of " << free.width();
    EXPECT_NEAR(shown.height(), free.height() * 4 / 5, free.height() / 20) << shown.height() << " of " << free.height();
    EXPECT_NEAR(shown.center().x(), free.center().x(), 20);
    EXPECT_NEAR(shown.center().y(), free.center().y(), 20);
    EXPECT_TRUE(road.TipShown());
    EXPECT_TRUE(road.PaintedBeforeTip());
    road.Picture(QStringLiteral("first-start"));
}
