// The report layer's speed: a relations report of 2,000 tables of 10 columns laid out, written
// to a report archive and painted into a PDF file, beside a bare QPdfWriter loop that draws the
// same texts at the same places; then 20 such archives merged with renumbering, beside a plain
// copy of the same bytes into one file. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build-release/bench/bench_report
#include <cstdio>
#include <vector>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include "BenchEnv.h"
#include "uKLR_StringList.h"
#include "uReportArchive.h"
#include "uReportEngine.h"
#include "uReportPipeline.h"
#include "uReportTemplate.h"
#include "xjRAFMerge.h"

namespace {

// The PIPELINE names must match those registered in main, and the FIELD names the strings tested
// in the OnGetFieldValue handlers, which answer an empty value for others. Measures fit
// millimetres: Letter is 215.9 wide, less two margins of 6.35 leaves 203.2, hence the footer line
// of 203. With its column title once, a table takes 7 + 6 + 10 x 5 + 5 = 68 in row heights.
const char* const kTemplate = R"(<?xml version="1.0" standalone="yes"?>
<REPORT NAME="relations" PIPELINE="Bench_Relations" PAPER="Letter" MARGIN="6.35">
<HEADER>
<ROW HEIGHT="10">
<LABEL LEFT="0" TOP="0" WIDTH="100" HEIGHT="7" TEXT="Tables" BOLD="1" SIZE="14"/>
<SYSVAR LEFT="103" TOP="1" WIDTH="100" HEIGHT="5" KIND="PrintDateTime" FORMAT="mmmm d, yyyy hh:nn" ALIGN="Right"/>
</ROW>
</HEADER>
<FOOTER>
<ROW HEIGHT="8">
<LINE LEFT="0" TOP="1" WIDTH="203" HEIGHT="0"/>
<SYSVAR LEFT="153" TOP="2" WIDTH="50" HEIGHT="5" KIND="vtPageSetDesc" ALIGN="Right"/>
</ROW>
</FOOTER>
<DETAIL>
<ROW HEIGHT="7">
<SHAPE SHOW="Even" COLOR="#D3D3D3"/>
<COUNTER LEFT="0" TOP="1" WIDTH="10" HEIGHT="5" FORMAT="#'.'"/>
<FIELD LEFT="12" TOP="1" WIDTH="150" HEIGHT="5" FIELD="Name" BOLD="1"/>
</ROW>
<SUBREPORT NAME="subColumns" PIPELINE="Bench_Columns">
<TITLE>
<ROW HEIGHT="6">
<LABEL LEFT="12" TOP="1" WIDTH="60" HEIGHT="5" TEXT="Column" BOLD="1"/>
<LABEL LEFT="75" TOP="1" WIDTH="60" HEIGHT="5" TEXT="Data type" BOLD="1"/>
</ROW>
</TITLE>
<DETAIL>
<ROW HEIGHT="5">
<FIELD LEFT="12" TOP="0" WIDTH="60" HEIGHT="5" FIELD="Name"/>
<FIELD LEFT="75" TOP="0" WIDTH="60" HEIGHT="5" FIELD="Datatype"/>
<CHECK LEFT="143" TOP="0.5" WIDTH="4" HEIGHT="4" FIELD="NotNull"/>
</ROW>
</DETAIL>
</SUBREPORT>
<ROW HEIGHT="5">
<MEMO LEFT="12" TOP="0" WIDTH="190" HEIGHT="5" FIELD="DDL" FONT="Courier New" SIZE="9"/>
</ROW>
</DETAIL>
</REPORT>
)";

constexpr int kTables = 2000;
constexpr int kColumns = 10;
constexpr int kArchives = 20;

double Ms(double seconds) { return seconds * 1000.0; }

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;

    // Both pipelines live on main's stack and are registered by address, so they have to stay in
    // place until they are unregistered at the end.
    TReportPipeline relations(QStringLiteral("Bench_Relations")), columns(QStringLiteral("Bench_Columns"));
    KLR_RegisterReportPipeline(&relations);
    KLR_RegisterReportPipeline(&columns);
    // No data set lies behind the pipeline: opening it just sets the record count, and the values
    // are computed from the record index on request.
    relations.OnOpenDataSet = [](TReportPipeline* p) { p->SetRecordCount(kTables); };
    relations.OnGetFieldValue = [&](const QString& f) -> QVariant {
        const int r = relations.RecordIndex();
        // The number is padded with zeros to four digits, so record index 7 gives TABLE_0007.
        if (f == QLatin1String("Name")) return QStringLiteral("TABLE_%1").arg(r, 4, 10, QLatin1Char('0'));
        if (f == QLatin1String("DDL")) return QStringLiteral("CREATE TABLE TABLE_%1 (ID INTEGER NOT NULL, ...);").arg(r, 4, 10, QLatin1Char('0'));
        return QVariant();
    };
    // Links detail to master: each move to another table closes and reopens the column pipeline,
    // so the subreport starts again at the first column instead of where the last table left it.
    relations.OnRecordPositionChange = [&](TReportPipeline*) {
        columns.Close();
        columns.Open();
    };
    columns.OnOpenDataSet = [](TReportPipeline* p) { p->SetRecordCount(kColumns); };
    columns.OnGetFieldValue = [&](const QString& f) -> QVariant {
        // Index 0 is an INTEGER and the only NOT NULL column; odd indices are VARCHAR(40), the
        // other even ones nullable INTEGERs.
        const int c = columns.RecordIndex();
        if (f == QLatin1String("Name")) return QStringLiteral("COLUMN_%1").arg(c);
        if (f == QLatin1String("Datatype")) return c % 2 ? QStringLiteral("VARCHAR(40)") : QStringLiteral("INTEGER");
        if (f == QLatin1String("NotNull")) return c == 0 ? QStringLiteral("True") : QStringLiteral("False");
        return QVariant();
    };

    const TReportTemplate t = KLR_ParseReportTemplate(QByteArray(kTemplate), QStringLiteral("bench_relations.rtm"));
    KStringList parameters;
    TReportEngine engine(t, parameters);

    std::printf("bench_report (%s build): relations report of %d tables of %d columns\n", KLR_BENCH_BUILD_TYPE, kTables, kColumns);
    double t0 = klrbench::Now();
    const std::vector<TReportPage> pages = engine.Prepare();
    const double layout = klrbench::Now() - t0;
    // Counts page items of every kind, not just texts, and is printed as items.
    size_t texts = 0;
    for (const TReportPage& p : pages) texts += p.Items.size();

    const QString archive = dir.filePath(QStringLiteral("relations.raf"));
    t0 = klrbench::Now();
    KLR_WriteReportArchive(archive, pages);
    const double archiveTime = klrbench::Now() - t0;

    // Both PDF files get the same page set-up, so their times can be compared. Without margins the
    // writer's width is the whole page: 8.5 inches at 600 dpi make 5,100 pixels. The caller owns
    // the returned writer.
    auto newWriter = [&](const QString& file) {
        auto* w = new QPdfWriter(file);
        w->setPageSize(QPageSize(QPageSize::Letter));
        w->setPageMargins(QMarginsF(0, 0, 0, 0));
        w->setResolution(600);
        return w;
    };
    const QString pdf = dir.filePath(QStringLiteral("relations.pdf"));
    t0 = klrbench::Now();
    {
        // The painter is declared after the writer and so ends first, as it must while its device
        // still exists. Both go at the end of the block, before the clock is read, so finishing
        // the file is part of the time.
        std::unique_ptr<QPdfWriter> writer(newWriter(pdf));
        QPainter painter(writer.get());
        const QRectF target(0, 0, writer->width(), writer->height());
        for (size_t i = 0; i < pages.size(); ++i) {
            // A new writer already has its first page, so newPage is called only between pages;
            // calling it for page 0 would leave a blank sheet in front.
            if (i > 0) writer->newPage();
            KLR_PaintReportPage(painter, pages[i], target);
        }
    }
    const double pdfTime = klrbench::Now() - t0;

    // Anchor: the same texts at the same places, drawn straight with one font
    const QString barePdf = dir.filePath(QStringLiteral("bare.pdf"));
    t0 = klrbench::Now();
    {
        std::unique_ptr<QPdfWriter> writer(newWriter(barePdf));
        QPainter painter(writer.get());
        // Maps the report's page units to the writer's pixels, taking the first page's width for
        // all pages. It needs at least one page.
        const double scale = writer->width() / double(pages.front().Width);
        painter.scale(scale, scale);
        painter.setFont(KLR_ReportFont(false, false, 100));
        for (size_t i = 0; i < pages.size(); ++i) {
            if (i > 0) writer->newPage();
            // Shapes, lines and check marks are left out, so the loop is a lower bound for the
            // text work alone. drawText takes the baseline, not the top edge, hence the shift of
            // 80 units down from the top of the rectangle.
            for (const TReportPageItem& item : pages[i].Items)
                if (item.Kind == TReportItemKind::Text || item.Kind == TReportItemKind::PageVar)
                    painter.drawText(item.Rect.topLeft() + QPoint(0, 80), item.Text);
        }
    }
    const double bareTime = klrbench::Now() - t0;

    std::printf("  %zu pages, %zu items\n", pages.size(), texts);
    std::printf("  layout (two passes)          %9.1f ms\n", Ms(layout));
    std::printf("  archive written              %9.1f ms  (%lld bytes)\n", Ms(archiveTime), QFileInfo(archive).size());
    std::printf("  PDF painted                  %9.1f ms  (%lld bytes)\n", Ms(pdfTime), QFileInfo(pdf).size());
    std::printf("  anchor: bare QPdfWriter loop %9.1f ms  (%lld bytes)\n", Ms(bareTime), QFileInfo(barePdf).size());

    // The merge of 20 archives beside a plain copy of the same bytes
    QStringList sources;
    // The copies are made before the clock starts. All parts are the same archive, so the merge
    // has 20 times its pages to renumber.
    for (int i = 0; i < kArchives; ++i) {
        const QString f = dir.filePath(QStringLiteral("part%1.raf").arg(i));
        QFile::copy(archive, f);
        sources << f;
    }
    TxjRAFMerge merge;
    merge.SourceFiles = sources;
    merge.DestinationFile = dir.filePath(QStringLiteral("merged.raf"));
    merge.RenumberPages = true;
    t0 = klrbench::Now();
    const int merged = merge.Execute();
    const double mergeTime = klrbench::Now() - t0;

    t0 = klrbench::Now();
    {
        // The block closes the output file before the clock is read, so flushing it counts. Each
        // part is read whole into memory and written unchanged.
        QFile out(dir.filePath(QStringLiteral("copied.raf")));
        out.open(QIODevice::WriteOnly);
        for (const QString& s : sources) {
            QFile in(s);
            in.open(QIODevice::ReadOnly);
            out.write(in.readAll());
        }
    }
    const double copyTime = klrbench::Now() - t0;
    std::printf("merge of %d archives (%d pages, %lld bytes)\n", kArchives, merged, merge.TotalBytes());
    std::printf("  TxjRAFMerge, renumbering     %9.1f ms\n", Ms(mergeTime));
    std::printf("  anchor: plain copy           %9.1f ms\n", Ms(copyTime));
    // Unregistered while both objects still exist, so the registry is not left with pointers to
    // destroyed pipelines.
    KLR_UnregisterReportPipeline(&columns);
    KLR_UnregisterReportPipeline(&relations);
    return 0;
}
