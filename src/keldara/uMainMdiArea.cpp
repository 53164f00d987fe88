#include "uMainMdiArea.h"

#include <QtGui/QPainter>

TMainMdiArea::TMainMdiArea(QWidget* parent) : QMdiArea(parent), m_color(0x3A, 0x6E, 0xA5) {
    setObjectName(QStringLiteral("mdiArea"));
    setBackground(m_color);
}

void TMainMdiArea::SetBackgroundColor(const QColor& color) {
    if (!color.isValid()) return;
    m_color = color;
    setBackground(color);
    viewport()->update();
}

void TMainMdiArea::SetTilerPicture(const QPixmap& picture) {
    m_tile = picture;
    viewport()->update();
}

void TMainMdiArea::SetTilerActive(bool active) {
    m_tilerActive = active;
    viewport()->update();
}

void TMainMdiArea::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), m_color);
    if (m_tilerActive && !m_tile.isNull()) p.drawTiledPixmap(viewport()->rect(), m_tile);
    Q_UNUSED(event);
}
