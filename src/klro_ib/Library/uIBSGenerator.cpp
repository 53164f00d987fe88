#include "uIBSGenerator.h"

#include "uIBFGeneratorImpl.h"
#include "uIBSDatabase.h"

bool TIBFamily::GeneratorDropStatement(IKLR_Schema* schema) {
    // Firebird refuses writes to its catalogue; it has DROP GENERATOR in every version
    return Firebird3Forms(schema) || (schema && schema->GetSchemaOptions() && schema->GetSchemaOptions()->SupportsFeature(4));
}

template class TGeneratorT<TIBSDBObject, TIBFamily>;
