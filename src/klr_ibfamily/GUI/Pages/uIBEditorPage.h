// What the InterBase object pages share beyond their base class: taking the attached object as
// the page's own interface (KLR_AttachAs of the editor pages). A page loading its controls marks
// itself with a QScopedValueRollback on its loading flag, during which its change handlers write
// nothing.
#pragma once

#include <QtCore/QScopedValueRollback>
#include <QtCore/QString>

#include "uEditorPageAttach.h"

// The object as `I`; nullptr for nullptr; EIntfCastError "Object is not a <name>" for an object
// that does not support `I`
template <class I>
I* IBAttachAs(IInterface* object, const char* name) {
    return KLR_AttachAs<I>(object, name);
}
