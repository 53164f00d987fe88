/*
 * Compiles the generator's family template here, the instantiation the header declares extern.
 */
#include "uFBGenerator.h"

#include "uFBSchema.h"
#include "uIBFGeneratorImpl.h"

template class TGeneratorT<TFBDBObject, TFBFamily>;
