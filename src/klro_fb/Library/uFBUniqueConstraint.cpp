#include "uFBUniqueConstraint.h"

#include "uFBSchema.h"
#include "uIBFUniqueConstraintImpl.h"

template class TUniqueConstraintT<TFBConstraint, TFBFamily>;
template class TPrimaryKeyConstraintT<TFBUniqueConstraint>;
