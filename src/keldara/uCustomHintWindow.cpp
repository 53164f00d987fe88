/*
 * Splits a hint at its first bar into tool tip and status tip, and keeps the whole text as a
 * property to be read back.
 */
#include "uCustomHintWindow.h"

#include <QtGui/QAction>

namespace {
std::pair<QString, QString> SplitHint(const QString& hint) {
    const int bar = hint.indexOf(QLatin1Char('|'));
    // "Open|Open a file" gives "Open" and "Open a file"; a "//MULTI" hint stays whole, bars
    // included.
    if (bar < 0 || hint.startsWith(QLatin1String("//MULTI"), Qt::CaseInsensitive)) return {hint, hint};
    return {hint.left(bar), hint.mid(bar + 1)};
}
}  // namespace

void KLR_SetHint(QWidget* control, const QString& hint) {
    const auto [shortHint, longHint] = SplitHint(hint);
    control->setProperty("Hint", hint);
    control->setToolTip(shortHint);
    control->setStatusTip(longHint);
}

void KLR_SetHint(QAction* action, const QString& hint) {
    const auto [shortHint, longHint] = SplitHint(hint);
    action->setProperty("Hint", hint);
    action->setToolTip(shortHint);
    action->setStatusTip(longHint);
}

QString KLR_HintOf(const QWidget* control) {
    const QVariant hint = control->property("Hint");
    return hint.isValid() ? hint.toString() : control->toolTip();
}
