// What the InterBase object pages share beyond their base class: taking the attached object as
// the page's own interface (an object of another kind raises EIntfCastError, as the editor
// windows expect of every page). A page loading its controls marks itself with a
// QScopedValueRollback on its loading flag, during which its change handlers write nothing.
#pragma once

#include <QtCore/QScopedValueRollback>
#include <QtCore/QString>

#include "uKLR_DBExceptions.h"
#include "uKLR_Interface.h"

// The object as `I`; nullptr for nullptr; EIntfCastError "Object is not a <name>" for an object
// that does not support `I`
template <class I>
I* IBAttachAs(IInterface* object, const char* name) {
    if (!object) return nullptr;
    I* result = Supports<I>(object);
    if (!result) throw EIntfCastError(QStringLiteral("Object is not a %1").arg(QLatin1String(name)));
    return result;
}

