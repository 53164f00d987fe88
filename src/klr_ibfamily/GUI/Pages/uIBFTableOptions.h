#pragma once
// What the table pages of the family modules share: the table behind the attached object, the
// look of the external file edit, the clicks and keys that a read-only kind button must not
// take, and the settings that the pages read.

#include <QtCore/QString>
#include <QtGui/QPalette>

#include "uKLR_DBExceptions.h"
#include "uKLR_DBInterfaces.h"

class QEvent;
class QLineEdit;

// The module's table behind the object; nullptr for nullptr; EIntfCastError "Interface not
// supported" for any other object
template <class T>
T* IBFAttachedTable(IKLR_BaseInterface* object) {
    if (!object) return nullptr;
    T* table = dynamic_cast<T*>(object->GetImplementor());
    if (!table) throw EIntfCastError(QStringLiteral("Interface not supported"));
    return table;
}

// The file name edit writable with the window's base colour, or read-only in the `grey` colour of
// the page's palette
void IBFSetFileNameWritable(QLineEdit* edit, bool writable, QPalette::ColorRole grey);
// A mouse click or key that changes a button
bool IBFIsButtonInput(const QEvent* event);
// A setting's text (or Boolean value), or `fallback` when there is no settings store or no such
// setting; the writes do nothing then
QString IBFSettingText(const char* name, const QString& fallback);
QString IBFSettingText(const QString& name, const QString& fallback);
bool IBFSettingBool(const QString& name, bool fallback);
void IBFWriteSettingBool(const QString& name, bool value);
void IBFWriteSettingInt(const QString& name, int value);
