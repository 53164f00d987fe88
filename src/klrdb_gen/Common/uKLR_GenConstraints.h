// Constraints of the generic schemas: foreign keys and the primary key a table answers, the
// model's (see uKLR_GenObject.h)
#pragma once

#include "uKLR_GenObject.h"
#include "uKLR_ModelConstraint.h"

namespace klrgen {

template <class Fam>
using TConstraintT = klrmodel::TConstraintT<TBaseSchemaObject<Fam>, TGenRecord<Fam>>;

template <class Base, class Fam>
using TForeignKeyT = klrmodel::TForeignKeyT<Base, TGenRecord<Fam>>;

// The primary key a table answers: its name and columns as the catalog gave them, read-only
template <class Base, class Fam>
using TPrimaryKeyT = klrmodel::TPrimaryKeyT<Base, TGenRecord<Fam>>;

}  // namespace klrgen
