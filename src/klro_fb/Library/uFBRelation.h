// TFBRelation: what Firebird tables and views share, the family's TRelationT (uIBFRelation.h:
// the lazily read column list with one TFBField per column, array dimensions, character sets and
// collations through the schema, the trigger list kept in step with the schema's, description,
// search, copy and merge with the obsolete columns) over TFBGrantable with the column list
// TFBFieldList. Descriptions: COMMENT ON TABLE or COMMENT ON VIEW from Firebird 3 on (the server
// refuses writes to its system tables), the update of rdb$relations before.
#pragma once

#include "uFBField.h"
#include "uFBGrantable.h"
#include "uIBFRelation.h"

class TFBRelation : public TRelationT<TFBGrantable, TFBFamily, TFBFieldList> {};

extern template class TRelationT<TFBGrantable, TFBFamily, TFBFieldList>;
