// The main road's gestures on the main window's menu bar (KlrMainRoad.h)
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include "KlrMainRoad.h"
#include "fMain.h"

namespace klrroad {

bool TMainRoad::ChooseFromMenuBar(QMenu* menu, const QString& caption) {
    if (!m_main || !menu) return false;
    QMenuBar* bar = m_main->mmMenu;
    // The rectangle is empty when the bar does not show the title, so there is no place to click.
    const QRect at = bar->actionGeometry(menu->menuAction());
    if (at.isEmpty()) return false;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, at.center());
    if (!WaitFor([menu] { return menu->isVisible(); }, 5000)) return false;
    if (Choose(menu, caption)) return true;
    // The menu is open by now, and a popup left open would catch the mouse events of the next
    // gesture.
    CloseMenus();
    return false;
}

QWidget* TMainRoad::OpenTool(const QString& caption, const char* className) {
    if (!m_main) return nullptr;
    // The escape keeps the dots of a caption such as "Editor..." literal; value(0) gives an empty
    // string when nothing matches.
    const QString item = Items(m_main->miTools).filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(caption))).value(0);
    if (item.isEmpty() || !ChooseFromMenuBar(m_main->miTools, item)) return nullptr;
    QWidget* found = nullptr;
    WaitFor([&] {
        // The loop has no break, so the last match in the window bar's order is the one answered.
        for (QWidget* w : MdiWindows())
            if (w->inherits(className) && w->isVisible()) found = w;
        return found != nullptr;
    }, 10000);
    return found;
}

}  // namespace klrroad
