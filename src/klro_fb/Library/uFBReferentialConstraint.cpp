/*
 * Compiles the foreign-key templates for Firebird, matching the header's extern declarations.
 */
#include "uFBReferentialConstraint.h"

#include "uFBSchema.h"
#include "uIBFReferentialConstraintImpl.h"

template class klrmodel::TForeignKeyT<TFBConstraint, TIBFModelRecord<TFBFamily>>;
template class TReferentialConstraintT<TFBConstraint, TFBFamily>;
