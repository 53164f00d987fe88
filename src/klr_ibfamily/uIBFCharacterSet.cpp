/*
 * Finds character sets in this list and collations in the schema's list. A collation points to its
 * set by id alone, so the collations of a set are filtered from the schema's whole list at each
 * call. The lookup by two ids goes through the set first, then its filtered collations.
 */
#include "uIBFCharacterSet.h"

#include <memory>

#include "uIBFCollation.h"
#include "uKLR_Exceptions.h"

IKLR_Characterset* TIBFCharacterSetList::CharacterSetByID(int64_t id) const {
    for (int i = 0; i < Count(); ++i) {
        IKLR_BaseInterface* item = Get(i);
        if (item && item->GetID() == id) return Supports<IKLR_Characterset>(item);
    }
    return nullptr;
}

TKLR_InterfaceList* TIBFCharacterSetList::CollationsByCharacterSet(const QString& name) const {
    auto* cs = Supports<IKLR_Characterset>(ByName(name, QString(), false));
    return cs ? CollationsByCharacterSet(cs) : nullptr;
}

TKLR_InterfaceList* TIBFCharacterSetList::CollationsByCharacterSet(IKLR_Characterset* characterSet) const {
    KLR_ASSERT(characterSet != nullptr, "uIBFCharacterSet",
               QStringLiteral("No CharacterSet assigned in %1.CollationsByCharacterSet").arg(QLatin1String(m_className)));
    auto* result = new TKLR_InterfaceList(otUnknown);
    TKLR_InterfaceList* collations = m_schema ? m_schema->GetCollations() : nullptr;
    // Without a schema or its collation list the answer is an empty list, not nullptr, so
    // Collation loops over it unchecked.
    if (!collations) return result;
    for (int i = 0; i < collations->Count(); ++i) {
        auto* c = Supports<IKLR_IBCollation>(collations->Get(i));
        if (c && c->GetCharacterSetID() == characterSet->GetID()) result->Add(c);
    }
    return result;
}

IKLR_IBCollation* TIBFCharacterSetList::Collation(int characterSetID, int collationID) const {
    IKLR_Characterset* cs = CharacterSetByID(characterSetID);
    if (!cs) return nullptr;
    // Collation ids repeat between character sets, so the search stays within one set. Only the
    // temporary list is freed here; the collation belongs to the schema's list.
    std::unique_ptr<TKLR_InterfaceList> collations(CollationsByCharacterSet(cs));
    for (int i = 0; i < collations->Count(); ++i) {
        auto* c = Supports<IKLR_IBCollation>(collations->Get(i));
        if (c && c->GetCollationID() == collationID) return c;
    }
    return nullptr;
}
