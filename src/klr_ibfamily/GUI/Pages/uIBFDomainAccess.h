// What the shared domain page needs of a module's own domain class and schema beyond the domain
// interface (TIBFDomainAccess): the family page never names a module class. TIBFDomainAccessT
// (uIBFDomainAccessImpl.h) is the one implementation, over a module's kinds record (Domain, Iface
// with IfaceName, Schema with AsSchema(iface), and ExistingTypeChanges(schema): whether an existing
// domain's type, length and scale may change); each module instantiates it once.
#pragma once

#include <QtCore/QStringList>

class IKLR_BaseInterface;
class IKLR_Schema;
class TIBFDomainMethods;

class TIBFDomainAccess {
public:
    virtual ~TIBFDomainAccess() = default;
    // The module's domain behind an object (EIntfCastError for another object), or nullptr
    virtual TIBFDomainMethods* Attach(IKLR_BaseInterface* object) const = 0;
    virtual bool IsNew(TIBFDomainMethods* domain) const = 0;
    // What the domain's type takes
    virtual bool LengthEditable(TIBFDomainMethods* domain) const = 0;
    virtual bool ScaleEditable(TIBFDomainMethods* domain) const = 0;
    virtual bool ArrayEditable(TIBFDomainMethods* domain) const = 0;
    virtual bool CharacterSetPossible(TIBFDomainMethods* domain) const = 0;
    virtual bool CollationPossible(TIBFDomainMethods* domain) const = 0;
    // Whether the type, length and scale of the domain may change (always for a new one)
    virtual bool TypeChangeAllowed(IKLR_Schema* schema, TIBFDomainMethods* domain) const = 0;
    // The names of the collations of one of the schema's character sets
    virtual QStringList Collations(IKLR_Schema* schema, const QString& characterSet) const = 0;
};
