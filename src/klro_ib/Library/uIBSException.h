// TIBSException: the InterBase module's exception (uIBFException.h). Its description is an update
// of rdb$exceptions on InterBase, COMMENT ON EXCEPTION on Firebird servers; an extracted script
// ends with the module's description statements (uIBSDescriptionScript.h).
#pragma once

#include "uIBFException.h"
#include "uIBSDBObject.h"
#include "uIBSFamily.h"

class TIBSException : public TExceptionT<TIBSDBObject, TIBFamily> {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSException)
};

extern template class TExceptionT<TIBSDBObject, TIBFamily>;
