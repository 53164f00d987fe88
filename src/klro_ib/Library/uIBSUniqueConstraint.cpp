#include "uIBSUniqueConstraint.h"

#include "uIBFUniqueConstraintImpl.h"

template class TUniqueConstraintT<TIBSConstraint, TIBFamily>;
template class TPrimaryKeyConstraintT<TIBSUniqueConstraint>;
