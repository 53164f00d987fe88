// Printing objects, lists and selections through the fixture templates and the test module's
// pipelines; the report layout (regions, stretching memos, shaded strips, check marks).
#include "PrintingFixture.h"

#include "xjRAFMerge.h"

namespace {

// Drives the print calls and the report engine from lists to finished output, then checks what
// came out: archive pages read back, the page count of a PDF, or the dialogs and previews that
// were counted. Tests of the print calls go through PRINT_Object, PRINT_PrintList or
// PRINT_Selection, while layout tests use Layout, which hands the list straight to the report and
// returns its pages. A list reaches a report through the shared PRINT_Items table, so an entry
// left behind could point at a list its test has already destroyed. That is why many tests end by
// checking that the table is empty and that no temporary files remain.
class Printing : public PrintingTest {};

// Lays the relations report out over the given relations, outside the print calls
std::vector<TReportPage> Layout(TKLR_InterfaceList* relations, const QStringList& parameters = {}) {
    TKLR_Report report;
    report.LoadFromFile(PRINT_UserReportFolder() + QStringLiteral("ib_relations.rtm"));
    // Each parameter is a whole KEY=1 line, such as RELATION_HIDE_COLUMNS=1, and has to be in
    // place before PrepareReport lays out the regions.
    for (const QString& p : parameters) report.Parameters().Add(p);
    // The list is lent, not handed over: the entry holds the test's own pointer just for the
    // length of this call.
    PRINT_Items[otRelation] = relations;
    std::vector<TReportPage> pages;
    try {
        pages = report.PrepareReport();
    } catch (...) {
        // The entry is emptied before the error travels on, because the list it points at dies
        // with the calling test's scope.
        PRINT_ClearItems();
        throw;
    }
    // The pipelines are closed while the entry still holds the list, and only then is the entry
    // emptied. The pages are kept in a vector of their own, so they outlast both steps.
    report.ClosePipelines();
    PRINT_ClearItems();
    return pages;
}

// Compares whole texts, so "1." does not match "11.", and returns the first match in item order or
// null. The pointer leads into the page's own item vector and is good only while that page lives
// unchanged.
const TReportPageItem* FindText(const TReportPage& page, const QString& text) {
    for (const TReportPageItem& i : page.Items)
        if (i.Kind == TReportItemKind::Text && i.Text == text) return &i;
    return nullptr;
}

}  // namespace

TEST_F(Printing, ATableOrAViewPrintsTheRelationsReportFromTheRelationEntry) {
    // Tables and views share one report and one options page, so both passes make the same checks
    // and differ only in the name and in the list type the module sees.
    for (TKLR_ObjectType type : {otTable, otView}) {
        SCOPED_TRACE(int(type));
        rpttest::RptObject* object = Make(type == otTable ? QStringLiteral("EMPLOYEE") : QStringLiteral("V_EMP"), type);
        TKLR_Report report;
        // Sending the report to an archive file gives the test pages it can read back as text,
        // which neither the screen nor a printer would.
        report.DeviceType = QStringLiteral("ArchiveFile");
        report.AllowPrintToArchive = true;
        report.ArchiveFileName = tmp.File(QStringLiteral("object.raf"));
        // The module serves both passes, so this counter is zeroed to count one pass alone.
        // OptionsShown is left running and has to reach 2 after the loop.
        module.RelationOpens = 0;
        PRINT_Object(&report, &schema, object);
        EXPECT_EQ(module.RelationOpens, 1);
        // SeenRelations is not reset here, so the second pass matches only if the names are
        // gathered afresh for each printed report.
        EXPECT_EQ(module.SeenRelations, QStringList{object->GetName()});
        EXPECT_EQ(module.RelationListType, type);
        EXPECT_EQ(ShownPage, QStringLiteral("tsRelation"));
        EXPECT_TRUE(rpttest::ItemsEmpty());
        const QStringList texts = Texts(KLR_ReadReportArchive(report.ArchiveFileName));
        EXPECT_TRUE(texts.contains(object->GetName()));
        EXPECT_TRUE(texts.contains(QStringLiteral("1.")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Page 1 of 1")));
        EXPECT_TRUE(texts.contains(object->DDL));
    }
    EXPECT_EQ(OptionsShown, 2);
}

TEST_F(Printing, CancellingTheOptionsDialogPrintsNothingAndLeavesTheItemsEmpty) {
    OptionsResult = mrCancel;
    auto list = ListOf(otTable, {Make(QStringLiteral("A"), otTable), Make(QStringLiteral("B"), otTable)});
    TKLR_Report report;
    PRINT_PrintList(&report, &schema, list.get());
    EXPECT_EQ(OptionsShown, 1);
    // The answer to the dialog must be acted on before any data is read: cancelling later, after
    // the layout, would leave a count of 1 here.
    EXPECT_EQ(module.RelationOpens, 0);
    EXPECT_EQ(Previews + PrintDialogs, 0);
    EXPECT_TRUE(rpttest::ItemsEmpty());
    EXPECT_EQ(list->Count(), 2);  // the caller's list and its objects stay
}

TEST_F(Printing, UncheckedBoxesSendOneAndHideTheirRegions) {
    Uncheck = {QStringLiteral("RELATION_HIDE_DDL")};
    // The names are given in reverse order and only ZED has a description, so that both the
    // sorting and the per-record description region can be seen in the output.
    auto list = ListOf(otTable, {Make(QStringLiteral("ZED"), otTable, QString(), QStringLiteral("Described table")),
                                 Make(QStringLiteral("ABC"), otTable)});
    TKLR_Report report;
    report.DeviceType = QStringLiteral("ArchiveFile");
    report.AllowPrintToArchive = true;
    report.ArchiveFileName = tmp.File(QStringLiteral("list.raf"));
    PRINT_PrintList(&report, &schema, list.get());
    // Only the cleared box yields a line. Boxes left checked send nothing, so the parameter list
    // has exactly one entry.
    EXPECT_EQ(report.Parameters().Lines(), QStringList{QStringLiteral("RELATION_HIDE_DDL=1")});
    // The parentheses around the list keep the comma inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(module.SeenRelations, (QStringList{"ABC", "ZED"}));  // sorted by name
    const QStringList texts = Texts(KLR_ReadReportArchive(report.ArchiveFileName));
    // Both the region's caption and its content must be gone; a hidden memo under a visible
    // caption would fail the first check.
    EXPECT_FALSE(texts.contains(QStringLiteral("DDL")));
    EXPECT_FALSE(texts.contains(QStringLiteral("CREATE TABLE ZED;")));
    // The description region shows for the described table only
    EXPECT_EQ(texts.count(QStringLiteral("Description")), 1);
    EXPECT_TRUE(texts.contains(QStringLiteral("Described table")));
    EXPECT_TRUE(rpttest::ItemsEmpty());
}

TEST_F(Printing, KindsWithoutAReportAreIgnoredByObjectAndListPrinting) {
    auto roles = ListOf(otRole, {Make(QStringLiteral("R"), otRole)});
    TKLR_Report report;
    PRINT_PrintList(&report, &schema, roles.get());
    PRINT_Object(&report, &schema, Make(QStringLiteral("U"), otUser));
    // The call is ignored silently, without even a message. PRINT_Selection treats the same role
    // kind differently and raises an exception.
    EXPECT_EQ(prompter.Count(), 0);
    EXPECT_TRUE(rpttest::ItemsEmpty());
}

TEST_F(Printing, ASelectionOfTablesAndViewsPrintsOneRelationsReportSortedTogetherToPdf) {
    // The empty braces leave each kind without a list until one is assigned, so only the kinds set
    // below take part in the selection.
    TKLR_ObjectLists lists{};
    auto tables = ListOf(otTable, {Make(QStringLiteral("ZEBRA"), otTable), Make(QStringLiteral("APPLE"), otTable)});
    auto views = ListOf(otView, {Make(QStringLiteral("MANGO"), otView)});
    lists[otTable] = tables.get();
    lists[otView] = views.get();
    TKLR_Report report;
    // The options arrive as ready parameter lines, which is why no options dialog is shown. Two
    // lists go in but one relations report comes out, with the view MANGO sorted between the
    // tables APPLE and ZEBRA.
    PRINT_Selection(&report, &schema, lists, KStringList(QStringList{QStringLiteral("RELATION_HIDE_COLUMNS=1")}), pmPrint);
    EXPECT_EQ(module.RelationOpens, 1);
    EXPECT_EQ(module.SeenRelations, (QStringList{"APPLE", "MANGO", "ZEBRA"}));
    EXPECT_EQ(OptionsShown, 0);
    ASSERT_EQ(PrintDialogs, 1);
    EXPECT_GE(DialogMaxPage, 1);
    // The PDF must have as many pages as the print dialog offered, so a page lost or added between
    // the dialog and the file is noticed.
    EXPECT_EQ(PdfPages(PdfFile), DialogMaxPage);
    EXPECT_TRUE(rpttest::ItemsEmpty());
    EXPECT_TRUE(KlrFiles().isEmpty()) << KlrFiles().join(' ').toStdString();
    // Sorting the views in among the tables must not move them into the caller's table list, which
    // still holds its own two objects.
    EXPECT_EQ(tables->Count(), 2);
    // The report object belongs to the caller and is handed back set for the screen with its print
    // dialog on, whatever devices the run went through.
    EXPECT_EQ(report.DeviceType, QStringLiteral("Screen"));
    EXPECT_TRUE(report.ShowPrintDialog);
}

TEST_F(Printing, ASelectionOfTwoKindsGivesOnePdfPageForEveryPageOfTheMergedArchive) {
    // Enough relations and domains for several pages of each report
    TKLR_ObjectLists lists{};
    std::vector<rpttest::RptObject*> t, d;
    // Padding to three digits makes name order equal number order: T002 comes before T010, whereas
    // T2 would sort after T10.
    for (int i = 0; i < 40; ++i) t.push_back(Make(QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0')), otTable));
    for (int i = 0; i < 90; ++i) d.push_back(Make(QStringLiteral("D%1").arg(i, 3, 10, QLatin1Char('0')), otDomain));
    auto tables = ListOf(otTable, t);
    auto domains = ListOf(otDomain, d);
    lists[otTable] = tables.get();
    lists[otDomain] = domains.get();
    TKLR_Report report;
    PRINT_Selection(&report, &schema, lists, KStringList(), pmDialog);
    ASSERT_EQ(PrintDialogs, 1);
    // The lower bound makes sure the reports really run over several pages; with one page each,
    // the page comparison below would say little about the merge.
    EXPECT_GT(DialogMaxPage, 4);
    EXPECT_EQ(PdfPages(PdfFile), DialogMaxPage);
    EXPECT_TRUE(KlrFiles().isEmpty());
}

TEST_F(Printing, PreviewModeShowsTheMergedDocumentOnTheScreen) {
    TKLR_ObjectLists lists{};
    auto tables = ListOf(otTable, {Make(QStringLiteral("A"), otTable)});
    lists[otTable] = tables.get();
    TKLR_Report report;
    // Preview takes the same route as printing but ends in one preview window and no print dialog,
    // and the merged temporary file must be gone once the call returns.
    PRINT_Selection(&report, &schema, lists, KStringList(), pmPreview);
    EXPECT_EQ(Previews, 1);
    EXPECT_EQ(PrintDialogs, 0);
    EXPECT_TRUE(KlrFiles().isEmpty());
    // Titled by the report, not by the temporary file it was merged into
    EXPECT_TRUE(PreviewTitle.startsWith(QStringLiteral("Print Preview - "))) << qPrintable(PreviewTitle);
    EXPECT_FALSE(PreviewTitle.contains(QStringLiteral("klr"))) << qPrintable(PreviewTitle);
}

TEST_F(Printing, AnUnsupportedKindRaisesAndLeavesNoItemsAndNoTemporaryFile) {
    TKLR_ObjectLists lists{};
    // A printable kind is paired with an unprintable one, so the failure also has to undo whatever
    // the domains report had set up by then.
    auto domains = ListOf(otDomain, {Make(QStringLiteral("D_NAME"), otDomain)});
    auto roles = ListOf(otRole, {Make(QStringLiteral("R_ADMIN"), otRole)});
    lists[otDomain] = domains.get();
    lists[otRole] = roles.get();
    TKLR_Report report;
    try {
        PRINT_Selection(&report, &schema, lists, KStringList(), pmPrint);
        // Reached only when nothing was thrown. It records the failure without leaving the test,
        // so the checks for leftovers still run.
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("object type not supported for printing"));
    }
    EXPECT_TRUE(rpttest::ItemsEmpty());
    EXPECT_TRUE(KlrFiles().isEmpty());
    EXPECT_EQ(PrintDialogs + Previews, 0);
}

TEST_F(Printing, AnEmptySelectionPrintsNothing) {
    TKLR_ObjectLists lists{};
    // A list that exists but holds nothing counts like no list at all: no report is opened and no
    // message appears.
    auto empty = ListOf(otTable, {});
    lists[otTable] = empty.get();
    TKLR_Report report;
    PRINT_Selection(&report, &schema, lists, KStringList(), pmPrint);
    EXPECT_EQ(prompter.Count(), 0);
    EXPECT_EQ(module.RelationOpens, 0);
    EXPECT_TRUE(KlrFiles().isEmpty());
    EXPECT_TRUE(rpttest::ItemsEmpty());
}

// The domains template also reads the relations; their pipeline stores the schema's own list in
// the relation entry. Neither it nor the caller's lists may be freed.
TEST_F(Printing, ADomainsOnlySelectionKeepsTheSchemasAndTheCallersLists) {
    schema.Relations->Add(Make(QStringLiteral("SCHEMA_TABLE"), otTable));
    bool callerDomainsGone = false, callerRelationsGone = false;
    // The flags are declared before the lists that take their addresses, so they still exist when
    // the lists are destroyed at the end of the test.
    rpttest::TrackedList callerDomains(otDomain, &callerDomainsGone);
    rpttest::TrackedList callerRelations(otRelation, &callerRelationsGone);  // empty: not printed
    callerDomains.Add(Make(QStringLiteral("D_B"), otDomain));
    callerDomains.Add(Make(QStringLiteral("D_A"), otDomain));
    TKLR_ObjectLists lists{};
    lists[otDomain] = &callerDomains;
    lists[otRelation] = &callerRelations;
    TKLR_Report report;
    PRINT_Selection(&report, &schema, lists, KStringList(), pmPrint);
    // The name comes from the schema's list, which shows that the caller's empty relation list did
    // not take the place of the schema's relations.
    EXPECT_EQ(module.SeenRelations, QStringList{QStringLiteral("SCHEMA_TABLE")});
    EXPECT_FALSE(schema.RelationsDestroyed);
    EXPECT_FALSE(callerDomainsGone);
    EXPECT_FALSE(callerRelationsGone);
    EXPECT_EQ(schema.Relations->Count(), 1);
    EXPECT_EQ(callerDomains.Count(), 2);
    EXPECT_EQ(callerDomains.Get(0)->GetName(), QStringLiteral("D_A"));  // sorted in place
    EXPECT_TRUE(rpttest::ItemsEmpty());
    EXPECT_EQ(PdfPages(PdfFile), DialogMaxPage);
}

TEST_F(Printing, AMalformedTemplateIsAnErrorNamingItsFileAndNothingIsPrinted) {
    // The file is overwritten in the folder that templates are loaded from, so the domains report
    // picks up this broken one while the relations template stays usable.
    const QString file = PRINT_UserReportFolder() + QStringLiteral("ib_domains.rtm");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The template is wrong twice over: the row height is a letter instead of a number, and DETAIL
    // and REPORT are never closed.
    f.write("<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<REPORT PIPELINE=\"Test_Domains\">\r\n<DETAIL>\r\n<ROW HEIGHT=\"x\"/>\r\n");
    f.close();
    TKLR_ObjectLists lists{};
    // With tables in the selection too, one report has a good template and the other a bad one.
    // The good half must not be printed by itself.
    auto tables = ListOf(otTable, {Make(QStringLiteral("T"), otTable)});
    auto domains = ListOf(otDomain, {Make(QStringLiteral("D"), otDomain)});
    lists[otTable] = tables.get();
    lists[otDomain] = domains.get();
    TKLR_Report report;
    try {
        PRINT_Selection(&report, &schema, lists, KStringList(), pmPrint);
        ADD_FAILURE() << "no error";
    } catch (const EReportTemplateError& e) {
        EXPECT_TRUE(e.Message().contains(file)) << e.Message().toStdString();
    }
    EXPECT_EQ(PrintDialogs + Previews, 0);
    EXPECT_TRUE(KlrFiles().isEmpty());
    EXPECT_TRUE(rpttest::ItemsEmpty());
    EXPECT_FALSE(QFile::exists(PdfFile));
}

TEST_F(Printing, APdfFileThatCannotBeWrittenIsAClearErrorAndTheTemporaryFilesGo) {
    // The parent folder does not exist, so the file cannot be created. The error is expected only
    // at the end of the run, when temporary files may already be there to remove.
    PdfFile = tmp.File(QStringLiteral("no such folder/out.pdf"));
    TKLR_ObjectLists lists{};
    auto tables = ListOf(otTable, {Make(QStringLiteral("T"), otTable)});
    lists[otTable] = tables.get();
    TKLR_Report report;
    try {
        PRINT_Selection(&report, &schema, lists, KStringList(), pmPrint);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot write the file \"%1\".").arg(PdfFile));
    }
    EXPECT_TRUE(KlrFiles().isEmpty());
    EXPECT_TRUE(rpttest::ItemsEmpty());
}

TEST_F(Printing, ACancelledPrintDialogPrintsNothing) {
    PrintResult = mrCancel;
    TKLR_ObjectLists lists{};
    auto tables = ListOf(otTable, {Make(QStringLiteral("T"), otTable)});
    lists[otTable] = tables.get();
    TKLR_Report report;
    PRINT_Selection(&report, &schema, lists, KStringList(), pmPrint);
    // The dialog is reached, so the document has been prepared by then; cancelling at this late
    // point must still leave neither a PDF nor a temporary file.
    EXPECT_EQ(PrintDialogs, 1);
    EXPECT_FALSE(QFile::exists(PdfFile));
    EXPECT_TRUE(KlrFiles().isEmpty());
}

TEST_F(Printing, TheNameStripIsShadedOnEvenRunningNumbersOnly) {
    std::vector<rpttest::RptObject*> items;
    for (const char* n : {"A", "B", "C", "D", "E"}) items.push_back(Make(QLatin1String(n), otTable));
    auto list = ListOf(otTable, items);
    // Hiding the columns keeps the records short enough for all five to fit on one page, so their
    // vertical positions can be compared directly.
    const std::vector<TReportPage> pages = Layout(list.get(), {QStringLiteral("RELATION_HIDE_COLUMNS=1")});
    ASSERT_EQ(pages.size(), 1u);
    std::vector<int> fills;
    for (const TReportPageItem& i : pages[0].Items)
        if (i.Kind == TReportItemKind::Fill) fills.push_back(i.Rect.y());
    // Five records give strips for numbers 2 and 4 alone, and the page may hold no other fill,
    // because each fill is taken for a name strip below.
    ASSERT_EQ(fills.size(), 2u);
    for (int n : {1, 2, 3, 4, 5}) {
        const TReportPageItem* counter = FindText(pages[0], QStringLiteral("%1.").arg(n));
        ASSERT_TRUE(counter);
        // A number counts as shaded when its top lies from a strip's top up to, but not including,
        // 7 mm below it. A row starting exactly at the strip's lower edge therefore belongs to the
        // next record.
        const bool shaded = std::find_if(fills.begin(), fills.end(), [&](int y) {
                                return counter->Rect.y() >= y && counter->Rect.y() < y + KLR_ReportUnitsFromMM(7);
                            }) != fills.end();
        EXPECT_EQ(shaded, n % 2 == 0) << n;
    }
}

TEST_F(Printing, AMemoStretchesOverAPageBreakWithEveryLineOnceAndInOrder) {
    QStringList lines;
    for (int i = 1; i <= 150; ++i) lines << QStringLiteral("  COLUMN_%1 INTEGER,").arg(i, 3, 10, QLatin1Char('0'));
    // The memo has 152 lines: the opening one, the 150 columns and the closing X line, too many
    // for one page. NEXT follows it to show that the report carries on after the stretched record.
    auto list = ListOf(otTable, {Make(QStringLiteral("WIDE"), otTable, QStringLiteral("CREATE TABLE WIDE (\n") + lines.join('\n') + "\n  X INTEGER);"),
                                 Make(QStringLiteral("NEXT"), otTable)});
    const std::vector<TReportPage> pages = Layout(list.get());
    ASSERT_GE(pages.size(), 2u);
    QStringList printed;
    for (const TReportPage& page : pages) {
        const TReportTemplate t = KLR_LoadReportTemplate(PRINT_UserReportFolder() + QStringLiteral("ib_relations.rtm"));
        // The lowest point a memo line may reach is the page height less the bottom margin and 8
        // mm for the footer. A line below it would run into the footer.
        const int footerTop = t.PageHeight - t.MarginBottom - KLR_ReportUnitsFromMM(8);
        for (const TReportPageItem& i : page.Items)
            if (i.Kind == TReportItemKind::Text && i.Text.startsWith(QLatin1String("  COLUMN_"))) {
                printed << i.Text;
                EXPECT_LE(i.Rect.bottom(), footerTop) << i.Text.toStdString();
            }
        EXPECT_TRUE(FindText(page, QStringLiteral("Tables")));  // the header on every page
    }
    // Comparing the complete lists catches a line lost, repeated or moved at a page break in a
    // single check.
    EXPECT_EQ(printed, lines);
    const QStringList texts = Texts(pages);
    EXPECT_TRUE(texts.contains(QStringLiteral("Page 2 of %1").arg(pages.size())));
    EXPECT_TRUE(texts.contains(QStringLiteral("NEXT")));
}

TEST_F(Printing, CheckMarksFollowTheBooleanField) {
    auto list = ListOf(otTable, {Make(QStringLiteral("T"), otTable)});
    const std::vector<TReportPage> pages = Layout(list.get());
    std::vector<bool> checks;
    for (const TReportPageItem& i : pages[0].Items)
        if (i.Kind == TReportItemKind::Check) checks.push_back(i.Checked);
    // Items are read in page order, so one table must give exactly two marks, the first set and
    // the second clear.
    EXPECT_EQ(checks, (std::vector<bool>{true, false}));
}

TEST_F(Printing, TablesNamedLikePageVariablesPrintAndRenumberUnchanged) {
    // The words VTPAGES and vtPageNo, the apostrophes and the sharp s sit in plain data. Writing,
    // merging and renumbering must all treat them as ordinary text and alter only the real page
    // numbers.
    auto list = ListOf(otTable, {Make(QStringLiteral("VTPAGES"), otTable, QStringLiteral("CREATE TABLE VTPAGES (vtPageNo INTEGER);")),
                                 Make(QString::fromUtf8("Straße 'x'"), otTable, QString::fromUtf8("CREATE TABLE \"Straße 'x'\" (ID INTEGER);"))});
    const std::vector<TReportPage> pages = Layout(list.get());
    const QString a = tmp.File(QStringLiteral("a.raf")), b = tmp.File(QStringLiteral("b.raf"));
    KLR_WriteReportArchive(a, pages);
    KLR_WriteReportArchive(b, pages);
    TxjRAFMerge merge;
    // Each source is a document numbered from 1, so without renumbering the second page of the
    // merged file would start again at page 1.
    merge.RenumberPages = true;
    merge.SourceFiles << a << b;
    merge.DestinationFile = tmp.File(QStringLiteral("merged.raf"));
    // Execute returns the number of pages written, here the pages of both copies together. The
    // check is fatal because the counts below mean nothing without a full merge.
    ASSERT_EQ(merge.Execute(), 2 * int(pages.size()));
    TReportArchiveReader reader;
    reader.ArchiveFileName = merge.DestinationFile;
    const QStringList texts = Texts(reader.ReadPages());
    // The sources are two copies of the same pages, so each name and each DDL text has to turn up
    // exactly twice.
    EXPECT_EQ(texts.count(QStringLiteral("VTPAGES")), 2);
    EXPECT_EQ(texts.count(QString::fromUtf8("Straße 'x'")), 2);
    EXPECT_EQ(texts.count(QStringLiteral("CREATE TABLE VTPAGES (vtPageNo INTEGER);")), 2);
    EXPECT_EQ(texts.count(QString::fromUtf8("CREATE TABLE \"Straße 'x'\" (ID INTEGER);")), 2);
    EXPECT_TRUE(texts.contains(QStringLiteral("Page 2 of 2")));
}

TEST_F(Printing, AnArchiveReaderPrintsAnArchiveToPdf) {
    auto list = ListOf(otTable, {Make(QStringLiteral("T"), otTable)});
    const QString archive = tmp.File(QStringLiteral("one.raf"));
    KLR_WriteReportArchive(archive, Layout(list.get()));
    TReportArchiveReader reader;
    reader.ArchiveFileName = archive;
    EXPECT_TRUE(reader.Print());
    EXPECT_EQ(PrintDialogs, 1);
    EXPECT_EQ(PdfPages(PdfFile), 1);
    // Cutting the file to 30 bytes leaves an archive that cannot be read. The same reader is used
    // again, so Print has to read the file anew and raise an error instead of reusing earlier
    // pages.
    QFile::resize(archive, 30);
    EXPECT_THROW(reader.Print(), EReportArchiveError);
}
