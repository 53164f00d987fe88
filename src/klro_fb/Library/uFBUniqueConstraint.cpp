#include "uFBUniqueConstraint.h"

#include "uFBSchema.h"
#include "uIBFUniqueConstraintImpl.h"

template class klrmodel::TKeyT<TFBConstraint, TIBFModelRecord<TFBFamily>, IKLR_UniqueConstraint>;
template class TUniqueConstraintT<TFBConstraint, TFBFamily>;
template class TPrimaryKeyConstraintT<TFBUniqueConstraint>;
