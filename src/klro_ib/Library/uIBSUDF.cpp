/*
 * Compiles the external function and argument templates for InterBase once.
 */
#include "uIBSUDF.h"

#include "uIBFUDFImpl.h"
#include "uIBSFieldDef.h"

template class TUDFArgumentT<TIBFamily>;
template class TUDFT<TIBSDBObject, TIBFamily, TIBSUDFArgument, IKLR_IBExternalFunction>;
