// Exceptions of the schema object model.
#pragma once

#include "uKLR_Exceptions.h"

KLR_EXCEPTION_CLASS(EKLR, Exception);
KLR_EXCEPTION_CLASS(EUnsupportedDatabaseEngine, EKLR);
KLR_EXCEPTION_CLASS(EAttributeException, EKLR);
// An operation an object or schema does not offer (RaiseNotSupported; the objects of a generic
// data source, which are read only)
KLR_EXCEPTION_CLASS(ENotSupported, EKLR);
// An object that does not answer the interface it is taken as
KLR_EXCEPTION_CLASS(EIntfCastError, Exception);

// Raised by setters of attributes that can only be given while an object is loading or new
class EAttributeCannotBeModified : public EAttributeException {
public:
    EAttributeCannotBeModified(const QString& attributeName, const QString& objectName);
    Exception* Clone() const override { return new EAttributeCannotBeModified(*this); }
    [[noreturn]] void Raise() const override { throw *this; }
};
