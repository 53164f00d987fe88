// Indices of the generic schemas: the model's, with a sort order per segment (see
// uKLR_GenObject.h)
#pragma once

#include "uKLR_GenObject.h"
#include "uKLR_ModelIndex.h"

namespace klrgen {

template <class Fam>
using TIndexT = klrmodel::TIndexT<TBaseSchemaObject<Fam>, TGenRecord<Fam>>;

}  // namespace klrgen
