// Confirmations the user can switch off for good. Each is known by a dotted identifier
// ("editor.sql.close"); its answer is kept below "<settings root>\dsadialogs" in one subkey per
// dialog, named as the identifier with blanks for its dots ("editor sql close"), so that the
// preferences page groups them by their first word. The subkey holds the integer "DontShow"
// (non-zero: the dialog is not shown) and the integer "Result" (the answer given then).
#pragma once

#include <QtCore/QString>

#include "KPrompter.h"

class QWidget;

// Shows the confirmation through the prompter unless it was suppressed; a suppressed dialog
// answers its stored result (defaultResult when none was stored). A dialog shown is listed
// (DontShow 0) so the preferences page knows it. When the user ticks "don't show again", the
// answer is stored and the dialog suppressed, except a Cancel, which would lock the action out
// for good. Results: mrYes 6, mrNo 7, mrCancel 2, mrOk 1.
int DSAIdentsMessageDlg(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext,
                        const QString& identifier, int defaultResult = mrYes, QWidget* parent = nullptr);

// The subkey name of an identifier: dots become blanks, outer blanks trimmed
QString DSASubKeyName(const QString& identifier);
// True when suppressed; the stored result goes to *result (defaultResult when none)
bool DSAIsSuppressed(const QString& identifier, int defaultResult, int* result = nullptr);
// Shows the dialog again from now on
void DSAShowAgain(const QString& identifier);
