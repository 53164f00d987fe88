// Qt fires neither of two actions whose short-cuts match at once (an ambiguous short-cut). The
// main window's commands share keys with commands of the windows inside it (the SQL editor's case
// conversions, a sub-window's system-menu Close on Ctrl+W): the arbiter lets exactly one of them
// have the key. While the focus is inside a window that has an enabled action of its own on a key
// (the focused widget and its parents up to the main window), the main window's action lets go of
// that key; it takes it back when the focus leaves. A sub-window's system menu gives up the keys
// the main window's commands use. Main thread only.
#pragma once

#include <functional>

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QKeySequence>

class QAction;
class QMdiSubWindow;
class QWidget;

class TMainShortcutArbiter : public QObject {
    Q_OBJECT
public:
    // actions: the main window's commands (asked at every change of focus)
    TMainShortcutArbiter(QWidget* main, std::function<QList<QAction*>()> actions);
    ~TMainShortcutArbiter() override;

    // Re-evaluates for the widget that has the focus now
    void Refresh();
    // The keys the competing actions of the focus chain hold (what Refresh sets aside)
    QList<QKeySequence> CompetingKeys(QWidget* focus) const;
    // Removes the keys from the actions of a sub-window's system menu
    static void StripSubWindowKeys(QMdiSubWindow* sub, const QList<QKeySequence>& keys);

private:
    void Restore();
    QWidget* m_main;
    std::function<QList<QAction*>()> m_actions;
    QHash<QAction*, QList<QKeySequence>> m_original;
    QList<QPointer<QAction>> m_suspended;
};
