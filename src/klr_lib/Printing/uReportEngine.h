// Lays a report template out into prepared pages, and paints prepared pages.
//
// TReportEngine walks the template's master pipeline: for each master record it moves the
// pipeline (its record-position handler refreshes the detail pipelines) and prints the detail
// band; subreports walk their detail pipeline the same way. Rows stretch to the wrapped height
// of their memos and wrapping fields, and a memo taller than what is left of a page continues on
// the next one. Page header and footer are printed on every page; page variables get their
// texts once every page is laid out, so "vtPageCount" and "vtPageSetDesc" know the page total.
//
// Texts are measured with the fonts the painter uses (Courier New for the fixed font, the
// application's sans serif otherwise), sized in layout units, so a page looks the same on the
// screen, in a PDF file and on paper. Needs a QGuiApplication; main thread only.
#pragma once

#include <map>
#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QRectF>
#include <QtGui/QFontMetricsF>

#include "uKLR_StringList.h"
#include "uReportArchive.h"
#include "uReportTemplate.h"

class QFont;
class QPainter;
class TReportPipeline;

class TReportEngine {
public:
    TReportEngine(const TReportTemplate& reportTemplate, const KStringList& parameters);

    // The time the print date shows (now, unless set)
    QDateTime PrintDate;

    // Lays the report out; raises EReportTemplateError for a pipeline no module registered
    std::vector<TReportPage> Prepare();

private:
    struct Context {
        TReportPipeline* Pipeline = nullptr;
        int Counter = 0;  // the running number of the band's record, from 1
    };
    struct Cell {
        const TRptItem* Item = nullptr;
        std::vector<QString> Lines;  // wrapping items: the lines still to print
        int LineHeight = 0;
        bool Printed = false;        // non-wrapping items print in the first fragment only
    };

    TReportPipeline* FindPipeline(const QString& name) const;
    bool Hidden(const TRptBlock& block, const Context& ctx) const;
    void NewPage();
    void EmitBlocks(const std::vector<TRptBlock>& blocks, const Context& ctx, bool fixedBand);
    void EmitRow(const TRptBlock& row, const Context& ctx, bool fixedBand);
    int NaturalHeight(const TRptBlock& row, const std::vector<Cell>& cells) const;
    int PlaceFragment(const TRptBlock& row, std::vector<Cell>& cells, const Context& ctx, int available, bool all);
    void AddText(const TRptItem& item, const QRect& rect, const QString& text);
    QString ItemText(const TRptItem& item, const Context& ctx) const;
    int BandHeight(const std::vector<TRptBlock>& blocks, const Context& ctx);
    const QFontMetricsF& Metrics(bool mono, bool bold, int fontSize10);

    const TReportTemplate& m_template;
    const KStringList& m_parameters;
    std::vector<TReportPage> m_pages;
    int m_y = 0;
    int m_bodyBottom = 0;
    int m_bodyTop = 0;
    bool m_rowFirst = true;  // the row being placed has not printed a fragment yet
    Context m_masterContext;
    std::map<int, QFontMetricsF> m_metrics;  // by font
};

// The font of a text item: pixel size in layout units
QFont KLR_ReportFont(bool mono, bool bold, int fontSize10);
// Paints one page into `target` (device coordinates of the painter), keeping its proportions
void KLR_PaintReportPage(QPainter& painter, const TReportPage& page, const QRectF& target);
