// TIBSCollation: one collation of the database (RDB$COLLATIONS), the family's TCollationT
// (uIBFCollation.h, which declares IKLR_IBCollation) over TIBSObject.
#pragma once

#include "uIBFCollation.h"
#include "uIBSObject.h"

class TIBSCollation : public TCollationT<TIBSObject, TIBFamily> {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSCollation)
};
