// TFBTable: a Firebird table, the family's TTableT (uIBFTable.h: indices and constraint lists,
// the primary key and its events, the external file, primary-key naming, the deleted columns,
// used domains, CREATE TABLE and in a script RECREATE TABLE, global temporary tables with their
// ON COMMIT rule from Firebird 3 on, the alter script of an edited copy, the description
// statements, validation, copy and merge) over TFBRelation, with the column specials of the
// table editor (uIBFTableSpecials.h): single-column indices, the upper-case triggers and the
// auto-increment generator and trigger, written after the create or alter statements and linked
// to the table and the schema once they ran.
#pragma once

#include "uFBRelation.h"
#include "uFBUniqueConstraint.h"
#include "uIBFTable.h"
#include "uIBFTableSpecials.h"

// What another library reaches of a Firebird table beside IKLR_Table
class IKLR_FBTable : public virtual TIBFTableMethods {
public:
    static constexpr TGUID IID = KLR_GUID("{7A2F9C45-E813-4D6B-A0C2-5B94E1D7F368}");
};

class TFBTable : public TTableAccessT<TTableSpecialsT<TTableT<TFBRelation, TFBFamily>, TFBFamily>, IKLR_FBTable> {
public:
    KLR_DECLARE_NEW_INSTANCE(TFBTable)
};

extern template class TTableT<TFBRelation, TFBFamily>;
extern template class TTableSpecialsT<TTableT<TFBRelation, TFBFamily>, TFBFamily>;
