// TIBSBLOBFilter: a BLOB filter declared in an InterBase database (the family's TBLOBFilterT,
// uIBFBLOBFilter.h).
#pragma once

#include "uIBFBLOBFilter.h"
#include "uIBSObject.h"

class TIBSBLOBFilter : public TBLOBFilterT<TIBSSchemaObject> {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSBLOBFilter)
};
