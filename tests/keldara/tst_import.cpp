// The import wizard, its CSV and KLX options frames, the error window and the import driver
// offscreen, on SQLite through ODBC with the export/import library of the program folder: the
// preview and mapping rules as tables, broken files with clear errors, and a CSV import with two
// bad rows reported as such.
#include <zip.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>

#include "ExportFixture.h"
#include "Tools/fImportData.h"
#include "Tools/fImportErrors.h"
#include "Tools/fImportOptionsCSVFrame.h"
#include "Tools/fImportOptionsKLXFrame.h"
#include "Tools/uExportDataWrapper.h"

using namespace extest;

namespace {

// Gives each test a new database object with an empty TARGET table and a schema made by hand.
// Frame tests go through CsvFrame and read the preview with Row; wizard and driver tests use db
// directly.
class ImportTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        db = std::make_unique<SqliteDb>(dir.Path(), "imp");
        // The constraints serve later tests: NAME not null refuses the two bad CSV rows, and the
        // primary key refuses rows that are imported a second time.
        Exec(db->conn.get(), "create table TARGET (ID integer primary key, NAME varchar(20) not null, NOTE varchar(20))");
        // The schema names OTHER, but no such table is created in the database. A test that moves
        // rows through OTHER has to create it first.
        db->MakeSchema({{"TARGET", false, {"ID", "NAME", "NOTE"}}, {"OTHER", false, {"A"}}});
    }
    void TearDown() override {
        // The database file lies in the base fixture's folder, so the connection is let go before
        // that fixture is torn down.
        db.reset();
        ExportTest::TearDown();
    }
    // A CSV frame loaded from a file of the given text
    std::unique_ptr<TfrmImportOptionsCSVFrame> CsvFrame(const QByteArray& text) {
        // Every call writes the same file name, so a second frame in one test replaces the text on
        // disk under the first.
        const QString file = dir.File("in.csv");
        WriteFile(file, text);
        std::unique_ptr<TfrmImportOptionsCSVFrame> f(
            TfrmIBSExportImportOptionsFrame::CreateForImport<TfrmImportOptionsCSVFrame>(nullptr, ifCSV, db->schema));
        // LoadFile takes the path from this option, so it has to be set before the call.
        f->Options.SetValue("FILENAME", file);
        f->LoadFile();
        return f;
    }
    QStringList Row(TfrmImportOptionsCSVFrame* f, int row) {
        // Row 0 is the mapping row, so line n of the file is row n. The cells are read without a
        // null check; the row has to exist in the preview.
        QStringList cells;
        for (int c = 0; c < f->sgPreview->columnCount(); ++c) cells << f->sgPreview->item(row, c)->text();
        return cells;
    }
    // Selecting by index sets off the frame's reaction to a table change. A table that is not in
    // the list gives index -1, which clears the selection.
    void Choose(TfrmImportOptionsCSVFrame* f, const QString& table) { f->cbTable->setCurrentIndex(f->cbTable->findText(table)); }
    std::unique_ptr<SqliteDb> db;
};

// Writes a zip archive of the given entries
void WriteZip(const QString& file, const std::vector<std::pair<QString, QByteArray>>& entries) {
    QFile::remove(file);
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_TRUE(z);
    // libzip does not copy the buffers given to it and reads them as late as zip_close(), so the
    // bytes have to live until then. When the vector grows, the QByteArray handles move but their
    // shared data stays in place, so the pointers remain valid.
    std::vector<QByteArray> keep;
    for (const auto& [name, bytes] : entries) {
        keep.push_back(bytes);
        zip_source_t* s = zip_source_buffer(z, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        // Once the entry is added, the archive owns the source, so it is not freed here.
        ASSERT_GE(zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

}  // namespace

TEST_F(ImportTest, ThePreviewHasARowPerLinePlusTheMappingAndMarksMissingFields) {
    auto f = CsvFrame("1,Ann,x\n2,Bo\n3,\"C, d\",y\n");
    EXPECT_EQ(f->LinesRead(), 3);
    // Three lines plus the mapping row. The second line has two fields where the widest has three,
    // so its last cell gets the marker; the comma inside quotes in the third line does not split
    // the field.
    EXPECT_EQ(f->sgPreview->rowCount(), 4);
    ASSERT_EQ(f->sgPreview->columnCount(), 3);
    EXPECT_EQ(Row(f.get(), 0), (QStringList{"<don't import>", "<don't import>", "<don't import>"}));
    EXPECT_EQ(Row(f.get(), 2), (QStringList{"2", "Bo", "<out of bounds>"}));
    EXPECT_EQ(Row(f.get(), 3), (QStringList{"3", "C, d", "y"}));
    // Only the mapping row is edited
    EXPECT_TRUE(f->sgPreview->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(f->sgPreview->item(1, 0)->flags() & Qt::ItemIsEditable);
}

TEST_F(ImportTest, OnlyTheFirstFiveLinesAreReadAndADelimiterChangeSplitsThemAgain) {
    // The text has seven lines, of which five are expected to be read. Splitting "a;b,c" at the
    // comma gives two fields, and splitting it at the semicolon gives two as well, so the column
    // count alone would not show the change; the row content checked below does.
    auto f = CsvFrame("a;b,c\n1;2,3\n4;5\n6\n7\n8\n9\n");
    EXPECT_EQ(f->LinesRead(), 5);
    EXPECT_EQ(f->sgPreview->columnCount(), 2);
    f->cbColumnDelimiter->setCurrentIndex(1);
    EXPECT_EQ(f->sgPreview->columnCount(), 2);
    EXPECT_EQ(Row(f.get(), 1), (QStringList{"a", "b,c"}));
    EXPECT_EQ(f->GetOptions().Values("COLUMN_DELIMITER"), ";");
}

TEST_F(ImportTest, AnEmptyFileGivesNoColumns) {
    auto f = CsvFrame("");
    EXPECT_EQ(f->sgPreview->columnCount(), 0);
    // The count is written as "0" and not left out, so a reader of the options finds a number.
    EXPECT_EQ(f->GetOptions().Values("COLCOUNT"), "0");
}

TEST_F(ImportTest, AutoMappingFollowsTheHeaderInTheTablesSpellingOrThePosition) {
    // With a header, "note" matches NOTE regardless of case and "extra" matches nothing. Without
    // one, fields follow the table's column order: the fourth field has no column left, and a file
    // with a single field maps ID alone.
    const struct {
        const char* file;
        bool header;
        QStringList mapping;
    } cases[] = {
        {"note,id,extra\nx,1,y\n", true, {"NOTE", "ID", "<don't import>"}},
        {"1,Ann,x,surplus\n", false, {"ID", "NAME", "NOTE", "<don't import>"}},
        {"1\n", false, {"ID"}},
    };
    for (const auto& c : cases) {
        auto f = CsvFrame(c.file);
        // Set before the table is chosen, because choosing the table does the mapping and the
        // header decides which rule applies.
        f->cbFirstRowIsHeader->setChecked(c.header);
        Choose(f.get(), "TARGET");
        QStringList mapping;
        for (int i = 0; i < f->sgPreview->columnCount(); ++i) mapping << f->MappingOf(i);
        EXPECT_EQ(mapping, c.mapping) << c.file;
        EXPECT_EQ(Row(f.get(), 0), c.mapping) << c.file;
        const KStringList& o = f->GetOptions();
        EXPECT_EQ(o.Values("COLCOUNT"), QString::number(c.mapping.size()));
        EXPECT_EQ(o.Values("COLMAP0"), c.mapping[0]);
        EXPECT_EQ(o.Values("TABLE"), "TARGET");
        EXPECT_EQ(o.Values("SKIP_FIRST_ROW"), c.header ? "1" : "0");
        EXPECT_EQ(o.Values("SET_IDENTITY"), "0");
    }
}

TEST_F(ImportTest, WithoutAutoMappingAChosenTableOffersNoColumnsUntilTheButton) {
    auto f = CsvFrame("1,Ann\n");
    f->cbAutoMap->setChecked(false);
    Choose(f.get(), "TARGET");
    // With automatic mapping off, the choice in the combo box is not taken over as the target, so
    // there are no columns to map to.
    EXPECT_EQ(f->TargetTable(), nullptr);
    EXPECT_TRUE(f->TargetColumns().isEmpty());
    // Called with true, it takes the chosen table as target and maps by position even though the
    // check box is off: field 1, "Ann", goes to NAME.
    f->TableChanged(true);
    EXPECT_EQ(f->TargetColumns(), (QStringList{"ID", "NAME", "NOTE"}));
    EXPECT_EQ(f->MappingOf(1), "NAME");
    f->UnmapAll();
    EXPECT_EQ(f->MappingOf(0), "<don't import>");
    EXPECT_EQ(f->MappingOf(1), "<don't import>");
}

TEST_F(ImportTest, AMissingFileRaisesAClearError) {
    // Built without CsvFrame, which would write the file whose absence is tested.
    std::unique_ptr<TfrmImportOptionsCSVFrame> f(
        TfrmIBSExportImportOptionsFrame::CreateForImport<TfrmImportOptionsCSVFrame>(nullptr, ifCSV, db->schema));
    f->Options.SetValue("FILENAME", dir.File("none.csv"));
    try {
        f->LoadFile();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("Cannot read the file")) << e.Message().toStdString();
    }
}

TEST_F(ImportTest, TheKlxFrameListsTheCataloguesTablesAndSendsTheCheckedOnes) {
    const QString file = dir.File("two.klx");
    // The catalogue gives ZETA first with t1.csv, while the sorted list shows it second. Taking
    // the catalogue entry by list row would send t0.csv for ZETA, so the IMPORT_FILE0 check below
    // shows that the file follows the name.
    WriteZip(file, {{"meta.xml", "<?xml version=\"1.0\"?>\n<EXPORT_METADATA>\n<TABLES>\n"
                                 "<TABLE NAME=\"ZETA\" FILE=\"t1.csv\"/>\n<TABLE NAME=\"Grüße\" FILE=\"t0.csv\"/>\n"
                                 "</TABLES>\n</EXPORT_METADATA>\n"},
                    {"t0.csv", "1\n"},
                    {"t1.csv", "2\n"}});
    std::unique_ptr<TfrmImportOptionsKLXFrame> f(
        TfrmIBSExportImportOptionsFrame::CreateForImport<TfrmImportOptionsKLXFrame>(nullptr, ifKLX, db->schema));
    f->Options.SetValue("FILENAME", file);
    f->LoadFile();
    ASSERT_EQ(f->clbTables->count(), 2);
    // Nothing is checked after loading, so an import without a choice would send no file.
    EXPECT_EQ(f->GetOptions().Values("FILES_TO_IMPORT_COUNT"), "0");
    EXPECT_EQ(f->clbTables->item(1)->text(), "ZETA");  // sorted
    f->clbTables->item(1)->setCheckState(Qt::Checked);
    const KStringList& o = f->GetOptions();
    EXPECT_EQ(o.Values("FILES_TO_IMPORT_COUNT"), "1");
    EXPECT_EQ(o.Values("IMPORT_FILE0"), "t1.csv");
    EXPECT_EQ(f->GetNULLString(), "NULL");
}

TEST_F(ImportTest, BrokenArchivesRaiseClearErrors) {
    // Four stages of failure: bytes that are no zip, a zip without meta.xml, a catalogue cut off
    // in the middle of a tag, and well-formed XML that has no table list. The last two share the
    // start of their message.
    const struct {
        const char* name;
        std::vector<std::pair<QString, QByteArray>> entries;  // none: not a zip at all
        const char* starts;
    } cases[] = {
        {"nozip.klx", {}, "Cannot open the archive"},
        {"nometa.klx", {{"t0.csv", "1\n"}}, "The archive"},
        {"badmeta.klx", {{"meta.xml", "<EXPORT_METADATA><TABLES><TABLE NAME=\"A\""}}, "The catalogue"},
        {"notables.klx", {{"meta.xml", "<?xml version=\"1.0\"?>\n<OTHER/>\n"}}, "The catalogue"},
    };
    for (const auto& c : cases) {
        const QString file = dir.File(c.name);
        if (c.entries.empty()) WriteFile(file, "not a zip");
        else WriteZip(file, c.entries);
        std::unique_ptr<TfrmImportOptionsKLXFrame> f(
            TfrmIBSExportImportOptionsFrame::CreateForImport<TfrmImportOptionsKLXFrame>(nullptr, ifKLX, db->schema));
        f->Options.SetValue("FILENAME", file);
        try {
            f->LoadFile();
            // Records the failure and goes on with the next archive, where FAIL would end the
            // whole test.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(QString::fromLatin1(c.starts))) << c.name << ": " << e.Message().toStdString();
        }
    }
}

TEST_F(ImportTest, TheWizardStaysOnTheFilePageWhenTheFileCannotBeRead) {
    TfrmImportData w(nullptr, db->schema);
    w.restart();
    w.next();
    // The file name can be entered once a format is chosen.
    EXPECT_FALSE(w.edFile->isEnabled());
    w.rbKLX->setChecked(true);
    EXPECT_TRUE(w.edFile->isEnabled());
    WriteFile(dir.File("x.klx"), "junk");
    w.edFile->setText(dir.File("x.klx"));
    // Leaving the file page loads the file into the options frame. The load fails here, so one
    // error is shown and the page stays.
    w.next();
    EXPECT_EQ(w.currentId(), TfrmImportData::pgFile);
    EXPECT_EQ(ErrorsShown, 1);
    // The other format makes its own frame
    WriteFile(dir.File("x.csv"), "1,2\n");
    w.rbCSV->setChecked(true);
    w.edFile->setText(dir.File("x.csv"));
    w.next();
    EXPECT_EQ(w.currentId(), TfrmImportData::pgOptions);
    EXPECT_TRUE(qobject_cast<TfrmImportOptionsCSVFrame*>(w.OptionsFrame()));
}

TEST_F(ImportTest, ACsvWithTwoBadRowsImportsEightOfTenAndListsTheTwoErrors) {
    QByteArray csv;
    // Rows 4 and 9 read "4,NULL,x" and "9,NULL,x"; the others have names such as n1. These two are
    // refused by NAME not null once the text NULL counts as a null value.
    for (int i = 1; i <= 10; ++i) csv += (i == 4 || i == 9) ? QByteArray::number(i) + ",NULL,x\n" : QByteArray::number(i) + ",n" + QByteArray::number(i) + ",x\n";
    const QString file = dir.File("ten.csv");
    WriteFile(file, csv);
    // Plays the user: it is called with the wizard when ImportData would show it, goes as far as
    // the options page and returns the dialog's result, which starts the import.
    OnDialog = [&](QDialog* d) {
        auto* w = qobject_cast<TfrmImportData*>(d);
        w->restart();
        w->next();
        w->rbCSV->setChecked(true);
        w->edFile->setText(file);
        w->next();
        auto* f = qobject_cast<TfrmImportOptionsCSVFrame*>(w->OptionsFrame());
        // Without this the word NULL would be an ordinary name and all ten rows would be accepted.
        f->edNULLString->setText("NULL");
        f->cbTable->setCurrentIndex(f->cbTable->findText("TARGET"));
        return mrOk;
    };
    ImportData(db->conn.get(), db->schema);
    ASSERT_FALSE(Messages.isEmpty());
    EXPECT_TRUE(Messages.last().startsWith("8 rows of 10 available rows imported into table \"TARGET\".")) << Messages.last().toStdString();
    EXPECT_EQ(Query(db->conn.get(), "select count(*) from TARGET"), QStringList{"8"});
    auto* errors = qApp->findChild<TfrmImportErrors*>();
    if (!errors)
        for (QWidget* w : QApplication::topLevelWidgets())
            if ((errors = qobject_cast<TfrmImportErrors*>(w))) break;
    ASSERT_TRUE(errors);
    EXPECT_EQ(errors->windowTitle(), "Import errors for \"" + file + "\"");
    ASSERT_EQ(errors->Records().size(), 2u);
    EXPECT_EQ(errors->lvErrors->topLevelItemCount(), 2);
    errors->lvErrors->setCurrentItem(errors->lvErrors->topLevelItem(0));
    EXPECT_FALSE(errors->memMessage->toPlainText().isEmpty());
    // The window outlives ImportData. Left open, it could be found by another test that searches
    // the top-level widgets for an error window.
    delete errors;
}

TEST(ImportTexts, TheSummaryIsTrimmedAndCarriesTheNote) {
    // The refused rows are the difference, 10 - 8 = 2. With equal numbers that sentence is dropped
    // and no blank is left at the end.
    EXPECT_EQ(KLR_ImportSummary(8, 10, "T", QString()), "8 rows of 10 available rows imported into table \"T\". 2 rows were not imported.");
    EXPECT_EQ(KLR_ImportSummary(8, 8, "T", QString()), "8 rows of 8 available rows imported into table \"T\".");
    const QStringList seven{"e1", "e2", "e3", "e4", "e5", "e6", "e7"};
    // Given a list of errors, the text shows the first five and counts the rest, 7 - 5 = 2. An
    // empty table name leaves out the "into table" part, and the note takes the last line.
    EXPECT_EQ(KLR_ImportSummary(0, 7, QString(), "note", seven),
              "0 rows of 7 available rows imported. 7 rows were not imported:\n- e1\n- e2\n- e3\n- e4\n- e5\n(2 more in the error list)\nnote");
    // The name is put in quotes as it stands, without doubling the quotes it already has.
    EXPECT_EQ(KLR_ImportSummary(1, 1, "\"a b\"", "note"), "1 rows of 1 available rows imported into table \"\"a b\"\".\nnote");
}

TEST_F(ImportTest, CancelFromTheRowEventStopsAfterTheCurrentRowAndKeepsWhatWasImported) {
    QByteArray csv;
    for (int i = 1; i <= 20; ++i) csv += QByteArray::number(i) + ",n,x\n";
    WriteFile(dir.File("twenty.csv"), csv);
    // The driver is used without the wizard, so the test sets the options that the CSV frame would
    // otherwise supply.
    std::unique_ptr<TImportData> data(CreateImportObject(db->conn.get(), ifCSV));
    data->FileName = dir.File("twenty.csv");
    data->Options.SetValue("TABLE", "TARGET");
    data->Options.SetValue("COLCOUNT", "3");
    // One option per field of the file, COLMAP0 to COLMAP2, matching the COLCOUNT of 3.
    for (int k = 0; k < 3; ++k) data->Options.SetValue(QStringLiteral("COLMAP%1").arg(k), QStringList{"ID", "NAME", "NOTE"}[k]);
    std::vector<int64_t> seen;
    data->OnRow = [&](TImportData* sender, int64_t rows) {
        seen.push_back(rows);
        // The event comes after a row is counted, so cancelling at 5 keeps the fifth row and the
        // sixth never reaches the event.
        if (rows == 5) sender->Cancel();
    };
    data->ImportData();
    EXPECT_TRUE(data->GetCancelled());
    EXPECT_EQ(seen, (std::vector<int64_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(data->ProcessedRows, 5);
    // The driver is destroyed before the count, so the query shows what remains in the table
    // afterwards.
    data.reset();
    EXPECT_EQ(Query(db->conn.get(), "select count(*) from TARGET"), QStringList{"5"});
}

TEST_F(ImportTest, ATwoTableKlxExportComesBackThroughTheImportWizard) {
    // A null, letters outside ASCII, and a text with quotes and a comma: values that come back
    // wrong if the CSV inside the archive is not quoted or does not tell null from text.
    Exec(db->conn.get(), "insert into TARGET values (1, 'Grüße', NULL), (2, 'a \"b\", c', 'x')");
    Exec(db->conn.get(), "create table OTHER (A integer)");
    Exec(db->conn.get(), "insert into OTHER values (42)");
    const QString archive = dir.File("two.klx");
    {
        std::unique_ptr<TExportData> e(CreateExportMultipleRelationObject(db->conn.get(), db->schema, xfKLX, emMultipleRelations));
        e->Relations.Lines() = {"TARGET", "OTHER"};
        e->OutputFilename = archive;
        KLR_RunExport(e.get(), QString(), 2);
        ASSERT_EQ(KLR_LastExportRun().Outcome, TExportOutcome::Finished) << KLR_LastExportRun().Error.toStdString();
    }
    // A second database with the same empty tables, so the rows found there can have come from
    // nowhere but the archive.
    auto dest = std::make_unique<SqliteDb>(dir.Path(), "klxdest");
    Exec(dest->conn.get(), "create table TARGET (ID integer primary key, NAME varchar(20) not null, NOTE varchar(20))");
    Exec(dest->conn.get(), "create table OTHER (A integer)");
    dest->MakeSchema({{"TARGET", false, {"ID", "NAME", "NOTE"}}, {"OTHER", false, {"A"}}});
    OnDialog = [&](QDialog* d) {
        auto* w = qobject_cast<TfrmImportData*>(d);
        w->restart();
        w->next();
        w->rbKLX->setChecked(true);
        w->edFile->setText(archive);
        w->next();
        auto* f = qobject_cast<TfrmImportOptionsKLXFrame*>(w->OptionsFrame());
        for (int i = 0; f && i < f->clbTables->count(); ++i) f->clbTables->item(i)->setCheckState(Qt::Checked);
        // If the wizard did not reach the KLX options page, the cast gives null and the dialog is
        // cancelled, so the message count below fails instead of a null pointer being used.
        return f ? mrOk : mrCancel;
    };
    // Messages shown before the import stay in the list, so the test counts from here.
    const int before = int(Messages.size());
    ImportData(dest->conn.get(), dest->schema);
    ASSERT_EQ(int(Messages.size()), before + 1);
    // The summary, then a line per document in the archive's order
    QStringList first = Messages.last().split('\n');
    ASSERT_EQ(first.size(), 3) << Messages.last().toStdString();
    EXPECT_EQ(first.takeFirst().toStdString(), "3 rows of 3 available rows imported.");
    // Sorted so that the check does not depend on the order of the documents in the archive.
    first.sort();
    EXPECT_EQ(first.join('|').toStdString(),
              "Table \"OTHER\": 1 rows read, 1 written, 0 refused.|Table \"TARGET\": 2 rows read, 2 written, 0 refused.");
    EXPECT_EQ(Query(dest->conn.get(), "select ID, NAME, NOTE from TARGET order by ID"),
              (QStringList{QString::fromUtf8("1|Grüße|<null>"), "2|a \"b\", c|x"}));
    EXPECT_EQ(Query(dest->conn.get(), "select A from OTHER"), QStringList{"42"});
    // Again into the same tables: TARGET's keys are there, so its rows are refused and the
    // message says so with the server's reason; OTHER has no key and takes its row again
    OnDialog = [&](QDialog* d) {
        auto* w = qobject_cast<TfrmImportData*>(d);
        w->restart();
        w->next();
        w->rbKLX->setChecked(true);
        w->edFile->setText(archive);
        w->next();
        auto* f = qobject_cast<TfrmImportOptionsKLXFrame*>(w->OptionsFrame());
        for (int i = 0; f && i < f->clbTables->count(); ++i) f->clbTables->item(i)->setCheckState(Qt::Checked);
        return f ? mrOk : mrCancel;
    };
    ImportData(dest->conn.get(), dest->schema);
    ASSERT_EQ(int(Messages.size()), before + 2);
    const QStringList lines = Messages.last().split('\n');
    // One summary line, two refused rows and one line for each of the two documents. The summary
    // counts both tables together: 2 + 1 rows available, of which the one of OTHER goes in.
    ASSERT_EQ(lines.size(), 5) << Messages.last().toStdString();
    EXPECT_EQ(lines[0].toStdString(), "1 rows of 3 available rows imported. 2 rows were not imported:");
    EXPECT_TRUE(lines[1].startsWith("- TARGET, row 1: ") && lines[1].contains("UNIQUE constraint failed")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("- TARGET, row 2: ")) << lines[2].toStdString();
    // Skips the summary and the two error lines.
    QStringList documents = lines.mid(3);
    documents.sort();
    EXPECT_EQ(documents.join('|').toStdString(),
              "Table \"OTHER\": 1 rows read, 1 written, 0 refused.|Table \"TARGET\": 2 rows read, 0 written, 2 refused.");
    // Still the two rows of the first import; the refused ones changed nothing.
    EXPECT_EQ(Query(dest->conn.get(), "select count(*) from TARGET"), QStringList{"2"});
    // The error list opens with the two rows
    TfrmImportErrors* errors = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if ((errors = qobject_cast<TfrmImportErrors*>(w))) break;
    ASSERT_TRUE(errors);
    EXPECT_EQ(errors->Records().size(), 2u);
    delete errors;
}
