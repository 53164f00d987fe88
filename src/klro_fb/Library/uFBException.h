// TFBException: the Firebird module's exception (uIBFException.h), made by the schema's factory
// for otException. Its description is COMMENT ON EXCEPTION on Firebird 3, which refuses writes
// to its catalogue, and an update of rdb$exceptions on older servers.
#pragma once

#include "uFBDBObject.h"
#include "uFBFamily.h"
#include "uIBFException.h"

class TFBException : public TExceptionT<TFBDBObject, TFBFamily> {
public:
    KLR_DECLARE_NEW_INSTANCE(TFBException)
};

extern template class TExceptionT<TFBDBObject, TFBFamily>;
