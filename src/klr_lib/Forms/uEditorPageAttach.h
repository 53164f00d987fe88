// What every object page of an editor does with the object it is given: take it as the page's
// own interface. An object of another kind raises EIntfCastError, as the editor windows expect
// of every page.
#pragma once

#include <QtCore/QString>

#include "uKLR_DBExceptions.h"
#include "uKLR_Interface.h"

// The object as `I`; nullptr for nullptr; EIntfCastError "Object is not a <name>" for an object
// that does not support `I`
template <class I>
I* KLR_AttachAs(IInterface* object, const char* name) {
    if (!object) return nullptr;
    I* result = Supports<I>(object);
    if (!result) throw EIntfCastError(QStringLiteral("Object is not a %1").arg(QLatin1String(name)));
    return result;
}
