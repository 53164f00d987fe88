// TFBCollation: one collation of the database (RDB$COLLATIONS), the family's TCollationT
// (uIBFCollation.h, which declares IKLR_IBCollation) over TFBObject; the schema's collation
// list owns them.
#pragma once

#include "uFBObject.h"
#include "uIBFCollation.h"

class TFBCollation : public TCollationT<TFBObject, TFBFamily> {
public:
    KLR_DECLARE_NEW_INSTANCE(TFBCollation)
};
