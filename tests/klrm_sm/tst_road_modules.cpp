// The schema compare and migration tools on the main road: the real main window with the
// modules of the bin folder and the sample opened in its navigator. The Tools menu holds
// "Database Compare..." and "Database Migrator..." before its import item, both toolbar buttons
// show, klrm_sm.so was loaded once from the plug-in folder; a table's popup holds "Compare..."
// and "Migrate..." after "Print..."; "Migrate..." opens the quick migration dialog on that
// table, the Tools items open the wizards on their welcome pages.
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
#include "uKLR_Exceptions.h"

using klrroad::MainRoadTest;
using klrroad::TMainRoad;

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

// What the scripted prompter saw of a tool window run modally
struct TSeen {
    bool Seen = false;
    QString Class;
    bool Visible = false;
    bool OverMain = false;
    int WizardPage = -1;
    QStringList Items, Checked;
};

}  // namespace

class RoadSchemaTools : public MainRoadTest {
protected:
    // Answers the next tool window (by its class) the way a user looks at it, then cancels it
    void LookAt(const char* className, TSeen* seen, const QString& picture, std::function<void(QDialog*)> act = nullptr) {
        road.Respond([this, className, seen, picture, act](const KPromptRequest& r, KPromptAnswer& a) {
            if (seen->Seen || r.kind != KPromptRequest::Dialog || !r.dialog || !r.dialog->inherits(className)) return false;
            seen->Seen = true;
            QDialog* d = r.dialog;
            seen->Class = QLatin1String(d->metaObject()->className());
            d->show();
            road.WaitFor([d] { return d->isVisible(); });
            road.Settle(100);
            seen->Visible = d->isVisible() && !d->geometry().isEmpty();
            seen->OverMain = road.Main()->frameGeometry().intersects(d->frameGeometry());
            if (auto* w = d->findChild<QWizard*>(QStringLiteral("wizard"))) seen->WizardPage = w->currentId();
            if (auto* list = d->findChild<QListWidget*>(QStringLiteral("lbItems")))
                for (int i = 0; i < list->count(); ++i) {
                    seen->Items << list->item(i)->text();
                    if (list->item(i)->checkState() == Qt::Checked) seen->Checked << list->item(i)->text();
                }
            // a run closes and frees the window while the picture waits
            QPointer<QDialog> alive(d);
            if (act) act(d);
            road.Picture(picture);
            if (alive && alive->isVisible()) alive->reject();
            a.result = mrCancel;
            return true;
        });
    }
};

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

// ---------------------------------------------------------------------------------------------
// On the Firebird 3 test server: the migration wizard from the Tools menu, the sample's copy
// chosen on its source page and an empty database registered on the spot on its target page,
// every object ticked and created; the report shows inside the main window and the target holds
// the sample's tables. Then "Migrate..." on the procedures folder: the quick migration writes
// the script only, into a script editor of the main window.

namespace {

QWidget* MdiWindowOfClass(const TMainRoad& road, const char* className) {
    for (QWidget* w : road.MdiWindows())
        if (w->inherits(className)) return w;
    return nullptr;
}

// A registered database chosen on the InterBase page's "Registered" list of a side, its
// password typed
bool ChooseRegistered(QWidget* wizard, bool source, const QString& file) {
    const QString side = source ? QStringLiteral("Source") : QStringLiteral("Dest");
    const QString shortSide = source ? QStringLiteral("Src") : QStringLiteral("Dest");
    auto* pages = wizard->findChild<QWidget*>(QStringLiteral("frm%1ConnectionPages").arg(side));
    if (!pages) return false;
    auto* types = pages->findChild<QComboBox*>(QStringLiteral("cb%1ConnectionType").arg(side));
    if (!types) return false;
    const int type = types->findData(int(ctInterBase));
    if (type < 0) return false;
    types->setCurrentIndex(type);
    emit types->activated(type);
    auto* combo = pages->findChild<QComboBox*>(QStringLiteral("cb%1IBProject").arg(side));
    auto* password = pages->findChild<QLineEdit*>(QStringLiteral("ed%1Password").arg(shortSide));
    if (!combo || !password) return false;
    const int at = combo->findText(file, Qt::MatchContains);
    if (at < 0) return false;
    combo->setCurrentIndex(at);
    emit combo->activated(at);
    password->setText(klrtest::Env("KLR_TEST_FB_PASSWORD"));
    return true;
}

}  // namespace

class RoadSchemaToolsServer : public RoadSchemaTools {
protected:
    void SetUp() override {
        if (!TMainRoad::TestServerAvailable(&why)) {
            if (klrtest::InCI()) FAIL() << qPrintable(why);
            GTEST_SKIP() << qPrintable(why);
        }
    }
    void TearDown() override {
        for (auto* t : {&target, &target2}) {
            if (!*t) continue;
            try {
                if (!(*t)->GetConnected()) (*t)->Connect();
                (*t)->DropDatabase();
            } catch (const Exception& e) {
                ADD_FAILURE() << "a target database stays behind: " << e.Message().toStdString();
            }
        }
    }
    // What the scripted migration wizard saw and did
    struct TWizardRun {
        bool Seen = false, SourceGiven = false, Chosen = false, SourceRead = false, BoxesCleared = false, Run = false;
        int Page = -1;
    };
    // Answers the next migration wizard as a user fills it: the sample's copy as the source (unless
    // given), `file` as the target, every object ticked, created, no script
    void ScriptMigrationWizard(TWizardRun& wiz, const QString& file) {
        road.Respond([this, &wiz, file](const KPromptRequest& r, KPromptAnswer& a) {
            if (wiz.Seen || r.kind != KPromptRequest::Dialog || !r.dialog || !r.dialog->inherits("TfrmSchemaMigratorWizard")) return false;
            wiz.Seen = true;
            QDialog* d = r.dialog;
            d->show();
            road.WaitFor([d] { return d->isVisible(); });
            auto* w = d->findChild<QWizard*>(QStringLiteral("wizard"));
            road.ClickWidget(w->button(QWizard::NextButton));
            wiz.SourceGiven = w->currentId() == 2;
            // the source: the sample's copy on the server, chosen by its registration
            wiz.Chosen = true;
            if (!wiz.SourceGiven) {
                wiz.Chosen = ChooseRegistered(d, true, QStringLiteral("road_sample_"));
                road.ClickWidget(w->button(QWizard::NextButton));
            }
            wiz.Chosen = ChooseRegistered(d, false, file) && wiz.Chosen;
            road.ClickWidget(w->button(QWizard::NextButton));
            road.WaitFor([w] { return w->currentId() == 3; }, 30000);
            wiz.Page = w->currentId();
            wiz.SourceRead = wiz.Page == 3;
            if (wiz.SourceRead) {
                road.ClickWidget(d->findChild<QPushButton*>(QStringLiteral("btnSelectAll")));
                road.Picture(QStringLiteral("migration-wizard-objects"));
                road.ClickWidget(w->button(QWizard::NextButton));
                road.ClickWidget(w->button(QWizard::NextButton));
                auto* dontCreate = d->findChild<QCheckBox*>(QStringLiteral("cbDontCreateObjects"));
                auto* showScript = d->findChild<QCheckBox*>(QStringLiteral("cbShowScript"));
                // a click on each box's indicator
                for (QCheckBox* box : {dontCreate, showScript})
                    if (box->isChecked()) QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
                wiz.BoxesCleared = !dontCreate->isChecked() && !showScript->isChecked();
                // the run ends and frees the wizard, maybe while the click's events still run
                QPointer<QDialog> alive(d);
                road.ClickWidget(w->button(QWizard::FinishButton));
                wiz.Run = true;
                if (!alive) d = nullptr;
            }
            if (d && d->isVisible()) d->reject();
            a.result = wiz.Run ? mrOk : mrCancel;
            return true;
        });
    }
    // An empty database on the test server, registered through the server's popup
    bool MakeAndRegister(const QString& file, const QString& alias, std::unique_ptr<TKLR_Connection>& into) {
        QFile::remove(file);
        into = klrfbtest::NewServerConnection(ctInterBase, file);
        klrfbtest::CreateDatabaseAndConnect(into.get(), file);
        into->Disconnect();
        return road.RegisterDatabase(TMainRoad::TestServerCaption(), file, alias, klrtest::Env("KLR_TEST_FB_USER"),
                                     klrtest::Env("KLR_TEST_FB_PASSWORD"));
    }
    QString why;
    QString targetFile;
    std::unique_ptr<TKLR_Connection> target, target2;
};

TEST_F(RoadSchemaToolsServer, TheMigrationWizardFromTheToolsMenuCreatesTheSampleInAnEmptyDatabase) {
    QString error;
    ASSERT_TRUE(road.StartWithSample(klrroad::TWhere::Server, &error)) << qPrintable(error);
    road.DesktopRoom();
    // An empty database on the server, registered as a user registers it
    targetFile = QDir(klrtest::Env("KLR_TEST_FB_DBDIR"))
                     .filePath(QStringLiteral("road_migration_target_%1.fdb").arg(QCoreApplication::applicationPid()));
    const QString alias = QStringLiteral("Migration \"Target\" \u00fc");
    ASSERT_TRUE(MakeAndRegister(targetFile, alias, target)) << qPrintable(road.ShownTexts().join(u'\n'));
    TfrmDatabaseNavigator* navigator = road.OpenDatabase(road.SamplePath(klrroad::TWhere::Server), &error);
    ASSERT_NE(navigator, nullptr) << qPrintable(error);

    // The wizard from the Tools menu, filled in and run as a user runs it
    TWizardRun wiz;
    ScriptMigrationWizard(wiz, targetFile);
    ASSERT_TRUE(road.Choose(road.Main()->miTools, QStringLiteral("Database Migrator...")));
    ASSERT_TRUE(road.WaitFor([&] { return wiz.Seen; }));
    EXPECT_TRUE(wiz.Chosen) << "both registrations chosen";
    ASSERT_TRUE(wiz.SourceRead) << "page " << wiz.Page << ": " << qPrintable(road.ShownTexts().join(u'\n'));
    ASSERT_TRUE(wiz.Run);
    EXPECT_TRUE(wiz.BoxesCleared);
    ASSERT_TRUE(road.WaitFor([&] { return MdiWindowOfClass(road, "TfrmSchemaMigrationReport") != nullptr; }, 30000))
        << qPrintable(road.ShownTexts().join(u'\n'));
    QWidget* report = MdiWindowOfClass(road, "TfrmSchemaMigrationReport");
    EXPECT_TRUE(road.ShownInMdiArea(report));
    road.Picture(QStringLiteral("migration-report"));
    const QString extract = klrfbtest::IsqlExtractLines(targetFile).join(u'\n');
    for (const char* table : {"CUSTOMER", "ORDERS", "ORDER_LINE", "PRODUCT"})
        EXPECT_TRUE(extract.contains(QStringLiteral("CREATE TABLE %1 ").arg(QLatin1String(table)))) << table << "\n" << qPrintable(extract);
    road.CloseMdiWindow(report);

    // The target changed behind the program's back: "Compare..." on CUSTOMER in the navigator
    // compares it with the target and the result window shows it different, inside the main window
    QTemporaryDir scratch;
    const QString changes = scratch.filePath(QStringLiteral("changes.sql"));
    {
        QFile f(changes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("alter table CUSTOMER add EXTRA_NOTE varchar(20);\ncreate index IX_CUSTOMER_EXTRA on CUSTOMER (EXTRA_NOTE);\ncommit;\n");
    }
    const klrfbtest::TIsqlResult changed = klrfbtest::IsqlRunScript(targetFile, changes);
    ASSERT_EQ(changed.ExitCode, 0) << qPrintable(changed.Output);
    QTreeView* tree = road.NavigatorTree();
    ASSERT_NE(tree, nullptr);
    const QModelIndex table = road.Node(tree, {QStringLiteral("Schema: Keldara Sample"), QStringLiteral("Tables"), QStringLiteral("CUSTOMER")});
    ASSERT_TRUE(table.isValid()) << qPrintable(road.NodeMiss());
    bool compared = false;
    QStringList checked;
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (compared || r.kind != KPromptRequest::Dialog || !r.dialog || !r.dialog->inherits("TfrmSchemaCompareQuick")) return false;
        compared = true;
        QDialog* d = r.dialog;
        d->show();
        road.WaitFor([d] { return d->isVisible(); });
        if (auto* list = d->findChild<QListWidget*>(QStringLiteral("lbItems")))
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->checkState() == Qt::Checked) checked << list->item(i)->text();
        auto* servers = d->findChild<QComboBox*>(QStringLiteral("cbTargetServer"));
        auto* databases = d->findChild<QComboBox*>(QStringLiteral("cbTargetDatabase"));
        servers->setCurrentIndex(servers->findText(TMainRoad::TestServerCaption(), Qt::MatchStartsWith));
        databases->setCurrentIndex(databases->findText(alias));
        road.Picture(QStringLiteral("quick-compare-chosen"));
        // the compare closes and frees the dialog, maybe while the click's events still run
        QPointer<QDialog> alive(d);
        bool accepted = false;
        QObject::connect(d, &QDialog::accepted, [&accepted] { accepted = true; });
        road.ClickWidget(d->findChild<QPushButton*>(QStringLiteral("btnCompare")));
        a.result = accepted ? mrOk : mrCancel;
        if (alive && alive->isVisible()) alive->reject();
        return true;
    });
    QMenu* popup = road.RightClick(tree, table);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Compare...")));
    ASSERT_TRUE(road.WaitFor([&] { return compared; }));
    EXPECT_EQ(checked, QStringList({QStringLiteral("CUSTOMER")}));
    ASSERT_TRUE(road.WaitFor([&] { return MdiWindowOfClass(road, "TfrmSchemaCompareResult") != nullptr; }, 30000))
        << qPrintable(road.ShownTexts().join(u'\n'));
    QPointer<QWidget> result = MdiWindowOfClass(road, "TfrmSchemaCompareResult");
    EXPECT_TRUE(road.ShownInMdiArea(result));
    auto* rows = result->findChild<QTreeWidget*>(QStringLiteral("tvCompareResults"));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->topLevelItemCount(), 1);
    EXPECT_EQ(rows->topLevelItem(0)->text(1), QStringLiteral("CUSTOMER"));
    rows->setCurrentItem(rows->topLevelItem(0));
    road.Picture(QStringLiteral("compare-result"));
    // the result window stays open while the navigator goes on

    // "Migrate..." on the schema node: the wizard with the source skipped, into a second empty
    // database registered on the spot
    const QString secondFile = QDir(klrtest::Env("KLR_TEST_FB_DBDIR"))
                                   .filePath(QStringLiteral("road_migration_second_%1.fdb").arg(QCoreApplication::applicationPid()));
    road.ShowEnterpriseManager();
    ASSERT_TRUE(MakeAndRegister(secondFile, QStringLiteral("Schema Target \u00f6"), target2)) << qPrintable(road.ShownTexts().join(u'\n'));
    // back to the navigator's tab
    for (QTabBar* tabs : road.Main()->findChildren<QTabBar*>()) {
        if (!tabs->isVisible()) continue;
        for (int i = 0; i < tabs->count(); ++i)
            if (!tabs->tabText(i).startsWith(QLatin1String("Ent")) && tabs->tabText(i).contains(QLatin1String("Keldara")))
                QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(i).center());
    }
    road.Settle(50);
    tree = road.NavigatorTree();
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(road.ShownInMainWindow(tree));
    TWizardRun fromSchema;
    ScriptMigrationWizard(fromSchema, secondFile);
    const QModelIndex schemaNode = road.Node(tree, {QStringLiteral("Schema: Keldara Sample")});
    ASSERT_TRUE(schemaNode.isValid()) << qPrintable(road.NodeMiss());
    popup = road.RightClick(tree, schemaNode);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Migrate..."))) << qPrintable(TMainRoad::Items(popup).join(u','));
    ASSERT_TRUE(road.WaitFor([&] { return fromSchema.Seen; }));
    EXPECT_TRUE(fromSchema.SourceGiven) << "the source page is skipped";
    EXPECT_TRUE(fromSchema.Chosen);
    ASSERT_TRUE(fromSchema.Run) << "page " << fromSchema.Page << ": " << qPrintable(road.ShownTexts().join(u'\n'));
    ASSERT_TRUE(road.WaitFor([&] { return MdiWindowOfClass(road, "TfrmSchemaMigrationReport") != nullptr; }, 30000));
    const QString second = klrfbtest::IsqlExtractLines(secondFile).join(u'\n');
    for (const char* table : {"CUSTOMER", "ORDERS", "ORDER_LINE", "PRODUCT"})
        EXPECT_TRUE(second.contains(QStringLiteral("CREATE TABLE %1 ").arg(QLatin1String(table)))) << table;
    EXPECT_NE(road.Navigator(), nullptr) << "the navigator keeps its session";

    // The navigator disconnected as its user disconnects it: its result window goes first
    EXPECT_FALSE(result.isNull());
    road.AnswerMessage(QStringLiteral("Disconnect"), mrYes);
    ASSERT_TRUE(road.PressToolButton(road.Navigator(), QStringLiteral("aDisconnect")));
    EXPECT_TRUE(road.WaitFor([&] { return result.isNull() && road.Navigator() == nullptr; }, 20000))
        << qPrintable(road.ShownTexts().join(u'\n'));

    road.KeepNothing();
    road.AnswerMessage(QStringLiteral("Are you sure you want to quit"), mrYes);
    EXPECT_TRUE(road.Exit()) << qPrintable(road.ShownTexts().join(u'\n'));
}
