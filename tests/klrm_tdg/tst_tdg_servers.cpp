// The test data generator on the Firebird 3 test server: the plug-in loaded by the main window,
// and windows opened on a database navigator of the navigator fixture through the InterBase
// connectivity library and object module. Threaded fills (rows and commits seen from another
// connection, what the window shows changed on the main thread only), "Stop Generating" with
// indices and triggers active again, a fill on the user-interface thread of an embedded
// database stopped by the wait window's Cancel, city names from the shipped archives, the
// attachment removed mid-run, names with quotes and non-ASCII letters, and settings saved and
// loaded in a new window.
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QTextDocument>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include "NavigatorFixture.h"
#include "TdgWindowSupport.h"
#include "fWaitAMoment.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_Statement.h"
#include "uTDGWordLists.h"
#include "uTFillStructureEngineZNR.h"

KLR_FB_TEST_PROGRAM();

using namespace navtest;
using namespace tdgwin;
using klrtest::Server;

namespace {

// Runs one statement in its own transaction and commits it, so that other connections see the
// result at once. If the statement throws, the commit is passed over and the exception reaches the
// caller.
void Exec(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c));
    st->SetTransaction(t.get());
    t->StartTransaction();
    st->GetSQL().SetText(sql);
    st->Execute();
    t->Commit();
}

// In a snapshot transaction: on Firebird 3 a read-committed statement also sees what is committed
// while it runs, so a count taken during a fill could hold part of a transaction's rows
QStringList Column(TKLR_Connection* c, const QString& sql) {
    // Gives the first field of each row as trimmed text, so values with blanks at either end
    // cannot be compared exactly through it.
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
    TKLR_TransactionIsolation snapshot;
    snapshot.Level = isoSnapshot;
    // Set before StartTransaction, since the isolation is fixed when the transaction starts.
    t->SetIsolation(snapshot);
    std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(c));
    cur->SetTransaction(t.get());
    t->StartTransaction();
    cur->GetSQL().SetText(sql);
    cur->Open();
    QStringList out;
    while (!cur->GetEof()) {
        out << cur->GetFieldAsString(0).trimmed();
        cur->Next();
    }
    cur->Close();
    t->Commit();
    return out;
}

// The name goes into the SQL as it stands, so a name that needs quotes must be passed with them.
// -1 means that no row came back, which keeps it apart from an empty table's 0.
int Count(TKLR_Connection* c, const QString& table) {
    const QStringList v = Column(c, QStringLiteral("select count(*) from ") + table);
    return v.isEmpty() ? -1 : v[0].toInt();
}

class TdgServer : public NavigatorTest {
protected:
    // Creates two tables for each test over a second connection, which sees just what the fill has
    // committed. The database entry is prepared here, but a navigator is opened only when
    // OpenWindow or the test itself asks for one.
    void SetUp() override {
        NavigatorTest::SetUp();
        KLR_REQUIRE_SERVER(Server::Firebird);
        SetPrompter(&prompter);
        // Counts on through the tests of one process, giving TDG_A_1 and TDG_B_1, then TDG_A_2 and
        // so on. A table whose drop failed is therefore not in the way of the next test.
        static int counter = 0;
        const int n = ++counter;
        tableA = QStringLiteral("TDG_A_%1").arg(n);
        tableB = QStringLiteral("TDG_B_%1").arg(n);
        second = Database().Connect();
        Exec(second.get(), QStringLiteral("create table %1 (ID integer not null primary key, NAME varchar(40), CITY varchar(60), "
                                          "N integer)").arg(tableA));
        // The IX_ prefix is what InactiveIndices searches for; it keeps the primary key's index
        // out of the result.
        Exec(second.get(), QStringLiteral("create index IX_%1 on %1 (NAME)").arg(tableA));
        // Writes 1 into N at each insert, so the rows themselves tell whether the trigger was
        // active while they went in.
        Exec(second.get(), QStringLiteral("create trigger TR_%1 for %1 active before insert as begin new.N = 1; end").arg(tableA));
        Exec(second.get(), QStringLiteral("create table %1 (ID integer not null primary key, TOTAL integer)").arg(tableB));
        entry = Entry();
    }
    // Running fills are stopped and awaited before their windows are deleted, and the windows go
    // before the tables are dropped, because a table still in use cannot be dropped. The other
    // prompter is set before the base class tears down, since the one of this fixture is about to
    // be destroyed.
    void TearDown() override {
        for (QPointer<TfrmTestDataGenerator>& w : windows) {
            if (w && w->Filling()) {
                w->Projects()->stopInsert();
                w->WaitForFill();
            }
            delete w.data();
        }
        WaitForJobs();
        // Still null when SetUp ended before connecting.
        if (second) {
            for (const QString& t : {tableA, tableB}) {
                // A failed drop is passed over so that the rest of the cleaning up still runs.
                try {
                    Exec(second.get(), QStringLiteral("drop table ") + t);
                } catch (...) {
                }
            }
        }
        second.reset();
        SetPrompter(&strict);
        NavigatorTest::TearDown();
    }
    // Opens the navigator on the first call and reuses it afterwards, so two windows of a test
    // share one session. A test may also set navigator beforehand, as the embedded one does, and
    // gets its window on that database.
    TfrmTestDataGenerator* OpenWindow() {
        if (!navigator) navigator = Open(entry.get());
        auto* w = KLR_CreateForm<TfrmTestDataGenerator>(navigator, navigator->GetConnection(), navigator->GetSchemaList(),
                                                        navigator->GetDatabaseSession()->GetDatabase());
        navigator->InsertOwnedWindow(w);
        KLR_ShowAsMDIChild(w);
        windows << w;
        return w;
    }
    // Selects a column's node the way a user would and gives the field then being edited. A
    // missing column is recorded as a failure and gives null, and the test goes on.
    TCustomFillField* Select(TfrmTestDataGenerator* w, const QString& table, const QString& column) {
        QTreeWidgetItem* n = ColumnNode(w, table, column);
        EXPECT_TRUE(n) << column.toStdString();
        if (!n) return nullptr;
        // Cleared first, because setting the node that is already current would raise no change
        // signal and the page would not be loaded again.
        w->tvFiller->setCurrentItem(nullptr);
        w->tvFiller->setCurrentItem(n);
        return w->CurrentField();
    }
    // Table A: ID counting up, NAME random strings; `rows` rows, `perTransaction` a commit
    void ConfigureA(TfrmTestDataGenerator* w, int rows, int perTransaction) {
        TableNode(w, tableA)->setCheckState(0, Qt::Checked);
        w->edRowsToGenerate->setValue(rows);
        w->edRowsPerTransaction->setValue(perTransaction);
        Select(w, tableA, "ID");
        // Entry 4 of an integer column is "Increasing Values"; with start 1 and step 1 the IDs are
        // 1 to `rows`, which keeps the primary key unique.
        w->cbFillWith->setCurrentIndex(4);
        w->edIntegerIncStartAt->setValue(1);
        w->edIntegerIncStep->setValue(1);
        Select(w, tableA, "NAME");
        w->cbFillWith->setCurrentIndex(2);
        // For NAME, entry 2 is "Random Values" and the first radio button is fill type 18. CITY
        // and N are left without a filler here.
        w->rbTextRandom[0]->click();
        w->edTextRandom->setValue(3);
        w->edTextRandomTo->setValue(12);
    }
    // Records the threads on which the memo changes
    void WatchThreads(TfrmTestDataGenerator* w) {
        // The direct connection runs the lambda on whichever thread changes the document. A queued
        // one would bring each call to the main thread and the count would stay at 0 whatever
        // happened.
        QObject::connect(w->memMessages->document(), &QTextDocument::contentsChange, w, [this] {
            if (QThread::currentThread() != qApp->thread()) ++offMainThread;
            ++memoChanges;
        }, Qt::DirectConnection);
    }
    // One "0" (active) or "1" (inactive) for each matching index. The system table may hold null
    // for an active index, hence the coalesce. The name is compared as stored, so it must be in
    // upper case for tables created without quotes.
    QStringList InactiveIndices(const QString& table) {
        return Column(second.get(), QStringLiteral("select coalesce(rdb$index_inactive, 0) from rdb$indices where rdb$relation_name = '%1' "
                                                   "and rdb$index_name starting with 'IX_'").arg(table));
    }
    // The same for triggers but without a name prefix: every trigger of the table adds an entry,
    // and table A has one.
    QStringList InactiveTriggers(const QString& table) {
        return Column(second.get(), QStringLiteral("select coalesce(rdb$trigger_inactive, 0) from rdb$triggers where rdb$relation_name = '%1'")
                                        .arg(table));
    }

    TAnsweringPrompter prompter;
    std::unique_ptr<klrtest::TTestRegisteredDatabase> entry;
    std::unique_ptr<TKLR_Connection> second;
    TfrmDatabaseNavigator* navigator = nullptr;
    // Entries turn null when a test deletes a window itself, which TearDown relies on.
    QList<QPointer<TfrmTestDataGenerator>> windows;
    QString tableA, tableB;
    // Atomic because it would be raised from another thread in just the case it is there to
    // detect.
    std::atomic<int> offMainThread{0};
    int memoChanges = 0;
};

}  // namespace

// Works with the real main window and the module it loaded, so nothing is initialized by the test.
// The item must start disabled, as no database is open yet.
TEST_F(TdgServer, ThePlugInInTheMainWindowAddsOneDisabledItemAndTwoClicksOpenTwoOwnedWindows) {
    QMenu* tools = MM_GetMenu(100);
    ASSERT_TRUE(tools);
    QList<QAction*> items;
    for (QAction* a : tools->actions())
        if (a->text() == QLatin1String("Test Data Generator...")) items << a;
    ASSERT_EQ(items.size(), 1);
    QAction* item = items[0];
    const QList<QAction*> all = tools->actions();
    // directly before the main window's anchor; the external tools' section still ends the menu
    QAction* anchor = main->findChild<QAction*>(QStringLiteral("miBeforeMisc"));
    ASSERT_TRUE(anchor);
    EXPECT_EQ(all.indexOf(anchor), all.indexOf(item) + 1);
    EXPECT_EQ(all.last()->objectName(), QStringLiteral("miToolsLastItem"));
    auto* button = main->findChild<QToolButton*>(QStringLiteral("btnTDG"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->defaultAction(), item);
    EXPECT_FALSE(button->isHidden());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(item->isEnabled());

    navigator = Open(entry.get());
    // The item is enabled while events are processed, not necessarily within Open, so the test
    // waits up to ten seconds. The assertion after it tells whether that was enough.
    klrtest::WaitUntil([&] {
        TfrmMain::ProcessMessages();
        return item->isEnabled();
    }, 10000);
    ASSERT_TRUE(item->isEnabled());
    ASSERT_EQ(KLR_CurrentConnection(), navigator->GetConnection());
    item->trigger();
    item->trigger();
    QList<QWidget*> opened;
    for (QWidget* w : navigator->OwnedWindows())
        if (w->objectName() == QLatin1String("frmTestDataGenerator")) opened << w;
    ASSERT_EQ(opened.size(), 2);
    EXPECT_NE(opened[0], opened[1]);
    for (QWidget* w : opened) {
        EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(": Test Data Generator"))) << w->windowTitle().toStdString();
        EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        // its tree lists the fixture's tables and the test's
        auto* tree = w->findChild<QTreeWidget*>(QStringLiteral("tvFiller"));
        ASSERT_TRUE(tree);
        EXPECT_GE(tree->topLevelItemCount(), 3);
    }
    // These windows came from the menu item and not from OpenWindow, so TearDown does not have
    // them in its list.
    for (QWidget* w : opened) delete w;
}

// Watches a run from three sides: the window's controls while it is busy, the rows as another
// connection sees them, and the thread on which the message memo changes.
TEST_F(TdgServer, AThreadedFillOfTwoTablesCommitsAsItGoesAndShowsItsProgressOnTheMainThread) {
    TfrmTestDataGenerator* w = OpenWindow();
    WatchThreads(w);
    ConfigureA(w, 30000, 1000);
    TableNode(w, tableB)->setCheckState(0, Qt::Checked);
    w->edRowsToGenerate->setValue(700);
    w->edRowsPerTransaction->setValue(100);
    Select(w, tableB, "ID");
    w->cbFillWith->setCurrentIndex(4);
    // 700 rows from 10 in steps of 10 end at 10 + 699 * 10 = 7000, the maximum checked below.
    w->edIntegerIncStartAt->setValue(10);
    w->edIntegerIncStep->setValue(10);
    Select(w, tableB, "TOTAL");
    w->cbFillWith->setCurrentIndex(2);
    w->edIntegerRandomFrom->setValue(1);
    w->edIntegerRandomTo->setValue(100);

    // False asks for the fill thread, so the call returns while the run goes on; true would fill
    // on this thread and return when finished.
    w->RunFill(false);
    ASSERT_TRUE(w->Filling());
    EXPECT_FALSE(w->btnRun->isEnabled());
    EXPECT_TRUE(w->btnCancel->isEnabled());
    EXPECT_EQ(w->pcMain->currentWidget(), w->tsMessages);
    // closing and leaving the messages page are refused meanwhile
    w->pcMain->setCurrentWidget(w->tsFillSettings);
    EXPECT_EQ(w->pcMain->currentWidget(), w->tsMessages);
    // close() and reject() are separate ways out and each shows the refusal, which makes the two
    // messages counted below.
    EXPECT_FALSE(w->close());
    w->reject();  // Escape
    EXPECT_FALSE(w->isHidden());
    EXPECT_EQ(prompter.Shown(QStringLiteral("Cannot close - test data generation in progress.")).size(), 2);
    // rows committed part way are seen from another connection, always whole transactions
    QList<int> seen;
    // Until also processes events, so the window can show its progress between two counts. 0 and
    // 30000 are not collected because they say nothing about commits part way.
    Until([&] {
        const int n = Count(second.get(), tableA);
        if (n > 0 && n < 30000) seen << n;
        return !w->Filling();
    });
    ASSERT_TRUE(w->WaitForFill());
    EXPECT_FALSE(seen.isEmpty());
    // With 1000 rows a commit and each count taken in a snapshot, a count such as 4000 is possible
    // and 4500 is not.
    for (int n : seen) EXPECT_EQ(n % 1000, 0) << n;
    EXPECT_EQ(Count(second.get(), tableA), 30000);
    EXPECT_EQ(Count(second.get(), tableB), 700);
    // Reads the last ID back to show that table B counted with its own start and step and not with
    // table A's.
    EXPECT_EQ(Column(second.get(), QStringLiteral("select max(ID) from %1").arg(tableB)), QStringList{"7000"});
    // the trigger was switched off for the fill (the default here) and is on again
    EXPECT_EQ(Column(second.get(), QStringLiteral("select count(*) from %1 where N = 1").arg(tableA)), QStringList{"0"});
    EXPECT_EQ(InactiveTriggers(tableA), QStringList{"0"});
    EXPECT_EQ(MessageTabs(w), (QStringList{"Messages", tableA, tableB}));
    EXPECT_EQ(w->Messages().last(), QStringLiteral("Filling finished"));
    EXPECT_TRUE(w->btnRun->isEnabled());
    EXPECT_FALSE(w->btnCancel->isEnabled());
    // The panels keep the values of the table filled last once the run is over.
    EXPECT_EQ(w->sbPanels[0]->text(), QStringLiteral("Table: ") + tableB);
    EXPECT_TRUE(w->sbPanels[2]->text().endsWith(QStringLiteral("/s")));
    EXPECT_TRUE(w->sbPanels[3]->text().startsWith(QStringLiteral("Est. time left: ")));
    EXPECT_EQ(w->sbPanels[4]->text(), QStringLiteral("Errors: 0"));
    // Makes sure that the memo did change often, as otherwise the count of 0 below would prove
    // nothing.
    EXPECT_GT(memoChanges, 10);
    EXPECT_EQ(offMainThread.load(), 0);
    // the second table's log is its own
    w->tsMessageTabs->setCurrentIndex(2);
    EXPECT_TRUE(w->memMessages->toPlainText().contains(QStringLiteral("for table: ") + tableB));
    EXPECT_TRUE(w->memMessages->toPlainText().contains(QStringLiteral("Rows inserted: 700")));
}

// Two million rows leave plenty of time to press the button while the run is still in the middle
// of the table.
TEST_F(TdgServer, StopGeneratingMidTableEndsTheRunAndLeavesIndicesAndTriggersActive) {
    TfrmTestDataGenerator* w = OpenWindow();
    ConfigureA(w, 2000000, 5000);
    EXPECT_TRUE(w->cbDisableIndices->isChecked());
    EXPECT_TRUE(w->cbDisableTriggers->isChecked());
    w->RunFill(false);
    // Also ends when the run is over, so that an early failure does not cost the whole timeout;
    // the next assertion then tells the two cases apart.
    ASSERT_TRUE(Until([&] { return w->sbProgress->Position() >= 2000 || !w->Filling(); }));
    ASSERT_TRUE(w->Filling());
    // Seen from the second connection, so the switching off has already been committed while rows
    // are still going in.
    EXPECT_EQ(InactiveIndices(tableA), QStringList{"1"});
    EXPECT_EQ(InactiveTriggers(tableA), QStringList{"1"});
    // the question, a No keeps it running
    prompter.Confirmations.push_back(mrNo);
    // The queue gives No to this click and is then empty, so the next click gets the default
    // answer Yes. That makes two questions in all.
    w->btnCancel->click();
    EXPECT_TRUE(w->Filling());
    w->btnCancel->click();
    ASSERT_TRUE(w->WaitForFill());
    EXPECT_EQ(prompter.Shown(QStringLiteral("This will cancel the data generation process. Are you sure you want to cancel?")).size(), 2);
    EXPECT_TRUE(w->Messages().contains(QStringLiteral("Test Data Generation aborted by user")));
    EXPECT_EQ(w->Messages().last(), QStringLiteral("Filling finished"));
    const int rows = Count(second.get(), tableA);
    // The transactions committed before the stop stay in the table, which is neither empty nor
    // full.
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, 2000000);
    // The stop has to pass through the same switching on as a complete run, or the user's table
    // would be left without its index and trigger.
    EXPECT_EQ(InactiveIndices(tableA), QStringList{"0"});
    EXPECT_EQ(InactiveTriggers(tableA), QStringList{"0"});
    EXPECT_TRUE(w->close());
}

TEST_F(TdgServer, CityNamesComeFromTheShippedArchiveWithBothMessages) {
    TfrmTestDataGenerator* w = OpenWindow();
    ConfigureA(w, 300, 100);
    Select(w, tableA, "CITY");
    w->cbFillWith->setCurrentIndex(2);
    // Button 5 of the random choices is fill type 8, as the order in the field page tests shows.
    w->rbTextRandom[5]->click();
    w->RunFill(false);
    ASSERT_TRUE(w->WaitForFill());
    // The list is loaded here directly, as a reference independent of what the fill wrote.
    KStringList cities;
    TWordListArchives().Load(xdCities, cities);
    ASSERT_GT(cities.Count(), 10);
    const QStringList values = Column(second.get(), QStringLiteral("select distinct CITY from %1").arg(tableA));
    // More than five different names out of 300 rows rule out one value being repeated, and the
    // messages are printed if it fails.
    EXPECT_GT(values.size(), 5) << w->Messages().join("\n").toStdString();
    for (const QString& v : values) EXPECT_TRUE(cities.Lines().contains(v)) << v.toStdString();
    // The messages about loading are in the general log, so the memo must be on the first tab
    // before it is read.
    w->tsMessageTabs->setCurrentIndex(0);
    const QString memo = w->memMessages->toPlainText();
    EXPECT_TRUE(memo.contains(QStringLiteral("Initializing city names...")));
    EXPECT_TRUE(memo.contains(QStringLiteral("Finished initializing city names...")));
    // One message for 300 rows: the names are loaded once for the run, not once a row.
    EXPECT_EQ(w->Messages().filter(QStringLiteral("Initializing city names...")).size(), 1);
}

TEST_F(TdgServer, TheAttachmentRemovedMidRunGivesOneErrorAndAnIdleWindow) {
    TfrmTestDataGenerator* w = OpenWindow();
    ConfigureA(w, 2000000, 1000);
    // The attachment numbers of the test's and the navigator's connections are taken before the
    // run, so that the delete below can spare both.
    const QStringList mine = Column(second.get(), QStringLiteral("select current_connection from rdb$database"));
    const QStringList nav = Column(navigator->GetConnection(), QStringLiteral("select current_connection from rdb$database"));
    w->RunFill(false);
    ASSERT_TRUE(Until([&] { return w->sbProgress->Position() >= 1000 || !w->Filling(); }));
    ASSERT_TRUE(w->Filling());
    // In Firebird, deleting a row of mon$attachments ends that attachment. The system flag leaves
    // out the server's own, so what goes is the fill's connection and any other that is not
    // listed.
    Exec(second.get(), QStringLiteral("delete from mon$attachments where mon$system_flag = 0 and mon$attachment_id not in (%1, %2)")
                           .arg(mine.value(0), nav.value(0)));
    ASSERT_TRUE(w->WaitForFill());
    // The lost connection must end the run with a single error; going on would fail at each
    // further row and fill the log.
    EXPECT_EQ(w->Messages().filter(QStringLiteral("Critical Error: ")).size(), 1) << w->Messages().join("\n").toStdString();
    EXPECT_EQ(w->Messages().last(), QStringLiteral("Filling finished"));
    EXPECT_TRUE(w->btnRun->isEnabled());
    EXPECT_FALSE(w->btnCancel->isEnabled());
    EXPECT_TRUE(w->close());
}

TEST_F(TdgServer, TablesAndColumnsWithQuotesAndNonASCIILettersAreFilled) {
    const QString table = QString::fromUtf8("Tab \"Q\" Ä");
    // Quotes within a quoted name are doubled in SQL. The tree shows the plain names, so the nodes
    // are looked up without doubling.
    Exec(second.get(), QString::fromUtf8("create table \"Tab \"\"Q\"\" Ä\" (\"Näme\" varchar(20) character set UTF8, \"Wert \"\"X\"\"\" integer)"));
    TfrmTestDataGenerator* w = OpenWindow();
    ASSERT_TRUE(TableNode(w, table));
    TableNode(w, table)->setCheckState(0, Qt::Checked);
    w->edRowsToGenerate->setValue(50);
    Select(w, table, QString::fromUtf8("Näme"));
    // Entry 1 is "Fixed Value" for the text column and for the integer column below. The text
    // holds quotes and umlauts too, so the values are tried along with the names.
    w->cbFillWith->setCurrentIndex(1);
    w->edTextFixed->setText(QString::fromUtf8("Zoë \"Ü\""));
    Select(w, table, QStringLiteral("Wert \"X\""));
    w->cbFillWith->setCurrentIndex(1);
    w->edIntegerFixed->setValue(7);
    w->RunFill(false);
    ASSERT_TRUE(w->WaitForFill());
    // Count and the statements below paste the name into SQL, so they need the quoted form and not
    // the one from the tree.
    const QString quoted = QString::fromUtf8("\"Tab \"\"Q\"\" Ä\"");
    EXPECT_EQ(Count(second.get(), quoted), 50) << w->Messages().join("\n").toStdString();
    // A single distinct value shows that all 50 rows got the same text with its letters and quotes
    // intact.
    EXPECT_EQ(Column(second.get(), QString::fromUtf8("select distinct \"Näme\" from ") + quoted), QStringList{QString::fromUtf8("Zoë \"Ü\"")});
    // TearDown drops just tables A and B, so this table has to go here.
    try {
        Exec(second.get(), QStringLiteral("drop table ") + quoted);
    } catch (...) {
    }
}

// Saves, loads in a second window and saves again. Equal bytes mean that whatever the file holds
// survived the way through the window; the checks after that look at single settings.
TEST_F(TdgServer, SettingsSavedAreTheSameWhenLoadedInANewWindow) {
    TfrmTestDataGenerator* w = OpenWindow();
    ConfigureA(w, 1234, 77);
    w->cbEmptyTable->setChecked(true);
    w->cbDisableTriggers->setChecked(false);
    Select(w, tableA, "CITY");
    w->cbFillWith->setCurrentIndex(5);
    // Queued before the click, because an input question with an empty queue is answered with
    // Cancel and no value would be added.
    prompter.Inputs.push_back(QString::fromUtf8("Zürich"));
    w->btnStringAdd->click();
    // Makes table B current for the move; the table order is thus changed by hand before saving.
    w->tvFiller->setCurrentItem(TableNode(w, tableB));
    w->MoveTableUp();
    const QString first = home->File(QStringLiteral("first.tdg"));
    prompter.Files.push_back(first);
    w->btnSave->click();

    TfrmTestDataGenerator* again = OpenWindow();
    prompter.Files.push_back(first);
    again->btnLoad->click();
    EXPECT_EQ(CheckedTables(again), QStringList{tableA});
    const QString copy = home->File(QStringLiteral("again.tdg"));
    prompter.Files.push_back(copy);
    again->btnSave->click();
    QFile a(first), b(copy);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
    // The table's page shows the settings of the current node, so table A must be selected before
    // its values are read.
    again->tvFiller->setCurrentItem(TableNode(again, tableA));
    EXPECT_EQ(again->edRowsToGenerate->value(), 1234);
    EXPECT_EQ(again->edRowsPerTransaction->value(), 77);
    EXPECT_TRUE(again->cbEmptyTable->isChecked());
    EXPECT_FALSE(again->cbDisableTriggers->isChecked());
    // Null both when the column is missing and when its field is of another class; the assertion
    // stops before either is used.
    auto* city = dynamic_cast<TTextFillField*>(Select(again, tableA, "CITY"));
    ASSERT_TRUE(city);
    EXPECT_EQ(city->ListValues.Lines(), QStringList{QString::fromUtf8("Zürich")});
    EXPECT_EQ(again->cbFillWith->currentIndex(), 5);
}

TEST_F(TdgServer, ANonThreadedFillOfAnEmbeddedDatabaseStopsByTheWaitWindowsCancel) {
    const QString file = home->File(QStringLiteral("embedded.fdb"));
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctFirebird));
    c->SetUserName(QStringLiteral("SYSDBA"));
    c->SetDatabaseName(file);
    // Protocol "0" is the local one, which is what turns the threaded run off for this window.
    c->SetProtocol(QStringLiteral("0"));
    KStringList params;
    // The statement is passed as parameters for creating the database and cleared again before the
    // ordinary Connect.
    params.Add(QStringLiteral("create database '%1' user 'SYSDBA' default character set UTF8").arg(file));
    c->SetParams(params);
    c->CreateDatabase();
    c->SetParams(KStringList());
    c->Connect();
    Exec(c.get(), QStringLiteral("create table LOCAL_T (ID integer not null primary key, NAME varchar(20))"));
    auto local = Entry(QStringLiteral("embedded"));
    // release() hands the connection over to the navigator and leaves c empty, so later steps ask
    // the navigator for it.
    navigator = TfrmDatabaseNavigator::Create(main.get(), local.get(), c.release());
    main->AddMDIChild(navigator);
    TKLR_Connection* connection = navigator->GetConnection();
    ASSERT_TRUE(connection->GetConnected());

    TfrmTestDataGenerator* w = OpenWindow();
    EXPECT_TRUE(w->LocalConnection());
    EXPECT_FALSE(w->miFillThreaded->isEnabled());
    ASSERT_TRUE(TableNode(w, QStringLiteral("LOCAL_T")));
    TableNode(w, QStringLiteral("LOCAL_T"))->setCheckState(0, Qt::Checked);
    w->edRowsToGenerate->setValue(5000000);
    w->edRowsPerTransaction->setValue(1000);
    Select(w, QStringLiteral("LOCAL_T"), QStringLiteral("ID"));
    w->cbFillWith->setCurrentIndex(4);
    w->edIntegerIncStartAt->setValue(1);
    w->edIntegerIncStep->setValue(1);
    // the wait window's Cancel, pressed once rows went in
    QTimer press;
    bool pressed = false;
    // The click on Run does not return until the fill ends, so the test cannot act in between. The
    // timer fires while the fill processes events, and the flag limits it to a single Cancel.
    QObject::connect(&press, &QTimer::timeout, [&] {
        if (!pressed && w->sbProgress->Position() >= 3000 && TfrmWaitAMoment::Instance()) {
            // The window is disabled during the run, so the wait window is the way left to stop
            // it.
            EXPECT_FALSE(w->isEnabled());
            TfrmWaitAMoment::RequestCancel();
            pressed = true;
        }
    });
    press.start(20);
    w->btnRun->click();  // the main button: on this thread here
    press.stop();
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(w->Filling());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(TfrmWaitAMoment::Instance(), nullptr);
    EXPECT_TRUE(w->Messages().contains(QStringLiteral("Test Data Generation aborted by user")));
    EXPECT_EQ(prompter.Shown(QStringLiteral("Finished generating test data!")).size(), 1);
    // Cancel came at 3000 rows or later with a commit each 1000, so at least 3000 are stored. The
    // count goes through the navigator's connection, since the second one is on another database.
    const int rows = Count(connection, QStringLiteral("LOCAL_T"));
    EXPECT_GE(rows, 3000);
    EXPECT_LT(rows, 5000000);
    // The window works on the navigator's connection and goes first. The file can be dropped after
    // that, over a new connection, because nothing else holds it open.
    delete w;
    delete navigator;
    navigator = nullptr;
    std::unique_ptr<TKLR_Connection> drop(KLR_GetConnection(ctFirebird));
    drop->SetUserName(QStringLiteral("SYSDBA"));
    drop->SetDatabaseName(file);
    try {
        drop->Connect();
        drop->DropDatabase();
    } catch (...) {
    }
}

// Two runs in one window, first on this thread with the session's connection, then on the fill
// thread. The second must not take over the session's connection, which the user interface goes on
// using.
TEST_F(TdgServer, AThreadedRunAfterOneOnTheUserInterfaceThreadWorksOnAConnectionOfItsOwn) {
    TfrmTestDataGenerator* w = OpenWindow();
    ConfigureA(w, 200, 50);
    w->tvFiller->setCurrentItem(TableNode(w, tableA));
    // Each run empties the table first, so both end with 200 rows. Without it the second would
    // start at ID 1 again and break the primary key.
    w->cbEmptyTable->setChecked(true);
    EXPECT_NE(w->Engine()->Connection(), navigator->GetConnection());
    // This run is over when the call returns, hence no wait before the count.
    w->RunFill(true);
    EXPECT_FALSE(w->Filling());
    EXPECT_EQ(Count(second.get(), tableA), 200);
    // the session's connection served that run; the fill thread gets a clone again
    w->RunFill(false);
    ASSERT_TRUE(w->Filling());
    // Checked while the run is going on, when the engine holds the connection it really fills
    // with.
    EXPECT_FALSE(w->Engine()->ForeignConnection());
    EXPECT_NE(w->Engine()->Connection(), navigator->GetConnection());
    ASSERT_TRUE(w->WaitForFill());
    EXPECT_EQ(Count(second.get(), tableA), 200);
    // The count alone could be left over from the first run, so the log must also be free of
    // critical errors.
    EXPECT_TRUE(w->Messages().filter(QStringLiteral("Critical Error")).isEmpty()) << w->Messages().join("\n").toStdString();
    EXPECT_TRUE(w->Messages().contains(QStringLiteral("[%1] Finished filling [200 rows inserted]").arg(tableA)));
}
