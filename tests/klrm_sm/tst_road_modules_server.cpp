// The schema compare and migration tools on the main road, on the Firebird 3 test server: the
// real main window with the modules of the bin folder, databases of the test's own registered as
// a user registers them.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QWizard>

#include <Qsci/qsciscintilla.h>

#include <atomic>
#include <memory>

#include "KlrFirebirdConnectionSupport.h"
#include "KlrIBCatalogueFixture.h"
#include "KlrIsqlSupport.h"
#include "KlrMainRoad.h"
#include "KlrTcpRelay.h"
#include "KlrTestSupport.h"
#include "RoadSchemaTools.h"
#include "RoundTripPair.h"
#include "fDatabaseNavigator.h"
#include "fMain.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Session.h"
#include "uServerProjectManager.h"

// ---------------------------------------------------------------------------------------------
// On the Firebird 3 test server: the migration wizard from the Tools menu, the sample's copy
// chosen on its source page and an empty database registered on the spot on its target page,
// every object ticked and created; the report shows inside the main window and the target holds
// the sample's tables. Then "Migrate..." on the procedures folder: the quick migration writes
// the script only, into a script editor of the main window.

namespace {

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

// The rows of the migration report's tree, every level, as shown
QStringList ReportRows(QWidget* report) {
    QStringList out;
    for (QTreeView* view : report->findChildren<QTreeView*>()) {
        QAbstractItemModel* m = view->model();
        if (!m) continue;
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int r = 0; r < m->rowCount(parent); ++r) {
                const QModelIndex i = m->index(r, 0, parent);
                out << i.data().toString();
                walk(i);
            }
        };
        walk(QModelIndex());
    }
    return out;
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
        // the program's attachments go first (a test that failed half way left it running)
        road.Leave();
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
        // the wizard was still open after Migrate! (the user did not go on)
        bool StayedOpen = false;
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
                wiz.StayedOpen = d && d->isVisible();
                if (wiz.StayedOpen) road.Picture(QStringLiteral("migration-wizard-not-run"));
            }
            if (d && d->isVisible()) d->reject();
            a.result = wiz.Run ? mrOk : mrCancel;
            return true;
        });
    }
    // Answers the next quick compare as a user fills it: `more` checks further items, the test
    // server's database `alias` is the target, Compare! runs it; `checked` gets the items checked
    void ScriptQuickCompare(bool& compared, QStringList& checked, const QString& alias, const QString& picture,
                            const std::function<void(QListWidget*)>& more = nullptr) {
        road.Respond([this, &compared, &checked, alias, picture, more](const KPromptRequest& r, KPromptAnswer& a) {
            if (compared || r.kind != KPromptRequest::Dialog || !r.dialog || !r.dialog->inherits("TfrmSchemaCompareQuick")) return false;
            compared = true;
            QDialog* d = r.dialog;
            d->show();
            road.WaitFor([d] { return d->isVisible(); });
            if (auto* list = d->findChild<QListWidget*>(QStringLiteral("lbItems"))) {
                if (more) more(list);
                for (int i = 0; i < list->count(); ++i)
                    if (list->item(i)->checkState() == Qt::Checked) checked << list->item(i)->text();
            }
            auto* servers = d->findChild<QComboBox*>(QStringLiteral("cbTargetServer"));
            auto* databases = d->findChild<QComboBox*>(QStringLiteral("cbTargetDatabase"));
            servers->setCurrentIndex(servers->findText(TMainRoad::TestServerCaption(), Qt::MatchStartsWith));
            databases->setCurrentIndex(databases->findText(alias));
            if (!picture.isEmpty()) road.Picture(picture);
            // the compare closes and frees the dialog, maybe while the click's events still run
            QPointer<QDialog> alive(d);
            bool accepted = false;
            QObject::connect(d, &QDialog::accepted, [&accepted] { accepted = true; });
            road.ClickWidget(d->findChild<QPushButton*>(QStringLiteral("btnCompare")));
            a.result = accepted ? mrOk : mrCancel;
            if (alive && alive->isVisible()) alive->reject();
            return true;
        });
    }
    // An empty database on the test server, registered through the server's popup
    bool MakeAndRegister(const QString& file, const QString& alias, std::unique_ptr<TKLR_Connection>& into,
                         const std::function<void(TKLR_Connection*)>& fill = nullptr,
                         const QString& server = TMainRoad::TestServerCaption()) {
        QFile::remove(file);
        into = klrfbtest::NewServerConnection(ctInterBase, file);
        klrfbtest::CreateDatabaseAndConnect(into.get(), file);
        if (fill) fill(into.get());
        into->Disconnect();
        return road.RegisterDatabase(server, file, alias, klrtest::Env("KLR_TEST_FB_USER"), klrtest::Env("KLR_TEST_FB_PASSWORD"));
    }
    static QString ServerFile(const char* name) {
        return QDir(klrtest::Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("road_%1_%2.fdb").arg(QLatin1String(name)).arg(QCoreApplication::applicationPid()));
    }
    QString why;
    QString targetFile;
    std::unique_ptr<TKLR_Connection> target, target2;
    std::unique_ptr<klrtest::KTcpRelay> relay;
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
    ScriptQuickCompare(compared, checked, alias, QStringLiteral("quick-compare-chosen"));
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

    // The wizard again into the same target, which holds the sample's tables now, CUSTOMER with
    // the column and index its user added: the wizard lists them and asks before anything runs.
    // Answered No, nothing runs and the wizard stays open; answered Yes, the target keeps every
    // object as it was and the report names each one skipped, with the totals
    const QStringList targetBefore = klrfbtest::IsqlStatements(klrfbtest::IsqlExtractLines(targetFile));
    ASSERT_TRUE(targetBefore.join(u'\n').contains(QLatin1String("extra_note"))) << qPrintable(targetBefore.join(u'\n'));
    for (const int answer : {int(mrNo), int(mrYes)}) {
        SCOPED_TRACE(answer == mrNo ? "answered No" : "answered Yes");
        road.ClearShown();
        road.AnswerMessage(QStringLiteral("Go on with the migration?"), answer);
        TWizardRun again;
        ScriptMigrationWizard(again, targetFile);
        ASSERT_TRUE(road.Choose(road.Main()->miTools, QStringLiteral("Database Migrator...")));
        ASSERT_TRUE(road.WaitFor([&] { return again.Seen; }));
        ASSERT_TRUE(again.Run) << "page " << again.Page << ": " << qPrintable(road.ShownTexts().join(u'\n'));
        QStringList asked;
        for (const QString& text : road.ShownTexts())
            if (text.contains(QLatin1String("Go on with the migration?"))) asked << text;
        ASSERT_EQ(asked.size(), 1) << qPrintable(road.ShownTexts().join(u'\n'));
        EXPECT_TRUE(asked[0].contains(QLatin1String("\n    Table CUSTOMER\n"))) << qPrintable(asked[0]);
        EXPECT_EQ(again.StayedOpen, answer == mrNo);
        if (answer == mrYes) {
            ASSERT_TRUE(road.WaitFor([&] { return MdiWindowOfClass(road, "TfrmSchemaMigrationReport") != nullptr; }, 30000))
                << qPrintable(road.ShownTexts().join(u'\n'));
            QWidget* skippedReport = MdiWindowOfClass(road, "TfrmSchemaMigrationReport");
            EXPECT_TRUE(road.ShownInMdiArea(skippedReport));
            auto* totals = skippedReport->findChild<QLabel*>(QStringLiteral("lblTotals"));
            ASSERT_NE(totals, nullptr);
            EXPECT_TRUE(totals->isVisible());
            EXPECT_TRUE(totals->text().startsWith(QLatin1String("Created: 0, skipped: "))) << qPrintable(totals->text());
            EXPECT_TRUE(totals->text().endsWith(QLatin1String(", failed: 0"))) << qPrintable(totals->text());
            const QStringList rows = ReportRows(skippedReport);
            EXPECT_TRUE(rows.contains(QStringLiteral(
                "Skipped object (CUSTOMER): the target database has a table of this name (CUSTOMER), which is left as it is.")))
                << qPrintable(rows.join(u'\n'));
            road.Picture(QStringLiteral("migration-report-skipped"));
            road.CloseMdiWindow(skippedReport);
        } else {
            EXPECT_EQ(MdiWindowOfClass(road, "TfrmSchemaMigrationReport"), nullptr) << "nothing ran, no report";
        }
        EXPECT_EQ(klrfbtest::IsqlStatements(klrfbtest::IsqlExtractLines(targetFile)).join(u'\n').toStdString(),
                  targetBefore.join(u'\n').toStdString());
    }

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

// ---------------------------------------------------------------------------------------------
// The round-trip pair on the server, compared from the newer's navigator: the quick compare of
// two changed tables against the older, the result window's "Collect Script for Current
// Objects" into a script editor, which has no connection; the older opened in a second
// navigator, its session picked in the script page's connection box and the script run there.
// The older's extract then shows both tables as the newer's does.

namespace {

// A table of both databases named with a double quote and non-ASCII letters, and its change in
// the newer (a column so named too)
const char* const kDoorTable = "create table \"T\xc3\xbcr \"\"\xc3\x9c\"\"\" (ID integer not null, \"Breite\" integer, "
                               "constraint \"PK T\xc3\xbcr\" primary key (ID))";
const char* const kDoorChange = "alter table \"T\xc3\xbcr \"\"\xc3\x9c\"\"\" add \"H\xc3\xb6he \"\"\xc3\xbc\"\"\" varchar(10)";
QString DoorName() { return QString::fromUtf8("T\xc3\xbcr \"\xc3\x9c\""); }

// The statements of the server's extract of a database that make or change a table (its
// definition, its constraints, its indices), normalised and sorted
QStringList TableStatements(const QString& file, const QString& quotedTable) {
    const QString t = quotedTable.toLower();
    QStringList out;
    for (const QString& s : klrfbtest::IsqlStatements(klrfbtest::IsqlExtractLines(file)))
        if (s.startsWith(QStringLiteral("create table %1 ").arg(t)) || s.startsWith(QStringLiteral("create table %1(").arg(t)) ||
            s.startsWith(QStringLiteral("alter table %1 ").arg(t)) || s.contains(QStringLiteral(" on %1 ").arg(t)) ||
            s.contains(QStringLiteral(" on %1(").arg(t)))
            out << s;
    out.sort();
    return out;
}

QString QuotedDoor() { return QStringLiteral("\"%1\"").arg(DoorName().replace(QLatin1Char('"'), QStringLiteral("\"\""))); }

// Checks a list item as a user does: a click on it, then the space bar
void CheckItem(TMainRoad& road, QListWidget* list, QListWidgetItem* item) {
    list->scrollToItem(item);
    road.Click(list, list->indexFromItem(item));
    road.Key(list, Qt::Key_Space);
}

// Picks the item of a combo box that holds `text`, as a user does: a click drops the list
// down, the arrow keys go to the item and Return chooses it (a click so soon after the list
// opened would be taken for the end of the click that opened it). Answers the items offered
QStringList PickFromList(TMainRoad& road, QComboBox* box, const QString& text, bool* picked) {
    *picked = false;
    QStringList items;
    road.ClickWidget(box);
    QAbstractItemView* view = box->view();
    if (!road.WaitFor([view] { return view->isVisible(); }, 5000)) return items;
    int at = -1;
    for (int i = 0; i < box->count(); ++i) {
        items << box->itemText(i);
        if (at < 0 && box->itemText(i).contains(text)) at = i;
    }
    if (at < 0) {
        box->hidePopup();
        return items;
    }
    road.Key(view, Qt::Key_Home);
    for (int i = 0; i < at; ++i) road.Key(view, Qt::Key_Down);
    if (view->currentIndex().row() != at) {
        box->hidePopup();
        return items;
    }
    road.Key(view, Qt::Key_Return);
    *picked = road.WaitFor([view] { return !view->isVisible(); }, 5000);
    return items;
}

}  // namespace

TEST_F(RoadSchemaToolsServer, TheQuickCompareScriptCollectedIntoTheSQLEditorAndRunThereMakesTheOlderTablesAsTheNewer) {
    ASSERT_NE(road.Start(), nullptr);
    road.DesktopRoom();
    QString error;
    ASSERT_TRUE(road.RegisterTestServer(&error)) << qPrintable(error);
    // The pair: the catalogue fixture in both, the known changes in the newer
    const QString newerFile = ServerFile("pair_newer"), olderFile = ServerFile("pair_older");
    const QString newerAlias = QStringLiteral("Pair Newer"), olderAlias = QString::fromUtf8("Pair Older \xc3\xbc");
    auto fill = [](bool newer) {
        return [newer](TKLR_Connection* c) {
            klrfbtest::RunCatalogueFixture(c);
            for (const QString& sql : smtest::RoundTripBoth()) klrfbtest::Execute(c, sql);
            klrfbtest::Execute(c, QString::fromUtf8(kDoorTable));
            if (!newer) return;
            for (const QString& sql : smtest::RoundTripNewer(true)) klrfbtest::Execute(c, sql);
            klrfbtest::Execute(c, QString::fromUtf8(kDoorChange));
        };
    };
    ASSERT_TRUE(MakeAndRegister(newerFile, newerAlias, target, fill(true))) << qPrintable(road.ShownTexts().join(u'\n'));
    ASSERT_TRUE(MakeAndRegister(olderFile, olderAlias, target2, fill(false))) << qPrintable(road.ShownTexts().join(u'\n'));
    const QStringList newerCustomer = TableStatements(newerFile, QStringLiteral("CUSTOMER"));
    const QStringList newerDoor = TableStatements(newerFile, QuotedDoor());
    ASSERT_FALSE(newerDoor.isEmpty());
    ASSERT_NE(TableStatements(olderFile, QStringLiteral("CUSTOMER")), newerCustomer);
    ASSERT_NE(TableStatements(olderFile, QuotedDoor()), newerDoor);

    const QStringList newerPath{QStringLiteral("Servers"), TMainRoad::TestServerCaption(), QStringLiteral("Databases"), newerAlias};
    const QStringList olderPath{QStringLiteral("Servers"), TMainRoad::TestServerCaption(), QStringLiteral("Databases"), olderAlias};
    TfrmDatabaseNavigator* newer = road.OpenDatabase(newerPath, &error);
    ASSERT_NE(newer, nullptr) << qPrintable(error);
    ASSERT_EQ(road.Navigator(newerAlias), newer);
    QTreeView* tree = TMainRoad::NavigatorTree(newer);
    const QString schema = TMainRoad::Children(tree, QModelIndex()).value(0);
    const QModelIndex customer = road.Node(tree, {schema, QStringLiteral("Tables"), QStringLiteral("CUSTOMER")});
    ASSERT_TRUE(customer.isValid()) << qPrintable(road.NodeMiss());

    // "Compare..." on CUSTOMER; the door table checked too, the older chosen, Compare!
    bool compared = false, doorChecked = false;
    QStringList checked;
    ScriptQuickCompare(compared, checked, olderAlias, QString(), [&](QListWidget* list) {
        const QList<QListWidgetItem*> doors = list->findItems(DoorName(), Qt::MatchExactly);
        if (!doors.isEmpty()) CheckItem(road, list, doors.first());
        doorChecked = !doors.isEmpty() && doors.first()->checkState() == Qt::Checked;
    });
    QMenu* popup = road.RightClick(tree, customer);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Compare...")));
    ASSERT_TRUE(road.WaitFor([&] { return compared; }));
    EXPECT_TRUE(doorChecked) << qPrintable(checked.join(u','));
    EXPECT_EQ(checked, QStringList({QStringLiteral("CUSTOMER"), DoorName()}));
    ASSERT_TRUE(road.WaitFor([&] { return MdiWindowOfClass(road, "TfrmSchemaCompareResult") != nullptr; }, 30000))
        << qPrintable(road.ShownTexts().join(u'\n'));
    QWidget* result = MdiWindowOfClass(road, "TfrmSchemaCompareResult");
    EXPECT_TRUE(road.ShownInMdiArea(result));
    auto* rows = result->findChild<QTreeWidget*>(QStringLiteral("tvCompareResults"));
    ASSERT_NE(rows, nullptr);
    QStringList shownRows;
    for (int i = 0; i < rows->topLevelItemCount(); ++i) shownRows << rows->topLevelItem(i)->text(1);
    shownRows.sort();
    QStringList expectedRows{QStringLiteral("CUSTOMER"), DoorName()};
    expectedRows.sort();
    ASSERT_EQ(shownRows, expectedRows);
    road.Click(rows, rows->model()->index(0, 1));
    road.Picture(QStringLiteral("quick-compare-result"));

    // "Collect Script for Current Objects": a script editor with the script and no connection
    const QList<QWidget*> editorsBefore = road.MdiWindows();
    auto* collect = result->findChild<QToolButton*>(QStringLiteral("btnRun"));
    ASSERT_NE(collect, nullptr);
    ASSERT_EQ(collect->defaultAction()->text(), QStringLiteral("Collect Script for Current Objects"));
    // the button's own part (its right edge drops its menu down)
    QTest::mouseClick(collect, Qt::LeftButton, Qt::NoModifier, QPoint(collect->width() / 3, collect->height() / 2));
    QWidget* editor = nullptr;
    ASSERT_TRUE(road.WaitFor([&] {
        for (QWidget* w : road.MdiWindows())
            if (w->inherits("TfrmEditSQL") && !editorsBefore.contains(w)) editor = w;
        return editor != nullptr;
    })) << qPrintable(road.ShownTexts().join(u'\n'));
    auto* memo = editor->findChild<QsciScintilla*>(QStringLiteral("memScript"));
    ASSERT_NE(memo, nullptr);
    ASSERT_TRUE(road.WaitFor([memo] { return !memo->text().trimmed().isEmpty(); }));
    const QString script = memo->text();
    EXPECT_TRUE(script.contains(QLatin1String("EMAIL"))) << qPrintable(script);
    EXPECT_TRUE(script.contains(QString::fromUtf8("H\xc3\xb6he"))) << qPrintable(script);
    EXPECT_TRUE(road.ShownInMdiArea(editor));
    road.Picture(QStringLiteral("collected-script"));

    // The older in a second navigator, opened from the Enterprise Manager
    ASSERT_TRUE(road.ShowEnterpriseManager());
    TfrmDatabaseNavigator* older = road.OpenDatabase(olderPath, &error);
    ASSERT_NE(older, nullptr) << qPrintable(error);
    EXPECT_NE(older, newer);
    EXPECT_EQ(road.Navigator(olderAlias), older);
    EXPECT_EQ(road.Navigator(newerAlias), newer);
    EXPECT_EQ(road.Navigator(olderFile), older) << "named by its file too";

    // The older's session picked in the script page's connection box, the script run there
    auto* box = editor->findChild<QComboBox*>(QStringLiteral("cbSelectConnectionScript"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible() && box->isEnabled()) << "visible " << box->isVisible() << ", enabled " << box->isEnabled();
    const QString olderSession = older->GetSession()->GetSessionIdentifier();
    bool picked = false;
    const QStringList offered = PickFromList(road, box, olderSession, &picked);
    ASSERT_TRUE(picked) << qPrintable(olderSession + u'\n' + offered.join(u'\n'));
    EXPECT_EQ(offered.size(), 2) << qPrintable(offered.join(u'\n'));
    ASSERT_TRUE(road.WaitFor([&] { return box->currentText() == olderSession; }, 10000)) << qPrintable(box->currentText());
    EXPECT_EQ(memo->text(), script) << "the switch keeps the script";
    road.ClearShown();
    ASSERT_TRUE(road.PressToolButton(editor, QStringLiteral("aRun")));
    auto* messages = editor->findChild<QsciScintilla*>(QStringLiteral("memScriptMessages"));
    ASSERT_NE(messages, nullptr);
    ASSERT_TRUE(road.WaitFor([&] { return messages->text().contains(QLatin1String("Script processed in")); }, 60000))
        << qPrintable(messages->text() + u'\n' + road.ShownTexts().join(u'\n'));
    EXPECT_TRUE(road.ShownTexts().isEmpty()) << qPrintable(road.ShownTexts().join(u'\n'));
    // the script ends with its COMMIT: nothing waits for the Commit button
    auto* commit = editor->findChild<QAction*>(QStringLiteral("aCommit"));
    ASSERT_NE(commit, nullptr);
    EXPECT_FALSE(commit->isEnabled()) << "no transaction left open";
    EXPECT_TRUE(script.trimmed().endsWith(QLatin1String("COMMIT WORK;"))) << qPrintable(script);
    road.Picture(QStringLiteral("script-run"));

    // The older's tables as the newer's
    EXPECT_EQ(TableStatements(olderFile, QStringLiteral("CUSTOMER")), newerCustomer);
    EXPECT_EQ(TableStatements(olderFile, QuotedDoor()), newerDoor);

    road.KeepNothing();
    road.AnswerMessage(QStringLiteral("Are you sure you want to quit"), mrYes);
    EXPECT_TRUE(road.Exit()) << qPrintable(road.ShownTexts().join(u'\n'));
}

// ---------------------------------------------------------------------------------------------
// The quick migration's target reached through a relay of the test's own (a server registration
// pointing at the relay's port, a database registered on it as a user registers one): "Migrate..."
// on a table of the sample's copy, every table checked (the door table, named with a double
// quote and non-ASCII letters, among them), Connect, then the relay cut at the run's first
// request to the target. One error, the report with what was collected, the window open and
// usable; with the relay back the next Migrate! creates every table.

namespace {

QStringList Tables(const QString& file) {
    QStringList out;
    for (const QString& s : klrfbtest::IsqlStatements(klrfbtest::IsqlExtractLines(file)))
        if (s.startsWith(QLatin1String("create table "))) out << s.section(QLatin1Char(' '), 2, 2);
    out.sort();
    return out;
}

}  // namespace

TEST_F(RoadSchemaToolsServer, TheTargetCutDuringAQuickMigrationIsOneErrorWithTheReportAndTheWindowRunsAgain) {
    QString error;
    ASSERT_TRUE(road.StartWithSample(klrroad::TWhere::Server, &error, QString::fromUtf8(kDoorTable) + QStringLiteral(";")))
        << qPrintable(error);
    road.DesktopRoom();
    // The relay's own registration, and an empty database registered on it
    relay = std::make_unique<klrtest::KTcpRelay>("127.0.0.1", klrtest::Env("KLR_TEST_FB_PORT").toInt());
    const QString relayCaption = QStringLiteral("Road relay %1").arg(QCoreApplication::applicationPid());
    TKLR_ServerRegistration* server = ServerProjectManager()->CreateNewServerProject(
        QStringLiteral("127.0.0.1/%1").arg(relay->Port()), relayCaption, klrtest::Env("KLR_TEST_FB_USER"),
        klrtest::Env("KLR_TEST_FB_PASSWORD"), QString(), QString(), false, 2, ibaSuperServer, ctInterBase);
    ASSERT_NE(server, nullptr);
    server->Password = klrtest::Env("KLR_TEST_FB_PASSWORD");
    targetFile = ServerFile("relay_target");
    const QString alias = QString::fromUtf8("Relay \"Ziel\" \xc3\xbc");
    ASSERT_TRUE(MakeAndRegister(targetFile, alias, target, nullptr, relayCaption)) << qPrintable(road.ShownTexts().join(u'\n'));
    TfrmDatabaseNavigator* navigator = road.OpenDatabase(road.SamplePath(klrroad::TWhere::Server), &error);
    ASSERT_NE(navigator, nullptr) << qPrintable(error);
    QTreeView* tree = TMainRoad::NavigatorTree(navigator);
    const QModelIndex table = road.Node(tree, {QStringLiteral("Schema: Keldara Sample"), QStringLiteral("Tables"), QStringLiteral("CUSTOMER")});
    ASSERT_TRUE(table.isValid()) << qPrintable(road.NodeMiss());

    struct TRun {
        bool Connected = false, OpenAfterCut = false, UsableAfterCut = false, ClosedAfterSecond = false;
        QStringList Items, ShownOnConnect, ErrorsShown, FirstReport, SecondReport;
    } run;
    bool seen = false;
    auto errorsShown = [this] {
        QStringList out;
        for (const klrroad::TShown& s : road.Shown())
            if (s.Kind != KPromptRequest::Dialog) out << s.Text;
        return out;
    };
    road.Respond([&](const KPromptRequest& r, KPromptAnswer& a) {
        if (seen || r.kind != KPromptRequest::Dialog || !r.dialog || !r.dialog->inherits("TfrmSchemaMigrationQuick")) return false;
        seen = true;
        QPointer<QDialog> d(r.dialog);
        d->show();
        road.WaitFor([d] { return d && d->isVisible(); });
        auto* list = d->findChild<QListWidget*>(QStringLiteral("lbItems"));
        road.ClickWidget(d->findChild<QToolButton*>(QStringLiteral("btnSelectAll")));
        for (int i = 0; i < list->count(); ++i) run.Items << list->item(i)->text();
        auto* servers = d->findChild<QComboBox*>(QStringLiteral("cbTargetServer"));
        auto* databases = d->findChild<QComboBox*>(QStringLiteral("cbTargetDatabase"));
        servers->setCurrentIndex(servers->findText(relayCaption, Qt::MatchStartsWith));
        databases->setCurrentIndex(databases->findText(alias));
        auto* showScript = d->findChild<QCheckBox*>(QStringLiteral("cbShowScript"));
        if (showScript->isChecked()) QTest::mouseClick(showScript, Qt::LeftButton, Qt::NoModifier, QPoint(8, showScript->height() / 2));
        auto* connect = d->findChild<QPushButton*>(QStringLiteral("btnConnectTarget"));
        auto* migrate = d->findChild<QPushButton*>(QStringLiteral("btnMigrate"));
        road.ClearShown();
        road.ClickWidget(connect);
        run.Connected = road.WaitFor([connect] { return !connect->isEnabled(); }, 20000) && road.Shown().empty();
        run.ShownOnConnect = road.ShownTexts();
        // The network gone at the run's first request to the target
        road.ClearShown();
        relay->CutAtRequest(1);
        road.ClickWidget(migrate);
        road.WaitFor([&] { return !errorsShown().isEmpty() || !d || !d->isVisible(); }, 30000);
        road.Settle(200);
        run.ErrorsShown = errorsShown();
        if (QWidget* report = MdiWindowOfClass(road, "TfrmSchemaMigrationReport")) {
            run.FirstReport = ReportRows(report);
            road.Picture(QStringLiteral("quick-migration-cut-report"));
            report->setProperty("klrFirst", true);
        }
        run.OpenAfterCut = d && d->isVisible();
        run.UsableAfterCut = run.OpenAfterCut && migrate->isEnabled() && d->findChild<QPushButton*>(QStringLiteral("btnCancel"))->isEnabled();
        // The relay back: Migrate! again connects afresh and creates every table
        if (run.OpenAfterCut) {
            relay->Resume();
            road.ClearShown();
            QPointer<QDialog> alive(d);
            road.ClickWidget(migrate);
            road.WaitFor([&] { return !alive || !alive->isVisible(); }, 60000);
            run.ClosedAfterSecond = !alive || !alive->isVisible();
            for (QWidget* w : road.MdiWindows())
                if (w->inherits("TfrmSchemaMigrationReport") && !w->property("klrFirst").toBool()) run.SecondReport = ReportRows(w);
        }
        a.result = run.ClosedAfterSecond ? mrOk : mrCancel;
        if (d && d->isVisible()) d->reject();
        return true;
    });
    QMenu* popup = road.RightClick(tree, table);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(road.Choose(popup, QStringLiteral("Migrate...")));
    ASSERT_TRUE(road.WaitFor([&] { return seen; }));
    EXPECT_TRUE(run.Items.contains(DoorName())) << qPrintable(run.Items.join(u','));
    EXPECT_TRUE(run.Connected) << qPrintable(run.ShownOnConnect.join(u'\n'));
    // one error, as a message and in the report
    ASSERT_EQ(run.ErrorsShown.size(), 1) << qPrintable(run.ErrorsShown.join(u'\n'));
    EXPECT_TRUE(run.ErrorsShown[0].contains(QLatin1String("connection"), Qt::CaseInsensitive)) << qPrintable(run.ErrorsShown[0]);
    ASSERT_FALSE(run.FirstReport.isEmpty()) << "the report opens with what was collected";
    EXPECT_TRUE(run.FirstReport.join(u'\n').contains(run.ErrorsShown[0].section(u'\n', 0, 0))) << qPrintable(run.FirstReport.join(u'\n'));
    EXPECT_TRUE(run.OpenAfterCut);
    EXPECT_TRUE(run.UsableAfterCut);
    EXPECT_TRUE(run.ClosedAfterSecond) << qPrintable(road.ShownTexts().join(u'\n'));
    EXPECT_TRUE(run.FirstReport.contains(DoorName())) << qPrintable(run.FirstReport.join(u'\n'));
    // the second run's only error: the trigger of CUSTOMER, whose generator is none of the
    // objects migrated
    ASSERT_FALSE(run.SecondReport.isEmpty());
    QStringList errors;
    for (const QString& row : run.SecondReport)
        if (row.contains(QLatin1String("Error")) || row.contains(QLatin1String("lost"))) errors << row;
    EXPECT_EQ(errors, QStringList({QStringLiteral("Error while trying to create object (CUSTOMER_BI)")}))
        << qPrintable(run.SecondReport.join(u'\n'));
    // the door table keeps its quote and letters; its blank becomes an underscore by the
    // default option, which the report says
    const QString doorTarget = QString(DoorName()).replace(QLatin1Char(' '), QLatin1Char('_'));
    EXPECT_TRUE(run.SecondReport.contains(QStringLiteral("Changed name \"%1\" to \"%2\"").arg(DoorName(), doorTarget)))
        << qPrintable(run.SecondReport.join(u'\n'));
    EXPECT_TRUE(run.SecondReport.contains(QStringLiteral("Successfully created object (%1) in target database.").arg(doorTarget)));
    // every table of the sample's copy is made
    QStringList expected{QStringLiteral("customer"), QStringLiteral("order_line"), QStringLiteral("orders"), QStringLiteral("product"),
                         QStringLiteral("\"%1\"").arg(QString(doorTarget).replace(QLatin1Char('"'), QStringLiteral("\"\""))).toLower()};
    expected.sort();
    EXPECT_EQ(Tables(targetFile), expected);

    road.KeepNothing();
    road.AnswerMessage(QStringLiteral("Are you sure you want to quit"), mrYes);
    EXPECT_TRUE(road.Exit()) << qPrintable(road.ShownTexts().join(u'\n'));
}
