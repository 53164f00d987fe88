/*
 * Compiles the role template's code for InterBase once, for all including units.
 */
#include "uIBSRole.h"

#include "uIBFRoleImpl.h"

template class TRoleT<TIBSDBObject, TIBFamily>;
