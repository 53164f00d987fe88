/*
 * Compiles the dependency node's family template here, for the extern declaration in the header.
 */
#include "uFBDependency.h"

#include "uIBFDependencyImpl.h"

template class TDependencyT<TFBObject, TFBFamily>;
