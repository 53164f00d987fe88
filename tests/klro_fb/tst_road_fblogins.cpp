// Logins after a restart on the main road: a database of the Firebird 3 test server registered
// with its password, the program started again on the same home with no password kept (the
// secret store empty), then Drop Database from the database's popup. The login dialog comes with
// the registration's user, a cancelled login drops nothing and says nothing more, and the login
// typed drops the database (its file gone) and says so.
#include <QtCore/QFile>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeView>

#include "KlrMainRoad.h"
#include "KlrTestSupport.h"
#include "fMain.h"

using klrroad::MainRoadTest;
using klrroad::TMainRoad;

namespace {

const QString kFbLoginsAdmin = QStringLiteral("Administration & Maintenance");

QModelIndex FbLoginsDatabaseNode(TMainRoad& road, const QString& alias) {
    return road.Node(road.EnterpriseManagerTree(),
                     {QStringLiteral("Servers"), TMainRoad::TestServerCaption(), QStringLiteral("Databases"), alias});
}

bool FbLoginsChooseDrop(TMainRoad& road, const QString& alias) {
    const QModelIndex node = FbLoginsDatabaseNode(road, alias);
    if (!node.isValid()) return false;
    QMenu* popup = road.RightClick(road.EnterpriseManagerTree(), node);
    return popup && road.Choose(popup, kFbLoginsAdmin + QStringLiteral("|Drop Database"));
}

}  // namespace

TEST_F(MainRoadTest, AfterARestartDropDatabaseAsksForTheLoginThenDropsAndSaysSo) {
    QString why;
    if (!TMainRoad::TestServerAvailable(&why)) GTEST_SKIP() << qPrintable(why);
    QString error;
    const QString file = road.MakeServerSample(&error);
    ASSERT_FALSE(file.isEmpty()) << qPrintable(error);
    ASSERT_NE(road.Start(), nullptr);
    ASSERT_TRUE(road.RegisterTestServer(&error, ctFirebird)) << qPrintable(error);
    const QString alias = QStringLiteral("Road drop after restart");
    const QString user = klrtest::Env("KLR_TEST_FB_USER");
    ASSERT_TRUE(road.RegisterDatabase(TMainRoad::TestServerCaption(), file, alias, user, klrtest::Env("KLR_TEST_FB_PASSWORD")))
        << qPrintable(road.NodeMiss() + u'\n' + road.ShownTexts().join(u'\n'));

    // The program again, nothing kept
    ASSERT_NE(road.Restart(), nullptr);
    ASSERT_TRUE(FbLoginsDatabaseNode(road, alias).isValid()) << qPrintable(road.NodeMiss());
    QStringList asked;
    road.AnswerYes({QStringLiteral("Are you sure you want to drop database")}, &asked);

    // A cancelled login: nothing dropped, nothing more said
    TMainRoad::TLoginSeen cancelled;
    road.AnswerLogin(QString(), &cancelled, true);
    road.ClearShown();
    ASSERT_TRUE(FbLoginsChooseDrop(road, alias));
    ASSERT_TRUE(road.WaitFor([&] { return cancelled.Asked > 0; }, 10000)) << qPrintable(road.ShownTexts().join(u'\n'));
    road.Settle(200);
    EXPECT_EQ(cancelled.UserShown, user);
    EXPECT_EQ(cancelled.PasswordShown, QString()) << "no password was kept";
    EXPECT_EQ(road.Shown().size(), cancelled.ShownBefore + 1) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(FbLoginsDatabaseNode(road, alias).isValid());

    // The login typed: dropped, and told
    TMainRoad::TLoginSeen seen;
    road.AnswerLogin(klrtest::Env("KLR_TEST_FB_PASSWORD"), &seen);
    road.ClearShown();
    ASSERT_TRUE(FbLoginsChooseDrop(road, alias));
    ASSERT_TRUE(road.WaitFor([&] { return road.ShownTexts().filter(QStringLiteral("was dropped")).size() == 1; }, 30000))
        << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_EQ(seen.Asked, 1);
    EXPECT_EQ(seen.UserShown, user);
    // The question, the login, then the message; no error on the way
    EXPECT_EQ(seen.ShownBefore, 1u) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_EQ(road.ShownTexts().filter(QStringLiteral("not defined")).size(), 0) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_EQ(road.Shown().size(), 3u) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_FALSE(QFile::exists(file));
    road.Settle(100);
    EXPECT_FALSE(FbLoginsDatabaseNode(road, alias).isValid()) << "the registration went with the database";
    EXPECT_EQ(asked.size(), 2);
    road.Picture(QStringLiteral("dropped-after-restart"));
}
