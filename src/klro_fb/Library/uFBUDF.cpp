#include "uFBUDF.h"

#include "uFBFieldDef.h"
#include "uIBFUDFImpl.h"

template class TUDFArgumentT<TFBFamily>;
template class TUDFT<TFBDBObject, TFBFamily, TFBUDFArgument, IKLR_FbExternalFunction>;
