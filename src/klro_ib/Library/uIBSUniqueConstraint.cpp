/*
 * Compiles the key, unique and primary key templates for InterBase in one place.
 */
#include "uIBSUniqueConstraint.h"

#include "uIBFUniqueConstraintImpl.h"

template class klrmodel::TKeyT<TIBSConstraint, TIBFModelRecord<TIBFamily>, IKLR_UniqueConstraint>;
template class TUniqueConstraintT<TIBSConstraint, TIBFamily>;
template class TPrimaryKeyConstraintT<TIBSUniqueConstraint>;
