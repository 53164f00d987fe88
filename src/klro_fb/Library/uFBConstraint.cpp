/*
 * Compiles the table constraint base here once, so units including the header need not instantiate
 * it.
 */
#include "uFBConstraint.h"

#include "uFBSchema.h"
#include "uIBFConstraintImpl.h"

template class TConstraintT<TFBDBObject, TFBFamily>;
