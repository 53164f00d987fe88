/*
 * Paints a filled panel whose edges carry pairs of dark and light lines. The setters store a value
 * and ask for a repaint; SetBevel also renews the contents margins, which a layout reads. Lines
 * works out the line pairs from the current size, and paintEvent draws them between the outer
 * frame and the caption.
 */
#include "uBevelPanel.h"

#include <QtGui/QPainter>

// The fill colour is read from the palette once, here; the frame, line and caption colours are
// read at every paint.
TBevelPanel::TBevelPanel(QWidget* parent) : QWidget(parent), m_color(palette().color(QPalette::Button)) {
    resize(100, 30);
    UpdateMargins();
}

void TBevelPanel::UpdateMargins() {
    setContentsMargins(m_bevel & bvLeft ? 1 : 0, m_bevel & bvTop ? 1 : 0, m_bevel & bvRight ? 1 : 0, m_bevel & bvBottom ? 1 : 0);
}

void TBevelPanel::SetBevel(TBorder bevel) {
    if (bevel == m_bevel) return;
    m_bevel = bevel;
    UpdateMargins();
    update();
}

void TBevelPanel::SetBevelType(TBevelType type) {
    m_type = type;
    update();
}

void TBevelPanel::SetCaption(const QString& caption) {
    m_caption = caption;
    update();
}

void TBevelPanel::SetColor(const QColor& color) {
    m_color = color;
    update();
}

QList<TBevelPanel::TLine> TBevelPanel::Lines() const {
    const int w = width(), h = height();
    QList<TLine> lines;
    // A is the shadow colour for an inset bevel, the highlight for an outset one
    auto pair = [&](QPoint a1, QPoint a2, QPoint b1, QPoint b2) {
        lines.append({a1, a2, m_type == btInset});
        lines.append({b1, b2, m_type != btInset});
    };
    // At 100x30 an inset bottom bevel is a shadow line on row 28 and a highlight on row 29. Sides
    // added later are drawn over earlier ones where they cross, so the order decides the corners.
    if (m_bevel & bvBottom) pair({0, h - 2}, {w - 1, h - 2}, {0, h - 1}, {w - 1, h - 1});
    if (m_bevel & bvRight) pair({w - 2, 0}, {w - 2, h - 1}, {w - 1, 0}, {w - 1, h - 1});
    if (m_bevel & bvTop) pair({0, 0}, {w - 1, 0}, {0, 1}, {w - 1, 1});
    if (m_bevel & bvLeft) pair({0, 0}, {0, h - 1}, {1, 0}, {1, h - 1});
    return lines;
}

void TBevelPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::Button));
    p.setBrush(m_color);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QColor shadow = palette().color(QPalette::Dark), light = palette().color(QPalette::Light);
    for (const TLine& line : Lines()) {
        p.setPen(line.Shadow ? shadow : light);
        // The end point is not drawn
        QPoint to = line.To;
        // QPainter draws both ends of a line, so the end moves back one pixel along it: (0, 28) to
        // (99, 28) is painted up to x 98.
        if (line.From.y() == line.To.y()) to.rx() -= 1;
        else to.ry() -= 1;
        p.drawLine(line.From, to);
    }
    // Two pixels stay free on all sides, the width of one line pair, so this fill leaves the bevel
    // intact.
    const QRect inner = rect().adjusted(2, 2, -2, -2);
    p.fillRect(inner, m_color);
    if (!m_caption.isEmpty()) {
        p.setPen(palette().color(QPalette::ButtonText));
        const int lh = fontMetrics().height();
        const QRect band(inner.left(), (inner.top() + inner.bottom() - lh) / 2, inner.width(), lh);
        p.drawText(band, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, m_caption);
    }
}
