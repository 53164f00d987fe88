// The column specials of a table of the InterBase family, as a template over the module's table
// class (TTableT) and its family record: the objects the table editor's per-column specials stand
// for (an ascending and a descending single-column index, two triggers that keep a column the
// upper-case value of itself or of another column, an auto-increment generator with its BEFORE
// INSERT trigger), written after the table's create or alter statements and turned into schema
// objects of the table once the statements ran. The objects are named by the name templates,
// without the delimiting they answer for names such as "Order Items" (the catalogue holds the
// names as they are).
//
// From the family record: Index, Trigger and Generator (the classes built), AsSchema (the fetched
// flags of the schema's lists). An object of a generated name the schema lists already is linked
// to the table instead of being made twice. Bodies: uIBFTableSpecialsImpl.h.
#pragma once

#include "uIBFTable.h"
#include "uKLR_DBObjectsImpl.h"

template <class Table, class Fam>
class TTableSpecialsT : public Table {
public:
    // The objects of a special, new and bound to the table's schema; the caller owns each one
    IKLR_Index* GetSpecialsIndex(IKLR_Column* column, TIndexSortOrder sortOrder);
    // nullptr for a column without specials
    IKLR_Trigger* GetSpecialsUpperTrigger(IKLR_Column* column, const QString& suffix);
    IKLR_Sequence* GetSpecialsAutoIncGenerator();
    IKLR_Trigger* GetSpecialsAutoIncTrigger(IKLR_Column* column, IKLR_Sequence* sequence);
    // Adds the specials' statements to the DDL list (";" after indices and the generator, the
    // set-term framing of triggers when terminated)
    void GetSpecialsSQL(bool terminate) override;
    // Turns the specials of `source` (this table after its first save, or its edited copy) into
    // schema objects of this table, reusing those of a generated name already listed, and clears
    // the specials without marking the columns changed
    void DoFieldSpecialsSync(Table* source) override;
};
