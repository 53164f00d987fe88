// The data export wizards and the export driver offscreen, on SQLite through the ODBC
// connectivity library and the export/import library of the program folder: the wizards' page
// rules as tables, what they write into the export object, whole runs through the wizard, failed,
// cancelled and crashing runs, and the caller's connection winning over the current one.
#include <atomic>
#include <stdexcept>

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>

#include "ExportFixture.h"
#include "Tools/fExportData.h"
#include "Tools/fExportDataMultiple.h"
#include "Tools/fIBSExportOptionsFrame.h"
#include "Tools/uExportDataWrapper.h"
#include "Tools/uExportWizardCommon.h"
#include "fWaitAMoment.h"
#include "uJobQueue.h"
#include "uKLR_SchemaFactory.h"

using namespace extest;

namespace {

// Runs the export wizards and the export driver against a new SQLite database per test, holding
// PEOPLE (three rows) and "a/b" (one row). Some tests step a wizard by hand with restart() and
// next() and read its controls. Others put a callback in OnDialog, call the driver, which hands
// its wizard to that callback, and then read the written file and KLR_LastExportRun(). A third
// group builds a TExportData directly and passes it to KLR_RunExport(). The tests share db, and
// count what was shown to the user through Messages and ErrorsShown.
class ExportWizard : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        db = std::make_unique<SqliteDb>(dir.Path(), "src");
        Exec(db->conn.get(), "create table PEOPLE (ID integer primary key, NAME varchar(40), NOTE varchar(40))");
        // The expected texts further down depend on these three rows: a NULL, a value holding both
        // a comma and quotes, a line break inside a value, and a non-ASCII letter. The row count
        // matters too: one test expects three rows written, another four INSERT statements over
        // both tables.
        Exec(db->conn.get(),
             QString::fromUtf8("insert into PEOPLE values (1, 'Ann', NULL), (2, 'Bo, \"B\"', 'two\nlines'), (3, 'Jürgen', 'ok')"));
        // The slash makes this name need delimiters in SQL and a replacement character in a file
        // name.
        Exec(db->conn.get(), "create table \"a/b\" (ID integer)");
        Exec(db->conn.get(), "insert into \"a/b\" values (7)");
        // The listing is given by hand, so a table created later inside a test is listed only
        // after another MakeSchema() call, as the BIG table of the cancel test shows.
        db->MakeSchema({{"PEOPLE", false, {"ID", "NAME", "NOTE"}}, {"a/b", false, {"ID"}}});
    }
    // Reverse order of SetUp: the database goes before the base class tears down.
    void TearDown() override {
        db.reset();
        ExportTest::TearDown();
    }
    // With an empty query the wizard asks for a table; with a query it skips that page. The wizard
    // is never shown here, so restart() does what showing it would do and enters the start page;
    // next() needs a current page to leave.
    std::unique_ptr<TfrmExportData> Wizard(const QString& query = QString()) {
        auto w = std::make_unique<TfrmExportData>(nullptr, db->conn.get(), db->schema, query, nullptr);
        w->restart();
        return w;
    }
    std::unique_ptr<SqliteDb> db;
};

// A released ODBC source is freed a second later through the queue's main-thread completion
void WaitForTheReleasedSource() {
    // Sleeping would not do: the delayed release needs the events of this thread, so the loop
    // keeps processing them. 1300 ms leaves 300 ms beyond the one second of the release.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 1300) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    KLR_DrainJobQueue();
}

// The multi-table wizard driven to an INSERT script of every row of every table the data source
// lists (their names noted in `listed`)
std::function<int(QDialog*)> InsertScriptRun(const QString& dsn, const QString& script, QStringList* listed = nullptr) {
    // Everything is captured by value because the callback runs after this function has returned.
    // Of `listed` only the pointer is copied, so the caller's list must outlive the run.
    return [=](QDialog* d) {
        auto* w = qobject_cast<TfrmExportDataMultiple*>(d);
        w->restart();
        w->next();
        // The combo box has to be filled before findText() looks for the source; a name that is
        // not there would give index -1, that is, no selection.
        w->ReloadDataSources();
        w->cbDataSource->setCurrentIndex(w->cbDataSource->findText(dsn));
        // Leaving the ODBC page logs in to the chosen source, and only then does the table list
        // have entries to check.
        w->next();
        for (int i = 0; i < w->lvTables->count(); ++i) {
            if (listed) *listed << w->lvTables->item(i)->text();
            w->lvTables->item(i)->setCheckState(Qt::Checked);
        }
        w->next();
        w->rbFormat[xfInsert]->setChecked(true);
        w->next();
        w->rbFilename->setChecked(true);
        w->edFilename->setText(script);
        w->next();
        w->next();
        w->rbAll->setChecked(true);
        // The returned value stands for the dialog's result, so mrOk lets the driver go on with
        // the export.
        return int(mrOk);
    };
}

}  // namespace

TEST(ExportTexts, TheElapsedTimeReadsInMinutesOnlyFromOneMinuteOn) {
    // The minutes are never split into hours: 3600000 + 61001 = 3661001 ms is 61 minutes (3660000
    // ms) and 1.001 seconds. 59999 ms lies one millisecond below the limit and still reads in
    // seconds alone.
    const struct {
        int64_t ms;
        const char* text;
    } cases[] = {{75500, "1 min, 15.500 sec"}, {2050, "2.050 sec"}, {0, "0.000 sec"},
                 {3600000 + 61001, "61 min, 1.001 sec"}, {59999, "59.999 sec"}};
    for (const auto& c : cases) EXPECT_EQ(KLR_ExportElapsedText(c.ms), QString::fromLatin1(c.text)) << c.ms;
}

TEST(ExportTexts, TheDbKeyColumnsAreLeftOutOnlyOnInterBaseAndFirebird) {
    // The names are compared with case, so "db_key" stays where "DB_KEY" goes. The second argument
    // is the connection type: 2 and 4 drop the key columns, while 7 and 0 return the list
    // unchanged.
    const QStringList fields{"RDB$DB_KEY", "ID", "DB_KEY", "db_key"};
    EXPECT_EQ(KLR_ExportColumnNames(fields, 2), (QStringList{"ID", "db_key"}));
    EXPECT_EQ(KLR_ExportColumnNames(fields, 4), (QStringList{"ID", "db_key"}));
    EXPECT_EQ(KLR_ExportColumnNames(fields, 7), fields);
    EXPECT_EQ(KLR_ExportColumnNames(fields, 0), fields);
}

TEST(ExportTexts, ADelimitedNameLosesItsDelimitersBeforeItNamesAFile) {
    // Two steps are checked together. For "My ""T""" in quotes, undelimiting strips the outer pair
    // and halves the doubled ones to My "T", then the file name step turns the blank into an
    // underscore: My_"T". Slash and backslash are replaced the same way. An empty name and ".."
    // both become "export", so a table name can never stand for the parent folder.
    const struct {
        const char* delimited;
        const char* file;
    } cases[] = {{"\"a/b\"", "a_b"},         {"\"..\"", "export"},   {"..", "export"},         {"", "export"},
                 {"\"My \"\"T\"\"\"", "My_\"T\""}, {"`x\\y`", "x_y"}, {"[a b]", "a_b"}, {"PEOPLE", "PEOPLE"},
                 {"\"Grüße\"", "Grüße"}};
    for (const auto& c : cases)
        EXPECT_EQ(ExportFileNameOf(KLR_UndelimitName(QString::fromUtf8(c.delimited))), QString::fromUtf8(c.file)) << c.delimited;
}

TEST_F(ExportWizard, TheCsvFrameWritesItsDelimitersAsTheFormatReadsThem) {
    std::unique_ptr<TfrmIBSExportImportOptionsFrame> frame(KLR_CreateExportOptionsFrame(nullptr, xfCSV, db->schema));
    auto* csv = qobject_cast<TfrmExportOptionsCSVFrame*>(frame.get());
    ASSERT_TRUE(csv);
    // The bracketed words are what the user picks, the wanted values what the format reads: [tab]
    // becomes a real tab, [space] a blank, but [none] the word NONE. Emptied boxes fall back to
    // "," and "#0".
    const struct {
        QString column, text;
        bool windows;
        QString wantColumn, wantText;
    } cases[] = {
        {",", "\"", true, ",", "\""},   {";", "'", false, ";", "'"},    {"[space]", "[none]", true, " ", "NONE"},
        {"[tab]", "[space]", true, "\t", " "}, {"|", "~", true, "|", "~"}, {"", "", false, ",", "#0"},
    };
    for (const auto& c : cases) {
        csv->cbColumnDelimiter->setEditText(c.column);
        csv->cbTextDelimiter->setEditText(c.text);
        csv->cbUseWindowsSettings->setChecked(c.windows);
        // One frame serves all the cases, so GetOptions() has to bring the list up to date on each
        // call. After the first case has set DATEFORMAT_USEWINDOWS, the second, with the box off,
        // must find the name gone, not merely changed.
        KStringList& o = csv->GetOptions();
        EXPECT_EQ(o.Values("COLUMN_DELIMITER"), c.wantColumn) << c.column.toStdString();
        EXPECT_EQ(o.Values("TEXT_DELIMITER"), c.wantText) << c.text.toStdString();
        EXPECT_EQ(o.IndexOfName("DATEFORMAT_USEWINDOWS") >= 0, c.windows);
    }
    // No frame means null, and the wizard then skips its options page for that format.
    EXPECT_EQ(KLR_CreateExportOptionsFrame(nullptr, xfDBF, db->schema), nullptr);
}

TEST_F(ExportWizard, TheInsertFrameNamesTheTargetTypeOnlyWhenItDiffersFromTheSchemas) {
    std::unique_ptr<TfrmIBSExportImportOptionsFrame> frame(KLR_CreateExportOptionsFrame(nullptr, xfInsert, db->schema));
    auto* insert = qobject_cast<TfrmExportOptionsINSERTFrame*>(frame.get());
    ASSERT_TRUE(insert);
    ASSERT_GE(insert->cbTargetEngine->count(), 1);
    EXPECT_EQ(insert->cbTargetEngine->currentData().toInt(), int(ctODBC));
    // The preselected type is the schema's own, so the option is left out altogether instead of
    // being written with an empty value.
    EXPECT_EQ(insert->GetOptions().IndexOfName("TARGET_CONNECTION_TYPE"), -1);
    // SelectConnectionType() tells whether the type is offered at all. Where Firebird is not in
    // the list, this check is passed over and does not fail.
    if (insert->SelectConnectionType(ctFirebird)) EXPECT_EQ(insert->GetOptions().Values("TARGET_CONNECTION_TYPE"), "4");
}

TEST_F(ExportWizard, PagesFollowTheQueryAndTheFormat) {
    // With a query the table page is skipped; formats without a frame skip the options page
    auto w = Wizard("select * from PEOPLE");
    EXPECT_EQ(w->nextId(), TfrmExportData::pgFormat);
    w->next();
    // Each row is one trip from the format page to the target page. For xfDBF, for example, the
    // clipboard is chosen beforehand, the target page disables it and selects the file instead,
    // header and NULL text are off, and the page after the target is the row amount.
    const struct {
        TExportFormat format;
        int afterTarget;
        bool clipboard, header, customNull;
    } cases[] = {
        {xfInsert, TfrmExportData::pgOptions, true, false, false}, {xfCSV, TfrmExportData::pgOptions, true, true, true},
        {xfDBF, TfrmExportData::pgRows, false, false, false},      {xfExcel, TfrmExportData::pgRows, false, true, true},
        {xfLotus123, TfrmExportData::pgRows, false, true, false},  {xfPaddedText, TfrmExportData::pgRows, true, true, true},
        {xfDIF, TfrmExportData::pgRows, true, true, false},        {xfXML, TfrmExportData::pgRows, true, false, true},
    };
    for (const auto& c : cases) {
        while (w->currentId() != TfrmExportData::pgFormat) w->back();
        // INSERT needs a target table before its format page counts as complete; the other formats
        // ignore the text.
        w->cbTargetTable->setEditText("T");
        w->rbFormat[c.format]->setChecked(true);
        // Set before the target page is entered, so that entering it has to correct the choice.
        // setChecked() also works on a button that the previous case left disabled.
        w->rbClipboard->setChecked(true);
        w->next();
        ASSERT_EQ(w->currentId(), TfrmExportData::pgTarget) << int(c.format);
        EXPECT_EQ(w->rbClipboard->isEnabled(), c.clipboard) << int(c.format);
        // A format without the clipboard moves the choice to the file
        EXPECT_EQ(w->rbFile->isChecked(), !c.clipboard) << int(c.format);
        EXPECT_EQ(w->cbIncludeHeader->isEnabled(), c.header) << int(c.format);
        EXPECT_EQ(w->cbIncludeHeader->isChecked(), c.header) << int(c.format);
        EXPECT_EQ(w->edNULL->isEnabled(), c.customNull) << int(c.format);
        EXPECT_EQ(w->nextId(), c.afterTarget) << int(c.format);
    }
}

TEST_F(ExportWizard, TheOptionsFrameStaysForTheSameFormatAndGoesForAnother) {
    auto w = Wizard("select * from PEOPLE");
    w->next();
    w->rbFormat[xfCSV]->setChecked(true);
    w->next();
    w->rbClipboard->setChecked(true);
    w->next();
    ASSERT_EQ(w->currentId(), TfrmExportData::pgOptions);
    auto* first = qobject_cast<TfrmExportOptionsCSVFrame*>(w->OptionsFrame());
    ASSERT_TRUE(first);
    // A mark to recognise the frame by: a newly built one would not carry this choice.
    first->cbColumnDelimiter->setCurrentIndex(1);
    w->back();
    w->next();
    // Going back to the target and forward again must return the very same object with its state,
    // not an equal copy.
    EXPECT_EQ(w->OptionsFrame(), first);
    EXPECT_EQ(first->cbColumnDelimiter->currentIndex(), 1);
    // Two steps back, from the options over the target to the format page.
    w->back();
    w->back();
    w->rbFormat[xfInsert]->setChecked(true);
    w->cbTargetTable->setEditText("T");
    w->next();
    w->next();
    // From here on `first` must not be used, since the frame of the old format is replaced when
    // the options page is entered for another one.
    EXPECT_TRUE(qobject_cast<TfrmExportOptionsINSERTFrame*>(w->OptionsFrame()));
}

TEST_F(ExportWizard, NextFollowsTheTargetTableTheTargetAndTheRowAmount) {
    auto w = Wizard("select * from PEOPLE");
    w->next();
    QWizardPage* format = w->page(TfrmExportData::pgFormat);
    w->rbFormat[xfInsert]->setChecked(true);
    // An empty target table blocks INSERT only; with the same empty text CSV is complete.
    w->cbTargetTable->setEditText("");
    EXPECT_FALSE(format->isComplete());
    w->rbFormat[xfCSV]->setChecked(true);
    EXPECT_TRUE(format->isComplete());
    QWizardPage* target = w->page(TfrmExportData::pgTarget);
    w->next();
    w->rbFile->setChecked(true);
    w->edFile->clear();
    EXPECT_FALSE(target->isComplete());
    w->edFile->setText(dir.File("x.csv"));
    EXPECT_TRUE(target->isComplete());
    // The file name filled in above does not count for the folder choice, which looks at its own,
    // still empty field.
    w->rbFolder->setChecked(true);
    EXPECT_FALSE(target->isComplete());
    // This page is never entered in the test: isComplete() answers from the controls alone, so it
    // can be asked from elsewhere in the wizard.
    QWizardPage* rows = w->page(TfrmExportData::pgRows);
    w->rbCustom->setChecked(true);
    // A custom amount has to be above zero.
    w->edCustom->setText("0");
    EXPECT_FALSE(rows->isComplete());
    w->edCustom->setText("25");
    EXPECT_TRUE(rows->isComplete());
    w->rbAll->setChecked(true);
    EXPECT_TRUE(rows->isComplete());
}

TEST_F(ExportWizard, TheColumnsOfAQueryWithADuplicateAreListedTwiceAndWarnedOfOnce) {
    auto w = Wizard("select ID, NAME, ID from PEOPLE");
    w->next();
    w->rbFormat[xfCSV]->setChecked(true);
    w->next();
    w->rbClipboard->setChecked(true);
    // CSV has an options page, so three steps lead from the target over the options and the row
    // amount to the columns. Entering the columns page is what reads the query's fields and raises
    // the warning.
    w->next();
    w->next();
    w->next();
    ASSERT_EQ(w->currentId(), TfrmExportData::pgFields);
    ASSERT_EQ(w->lvColumns->count(), 3);
    // The second ID keeps its own place in the list, although only the first one can be exported.
    EXPECT_EQ(w->lvColumns->item(2)->text(), "ID");
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0], "This query contains duplicate field names. Only the first available field will be exported.\n"
                           "The following names are duplicates: \nID");
    // Every column starts checked but the duplicate, which the export would not find
    EXPECT_EQ(w->CheckedColumns(), (QStringList{w->lvColumns->item(0)->text(), w->lvColumns->item(1)->text()}));
    EXPECT_EQ(w->lvColumns->item(2)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(w->currentPage()->isComplete());
    // A single checked column is enough to complete the page, and none at all blocks it.
    w->SelectColumns(false);
    EXPECT_FALSE(w->currentPage()->isComplete());
    w->lvColumns->item(1)->setCheckState(Qt::Checked);
    EXPECT_TRUE(w->currentPage()->isComplete());
}

TEST_F(ExportWizard, SortingThreeTimesRestoresTheListingOrderWithTheMarks) {
    auto w = Wizard("select NOTE, ID, NAME from PEOPLE");
    // Five steps from the start page reach the columns with the format the wizard starts out with;
    // the assertion below catches any change in that path.
    for (int i = 0; i < 5; ++i) w->next();
    ASSERT_EQ(w->currentId(), TfrmExportData::pgFields);
    // Columns start checked, so clear them all first and leave one mark to follow through the
    // sorting.
    w->SelectColumns(false);
    w->lvColumns->item(1)->setCheckState(Qt::Checked);  // ID
    // Writes the list as text with a star behind each checked name, so that one comparison covers
    // both order and marks.
    auto order = [&] {
        QStringList names;
        for (int i = 0; i < w->lvColumns->count(); ++i)
            names << w->lvColumns->item(i)->text() + (w->lvColumns->item(i)->checkState() == Qt::Checked ? "*" : "");
        return names;
    };
    // The three calls go through ascending, descending and listing order. The check mark has to
    // travel with its column: ID moves from row 1 to 0, then to 2, and back to 1.
    w->SortColumns();
    EXPECT_EQ(order(), (QStringList{"ID*", "NAME", "NOTE"}));
    w->SortColumns();
    EXPECT_EQ(order(), (QStringList{"NOTE", "NAME", "ID*"}));
    w->SortColumns();
    EXPECT_EQ(order(), (QStringList{"NOTE", "ID*", "NAME"}));
    // Moving stops at the ends
    w->lvColumns->setCurrentRow(0);
    w->MoveColumn(-1);
    EXPECT_EQ(order(), (QStringList{"NOTE", "ID*", "NAME"}));
    // NOTE changes places with ID. The checked columns are read in list order, so moving a row
    // also decides the order of the exported fields.
    w->MoveColumn(1);
    EXPECT_EQ(order(), (QStringList{"ID*", "NOTE", "NAME"}));
    EXPECT_EQ(w->CheckedColumns(), QStringList{"ID"});
}

TEST_F(ExportWizard, AQueryThatDoesNotPrepareIsShownAndLeavesFinishOff) {
    auto w = Wizard("select * from NOWHERE");
    for (int i = 0; i < 5; ++i) w->next();
    ASSERT_EQ(w->currentId(), TfrmExportData::pgFields);
    EXPECT_EQ(w->lvColumns->count(), 0);
    EXPECT_EQ(Messages.size(), 1);
    // With no column listed there is none to check, so the empty list alone keeps the page
    // incomplete.
    EXPECT_FALSE(w->currentPage()->isComplete());
}

TEST_F(ExportWizard, TheFolderTargetNamesTheFileAfterTheUndelimitedTableName) {
    // No page is walked here: OutputFileName() works from the controls as they stand, and the file
    // extension comes from the chosen format.
    auto w = Wizard();
    w->rbFolder->setChecked(true);
    w->edFolder->setText(dir.Path());
    w->rbFormat[xfCSV]->setChecked(true);
    const struct {
        const char* table;
        const char* file;
    } cases[] = {{"\"a/b\"", "a_b.csv"}, {"\"..\"", "export.csv"}, {"\"My Table\"", "My_Table.csv"}, {"", "export.csv"}};
    for (const auto& c : cases) {
        const QString name = w->OutputFileName(QString::fromUtf8(c.table));
        EXPECT_EQ(name, dir.Path() + "/" + QString::fromUtf8(c.file)) << c.table;
        // Shows that no table name leads out of the chosen folder, not even "..".
        EXPECT_EQ(QFileInfo(name).absolutePath(), dir.Path());
    }
}

// ------------------------------------------------------------------------------ whole runs

namespace {

// (The statement text joins its lines with CR LF, so the stored line break is CR LF)
// Walks the single wizard to Finish: CSV to the file, all rows, the given columns
int FinishCsv(QDialog* dialog, const QString& file, const QStringList& columns, bool pickFirstTable = false) {
    auto* w = qobject_cast<TfrmExportData*>(dialog);
    // Any other dialog is answered with Cancel, so the run ends without exporting anything.
    if (!w) return mrCancel;
    w->restart();
    w->next();
    // Needed exactly when the driver got no query, because only then does the table page come up
    // between the start and the format.
    if (pickFirstTable) {
        // value(0) gives a null item when nothing matches, where indexing an empty list would be
        // invalid.
        w->lvTables->setCurrentItem(w->lvTables->findItems("PEOPLE", Qt::MatchExactly).value(0));
        w->next();
    }
    w->rbFormat[xfCSV]->setChecked(true);
    w->next();
    w->rbFile->setChecked(true);
    w->edFile->setText(file);
    w->next();
    w->next();
    w->rbAll->setChecked(true);
    w->next();
    // Both states are set explicitly: columns start checked, so the unwanted ones have to be
    // cleared as well.
    for (int i = 0; i < w->lvColumns->count(); ++i)
        w->lvColumns->item(i)->setCheckState(columns.contains(w->lvColumns->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    // An incomplete page could not be finished by a user either, so it counts as Cancel; the
    // calling test then misses its file.
    return w->currentPage()->isComplete() ? mrOk : mrCancel;
}

}  // namespace

TEST_F(ExportWizard, ACsvExportThroughTheWizardWritesTheCheckedColumnsAndTellsTheTime) {
    const QString file = dir.File("people.csv");
    // Capturing by reference is fine here, since the dialog is answered within the ExportData()
    // call below while the locals are still alive.
    OnDialog = [&](QDialog* d) { return FinishCsv(d, file, {"ID", "NAME", "NOTE"}, true); };
    ExportData(db->conn.get(), db->schema, QString(), QString(), nullptr);
    // How the values come out: numbers bare, text in quotes, inner quotes doubled, so Bo, "B"
    // turns into "Bo, ""B""", and the NULL becomes an empty quoted text.
    EXPECT_EQ(ReadAll(file).toStdString(),
              std::string("ID,NAME,NOTE\r\n1,\"Ann\",\"\"\r\n2,\"Bo, \"\"B\"\"\",\"two\r\nlines\"\r\n3,\"Jürgen\",\"ok\"\r\n"));
    EXPECT_EQ(KLR_LastExportRun().Outcome, TExportOutcome::Finished);
    // Only the start is compared because the time differs from run to run.
    EXPECT_TRUE(KLR_LastExportRun().Status.startsWith("Export finished in "));
    EXPECT_EQ(KLR_LastExportRun().RowsWritten, 3);
    EXPECT_EQ(ErrorsShown, 0);
    // The library is let go once the driver is done
    EXPECT_EQ(TExportData::LiveCount(), 0);
}

// A dBASE file holds Windows-1252 text only: before it writes, the wizard names the column
// whose text it cannot hold; "No" writes nothing, "Yes" writes the file
TEST_F(ExportWizard, BeforeADbfExportTheWizardNamesTheTextTheCodePageCannotHold) {
    // Of the four names only this one lies outside Windows-1252; the ü of Jürgen is in it. The
    // warning must therefore count one value, not two.
    Exec(db->conn.get(), "insert into PEOPLE values (4, '東京', 'x')");
    const QString file = dir.File("people.dbf");
    OnDialog = [&](QDialog* d) {
        auto* w = qobject_cast<TfrmExportData*>(d);
        if (!w) return int(mrCancel);
        w->restart();
        w->next();
        w->lvTables->setCurrentItem(w->lvTables->findItems("PEOPLE", Qt::MatchExactly).value(0));
        w->next();
        w->rbFormat[xfDBF]->setChecked(true);
        w->next();
        w->rbFile->setChecked(true);
        w->edFile->setText(file);
        // One step is enough from the target to the row amount, as dBASE has no options page.
        w->next();
        w->rbAll->setChecked(true);
        w->next();
        for (int i = 0; i < w->lvColumns->count(); ++i) w->lvColumns->item(i)->setCheckState(Qt::Checked);
        return w->currentPage()->isComplete() ? int(mrOk) : int(mrCancel);
    };
    // "No" has to come first: the file must still be absent after it, and a file left by an
    // earlier "Yes" would spoil that check.
    for (int answer : {int(mrNo), int(mrYes)}) {
        QStringList warnings;
        // Dialogs still go to the usual answer, which runs OnDialog. Every other prompt gets the
        // answer under test, and the closing message about the exported rows is kept out of the
        // list so that it holds the code page warning alone.
        prompter.SetHandler([&](const KPromptRequest& r) {
            if (r.kind == KPromptRequest::Dialog) return Answer(r);
            if (!r.text.contains(QStringLiteral(" rows exported"))) warnings << r.text;
            KPromptAnswer a;
            a.result = answer;
            return a;
        });
        ExportData(db->conn.get(), db->schema, QString(), QString(), nullptr);
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings[0].startsWith("A dBASE file holds text in the Windows-1252 code page only.")) << warnings[0].toStdString();
        EXPECT_TRUE(warnings[0].contains(QString::fromUtf8("\nNAME: 1 value, the first \"東京\"\n"))) << warnings[0].toStdString();
        EXPECT_EQ(QFile::exists(file), answer == mrYes);
    }
}

TEST_F(ExportWizard, TheCallersConnectionIsExportedWhateverTheCurrentOneIs) {
    // The second database has a table of the same name and columns but only row 99. A driver that
    // took the current connection would succeed as well, and only the contents of the file would
    // give it away.
    auto other = std::make_unique<SqliteDb>(dir.Path(), "other");
    Exec(other->conn.get(), "create table PEOPLE (ID integer primary key, NAME varchar(40), NOTE varchar(40))");
    Exec(other->conn.get(), "insert into PEOPLE values (99, 'other', 'db')");
    other->MakeSchema({{"PEOPLE", false, {"ID", "NAME", "NOTE"}}});
    KLR_SetCurrentConnection(other->conn.get());
    KLR_SetCurrentSchema(other->schema);
    const QString file = dir.File("mine.csv");
    OnDialog = [&](QDialog* d) { return FinishCsv(d, file, {"ID"}); };
    // The query makes the wizard skip its table page, and its ORDER BY fixes the row order for the
    // exact comparison.
    ExportData(db->conn.get(), db->schema, "select ID from PEOPLE order by ID", QString(), nullptr);
    EXPECT_EQ(ReadAll(file), "ID\r\n1\r\n2\r\n3\r\n");
    // The current connection and schema are plain pointers into `other`, which is destroyed at the
    // end of this test, so they are cleared first.
    KLR_SetCurrentConnection(nullptr);
    KLR_SetCurrentSchema(nullptr);
}

TEST_F(ExportWizard, AFailingExportShowsItsErrorOnceTellsTheFailureAndRemovesThePartialFile) {
    const QString file = dir.File("fail.csv");
    // No wizard takes part: the export object is built and run directly, and the missing table
    // makes the query fail inside the run.
    std::unique_ptr<TExportData> data(CreateExportResultsetObject(db->conn.get(), db->schema, "select * from NOWHERE", nullptr, xfCSV));
    data->OutputFilename = file;
    const TExportRunResult r = KLR_RunExport(data.get(), "Please wait while exporting...");
    EXPECT_EQ(r.Outcome, TExportOutcome::Failed);
    EXPECT_TRUE(r.Status.startsWith("Export failed after ")) << r.Status.toStdString();
    EXPECT_FALSE(r.Error.isEmpty());
    EXPECT_EQ(ErrorsShown, 1);
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(ExportWizard, AnOldFileThatAFailedRunNeverWroteToStays) {
    // The query fails before the writer opens its file: the user's file is not lost
    const QString file = dir.File("keep.csv");
    WriteFile(file, "old");
    std::unique_ptr<TExportData> data(CreateExportResultsetObject(db->conn.get(), db->schema, "select * from NOWHERE", nullptr, xfCSV));
    data->OutputFilename = file;
    EXPECT_EQ(KLR_RunExport(data.get(), "x").Outcome, TExportOutcome::Failed);
    // Together with the test before it this sets the rule: a failed run clears away only a file
    // that it opened itself.
    EXPECT_EQ(ReadAll(file), "old");
}

TEST_F(ExportWizard, WhateverTheThreadRaisesReachesTheMainThreadAsAFailure) {
    // The parameter request runs on the export thread, inside the export
    const std::function<void()> throws[] = {[] { throw std::runtime_error("std failure"); }, [] { throw 42; }};
    // The second round throws an int, which no handler for std::exception catches, so the thread
    // has to catch everything.
    for (const auto& raise : throws) {
        // The parameter marker in the query is what makes the export ask for values and so call
        // the handler that throws.
        std::unique_ptr<TExportData> data(
            CreateExportResultsetObject(db->conn.get(), db->schema, "select * from PEOPLE where ID = ?", nullptr, xfCSV));
        data->OutputFilename = dir.File("p.csv");
        QThread* main = QThread::currentThread();
        // Written on the export thread and read on the main thread, hence atomic. It is set before
        // the throw, so it also shows that the handler was reached.
        std::atomic<bool> onWorker{false};
        data->OnRequestQueryParameters = [&](TExportData*, TKLR_Cursor*) {
            onWorker = QThread::currentThread() != main;
            raise();
        };
        // The counter runs on over both rounds, so it is reset to let each one expect exactly one
        // error.
        ErrorsShown = 0;
        const TExportRunResult r = KLR_RunExport(data.get(), "x");
        EXPECT_TRUE(onWorker);
        EXPECT_EQ(r.Outcome, TExportOutcome::Failed);
        EXPECT_EQ(ErrorsShown, 1);
        EXPECT_TRUE(r.Status.startsWith("Export failed after "));
    }
    EXPECT_FALSE(QFile::exists(dir.File("p.csv")));
}

TEST_F(ExportWizard, CancelStopsTheExportBetweenRowsAndRemovesThePartialFile) {
    Exec(db->conn.get(), "create table BIG (ID integer, TXT varchar(40))");
    // The recursion counts from 1 to 400000, enough rows for the timer below to fire while the
    // export is still writing.
    Exec(db->conn.get(),
         "with recursive n(i) as (select 1 union all select i + 1 from n where i < 400000) "
         "insert into BIG select i, 'row ' || i from n");
    db->MakeSchema({{"PEOPLE", false, {"ID", "NAME", "NOTE"}}, {"BIG", false, {"ID", "TXT"}}});
    std::unique_ptr<TExportData> data(CreateExportResultsetObject(db->conn.get(), db->schema, "select * from BIG", nullptr, xfCSV));
    data->Columns.Lines() = {"ID", "TXT"};
    const QString file = dir.File("big.csv");
    data->OutputFilename = file;
    // All rows, so that no row limit ends the run before the cancel does.
    data->RowAmount = raAll;
    // Cancel as a user would, once some rows were written
    QTimer press;
    // The timer fires although KLR_RunExport() has not returned, because the run keeps the events
    // of the main thread going. That is also how a user's click gets through.
    press.setInterval(20);
    QObject::connect(&press, &QTimer::timeout, [&] {
        // The waiting form has no instance until it is shown, so it is tested before its button is
        // used.
        if (data->GetRowsWritten() > 1000 && TfrmWaitAMoment::Instance()) {
            TfrmWaitAMoment::Instance()->btnCancel->click();
            press.stop();
        }
    });
    press.start();
    const TExportRunResult r = KLR_RunExport(data.get(), "Please wait while exporting...");
    EXPECT_EQ(r.Outcome, TExportOutcome::Cancelled);
    EXPECT_TRUE(r.Status.startsWith("Export cancelled after ")) << r.Status.toStdString();
    // Above 1000 because the click waits for that many; below 400000 because the export must stop
    // before the end.
    EXPECT_GT(r.RowsWritten, 1000);
    EXPECT_LT(r.RowsWritten, 400000);
    EXPECT_EQ(ErrorsShown, 0);
    EXPECT_FALSE(QFile::exists(file));
}

// ------------------------------------------------------------------------- multi-relation

TEST_F(ExportWizard, TheMultiWizardsTargetFollowsTheFormat) {
    TfrmExportDataMultiple w(nullptr, db->conn.get(), db->schema, false);
    w.restart();
    EXPECT_EQ(w.nextId(), TfrmExportDataMultiple::pgTables);
    w.next();
    ASSERT_EQ(w.lvTables->count(), 2);
    EXPECT_FALSE(w.currentPage()->isComplete());
    w.lvTables->item(0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(w.currentPage()->isComplete());
    w.next();
    // The order of the rows matters, because one wizard carries its choice along. CSV forces the
    // folder; INSERT allows both and keeps it; KLX takes one file only and moves the choice there;
    // dBASE moves it back to the folder.
    const struct {
        TExportFormat format;
        bool fileEnabled, folderEnabled, folderChosen;
    } cases[] = {{xfCSV, false, true, true}, {xfInsert, true, true, true}, {xfKLX, true, false, false}, {xfDBF, false, true, true}};
    for (const auto& c : cases) {
        while (w.currentId() != TfrmExportDataMultiple::pgFormat) w.back();
        w.rbFormat[c.format]->setChecked(true);
        w.next();
        EXPECT_EQ(w.rbFilename->isEnabled(), c.fileEnabled) << int(c.format);
        EXPECT_EQ(w.rbFolder->isEnabled(), c.folderEnabled) << int(c.format);
        EXPECT_EQ(w.rbFolder->isChecked(), c.folderChosen) << int(c.format);
    }
}

TEST_F(ExportWizard, AMultiExportToAFolderWritesAFilePerRelationAndTellsTheProgressOnTheMainThread) {
    const QString folder = dir.File("out");
    QDir().mkpath(folder);
    OnDialog = [&](QDialog* d) {
        auto* w = qobject_cast<TfrmExportDataMultiple*>(d);
        w->restart();
        w->next();
        for (int i = 0; i < w->lvTables->count(); ++i) w->lvTables->item(i)->setCheckState(Qt::Checked);
        w->next();
        w->rbFormat[xfCSV]->setChecked(true);
        w->next();
        // Only the path is set: for CSV the wizard has already chosen the folder, its only target
        // for several tables.
        w->edFolder->setText(folder);
        w->next();
        w->next();
        w->rbAll->setChecked(true);
        return mrOk;
    };
    ExportDataMultiple(db->conn.get(), db->schema, false);
    QStringList files = QDir(folder).entryList(QDir::Files);
    // QDir sorts by name without regard to case, which would put a_b.csv first. The plain sort
    // compares with case and so puts the capital P before the small a.
    files.sort();
    EXPECT_EQ(files, (QStringList{"PEOPLE.csv", "a_b.csv"}));
    EXPECT_EQ(ReadAll(folder + "/a_b.csv"), "ID\r\n7\r\n");
    EXPECT_EQ(KLR_LastExportRun().Outcome, TExportOutcome::Finished);
}

TEST_F(ExportWizard, TheProgressHandlersPostTheirTextsToTheMainThread) {
    // The handlers write into this form's label, so it has to be up before they are called.
    TfrmWaitAMoment::ShowForm(QString(), "start", true, 2);
    TExportMultipleProgress progress;
    std::unique_ptr<TExportData> data(CreateExportMultipleRelationObject(db->conn.get(), db->schema, xfCSV, emMultipleRelations));
    progress.Attach(data.get());
    // Calls the attached handlers the way the export does, from a thread other than the one that
    // owns the form.
    QThread* worker = QThread::create([&] {
        data->OnNextRelation(data.get(), "PEOPLE", 0);
        data->OnExportFinished(data.get(), QString(), 3);
    });
    worker->start();
    // wait() blocks the main thread without processing its events, so whatever the handlers posted
    // is still queued when the label is checked. Deleting a QThread that is still running would
    // abort the program, so the wait also has to come before the delete.
    worker->wait();
    delete worker;
    // Nothing changed on the worker; the main thread carries the texts out
    ASSERT_TRUE(TfrmWaitAMoment::Instance());
    EXPECT_EQ(TfrmWaitAMoment::Instance()->lblText->text(), "start");
    // Delivers the events waiting for `progress` and no others, without running an event loop.
    // Both handlers have posted by now; the label shows the text of the first.
    QCoreApplication::sendPostedEvents(&progress);
    EXPECT_EQ(TfrmWaitAMoment::Instance()->lblText->text(), "Adding 'PEOPLE' to outputfile...");
    // The form is shared by the whole program, so it is taken down for the tests that follow.
    TfrmWaitAMoment::HideForm();
}

TEST_F(ExportWizard, AWrongOdbcLoginKeepsTheOdbcPageAndAGoodOneListsTheSourcesTables) {
    // The ODBC source gets the SQLite schema of the test for schema type 0
    RegisterSchemaClass(TKLR_SchemaType(0), [] { 
        auto* s = new klrtest::TEximSchema;
        // One table on purpose, while the database has two: a count of 1 below proves that the
        // list came from this schema.
        s->Catalog.tables = {{"PEOPLE", false, {"ID", "NAME", "NOTE"}}};
        return static_cast<IKLR_Schema*>(s);
    });
    // Held by pointer so that the wizard can be destroyed in the middle of the test.
    auto owned = std::make_unique<TfrmExportDataMultiple>(nullptr, nullptr, nullptr, true);
    TfrmExportDataMultiple& w = *owned;
    w.restart();
    w.next();
    ASSERT_EQ(w.currentId(), TfrmExportDataMultiple::pgODBC);
    w.ReloadDataSources();
    // The count before adding is the index the new entry will have.
    const int missing = w.cbDataSource->count();
    w.cbDataSource->addItem("no_such_source");
    w.cbDataSource->setCurrentIndex(missing);
    // The failing login shows one message and keeps the wizard on the page, so another source can
    // be picked without starting over.
    w.next();
    EXPECT_EQ(w.currentId(), TfrmExportDataMultiple::pgODBC);
    EXPECT_EQ(Messages.size(), 1);
    w.cbDataSource->setCurrentIndex(w.cbDataSource->findText(db->DsnName));
    w.next();
    ASSERT_EQ(w.currentId(), TfrmExportDataMultiple::pgTables);
    // The pointer is borrowed from the wizard. It stays valid for a moment after the wizard is
    // gone, so it may be looked at once more below, but only before the events are processed.
    TKLR_Connection* odbc = w.SourceConnection();
    ASSERT_NE(odbc, nullptr);
    EXPECT_EQ(w.lvTables->count(), 1);
    // The wizard gone, the source is disconnected at once and freed a second later on this thread
    owned.reset();
    EXPECT_FALSE(odbc->GetConnected());
    // Lets the delayed release happen within this test, not in the middle of a later one.
    WaitForTheReleasedSource();
}

TEST_F(ExportWizard, TheSingleWizardWritesItsChoicesIntoTheExportObject) {
    const struct {
        TExportFormat format;
        bool folder, customNull;
        const char* rows;  // "100", "1000", "all" or a custom amount
        TRowAmount amount;
        // The custom amount 12345678901 is larger than 32 bits can hold (at most 4294967295), so a
        // narrower type anywhere on the way would show up as another number.
        int64_t custom;
    } cases[] = {{xfInsert, false, false, "100", ra100, 0},
                 {xfCSV, true, true, "all", raAll, 0},
                 {xfXML, false, true, "1000", ra1000, 0},
                 {xfDIF, false, false, "12345678901", raCustom, 12345678901LL}};
    for (const auto& c : cases) {
        auto w = Wizard("select ID, NAME from PEOPLE");
        w->next();
        w->rbFormat[c.format]->setChecked(true);
        w->cbTargetTable->setEditText("My Table");
        w->next();
        (c.folder ? w->rbFolder : w->rbFile)->setChecked(true);
        // File and folder are both filled in for every case, so the result depends on the selected
        // button alone.
        w->edFile->setText(dir.File("f.out"));
        w->edFolder->setText(dir.Path());
        // Set for formats without a NULL text of their own too: the wizard has to ignore it there
        // and write "NULL".
        w->edNULL->setText("<nil>");
        w->next();
        // Only INSERT and CSV stop at the options here. An unconditional step would carry the
        // other formats past the row amount page.
        if (w->currentId() == TfrmExportData::pgOptions) w->next();
        const QString r = QString::fromLatin1(c.rows);
        if (r == "100") w->rb100->setChecked(true);
        else if (r == "1000") w->rb1000->setChecked(true);
        else if (r == "all") w->rbAll->setChecked(true);
        else {
            w->rbCustom->setChecked(true);
            w->edCustom->setText(r);
        }
        w->next();
        w->SelectColumns(false);
        w->lvColumns->item(1)->setCheckState(Qt::Checked);
        std::unique_ptr<TExportData> data(
            CreateExportResultsetObject(db->conn.get(), db->schema, w->Query, nullptr, w->SelectedFormat()));
        // The delimited name passed here is what INSERT gets as TABLE_NAME, not the text typed
        // into the target table box. In folder mode the file is named after it as well, without
        // the delimiters: My_Table.csv.
        w->FillExportObject(data.get(), "\"My Table\"");
        SCOPED_TRACE(int(c.format));
        EXPECT_EQ(data->Columns.Lines(), QStringList{"NAME"});
        EXPECT_EQ(data->OutputTarget, otFile);
        EXPECT_EQ(data->OutputFilename, c.folder ? dir.Path() + "/My_Table.csv" : dir.File("f.out"));
        EXPECT_EQ(data->RowAmount, c.amount);
        EXPECT_EQ(data->CustomRowAmount, c.custom);
        EXPECT_EQ(data->CustomNULLText, c.customNull ? "<nil>" : "NULL");
        EXPECT_EQ(data->Options.Values("TABLE_NAME"), c.format == xfInsert ? "\"My Table\"" : "");
        EXPECT_EQ(data->Options.IndexOfName("COLUMN_DELIMITER") >= 0, c.format == xfCSV);
    }
}

TEST_F(ExportWizard, AnInsertScriptFromAnOdbcSourceIsWrittenAndTheSourceFreedOnTheMainThread) {
    RegisterSchemaClass(TKLR_SchemaType(0), [] {
        auto* s = new klrtest::TEximSchema;
        s->Catalog.tables = {{"PEOPLE", false, {"ID", "NAME", "NOTE"}}, {"a/b", false, {"ID"}}};
        return static_cast<IKLR_Schema*>(s);
    });
    const QString script = dir.File("odbc.sql");
    OnDialog = InsertScriptRun(db->DsnName, script);
    CreateInsertScriptFromODBC();
    const QString text = QString::fromUtf8(ReadAll(script));
    EXPECT_TRUE(text.contains("INSERT INTO PEOPLE")) << text.toStdString();
    // The slash forces delimiters around this name in the script, while PEOPLE is written without
    // them.
    EXPECT_TRUE(text.contains("INSERT INTO \"a/b\"(ID) VALUES (7);")) << text.toStdString();
    EXPECT_EQ(KLR_LastExportRun().Outcome, TExportOutcome::Finished);
    // The source goes a second after the wizard, through the queue's main-thread completion
    WaitForTheReleasedSource();
}

TEST_F(ExportWizard, AnInsertScriptFromAnOdbcSourceThroughTheGenericSchemaOfThePlugIn) {
    // No schema class registered here: the ODBC session's schema comes from the plug-in
    const QString script = dir.File("generic.sql");
    QStringList listed;
    OnDialog = InsertScriptRun(db->DsnName, script, &listed);
    CreateInsertScriptFromODBC();
    // Sorted because the order in which the source lists its tables is not what is tested.
    listed.sort();
    EXPECT_EQ(listed, QStringList({"PEOPLE", "a/b"}));
    const QString text = QString::fromUtf8(ReadAll(script));
    EXPECT_EQ(KLR_LastExportRun().Outcome, TExportOutcome::Finished);
    EXPECT_EQ(ErrorsShown, 0) << Messages.join('\n').toStdString();
    // Three rows of PEOPLE and one of "a/b" make four statements.
    EXPECT_EQ(text.count(QStringLiteral("INSERT INTO ")), 4) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("'Jürgen'"))) << text.toStdString();
    EXPECT_TRUE(text.contains("VALUES (7);")) << text.toStdString();
    WaitForTheReleasedSource();
}

TEST_F(ExportWizard, TheRowsTargetFormatAndFolderChoicesAreRememberedBetweenRuns) {
    {
        // The first wizard is gone before the second is built, and it was neither walked through
        // nor finished, so the choices are kept without any export taking place.
        auto w = Wizard();
        w->rbAll->setChecked(true);
        w->rbFolder->setChecked(true);
        w->edFolder->setText(dir.Path());
        w->rbFormat[xfXML]->setChecked(true);
        // The custom amount is remembered although "all rows" is the selected choice.
        w->udCustom->setValue(40);
    }
    auto w = Wizard();
    EXPECT_TRUE(w->rbAll->isChecked());
    EXPECT_TRUE(w->rbFolder->isChecked());
    EXPECT_EQ(w->edFolder->text(), dir.Path());
    EXPECT_TRUE(w->rbFormat[xfXML]->isChecked());
    EXPECT_EQ(w->SelectedFormat(), xfXML);
    EXPECT_EQ(w->udCustom->value(), 40);
    // The file name is not among them
    EXPECT_TRUE(w->edFile->text().isEmpty());
}
