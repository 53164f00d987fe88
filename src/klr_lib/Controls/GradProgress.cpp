/*
 * Paints a gradient bar into an off-screen image and copies its inner rectangle into the widget,
 * inside the bevel. Position and maximum become a count of filled pixels, and both the gradient
 * and the percentage come from that count. Painting reads the split colour components, not the two
 * colours, so UpdateDeltas has to follow each change of the start or end colour.
 */
#include "GradProgress.h"

#include "uKLR_Colors.h"

#include <cmath>

#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

qint64 KLR_MulDiv(qint64 a, qint64 b, qint64 c) {
    if (c == 0) return -1;
    // 128 bits hold the product of any two 64-bit values, so only the quotient has to fit into 64
    // bits.
    __int128 p = __int128(a) * b;
    const bool negative = (p < 0) != (c < 0);
    __int128 ap = p < 0 ? -p : p;
    // Widened before the sign change, because the smallest 64-bit value has no positive
    // counterpart in 64 bits.
    __int128 ac = c < 0 ? -__int128(c) : __int128(c);
    // Half the divisor is added to the magnitude and the sign put back later: 5 * 1 / 2 gives (5 +
    // 1) / 2 = 3, and -5 * 1 / 2 gives -3.
    __int128 q = (ap + ac / 2) / ac;  // half away from zero
    return qint64(negative ? -q : q);
}

QColor TGradProgress::ColorOf(unsigned c) { return KLR_ColorFromBGR(c); }

TGradProgress::TGradProgress(QWidget* parent) : QWidget(parent) {
    // Drawn only: the form translation passes it by
    setProperty("klrGraphicControl", true);
    // Taken once from the application's palette; a later palette change does not alter it.
    m_backColor = KLR_ColorToBGR(QApplication::palette().color(QPalette::Button));
    resize(150, 16);
    QFont f(QStringLiteral("Default"));
    f.setPointSize(8);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    m_fonts = QFontDatabase::families();
    // Sorted so that the fallback font in PaintBar, the first entry, does not depend on the order
    // the system lists them in.
    std::sort(m_fonts.begin(), m_fonts.end());
    UpdateDeltas();
}

// Red sits in the lowest byte. The default colours 0xFF0000 to 0x0000FF give the start (0, 0, 255)
// and the deltas (255, 0, -255).
void TGradProgress::UpdateDeltas() {
    m_r = int(m_startColor & 0xFF);
    m_g = int((m_startColor >> 8) & 0xFF);
    m_b = int((m_startColor >> 16) & 0xFF);
    m_dr = int(m_endColor & 0xFF) - m_r;
    m_dg = int((m_endColor >> 8) & 0xFF) - m_g;
    m_db = int((m_endColor >> 16) & 0xFF) - m_b;
}

void TGradProgress::SetStyle(TStyle v) {
    if (v == m_style) return;
    m_style = v;
    update();
}

void TGradProgress::SetBevelStyle(TBevelStyleExt v) {
    if (v == m_bevelStyle) return;
    m_bevelStyle = v;
    update();
}

void TGradProgress::SetBevelWidth(int v) {
    if (v < 1 || v > 10) return;
    // A bar 16 pixels high and wide enough takes a bevel of 6 (12 is not below 12) but refuses 7.
    // The check is not repeated when the widget is resized later.
    if (height() - 4 < 2 * v || width() - 4 < 2 * v) return;
    if (v != m_bevelWidth) {
        m_bevelWidth = v;
        update();
    }
}

void TGradProgress::SetStartColor(unsigned color) {
    if (color == m_startColor) return;
    m_startColor = color;
    UpdateDeltas();
    update();
}

void TGradProgress::SetEndColor(unsigned color) {
    if (color == m_endColor) return;
    m_endColor = color;
    UpdateDeltas();
    update();
}

void TGradProgress::SetBackColor(unsigned color) {
    if (color == m_backColor) return;
    m_backColor = color;
    update();
}

void TGradProgress::SetPosition(qint64 v) {
    if (v == m_position || v < 0) return;
    if (v > m_maxValue) v = m_maxValue;
    // Reached with a negative value only when the maximum is negative and the line above has just
    // taken it over.
    if (v < 0) v = 0;
    m_position = v;
    // Paints at once instead of queueing an update, so the bar also moves during a long loop that
    // does not return to the event loop.
    if (isVisible()) repaint();
}

void TGradProgress::SetMaxValue(qint64 v) {
    if (v == m_maxValue) return;
    m_maxValue = v;
    if (m_position > v) m_position = v < 0 ? 0 : v;
    update();
}

void TGradProgress::SetShowPercent(bool v) {
    if (v == m_showPercent) return;
    m_showPercent = v;
    update();
}

int TGradProgress::BarLength() const { return m_style == gsVertical ? height() : width(); }

int TGradProgress::FilledLength() const {
    const int length = BarLength();
    if (m_maxValue <= 0 || length <= 0 || m_position <= 0) return 0;
    // Position 50 of 100 on a bar of 150 pixels fills 75.
    return int(KLR_MulDiv(m_position, length, m_maxValue));
}

QString TGradProgress::PercentText() const {
    const int length = BarLength();
    // Computed from whole pixels, so a short bar shows a coarse figure: position 10 of 100 on 16
    // pixels fills 2, and 2 * 100 / 16 is shown as "13%".
    const qint64 percent = length > 0 ? KLR_MulDiv(FilledLength(), 100, length) : 0;
    return QString::number(percent) + QLatin1Char('%');
}

QRect TGradProgress::InnerRect() const {
    // Without a bevel a margin of one pixel still remains.
    const int b = m_bevelStyle == bsNone ? 1 : m_bevelWidth;
    return QRect(QPoint(b, b), QPoint(width() - b - 1, height() - b - 1));  // right/bottom inclusive
}

void TGradProgress::PaintBar(QImage& bitmap) {
    const QRect inner = InnerRect();
    const int w = width(), h = height();
    // The image starts at the widget's origin, not at the inner corner, so paintEvent can use the
    // same rectangle as source and target. The lower bound of 1 avoids a null image, on which no
    // painter can work.
    bitmap = QImage(qMax(1, inner.right() + 1), qMax(1, inner.bottom() + 1), QImage::Format_RGB32);
    bitmap.fill(ColorOf(m_backColor));
    QPainter p(&bitmap);
    const int length = BarLength();
    const int filled = FilledLength();
    if (length > 0) {
        for (int i = 0; i <= filled; ++i) {
            // The step runs from 0 to 255 over the whole length. With the default colours and a
            // length of 150, column 75 gets step 128 and the colour (128, 0, 127).
            const int t = int(KLR_MulDiv(255, i, length));
            const QColor c(qBound(0, m_r + int(KLR_MulDiv(t, m_dr, 255)), 255),
                           qBound(0, m_g + int(KLR_MulDiv(t, m_dg, 255)), 255),
                           qBound(0, m_b + int(KLR_MulDiv(t, m_db, 255)), 255));
            p.setPen(c);
            if (m_style == gsVertical) {
                // Vertical bars fill from the bottom: at height 100, step 30 is row 70. Step 0 is
                // row 100, just outside the image, and is clipped.
                const int row = std::abs(i - h);
                p.drawLine(inner.left(), row, inner.right(), row);
            } else {
                p.drawLine(i, inner.top(), i, inner.bottom());
            }
        }
    }
    // The unfilled part: from the column after the last filled one (or above the filled rows)
    p.setPen(Qt::NoPen);
    p.setBrush(ColorOf(m_backColor));
    // At height 100 with 30 filled, the gradient reaches up to row 70, so the background ends at
    // row 69.
    if (m_style == gsVertical)
        p.drawRect(QRect(QPoint(inner.left(), inner.top()), QPoint(inner.right(), std::abs(filled - h) - 1)));
    else if (length > 0 && (filled > 0 || m_position > 0))
        p.drawRect(QRect(QPoint(filled + 1, inner.top()), QPoint(w - 1, h - 1)));
    else
        p.drawRect(QRect(QPoint(0, inner.top()), QPoint(w - 1, h - 1)));

    // Cleared on each painting, including one started by RenderBar, so the flag describes the
    // latest picture only.
    m_rotated = false;
    if (m_showPercent) {
        QFont f = font();
        // Only the vertical text falls back to the first installed font: a rotated text needs
        // a font that is really installed, the horizontal one takes the font as set
        if (m_style == gsVertical && !m_fonts.isEmpty() && !m_fonts.contains(f.family())) f.setFamily(m_fonts.first());
        p.setFont(f);
        p.setPen(palette().color(QPalette::WindowText));
        p.setBrush(Qt::NoBrush);
        const QString text = PercentText();
        const QFontMetrics fm(f);
        // A width of 16 with a bevel of 1 leaves 16 - 2 - 6 = 8 pixels; a wider text is turned.
        if (m_style == gsVertical && w - 2 * m_bevelWidth - 6 < fm.horizontalAdvance(text)) {
            m_rotated = true;
            // After the clockwise turn the text runs down and its lines stack to the left, so x is
            // the right edge of the text block and y its upper end, each placed to centre the
            // text.
            const int x = int(std::lround((w + fm.height() - 3) / 2.0));
            const int y = int(std::lround((h - fm.horizontalAdvance(text) + 3) / 2.0));
            p.save();
            p.translate(x, y);
            p.rotate(90);  // reading downward
            p.drawText(0, fm.ascent(), text);
            p.restore();
        } else {
            p.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, text);
        }
    }
}

QImage TGradProgress::RenderBar() {
    QImage bitmap;
    PaintBar(bitmap);
    return bitmap;
}

void TGradProgress::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_bevelStyle != bsNone) {
        const QColor dark = palette().color(QPalette::Dark), light = palette().color(QPalette::Light);
        // Each pass draws a frame one pixel further in. The bottom and right lines come last and
        // so own the two corners they share with the top and left lines.
        for (int i = 0; i < m_bevelWidth; ++i) {
            const QRect r(QPoint(i, i), QPoint(width() - i - 1, height() - i - 1));
            const QColor topLeft = m_bevelStyle == bsLowered ? dark : light;
            const QColor bottomRight = m_bevelStyle == bsLowered ? light : dark;
            p.setPen(topLeft);
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(bottomRight);
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
        }
    }
    QImage bitmap;
    PaintBar(bitmap);
    const QRect inner = InnerRect();
    p.drawImage(inner.topLeft(), bitmap, inner);
}
