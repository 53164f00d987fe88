// The model's templates instantiated for the ADO family's objects (see uKLR_GenObject.h)
#include "uKLR_ADOConstraints.h"
#include "uKLR_ADOIndex.h"
#include "uKLR_ADORelations.h"
#include "uKLR_ModelColumnImpl.h"
#include "uKLR_ModelIndexImpl.h"
#include "uKLR_ModelRecordImpl.h"
#include "uKLR_ModelRelationImpl.h"

// Explicit instantiation compiles the members of the template here, so other units can link to
// them without seeing their bodies.
template class klrmodel::TRelationT<klrgen::TBaseSchemaObject<TADOFamily>, klrgen::TGenRecord<TADOFamily>>;
// The arguments must be exactly those the table class inherits with; another base would make a
// different, unrelated type.
template class klrmodel::TTableT<TADORelation, klrgen::TGenRecord<TADOFamily>>;
template class klrmodel::TViewT<TADORelation, klrgen::TGenRecord<TADOFamily>>;
template class klrmodel::TColumnT<klrgen::TBaseObject<TADOFamily>, klrgen::TGenRecord<TADOFamily>>;
template class klrmodel::TIndexT<klrgen::TBaseSchemaObject<TADOFamily>, klrgen::TGenRecord<TADOFamily>>;
