#include "uMainWindowBar.h"

#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

TMainWindowBar::TMainWindowBar(QMdiArea* area, QWidget* parent)
    : QTabBar(parent), m_area(area), m_viewport(area->viewport()) {
    setObjectName(QStringLiteral("WindowBar"));
    setDocumentMode(true);
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideRight);
    setFocusPolicy(Qt::NoFocus);
    area->viewport()->installEventFilter(this);
    connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        Refresh();
        if (sub) SelectWindow(sub->widget());
    });
    connect(this, &QTabBar::tabBarClicked, this, [this](int index) {
        if (QWidget* w = WindowAt(index)) emit WindowClicked(w);
    });
}

QString TMainWindowBar::ButtonCaption(const QString& windowCaption) {
    const int colon = windowCaption.indexOf(QLatin1Char(':'));
    QString caption = colon < 0 ? windowCaption : windowCaption.mid(colon + 1).trimmed();
    // A tab takes "&" for its mnemonic: a caption's own "&" is doubled to show as it stands
    return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QList<QWidget*> TMainWindowBar::Windows() const {
    QList<QWidget*> windows;
    for (const QPointer<QWidget>& w : m_windows)
        if (w) windows << w.data();
    return windows;
}

QWidget* TMainWindowBar::WindowAt(int index) const {
    if (index < 0 || index >= m_windows.size()) return nullptr;
    return m_windows[index].data();
}

int TMainWindowBar::IndexOfWindow(QWidget* window) const {
    for (int i = 0; i < m_windows.size(); ++i)
        if (window && m_windows[i] == window) return i;
    return -1;
}

void TMainWindowBar::RegisterWindow(QWidget* window) {
    if (!window) return;
    for (const QPointer<QWidget>& w : std::as_const(m_registered))
        if (w == window) return;
    m_registered << window;
    Refresh();
}

void TMainWindowBar::UnregisterWindow(QObject* window) {
    m_registered.removeIf([window](const QPointer<QWidget>& w) { return !w || w.data() == window; });
    ScheduleRefresh();
}

void TMainWindowBar::ScheduleRefresh() {
    if (m_refreshPending) return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        m_refreshPending = false;
        Refresh();
    });
}

void TMainWindowBar::Refresh() {
    // The windows still there, in their order, then the new ones
    QList<QPointer<QWidget>> windows;
    QList<QWidget*> present;
    if (!m_area) return;
    // The area may still list a sub-window that is being destroyed (an activation signalled from
    // its destructor): only those still whole as sub-windows are asked for their window
    const QList<QMdiSubWindow*> whole = m_area->viewport()->findChildren<QMdiSubWindow*>(Qt::FindDirectChildrenOnly);
    for (QMdiSubWindow* sub : m_area->subWindowList(QMdiArea::CreationOrder))
        if (whole.contains(sub) && sub->widget()) present << sub->widget();
    for (const QPointer<QWidget>& w : std::as_const(m_registered)) {
        if (!w || present.contains(w.data())) continue;
        // A window in a sub-window the area no longer holds was closed: its deletion may still
        // be pending, but its button goes now
        if (qobject_cast<QMdiSubWindow*>(w->parentWidget())) continue;
        present << w.data();
    }
    for (const QPointer<QWidget>& w : std::as_const(m_windows))
        if (w && present.contains(w.data())) windows << w;
    for (QWidget* w : present) {
        bool known = false;
        for (const QPointer<QWidget>& k : std::as_const(windows)) known = known || k == w;
        if (!known) {
            windows << w;
            w->installEventFilter(this);
            connect(w, &QObject::destroyed, this, &TMainWindowBar::ScheduleRefresh, Qt::UniqueConnection);
        }
    }
    m_windows = windows;
    const QSignalBlocker block(this);
    QWidget* current = WindowAt(currentIndex());
    while (count() > m_windows.size()) removeTab(count() - 1);
    for (int i = 0; i < m_windows.size(); ++i) {
        QWidget* w = m_windows[i].data();
        const QString caption = ButtonCaption(w->windowTitle());
        if (i >= count()) addTab(caption);
        else if (tabText(i) != caption) setTabText(i, caption);
        setTabToolTip(i, w->windowTitle());
        setTabIcon(i, w->windowIcon());
    }
    if (current) SelectWindow(current);
}

void TMainWindowBar::SelectWindow(QWidget* window) {
    const int index = IndexOfWindow(window);
    if (index < 0) return;
    const QSignalBlocker block(this);
    setCurrentIndex(index);
}

void TMainWindowBar::mousePressEvent(QMouseEvent* event) {
    // The right button's popup comes with the context-menu event that follows
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTabBar::mousePressEvent(event);
}

void TMainWindowBar::contextMenuEvent(QContextMenuEvent* event) {
    // One popup: the window's, taken here so that the main window does not add its own
    if (QWidget* w = WindowAt(tabAt(event->pos()))) {
        PopupWindow = w;
        emit PopupRequested(w, event->globalPos());
        event->accept();
        return;
    }
    QTabBar::contextMenuEvent(event);
}

bool TMainWindowBar::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
        if (m_viewport && watched == m_viewport.data()) ScheduleRefresh();
        break;
    case QEvent::WindowTitleChange:
    case QEvent::WindowIconChange:
        if (watched != m_viewport.data()) ScheduleRefresh();
        break;
    default: break;
    }
    return QTabBar::eventFilter(watched, event);
}
