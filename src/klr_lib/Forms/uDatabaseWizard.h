// What the modules' database wizards share: the side picture (the resource of that name from the
// program's resource library, or, where the library has none, one drawn here: a database drum,
// with a "CREATE" resource name a plus sign beside it) and the wizard's common frame (style,
// button captions, the picture, and Help opening the program's help at the help context), and
// the parts of the register wizards: their pages and the connection test before a registration
// is kept.
#pragma once

#include <functional>

#include <QtCore/QString>
#include <QtCore/QStringList>

class QFormLayout;
class QLineEdit;
class QPixmap;
class QVBoxLayout;
class QWidget;
class QWizard;
class QWizardPage;
class TKLR_Connection;

QPixmap KLR_WizardPicture(const QString& resourceName);

// Style, captions ("< Back", "Next >", `finishText`, "Cancel", "Help"), the window's help context
// and its side picture
void KLR_SetupDatabaseWizard(QWizard* wizard, const QString& finishText, int helpContext, const QString& pictureName);

// A page of a register wizard named `name`, titled "Register Database Wizard", `subTitle` beneath
// it (none when empty)
QWizardPage* KLR_NewRegisterWizardPage(QWizard* wizard, const QString& name, const QString& subTitle);
// The welcome page's lines on `layout`, each after a bullet and wrapped, the room below left empty
void KLR_AddWizardBullets(QVBoxLayout* layout, QWizardPage* page, const QStringList& lines);
// The "Username:" and "Password:" rows of a login page or frame (the password hidden as typed),
// the user name box holding `userText`
void KLR_AddLoginRows(QFormLayout* form, QWidget* page, QLineEdit*& userName, QLineEdit*& password,
                      const QString& userText = QString());
// The options frame filling its page, without margins
void KLR_FillWizardOptionsPage(QWizardPage* page, QWidget* options);
// The test before a registration is kept: the connection `newConnection` makes is opened and
// closed; when that fails (or `database` is empty) the user is asked whether to register anyway.
// True to go on
bool KLR_TestRegisterConnection(QWidget* parent, const QString& database,
                                const std::function<TKLR_Connection*()>& newConnection);
