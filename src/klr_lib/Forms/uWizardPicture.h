// The side picture of the modules' database wizards: the resource of that name from the program's
// resource library, or, where the library has none, one drawn here (a database drum; with a
// "CREATE" resource name a plus sign beside it).
#pragma once

#include <QtCore/QString>

class QPixmap;

QPixmap KLR_WizardPicture(const QString& resourceName);
