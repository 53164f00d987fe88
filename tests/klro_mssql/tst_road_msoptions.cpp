// The "Database Development Options" window of a SQL Server database on the main road: the real
// main window with the modules of the bin folder and a replayed server. The user opens it from
// the database node's menu in the Enterprise Manager, goes through its pages, types a login,
// checks a schema and a box, presses OK, and finds what was set when opening it again, also after
// the program was started again (the options read back from the module's file); on SQL Server
// 2000 the schema panel is not there. The server's menu on "Databases" and the menu of an offline
// database are pictured on the way.
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>
#include <QtTest/QTest>

#include <functional>
#include <memory>

#include "KlrMainRoad.h"
#include "MSSQLRoadSteps.h"

using klrroad::MainRoadTest;
using klrroad::TMainRoad;

namespace {

// The window's schema list as "[x] name" lines
QStringList RoadSchemaChecks(QListWidget* list) {
    QStringList r;
    for (int i = 0; i < list->count(); ++i)
        r << (list->item(i)->checkState() == Qt::Checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + list->item(i)->text();
    return r;
}

QPushButton* OptionsButton(QDialog* w, const char* name) { return w->findChild<QPushButton*>(QLatin1String(name)); }

// Opens "Options..." from the menu of the database node at `path` and hands the window, shown,
// to `use` (which closes it by a button); false when the window did not come
bool OpenOptions(TMainRoad& road, QTreeView* em, const QStringList& path, const std::function<void(QDialog*)>& use) {
    bool came = false;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        QDialog* w = r.kind == KPromptRequest::Dialog ? r.dialog : nullptr;
        if (!w || !w->inherits("klrms::TfrmMSQLDBRegProperties") || came) return false;
        came = true;
        w->show();
        road.WaitFor([w] { return w->isVisible(); });
        road.Settle(100);
        use(w);
        road.Settle(50);
        a.result = w->result() == mrOk ? int(mrOk) : int(mrCancel);
        w->hide();
        return true;
    });
    QMenu* popup = road.RightClick(em, road.Node(em, path));
    if (!popup) return false;
    if (!road.Choose(popup, QStringLiteral("Options..."))) {
        ADD_FAILURE() << "no Options... in " << qPrintable(TMainRoad::Items(popup).join(u','));
        road.CloseMenus();
        return false;
    }
    road.WaitFor([&] { return came; });
    road.Settle(50);
    return came;
}

}  // namespace

// The options roads: a replayed SQL Server registered and its databases listed
class MSSQLOptionsRoad : public MainRoadTest {
protected:
    // The replay of the scenario installed, the program started, the server registered and its
    // Databases folder opened by its arrow; false (with a failure added) when a step failed
    bool StartWithDatabases(const char* scenario, const QString& caption) {
        replay = klrmstest::InstallRoadReplay(QStringLiteral("klro_mssql/fixtures/") + QLatin1String(scenario));
        databases = QStringList{QStringLiteral("Servers"), caption, QStringLiteral("Databases")};
        if (!road.Start()) {
            ADD_FAILURE() << "the program did not start";
            return false;
        }
        road.ClearShown();
        if (!klrmstest::RegisterRoadServer(road, caption)) return false;
        em = road.EnterpriseManagerTree();
        if (!em || !road.Expand(em, road.Node(em, databases))) {
            ADD_FAILURE() << "no Databases folder: " << qPrintable(road.NodeMiss());
            return false;
        }
        return true;
    }

    std::shared_ptr<klrreplay::KReplay> replay;
    QTreeView* em = nullptr;
    QStringList databases;
};

TEST_F(MSSQLOptionsRoad, TheOptionsWindowKeepsWhatTheUserSetAndShowsItAgain) {
    ASSERT_TRUE(StartWithDatabases("road_options.replay", QStringLiteral("SQL Server 2005 options")));
    EXPECT_EQ(TMainRoad::Children(em, road.Node(em, databases)),
              (QStringList{QStringLiteral("Archive"), QStringLiteral("master"), QStringLiteral("shop")}));

    // The server's menu on Databases and the menu of the offline Archive, as the user sees them
    QMenu* popup = road.RightClick(em, road.Node(em, databases));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(TMainRoad::Items(popup).contains(QStringLiteral("Refresh"))) << qPrintable(TMainRoad::Items(popup).join(u','));
    road.PictureOf(popup, QStringLiteral("mssql-server-menu-on-databases"));
    road.CloseMenus();
    popup = road.RightClick(em, road.Node(em, databases + QStringList{QStringLiteral("Archive")}));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(TMainRoad::Items(popup).contains(QStringLiteral("Options..."))) << qPrintable(TMainRoad::Items(popup).join(u','));
    road.PictureOf(popup, QStringLiteral("mssql-offline-database-menu"));
    road.CloseMenus();

    // The user sets the options of shop: a login, the schema Sales, preloading
    const QStringList shop = databases + QStringList{QStringLiteral("shop")};
    ASSERT_TRUE(OpenOptions(road, em, shop, [&](QDialog* w) {
        auto* pages = w->findChild<QTabWidget*>(QStringLiteral("pcOptions"));
        auto* user = w->findChild<QLineEdit*>(QStringLiteral("edUserName"));
        auto* schemas = w->findChild<QListWidget*>(QStringLiteral("lbSchemas"));
        auto* preload = w->findChild<QCheckBox*>(QStringLiteral("chkPreload"));
        ASSERT_TRUE(pages && user && schemas && preload);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Database Development Options"));
        EXPECT_EQ(pages->tabText(pages->currentIndex()), QStringLiteral("Authentication"));
        EXPECT_TRUE(schemas->isVisible()) << "SQL Server 2005 shows its schemas";
        EXPECT_EQ(RoadSchemaChecks(schemas), (QStringList{QStringLiteral("[ ] dbo"), QStringLiteral("[ ] guest"), QStringLiteral("[ ] Sales")}));
        road.ClickWidget(user);
        road.Key(user, Qt::Key_A, Qt::ControlModifier);
        road.Type(user, QStringLiteral("ann"));
        road.Click(schemas, schemas->model()->index(2, 0));
        road.Key(schemas, Qt::Key_Space);
        EXPECT_EQ(RoadSchemaChecks(schemas), (QStringList{QStringLiteral("[ ] dbo"), QStringLiteral("[ ] guest"), QStringLiteral("[x] Sales")}));
        road.PictureOf(w, QStringLiteral("mssql-options-authentication"));
        ASSERT_TRUE(road.ShowPage(pages, QStringLiteral("General")));
        // on its box, as a user clicks it (the row is wider than box and caption)
        QTest::mouseClick(preload, Qt::LeftButton, {}, QPoint(8, preload->height() / 2));
        EXPECT_TRUE(preload->isChecked());
        road.PictureOf(w, QStringLiteral("mssql-options-general"));
        ASSERT_TRUE(road.ShowPage(pages, QStringLiteral("Log Files")));
        road.PictureOf(w, QStringLiteral("mssql-options-log-files"));
        road.ClickWidget(OptionsButton(w, "btnOK"));
    }));
    EXPECT_TRUE(road.ShownTexts().filter(QStringLiteral("rror")).isEmpty()) << qPrintable(road.ShownTexts().join(u'\n'));

    // Opened again: what was set is there
    auto expectKept = [&](QDialog* w) {
        EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("edUserName"))->text(), QStringLiteral("ann"));
        EXPECT_EQ(RoadSchemaChecks(w->findChild<QListWidget*>(QStringLiteral("lbSchemas"))),
                  (QStringList{QStringLiteral("[ ] dbo"), QStringLiteral("[ ] guest"), QStringLiteral("[x] Sales")}));
        EXPECT_TRUE(w->findChild<QCheckBox*>(QStringLiteral("chkPreload"))->isChecked());
        road.ClickWidget(OptionsButton(w, "btnCancel"));
    };
    ASSERT_TRUE(OpenOptions(road, em, shop, expectKept));

    // The program started again reads them back from the module's file (the server's password is
    // typed again: the restart keeps none)
    TMainRoad::TLoginSeen seen;
    road.AnswerLogin(QStringLiteral("replayed"), &seen);
    ASSERT_NE(road.Restart(), nullptr);
    em = road.EnterpriseManagerTree();
    ASSERT_NE(em, nullptr);
    ASSERT_TRUE(road.Expand(em, road.Node(em, databases))) << qPrintable(road.NodeMiss());
    ASSERT_TRUE(OpenOptions(road, em, shop, expectKept));
    road.KeepNothing();
}

TEST_F(MSSQLOptionsRoad, TheOptionsWindowOfASQLServer2000DatabaseHasNoSchemaPanel) {
    ASSERT_TRUE(StartWithDatabases("road_ms2000.replay", QStringLiteral("SQL Server 2000 options")));
    ASSERT_TRUE(OpenOptions(road, em, databases + QStringList{QStringLiteral("shop")}, [&](QDialog* w) {
        auto* pages = w->findChild<QTabWidget*>(QStringLiteral("pcOptions"));
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(pages->tabText(pages->currentIndex()), QStringLiteral("Authentication"));
        EXPECT_FALSE(w->findChild<QGroupBox*>(QStringLiteral("pnlSchemas"))->isVisible()) << "no schemas before 2005";
        EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("edUserName"))->text(), QStringLiteral("sa"));
        road.PictureOf(w, QStringLiteral("mssql-options-authentication-2000"));
        road.ClickWidget(OptionsButton(w, "btnCancel"));
    }));
    EXPECT_EQ(replay->Count(QStringLiteral("select name from sys.schemas order by name")), 0);
    road.KeepNothing();
}
