#include "uFBReferentialConstraint.h"

#include "uFBSchema.h"
#include "uIBFReferentialConstraintImpl.h"

template class TReferentialConstraintT<TFBConstraint, TFBFamily>;
