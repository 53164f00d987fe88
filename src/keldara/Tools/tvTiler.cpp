/*
 * Draws a form's background picture from inside an event filter. Attach picks the widget to watch
 * and installs the filter; from then on eventFilter turns each paint of that widget into a Draw
 * call, and Draw takes the position from Placement and the plain fill from FormBrush. The setters
 * change the stored state and ask the watched widget for a repaint, so nothing is drawn outside a
 * paint event. Detach takes the filter off again.
 */
#include "tvTiler.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QWidget>

TtvTiler::TtvTiler(QObject* owner) : QObject(owner) {}

TtvTiler::~TtvTiler() { Detach(); }

// Sizes are halved before the subtraction, and a picture larger than the area gets a negative
// corner, so its middle stays in view. With a 200x100 area and a 50x20 picture, tmCenter gives
// (75, 40) and tmRightVBottom gives (149, 80).
QRect TtvTiler::Placement(TTileMode mode, const QSize& area, const QSize& picture) {
    const int w = picture.width(), h = picture.height();
    const int width = area.width(), height = area.height();
    switch (mode) {
    case tmTile: return QRect(0, 0, w, h);
    case tmStretch: return QRect(QPoint(0, 0), area);
    case tmCenter: return QRect(width / 2 - w / 2, height / 2 - h / 2, w, h);
    default: break;
    }
    int x = 0, y = 0;
    switch (mode) {
    case tmRightVCenter:
    case tmRightVTop:
    case tmRightVBottom: x = width - w - 1; break;
    case tmCenterVTop:
    case tmCenterVBottom: x = width / 2 - w / 2; break;
    default: x = 0; break;
    }
    switch (mode) {
    case tmLeftVCenter:
    case tmRightVCenter: y = height / 2 - h / 2; break;
    case tmLeftVBottom:
    case tmRightVBottom:
    case tmCenterVBottom: y = height - h; break;
    default: y = 0; break;
    }
    return QRect(x, y, w, h);
}

void TtvTiler::SetActive(bool active) {
    if (active == m_active || !parent()) return;
    m_active = active;
    if (m_hooked) m_hooked->update();
}

void TtvTiler::SetTileMode(TTileMode mode) {
    if (mode == m_mode) return;
    m_mode = mode;
    if (m_active && m_hooked) m_hooked->update();
}

void TtvTiler::SetBitmap(const QPixmap& bitmap) {
    // The copy gives the tiler pixels of its own, apart from the caller's pixmap.
    m_bitmap = bitmap.copy();
    if (m_hooked) m_hooked->update();
}

void TtvTiler::Attach() {
    auto* form = qobject_cast<QWidget*>(parent());
    if (!form || !form->isWindow()) throw ETilerError(QStringLiteral("Can't attach TtvTiler component to something else than a TForm."));
    // Asking for winId makes Qt create the native window when there is none yet.
    if (form->winId() == 0) throw ETilerError(QStringLiteral("Unknown error: handle of form is 0"));
    if (m_hooked) return;
    m_form = form;
    QWidget* hooked = form;
    QMdiArea* mdi = nullptr;
    if (auto* main = qobject_cast<QMainWindow*>(form)) mdi = qobject_cast<QMdiArea*>(main->centralWidget());
    if (mdi) hooked = mdi->viewport();
    m_hooked = hooked;
    hooked->installEventFilter(this);
    hooked->update();
}

void TtvTiler::Detach() {
    if (!m_hooked) return;
    m_hooked->removeEventFilter(this);
    m_hooked->update();
    m_hooked = nullptr;
}

QBrush TtvTiler::FormBrush() const {
    if (m_hooked && m_form && m_hooked != m_form)
        if (auto* mdi = qobject_cast<QMdiArea*>(m_hooked->parentWidget())) return mdi->background();
    return m_form ? m_form->palette().window() : QBrush(Qt::white);
}

void TtvTiler::Draw(QPainter& painter, const QRect& area) const {
    if (m_bitmap.isNull() || !m_active || !m_hooked) {
        // The fill is needed even without a picture, because on an MDI form the filter keeps the
        // area's own background paint from running.
        painter.fillRect(area, FormBrush());
        return;
    }
    switch (m_mode) {
    case tmTile:
        // Tiles start at the top left and the last ones may run over the edge: a width of 250 with
        // a 100 pixel picture draws at 0, 100 and 200.
        for (int y = 0; y < area.height(); y += m_bitmap.height())
            for (int x = 0; x < area.width(); x += m_bitmap.width()) painter.drawPixmap(x, y, m_bitmap);
        return;
    case tmStretch: painter.drawPixmap(area, m_bitmap); return;
    default:
        painter.fillRect(area, FormBrush());
        painter.drawPixmap(Placement(m_mode, area.size(), m_bitmap.size()).topLeft(), m_bitmap);
        return;
    }
}

bool TtvTiler::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_hooked) {
        switch (event->type()) {
        case QEvent::Resize: m_hooked->update(); break;
        case QEvent::Paint: {
            // The painter lives in this block so that it has ended before the form's own paint
            // event opens one on the same widget.
            QPainter p(m_hooked);
            Draw(p, m_hooked->rect());
            // The MDI area would paint its background over it
            if (m_hooked != m_form) return true;
            break;
        }
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}
