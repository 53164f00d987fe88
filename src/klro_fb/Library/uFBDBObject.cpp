/*
 * Compiles the database object base here, with the dependency class its family code works on.
 */
#include "uFBDBObject.h"

#include "uFBDependency.h"
#include "uIBFDBObjectImpl.h"

template class TDBObjectT<TFBSchemaObject, TFBFamily>;
