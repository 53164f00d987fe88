// TIBSGenerator: an InterBase generator (the family's TGeneratorT, uIBFGenerator.h, which tells
// the value reading and the statements). Dropping: DROP GENERATOR from version 7.1 on and on
// Firebird, a delete of the RDB$GENERATORS row before.
#pragma once

#include "uIBFGenerator.h"
#include "uIBSDBObject.h"

inline constexpr int64_t kIBSGeneratorUnread = kIBFGeneratorUnread;

class TIBSGenerator : public TGeneratorT<TIBSDBObject, TIBFamily> {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSGenerator)
};

extern template class TGeneratorT<TIBSDBObject, TIBFamily>;
