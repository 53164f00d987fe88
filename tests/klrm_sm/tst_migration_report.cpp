// The migration report: its model (records grouped by kind, levels raised to object and type,
// the level filter, the texts before and after "|") and the three report pipelines read back
// record by record, without a window; then the window itself offscreen, and its printed report
// on the screen, through the print dialog into a PDF file and into an archive file.
#include <QtCore/QFile>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTreeView>

#include "PdfText.h"
#include "ReportFixture.h"
#include "fSchemaMigrationReport.h"
#include "uKLR_ObjectImages.h"
#include "uReport.h"

using namespace fake;
using rpttest::TreeLines;

// Checks the migration report in two layers, sharing the object list and message store that the
// base fixture holds. The ReportModel tests fill that list, build the model directly over it, and
// compare the tree, the filters and the records read back through the three linked pipelines. The
// ReportWindow tests open the real window over the same kind of data, drive it with keys and
// clicks, and read the printed result back from an archive or a PDF. In both layers Msg refers to
// an object by its position in the list, so objects must be added before their messages. Some
// tests drop the caller's objects while the model or window is still in use.
class ReportModel : public rpttest::ReportTest {
protected:
    // Tables, a domain and a view, listed out of kind order: T1 has messages only, T2 warnings
    // and one error, D1 only warnings, V1 nothing at all
    void MakeRun() {
        // The order of these calls fixes the indexes used by Msg below: 0 is T1, 1 is D1, 2 is T2
        // and 3 is V1. Moving an Add without renumbering the messages attaches them to the wrong
        // object.
        Add<TFakeTable>(QStringLiteral("T1"));
        Add<TFakeDomain>(QStringLiteral("D1"));
        Add<TFakeTable>(QStringLiteral("T2"));
        Add<TFakeView>(QStringLiteral("V1"));
        Msg(0, mlMessage, QStringLiteral("Migrated table \"T1\""));
        Msg(1, mlWarning, QStringLiteral("Changed name \"d 1\" to \"D1\""));
        Msg(2, mlWarning, QStringLiteral("Changed name \"t 2\" to \"T2\""));
        // The part before the bar is expected as the tree text, the part after it as the detail.
        // The error sits between two warnings, so the expected level 2 for T2 must come from the
        // highest of its lines and not from the first or the last.
        Msg(2, mlError, QStringLiteral("Error while trying to create object (T2)|CREATE TABLE T2 (A INTEGER)\n\rTable T2 exists"));
        Msg(2, mlWarning, QStringLiteral("Description for object \"T2\" lost"));
    }
};

// The list runs table, domain, table, view, but the tree is expected as tables, views, domains.
// Grouping therefore follows a fixed order of kinds, not first appearance, while objects of one
// kind keep their list order. A number in brackets is the level, 1 for a warning and 2 for an
// error; nodes at level 0 show none.
TEST_F(ReportModel, GroupsAnUngroupedListByKindAndRaisesLevelsToObjectAndType) {
    MakeRun();
    TSchemaMigrationReportModel model(list.get(), messages);
    // Every object node shows its own record and messages, whatever the order of the list
    EXPECT_EQ(TreeLines(model), (QStringList{
                                    "Tables (2 items) [2]",
                                    "  T1",
                                    "    Migrated table \"T1\"",
                                    "  T2 [2]",
                                    "    Changed name \"t 2\" to \"T2\" [1]",
                                    "    Error while trying to create object (T2) [2]",
                                    "    Description for object \"T2\" lost [1]",
                                    "Views (1 items)",
                                    "  V1",
                                    "Domains (1 items) [1]",
                                    "  D1 [1]",
                                    "    Changed name \"d 1\" to \"D1\" [1]",
                                }));
    // ShownItems is flat and follows the tree, so T2 stands at position 1 there although it was
    // added third. SourceIndex keeps the place in the caller's list, here 2, which is also the
    // index its messages were filed under.
    ASSERT_EQ(model.ShownItems().size(), 4u);
    EXPECT_EQ(model.ShownItems()[1]->Name, QStringLiteral("T2"));
    EXPECT_EQ(model.ShownItems()[1]->SourceIndex, 2);
    EXPECT_EQ(model.ObjectTypes(), (std::vector<TKLR_ObjectType>{otTable, otView, otDomain}));
    EXPECT_EQ(model.TypeCount(otTable), 2);
    // Images: the kind's folder, the object's kind, the line's level
    const QModelIndex tables = model.index(0, 0);
    const QModelIndex t2 = model.index(1, 0, tables);
    EXPECT_EQ(tables.data(TSchemaMigrationReportModel::ImageIndexRole).toInt(), KLR_GetFolderImage(otTable));
    EXPECT_EQ(t2.data(TSchemaMigrationReportModel::ImageIndexRole).toInt(), KLR_GetObjectImage(otTable));
    // These follow the three lines of T2 in the order they were added: warning, error, warning.
    // Each line keeps the image of its own level, even though the object above them is raised to
    // error.
    const int images[] = {TSchemaMigrationReportModel::WarningImage, TSchemaMigrationReportModel::ErrorImage,
                          TSchemaMigrationReportModel::WarningImage};
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(model.index(k, 0, t2).data(TSchemaMigrationReportModel::ImageIndexRole).toInt(), images[k]);
    EXPECT_EQ(model.index(0, 0, model.index(0, 0, tables)).data(TSchemaMigrationReportModel::ImageIndexRole).toInt(),
              TSchemaMigrationReportModel::MessageImage);
}

// A filter selects an object when at least one of its lines has a wanted level. T2 has both
// warnings and an error, so it appears under Warnings, Errors and the combined filter. V1 has no
// line and so appears under all items alone.
TEST_F(ReportModel, EachFilterShowsTheObjectsWithALineOfItsLevels) {
    MakeRun();
    TSchemaMigrationReportModel model(list.get(), messages);
    struct Case {
        int filter;
        QStringList names;  // the shown records in order
    };
    const Case cases[] = {
        {TSchemaMigrationReportModel::fMessages, {"T1"}},
        {TSchemaMigrationReportModel::fWarnings, {"T2", "D1"}},
        {TSchemaMigrationReportModel::fErrors, {"T2"}},
        {TSchemaMigrationReportModel::fErrorsAndWarnings, {"T2", "D1"}},
        // Every record, the object without any line included
        {TSchemaMigrationReportModel::fAllItems, {"T1", "T2", "V1", "D1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        model.ApplyFilter(c.filter);
        QStringList names;
        for (const TSourceObjectItem* i : model.ShownItems()) names << i->Name;
        EXPECT_EQ(names, c.names);
        // The root rows are the types, so a type whose objects are all filtered out must vanish as
        // well. Under Errors that leaves one row, Tables, where the full run has three.
        EXPECT_EQ(model.rowCount(), model.CountObjectTypes());
    }
    // The filter chooses objects, not lines: T2 comes in because of its error, and its two
    // warnings stay visible beneath it. The caption counts shown objects, so Tables drops from 2
    // items to 1.
    model.ApplyFilter(TSchemaMigrationReportModel::fErrors);
    EXPECT_EQ(TreeLines(model), (QStringList{"Tables (1 items) [2]", "  T2 [2]", "    Changed name \"t 2\" to \"T2\" [1]",
                                             "    Error while trying to create object (T2) [2]",
                                             "    Description for object \"T2\" lost [1]"}));
}

TEST_F(ReportModel, RunsWithoutObjectsOrWithoutErrorsGiveEmptyTrees) {
    {
        TSchemaMigrationReportModel empty(list.get(), messages);
        // Runs through the filter values from 0 up to fErrorsAndWarnings, so an empty list is
        // tried with each of them. A new filter value added after that one would need this bound
        // moved.
        for (int f = 0; f <= TSchemaMigrationReportModel::fErrorsAndWarnings; ++f) {
            empty.ApplyFilter(f);
            EXPECT_EQ(empty.rowCount(), 0) << f;
        }
        // A null list is accepted and behaves like an empty one, even when a message store is
        // passed along.
        TSchemaMigrationReportModel none(nullptr, messages);
        EXPECT_EQ(none.rowCount(), 0);
    }
    Add<TFakeTable>(QStringLiteral("OK"));
    Msg(0, mlMessage, QStringLiteral("Migrated table \"OK\""));
    TSchemaMigrationReportModel clean(list.get(), messages);
    EXPECT_EQ(clean.rowCount(), 1);
    clean.ApplyFilter(TSchemaMigrationReportModel::fErrors);
    EXPECT_EQ(clean.rowCount(), 0);
    EXPECT_TRUE(clean.ShownItems().empty());
    // Clearing after a filter that already hid everything must still leave a valid empty model,
    // with the list of types emptied along with the rows.
    clean.ClearItems();
    EXPECT_EQ(clean.rowCount(), 0);
    EXPECT_TRUE(clean.ObjectTypes().empty());
}

// The split is at the first bar, so "a|b|c" gives the text "a" and the detail "b|c". Without a bar
// the detail repeats the whole line, while a leading bar leaves the text empty.
TEST_F(ReportModel, ALineShowsItsTextAndItsDetailAfterTheFirstBar) {
    struct Case {
        const char* line;
        const char* text;
        const char* detail;
    };
    const Case cases[] = {
        {"Error while trying to create object (T)|CREATE TABLE T\n\rfailed", "Error while trying to create object (T)",
         "CREATE TABLE T\n\rfailed"},
        {"Migrated table \"T\"", "Migrated table \"T\"", "Migrated table \"T\""},
        {"a|b|c", "a", "b|c"},
        {"|only detail", "", "only detail"},
        {"", "", ""},
    };
    Add<TFakeTable>(QStringLiteral("T"));
    // All the lines go to object 0, so row k under that object corresponds to cases[k].
    for (const Case& c : cases) Msg(0, mlError, QString::fromUtf8(c.line));
    TSchemaMigrationReportModel model(list.get(), messages);
    const QModelIndex object = model.index(0, 0, model.index(0, 0));
    // One row is expected per case, the empty line included: an empty message is kept as a row and
    // not skipped. Asserted before the loop because the loop indexes the rows by case number.
    ASSERT_EQ(model.rowCount(object), int(std::size(cases)));
    for (int k = 0; k < int(std::size(cases)); ++k) {
        SCOPED_TRACE(cases[k].line);
        const QModelIndex line = model.index(k, 0, object);
        EXPECT_EQ(line.data().toString(), QString::fromUtf8(cases[k].text));
        EXPECT_EQ(line.data(TSchemaMigrationReportModel::DetailRole).toString(), QString::fromUtf8(cases[k].detail));
    }
}

// The model must not point into the caller's list or messages, because the objects are dropped
// here while it is still being filtered and read.
TEST_F(ReportModel, KeepsItsOwnCopiesWhenTheCallerFreesEverythingAtOnce) {
    MakeRun();
    TSchemaMigrationReportModel model(list.get(), messages);
    DropObjects();
    // Ten filter changes in a row over the copies (the sanitizers watch the reads)
    const int filters[] = {1, 2, 3, 4, 0, 3, 1, 4, 2, 0};
    for (int f : filters) {
        model.ApplyFilter(f);
        for (const TSourceObjectItem* i : model.ShownItems()) EXPECT_FALSE(i->Name.isEmpty());
        // The returned lines are not compared. The walk is there to read the text of the nodes
        // after each rebuild, which would touch freed memory if the model had kept references.
        TreeLines(model);
    }
    EXPECT_EQ(model.ShownItems().size(), 4u);
    // Twelve lines are three types, four objects and five messages, the complete run, since the
    // last filter in the list is 0.
    EXPECT_EQ(TreeLines(model).size(), 12);
}

// ---- the pipelines

namespace {

// The report as the template reads it: every type, every object of it and every line of each
// object, walked as the report engine walks master and detail pipelines
QStringList WalkPipelines(TSchemaMigrationReportPipelines& p) {
    QStringList out;
    // Closing first makes each walk start from a fresh open, so a second walk after a filter
    // change does not continue from the earlier record.
    p.ObjectTypes.Close();
    p.ObjectTypes.Open();
    for (int t = 0; t < p.ObjectTypes.RecordCount(); ++t) {
        p.ObjectTypes.MoveTo(t);
        out << QStringLiteral("type %1").arg(p.ObjectTypes.GetFieldText(QStringLiteral("ObjectTypeName")));
        // The detail pipeline is opened on demand and its RecordCount is asked for again after
        // each MoveTo of the master, because the number of objects depends on the current type.
        // The message pipeline below depends on the current object in the same way.
        if (!p.Objects.Active()) p.Objects.Open();
        for (int o = 0; o < p.Objects.RecordCount(); ++o) {
            p.Objects.MoveTo(o);
            // Through this field name the pipeline is expected to yield a null value, for each
            // object visited.
            EXPECT_TRUE(p.Objects.GetFieldValue(QStringLiteral("ObjectType")).isNull());
            out << QStringLiteral("  object %1 #%2 errors=%3 warnings=%4")
                       .arg(p.Objects.GetFieldText(QStringLiteral("Name")))
                       .arg(p.Print_GetAbsoluteIndex())
                       .arg(p.Objects.GetFieldText(QStringLiteral("HasErrors")),
                            p.Objects.GetFieldText(QStringLiteral("HasWarnings")));
            if (!p.ObjectMessages.Active()) p.ObjectMessages.Open();
            for (int m = 0; m < p.ObjectMessages.RecordCount(); ++m) {
                p.ObjectMessages.MoveTo(m);
                out << QStringLiteral("    %1 %2").arg(p.ObjectMessages.GetFieldValue(QStringLiteral("MessageType")).toInt())
                           .arg(p.ObjectMessages.GetFieldText(QStringLiteral("Message")));
            }
        }
    }
    p.CloseAll();
    return out;
}

}  // namespace

// Unlike the tree, the message field returns the whole line with its bar and detail. V1 is listed
// with no message records under it, so an object without lines still reaches the report.
TEST_F(ReportModel, ThePipelinesReadBackEveryShownRecordInOrder) {
    MakeRun();
    TSchemaMigrationReportModel model(list.get(), messages);
    TSchemaMigrationReportPipelines p(&model);
    EXPECT_EQ(WalkPipelines(p), (QStringList{
                                    "type Tables",
                                    "  object T1 #0 errors=false warnings=false",
                                    "    0 Migrated table \"T1\"",
                                    "  object T2 #1 errors=true warnings=true",
                                    "    1 Changed name \"t 2\" to \"T2\"",
                                    "    2 Error while trying to create object (T2)|CREATE TABLE T2 (A INTEGER)\n\rTable T2 exists",
                                    "    1 Description for object \"T2\" lost",
                                    "type Views",
                                    "  object V1 #2 errors=false warnings=false",
                                    "type Domains",
                                    "  object D1 #3 errors=false warnings=true",
                                    "    1 Changed name \"d 1\" to \"D1\"",
                                }));
    // A filter changes what the report reads, positions included
    model.ApplyFilter(TSchemaMigrationReportModel::fWarnings);
    // One pipelines object is walked again after the model was filtered, with no rebuilding.
    // Positions are renumbered over what is shown, so T2 moves from #1 to #0 and D1 from #3 to #1.
    EXPECT_EQ(WalkPipelines(p), (QStringList{"type Tables", "  object T2 #0 errors=true warnings=true",
                                             "    1 Changed name \"t 2\" to \"T2\"",
                                             "    2 Error while trying to create object (T2)|CREATE TABLE T2 (A INTEGER)\n\rTable T2 exists",
                                             "    1 Description for object \"T2\" lost", "type Domains",
                                             "  object D1 #1 errors=false warnings=true",
                                             "    1 Changed name \"d 1\" to \"D1\""}));
    // An empty tree: no type records, and the detail pipelines answer nothing
    model.ApplyFilter(TSchemaMigrationReportModel::fMessages);
    model.ClearItems();
    EXPECT_EQ(WalkPipelines(p), QStringList());
    // Here the details are opened without a master record to stand on. They must open with no
    // records and return null fields instead of reading a type or object that no longer exists.
    p.Objects.Open();
    EXPECT_EQ(p.Objects.RecordCount(), 0);
    EXPECT_TRUE(p.Objects.GetFieldValue(QStringLiteral("Name")).isNull());
    p.ObjectMessages.Open();
    EXPECT_EQ(p.ObjectMessages.RecordCount(), 0);
    EXPECT_TRUE(p.ObjectMessages.GetFieldValue(QStringLiteral("Message")).isNull());
}

// ---- the window

class ReportWindow : public rpttest::ReportTest {
protected:
    void MakeRun() {
        // The view is added first but its group comes second in the tree, so list index and tree
        // position differ. The umlauts and inner quotes in its name are carried through to the
        // tree and the printed archive.
        Add<TFakeView>(QStringLiteral("V_ÄÖ \"q\""));
        Add<TFakeTable>(QStringLiteral("CUSTOMER"));
        Add<TFakeTable>(QStringLiteral("ORDERS"));
        Msg(0, mlMessage, QStringLiteral("Migrated view \"V_ÄÖ \"q\"\""));
        Msg(1, mlMessage, QStringLiteral("Migrated table \"CUSTOMER\""));
        Msg(1, mlMessage, QStringLiteral("Successfully created object (CUSTOMER) in target database."));
        Msg(2, mlWarning, QStringLiteral("Changed name \"Orders #\" to \"ORDERS\""));
        Msg(2, mlError, QStringLiteral("Error while trying to create object (ORDERS)|CREATE TABLE ORDERS (ID INTEGER)\n\rTable ORDERS exists"));
    }
    // The window as a run opens it; the caller's lists are freed right after
    TfrmSchemaMigrationReport* Open(const TCreateObjectsTotals* totals = nullptr) {
        auto* w = TfrmSchemaMigrationReport::ShowReport(nullptr, nullptr, list.get(), messages, totals);
        // Kept before the objects are dropped, because Node, PickFilter and TearDown reach the
        // window through this member.
        window = w;
        DropObjects();
        return w;
    }
    void TearDown() override {
        // A test that closed its window leaves a null pointer here, and deleting null does
        // nothing. The window goes before the base fixture is torn down.
        delete window.data();
        rpttest::ReportTest::TearDown();
    }
    // Walks down from the root, one row number per level. For example {0, 1, 1} is Tables, then
    // ORDERS, then its second line, the error; an empty list gives the invalid root index.
    QModelIndex Node(std::initializer_list<int> rows) {
        QModelIndex i;
        for (int r : rows) i = window->Model()->index(r, 0, i);
        return i;
    }
    // Picks a filter entry as the user does, with the keyboard on the combo
    void PickFilter(int entry) {
        // One key press moves one entry, so going from 0 to 3 passes through 1 and 2 on the way.
        // The entry must exist in the combo, since the loops below run until it is current.
        QComboBox* cb = window->cbFilter;
        cb->setFocus();
        while (cb->currentIndex() < entry) QTest::keyClick(cb, Qt::Key_Down);
        while (cb->currentIndex() > entry) QTest::keyClick(cb, Qt::Key_Up);
    }
    // Collects the text items page by page in stored order, leaving out the other item kinds, so
    // tests can look for wording without depending on the layout.
    QStringList ArchiveTexts(const QString& file) {
        QStringList out;
        for (const TReportPage& p : KLR_ReadReportArchive(file))
            for (const TReportPageItem& i : p.Items)
                if (i.Kind == TReportItemKind::Text) out << i.Text;
        return out;
    }
    // Becomes null by itself when the window is destroyed, which is how a test sees that closing
    // freed it.
    QPointer<TfrmSchemaMigrationReport> window;
};

TEST_F(ReportWindow, ShowsTheRunAtOnceWithItsFilterAndTheDetailOfTheFocusedLine) {
    MakeRun();
    TfrmSchemaMigrationReport* w = Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Schema Migration Report"));
    EXPECT_EQ(w->aPrintReport->text(), QStringLiteral("Print Report"));
    QStringList entries;
    for (int i = 0; i < w->cbFilter->count(); ++i) entries << w->cbFilter->itemText(i);
    EXPECT_EQ(entries, (QStringList{"[all items]", "Messages", "Warnings", "Errors", "Errors & Warnings"}));
    EXPECT_EQ(w->cbFilter->currentIndex(), 0);
    // Shown collapsed, the worst level already on the type
    EXPECT_FALSE(w->tvReport->isExpanded(Node({0})));
    EXPECT_EQ(Node({0}).data().toString(), QStringLiteral("Tables (2 items)"));
    EXPECT_EQ(Node({0}).data(TSchemaMigrationReportModel::LevelRole).toInt(), 2);
    EXPECT_EQ(Node({1, 0}).data().toString(), QString::fromUtf8("V_ÄÖ \"q\""));

    // The error line of ORDERS: its text in the tree, its statement and error in the memo
    w->tvReport->expandAll();
    // The line can be clicked only once its ancestors are expanded, because a row in a collapsed
    // branch has an empty visual rectangle.
    const QModelIndex error = Node({0, 1, 1});
    EXPECT_EQ(error.data().toString(), QStringLiteral("Error while trying to create object (ORDERS)"));
    w->tvReport->setFocus();
    // The click goes to the viewport because visualRect is given in viewport coordinates.
    QTest::mouseClick(w->tvReport->viewport(), Qt::LeftButton, {}, w->tvReport->visualRect(error).center());
    EXPECT_EQ(w->tvReport->currentIndex(), error);
    // The "\n\r" in the message comes back as two line breaks, since the text edit treats the lone
    // carriage return as a break of its own.
    EXPECT_EQ(w->memAddErrorInfo->toPlainText(), QStringLiteral("CREATE TABLE ORDERS (ID INTEGER)\n\nTable ORDERS exists"));
    EXPECT_TRUE(w->memAddErrorInfo->isReadOnly());
    // A line without a detail shows itself in the memo
    QTest::keyClick(w->tvReport, Qt::Key_Up);
    EXPECT_EQ(w->memAddErrorInfo->toPlainText(), QStringLiteral("Changed name \"Orders #\" to \"ORDERS\""));

    // Ten filter changes in a row, with the caller's lists long gone
    for (int entry : {3, 1, 4, 2, 0, 3, 2, 1, 4, 0}) {
        PickFilter(entry);
        ASSERT_EQ(w->cbFilter->currentIndex(), entry);
    }
    EXPECT_EQ(w->Model()->ShownItems().size(), 3u);
    // The filter constants double as positions in the combo, so the entries must stay in the same
    // order as the constants.
    PickFilter(TSchemaMigrationReportModel::fErrors);
    EXPECT_EQ(TreeLines(*w->Model()).first(), QStringLiteral("Tables (1 items) [2]"));
    EXPECT_TRUE(w->memAddErrorInfo->toPlainText().isEmpty()) << "a rebuilt tree has no focused line";

    // Closing frees it
    w->close();
    // Waits instead of checking at once, because a window may be deleted only after control has
    // returned to the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 10000);
}

TEST_F(ReportWindow, PrintsThePreviewOnTheScreenAndClosesItsPipelines) {
    MakeRun();
    TfrmSchemaMigrationReport* w = Open();
    w->aPrintReport->trigger();
    EXPECT_EQ(Previews, 1);
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    TSchemaMigrationReportPipelines* p = w->Pipelines();
    // All three pipelines must be closed and unregistered once printing ends. They are found by
    // name while registered, so a leftover entry would still be found here after the preview.
    for (TReportPipeline* pipe : {&p->ObjectTypes, &p->Objects, &p->ObjectMessages}) {
        EXPECT_FALSE(pipe->Active()) << pipe->UserName().toStdString();
        EXPECT_EQ(KLR_FindReportPipeline(pipe->UserName()), nullptr) << "registered only while printing";
    }
}

TEST_F(ReportWindow, PrintsEveryTypeObjectAndMessageToAnArchiveAndThroughThePrintDialogToPdf) {
    MakeRun();
    TfrmSchemaMigrationReport* w = Open();
    // Replaces the output device for the next print, so the same action writes an archive that can
    // be read back item by item.
    w->Seams().DeviceType = QStringLiteral("ArchiveFile");
    w->Seams().ArchiveFileName = tmp.File(QStringLiteral("report.raf"));
    w->aPrintReport->trigger();
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    const QStringList texts = ArchiveTexts(w->Seams().ArchiveFileName);
    const QStringList want = {"Schema Migration Report", "Tables", "Views", "CUSTOMER", "ORDERS",
                              QString::fromUtf8("V_ÄÖ \"q\""), "Migrated table \"CUSTOMER\"",
                              "Successfully created object (CUSTOMER) in target database.",
                              "Changed name \"Orders #\" to \"ORDERS\""};
    for (const QString& t : want) EXPECT_TRUE(texts.contains(t)) << t.toStdString();
    // The memo keeps the whole line, detail included
    EXPECT_TRUE(texts.join('\n').contains(QStringLiteral("CREATE TABLE ORDERS (ID INTEGER)"))) << texts.join('\n').toStdString();

    // Second print from the same window, now with the printer device. The archive name is cleared
    // so that nothing of the first print's settings carries over, and the result is read from the
    // PDF file.
    w->Seams().DeviceType = QStringLiteral("Printer");
    w->Seams().ArchiveFileName.clear();
    w->aPrintReport->trigger();
    ASSERT_EQ(PrintDialogs, 1);
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    const QString pdf = klrtest::PdfText(PdfFile);
    for (const QString& t : {QStringLiteral("Tables"), QStringLiteral("Views"), QStringLiteral("CUSTOMER"),
                             QStringLiteral("Changed name \"Orders #\" to \"ORDERS\"")})
        EXPECT_TRUE(pdf.contains(t)) << t.toStdString();
}

// A run that created its objects shows its totals above the tree and prints them on every page
// (what was not tried only when anything was not); a run that created nothing has none
TEST_F(ReportWindow, TheTotalsOfTheCreationAreShownAndPrintedAndARunThatCreatedNothingHasNone) {
    const struct {
        bool Created;
        TCreateObjectsTotals Totals;
        const char* Line;
    } runs[] = {{true, {4, 2, 1, 0}, "Created: 4, skipped: 2, failed: 1"},
                {true, {1, 0, 1, 3}, "Created: 1, skipped: 0, failed: 1, not tried (the connection was lost): 3"},
                {false, {}, ""}};
    int n = 0;
    for (const auto& run : runs) {
        SCOPED_TRACE(run.Line);
        // Open drops the objects at the end of each pass, so a later pass needs a new list before
        // MakeRun can add to it.
        if (!list) list = std::make_unique<TKLR_InterfaceList>(otUnknown);
        MakeRun();
        // The null pointer is what says that nothing was created. Totals of zero would be a
        // different case, which is why the flag is kept apart from the numbers.
        TfrmSchemaMigrationReport* w = Open(run.Created ? &run.Totals : nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        EXPECT_EQ(w->lblTotals->isVisible(), run.Created);
        EXPECT_EQ(w->lblTotals->text(), QString::fromUtf8(run.Line));
        // a filter leaves them as they are
        PickFilter(TSchemaMigrationReportModel::fErrors);
        EXPECT_EQ(w->lblTotals->text(), QString::fromUtf8(run.Line));
        w->Seams().DeviceType = QStringLiteral("ArchiveFile");
        // The counter gives each pass its own archive, so a pass cannot read the output of an
        // earlier one.
        w->Seams().ArchiveFileName = tmp.File(QStringLiteral("totals_%1.raf").arg(++n));
        w->aPrintReport->trigger();
        ASSERT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
        const QStringList texts = ArchiveTexts(w->Seams().ArchiveFileName);
        // The comparison is with the complete list of matches: one text item holding the exact
        // line when there are totals, and no match at all otherwise.
        EXPECT_EQ(texts.filter(QStringLiteral("Created: ")), run.Created ? QStringList{QString::fromUtf8(run.Line)} : QStringList());
        EXPECT_TRUE(texts.contains(QStringLiteral("ORDERS")));
        // Frees this pass's window before the next Open overwrites the pointer, since TearDown
        // deletes just the last one.
        delete window.data();
    }
}

TEST_F(ReportWindow, AMissingTemplateIsAnErrorNamingTheFileAndTheWindowStaysUsable) {
    MakeRun();
    TfrmSchemaMigrationReport* w = Open();
    // Works on a copy in the temporary folder, so the real template is never renamed. The path set
    // below is the one that no longer exists after the rename.
    const QString copy = tmp.File(QStringLiteral("sm_report.rtm"));
    ASSERT_TRUE(QFile::copy(TfrmSchemaMigrationReport::DefaultTemplateFile(), copy));
    const QString renamed = tmp.File(QStringLiteral("sm_report.rtm.old"));
    ASSERT_TRUE(QFile::rename(copy, renamed));
    w->Seams().TemplateFile = copy;
    w->aPrintReport->trigger();
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains(copy)) << Errors[0].toStdString();
    EXPECT_EQ(Previews, 0);
    // A print that fails while loading its template must also leave no pipeline registered, or the
    // retry below would start with stale entries.
    EXPECT_EQ(KLR_FindReportPipeline(QStringLiteral("pipeSMReport_ObjectTypes")), nullptr);
    // Still usable: it filters, and prints once the template is back
    PickFilter(TSchemaMigrationReportModel::fWarnings);
    EXPECT_EQ(w->Model()->ShownItems().size(), 1u);
    ASSERT_TRUE(QFile::rename(renamed, copy));
    w->aPrintReport->trigger();
    EXPECT_EQ(Previews, 1);
    // The count is cumulative: it stays at the one error of the first attempt, which shows that
    // the retry added none.
    EXPECT_EQ(Errors.size(), 1);
}

TEST_F(ReportWindow, AnEmptyRunPrintsAReportWithoutTypeRecords) {
    // Opened without MakeRun, so there are no objects and no messages.
    TfrmSchemaMigrationReport* w = Open();
    EXPECT_EQ(w->Model()->rowCount(), 0);
    w->Seams().DeviceType = QStringLiteral("ArchiveFile");
    w->Seams().ArchiveFileName = tmp.File(QStringLiteral("empty.raf"));
    w->aPrintReport->trigger();
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    const QStringList texts = ArchiveTexts(w->Seams().ArchiveFileName);
    EXPECT_TRUE(texts.contains(QStringLiteral("Schema Migration Report")));
    // The title prints even without records, while a type heading needs a type record, so "Tables"
    // must be absent.
    EXPECT_FALSE(texts.contains(QStringLiteral("Tables")));
}
