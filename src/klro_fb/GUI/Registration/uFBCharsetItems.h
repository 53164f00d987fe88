// The character-set items of the Firebird module's register- and create-database wizards, in the
// family's form (uIBCharsetItems.h): "name|note", the note the oldest Firebird version that has
// the set ("Fb 1.5", "Fb 2.0", "Fb 3.0") or nothing. Headless; built once.
#pragma once

#include <QtCore/QStringList>

const QStringList& FBCharsetItems();
