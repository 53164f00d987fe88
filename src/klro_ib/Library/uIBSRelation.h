// TIBSRelation: what InterBase tables and views share, the family's TRelationT (uIBFRelation.h:
// the lazily read column list, the trigger list kept in step with the schema's, description,
// search, copy and merge with the obsolete columns) over TIBSGrantable with the column list
// TIBSFieldList. Descriptions: an update of rdb$relations on InterBase, COMMENT ON TABLE or
// COMMENT ON VIEW on Firebird (which refuses writes to its system tables).
#pragma once

#include "uIBFRelation.h"
#include "uIBSField.h"
#include "uIBSGrantable.h"

class TIBSRelation : public TRelationT<TIBSGrantable, TIBFamily, TIBSFieldList> {};

extern template class TRelationT<TIBSGrantable, TIBFamily, TIBSFieldList>;
