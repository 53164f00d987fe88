// TFBGenerator: a Firebird generator, presented as a sequence (the family's TGeneratorT,
// uIBFGenerator.h, which tells the value reading and the statements); dropped with DROP GENERATOR.
#pragma once

#include "uFBDBObject.h"
#include "uIBFGenerator.h"

class TFBGenerator : public TGeneratorT<TFBDBObject, TFBFamily> {
public:
    KLR_DECLARE_NEW_INSTANCE(TFBGenerator)
};

extern template class TGeneratorT<TFBDBObject, TFBFamily>;
