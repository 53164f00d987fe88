// The model's templates instantiated for the ODBC family's objects (see uKLR_GenObject.h)
#include "uKLR_ODBCConstraints.h"
#include "uKLR_ODBCIndex.h"
#include "uKLR_ODBCRelations.h"
#include "uKLR_ModelColumnImpl.h"
#include "uKLR_ModelIndexImpl.h"
#include "uKLR_ModelRecordImpl.h"
#include "uKLR_ModelRelationImpl.h"

// Explicit instantiation emits the member bodies from the Impl headers in this translation unit. A
// further family class built on one of these templates needs its own line here, with exactly the
// same template arguments, or its members may fail to link.
template class klrmodel::TRelationT<klrgen::TBaseSchemaObject<TODBCFamily>, klrgen::TGenRecord<TODBCFamily>>;
template class klrmodel::TTableT<TODBCRelation, klrgen::TGenRecord<TODBCFamily>>;
template class klrmodel::TViewT<TODBCRelation, klrgen::TGenRecord<TODBCFamily>>;
template class klrmodel::TColumnT<klrgen::TBaseObject<TODBCFamily>, klrgen::TGenRecord<TODBCFamily>>;
template class klrmodel::TIndexT<klrgen::TBaseSchemaObject<TODBCFamily>, klrgen::TGenRecord<TODBCFamily>>;
