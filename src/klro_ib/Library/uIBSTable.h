// TIBSTable: an InterBase table, the family's TTableT (uIBFTable.h: table types, external file,
// primary key, constraint and index lists, the create and alter statements, copy and merge) over
// TIBSRelation, with the column specials of the editor: single-column indices, upper-case
// triggers and the auto-increment generator and trigger, written after the table's statements and
// turned into schema objects when the table is saved.
#pragma once

#include "uIBFTable.h"
#include "uIBSRelation.h"
#include "uIBSUniqueConstraint.h"

class TIBSTable : public TTableT<TIBSRelation, TIBFamily> {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSTable)

    // Column specials: the objects the editor's per-column specials stand for, named by the name
    // templates (without their delimiting, as the catalogue holds the names). The caller owns
    // each object returned.
    IKLR_Index* GetSpecialsIndex(IKLR_Column* column, TIndexSortOrder sortOrder);
    IKLR_Trigger* GetSpecialsUpperTrigger(IKLR_Column* column, const QString& suffix);
    IKLR_Sequence* GetSpecialsAutoIncGenerator();
    IKLR_Trigger* GetSpecialsAutoIncTrigger(IKLR_Column* column, IKLR_Sequence* sequence);
    // Adds the specials' statements to the DDL list (set-term framing of triggers when terminated)
    void GetSpecialsSQL(bool terminate) override;
    // Turns the specials of `source` into schema objects of this table (an existing object of the
    // generated name is reused) and clears them
    void DoFieldSpecialsSync(TTableT* source) override;
};

extern template class TTableT<TIBSRelation, TIBFamily>;
