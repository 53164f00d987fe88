// Docking of the main window: the three dock panels are the main window's left, right and
// bottom dock areas. A window docks through a dock widget of its own (made on first use, owned
// by the main window); a second window docked into a panel is tabbed with the panel's first
// one. A panel remembers the size it had when its last window left and takes it again when a
// window docks into it while empty. Floating docks are tool windows of the main window (above
// it only). Main thread only.
#pragma once

#include <functional>

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

class QDockWidget;
class QMainWindow;
class QWidget;

class TDockPanel : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultSize = 200;
    static constexpr int MinimumSize = 50;

    // Registers with the dock handler (made by the first panel, owned by `main`)
    TDockPanel(QMainWindow* main, Qt::DockWidgetArea area, const QString& name);
    ~TDockPanel() override;

    QMainWindow* MainWindow() const { return m_main; }
    Qt::DockWidgetArea Area() const { return m_area; }
    Qt::Orientation Orientation() const;
    // The size a first docked window takes (width for left and right, height for bottom)
    int RememberedSize() const { return m_rememberedSize; }
    void SetRememberedSize(int size) { m_rememberedSize = qMax(size, MinimumSize); }

    // The dock widgets docked (not floating) in this area, in the main window's order
    QList<QDockWidget*> DockClients() const;
    // Those the user or the program did not hide (a window on a hidden tab counts as shown)
    QList<QDockWidget*> VisibleDockClients() const;
    int VisibleClientCount() const { return int(VisibleDockClients().size()); }
    // The area's current width (left, right) or height (bottom); 0 when it is empty
    int CurrentSize() const;
    // Sets the area's width or height
    void SetSize(int size);

private:
    QMainWindow* m_main;
    Qt::DockWidgetArea m_area;
    int m_rememberedSize = DefaultSize;
};

class TDockHandler : public QObject {
    Q_OBJECT
public:
    explicit TDockHandler(QObject* owner);
    ~TDockHandler() override;

    QObject* Owner() const { return m_owner; }
    const QList<QPointer<TDockPanel>>& Panels() const { return m_panels; }
    void AddDockPanel(TDockPanel* panel);
    void RemoveDockPanel(TDockPanel* panel);
    // A dockable window: it becomes a child of the owner (the main window)
    void AddDockableForm(QWidget* form);
    void RemoveDockableForm(QWidget* form);
    bool IsDockableForm(QWidget* form) const;

    void BeginUpdate() { ++m_lock; }
    void EndUpdate();
    // Empty panels remember nothing new; the panels-updated notification runs
    void Refresh();
    std::function<void()> OnPanelsUpdated;

    // Server icons on dock tabs (read once at start-up)
    bool ShowServerIconOnDockTabs = false;

    // The dock widget a window docks through (made on first use, owned by the main window)
    QDockWidget* DockWidgetFor(QWidget* form, bool create = true);
    // The panel that holds a window's dock widget; nil when it floats or is not docked
    TDockPanel* FindHostDockPanel(QWidget* form) const;
    TDockPanel* PanelByName(const QString& name) const;
    TDockPanel* PanelOf(Qt::DockWidgetArea area) const;

private:
    void ClientVisibility(QDockWidget* dock, bool visible);
    QObject* m_owner;
    QList<QPointer<TDockPanel>> m_panels;
    QList<QPointer<QWidget>> m_forms;
    int m_lock = 0;
};

// The single dock handler: made with `owner` on the first call
TDockHandler* DockHandler(QObject* owner = nullptr);
// Frees the handler (at program end and between tests)
void FreeDockHandler();

// Docks a window into a panel: beside nothing when the panel is empty (at its remembered size),
// else tabbed with the panel's first window; the panel keeps the larger of its remembered and
// current size
void DockFormToPanel(TDockPanel* panel, QWidget* form);
// Brings the tab that holds the window to the front when it is docked in that panel
void ShowDockedForm(TDockPanel* panel, QWidget* form);
int CountVisibleDockClients(TDockPanel* panel);
// The window is shown in its dock widget or sub-window, whatever tab is in front
bool KLR_IsVisibleInHost(QWidget* form);
