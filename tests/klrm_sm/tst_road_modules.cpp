// The schema compare and migration tools on the main road: the real main window with the
// modules of the bin folder and the sample opened in its navigator. The Tools menu holds
// "Database Compare..." and "Database Migrator..." before its import item, both toolbar buttons
// show, klrm_sm.so was loaded once from the plug-in folder; a table's popup holds "Compare..."
// and "Migrate..." after "Print..."; "Migrate..." opens the quick migration dialog on that
// table, the Tools items open the wizards on their welcome pages. (The roads on the Firebird 3
// test server are in tst_road_modules_server.cpp.)
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QWizard>

#include <Qsci/qsciscintilla.h>

#include "KlrFirebirdConnectionSupport.h"
#include "KlrIsqlSupport.h"
#include "KlrMainRoad.h"
#include "KlrTestSupport.h"
#include "fDatabaseNavigator.h"
#include "fMain.h"
#include "RoadSchemaTools.h"
#include "uKLR_Exceptions.h"

namespace {

// The files named klrm_sm.so mapped into this process
QSet<QString> MappedSchemaModules() {
    QSet<QString> found;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int at = line.indexOf('/');
        if (at < 0) continue;
        const QString path = QString::fromUtf8(line.mid(at));
        if (QFileInfo(path).fileName() == QLatin1String("klrm_sm.so")) found << QFileInfo(path).canonicalFilePath();
    }
    return found;
}

}  // namespace

TEST_F(RoadSchemaTools, TheToolsMenuTheButtonsAndATablesPopupOpenTheCompareAndMigrationWindows) {
    QString error;
    TfrmDatabaseNavigator* navigator = road.StartOnSample(&error);
    ASSERT_NE(navigator, nullptr) << qPrintable(error);
    road.DesktopRoom();
    TfrmMain* main = road.Main();

    // Both Tools items directly before the import item; both toolbar buttons shown
    const QList<QAction*> tools = main->miTools->actions();
    int anchor = -1;
    for (int i = 0; i < tools.size(); ++i)
        if (tools[i]->objectName() == QLatin1String("miBeforeImport")) anchor = i;
    ASSERT_GE(anchor, 2) << qPrintable(TMainRoad::Items(main->miTools).join(u','));
    QStringList before{tools[anchor - 2]->text(), tools[anchor - 1]->text()};
    before.sort();
    EXPECT_EQ(before, QStringList({QStringLiteral("Database Compare..."), QStringLiteral("Database Migrator...")}));
    for (const char* name : {"btnSchemaCompare", "btnSchemaMigration"}) {
        auto* button = main->findChild<QToolButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isVisible()) << name;
        // on the toolbar (which may put it behind its overflow button on a narrow screen)
        auto* slot = main->findChild<QAction*>(QLatin1String(name) + QStringLiteral("Slot"));
        ASSERT_NE(slot, nullptr) << name;
        EXPECT_TRUE(slot->isVisible()) << name;
        EXPECT_NE(button->defaultAction(), nullptr) << name;
    }
    // One klrm_sm.so, the plug-in folder's
    const QSet<QString> mapped = MappedSchemaModules();
    ASSERT_EQ(mapped.size(), 1) << qPrintable(QStringList(mapped.values()).join(u','));
    EXPECT_EQ(QFileInfo(*mapped.begin()).absolutePath(), QDir(qEnvironmentVariable("KELDARA_PLUGIN_DIR")).canonicalPath());

    // A table's popup: the two entries after "Print..."
    QTreeView* tree = road.NavigatorTree();
    ASSERT_NE(tree, nullptr);
    const QModelIndex table = road.Node(tree, {QStringLiteral("Schema: Keldara Sample"), QStringLiteral("Tables"), QStringLiteral("CUSTOMER")});
    ASSERT_TRUE(table.isValid()) << qPrintable(road.NodeMiss());
    QMenu* popup = road.RightClick(tree, table);
    ASSERT_NE(popup, nullptr);
    const QStringList items = TMainRoad::Items(popup);
    const int print = int(items.indexOf(QStringLiteral("Print...")));
    ASSERT_GE(print, 0) << qPrintable(items.join(u','));
    QStringList after{items.value(print + 1), items.value(print + 2)};
    after.sort();
    EXPECT_EQ(after, QStringList({QStringLiteral("Compare..."), QStringLiteral("Migrate...")})) << qPrintable(items.join(u','));
    road.Picture(QStringLiteral("table-popup"));

    // "Migrate..." opens the quick migration on the schema's tables with CUSTOMER checked
    TSeen quick;
    int shownBeforeConnect = -1, shownAfterConnect = -1;
    bool connected = false;
    LookAt("TfrmSchemaMigrationQuick", &quick, QStringLiteral("quick-migration"), [&](QDialog* d) {
        // the sample itself as the target, connected as a user does
        auto* servers = d->findChild<QComboBox*>(QStringLiteral("cbTargetServer"));
        auto* databases = d->findChild<QComboBox*>(QStringLiteral("cbTargetDatabase"));
        servers->setCurrentIndex(servers->findText(QStringLiteral("Local (embedded)"), Qt::MatchStartsWith));
        databases->setCurrentIndex(databases->findText(QStringLiteral("Keldara Sample")));
        shownBeforeConnect = int(road.Shown().size());
        auto* connect = d->findChild<QPushButton*>(QStringLiteral("btnConnectTarget"));
        road.ClickWidget(connect);
        road.WaitFor([connect] { return !connect->isEnabled(); }, 10000);
        connected = !connect->isEnabled();
        shownAfterConnect = int(road.Shown().size());
    });
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Migrate...")));
    ASSERT_TRUE(road.WaitFor([&] { return quick.Seen; })) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_TRUE(quick.Visible);
    EXPECT_TRUE(quick.OverMain);
    EXPECT_EQ(quick.Checked, QStringList({QStringLiteral("CUSTOMER")}));
    EXPECT_GT(quick.Items.size(), 1);
    EXPECT_TRUE(connected) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_EQ(shownAfterConnect, shownBeforeConnect) << qPrintable(road.ShownTexts().join(u'\n'));

    // "Compare..." the quick compare, the same way
    TSeen compare;
    LookAt("TfrmSchemaCompareQuick", &compare, QStringLiteral("quick-compare"));
    popup = road.RightClick(tree, table);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Compare...")));
    ASSERT_TRUE(road.WaitFor([&] { return compare.Seen; }));
    EXPECT_TRUE(compare.Visible);
    EXPECT_EQ(compare.Checked, QStringList({QStringLiteral("CUSTOMER")}));

    // "Migrate..." on the Procedures folder: the quick window lists them, none checked; all
    // checked, the sample itself as the target, only the script: a script editor of the main
    // window holds the procedures' DDL
    const QModelIndex procedures = road.Node(tree, {QStringLiteral("Schema: Keldara Sample"), QStringLiteral("Procedures")});
    ASSERT_TRUE(procedures.isValid()) << qPrintable(road.NodeMiss());
    TSeen folder;
    LookAt("TfrmSchemaMigrationQuick", &folder, QStringLiteral("quick-migration-procedures"), [&](QDialog* d) {
        road.ClickWidget(d->findChild<QToolButton*>(QStringLiteral("btnSelectAll")));
        auto* servers = d->findChild<QComboBox*>(QStringLiteral("cbTargetServer"));
        auto* databases = d->findChild<QComboBox*>(QStringLiteral("cbTargetDatabase"));
        servers->setCurrentIndex(servers->findText(QStringLiteral("Local (embedded)"), Qt::MatchStartsWith));
        databases->setCurrentIndex(databases->findText(QStringLiteral("Keldara Sample")));
        auto* dontCreate = d->findChild<QCheckBox*>(QStringLiteral("cbDontCreateObjects"));
        if (!dontCreate->isChecked()) QTest::mouseClick(dontCreate, Qt::LeftButton, Qt::NoModifier, QPoint(8, dontCreate->height() / 2));
        road.ClickWidget(d->findChild<QPushButton*>(QStringLiteral("btnMigrate")));
    });
    popup = road.RightClick(tree, procedures);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Migrate...")));
    ASSERT_TRUE(road.WaitFor([&] { return folder.Seen; }));
    EXPECT_TRUE(folder.Checked.isEmpty()) << "a folder checks none";
    EXPECT_FALSE(folder.Items.isEmpty());
    QString scriptText;
    EXPECT_TRUE(road.WaitFor([&] {
        for (QWidget* w : road.MdiWindows())
            if (w->inherits("TfrmEditSQL"))
                for (QsciScintilla* memo : w->findChildren<QsciScintilla*>())
                    if (memo->text().contains(QLatin1String("CREATE PROCEDURE"))) {
                        scriptText = memo->text();
                        return true;
                    }
        return false;
    }, 20000)) << qPrintable(road.ShownTexts().join(u'\n'));
    for (const QString& name : folder.Items) EXPECT_TRUE(scriptText.contains(name)) << qPrintable(name);
    road.Picture(QStringLiteral("quick-migration-script"));
    road.KeepNothing();

    // The Tools menu as a user opens it, from the menu bar
    QMenuBar* bar = main->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(main->miTools->menuAction()).center());
    EXPECT_TRUE(road.WaitFor([&] { return main->miTools->isVisible(); }, 5000));
    road.Picture(QStringLiteral("tools-menu"));
    road.CloseMenus();

    // The Tools items open the wizards on their welcome pages
    const struct {
        const char* Item;
        const char* Class;
        const char* Picture;
    } wizards[] = {{"Database Migrator...", "TfrmSchemaMigratorWizard", "migration-wizard"},
                   {"Database Compare...", "TfrmSchemaCompareWizard", "compare-wizard"}};
    // (the responders stay with the road until it ends, so what they fill outlives the loop)
    TSeen seens[std::size(wizards)];
    TSeen* next = seens;
    for (const auto& w : wizards) {
        TSeen& seen = *next++;
        LookAt(w.Class, &seen, QLatin1String(w.Picture));
        ASSERT_TRUE(road.Choose(main->miTools, QLatin1String(w.Item))) << w.Item;
        ASSERT_TRUE(road.WaitFor([&] { return seen.Seen; })) << w.Item;
        EXPECT_TRUE(seen.Visible) << w.Item;
        EXPECT_EQ(seen.WizardPage, 0) << w.Item;
    }
    TfrmMain::ProcessMessages();
    road.AnswerMessage(QStringLiteral("Are you sure you want to quit"), mrYes);
    EXPECT_TRUE(road.Exit()) << qPrintable(road.ShownTexts().join(u'\n'));
}

