/*
 * Lays a template out over the records of its pipelines and paints the resulting pages. Prepare
 * walks the master records and hands the detail blocks to EmitBlocks, which recurses through
 * regions and subreports down to single rows; a row is then placed whole or split over pages. The
 * position m_y moves down between m_bodyTop and m_bodyBottom, which NewPage sets after measuring
 * the footer and placing the header. Page numbers are filled in last, when the total is known.
 * Measuring and painting share KLR_ReportFont, so text wrapped here fits when it is drawn.
 */
#include "uReportEngine.h"

#include <algorithm>
#include <map>

#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>

#include "uReportPipeline.h"

namespace {

// The text broken into lines no wider than `width`, at word boundaries where it can be
std::vector<QString> WrapText(const QString& text, const TRptItem& item, int width) {
    // Splits at line breaks first and then wraps each paragraph by itself. Blank lines between
    // texts stay and those at the end go: "a\n\nb\n\n" gives "a", "", "b". An empty text gives no
    // lines at all.
    std::vector<QString> lines;
    QString t = text;
    // The pair is replaced before the single \r; the other way round "\r\n" would turn into two
    // line breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\t'), QLatin1String("    "));
    const QFont font = KLR_ReportFont(item.Mono, item.Bold, item.FontSize10);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& paragraph : t.split(QLatin1Char('\n'))) {
        if (paragraph.isEmpty()) {
            lines.emplace_back();
            continue;
        }
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // A width of zero or less becomes 1, so the text breaks into very short lines instead
            // of getting a meaningless width.
            line.setLineWidth(width > 0 ? width : 1);
            lines.push_back(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
    }
    while (!lines.empty() && lines.back().trimmed().isEmpty()) lines.pop_back();
    return lines;
}

}  // namespace

QFont KLR_ReportFont(bool mono, bool bold, int fontSize10) {
    QFont font(mono ? QStringLiteral("Courier New") : QStringLiteral("Arial"));
    font.setStyleHint(mono ? QFont::TypeWriter : QFont::SansSerif);
    // The size is in pixels because one pixel stands for one layout unit, both in measuring and
    // under the scaled painter: 90 is a 9 pt font. setPixelSize needs a value above zero.
    font.setPixelSize(qMax(1, fontSize10));  // 1 pt = 10 layout units
    font.setBold(bold);
    return font;
}

const QFontMetricsF& TReportEngine::Metrics(bool mono, bool bold, int size10) {
    // The two lowest bits hold mono and bold, so different fonts cannot share a key: size 90 gives
    // 360 to 363, and size 91 starts at 364.
    const int key = size10 * 4 + (mono ? 2 : 0) + (bold ? 1 : 0);
    auto it = m_metrics.find(key);
    if (it == m_metrics.end()) it = m_metrics.emplace(key, QFontMetricsF(KLR_ReportFont(mono, bold, size10))).first;
    return it->second;
}

// The time is taken once, so date and time items agree on all pages however long the layout takes.
TReportEngine::TReportEngine(const TReportTemplate& reportTemplate, const KStringList& parameters)
    : PrintDate(QDateTime::currentDateTime()), m_template(reportTemplate), m_parameters(parameters) {}

// Throws instead of answering null, so the callers use the result without a test.
TReportPipeline* TReportEngine::FindPipeline(const QString& name) const {
    TReportPipeline* p = KLR_FindReportPipeline(name);
    if (!p)
        throw EReportTemplateError(QStringLiteral("The report template \"%1\" reads the data pipeline \"%2\", which no module has registered.")
                                       .arg(m_template.FileName, name));
    return p;
}

// A block goes away when one of its parameters is exactly "1", the form in which the options
// dialog reports an unchecked box, or when the named field of the current record is blank. Without
// a pipeline in the context the field test does not count.
bool TReportEngine::Hidden(const TRptBlock& block, const Context& ctx) const {
    for (const QString& p : block.HideParams)
        if (m_parameters.Values(p) == QLatin1String("1")) return true;
    if (!block.HideIfEmpty.isEmpty() && ctx.Pipeline && ctx.Pipeline->GetFieldText(block.HideIfEmpty).trimmed().isEmpty())
        return true;
    return false;
}

std::vector<TReportPage> TReportEngine::Prepare() {
    m_pages.clear();
    TReportPipeline* master = FindPipeline(m_template.Pipeline);
    // Every pipeline the template reads must exist before anything is printed; each starts
    // closed, so that it counts anew for this report
    for (const QString& name : m_template.PipelineNames()) FindPipeline(name)->Close();
    master->Open();
    // The counter is 0 until the first record is emitted, so the first page's header and footer
    // see 0.
    m_masterContext = Context{master, 0};
    const int count = master->RecordCount();
    // Comes before NewPage, because the header and footer of the first page may read fields of the
    // first record. With no records there is still one page, holding just those two bands.
    if (count > 0) master->MoveTo(0);
    NewPage();
    for (int r = 0; r < count; ++r) {
        // Record 0 is already current from above.
        if (r > 0) master->MoveTo(r);
        m_masterContext.Counter = r + 1;
        EmitBlocks(m_template.Detail, m_masterContext, false);
    }
    // Second pass: the page variables now that the page total is known
    const int total = int(m_pages.size());
    // PlaceFragment left these items without text, since the total was unknown then. On the second
    // of 5 pages they are formatted with 2 and 5.
    for (int i = 0; i < total; ++i)
        for (TReportPageItem& item : m_pages[i].Items)
            if (item.Kind == TReportItemKind::PageVar) item.Text = KLR_PageVariableText(item.VarKind, i + 1, total);
    return std::move(m_pages);
}

// Measures a band without placing it. The cells get no lines, so a wrapped item counts with its
// designed height, and subreports count nothing because EmitBlocks leaves them out of fixed bands.
int TReportEngine::BandHeight(const std::vector<TRptBlock>& blocks, const Context& ctx) {
    int h = 0;
    for (const TRptBlock& b : blocks) {
        if (Hidden(b, ctx)) continue;
        if (b.Kind == TRptBlockKind::Row) {
            std::vector<Cell> cells;
            for (const TRptItem& item : b.Items) cells.push_back(Cell{&item, {}, 0, false});
            h += NaturalHeight(b, cells);
        } else if (b.Kind == TRptBlockKind::Region) {
            h += BandHeight(b.Blocks, ctx);
        }
    }
    return h;
}

// Starts a page and sets the limits of its body. Both bands use the master record, even when a
// subreport row caused the break.
void TReportEngine::NewPage() {
    const bool rowFirst = m_rowFirst;  // the row being placed, if any, goes on afterwards
    TReportPage page;
    page.Width = m_template.PageWidth;
    page.Height = m_template.PageHeight;
    m_pages.push_back(std::move(page));
    const int footer = BandHeight(m_template.Footer, m_masterContext);
    // The footer is measured first because the body has to end above it: height 7920, bottom
    // margin 360 and a footer of 240 give 7320.
    m_bodyBottom = m_template.PageHeight - m_template.MarginBottom - footer;
    m_y = m_bodyBottom;
    EmitBlocks(m_template.Footer, m_masterContext, true);
    m_y = m_template.MarginTop;
    EmitBlocks(m_template.Header, m_masterContext, true);
    m_bodyTop = m_y;
    // The band rows have changed the flag in between; a row split over two pages would otherwise
    // lose or repeat its first-fragment height.
    m_rowFirst = rowFirst;
}

void TReportEngine::EmitBlocks(const std::vector<TRptBlock>& blocks, const Context& ctx, bool fixedBand) {
    for (const TRptBlock& block : blocks) {
        if (Hidden(block, ctx)) continue;
        switch (block.Kind) {
        case TRptBlockKind::Row: EmitRow(block, ctx, fixedBand); break;
        case TRptBlockKind::Region: EmitBlocks(block.Blocks, ctx, fixedBand); break;
        case TRptBlockKind::SubReport: {
            // A subreport can break pages, and NewPage emits the bands itself, so it is left out
            // of headers and footers.
            if (fixedBand) break;
            TReportPipeline* detail = FindPipeline(block.Pipeline);
            // Opened on first use and left open for the next master record; the record count is
            // asked for again each time the block runs.
            if (!detail->Active()) detail->Open();
            const int n = detail->RecordCount();
            for (int r = 0; r < n; ++r) {
                detail->MoveTo(r);
                // The counter starts at 1 again for each run of the subreport, so numbering and
                // shading restart as well.
                const Context inner{detail, r + 1};
                // The title is emitted with the first detail record current; without records there
                // is no title.
                if (r == 0) EmitBlocks(block.Title, inner, false);
                EmitBlocks(block.Blocks, inner, false);
            }
            break;
        }
        }
    }
}

QString TReportEngine::ItemText(const TRptItem& item, const Context& ctx) const {
    switch (item.Kind) {
    case TRptItemKind::Label: return item.Text;
    case TRptItemKind::Field:
    case TRptItemKind::Memo:
    case TRptItemKind::Check: {
        // An item naming its own pipeline reads that one's current record, otherwise the record of
        // the surrounding block. An unregistered name gives an empty text.
        TReportPipeline* p = item.Pipeline.isEmpty() ? ctx.Pipeline : KLR_FindReportPipeline(item.Pipeline);
        return p ? p->GetFieldText(item.Field) : QString();
    }
    case TRptItemKind::Counter: return KLR_FormatReportNumber(item.Format, ctx.Counter);
    case TRptItemKind::SysVar:
        // Page variables have no text yet; Prepare fills them in at the end.
        return KLR_IsPageVariable(item.VarKind) ? QString() : KLR_FormatReportDateTime(item.Format, PrintDate);
    default: return QString();
    }
}

// The height of what is still to be placed. The row's own height counts for the first fragment
// only, and a cell already begun continues from the top of the page body without its offset.
// Example: offset 20 and 5 lines of 100 need 520; with 3 lines placed, the other 2 need 200.
// Shapes are left out because they take the height of the row.
int TReportEngine::NaturalHeight(const TRptBlock& row, const std::vector<Cell>& cells) const {
    int h = m_rowFirst ? row.Height : 0;
    for (const Cell& c : cells) {
        const TRptItem& item = *c.Item;
        if (item.Wrap) {
            const int top = c.Printed ? 0 : item.Top;
            h = std::max(h, top + std::max(c.Printed ? 0 : item.Height, int(c.Lines.size()) * c.LineHeight));
        } else if (!c.Printed && item.Kind != TRptItemKind::Shape) {
            h = std::max(h, item.Top + item.Height);
        }
    }
    return h;
}

void TReportEngine::AddText(const TRptItem& item, const QRect& rect, const QString& text) {
    TReportPageItem out;
    out.Kind = TReportItemKind::Text;
    out.Rect = rect;
    out.Align = item.Align;
    out.Bold = item.Bold;
    out.Mono = item.Mono;
    out.FontSize10 = item.FontSize10;
    out.Text = text;
    m_pages.back().Items.push_back(std::move(out));
}

// Places the row, or the part of it that fits, at m_y and answers the height used; the caller
// moves m_y. With `all` set everything is placed, even past the available height. Otherwise each
// wrapped cell gives up the lines that fit and keeps the rest for the next call.
int TReportEngine::PlaceFragment(const TRptBlock& row, std::vector<Cell>& cells, const Context& ctx, int available, bool all) {
    // How much of each cell goes on this page
    std::vector<int> take(cells.size(), 0);
    int height = m_rowFirst ? row.Height : 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell& c = cells[i];
        const TRptItem& item = *c.Item;
        if (item.Kind == TRptItemKind::Shape) continue;
        const int top = c.Printed ? 0 : item.Top;
        if (item.Wrap) {
            int n = int(c.Lines.size());
            // With 350 available, offset 20 and lines of 100 this takes 3 lines. An offset beyond
            // the available height would give a negative count, hence the clamp to 0.
            if (!all) n = std::clamp((available - top) / std::max(1, c.LineHeight), 0, n);
            take[i] = n;
            // A cell that was begun earlier and adds no line here takes no height either.
            if (n > 0 || !c.Printed) height = std::max(height, top + std::max(c.Printed ? 0 : std::min(item.Height, available), n * c.LineHeight));
        } else if (!c.Printed) {
            height = std::max(height, item.Top + item.Height);
        }
    }
    if (!all) height = std::min(height, available);
    const int x0 = m_template.MarginLeft;
    const int rowWidth = m_template.PageWidth - m_template.MarginLeft - m_template.MarginRight;
    TReportPage& page = m_pages.back();
    // Shapes first, so that texts are painted over them
    for (Cell& c : cells) {
        const TRptItem& item = *c.Item;
        if (item.Kind != TRptItemKind::Shape) continue;
        // Shading follows the record counter and not the position on the page, so both parts of a
        // split row look the same.
        const bool even = ctx.Counter % 2 == 0;
        if (item.Show.compare(QLatin1String("Even"), Qt::CaseInsensitive) == 0 && !even) continue;
        if (item.Show.compare(QLatin1String("Odd"), Qt::CaseInsensitive) == 0 && even) continue;
        TReportPageItem out;
        out.Kind = TReportItemKind::Fill;
        // The fill is as high as this fragment, so a split row is shaded on both pages. A width of
        // zero or less runs to the right margin.
        out.Rect = QRect(x0 + item.Left, m_y, item.Width > 0 ? item.Width : rowWidth - item.Left, height);
        out.Color = item.Color;
        page.Items.push_back(out);
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        Cell& c = cells[i];
        const TRptItem& item = *c.Item;
        if (item.Kind == TRptItemKind::Shape) continue;
        const int top = c.Printed ? 0 : item.Top;
        const int width = item.Width > 0 ? item.Width : rowWidth - item.Left;
        if (item.Wrap) {
            for (int l = 0; l < take[i]; ++l)
                AddText(item, QRect(x0 + item.Left, m_y + top + l * c.LineHeight, width, c.LineHeight), c.Lines[l]);
            // Lines placed here leave the cell; what remains is how EmitRow sees that another page
            // is needed.
            c.Lines.erase(c.Lines.begin(), c.Lines.begin() + take[i]);
            c.Printed = true;
            continue;
        }
        // Fixed items belong to the first fragment and are not repeated on the next page.
        if (c.Printed) continue;
        c.Printed = true;
        const QRect rect(x0 + item.Left, m_y + item.Top, width, item.Height);
        TReportPageItem out;
        out.Rect = rect;
        out.Align = item.Align;
        out.Bold = item.Bold;
        out.Mono = item.Mono;
        out.FontSize10 = item.FontSize10;
        switch (item.Kind) {
        case TRptItemKind::Line:
            out.Kind = TReportItemKind::Line;
            // Only the top edge is drawn, from left to right.
            out.Rect.setHeight(0);
            page.Items.push_back(out);
            break;
        case TRptItemKind::Check:
            out.Kind = TReportItemKind::Check;
            out.Checked = ItemText(item, ctx).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
            page.Items.push_back(out);
            break;
        case TRptItemKind::SysVar:
            // Stored as a page variable with no text; other system variables fall through and are
            // printed as plain text.
            if (KLR_IsPageVariable(item.VarKind)) {
                out.Kind = TReportItemKind::PageVar;
                out.VarKind = item.VarKind;
                page.Items.push_back(out);
                break;
            }
            [[fallthrough]];
        default: {
            const QFontMetricsF& fm = Metrics(item.Mono, item.Bold, item.FontSize10);
            QString text = ItemText(item, ctx);
            // A fixed item is a single line: breaks become spaces, and a text too wide for the
            // item ends in an ellipsis.
            text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            AddText(item, rect, fm.elidedText(text, Qt::ElideRight, width));
            break;
        }
        }
    }
    // From now on the row's own height no longer counts, so a continued row takes just the room
    // its remaining lines need.
    m_rowFirst = false;
    return height;
}

void TReportEngine::EmitRow(const TRptBlock& row, const Context& ctx, bool fixedBand) {
    const int rowWidth = m_template.PageWidth - m_template.MarginLeft - m_template.MarginRight;
    std::vector<Cell> cells;
    cells.reserve(row.Items.size());
    for (const TRptItem& item : row.Items) {
        Cell c{&item, {}, 0, false};
        if (item.Wrap) {
            // Rounds up to whole units, so that lines do not overlap: 103.2 gives 104 and 103.0
            // stays 103.
            c.LineHeight = int(Metrics(item.Mono, item.Bold, item.FontSize10).lineSpacing() + 0.999);
            c.Lines = WrapText(ItemText(item, ctx), item, item.Width > 0 ? item.Width : rowWidth - item.Left);
        }
        cells.push_back(std::move(c));
    }
    m_rowFirst = true;
    if (fixedBand) {
        // Bands are placed in one go and never break the page; a break here would call NewPage
        // from within NewPage.
        m_y += PlaceFragment(row, cells, ctx, 0, true);
        return;
    }
    // Each turn places the rest of the row, places a part and goes on, or moves to a new page.
    // Example: 5 lines of 100 with 350 available place 3 lines, start a page and place the other
    // 2.
    for (;;) {
        const int natural = NaturalHeight(row, cells);
        const int available = m_bodyBottom - m_y;
        if (natural <= available) {
            m_y += PlaceFragment(row, cells, ctx, available, true);
            return;
        }
        // True when nothing stands in the body yet. Another page would give no more room, so
        // without this test a row that is too tall would ask for new pages forever.
        const bool fresh = m_y <= m_bodyTop;
        // Does anything of the row fit here: every unprinted fixed item, and a line of a memo?
        bool fixedFit = true, lineFit = false, splittable = false;
        for (const Cell& c : cells) {
            const TRptItem& item = *c.Item;
            if (item.Kind == TRptItemKind::Shape) continue;
            if (item.Wrap) {
                if (c.Lines.size() > 1) splittable = true;
                if (!c.Lines.empty() && (c.Printed ? 0 : item.Top) + c.LineHeight <= available) lineFit = true;
            } else if (!c.Printed && item.Top + item.Height > available) {
                fixedFit = false;
            }
        }
        // A row is split only if its fixed items and at least one text line fit here; otherwise it
        // moves to the next page as a whole.
        if (!splittable || !fixedFit || !lineFit) {
            if (!fresh) {
                NewPage();
                continue;
            }
            // Taller than a whole page and not splittable here: print it and let it run over
            m_y += PlaceFragment(row, cells, ctx, available, !splittable || !lineFit);
            // Everything was placed in these cases. What goes on is a row whose fixed item is too
            // tall but whose text can still be split.
            if (!splittable || !lineFit) return;
        } else {
            // At least one line fits here, so each split shortens the rest and the loop comes to
            // an end.
            m_y += PlaceFragment(row, cells, ctx, available, false);
        }
        bool rest = false;
        for (const Cell& c : cells) rest |= c.Item->Wrap && !c.Lines.empty();
        if (!rest) return;
        NewPage();
    }
}

void KLR_PaintReportPage(QPainter& painter, const TReportPage& page, const QRectF& target) {
    // A page without size would lead to a division by zero below.
    if (page.Width <= 0 || page.Height <= 0) return;
    // The smaller ratio keeps the proportions and the whole page inside the target: a page of 6120
    // x 7920 on 612 x 1000 is scaled by 0.1, and the room left over stays at the bottom.
    const double scale = std::min(target.width() / page.Width, target.height() / page.Height);
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    painter.fillRect(QRect(0, 0, page.Width, page.Height), Qt::white);
    for (const TReportPageItem& item : page.Items) {
        switch (item.Kind) {
        case TReportItemKind::Fill:
            painter.fillRect(item.Rect, QColor(QRgb(item.Color)));
            break;
        case TReportItemKind::Line:
            // Pen widths are layout units under the scaling, so 7 is 0.7 pt on a page at full
            // size.
            painter.setPen(QPen(QColor(QRgb(item.Color)), 7));
            painter.drawLine(item.Rect.topLeft(), item.Rect.topRight());
            break;
        case TReportItemKind::Check: {
            // The box is square, at most 80 units wide and centred in height: an item of 100 x 120
            // gets a box of 80, placed 20 below its top.
            const int side = std::min({item.Rect.width(), item.Rect.height(), 80});
            const QRect box(item.Rect.x(), item.Rect.y() + (item.Rect.height() - side) / 2, side, side);
            painter.setPen(QPen(Qt::black, 5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(box);
            if (item.Checked) {
                painter.setPen(QPen(Qt::black, 10));
                // The tick is two strokes meeting at b, given as fractions of the side so that it
                // scales with the box.
                const QPointF a(box.left() + side * 0.2, box.top() + side * 0.55);
                const QPointF b(box.left() + side * 0.42, box.top() + side * 0.78);
                const QPointF c(box.left() + side * 0.82, box.top() + side * 0.22);
                painter.drawLine(a, b);
                painter.drawLine(b, c);
            }
            break;
        }
        case TReportItemKind::Text:
        case TReportItemKind::PageVar: {
            painter.setFont(KLR_ReportFont(item.Mono, item.Bold, item.FontSize10));
            painter.setPen(Qt::black);
            // Wrapped text arrives as one item per line and fixed text without breaks, so nothing
            // is wrapped again while painting.
            const int align = (item.Align == TReportAlign::Center ? Qt::AlignHCenter
                               : item.Align == TReportAlign::Right ? Qt::AlignRight
                                                                   : Qt::AlignLeft) |
                              Qt::AlignTop | Qt::TextSingleLine;
            painter.drawText(item.Rect, align, item.Text);
            break;
        }
        case TReportItemKind::End: break;
        }
    }
    // Undoes the scaling and offset, since the same painter is used for the next page.
    painter.restore();
}
