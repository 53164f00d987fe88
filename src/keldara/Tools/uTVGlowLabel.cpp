/*
 * Paints a wrapped caption and, while the pointer is inside, four shifted copies beneath it. Enter
 * and leave events flip one hover flag and request a repaint; the setters store their value and do
 * the same, and painting reads it all back from the members.
 */
#include "uTVGlowLabel.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

TTVGlowLabel::TTVGlowLabel(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_Hover); }

void TTVGlowLabel::SetCaption(const QString& caption) {
    // Keeps at most 255 characters: a caption of 300 loses its last 45.
    m_caption = caption.left(255);
    updateGeometry();
    update();
}

void TTVGlowLabel::SetGlowColor(const QColor& color) {
    m_glowColor = color;
    update();
}

void TTVGlowLabel::SetAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

void TTVGlowLabel::SetTransparent(bool transparent) {
    m_transparent = transparent;
    update();
}

QList<QPoint> TTVGlowLabel::HaloOffsets() { return {QPoint(-1, -1), QPoint(1, -1), QPoint(1, 1), QPoint(-1, 1)}; }

// Takes only the horizontal part of the alignment, so the text starts at the top whatever vertical
// flag was set.
int TTVGlowLabel::Flags() const { return int(m_alignment & Qt::AlignHorizontal_Mask) | Qt::TextWordWrap | Qt::TextExpandTabs; }

QSize TTVGlowLabel::sizeHint() const {
    // Wraps at the current width, so the hinted height depends on how wide the label is at the
    // time of the call. The two extra pixels match the halo's shift of one pixel to either side.
    return fontMetrics().boundingRect(QRect(0, 0, qMax(width(), 1), 10000), Flags(), m_caption).size() + QSize(2, 2);
}

void TTVGlowLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_transparent) p.fillRect(rect(), palette().color(QPalette::Window));
    p.setFont(font());
    const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
    if (m_hover) {
        p.setPen(isEnabled() ? m_glowColor : grey);
        // The halo comes first so that the caption drawn afterwards lies on top of it.
        for (const QPoint& d : HaloOffsets()) p.drawText(rect().translated(d), Flags(), m_caption);
    }
    p.setPen(isEnabled() ? palette().color(QPalette::WindowText) : grey);
    p.drawText(rect(), Flags(), m_caption);
}

void TTVGlowLabel::enterEvent(QEnterEvent* event) {
    m_hover = true;
    update();
    QWidget::enterEvent(event);
}

void TTVGlowLabel::leaveEvent(QEvent* event) {
    m_hover = false;
    update();
    QWidget::leaveEvent(event);
}

void TTVGlowLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}
