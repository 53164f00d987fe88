/*
 * Instantiates the constraint template here; the header's extern declaration relies on it.
 */
#include "uIBSConstraint.h"

#include "uIBFConstraintImpl.h"

template class TConstraintT<TIBSDBObject, TIBFamily>;
