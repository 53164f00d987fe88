// TIBSView: an InterBase view, the family's TViewT (uIBFView.h) over TIBSRelation. InterBase
// cannot alter a view in place: the DDL of a changed view re-creates it, with a temporary view
// (kIBSTempViewName) holding its dependencies and view relations meanwhile, then recomputes the
// DBKEY lengths of the views built on it and restores its grants and triggers. Firebird alters it
// with ALTER VIEW, which keeps grants, triggers and dependent views (and refuses its catalogue
// updates).
//
// The view is also a grantee (of kind gtView): it owns the grantee object answering IKLR_Grantee.
#pragma once

#include "uIBFView.h"
#include "uIBSRelation.h"

class TIBSView : public TViewT<TIBSRelation, TIBFamily> {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSView)
};

extern template class TViewT<TIBSRelation, TIBFamily>;
