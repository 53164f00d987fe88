/*
 * Instantiates the check constraint template here for the units that include the header.
 */
#include "uIBSCheckConstraint.h"

#include "uIBFCheckConstraintImpl.h"

template class TCheckConstraintT<TIBSConstraint, TIBFamily>;
