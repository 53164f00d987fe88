/*
 * Scrolls tagged text upwards through an off-screen pixmap, driven by a timer. Switching on resets
 * the position, sizes the pixmap and draws the first line before the timer starts; each tick then
 * raises m_offset until it passes the line height, when DrawNextLine shifts the pixmap and adds a
 * line. Painting just copies the part of the pixmap at m_offset, so the pixmap must stay one line
 * height taller than the widget, which ResizePicture sees to on size and font changes.
 */
#include "uTvScroller.h"

#include <cmath>

#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

// A tag styles the whole line wherever it stands: "<b>Hi</b> you" gives the text "Hi you", all
// bold. Unknown tags are dropped without effect.
TTVScroller::TLineStyle TTVScroller::LineStyle(const QString& line) {
    TLineStyle style;
    style.Bold = line.contains(QLatin1String("<B>"), Qt::CaseInsensitive);
    style.Italic = line.contains(QLatin1String("<I>"), Qt::CaseInsensitive);
    style.Underline = line.contains(QLatin1String("<U>"), Qt::CaseInsensitive);
    // "<" starts a tag up to and including the next ">"; an unclosed one hides the rest
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] != QLatin1Char('<')) {
            style.Text += line[i];
            continue;
        }
        const qsizetype close = line.indexOf(QLatin1Char('>'), i + 1);
        if (close < 0) break;
        i = close;
    }
    return style;
}

TTVScroller::TTVScroller(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this)) {
    resize(100, 100);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &TTVScroller::Step);
    ResizePicture();
}

bool TTVScroller::Active() const { return m_timer->isActive(); }

void TTVScroller::SetActive(bool active) {
    if (active == Active()) return;
    if (!active) {
        m_timer->stop();
        return;
    }
    m_lineIndex = 0;
    m_offset = 0;
    ResizePicture();
    // The line lands in the band below the visible part at offset 0, ready for the first ticks to
    // reveal.
    DrawNextLine();
    m_timer->start();
}

void TTVScroller::SetColor(const QColor& color) {
    m_color = color;
    // This also wipes the lines already drawn; the picture fills again only as further lines are
    // drawn.
    m_picture.fill(m_color);
    update();
}

void TTVScroller::SetScrollFont(const QFont& font) {
    setFont(font);
    ResizePicture();
}

void TTVScroller::SetLines(const QStringList& lines) {
    // Stopping first means the next start resets the line index, so a position in the old list is
    // not carried into the new one.
    SetActive(false);
    m_lines = lines;
}

int TTVScroller::ScrollInterval() const { return m_timer->interval(); }
void TTVScroller::SetScrollInterval(int ms) { m_timer->setInterval(ms); }

int TTVScroller::LineHeight() const {
    const QFont f = font();
    // pixelSize is -1 for a font sized in points, which is then converted at 72 points to the
    // inch: 12 points at 96 dpi make 16 pixels, and a line height of 20.
    const double height = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * logicalDpiY() / 72.0;
    return int(std::lround(std::abs(height) * 1.25));
}

void TTVScroller::ResizePicture() {
    // At least one pixel each way, since a null pixmap cannot be painted on.
    const QSize size(qMax(1, width()), qMax(1, height() + LineHeight()));
    if (m_picture.size() == size) return;
    QPixmap picture(size);
    picture.fill(m_color);
    if (!m_picture.isNull()) {
        QPainter p(&picture);
        // The old content stays at the top left: a larger picture gets plain colour to the right
        // and below, a smaller one cuts it off.
        p.drawPixmap(0, 0, m_picture);
    }
    m_picture = picture;
}

void TTVScroller::Step() {
    if (OnScroll) OnScroll(this);
    ++m_offset;
    // With a line height of 20, offset 20 shows the bottom band in full. The next tick moves the
    // picture up by 20 and returns to offset 0, which shows the same image, so there is no jump.
    if (m_offset > LineHeight()) {
        ++m_lineIndex;
        if (!m_lines.isEmpty() && m_lineIndex > m_lines.size() - 1) m_lineIndex = 0;
        m_offset = 0;
        DrawNextLine();
    }
    repaint();
}

void TTVScroller::DrawNextLine() {
    if (m_lineIndex >= m_lines.size()) return;
    const int lh = LineHeight();
    const int w = m_picture.width();
    const int h = m_picture.height();
    // Everything below the first line up by one line, then a fresh band at the bottom
    m_picture.scroll(0, -lh, QRect(0, lh, w, h - lh));
    // Opened only after the scroll, because a pixmap cannot be scrolled while a painter is active
    // on it.
    QPainter p(&m_picture);
    p.fillRect(QRect(0, h - lh, w, lh), m_color);
    const TLineStyle style = LineStyle(m_lines[m_lineIndex]);
    QFont f = font();
    f.setBold(style.Bold);
    f.setItalic(style.Italic);
    f.setUnderline(style.Underline);
    p.setFont(f);
    p.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(f);
    const int textWidth = metrics.horizontalAdvance(style.Text);
    int x = 0;
    // Text wider than the picture gets a negative x: at width 100, a text of 120 starts at -20
    // here and at -10 when centred.
    if (m_alignment & Qt::AlignRight) x = w - textWidth;
    else if (m_alignment & Qt::AlignHCenter) x = w / 2 - textWidth / 2;
    p.drawText(x, h - lh + metrics.ascent(), style.Text);
    ++m_linesDrawn;
    m_lastDrawn = style;
}

void TTVScroller::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture, 0, m_offset, width(), height());
}

void TTVScroller::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ResizePicture();
}

void TTVScroller::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}
