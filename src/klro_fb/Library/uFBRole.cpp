/*
 * Compiles the family's role template for Firebird over TFBDBObject.
 */
#include "uFBRole.h"

#include "uIBFRoleImpl.h"

template class TRoleT<TFBDBObject, TFBFamily>;
