// TIBSField: one column of an InterBase table or view, the family's TFieldT (uIBFField.h: its
// own datatype or a user domain, relation, position, computed-by source, primary-key membership,
// description, the CREATE TABLE line and the ALTER clauses and statement lists) over
// TIBSFieldDef with the interface IKLR_IBColumn. InterBase's ALTER TABLE cannot change NOT NULL,
// defaults or computed-by sources before version 7: the column updates the catalogue; a
// Firebird server (ServerIsFirebird) gets the ALTER TABLE ... ALTER forms.
//
// TIBSFieldList: the columns of a relation (TFieldListT): moving, renumbering, new and deleted
// columns and the PRIMARY KEY clause.
#pragma once

#include "uIBFField.h"
#include "uIBSFieldDef.h"

class IKLR_IBColumn : public virtual TIBFColumnMethods {
public:
    static constexpr TGUID IID = KLR_GUID("{04F5ABD4-8310-4304-BD0F-54F439023EA9}");
};

class TIBSField : public TFieldT<TIBSFieldDef, TIBFamily, IKLR_IBColumn> {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSField)
};

class TIBSFieldList : public TFieldListT<TIBSFieldList, IKLR_IBColumn, TIBSField> {};

extern template class TFieldT<TIBSFieldDef, TIBFamily, IKLR_IBColumn>;
extern template class TFieldListT<TIBSFieldList, IKLR_IBColumn, TIBSField>;
