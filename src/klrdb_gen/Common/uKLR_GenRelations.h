// Relations, tables, views and columns of the generic schemas: the model's (see uKLR_GenObject.h)
#pragma once

#include "uKLR_GenObject.h"
#include "uKLR_ModelColumn.h"
#include "uKLR_ModelRelation.h"

namespace klrgen {

template <class Fam>
class TRelationT : public klrmodel::TRelationT<TBaseSchemaObject<Fam>, TGenRecord<Fam>> {
public:
    // `owner`: the schema whose connection the columns are read from (nil: no columns)
    explicit TRelationT(IKLR_Schema* owner = nullptr) : m_owner(owner) {}
    IKLR_Schema* OwningSchema() const { return m_owner; }

private:
    IKLR_Schema* m_owner;
};

// Read on the first GetColumns from the owning schema; a failed read raises and leaves the list
// to the next call
template <class Fam>
void TGenRecord<Fam>::LoadColumns(IKLR_Relation* relation, TKLR_InterfaceList* columns) {
    auto* own = dynamic_cast<TRelationT<Fam>*>(relation);
    if (own && own->OwningSchema()) Fam::LoadColumns(own->OwningSchema(), relation, columns);
}

template <class Base, class Fam>
using TTableT = klrmodel::TTableT<Base, TGenRecord<Fam>>;

template <class Base, class Fam>
using TViewT = klrmodel::TViewT<Base, TGenRecord<Fam>>;

template <class Fam>
class TColumnT : public klrmodel::TColumnT<TBaseObject<Fam>, TGenRecord<Fam>> {
public:
    // The generic columns have always answered no kind of their own
    TKLR_ObjectType GetObjectType() override { return otUnknown; }
};

}  // namespace klrgen
