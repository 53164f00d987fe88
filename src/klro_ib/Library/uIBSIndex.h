// TIBSIndex: an index of an InterBase table (the family's TIndexT, uIBFIndex.h, which tells the
// statements, the lazy relation and columns, validation and take-over). InterBase schemas refuse
// expressions (they support no expression indices) and ignore the full-text flag; descriptions
// in extracted scripts follow the module's description tail (uIBSDescriptionScript.h).
#pragma once

#include "uIBFIndex.h"
#include "uIBSObject.h"

class TIBSIndex : public TIndexT<TIBSSchemaObject, TIBFamily> {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSIndex)
};

extern template class klrmodel::TIndexT<TIBSSchemaObject, TIBFModelRecord<TIBFamily>>;
extern template class TIndexT<TIBSSchemaObject, TIBFamily>;
