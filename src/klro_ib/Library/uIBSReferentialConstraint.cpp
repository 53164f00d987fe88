/*
 * Instantiates the foreign key templates for InterBase and asks the schema's options about
 * referential actions; without a schema or options the answer is no.
 */
#include "uIBSReferentialConstraint.h"

#include "uIBFReferentialConstraintImpl.h"
#include "uIBSDatabase.h"

template class klrmodel::TForeignKeyT<TIBSConstraint, TIBFModelRecord<TIBFamily>>;
template class TReferentialConstraintT<TIBSConstraint, TIBFamily>;

bool TIBFamily::ReferentialActions(IKLR_Schema* schema) {
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    return options && options->SupportsFeature(7);
}
