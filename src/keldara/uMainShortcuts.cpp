/*
 * Refresh runs whenever the application's focus changes: it gives back the keys taken earlier,
 * then strips the main window's actions of the keys CompetingKeys finds between the focused widget
 * and the main window. m_suspended and m_original are filled and cleared together, so both are
 * empty while nothing is set aside. StripSubWindowKeys keeps no such record, so the keys it
 * removes are not put back here.
 */
#include "uMainShortcuts.h"

#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

TMainShortcutArbiter::TMainShortcutArbiter(QWidget* main, std::function<QList<QAction*>()> actions)
    : QObject(main), m_main(main), m_actions(std::move(actions)) {
    connect(qApp, &QApplication::focusChanged, this, [this] { Refresh(); });
}

TMainShortcutArbiter::~TMainShortcutArbiter() = default;

QList<QKeySequence> TMainShortcutArbiter::CompetingKeys(QWidget* focus) const {
    QList<QKeySequence> keys;
    if (!focus || focus->window() != m_main) return keys;
    // The main window's own commands sit on its toolbars and menus too: they never compete
    const QList<QAction*> own = m_actions();
    for (QWidget* w = focus; w && w != m_main; w = w->parentWidget()) {
        for (QAction* a : w->actions()) {
            if (!a->isEnabled() || a->shortcuts().isEmpty() || own.contains(a) || a->parent() == m_main) continue;
            // A WidgetShortcut action fires only while its own widget has the focus, so on a
            // parent of the focused widget it is no rival.
            if (a->shortcutContext() == Qt::WidgetShortcut && w != focus) continue;
            for (const QKeySequence& k : a->shortcuts())
                if (!k.isEmpty() && !keys.contains(k)) keys << k;
        }
    }
    return keys;
}

void TMainShortcutArbiter::Restore() {
    // An action deleted meanwhile has a null guarded pointer and is skipped; its stale key in the
    // hash is never dereferenced.
    for (const QPointer<QAction>& a : std::as_const(m_suspended))
        if (a && m_original.contains(a)) a->setShortcuts(m_original.value(a));
    m_suspended.clear();
    m_original.clear();
}

void TMainShortcutArbiter::Refresh() {
    // Restoring first makes the lists read below the full ones; otherwise m_original could record
    // an already shortened list and lose a key.
    Restore();
    const QList<QKeySequence> keys = CompetingKeys(QApplication::focusWidget());
    if (keys.isEmpty()) return;
    for (QAction* a : m_actions()) {
        const QList<QKeySequence> own = a->shortcuts();
        QList<QKeySequence> kept;
        for (const QKeySequence& k : own)
            if (!keys.contains(k)) kept << k;
        if (kept.size() == own.size()) continue;
        m_original.insert(a, own);
        m_suspended << a;
        a->setShortcuts(kept);
    }
}

void TMainShortcutArbiter::StripSubWindowKeys(QMdiSubWindow* sub, const QList<QKeySequence>& keys) {
    QMenu* menu = sub ? sub->systemMenu() : nullptr;
    if (!menu) return;
    for (QAction* a : menu->actions()) {
        QList<QKeySequence> kept;
        for (const QKeySequence& k : a->shortcuts())
            if (!keys.contains(k)) kept << k;
        if (kept.size() != a->shortcuts().size()) a->setShortcuts(kept);
    }
}
