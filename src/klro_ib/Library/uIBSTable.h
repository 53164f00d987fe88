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

// What another library reaches of an InterBase table beside IKLR_Table
class IKLR_IBTable : public virtual TIBFTableMethods {
public:
    static constexpr TGUID IID = KLR_GUID("{5E0C7B19-3A4D-4C62-8F17-B29D40A6E3C5}");
};

class TIBSTable : public TTableAccessT<TTableSpecialsT<TTableT<TIBSRelation, TIBFamily>, TIBFamily>, IKLR_IBTable> {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSTable)
};

extern template class TTableT<TIBSRelation, TIBFamily>;
extern template class TTableSpecialsT<TTableT<TIBSRelation, TIBFamily>, TIBFamily>;
