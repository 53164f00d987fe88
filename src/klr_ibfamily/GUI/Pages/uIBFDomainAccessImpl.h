// TIBFDomainAccessT: the one implementation of TIBFDomainAccess over a module's kinds record
// (uIBFDomainAccess.h). Included only by the module unit that instantiates it.
#pragma once

#include <memory>

#include "uIBEditorPage.h"
#include "uIBFCharacterSet.h"
#include "uIBFDomain.h"
#include "uIBFDomainAccess.h"
#include "uKLR_InterfaceList.h"

// Answers the page's questions by casting the family's domain pointer back to the module's own
// class on each call. A null domain, or one of another class, answers false to the plain yes-or-no
// queries instead of failing.
template <class K>
class TIBFDomainAccessT : public TIBFDomainAccess {
public:
    using Domain = typename K::Domain;

    // Checks in two steps: the object must support the interface, and it must also be the module's
    // own class, since another class could implement the same interface. Null passes through as
    // null.
    TIBFDomainMethods* Attach(IKLR_BaseInterface* object) const override {
        auto* iface = IBAttachAs<typename K::Iface>(object, K::IfaceName);
        if (!iface) return nullptr;
        auto* own = dynamic_cast<Domain*>(iface);
        if (!own) throw EIntfCastError(QStringLiteral("Object is not a %1").arg(QLatin1String(K::ClassName)));
        return own;
    }
    bool IsNew(TIBFDomainMethods* domain) const override { return Own(domain) && Own(domain)->IsNew(); }
    bool LengthEditable(TIBFDomainMethods* domain) const override { return Own(domain) && Own(domain)->GetLengthEditable(); }
    bool ScaleEditable(TIBFDomainMethods* domain) const override { return Own(domain) && Own(domain)->GetScaleEditable(); }
    bool ArrayEditable(TIBFDomainMethods* domain) const override { return Own(domain) && Own(domain)->GetArrayEditable(); }
    bool CharacterSetPossible(TIBFDomainMethods* domain) const override {
        return Own(domain) && Own(domain)->GetCharacterSetPossible();
    }
    bool CollationPossible(TIBFDomainMethods* domain) const override { return Own(domain) && Own(domain)->GetCollationPossible(); }
    bool TypeChangeAllowed(IKLR_Schema* schema, TIBFDomainMethods* domain) const override {
        // A new domain is settled first, so the schema's rule is asked only for the others.
        return IsNew(domain) || K::ExistingTypeChanges(schema);
    }
    QStringList Collations(IKLR_Schema* schema, const QString& characterSet) const override {
        QStringList names;
        auto* own = K::AsSchema(schema);
        if (!own || characterSet.isEmpty()) return names;
        // The returned list belongs to this method and is freed on leaving it; a null list yields
        // no names, as do a schema of another kind and an empty character set name.
        std::unique_ptr<TKLR_InterfaceList> collations(own->CharacterSetList()->CollationsByCharacterSet(characterSet));
        for (int i = 0; collations && i < collations->Count(); ++i) names << collations->Get(i)->GetName();
        return names;
    }

private:
    static Domain* Own(TIBFDomainMethods* domain) { return dynamic_cast<Domain*>(domain); }
};
