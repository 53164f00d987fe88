// What the modules' database wizards share: the side picture (the resource of that name from the
// program's resource library, or, where the library has none, one drawn here: a database drum,
// with a "CREATE" resource name a plus sign beside it) and the wizard's common frame (style,
// button captions, the picture, and Help opening the program's help at the help context).
#pragma once

#include <QtCore/QString>

class QPixmap;
class QWizard;

QPixmap KLR_WizardPicture(const QString& resourceName);

// Style, captions ("< Back", "Next >", `finishText`, "Cancel", "Help"), the window's help context
// and its side picture
void KLR_SetupDatabaseWizard(QWizard* wizard, const QString& finishText, int helpContext, const QString& pictureName);
