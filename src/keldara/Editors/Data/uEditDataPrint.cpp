/*
 * Lays out and paints a data set as a paged table in one pass. Column widths are measured first,
 * from the headings and a sample of rows, and turned into a list of column edges that every page
 * reuses. The page loop then draws title, headings, as many rows as fit and the page number,
 * carrying the row index from page to page. Cell texts come through CellText both when measuring
 * and when drawing.
 */
#include "uEditDataPrint.h"

#include <algorithm>
#include <vector>

#include <QtGui/QFontMetrics>
#include <QtGui/QPagedPaintDevice>
#include <QtGui/QPainter>

#include "uKLR_DataSet.h"

namespace {

constexpr int kSampleRows = 50;  // rows measured for the column widths

// A field that throws while its text is built prints as an empty cell, so one bad value does not
// end the job halfway.
QString CellText(const KDataSet& ds, int row, int column) {
    KDataSet::RowScope scope(ds, row);
    try {
        return ds.Field(column)->DisplayText();
    } catch (const std::exception&) {
        return QString();
    }
}

}  // namespace

int EDITDATA_PrintDataSet(QPagedPaintDevice& device, const KDataSet& ds, const QString& title, const QFont& font) {
    QPainter painter;
    if (!painter.begin(&device)) throw Exception(QStringLiteral("The printer could not be started."));
    QFont body = font;
    // A font sized in pixels reports a point size of -1, so it prints at 8 points, as does any
    // smaller font.
    body.setPointSize(qMax(font.pointSize(), 8));
    QFont bold = body;
    bold.setBold(true);
    painter.setFont(body);
    // Metrics are taken for the device because its resolution differs from the screen's; screen
    // metrics would give wrong widths and row heights.
    const QFontMetrics fm(body, &device);
    const QFontMetrics bm(bold, &device);
    const QRect page = painter.viewport();
    const int pad = fm.horizontalAdvance(QLatin1Char(' '));
    const int rowHeight = fm.height() + pad / 2;
    const int columns = ds.FieldCount();
    const int rows = ds.RecordCount();

    // Natural widths, then shares of the page
    std::vector<double> natural(size_t(qMax(columns, 0)), 0);
    for (int c = 0; c < columns; ++c) {
        natural[size_t(c)] = bm.horizontalAdvance(ds.Field(c)->FieldName());
        for (int r = 0; r < std::min(rows, kSampleRows); ++r)
            natural[size_t(c)] = std::max<double>(natural[size_t(c)], fm.horizontalAdvance(CellText(ds, r, c)));
        // The padding added here is taken off again, one pad on each side, when a cell is drawn.
        natural[size_t(c)] = std::max<double>(natural[size_t(c)], 4 * fm.horizontalAdvance(QLatin1Char('W'))) + 2 * pad;
    }
    double total = 0;
    for (double w : natural) total += w;
    // Columns are only ever shrunk, never stretched. With a total of 3000 on a page 2000 wide the
    // scale is 2/3, and a column of 600 gets 400.
    const double scale = total > page.width() ? page.width() / total : 1.0;
    // Holds one edge more than there are columns: column c runs from x[c] to x[c + 1], and the
    // last edge ends the line under the headings.
    std::vector<int> x(size_t(columns) + 1, page.left());
    for (int c = 0; c < columns; ++c) x[size_t(c) + 1] = x[size_t(c)] + int(natural[size_t(c)] * scale);

    int pages = 0;
    int row = 0;
    // The test comes last so that a data set without rows still prints one page with its headings.
    do {
        // Starting the painter already opened the first page, so a new one is asked for only from
        // the second on.
        if (pages > 0) device.newPage();
        ++pages;
        int y = page.top();
        if (!title.isEmpty()) {
            painter.setFont(bold);
            painter.drawText(QRect(page.left(), y, page.width(), bm.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
            y += bm.height() + rowHeight / 2;
        }
        painter.setFont(bold);
        for (int c = 0; c < columns; ++c) {
            const QRect cell(x[size_t(c)] + pad, y, x[size_t(c) + 1] - x[size_t(c)] - 2 * pad, rowHeight);
            painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, bm.elidedText(ds.Field(c)->FieldName(), Qt::ElideRight, cell.width()));
        }
        y += rowHeight;
        painter.drawLine(page.left(), y, x[size_t(columns)], y);
        painter.setFont(body);
        // One row height is kept free at the bottom for the page number; a row is drawn only if it
        // ends above it.
        const int foot = page.bottom() - rowHeight;
        while (row < rows && y + rowHeight <= foot) {
            for (int c = 0; c < columns; ++c) {
                const QRect cell(x[size_t(c)] + pad, y, x[size_t(c) + 1] - x[size_t(c)] - 2 * pad, rowHeight);
                painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(CellText(ds, row, c), Qt::ElideRight, cell.width()));
            }
            y += rowHeight;
            ++row;
        }
        painter.drawText(QRect(page.left(), foot, page.width(), rowHeight), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Page %1").arg(pages));
    } while (row < rows);
    painter.end();
    return pages;
}
