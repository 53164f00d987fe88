// TFBField: one column of a Firebird table or view, the family's TFieldT (uIBFField.h: its own
// datatype or a user domain, relation, position, computed-by source, primary-key membership,
// description, the CREATE TABLE line with its padding and the ALTER clauses and statement lists)
// over TFBFieldDef with the interface IKLR_FBColumn. From Firebird 3 on NOT NULL, defaults and
// computed-by sources change through ALTER TABLE ... ALTER and descriptions through COMMENT ON
// COLUMN (the server refuses writes to its system tables); older servers get the catalogue
// updates.
//
// TFBFieldList: the columns of a relation (TFieldListT): moving, renumbering, new and deleted
// columns and the PRIMARY KEY clause.
#pragma once

#include "uFBFieldDef.h"
#include "uIBFField.h"

class IKLR_FBColumn : public virtual TIBFColumnMethods {
public:
    static constexpr TGUID IID = KLR_GUID("{8E4B2D71-5C93-4A06-B1F8-2D7E9A3C6B15}");
};

class TFBField : public TFieldT<TFBFieldDef, TFBFamily, IKLR_FBColumn> {
public:
    KLR_DECLARE_NEW_INSTANCE(TFBField)
};

class TFBFieldList : public TFieldListT<TFBFieldList, IKLR_FBColumn, TFBField> {};

extern template class TFieldT<TFBFieldDef, TFBFamily, IKLR_FBColumn>;
extern template class TFieldListT<TFBFieldList, IKLR_FBColumn, TFBField>;
