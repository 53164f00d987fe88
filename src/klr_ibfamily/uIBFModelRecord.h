// The record through which the InterBase family's templates stand on the house-neutral object
// model (src/klr_db/Model): the model's neutral answers, with the family's differences. Kinds
// whose state is the model's derive from the model's template over the module's base and this
// record (TIndexT: klrmodel::TIndexT<Base, TIBFModelRecord<Fam>>; TReferentialConstraintT:
// klrmodel::TForeignKeyT<Constraint, TIBFModelRecord<Fam>>), and keep what only the family
// does (its statements, its catalogue reads, its checks) in the family's template.
#pragma once

#include "uKLR_ModelRecord.h"

template <class Fam>
struct TIBFModelRecord : klrmodel::TModuleRecordT<TIBFModelRecord<Fam>> {
    // The family's indices have one direction for all columns, which no column sets; their
    // table's name, column names and system flag, and a foreign key's index and column names,
    // are stored as given, not edits that change them
    static klrmodel::TEdit EditOf(klrmodel::TAttr a) {
        using klrmodel::TAttr;
        switch (a) {
        case TAttr::SegmentOrder: return klrmodel::teIgnore;
        case TAttr::RelationName: case TAttr::ColumnNames: case TAttr::SystemIndex: case TAttr::IndexName:
        case TAttr::KeyColumns: case TAttr::ReferredColumns:
            return klrmodel::teQuiet;
        default: return klrmodel::teKeep;
        }
    }
    static constexpr klrmodel::TIndexOrder IndexOrder = klrmodel::TIndexOrder::OneForAll;
};
