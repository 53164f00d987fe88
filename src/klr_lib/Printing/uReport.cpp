/*
 * Turns a loaded template into pages and sends pages to an archive file, a printer or the preview
 * window. TKLR_Report loads, prepares and prints; TReportArchiveReader takes its pages from an
 * archive, and both end in KLR_OutputReportPages, which picks the device by name. Printing lays
 * the report out first when that was not done since the last load or print. A printer that cannot
 * be started raises an exception, while a cancelled print dialog answers false.
 */
#include "uReport.h"

#include <QtCore/QFileInfo>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtPrintSupport/QPrinter>

#include "KPrompter.h"
#include "uReportEngine.h"
#include "uReportPipeline.h"

namespace {

// The paper size of the whole job comes from the first page, converted from layout units to
// inches; with no pages it is 8.5 x 11.
void SetupPrinter(QPrinter& printer, const std::vector<TReportPage>& pages, const QString& title) {
    const TReportPage* first = pages.empty() ? nullptr : &pages.front();
    const double w = first ? double(first->Width) / KLR_REPORT_UNITS_PER_INCH : 8.5;
    const double h = first ? double(first->Height) / KLR_REPORT_UNITS_PER_INCH : 11.0;
    printer.setPageSize(QPageSize(QSizeF(w, h), QPageSize::Inch, QString(), QPageSize::FuzzyMatch));
    printer.setPageOrientation(w > h ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The pages carry their own margins, so the origin must be the corner of the paper and the
    // printer must add none.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    printer.setDocName(title);
    printer.setFromTo(0, 0);
}

// Paints the pages (or the printer's chosen range) on the printer
void PaintPages(QPrinter& printer, const std::vector<TReportPage>& pages) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        // The message depends on what the printer has: an output file is blamed first, then a
        // missing printer name, then the named printer.
        const QString target = printer.outputFileName();
        if (!target.isEmpty()) throw Exception(QStringLiteral("Cannot write the file \"%1\".").arg(target));
        if (printer.printerName().isEmpty()) throw Exception(QStringLiteral("No printer is installed."));
        throw Exception(QStringLiteral("The printer \"%1\" cannot be started.").arg(printer.printerName()));
    }
    const int count = int(pages.size());
    // Pages count from 1, and 0 means no limit. With 10 pages, a range of 3 to 15 prints 3 to 10;
    // a range that starts after the last page paints none.
    int from = printer.fromPage() > 0 ? printer.fromPage() : 1;
    int to = printer.toPage() > 0 ? std::min(printer.toPage(), count) : count;
    const QRectF target(QPointF(0, 0), QSizeF(printer.width(), printer.height()));
    bool first = true;
    for (int i = from; i <= to; ++i) {
        // Called between pages only: the printer is already on its first page, and a call after
        // the last would add a blank one.
        if (!first) printer.newPage();
        first = false;
        KLR_PaintReportPage(painter, pages[i - 1], target);
    }
    if (!painter.end() && !printer.outputFileName().isEmpty())
        throw Exception(QStringLiteral("Cannot write the file \"%1\".").arg(printer.outputFileName()));
    // A PDF file that could not be written shows only at the end
    if (!printer.outputFileName().isEmpty() && !QFileInfo(printer.outputFileName()).isFile())
        throw Exception(QStringLiteral("Cannot write the file \"%1\".").arg(printer.outputFileName()));
}

}  // namespace

bool KLR_OutputReportPages(const std::vector<TReportPage>& pages, const QString& deviceType, bool showPrintDialog,
                           const QString& archiveFileName, const QString& title, QWidget* parent) {
    if (deviceType.compare(QLatin1String("ArchiveFile"), Qt::CaseInsensitive) == 0) {
        if (archiveFileName.isEmpty()) throw Exception(QStringLiteral("No archive file name is set for the report."));
        KLR_WriteReportArchive(archiveFileName, pages);
        return true;
    }
    if (deviceType.compare(QLatin1String("Printer"), Qt::CaseInsensitive) == 0) {
        QPrinter printer(QPrinter::HighResolution);
        SetupPrinter(printer, pages, title);
        if (showPrintDialog) {
            QPrintDialog dialog(&printer, parent);
            dialog.setWindowTitle(QStringLiteral("Print"));
            // An empty report still gets the range 1 to 1.
            dialog.setMinMax(1, std::max(1, int(pages.size())));
            dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
            dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
            if (Prompter().ExecDialog(dialog) != mrOk) return false;
            // Drops numbers left in the printer when the user did not choose a page range, since
            // PaintPages would follow them.
            if (printer.printRange() != QPrinter::PageRange) printer.setFromTo(0, 0);
        }
        PaintPages(printer, pages);
        return true;
    }
    if (deviceType.compare(QLatin1String("Screen"), Qt::CaseInsensitive) == 0) {
        QPrinter printer(QPrinter::HighResolution);
        SetupPrinter(printer, pages, title);
        QPrintPreviewDialog dialog(&printer, parent);
        dialog.setWindowTitle(title.isEmpty() ? QStringLiteral("Print Preview") : QStringLiteral("Print Preview - %1").arg(title));
        // The preview can ask for painting again, so the handler draws the full set from the first
        // page. The pages are held by reference, which works because the dialog runs and ends
        // inside this call.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&pages](QPrinter* p) {
            QPainter painter(p);
            const QRectF target(QPointF(0, 0), QSizeF(p->width(), p->height()));
            for (size_t i = 0; i < pages.size(); ++i) {
                if (i > 0) p->newPage();
                KLR_PaintReportPage(painter, pages[i], target);
            }
        });
        Prompter().ExecDialog(dialog);
        return true;
    }
    throw Exception(QStringLiteral("The report device \"%1\" is not known.").arg(deviceType));
}

TKLR_Report::TKLR_Report() = default;
TKLR_Report::~TKLR_Report() = default;

void TKLR_Report::LoadFromFile(const QString& fileName) {
    // Dropped before loading, so that a throw leaves neither the old template nor its pages. The
    // parameters stay.
    m_template.reset();
    m_pages.clear();
    m_prepared = false;
    m_template = KLR_LoadReportTemplate(fileName);
}

const TReportTemplate& TKLR_Report::Template() const {
    if (!m_template) throw Exception(QStringLiteral("No report template is loaded."));
    return *m_template;
}

const std::vector<TReportPage>& TKLR_Report::PrepareReport() {
    const TReportTemplate& t = Template();
    // Parameters the template declares count unless the caller gives them
    KStringList parameters = m_parameters;
    // Works on the copy, so m_parameters keeps just what the caller gave. Example: declared
    // "Rows=5" and given "Rows=9" leaves 9.
    for (const auto& [name, value] : t.Parameters)
        if (parameters.IndexOfName(name) < 0 && !name.isEmpty()) parameters.Add(name + QLatin1Char('=') + value);
    TReportEngine engine(t, parameters);
    m_pages = engine.Prepare();
    m_prepared = true;
    return m_pages;
}

bool TKLR_Report::Print() {
    if (!m_prepared) PrepareReport();
    // Cleared before the output, so a cancelled or failed print has to be prepared again as well.
    m_prepared = false;  // the next print prepares anew
    if (DeviceType.compare(QLatin1String("ArchiveFile"), Qt::CaseInsensitive) == 0 && !AllowPrintToArchive)
        throw Exception(QStringLiteral("Printing to an archive file is not allowed for this report."));
    return KLR_OutputReportPages(m_pages, DeviceType, ShowPrintDialog, ArchiveFileName, Template().Name, Parent);
}

// Does nothing without a template. Names that are not registered are skipped here, while preparing
// throws for them.
void TKLR_Report::ClosePipelines() {
    if (!m_template) return;
    for (const QString& name : m_template->PipelineNames())
        if (TReportPipeline* p = KLR_FindReportPipeline(name)) p->Close();
}

bool TReportArchiveReader::Print() {
    const std::vector<TReportPage> pages = ReadPages();
    // For an archive "a.b.raf" without a title this gives "a.b".
    const QString title = Title.isEmpty() ? QFileInfo(ArchiveFileName).completeBaseName() : Title;
    return KLR_OutputReportPages(pages, DeviceType, ShowPrintDialog, QString(), title, Parent);
}
