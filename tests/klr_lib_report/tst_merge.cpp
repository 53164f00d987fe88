// The report archive merge, its searches and renumbering, the archive page streams, the
// templates' parser and formats.
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QtEndian>

#include "KlrTestSupport.h"
#include "uReport.h"
#include "uReportArchive.h"
#include "uReportPipeline.h"
#include "uReportTemplate.h"
#include "xjRAFMerge.h"

namespace {

// Checks the archive code from both sides: pages built in memory are written, merged and read
// back, while damaged archives and odd page variables are put together byte by byte. An archive
// here is a little-endian length H, 8-byte entries of offset and page number, and then the page
// data, with offsets counted from H. PageWith puts the text in item 0 and a page variable reading
// "Page 1 of 1" in item 1, and the merge tests rely on that order. The remaining tests cover the
// byte searches, template loading, formats and the pipeline registry.
TReportPage PageWith(const QString& text, const QString& varKind = QStringLiteral("vtPageSetDesc")) {
    TReportPage page;
    page.Width = 6120;
    page.Height = 7920;
    TReportPageItem t;
    t.Kind = TReportItemKind::Text;
    t.Rect = QRect(100, 100, 3000, 120);
    t.Text = text;
    page.Items.push_back(t);
    TReportPageItem v;
    v.Kind = TReportItemKind::PageVar;
    v.Rect = QRect(4000, 7700, 1500, 120);
    v.VarKind = varKind;
    v.Text = QStringLiteral("Page 1 of 1");
    page.Items.push_back(v);
    return page;
}

// Writes the pages and returns the full path, so a call can stand directly in a list of source
// files. The texts run "A page 1", "A page 2" and so on, while each page variable starts as "Page
// 1 of 1", whatever the page count.
QString Archive(const klrtest::TempDir& dir, const QString& name, int pages, const QString& prefix) {
    std::vector<TReportPage> list;
    for (int i = 1; i <= pages; ++i) list.push_back(PageWith(QStringLiteral("%1 page %2").arg(prefix).arg(i)));
    const QString file = dir.File(name);
    KLR_WriteReportArchive(file, list);
    return file;
}

// Looks at the first page variable only; a page without one gives a null string.
QString PageVarText(const TReportPage& page) {
    for (const TReportPageItem& i : page.Items)
        if (i.Kind == TReportItemKind::PageVar) return i.Text;
    return QString();
}

// Fixes the byte order as little-endian, so the hand-made headers come out the same on any host.
QByteArray U32(quint32 v) {
    char b[4];
    qToLittleEndian<quint32>(v, b);
    return QByteArray(b, 4);
}

// Returns void because ASSERT_TRUE leaves the function with a plain return. The file is closed
// when f goes out of scope, so the bytes are on disk for the caller.
void WriteBytes(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

TEST(RAFMerge, ThreeAndTwoPagesBecomeOneToFiveAndPageFourReadsPageFourOfFive) {
    klrtest::TempDir dir;
    TxjRAFMerge merge;
    // The blank name between the two archives must be skipped: it adds no pages, raises no error
    // and does not count as a file in the progress total.
    merge.SourceFiles << Archive(dir, "a.raf", 3, "A") << QStringLiteral("  ") << Archive(dir, "b.raf", 2, "B");
    merge.DestinationFile = dir.File("merged.raf");
    merge.RenumberPages = true;
    QStringList statuses;
    int lastPosition = 0, lastMax = 0;
    merge.OnProgress = [&](TxjRAFMerge* m) {
        // Progress is reported many times within one phase, so a status is noted only when it
        // differs from the one before.
        if (statuses.isEmpty() || statuses.back() != m->StatusText()) statuses << m->StatusText();
        lastPosition = m->ProgressPosition();
        lastMax = m->ProgressMax();
    };
    EXPECT_EQ(merge.Execute(), 5);
    EXPECT_EQ(statuses, (QStringList{"Reading file headers.", "Formatting output file.", "Writing output file.",
                                     "Opening output file.", "Writing header.", "Writing pages.", "Done."}));
    EXPECT_EQ(lastPosition, lastMax);
    // Two steps for each of the 2 real files, one for each of the 5 pages and one more: 10 in all.
    EXPECT_EQ(lastMax, 2 * 2 + 5 + 1);

    // The entries number the pages 1 to 5 and point at each page's data
    QFile f(merge.DestinationFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const quint32 h = qFromLittleEndian<quint32>(bytes.constData());
    // Five entries of 8 bytes and the 4 bytes of H itself make 44, which is where the page data
    // starts.
    ASSERT_EQ(h, 5u * 8 + 4);
    for (int k = 0; k < 5; ++k) {
        // For k = 3 the offset is read at byte 28 and the page number at byte 32.
        EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + k * 8 + 8), quint32(k + 1));
        const quint32 offset = qFromLittleEndian<quint32>(bytes.constData() + k * 8 + 4);
        EXPECT_EQ(bytes.mid(h + offset, 4), QByteArray("TPF0"));
    }

    TReportArchiveReader reader;
    reader.ArchiveFileName = merge.DestinationFile;
    const std::vector<TReportPage> pages = reader.ReadPages();
    ASSERT_EQ(pages.size(), 5u);
    // Index 3 is the first page of the second archive, so its "Page 1 of 1" has to follow on from
    // the three pages of the first.
    EXPECT_EQ(PageVarText(pages[3]), QStringLiteral("Page 4 of 5"));
    EXPECT_EQ(pages[3].Items[0].Text, QStringLiteral("B page 1"));
    EXPECT_EQ(PageVarText(pages[0]), QStringLiteral("Page 1 of 5"));
}

TEST(RAFMerge, WithoutRenumberingThePagesAreCopiedAsTheyAre) {
    klrtest::TempDir dir;
    TxjRAFMerge merge;
    merge.SourceFiles << Archive(dir, "a.raf", 2, "A") << Archive(dir, "b.raf", 1, "B");
    merge.DestinationFile = dir.File("merged.raf");
    // RenumberPages is left at its default here, so the third page must keep the variable it was
    // written with.
    EXPECT_EQ(merge.Execute(), 3);
    const std::vector<TReportPage> pages = KLR_ReadReportArchive(merge.DestinationFile);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(PageVarText(pages[2]), QStringLiteral("Page 1 of 1"));
}

// Archives whose header, entries or pages do not fit the file
TEST(RAFMerge, DamagedArchivesAreNotValidRAFFilesAndNothingIsWritten) {
    klrtest::TempDir dir;
    // Encoded once and reused, so a case differs from a good archive only in the bytes it spoils.
    // A sound archive of one page would be U32(12), U32(0), U32(1) and then this page, since 4 + 8
    // = 12.
    const QByteArray page = KLR_EncodeReportPage(PageWith("x"));
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // H = 400 lies beyond the file. With H = 20 there are two entries: one case sends the second
    // to offset 5000, past the end, and another lets it fall back from 8 to 0, though offsets may
    // not decrease.
    const std::vector<Case> cases = {
        {"no signature", U32(12) + U32(0) + U32(1) + QByteArray("XXXX") + page.mid(4)},
        {"shorter than its H", U32(12)},
        {"three bytes", QByteArray("\x0c\x00\x00", 3)},
        {"H past the end", U32(400) + U32(0) + U32(1) + page},
        {"entry past the end", U32(20) + U32(0) + U32(1) + U32(5000) + U32(2) + page},
        {"decreasing entry", U32(20) + U32(8) + U32(1) + U32(0) + U32(2) + page + page},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString bad = dir.File(QStringLiteral("bad.raf"));
        WriteBytes(bad, c.bytes);
        TxjRAFMerge merge;
        // The good archive comes first, so the error has to name the second file, and no output
        // may appear although one source could be read.
        merge.SourceFiles << Archive(dir, "good.raf", 1, "G") << bad;
        merge.DestinationFile = dir.File("out.raf");
        try {
            merge.Execute();
            ADD_FAILURE() << "no error";
        } catch (const ERAFMergeError& e) {
            EXPECT_EQ(e.Message(), bad + QStringLiteral(" is not a valid RAF file."));
        }
        EXPECT_FALSE(QFile::exists(merge.DestinationFile));
        // A failed merge still has to bring the progress to its end.
        EXPECT_EQ(merge.ProgressPosition(), merge.ProgressMax());
        // The archive reader must refuse the same bytes, with an error type of its own.
        EXPECT_THROW(KLR_ReadReportArchive(bad), EReportArchiveError);
    }
}

TEST(RAFMerge, AFileWithHBelowTwelveGivesNoPages) {
    klrtest::TempDir dir;
    const QString small = dir.File("small.raf");
    // With H = 4 there is no room for even one entry, which would need 4 + 8 = 12. The file counts
    // as empty, not as damaged, and the page behind its header is ignored.
    WriteBytes(small, U32(4) + KLR_EncodeReportPage(PageWith("lonely")));
    TxjRAFMerge merge;
    merge.SourceFiles << small << Archive(dir, "b.raf", 2, "B");
    merge.DestinationFile = dir.File("merged.raf");
    EXPECT_EQ(merge.Execute(), 2);
    EXPECT_EQ(KLR_ReadReportArchive(merge.DestinationFile).size(), 2u);
}

// A hit whose parts do not fit is left unchanged; good hits beside it are still renumbered
TEST(RAFMerge, RenumberingLeavesHitsThatDoNotFitUnchanged) {
    const char six = '\x06', zero = '\0';
    // Builds a page variable as it is stored: "TEXT", the byte 6, a length byte, the text, then
    // the kind closed by a zero byte. For "Page 1 of 1" the length byte is 11.
    auto var = [&](const char* text, const char* kind) {
        return QByteArray("TEXT") + six + char(qstrlen(text)) + QByteArray(text) + QByteArray(kind) + zero;
    };
    const QByteArray head = QByteArray("TPF0") + '\x01';
    const QByteArray good = var("Page 1 of 1", "vtPageSetDesc");
    struct Case {
        const char* name;
        QByteArray bad;
    };
    // The text "abc" is 3 bytes long, so a length of 0xf0 reaches far beyond the identifier after
    // it. The other two cases spoil the bytes ahead of the length.
    const std::vector<Case> cases = {
        {"no TEXT header", QByteArray("xxxxx") + six + char(3) + QByteArray("abcvtPageNo") + zero},
        {"byte 6 missing", QByteArray("TEXT") + '\x07' + char(3) + QByteArray("abcvtPageNo") + zero},
        {"length past the identifier", QByteArray("TEXT") + six + char(0xf0) + QByteArray("abcvtPageNo") + zero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray page = head + c.bad + QByteArray("--------") + good;
        // The good variable stands behind the bad one, so the search must go on after a hit it has
        // to leave alone.
        EXPECT_EQ(TxjRAFMerge::RenumberPage(page, 4, 5), head + c.bad + QByteArray("--------") + var("Page 4 of 5", "vtPageSetDesc"));
    }
    // An identifier without its zero byte before the page's end, and a length running past the page
    const std::vector<QByteArray> tails = {QByteArray("TEXT") + six + char(0) + QByteArray("vtPageNo--"),
                                           QByteArray("TEXT") + six + char(0x7f) + QByteArray("vtPageNo") + zero};
    // Here the broken part comes last on the page, so the check of its bounds must not read past
    // the end, and the good variable ahead of it is still rewritten.
    for (const QByteArray& tail : tails) {
        const QByteArray page = head + good + QByteArray("--------") + tail;
        EXPECT_EQ(TxjRAFMerge::RenumberPage(page, 2, 9), head + var("Page 2 of 9", "vtPageSetDesc") + QByteArray("--------") + tail);
    }
}

TEST(RAFMerge, EveryPageVariableKindGetsItsText) {
    struct Case {
        const char* kind;
        const char* text;
    };
    // The kinds are matched without regard to case, and an unknown one beginning with vtPage gets
    // a single blank.
    for (const Case& c : std::vector<Case>{{"vtPageNo", "3"}, {"VTPAGENODESC", "Page 3"}, {"vtPageSet", "3 of 7"},
                                           {"vtPageSetDesc", "Page 3 of 7"}, {"vtPageCount", "7"}, {"vtPageFoo", " "}}) {
        SCOPED_TRACE(c.kind);
        const QByteArray page = KLR_EncodeReportPage(PageWith(QStringLiteral("t"), QLatin1String(c.kind)));
        // The stored text is 11 characters long and "3" only one, so the page changes its length
        // here. Decoding it again proves that the length byte was rewritten with the text.
        const TReportPage out = KLR_DecodeReportPage(TxjRAFMerge::RenumberPage(page, 3, 7), QStringLiteral("p"));
        EXPECT_EQ(PageVarText(out), QLatin1String(c.text));
    }
}

// Texts are stored so that they cannot look like a page variable, whatever they hold
TEST(RAFMerge, TextsThatLookLikePageVariablesAreNotTouched) {
    const QStringList texts{QStringLiteral("VTPAGES"), QStringLiteral("vtPageSetDesc"), QStringLiteral("Straße 'x'"),
                            QStringLiteral("TEXT\x06\x03vtPageNo"), QString::fromUtf8("\xe5\x91\x96\xe4\x85\x90\xe4\x95\x87")};
    for (const QString& t : texts) {
        const QByteArray page = KLR_EncodeReportPage(PageWith(t));
        const TReportPage out = KLR_DecodeReportPage(TxjRAFMerge::RenumberPage(page, 2, 3), QStringLiteral("p"));
        // Item 0 must come back untouched while the real variable behind it is renumbered, so the
        // search neither changes the text nor stops at it.
        EXPECT_EQ(out.Items[0].Text, t);
        EXPECT_EQ(PageVarText(out), QStringLiteral("Page 2 of 3"));
    }
}

TEST(RAFSearch, QuickSearchAndSearchBack) {
    struct Case {
        const char* pattern;
        QByteArray text;
        int start;
        int quick;
        int back;  // SearchBack from `start`
    };
    // Patterns are given in capitals and the text is matched without regard to case. QuickSearch
    // looks from the start onwards and SearchBack from the start towards 0, both including the
    // start itself: in "xxvtpagexx" start 2 gives 2 for both, while start 3 gives -1 and 2.
    const std::vector<Case> cases = {
        {"VTPAGE", "xxvtpagexx", 0, 2, -1},
        {"VTPAGE", "xxvtpagexx", 2, 2, 2},
        {"VTPAGE", "xxvtpagexx", 3, -1, 2},
        {"VTPAGE", "xxVtPaGeyyVTPAGEzz", 5, 10, 2},
        {"VTPAGE", "abcVTPAGE", 0, -1, -1},  // ends at the very end: QuickSearch's bound misses it
        {"VTPAGE", "abcVTPAGE", 3, -1, 3},
        {"VTPAGE", "VTPAGE!", 0, 0, 0},
        {"TEXT\x06", QByteArray("..text\x06\x02", 8), 5, -1, 2},
        {"A1", "xxa1xa1x", 0, 2, 0 - 1},
        {"VTPAGE", "", 0, -1, -1},
        {"VTPAGE", "VTPAG", 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.constData(), c.text.size()) + " from " + std::to_string(c.start));
        EXPECT_EQ(QuickSearch(QByteArray(c.pattern), c.text, c.start), c.quick);
        EXPECT_EQ(SearchBack(QByteArray(c.pattern), c.text, c.start), c.back);
    }
}

TEST(ReportTemplate, AMissingOrMalformedTemplateIsAnErrorNamingItsFile) {
    klrtest::TempDir dir;
    const QString missing = dir.File("ib_nothing.rtm");
    try {
        KLR_LoadReportTemplate(missing);
        ADD_FAILURE();
    } catch (const EReportTemplateError& e) {
        EXPECT_TRUE(e.Message().contains(missing)) << e.Message().toStdString();
    }
#define D "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n"
    // From the third text on the root element is a REPORT, so the refusal has to come from what
    // the element holds or lacks, not from its name.
    const std::vector<QByteArray> bad = {
        "just text",
        "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<NOTAREPORT>\r\n</NOTAREPORT>",
        D "<REPORT NAME=\"r\">\r\n</REPORT>",
        D "<REPORT PIPELINE=\"p\">\r\n<DETAIL>\r\n<ROW HEIGHT=\"abc\"/>\r\n</DETAIL>\r\n</REPORT>",
        D "<REPORT PIPELINE=\"p\">\r\n<DETAIL>\r\n<ROW>\r\n<PICTURE/>\r\n</ROW>\r\n</DETAIL>\r\n</REPORT>",
        D "<REPORT PIPELINE=\"p\">\r\n<DETAIL>\r\n<ROW>\r\n<MEMO LEFT=\"1\"/>\r\n</ROW>\r\n</DETAIL>\r\n</REPORT>",
        D "<REPORT PIPELINE=\"p\">\r\n<DETAIL>\r\n<ROW>\r\n<SYSVAR KIND=\"vtNothing\"/>\r\n</ROW>\r\n</DETAIL>\r\n</REPORT>",
        D "<REPORT PIPELINE=\"p\" PAPER=\"Napkin\">\r\n</REPORT>",
        D "<REPORT PIPELINE=\"p\">\r\n<DETAIL>\r\n<SUBREPORT NAME=\"s\"/>\r\n</DETAIL>\r\n</REPORT>",
    };
#undef D
    for (const QByteArray& text : bad) {
        SCOPED_TRACE(text.toStdString());
        // The file name holds a blank, quotes and a letter outside ASCII, and the message must
        // carry it unchanged.
        const QString file = dir.File(QStringLiteral("ib_bad 'ß'.rtm"));
        WriteBytes(file, text);
        try {
            KLR_LoadReportTemplate(file);
            ADD_FAILURE() << "accepted";
        } catch (const EReportTemplateError& e) {
            EXPECT_TRUE(e.Message().contains(file)) << e.Message().toStdString();
        }
    }
}

TEST(ReportTemplate, TheFixtureTemplatesReadWithTheirBandsAndPipelines) {
    // Read straight from the fixture folder, so this test needs neither a home folder nor
    // InstallFixtures.
    const TReportTemplate t = KLR_LoadReportTemplate(QStringLiteral(KLR_REPORT_FIXTURES "/ib_relations.rtm"));
    EXPECT_EQ(t.Name, QStringLiteral("relations"));
    EXPECT_EQ(t.PageWidth, 6120);
    EXPECT_EQ(t.MarginLeft, 180);
    EXPECT_EQ(t.PipelineNames(), (QStringList{"Test_Relations", "Test_Relation_Columns"}));
    // Asserted, not just expected, because the lines below index up to Detail[3].
    ASSERT_EQ(t.Detail.size(), 4u);
    EXPECT_EQ(t.Detail[2].Name, QStringLiteral("reg_DDL"));
    EXPECT_EQ(t.Detail[2].HideParams, QStringList{"RELATION_HIDE_DDL"});
    EXPECT_EQ(t.Detail[3].HideIfEmpty, QStringLiteral("Description"));
    EXPECT_TRUE(t.Detail[2].Blocks[1].Items[0].Mono);
    EXPECT_EQ(t.Parameters.size(), 1u);
}

TEST(ReportTemplate, DateAndNumberFormats) {
    // Day and month have one digit, so the padding shows: "d" gives 5 and "dd" gives 05. Minutes
    // are written "nn", since "mm" stands for the month.
    const QDateTime when(QDate(2026, 3, 5), QTime(14, 7));
    EXPECT_EQ(KLR_FormatReportDateTime(QStringLiteral("mmmm d, yyyy hh:nn"), when), QStringLiteral("March 5, 2026 14:07"));
    EXPECT_EQ(KLR_FormatReportDateTime(QStringLiteral("dd.mm.yy"), when), QStringLiteral("05.03.26"));
    // The quoted point is copied as it is and "#" adds no padding, whereas "000" fills up with
    // zeros to three digits.
    EXPECT_EQ(KLR_FormatReportNumber(QStringLiteral("#'.'"), 3), QStringLiteral("3."));
    EXPECT_EQ(KLR_FormatReportNumber(QStringLiteral("#'.'"), 12), QStringLiteral("12."));
    EXPECT_EQ(KLR_FormatReportNumber(QStringLiteral("000"), 7), QStringLiteral("007"));
}

TEST(ReportPipeline, FoundByUserNameWithoutCaseAndGoneOnceUnregistered) {
    EXPECT_EQ(KLR_FindReportPipeline(QStringLiteral("Test_Lookup")), nullptr);
    {
        TRegisteredReportPipeline first(QStringLiteral("Test_Lookup"));
        EXPECT_EQ(KLR_FindReportPipeline(QStringLiteral("TEST_LOOKUP")), &first);
        {
            // A module loaded later answers for the name until it goes
            TRegisteredReportPipeline second(QStringLiteral("test_lookup"));
            EXPECT_EQ(KLR_FindReportPipeline(QStringLiteral("Test_Lookup")), &second);
        }
        // When the later pipeline goes, the earlier one answers again, so a second registration
        // hides the first without replacing it.
        EXPECT_EQ(KLR_FindReportPipeline(QStringLiteral("Test_Lookup")), &first);
    }
    EXPECT_EQ(KLR_FindReportPipeline(QStringLiteral("Test_Lookup")), nullptr);
}

TEST(ReportPipeline, OpeningCountsMovingFiresThePositionHandlerAndUnknownFieldsAreNull) {
    TReportPipeline p(QStringLiteral("Test_Counted"));
    // Until the pipeline is opened, the count is the declared placeholder, not 0.
    EXPECT_EQ(p.RecordCount(), TReportPipeline::DeclaredRecordCount);
    std::vector<int> moves;
    p.OnOpenDataSet = [](TReportPipeline* self) { self->SetRecordCount(3); };
    p.OnRecordPositionChange = [&](TReportPipeline* self) { moves.push_back(self->RecordIndex()); };
    p.OnGetFieldValue = [&](const QString& f) { return f == QLatin1String("Name") ? QVariant(QStringLiteral("N%1").arg(p.RecordIndex())) : QVariant(); };
    p.Open();
    EXPECT_TRUE(p.Active());
    EXPECT_EQ(p.RecordCount(), 3);
    p.MoveTo(2);
    // Holds the one move to record 2 and nothing else, so opening by itself must not call the
    // position handler.
    EXPECT_EQ(moves, std::vector<int>{2});
    EXPECT_EQ(p.GetFieldText(QStringLiteral("Name")), QStringLiteral("N2"));
    EXPECT_TRUE(p.GetFieldValue(QStringLiteral("Other")).isNull());
    // QString compares null and empty as equal, so this asks for no text, not for a null string.
    EXPECT_EQ(p.GetFieldText(QStringLiteral("Other")), QString());
    p.Close();
    EXPECT_FALSE(p.Active());
    // Closing puts the index back from 2 to 0, so the next opening starts at the first record.
    EXPECT_EQ(p.RecordIndex(), 0);
}
