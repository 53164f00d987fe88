/*
 * Keeps a navigator known to the main window and tracks the windows opened from it. The
 * constructor enters it in the navigator list, and Detach takes it out again on an accepted close
 * or at destruction, whichever comes first. Owned windows are held as weak pointers, and their
 * destroyed signal keeps the registry current.
 */
#include "fNavigator.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QAction>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QStatusBar>

#include "uMainWindowServices.h"
#include "uKLR_Exceptions.h"

TfrmNavigator::TCreator& TfrmNavigator::Creator() {
    // Built on the first call, so a unit can install its creator during static initialisation, in
    // whatever order the units start.
    static TCreator creator;
    return creator;
}

TfrmNavigator* TfrmNavigator::Create(QWidget* owner, TKLR_AvailableDatabaseConnection* database,
                                     TKLR_Connection* connection) {
    if (!Creator()) throw Exception(QStringLiteral("No database navigator available."));
    return Creator()(owner, database, connection);
}

TfrmNavigator::TfrmNavigator(QWidget* owner) : TfrmIBSDockForm(nullptr) {
    setAttribute(Qt::WA_DeleteOnClose);
    // A navigator made for some other owner is not entered in the list.
    if (KLR_MainWindow() && (!owner || owner == KLR_MainWindow())) MainWindowServices().NavigatorInserted(this);
}

TfrmNavigator::~TfrmNavigator() { Detach(); }

void TfrmNavigator::Detach() {
    if (m_detached) return;
    // Set before the calls below, so the destructor after an accepted close, or a nested call,
    // does nothing more.
    m_detached = true;
    if (KLR_MainWindow()) {
        MainWindowServices().NavigatorRemoved(this);
        MainWindowServices().RemoveActiveSession(this);
    }
}

void TfrmNavigator::CloseNavigator() {
    m_closing = true;
    // Queued, so the caller finishes before the window closes. With the navigator as context, the
    // call is dropped if the navigator is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { KLR_ContainerOf(this)->close(); }, Qt::QueuedConnection);
}

void TfrmNavigator::closeEvent(QCloseEvent* event) {
    if (!CloseQuery()) {
        m_closing = false;
        event->ignore();
        return;
    }
    event->accept();
    Detach();
}

void TfrmNavigator::InsertOwnedWindow(QWidget* window) {
    if (!window || window == this) return;
    for (const QPointer<QWidget>& w : m_owned)
        if (w == window) return;
    m_owned.append(window);
    connect(window, &QObject::destroyed, this, [this](QObject* gone) {
        // Qt clears weak pointers before it emits destroyed, so the dying window's entry is
        // normally found as a null one.
        m_owned.removeIf([gone](const QPointer<QWidget>& w) { return !w || w.data() == gone; });
        OwnedWindowRemoved(gone);
    });
    OwnedWindowInserted(window);
}

void TfrmNavigator::RemoveOwnedWindow(QWidget* window) {
    if (!window) return;
    const qsizetype before = m_owned.size();
    m_owned.removeIf([window](const QPointer<QWidget>& w) { return !w || w.data() == window; });
    if (m_owned.size() == before) return;
    // Otherwise a window handed to another navigator would still report its end here.
    disconnect(window, &QObject::destroyed, this, nullptr);
    OwnedWindowRemoved(window);
}

QList<QWidget*> TfrmNavigator::OwnedWindows() const {
    QList<QWidget*> alive;
    for (const QPointer<QWidget>& w : m_owned)
        if (w) alive << w.data();
    return alive;
}

TfrmNavigator* TfrmNavigator::OwnerOf(QWidget* window) {
    if (!window || !KLR_MainWindow()) return nullptr;
    for (const QPointer<TfrmNavigator>& n : MainWindowServices().NavigatorList())
        if (n && n->OwnedWindows().contains(window)) return n.data();
    return nullptr;
}

void TfrmNavigator::DeleteOwnedWindows() {
    // Over a snapshot: deleting one window may delete others (a sub-window with its frames)
    const QList<QPointer<QWidget>> snapshot = m_owned;
    // Each delete runs the destroyed handler, which edits m_owned, so the loop cannot walk that
    // list itself.
    for (int i = snapshot.size() - 1; i >= 0; --i) {
        if (!snapshot[i]) continue;
        QWidget* w = snapshot[i].data();
        // The window goes first, while its sub-window is whole (the window's destructor may ask
        // the MDI area about it), then the empty sub-window
        QPointer<QWidget> holder = KLR_ContainerOf(w);
        delete w;
        if (holder && holder != w) delete holder.data();
    }
    m_owned.clear();
}

QWidget* KLR_ContainerOf(QWidget* window) {
    if (!window) return nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return sub;
    return window;
}

bool TfrmNavigator::RunOwnAction(const QString& actionName) {
    // The search covers all descendants, not just direct children. A true result says the action
    // was triggered, not that it succeeded.
    QAction* action = findChild<QAction*>(actionName);
    if (!action || !action->isEnabled()) return false;
    action->trigger();
    return true;
}

void TfrmNavigator::ShowStatusBar(bool visible) {
    for (QStatusBar* bar : findChildren<QStatusBar*>()) bar->setVisible(visible);
}
