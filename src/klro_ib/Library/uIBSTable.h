// TIBSTable: an InterBase table, the family's TTableT (uIBFTable.h: table types, external file,
// primary key, constraint and index lists, the create and alter statements, copy and merge) over
// TIBSRelation, with the column specials of the editor (uIBFTableSpecials.h): single-column
// indices, upper-case triggers and the auto-increment generator and trigger, written after the
// table's statements and turned into schema objects when the table is saved.
#pragma once

#include "uIBFTable.h"
#include "uIBFTableSpecials.h"
#include "uIBSRelation.h"
#include "uIBSUniqueConstraint.h"

class TIBSTable : public TTableSpecialsT<TTableT<TIBSRelation, TIBFamily>, TIBFamily> {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSTable)
};

extern template class TTableT<TIBSRelation, TIBFamily>;
extern template class TTableSpecialsT<TTableT<TIBSRelation, TIBFamily>, TIBFamily>;
