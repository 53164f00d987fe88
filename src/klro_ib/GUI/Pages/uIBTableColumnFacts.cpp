/*
 * Reads columns, domains and database settings from the InterBase objects and hands them to the
 * shared table code as plain facts and rows. TIBTablePageKinds serves both the access object and
 * IBColumnFactsOf, so its rules, such as when columns can be moved, hold for both.
 */
#include "uIBTableColumnFacts.h"

#include "uIBFTableAccessImpl.h"
#include "uIBSCharacterSet.h"
#include "uIBSDatabase.h"
#include "uIBSDomain.h"
#include "uIBSField.h"
#include "uIBSTable.h"

namespace {

struct TIBTablePageKinds {
    using Table = TIBSTable;
    using Field = TIBSField;
    using Domain = TIBSDomain;
    using Schema = TIBSDatabase;
    static TIBSDatabase* AsSchema(IKLR_BaseInterface* schema) { return AsIBSchema(schema); }
    // InterBase 6 on keeps a column order that ALTER TABLE can change
    static bool ColumnsMovable(TIBSDatabase* schema) { return schema->Version >= v6; }
    static TIBNameMaskInputs NameMaskInputs(TIBSDatabase* schema, bool upperCaseOption) {
        return IBNameMaskInputsOf(schema, upperCaseOption);
    }
};

}  // namespace

const TIBFTableAccess& IBTableAccess() {
    static const TIBFTableAccessT<TIBTablePageKinds> access;
    return access;
}

TIBColumnFacts IBColumnFactsOf(TIBSTable* table, TIBSField* column, TIBSDatabase* schema) {
    return IBFColumnFactsOf<TIBTablePageKinds>(table, column, schema);
}

// A null schema gives the default-constructed inputs, and `upperCaseOption` is then ignored.
TIBNameMaskInputs IBNameMaskInputsOf(TIBSDatabase* schema, bool upperCaseOption) {
    TIBNameMaskInputs in;
    if (!schema)
        return in;
    // Only d1 counts as dialect 1; any other value is reported as 3.
    in.Dialect = schema->Dialect == d1 ? 1 : 3;
    in.UpperCaseIdentifiers = upperCaseOption;
    in.LongIdentifiers = schema->SupportsFeature(1);
    in.Firebird = schema->ServerIsFirebird;
    return in;
}

TIBDropDownRows IBColumnTypeRows(const QStringList& datatypes, const std::vector<TIBSDomain*>& domains) {
    std::vector<TIBDomainCells> cells;
    // One cell set per domain, in list order; null entries are not allowed.
    for (TIBSDomain* d : domains) cells.push_back(IBFDomainCellsOf(d));
    return IBFColumnTypeRows(datatypes, cells);
}
