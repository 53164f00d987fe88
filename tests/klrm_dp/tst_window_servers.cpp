// The data pump window between two databases on the Firebird test server, both sides through
// the InterBase page (klrc_ib, klro_ib): auto-map, a constant and a WHERE, a run whose rows are
// compared, names with quotes and non-ASCII letters, save and load, cancelling, closing refused
// during a run, and the destination's attachment removed mid-run.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <atomic>

#include "DPWindowFixture.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrGuiTestSupport.h"
#include "KlrOdbcMariaSource.h"
#include "uKLR_ConnectivityFactory.h"
#include "uDataPumpProject.h"
#include "uKLR_Connection.h"
#include "fEditSQLSimple.h"
#include "fWaitAMoment.h"
#include "uKLR_Statement.h"

using namespace dptest;
using klrtest::Env;
using klrtest::Server;

namespace {

// The initializer is called for its effect while statics are set up, so it has run before the
// first test opens a connection.
const auto* const g_fbShutdown = klrfbtest::ShutdownClientAtExit();

// The rows are picked for what the tests check: a doubled apostrophe, letters outside ASCII, a
// NULL city, and ID 4, which falls outside the filter "ID < 4". The second table is really named
// Kunden "Ä", its quotes doubled inside the delimited name. BIG gets the IDs 0 to 19999, enough
// for a test to step in while the copy is still going. SET TERM keeps the semicolons inside the
// block from ending the statement early.
const char* const kSourceScript = R"(
CREATE TABLE CUSTOMERS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40) CHARACTER SET UTF8, CITY VARCHAR(30) CHARACTER SET UTF8);
CREATE TABLE "Kunden ""Ä""" ("Nr" INTEGER NOT NULL, "Näme" VARCHAR(40) CHARACTER SET UTF8);
CREATE TABLE BIG (ID INTEGER NOT NULL, TXT VARCHAR(20));
INSERT INTO CUSTOMERS VALUES (1, 'O''Brien', 'Dublin');
INSERT INTO CUSTOMERS VALUES (2, 'Zoë', 'Zürich');
INSERT INTO CUSTOMERS VALUES (3, 'Ann', NULL);
INSERT INTO CUSTOMERS VALUES (4, 'Bob', 'Oslo');
INSERT INTO "Kunden ""Ä""" VALUES (7, 'Grüße "quoted"');
SET TERM ^ ;
EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 20000) DO BEGIN INSERT INTO BIG VALUES (:I, 'row ' || :I); I = I + 1; END END^
SET TERM ; ^
)";

// The same tables, left empty, so that whatever a test reads here came from its run. CUSTOMERS has
// one more column, ORIGIN, with no counterpart in the Firebird source: it stays unlinked until a
// test gives it a constant.
const char* const kDestScript = R"(
CREATE TABLE CUSTOMERS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40) CHARACTER SET UTF8, CITY VARCHAR(30) CHARACTER SET UTF8, ORIGIN VARCHAR(10));
CREATE TABLE "Kunden ""Ä""" ("Nr" INTEGER NOT NULL, "Näme" VARCHAR(40) CHARACTER SET UTF8);
CREATE TABLE BIG (ID INTEGER NOT NULL, TXT VARCHAR(20));
)";

// Owns one database file: the constructor creates and fills it, the destructor drops it. Its
// methods work through connections of their own, apart from those of the windows, so what they
// read is what a run has committed.
class TScratchDatabase {
public:
    TScratchDatabase(const QString& name, const char* script) {
        // The process id keeps parallel test programs apart and the counter keeps databases within
        // one program apart: the first test to get this far has dpwin_src_<pid>_1.fdb and
        // dpwin_dest_<pid>_2.fdb.
        static std::atomic<int> counter{0};
        File = QDir(Env("KLR_TEST_FB_DBDIR"))
                   .filePath(QStringLiteral("dpwin_%1_%2_%3.fdb").arg(name).arg(QCoreApplication::applicationPid()).arg(++counter));
        // Process ids come round again, so a file left behind by an earlier run may bear this very
        // name and would stand in the way of creating the database.
        QFile::remove(File);
        std::unique_ptr<TKLR_Connection> c = klrfbtest::NewServerConnection(ctInterBase, File);
        c->GetParams().SetValue(QStringLiteral("CHARACTER_SET"), QStringLiteral("UTF8"));
        klrfbtest::CreateDatabaseAndConnect(c.get(), File);
        c->Disconnect();
        // Set once more before reconnecting, so that the script's own attachment has UTF8 whatever
        // the creation did to the parameters. The literals hold letters such as ë, ü and ß.
        c->GetParams().SetValue(QStringLiteral("CHARACTER_SET"), QStringLiteral("UTF8"));
        c->Connect();
        klrtest::RunScript(c.get(), QString::fromUtf8(script));
        c->Disconnect();
    }
    ~TScratchDatabase() {
        // An exception leaving a destructor would end the whole test program, so a failed connect
        // or drop is swallowed and the file is removed directly instead.
        try {
            std::unique_ptr<TKLR_Connection> c = Connect();
            c->DropDatabase();
        } catch (...) {
            QFile::remove(File);
        }
    }
    std::unique_ptr<TKLR_Connection> Connect() const {
        std::unique_ptr<TKLR_Connection> c = klrfbtest::NewServerConnection(ctInterBase, File);
        // The character set belongs to the attachment, so it has to be in the parameters before
        // Connect.
        c->GetParams().SetValue(QStringLiteral("CHARACTER_SET"), QStringLiteral("UTF8"));
        c->Connect();
        return c;
    }
    // Rows as "a|b|c" lines in the order of the statement
    QStringList Rows(const QString& sql) const {
        // The declaration order matters: locals are destroyed in reverse, so the cursor goes
        // before its transaction and the transaction before the connection. The transaction is new
        // with each call and therefore sees everything committed up to then, but no uncommitted
        // rows of a run.
        std::unique_ptr<TKLR_Connection> c = Connect();
        std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c.get(), true));
        std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(c.get()));
        q->SetTransaction(t.get());
        KStringList text;
        text.SetText(sql);
        q->SetSQL(text);
        t->StartTransaction();
        q->Open();
        QStringList rows;
        while (!q->GetEof()) {
            QStringList cells;
            // NULL becomes "<null>", which keeps it apart from an empty string: the row (3, 'Ann',
            // NULL) reads "3|Ann|<null>". Cells are trimmed, so a comparison does not notice
            // blanks at either end of a value.
            for (int i = 0; i < q->GetFieldCount(); ++i)
                cells << (q->FieldIsNull(i) ? QStringLiteral("<null>") : q->GetFieldAsString(i).trimmed());
            rows << cells.join(QLatin1Char('|'));
            q->Next();
        }
        q->Close();
        t->Commit();
        return rows;
    }
    // Takes one statement without its terminator, which is added here for the script runner. It
    // runs on an attachment of its own; the tests that remove attachments rely on this to spare
    // the one doing the removing.
    void Execute(const QString& sql) const {
        std::unique_ptr<TKLR_Connection> c = Connect();
        klrtest::RunScript(c.get(), sql + QLatin1Char(';'));
    }
    QString File;
};

// Gives each test a filled source and an empty destination of its own, so no test depends on rows
// another one copied.
class DataPumpWindowServers : public DataPumpWindowTest {
protected:
    void SetUp() override {
        DataPumpWindowTest::SetUp();
        // Skipping here leaves SetUp at once and the test body does not run, but TearDown still
        // does. It then finds src and dest null, and resetting a null pointer does nothing.
        if (!klrtest::ServerAvailable(Server::Firebird)) GTEST_SKIP() << "Firebird test server is not up";
        src = std::make_unique<TScratchDatabase>(QStringLiteral("src"), kSourceScript);
        dest = std::make_unique<TScratchDatabase>(QStringLiteral("dest"), kDestScript);
    }
    void TearDown() override {
        // The windows go first because their connections are attachments to these databases, and
        // Firebird refuses to drop a database that is in use.
        windows.clear();
        dest.reset();
        src.reset();
        DataPumpWindowTest::TearDown();
    }
    // Fills the InterBase page of a side and connects it
    void Connect(TfrmDatapump* w, TfrmDatapump::TSide& side, const QString& file) {
        SelectType(w, side, ctInterBase);
        auto& p = side.IB[0];
        p.cbServer->setEditText(Env("KLR_TEST_FB_HOST"));
        p.cbProtocol->setCurrentIndex(2);
        p.edDB->setText(file);
        p.edUsername->setText(Env("KLR_TEST_FB_USER"));
        p.edPassword->setText(Env("KLR_TEST_FB_PASSWORD"));
        p.cbDialect->setCurrentIndex(2);
        // An editable box takes UTF8 as typed text. A fixed list gets its UNICODE_FSS entry
        // instead; should the list lack it, findText gives -1 and no entry is selected.
        if (p.cbCharset->isEditable()) p.cbCharset->setEditText(QStringLiteral("UTF8"));
        else p.cbCharset->setCurrentIndex(p.cbCharset->findText(QStringLiteral("UNICODE_FSS")));
        // Cleared so that the count below covers this connect alone. Any prompt counts as a
        // failure, and its text goes into the test's message.
        prompter.Clear();
        w->ConnectClick(side, ctInterBase);
        ASSERT_EQ(prompter.Count(), 0) << prompter.Texts().join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(side.Connection && side.Connection->GetConnected());
        ASSERT_TRUE(side.ConnectButton(ctInterBase)->isChecked());
    }
    // Finds a table by its plain name, without delimiters: Kunden "Ä", not "Kunden ""Ä""". The
    // result is null when there is none, and it still belongs to the window's links.
    static TDPDestRoot* DestTable(TfrmDatapump* w, const QString& name) {
        for (int i = 0; i < w->Links().DestCount(); ++i)
            if (w->Links().DestRoot(i)->Relation()->GetName() == name) return w->Links().DestRoot(i);
        return nullptr;
    }
    // Returns the first source of the name. This matters once two sources share one, as after
    // loading a project with a custom query twice.
    static TDPSourceRoot* SourceTable(TfrmDatapump* w, const QString& name) {
        for (int i = 0; i < w->Links().SourceCount(); ++i)
            if (w->Links().SourceRoot(i)->ResultSet()->GetName() == name) return w->Links().SourceRoot(i);
        return nullptr;
    }
    // The position in Children is the index that SetColumnConst and Children.at take. An unknown
    // name gives -1, and callers pass the result straight on, so the name has to exist.
    static int ColumnIndex(TDPDestRoot* t, const QString& name) {
        for (size_t i = 0; i < t->Children.size(); ++i)
            if (t->ColumnAt(int(i))->GetName() == name) return int(i);
        return -1;
    }
    // A window with both sides connected and only BIG linked
    TfrmDatapump* BigRun() {
        TfrmDatapump* w = NewWindow();
        Connect(w, w->SourceSide(), src->File);
        Connect(w, w->DestSide(), dest->File);
        // The link is made by hand rather than by auto-map, which would link the other two tables
        // as well. With a single transfer, the tests can expect one transfer tab and one entry in
        // the project.
        w->Links().DropSourceOnTable(DestTable(w, QStringLiteral("BIG")), SourceTable(w, QStringLiteral("BIG")));
        w->RefreshTrees();
        // With 50 rows to a transaction the 20000 rows take 400 commits, so a run stopped midway
        // can leave a committed part behind.
        w->edPumpRecordsPerTransaction->setValue(50);
        return w;
    }

    std::unique_ptr<TScratchDatabase> src, dest;
};

}  // namespace

// Follows one project all the way: link, adjust, run, compare rows, save, and load into a second
// window that must show the same links.
TEST_F(DataPumpWindowServers, AutoMapAConstantAndAWhereCopyTheRowsAndTheProjectComesBackFromItsFile) {
    TfrmDatapump* w = NewWindow();
    Connect(w, w->SourceSide(), src->File);
    Connect(w, w->DestSide(), dest->File);
    EXPECT_EQ(w->Links().SourceCount(), 3);
    EXPECT_EQ(w->Links().DestCount(), 3);
    EXPECT_TRUE(w->aAutoMap->isEnabled());
    w->aAutoMapExecute();
    TDPDestRoot* customers = DestTable(w, QStringLiteral("CUSTOMERS"));
    TDPDestRoot* kunden = DestTable(w, QStringLiteral("Kunden \"Ä\""));
    ASSERT_TRUE(customers && kunden);
    // Compares pointers, not names: the link has to refer to the very result set that the source
    // list holds.
    EXPECT_EQ(customers->Data.SourceItem, SourceTable(w, QStringLiteral("CUSTOMERS"))->ResultSet());
    EXPECT_EQ(kunden->Data.SourceItem->GetName(), QStringLiteral("Kunden \"Ä\""));
    ASSERT_NE(kunden->Children.at(1).SourceColumn, nullptr) << "the non-ASCII column is matched";
    // The constant is an SQL expression, so the text brings its own quotes: 'import' goes in and
    // import arrives in the row.
    w->Links().SetColumnConst(customers, ColumnIndex(customers, QStringLiteral("ORIGIN")), QStringLiteral("'import'"));
    // The condition is stored without the word WHERE. It keeps the IDs 1 to 3 and drops Bob, who
    // has ID 4.
    SourceTable(w, QStringLiteral("CUSTOMERS"))->Data.Where = QStringLiteral("ID < 4");
    // Auto-map linked BIG too. Clearing it leaves two transfers, which the number of tabs and the
    // reloaded project are checked against.
    w->Links().ClearTableMapping(DestTable(w, QStringLiteral("BIG")));
    w->RefreshTrees();

    prompter.Clear();
    w->RunClick(false);
    EXPECT_EQ(w->pcDatapump->currentWidget(), w->tsResult);
    // The run goes on after RunClick has returned, so rows and messages may be compared only once
    // Transferring() is false.
    ASSERT_TRUE(WaitFor([&] { return !w->Transferring(); }));
    EXPECT_EQ(prompter.Count(), 0);
    EXPECT_EQ(dest->Rows(QStringLiteral("SELECT ID, NAME, CITY, ORIGIN FROM CUSTOMERS ORDER BY ID")),
              QStringList({QStringLiteral("1|O'Brien|Dublin|import"), QStringLiteral("2|Zoë|Zürich|import"),
                           QStringLiteral("3|Ann|<null>|import")}));
    EXPECT_EQ(dest->Rows(QStringLiteral("SELECT \"Nr\", \"Näme\" FROM \"Kunden \"\"Ä\"\"\"")),
              QStringList{QStringLiteral("7|Grüße \"quoted\"")});
    // One tab for the run as a whole, at index 0, and one for each of the two transfers. The loop
    // below therefore starts at 1, and it looks for the title without assuming the order of the
    // transfers.
    ASSERT_EQ(w->tsMessageTabs->count(), 3);
    QStringList tabs;
    for (int i = 1; i < 3; ++i) tabs << w->tsMessageTabs->tabText(i);
    EXPECT_TRUE(tabs.contains(QStringLiteral("CUSTOMERS -> CUSTOMERS"))) << tabs.join(QLatin1Char(',')).toStdString();
    w->tsMessageTabs->setCurrentIndex(1);
    EXPECT_FALSE(w->memResult->toPlainText().isEmpty()) << "a transfer's messages";
    w->tsMessageTabs->setCurrentIndex(0);
    EXPECT_EQ(w->memResult->toPlainText().split(QLatin1Char('\n')), w->SavedMessages());
    EXPECT_TRUE(w->btnRun->isEnabled());

    // Saved without a password, loaded into a new window with its links in transfer order
    const QString file = File(QStringLiteral("fb.pmp"));
    w->BuildProject();
    w->SaveProjectFile(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains(Env("KLR_TEST_FB_PASSWORD").toUtf8()));
    // The destination names are noted in transfer order before the load, to be held against the
    // order of the tables in the new window.
    const QStringList transfers = [&] {
        QStringList l;
        for (const auto& t : w->Project()->Transfers) l << t->DestTable;
        return l;
    }();
    TfrmDatapump* back = NewWindow();
    prompter.Clear();
    back->LoadProjectFile(file);
    // Loading has to connect both sides without asking anything, although the file does not hold
    // the password.
    EXPECT_EQ(prompter.Count(), 0) << prompter.Texts().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(back->SourceConnection() && back->DestConnection());
    ASSERT_GE(back->Links().DestCount(), 2);
    // The linked tables come first in the loaded window, in transfer order. The qualified,
    // delimited name is compared because that is the form a transfer stores.
    for (int i = 0; i < transfers.size(); ++i)
        EXPECT_EQ(back->Links().DestRoot(i)->Relation()->GetQualifiedDelimitedName(), transfers[i]);
    TDPDestRoot* again = DestTable(back, QStringLiteral("CUSTOMERS"));
    EXPECT_EQ(again->Children.at(size_t(ColumnIndex(again, QStringLiteral("ORIGIN")))).ConstExpr, QStringLiteral("'import'"));
    EXPECT_EQ(again->Data.SourceNode->Data.Where, QStringLiteral("ID < 4"));
    // A table that was unlinked when the project was saved is still listed after loading, but
    // without a source.
    EXPECT_EQ(DestTable(back, QStringLiteral("BIG"))->Data.SourceItem, nullptr);
    back->BuildProject();
    EXPECT_EQ(back->Project()->Transfers.size(), transfers.size());
}

// A table linked with none of its columns would make "insert into BIG () values ()": the run is
// refused before it starts, naming the table
TEST_F(DataPumpWindowServers, ALinkedTableWithoutColumnsIsRefusedNamingIt) {
    TfrmDatapump* w = BigRun();
    TDPDestRoot* big = DestTable(w, QStringLiteral("BIG"));
    // Clears ID and TXT one by one while the table itself stays linked, so the project still gets
    // a transfer for BIG, one with nothing to insert.
    for (int i = 0; i < int(big->Children.size()); ++i) w->Links().ClearColumn(big, i);
    w->RefreshTrees();
    prompter.Clear();
    w->RunClick(false);
    // Checked without waiting: the refusal has to come from within RunClick, before a transfer
    // begins. The project has been built by then, which is why its first transfer can supply the
    // name expected in the message.
    EXPECT_FALSE(w->Transferring());
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Texts()[0], DPDefaultText(QStringLiteral("TfrmDatapump.CannotStartWithoutColumns")) + QStringLiteral("\n") +
                                       w->Project()->Transfers[0]->DestTable);
    EXPECT_TRUE(prompter.Texts()[0].contains(QStringLiteral("BIG")));
    EXPECT_NE(w->pcDatapump->currentWidget(), w->tsResult);
}

TEST_F(DataPumpWindowServers, ACancelAfterTheFirstProgressEndsTheRunWithATabPerTransfer) {
    TfrmDatapump* w = BigRun();
    w->RunClick(true);
    ASSERT_TRUE(w->Transferring());
    EXPECT_FALSE(w->btnLoad->isEnabled());
    EXPECT_TRUE(w->btnCancel->isEnabled());
    EXPECT_TRUE(w->OpenWindowText().endsWith(DPDefaultText(QStringLiteral("TfrmDatapump.CaptionBusy"))));
    // Waits for progress or for the end, whichever comes first. A run that finished too early then
    // fails at the next line with a clear message instead of using up the whole waiting time.
    ASSERT_TRUE(WaitFor([&] { return !w->statusPanels[0]->text().isEmpty() || !w->Transferring(); }));
    ASSERT_TRUE(w->Transferring()) << "the run ended before the first progress";
    // Closing and changing the page are refused meanwhile
    prompter.Clear();
    EXPECT_FALSE(w->close());
    EXPECT_EQ(prompter.Texts(), QStringList{DPDefaultText(QStringLiteral("TfrmDatapump.CannotCloseTransferring"))});
    // The switch itself is allowed to happen, but the window has to be back on the result page by
    // the time the call returns.
    w->pcDatapump->setCurrentWidget(w->tsOptions);
    EXPECT_EQ(w->pcDatapump->currentWidget(), w->tsResult);
    prompter.Clear();
    // asked once the run holds, and while it holds: no row goes on until the answer
    qint64 rowsAsked = -1;
    bool holding = false;
    // Records the state of the engine at the moment of the question and leaves the answer at the
    // prompter's default, which here lets the cancel go ahead. The handler refers to locals of
    // this test, so it is taken off again below. If it is not called, or there is no engine,
    // rowsAsked stays -1 and the comparison with the copied rows fails.
    prompter.OnAsk = [&](const KPromptRequest&, KPromptAnswer&) {
        rowsAsked = w->Engine() ? w->Engine()->RecCnt.load() : -1;
        holding = w->Engine() && w->Engine()->Holding();
    };
    w->CancelClick();
    // The button is off as soon as the click returns, so a second cancel cannot be started while
    // the first is being settled.
    EXPECT_FALSE(w->btnCancel->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return !w->Transferring(); }));
    prompter.OnAsk = nullptr;
    EXPECT_EQ(prompter.Texts(), QStringList{DPDefaultText(QStringLiteral("TfrmDatapump.ConfirmCancelTransfer"))});
    EXPECT_TRUE(holding);
    EXPECT_TRUE(w->memResult->toPlainText().contains(QStringLiteral("Transfer cancelled by user ["))) << w->memResult->toPlainText().toStdString();
    EXPECT_EQ(w->tsMessageTabs->count(), 2);
    EXPECT_EQ(w->tsMessageTabs->tabText(1), QStringLiteral("BIG -> BIG"));
    EXPECT_FALSE(w->btnCancel->isEnabled());
    EXPECT_TRUE(w->btnRun->isEnabled());
    // COUNT(*) comes back as one row with one cell. Were the list empty, value(0) would give an
    // empty string and the count would be 0.
    const int copied = dest->Rows(QStringLiteral("SELECT COUNT(*) FROM BIG")).value(0).toInt();
    EXPECT_LT(copied, 20000);
    // At most the rows counted when the question came up may have arrived. A higher number would
    // mean that rows went on while the user was still being asked.
    EXPECT_LE(copied, rowsAsked);
    EXPECT_TRUE(w->statusPanels[2]->text().contains(QStringLiteral("cancelled"))) << w->statusPanels[2]->text().toStdString();
    // after the end Cancel asks nothing
    prompter.Clear();
    w->CancelClick();
    EXPECT_EQ(prompter.Count(), 0);
}

// Cancel answered No: the run goes on from its hold and every row arrives
TEST_F(DataPumpWindowServers, ACancelAnsweredNoLetsTheRunGoOnToTheEnd) {
    TfrmDatapump* w = BigRun();
    w->RunClick(true);
    ASSERT_TRUE(WaitFor([&] { return !w->statusPanels[0]->text().isEmpty() || !w->Transferring(); }));
    ASSERT_TRUE(w->Transferring()) << "the run ended before the first progress";
    prompter.OnAsk = [](const KPromptRequest&, KPromptAnswer& a) { a.result = mrNo; };
    w->CancelClick();
    // The question may come after CancelClick has returned, since the run has to reach its hold
    // first. The second condition ends the wait if the run finishes before that; the count of one
    // prompt below then fails.
    ASSERT_TRUE(WaitFor([&] { return prompter.Count() > 0 || !w->Transferring(); }));
    prompter.OnAsk = nullptr;
    EXPECT_EQ(prompter.Count(), 1);
    // Checked only while the run is still going: with the hold released, the remaining rows may
    // already be through by now.
    if (w->Transferring()) EXPECT_TRUE(w->btnCancel->isEnabled()) << "Cancel can be pressed again";
    ASSERT_TRUE(WaitFor([&] { return !w->Transferring(); }));
    EXPECT_EQ(dest->Rows(QStringLiteral("SELECT COUNT(*) FROM BIG")), QStringList{"20000"});
    EXPECT_EQ(w->statusPanels[2]->text(), QStringLiteral("20000 records committed, 0 errors"));
}

TEST_F(DataPumpWindowServers, TheDestinationGoneMidRunGivesOneErrorAndAnIdleWindow) {
    TfrmDatapump* w = BigRun();
    w->RunClick(true);
    ASSERT_TRUE(WaitFor([&] { return !w->statusPanels[0]->text().isEmpty() || !w->Transferring(); }));
    ASSERT_TRUE(w->Transferring());
    // Deleting a row of MON$ATTACHMENTS makes Firebird end that attachment. The condition spares
    // the connection running the statement, and the table covers the attachments of this database,
    // so the window loses its destination and keeps its source.
    dest->Execute(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
    ASSERT_TRUE(WaitFor([&] { return !w->Transferring(); }));
    const QStringList lines = w->SavedMessages();
    int errors = 0;
    // startsWith gives a bool that adds 0 or 1. The loss has to be reported once, not again for
    // each row still to come.
    for (const QString& l : lines) errors += l.startsWith(QLatin1String("Error: "));
    EXPECT_EQ(errors, 1) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(w->btnRun->isEnabled());
    EXPECT_TRUE(w->btnLoad->isEnabled());
    EXPECT_EQ(w->tsMessageTabs->count(), 2);
    // The window closes and drops its sides although the destination is gone
    w->close();
}

// The destination's attachment removed while every row waits for the run's one commit: the
// status bar, the log and the transfer's tab say that no row was committed and all of them
// were rolled back, and the table holds none
TEST_F(DataPumpWindowServers, TheDestinationGoneBeforeTheOneCommitShowsNoRowCommittedAndAllRolledBack) {
    TfrmDatapump* w = BigRun();
    // Replaces the 50 set by BigRun. With 0 there is one commit at the end of the run; with 50,
    // batches committed before the loss would remain in the table and the count of 0 below could
    // not hold.
    w->edPumpRecordsPerTransaction->setValue(0);
    w->RunClick(true);
    ASSERT_TRUE(WaitFor([&] { return !w->statusPanels[0]->text().isEmpty() || !w->Transferring(); }));
    ASSERT_TRUE(w->Transferring());
    dest->Execute(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
    ASSERT_TRUE(WaitFor([&] { return !w->Transferring(); }));
    EXPECT_EQ(dest->Rows(QStringLiteral("SELECT COUNT(*) FROM BIG")), QStringList{"0"});
    // Anchored at both ends, so the whole status text has to match. How many rows were under way
    // depends on timing, so the number is captured here and reused for the tab's text.
    static const QRegularExpression summary(
        QStringLiteral("^0 records committed, (\\d+) rolled back when the connection to the destination was lost, 0 errors$"));
    const QString status = w->statusPanels[2]->text();
    const QRegularExpressionMatch m = summary.match(status);
    ASSERT_TRUE(m.hasMatch()) << status.toStdString() << "\n" << w->SavedMessages().join(QLatin1Char('\n')).toStdString();
    const QString rolledBack = m.captured(1);
    EXPECT_GT(rolledBack.toLongLong(), 0);
    EXPECT_TRUE(w->SavedMessages().contains(QStringLiteral("Summary: ") + status)) << w->SavedMessages().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(w->tsMessageTabs->count(), 2);
    w->tsMessageTabs->setCurrentIndex(1);
    const QString tab = w->memResult->toPlainText().trimmed();
    // arg() replaces both places of %1, so the rows processed and the rows rolled back have to be
    // the same number: with 1200 captured, the text reads "processed 1200 records, 0 records
    // committed, 1200 rolled back".
    EXPECT_TRUE(tab.endsWith(QStringLiteral("Finished transferring data [processed %1 records, 0 records committed, %1 rolled back "
                                            "when the connection to the destination was lost, 0 errors]")
                                 .arg(rolledBack)))
        << tab.toStdString();
    w->close();
}

TEST_F(DataPumpWindowServers, CustomSQLSourcesRunAreSavedAndComeBackByNameAndTheirDeleteClearsTheirLinks) {
    TfrmDatapump* w = NewWindow();
    Connect(w, w->SourceSide(), src->File);
    Connect(w, w->DestSide(), dest->File);
    EXPECT_TRUE(w->aSourceCustomSQL->isEnabled());
    QString sql, name;
    // Plays the user for the prompts that adding a source brings up: the editor gets the SQL and
    // OK, the input gets the name, and a name clash is answered with Cancel. sql and name are
    // captured by reference, so setting them before a call decides what that call enters.
    prompter.OnAsk = [&](const KPromptRequest& r, KPromptAnswer& a) {
        if (r.kind == KPromptRequest::Dialog) {
            auto* editor = dynamic_cast<TfrmEditSQLSimple*>(r.dialog);
            ASSERT_NE(editor, nullptr);
            editor->SetCurrentSQL(sql);
            a.result = mrOk;
        } else if (r.kind == KPromptRequest::Input) {
            a.value = name;
        } else if (r.text == DPDefaultText(QStringLiteral("TfrmDatapump.SourceWithNameExists"))) {
            a.result = mrCancel;
        }
    };
    sql = QStringLiteral("SELECT ID, NAME, CITY FROM CUSTOMERS WHERE ID = 4");
    name = QStringLiteral("  recent  ");
    w->aSourceCustomSQLExecute();
    // The three tables come first and a new query is appended, so it is found at index 3.
    ASSERT_EQ(w->Links().SourceCount(), 4);
    EXPECT_EQ(w->Links().SourceRoot(3)->ResultSet()->GetName(), QStringLiteral("recent")) << "the name is trimmed";
    // A second source of the same name is refused; so is a table's name
    name = QStringLiteral("recent");
    prompter.Clear();
    w->aSourceCustomSQLExecute();
    name = QStringLiteral("BIG");
    w->aSourceCustomSQLExecute();
    EXPECT_EQ(w->Links().SourceCount(), 4);
    EXPECT_EQ(prompter.Texts().count(DPDefaultText(QStringLiteral("TfrmDatapump.SourceWithNameExists"))), 2);
    // A query that cannot run is still accepted when it is entered, and becomes the fifth source.
    // Its error shows up later, when auto-map needs its columns.
    sql = QStringLiteral("SELECT NOPE FROM NOWHERE");
    name = QStringLiteral("broken");
    w->aSourceCustomSQLExecute();
    ASSERT_EQ(w->Links().SourceCount(), 5);

    // Auto-map stops at the broken query's error and leaves no wait window behind
    prompter.Clear();
    w->aAutoMapExecute();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].type, mtError);
    // Either state will do: the wait window was not created, or it exists and is hidden.
    EXPECT_TRUE(!TfrmWaitAMoment::Instance() || !TfrmWaitAMoment::Instance()->isVisible());
    // Taken before the delete, because afterwards index 4 no longer leads to this source. The
    // tree's current item is set next, since the delete acts on the selected node.
    TDPSourceRoot* broken = w->Links().SourceRoot(4);
    w->SourceSide().tree->setCurrentItem(w->SourceItemNode(4));
    w->miDeleteSQLClick();
    EXPECT_EQ(w->Links().IndexOfSource(broken), -1);

    // The custom source feeds CUSTOMERS; the tables keep what auto-map gave them
    TDPDestRoot* customers = DestTable(w, QStringLiteral("CUSTOMERS"));
    // Replaces the link from the table of the same name that auto-map made. BIG is cleared so that
    // this run does not copy its 20000 rows as well.
    w->Links().DropSourceOnTable(customers, w->Links().SourceRoot(3));
    w->Links().ClearTableMapping(DestTable(w, QStringLiteral("BIG")));
    w->RefreshTrees();
    EXPECT_EQ(customers->Children.at(0).SourceColumn->ResultSet->GetName(), QStringLiteral("recent"));
    EXPECT_TRUE(customers->Children.at(0).SourceColumn->GetDatatypeString().startsWith(QStringLiteral("INTEGER"), Qt::CaseInsensitive))
        << customers->Children.at(0).SourceColumn->GetDatatypeString().toStdString();
    // The length has to be in characters. A UTF8 column of 40 characters takes up to 160 bytes in
    // Firebird, so a length in bytes would show up here as a different number.
    EXPECT_TRUE(customers->Children.at(1).SourceColumn->GetDatatypeString().endsWith(QStringLiteral("(40)")))
        << customers->Children.at(1).SourceColumn->GetDatatypeString().toStdString();
    EXPECT_FALSE(customers->Children.at(0).SourceColumn->GetNotNull()) << "result fields report no NOT NULL";
    w->RunClick(false);
    ASSERT_TRUE(WaitFor([&] { return !w->Transferring(); }));
    EXPECT_EQ(dest->Rows(QStringLiteral("SELECT ID, NAME, CITY FROM CUSTOMERS")), QStringList{QStringLiteral("4|Bob|Oslo")});
    const int tabs = w->tsMessageTabs->count();
    ASSERT_GE(tabs, 2);
    // The tab bar signals a change only when the index really changes. Going to 0 first makes sure
    // that the step to 1 fills the text again, even if tab 1 was already showing.
    w->tsMessageTabs->setCurrentIndex(0);
    w->tsMessageTabs->setCurrentIndex(1);
    const QString firstTab = w->memResult->toPlainText();

    // Save and load in the same window: the run's messages stay readable
    const QString file = File(QStringLiteral("sql.pmp"));
    w->SaveProjectFile(file);
    prompter.Clear();
    w->LoadProjectFile(file);
    EXPECT_EQ(w->tsMessageTabs->count(), tabs);
    w->tsMessageTabs->setCurrentIndex(0);
    w->tsMessageTabs->setCurrentIndex(1);
    EXPECT_EQ(w->memResult->toPlainText(), firstTab);

    // A new window: the query comes back and feeds CUSTOMERS again; a second load adds it again
    TfrmDatapump* back = NewWindow();
    back->LoadProjectFile(file);
    ASSERT_EQ(back->Links().SourceCount(), 4);
    EXPECT_EQ(back->Links().SourceRoot(3)->ResultSet()->GetSQL(), QStringLiteral("SELECT ID, NAME, CITY FROM CUSTOMERS WHERE ID = 4"));
    // The link has to lead to the query, not to the source table CUSTOMERS, which bears the same
    // name as the destination.
    EXPECT_EQ(DestTable(back, QStringLiteral("CUSTOMERS"))->Data.SourceItem, back->Links().SourceRoot(3)->ResultSet());
    // Loading adds the query without looking for one of the same name, so there are now two
    // sources called "recent": 3 tables and 2 queries.
    back->LoadProjectFile(file);
    EXPECT_EQ(back->Links().SourceCount(), 5);

    // Deleting the source clears the links that name it
    TDPDestRoot* linked = DestTable(back, QStringLiteral("CUSTOMERS"));
    back->SourceSide().tree->setCurrentItem(back->SourceItemNode(3));
    ASSERT_EQ(linked->Data.SourceItem, back->Links().SourceRoot(3)->ResultSet()) << "the first source of the name";
    back->miDeleteSQLClick();
    // The link is cleared, not handed on to the second source named "recent", which is still in
    // the list.
    EXPECT_EQ(linked->Data.SourceItem, nullptr);
    for (const TDestNode& c : linked->Children) EXPECT_EQ(c.SourceColumn, nullptr);
}

namespace {

// A database of its own on the MariaDB test server, reached through the ODBC data source, with
// the two tables of the test
class TMariaDatabase : public klrtest::TOdbcMariaDatabase {
public:
    TMariaDatabase() : TOdbcMariaDatabase("klrtest_dpw") {
        // %1 is the name of the database. MariaDB delimits names with backticks, so the double
        // quotes in the table's name are ordinary characters here, while the Firebird scripts have
        // to double them. The result is the same name on both servers, which is what auto-map
        // needs.
        for (const char* sql : {"CREATE TABLE `%1`.CUSTOMERS (ID INT NOT NULL PRIMARY KEY, NAME VARCHAR(40), CITY VARCHAR(30), ORIGIN VARCHAR(10))",
                                "CREATE TABLE `%1`.`Kunden \"\u00c4\"` (`Nr` INT NOT NULL, `N\u00e4me` VARCHAR(40))"})
            Run(QString::fromUtf8(sql).arg(Name));
    }
};

}  // namespace

TEST_F(DataPumpWindowServers, MariaDBThroughTheODBCPageIntoFirebirdAndLinkedTheOtherWay) {
    if (!klrtest::ServerAvailable(Server::OdbcMariaDB)) GTEST_SKIP() << "the ODBC data source of the MariaDB test server is not set up";
    TMariaDatabase maria;
    // ORIGIN exists in this source and holds 'my', so finding "odbc" in the destination shows that
    // the constant took precedence over a source column of the same name.
    TMariaDatabase::Run(QStringLiteral("INSERT INTO `%1`.CUSTOMERS VALUES (1, 'O''Brien', 'Dublin', 'my'), (2, 'Zoë', 'Zürich', 'my'), "
                                       "(3, 'Ann', NULL, 'my'), (4, 'Bob', 'Oslo', 'my')").arg(maria.Name));
    // After C++ has read the literal, MariaDB gets \" and turns it into a plain double quote, so
    // the stored value is Grüße "quoted".
    TMariaDatabase::Run(QStringLiteral("INSERT INTO `%1`.`Kunden \"Ä\"` VALUES (7, 'Grüße \\\"quoted\\\"')").arg(maria.Name));
    // A data source of the test's own on its database, for the generic schema lists the tables
    // of the data source's database
    klrtest::TempDir iniDir;
    const QString dsn = maria.Name;
    const QString ownIni = maria.WriteDataSource(iniDir);
    const QByteArray sharedIni = qgetenv("ODBCINI");
    qputenv("ODBCINI", ownIni.toUtf8());
    // Puts the variable back on each way out of the test, including an early return from a failed
    // ASSERT, so that later tests in this program find the shared data sources again.
    const auto restoreIni = qScopeGuard([&] { qputenv("ODBCINI", sharedIni); });
    // The counterpart of Connect for the ODBC page. ODBCDropDown has to come before findText,
    // since it is what lists the data sources. As in Connect, a failed ASSERT leaves only this
    // function and not the test.
    auto connectOdbc = [&](TfrmDatapump* w, TfrmDatapump::TSide& side) {
        SelectType(w, side, ctODBC);
        w->ODBCDropDown(side);
        side.cbODBCDSN->setCurrentIndex(side.cbODBCDSN->findText(dsn));
        ASSERT_GE(side.cbODBCDSN->currentIndex(), 0) << "the data source is listed";
        side.edODBCUsername->setText(Env("KLR_TEST_ODBC_MYSQL_USER"));
        side.edODBCPassword->setText(Env("KLR_TEST_MYSQL_PASSWORD"));
        prompter.Clear();
        w->ConnectClick(side, ctODBC);
        ASSERT_EQ(prompter.Count(), 0) << prompter.Texts().join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(side.ConnectButton(ctODBC)->isChecked());
    };

    // MariaDB as the source, through ODBC, into Firebird through the InterBase page
    TfrmDatapump* w = NewWindow();
    connectOdbc(w, w->SourceSide());
    Connect(w, w->DestSide(), dest->File);
    ASSERT_EQ(w->Links().SourceCount(), 2);
    w->aAutoMapExecute();
    TDPDestRoot* customers = DestTable(w, QStringLiteral("CUSTOMERS"));
    ASSERT_TRUE(customers && customers->Data.SourceItem);
    EXPECT_EQ(customers->Data.SourceItem->GetName(), QStringLiteral("CUSTOMERS"));
    ASSERT_NE(DestTable(w, QStringLiteral("Kunden \"Ä\""))->Data.SourceItem, nullptr);
    w->Links().SetColumnConst(customers, ColumnIndex(customers, QStringLiteral("ORIGIN")), QStringLiteral("'odbc'"));
    // Drops Ann, whose ID is 3, and leaves the rows 1, 2 and 4.
    SourceTable(w, QStringLiteral("CUSTOMERS"))->Data.Where = QStringLiteral("ID <> 3");
    w->RunClick(false);
    ASSERT_TRUE(WaitFor([&] { return !w->Transferring(); }));
    // filter() is case-sensitive by default, so the "0 errors" of a good run's summary is not
    // taken for an error line.
    EXPECT_EQ(w->SavedMessages().filter(QStringLiteral("Error")).size(), 0) << w->SavedMessages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dest->Rows(QStringLiteral("SELECT ID, NAME, CITY, ORIGIN FROM CUSTOMERS ORDER BY ID")),
              QStringList({QStringLiteral("1|O'Brien|Dublin|odbc"), QStringLiteral("2|Zoë|Zürich|odbc"), QStringLiteral("4|Bob|Oslo|odbc")}));
    EXPECT_EQ(dest->Rows(QStringLiteral("SELECT \"Nr\", \"Näme\" FROM \"Kunden \"\"Ä\"\"\"")), QStringList{QStringLiteral("7|Grüße \"quoted\"")});
    const QString file = File(QStringLiteral("odbc.pmp"));
    w->SaveProjectFile(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Each side has a password of its own and neither may be in the file. The name of the data
    // source has to be there, or the project could not find its way back.
    const QByteArray text = f.readAll();
    EXPECT_FALSE(text.contains(Env("KLR_TEST_MYSQL_PASSWORD").toUtf8()));
    EXPECT_FALSE(text.contains(Env("KLR_TEST_FB_PASSWORD").toUtf8()));
    EXPECT_TRUE(text.contains(dsn.toUtf8()));

    // Firebird into MariaDB: the links and the statements' names (the ODBC library does not
    // type parameters yet, so rows cannot be inserted through it)
    TfrmDatapump* r = NewWindow();
    Connect(r, r->SourceSide(), src->File);
    connectOdbc(r, r->DestSide());
    EXPECT_EQ(r->OptionsFrame, nullptr) << "an ODBC destination has no options frame";
    r->aAutoMapExecute();
    r->BuildProject();
    QStringList tables;
    for (const auto& t : r->Project()->Transfers) tables << t->DestTable;
    // BIG has no counterpart in MariaDB, so two transfers are built. Their names use the
    // destination's delimiters: backticks, inside which the double quotes stay single.
    EXPECT_EQ(tables, QStringList({QStringLiteral("`CUSTOMERS`"), QStringLiteral("`Kunden \"Ä\"`")}));
    EXPECT_EQ(r->Project()->DestDBType, ctODBC);
    EXPECT_EQ(r->Project()->DestParams.Values(QStringLiteral("DEST_CONNECT")), dsn);
    // The project in memory does carry the password, which a run needs; it is the saved file that
    // must leave it out.
    EXPECT_EQ(r->Project()->DestPassword, Env("KLR_TEST_MYSQL_PASSWORD"));
}
