// Hints of the program. A hint "short|long" becomes a control's tool tip (short) and status tip
// (long). A hint starting with "//MULTI" (letter case ignored) is shown as a multi-line hint:
// the rest of the text, one line per line break; a line "/B..." is bold, "/H..." a centred bold
// heading. The property-sheet hint shows name=value lines as a table under a bold title ("Alias"
// or "Header"). Main thread only.
#pragma once

#include <memory>

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtWidgets/QWidget>

#include "uKLR_StringList.h"

class QAction;

// The control's hint: tool tip and status tip from "short|long" (both the text without a bar);
// the whole text is kept as the property "Hint"
void KLR_SetHint(QWidget* control, const QString& hint);
void KLR_SetHint(QAction* action, const QString& hint);
// The hint of a control: its "Hint" property, else its tool tip
QString KLR_HintOf(const QWidget* control);
