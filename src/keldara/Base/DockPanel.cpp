/*
 * Keeps the main window's dock areas, the dock widget made for each form and one shared handler in
 * step. Panels register with the handler when they are built, and a form gets its dock widget on
 * first docking, remembered in a property of the form. Signals from that dock widget lead back to
 * the handler, which stores the size of a panel that has just become empty and then notifies its
 * listener. Docking a form later reads that size back. Panels compute their clients from the main
 * window on each call, so there is no client list to keep up to date.
 */
#include "DockPanel.h"

#include <QtWidgets/QDockWidget>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QTabWidget>

namespace {
// Holds the one handler. Code that must not create it, such as a panel's destructor, reads the
// slot directly.
TDockHandler*& HandlerSlot() {
    static TDockHandler* handler = nullptr;
    return handler;
}
const char* kDockProperty = "klrDockWidget";
}  // namespace

// The owner counts only on the call that creates the handler; later calls ignore it. The handler
// has no QObject parent, so it lives until FreeDockHandler.
TDockHandler* DockHandler(QObject* owner) {
    TDockHandler*& h = HandlerSlot();
    if (!h) h = new TDockHandler(owner);
    return h;
}

void FreeDockHandler() {
    delete HandlerSlot();
    HandlerSlot() = nullptr;
}

// ---- TDockPanel -----------------------------------------------------------------------------

TDockPanel::TDockPanel(QMainWindow* main, Qt::DockWidgetArea area, const QString& name)
    : QObject(main), m_main(main), m_area(area) {
    setObjectName(name);
    DockHandler(main)->AddDockPanel(this);
}

TDockPanel::~TDockPanel() {
    // The handler may already have been freed, and asking for it through DockHandler would create
    // a new one.
    if (HandlerSlot()) HandlerSlot()->RemoveDockPanel(this);
}

Qt::Orientation TDockPanel::Orientation() const {
    // This is the direction in which the panel's size is measured, as resizeDocks expects it:
    // width at the sides, height at the bottom.
    return m_area == Qt::LeftDockWidgetArea || m_area == Qt::RightDockWidgetArea ? Qt::Horizontal : Qt::Vertical;
}

QList<QDockWidget*> TDockPanel::DockClients() const {
    QList<QDockWidget*> result;
    for (QDockWidget* d : m_main->findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
        if (!d->isFloating() && m_main->dockWidgetArea(d) == m_area) result << d;
    return result;
}

QList<QDockWidget*> TDockPanel::VisibleDockClients() const {
    QList<QDockWidget*> result;
    // The view action is unchecked only by an explicit hide, not by a tab in the back
    for (QDockWidget* d : DockClients())
        if (d->toggleViewAction()->isChecked()) result << d;
    return result;
}

int TDockPanel::CurrentSize() const {
    int size = 0;
    // Docks on a back tab are not visible and are skipped. The result is also 0 while the main
    // window itself is hidden.
    for (QDockWidget* d : VisibleDockClients())
        if (d->isVisible()) size = qMax(size, Orientation() == Qt::Horizontal ? d->width() : d->height());
    return size;
}

void TDockPanel::SetSize(int size) {
    const QList<QDockWidget*> docks = VisibleDockClients();
    if (docks.isEmpty()) return;
    // Tabbed docks share one area, so all get the same size, at least MinimumSize: 10 becomes 50.
    QList<int> sizes(docks.size(), qMax(size, MinimumSize));
    m_main->resizeDocks(docks, sizes, Orientation());
}

// ---- TDockHandler ---------------------------------------------------------------------------

TDockHandler::TDockHandler(QObject* owner) : QObject(nullptr), m_owner(owner) {}
TDockHandler::~TDockHandler() = default;

void TDockHandler::AddDockPanel(TDockPanel* panel) {
    if (!m_panels.contains(panel)) m_panels << panel;
}

void TDockHandler::RemoveDockPanel(TDockPanel* panel) {
    // Also drops entries whose panel is already gone. During the panel's destructor its QPointer
    // is still set, so the comparison finds it.
    m_panels.removeIf([panel](const QPointer<TDockPanel>& p) { return !p || p == panel; });
}

void TDockHandler::AddDockableForm(QWidget* form) {
    m_forms.removeIf([](const QPointer<QWidget>& f) { return !f; });
    if (!m_forms.contains(form)) m_forms << form;
    // The main window frees what is still open when it goes
    if (auto* owner = qobject_cast<QWidget*>(m_owner); owner && (!form->parentWidget() || form->isWindow())) {
        // A plain child until it is put into a dock widget or a sub-window
        form->setParent(form->parentWidget() ? form->parentWidget() : owner, Qt::Widget);
        // An explicit hide, because a child that was never hidden would appear by itself when the
        // owner is shown.
        form->hide();
    }
}

void TDockHandler::RemoveDockableForm(QWidget* form) {
    m_forms.removeIf([form](const QPointer<QWidget>& f) { return !f || f == form; });
}

bool TDockHandler::IsDockableForm(QWidget* form) const { return m_forms.contains(form); }

// Calls nest: after two BeginUpdate calls the first EndUpdate stays silent and the second notifies
// once. The counter never drops below zero.
void TDockHandler::EndUpdate() {
    if (m_lock > 0) --m_lock;
    if (m_lock == 0) Refresh();
}

void TDockHandler::Refresh() {
    if (m_lock > 0) return;
    if (OnPanelsUpdated) OnPanelsUpdated();
}

TDockPanel* TDockHandler::PanelByName(const QString& name) const {
    for (const QPointer<TDockPanel>& p : m_panels)
        if (p && p->objectName() == name) return p;
    return nullptr;
}

TDockPanel* TDockHandler::PanelOf(Qt::DockWidgetArea area) const {
    for (const QPointer<TDockPanel>& p : m_panels)
        if (p && p->Area() == area) return p;
    return nullptr;
}

QDockWidget* TDockHandler::DockWidgetFor(QWidget* form, bool create) {
    if (!form) return nullptr;
    if (auto* dock = form->property(kDockProperty).value<QDockWidget*>()) return dock;
    if (!create) return nullptr;
    auto* main = qobject_cast<QMainWindow*>(m_owner);
    auto* dock = new QDockWidget(form->windowTitle(), main);
    // Qt's saveState and restoreState tell docks apart by object name, so forms need distinct
    // names.
    dock->setObjectName(form->objectName() + QStringLiteral("Dock"));
    // Closing only hides the dock, so the same dock and form can be shown again.
    dock->setAttribute(Qt::WA_DeleteOnClose, false);
    // Floating, a dock is a tool window of the main window: above it, never above other programs
    dock->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    dock->setWidget(form);
    form->setProperty(kDockProperty, QVariant::fromValue(dock));
    connect(form, &QWidget::windowTitleChanged, dock, &QDockWidget::setWindowTitle);
    // Deletion is deferred because the signal arrives while the form, the dock's own content, is
    // still being destroyed.
    connect(form, &QObject::destroyed, dock, [dock] { dock->deleteLater(); });
    connect(dock->toggleViewAction(), &QAction::toggled, this, [this, dock](bool on) { ClientVisibility(dock, on); });
    connect(dock, &QDockWidget::topLevelChanged, this, [this, dock](bool floating) {
        // Floating counts as leaving the panel, so its size is stored as for a hidden dock.
        if (floating) ClientVisibility(dock, false);
        Refresh();
    });
    return dock;
}

void TDockHandler::ClientVisibility(QDockWidget* dock, bool visible) {
    if (!visible) {
        // The last window leaving a panel: the panel keeps the size it had
        auto* main = qobject_cast<QMainWindow*>(m_owner);
        if (main && main->dockWidgetArea(dock) != Qt::NoDockWidgetArea) {
            // The dock that is leaving is already unchecked or floating and no longer counted, so
            // zero means it was the last. Closing a last window 260 wide makes the next one open
            // at 260.
            if (TDockPanel* panel = PanelOf(main->dockWidgetArea(dock)); panel && panel->VisibleClientCount() == 0) {
                const int size = panel->Orientation() == Qt::Horizontal ? dock->width() : dock->height();
                // A size of 0 is skipped, since SetRememberedSize would turn it into the minimum
                // and lose the real one.
                if (size > 0) panel->SetRememberedSize(size);
            }
        }
    }
    Refresh();
}

TDockPanel* TDockHandler::FindHostDockPanel(QWidget* form) const {
    QDockWidget* dock = form ? form->property(kDockProperty).value<QDockWidget*>() : nullptr;
    if (!dock) {
        // A window that is a dock widget itself, or lies inside one
        for (QWidget* w = form; w && !dock; w = w->parentWidget()) dock = qobject_cast<QDockWidget*>(w);
    }
    // The property stays on the form even if it is moved elsewhere, so the dock must still contain
    // it.
    if (!dock || dock->isFloating() || (dock->widget() != form && !dock->isAncestorOf(form))) return nullptr;
    auto* main = qobject_cast<QMainWindow*>(dock->parentWidget());
    if (!main) return nullptr;
    return PanelOf(main->dockWidgetArea(dock));
}

// ---- operations -----------------------------------------------------------------------------

void DockFormToPanel(TDockPanel* panel, QWidget* form) {
    if (!panel || !form) return;
    QMainWindow* main = panel->MainWindow();
    QDockWidget* dock = DockHandler()->DockWidgetFor(form);
    const QList<QDockWidget*> visible = panel->VisibleDockClients();
    QDockWidget* first = nullptr;
    for (QDockWidget* d : visible)
        if (d != dock) {
            first = d;
            break;
        }
    // Read before the dock is added, as that changes the layout. With 200 remembered and 260
    // current the panel stays at 260; with 300 remembered it grows to 300.
    const int before = panel->CurrentSize();
    dock->setFloating(false);
    main->addDockWidget(panel->Area(), dock);
    if (first) {
        main->tabifyDockWidget(first, dock);
        // The tab shows the window's icon under the server-icon flag
        if (DockHandler()->ShowServerIconOnDockTabs && !form->windowIcon().isNull()) dock->setWindowIcon(form->windowIcon());
    }
    // The form needs its own show, because AddDockableForm hid it explicitly and showing the dock
    // would not undo that.
    form->show();
    dock->show();
    dock->raise();
    // An empty panel takes the size it had; else the larger of that and its own
    panel->SetSize(first ? qMax(panel->RememberedSize(), before) : panel->RememberedSize());
    DockHandler()->Refresh();
}

void ShowDockedForm(TDockPanel* panel, QWidget* form) {
    if (!panel || !form) return;
    QDockWidget* dock = DockHandler()->DockWidgetFor(form, false);
    // Looks the dock up without creating one. A hidden dock passes this test, but raising does not
    // show it.
    if (!dock || dock->isFloating() || !panel->DockClients().contains(dock)) return;
    dock->raise();
}

int CountVisibleDockClients(TDockPanel* panel) { return panel ? panel->VisibleClientCount() : 0; }

// Tests isHidden and not isVisible, which would be false for a form on a back tab. The nearest
// dock widget above the form decides; without one, no parent up to the window may be hidden.
bool KLR_IsVisibleInHost(QWidget* form) {
    if (!form || form->isHidden()) return false;
    for (QWidget* w = form->parentWidget(); w; w = w->parentWidget()) {
        if (auto* dock = qobject_cast<QDockWidget*>(w)) {
            // A dock on a tab in the back counts as shown
            if (!dock->toggleViewAction()->isChecked()) return false;
            // A floating dock counts as shown whatever the state of the main window; a docked one
            // needs its parent not hidden.
            return dock->isFloating() || (dock->parentWidget() && !dock->parentWidget()->isHidden());
        }
        if (w->isHidden()) return false;
        if (w->isWindow()) return true;
    }
    return true;
}
