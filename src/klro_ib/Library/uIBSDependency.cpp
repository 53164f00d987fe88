/*
 * Instantiates the family's dependency node template for InterBase objects.
 */
#include "uIBSDependency.h"

#include "uIBFDependencyImpl.h"

template class TDependencyT<TIBSObject, TIBFamily>;
