#include "uMainMdiArea.h"

#include <QtGui/QPainter>
#include <QtWidgets/QMdiSubWindow>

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

QMdiSubWindow* TMainMdiArea::AddWindow(QWidget* window) {
    if (!window) return nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()); sub && sub->mdiArea() == this && sub->widget() == window) {
        window->show();
        BringToFront(sub);
        return sub;
    }
    QMdiSubWindow* front = currentSubWindow();
    const bool maximized = front && front->isVisible() && front->isMaximized();
    // The size the window gave itself (the sub-window would take its size hint instead)
    const QSize wanted = window->testAttribute(Qt::WA_Resized) ? window->size() : QSize();
    auto* sub = addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // Its own size, set before it shows: a size set on a maximized sub-window would take it out
    // of its place over the whole area
    if (wanted.isValid()) {
        sub->ensurePolished();
        sub->resize(wanted.grownBy(sub->contentsMargins()).expandedTo(sub->minimumSizeHint()));
    }
    FitInside(sub);
    if (maximized) {
        sub->showMaximized();
    } else {
        sub->show();
        // The frame's exact margins are known once it shows
        if (wanted.isValid() && !sub->isMaximized() && window->size() != wanted) {
            sub->resize(sub->size() + (wanted - window->size()));
            FitInside(sub);
        }
    }
    window->show();
    BringToFront(sub);
    return sub;
}

void TMainMdiArea::BringToFront(QMdiSubWindow* sub) {
    if (!sub || sub->mdiArea() != this) return;
    if (sub->isMinimized()) sub->showNormal();
    if (!sub->isVisible()) sub->show();
    setActiveSubWindow(sub);
    sub->raise();
}

void TMainMdiArea::FitInside(QMdiSubWindow* sub) {
    // A window larger than the area starts inside it, at most as large as the area
    const QRect area = viewport()->rect();
    QRect g = sub->geometry();
    if (area.isEmpty() || area.contains(g)) return;
    g.setSize(g.size().boundedTo(area.size()).expandedTo(sub->minimumSize()));
    g.moveTopLeft(QPoint(qBound(0, g.x(), qMax(0, area.width() - g.width())), qBound(0, g.y(), qMax(0, area.height() - g.height()))));
    sub->setGeometry(g);
}
