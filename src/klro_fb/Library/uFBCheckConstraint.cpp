/*
 * Compiles the check constraint's family template here, the single instantiation behind the
 * header's extern template.
 */
#include "uFBCheckConstraint.h"

#include "uFBSchema.h"
#include "uIBFCheckConstraintImpl.h"

template class TCheckConstraintT<TFBConstraint, TFBFamily>;
