// TFBView: the Firebird module's view, the family's TViewT (uIBFView.h) over TFBRelation. A
// changed view is one ALTER VIEW on Firebird 3 (which refuses writes to its system tables and
// keeps the view's users, grants and triggers itself) and the re-creation through the temporary
// view KLR$$$TEMP_VIEW on older servers. Descriptions: COMMENT ON VIEW and COMMENT ON COLUMN from
// Firebird 3 on, the updates of rdb$relations and rdb$relation_fields before. System views
// cannot be dropped.
#pragma once

#include "uFBRelation.h"
#include "uIBFView.h"

class TFBView : public TViewT<TFBRelation, TFBFamily> {
public:
    KLR_DECLARE_NEW_INSTANCE(TFBView)
    bool GetCanDrop() override { return !GetSystemRelation(); }
};

extern template class TViewT<TFBRelation, TFBFamily>;
