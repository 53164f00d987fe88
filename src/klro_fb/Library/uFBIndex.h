// TFBIndex: an index of a Firebird table (the family's TIndexT, uIBFIndex.h, which tells the
// statements, the lazy relation and columns, validation and take-over): user indices and the
// server's indices of key and unique constraints alike. Expression indices (COMPUTED BY) where the
// schema supports them (Firebird 2 on); setting the full-text flag raises.
#pragma once

#include "uFBObject.h"
#include "uIBFIndex.h"

class TFBIndex : public TIndexT<TFBSchemaObject, TFBFamily> {
public:
    KLR_DECLARE_NEW_INSTANCE(TFBIndex)
};

extern template class klrmodel::TIndexT<TFBSchemaObject, TIBFModelRecord<TFBFamily>>;
extern template class TIndexT<TFBSchemaObject, TFBFamily>;
