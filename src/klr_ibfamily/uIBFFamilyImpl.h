// The bodies of TFamilyT; included only by the module unit that instantiates it
#pragma once

#include "uIBFFamily.h"
#include "uKLR_DBInterfaces.h"

template <TKLR_SchemaType ST, class S, class D>
S* TFamilyT<ST, S, D>::AsSchema(IKLR_BaseInterface* schema) {
    return schema ? dynamic_cast<S*>(schema->GetImplementor()) : nullptr;
}

template <TKLR_SchemaType ST, class S, class D>
TDialect TFamilyT<ST, S, D>::Dialect(IKLR_BaseInterface* schema) {
    const S* s = AsSchema(schema);
    return s ? s->Dialect : d3;
}
