// TFBBLOBFilter: a BLOB filter declared in a Firebird database (the family's TBLOBFilterT,
// uIBFBLOBFilter.h), through IKLR_IBBLOBFilter.
#pragma once

#include "uFBObject.h"
#include "uIBFBLOBFilter.h"

class TFBBLOBFilter : public TBLOBFilterT<TFBSchemaObject> {
public:
    KLR_DECLARE_NEW_INSTANCE(TFBBLOBFilter)
};
