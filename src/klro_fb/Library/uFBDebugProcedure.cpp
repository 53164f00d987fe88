#include "uFBDebugProcedure.h"

#include "uFBFamily.h"
#include "uFBSchema.h"

TDebugProcedureFb::TDebugProcedureFb() = default;
TDebugProcedureFb::~TDebugProcedureFb() = default;

TFBSchema* TDebugProcedureFb::Schema() { return TFBFamily::AsSchema(GetSchema()); }

bool TDebugProcedureFb::BooleanVariables() {
    TFBSchema* schema = Schema();
    return schema && schema->Version >= klrfb::v3;
}

bool TDebugProcedureFb::Feature(int feature) {
    TFBSchema* schema = Schema();
    return schema && schema->SupportsFeature(feature);
}

bool TDebugProcedureFb::BigIntVariables() { return Feature(2); }

int TDebugProcedureFb::Dialect() { return TFBFamily::Dialect(GetSchema()) == d1 ? 1 : 3; }
