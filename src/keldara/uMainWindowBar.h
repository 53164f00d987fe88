// The window bar "Windows": one button (a tab) per window of the main window's MDI area, in the
// order they were opened, plus windows a navigator owns that are no MDI children (registered by
// RegisterWindow). A registered window in a sub-window counts only while the area holds that
// sub-window: one closed leaves at once, not when its deferred deletion runs. A button's caption
// is the window caption after the first ":", trimmed, or the whole caption when it has none; it
// follows caption changes. Clicking a button brings its window forward; a right click remembers
// the window (PopupWindow) and asks for the popup. Windows are held by guarded pointers: a window
// gone is never touched. Main thread only.
#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QTabBar>

class QMdiArea;

class TMainWindowBar : public QTabBar {
    Q_OBJECT
public:
    TMainWindowBar(QMdiArea* area, QWidget* parent = nullptr);

    // The caption rule of the buttons (the text after the first colon, "&" doubled for the tab)
    static QString ButtonCaption(const QString& windowCaption);

    // The windows of the buttons, in their order (gone ones left out)
    QList<QWidget*> Windows() const;
    QWidget* WindowAt(int index) const;
    int IndexOfWindow(QWidget* window) const;
    void RegisterWindow(QWidget* window);
    void UnregisterWindow(QObject* window);
    // Re-reads the MDI area's windows and the captions
    void Refresh();
    // Brings the window's button to the front (no window is activated)
    void SelectWindow(QWidget* window);

    // The window of the last right click
    QPointer<QWidget> PopupWindow;

signals:
    void WindowClicked(QWidget* window);
    void PopupRequested(QWidget* window, const QPoint& globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ScheduleRefresh();
    // the area and its viewport may go first (the main window's destruction): only guarded
    QPointer<QMdiArea> m_area;
    QPointer<QWidget> m_viewport;
    QList<QPointer<QWidget>> m_windows;
    QList<QPointer<QWidget>> m_registered;
    bool m_refreshPending = false;
};
