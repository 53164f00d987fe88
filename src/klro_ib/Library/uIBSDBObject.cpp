/*
 * Instantiates the object base for InterBase and makes dependency nodes through the family's
 * generic function.
 */
#include "uIBSDBObject.h"

#include "uIBFDBObjectImpl.h"
#include "uIBSDependency.h"

template class TDBObjectT<TIBSSchemaObject, TIBFamily>;

TIBSDependency* IBSNewDependency(TKLR_ObjectType objectType, const QString& name, TKLR_ConstraintType constraintType) {
    return IBFNewDependency<TIBFamily>(objectType, name, constraintType);
}
