// What the InterBase object pages share beyond their base class: taking the attached object as
// the page's own interface (an object of another kind raises EIntfCastError, as the editor
// windows expect of every page), and a scope that marks a page as loading its controls, during
// which its change handlers write nothing into the object.
#pragma once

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

// Sets the flag for its lifetime and restores the value it found
class TIBLoadingScope {
public:
    explicit TIBLoadingScope(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~TIBLoadingScope() { m_flag = m_old; }
    TIBLoadingScope(const TIBLoadingScope&) = delete;
    TIBLoadingScope& operator=(const TIBLoadingScope&) = delete;

private:
    bool& m_flag;
    bool m_old;
};
