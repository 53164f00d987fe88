/*
 * Ties the shared table page templates to the Firebird classes through one struct of type aliases
 * and small static functions, from which both the page access and the column facts are
 * instantiated.
 */
#include "uFBTableAccess.h"

#include "uFBCharacterSet.h"
#include "uFBDomain.h"
#include "uFBField.h"
#include "uFBSchema.h"
#include "uFBTable.h"
#include "uIBFTableAccessImpl.h"

namespace {

struct TFBTablePageKinds {
    using Table = TFBTable;
    using Field = TFBField;
    using Domain = TFBDomain;
    using Schema = TFBSchema;
    static TFBSchema* AsSchema(IKLR_BaseInterface* schema) { return TFBFamily::AsSchema(schema); }
    static bool ColumnsMovable(TFBSchema*) { return true; }
    static TIBNameMaskInputs NameMaskInputs(TFBSchema* schema, bool upperCaseOption) {
        return FBNameMaskInputsOf(schema, upperCaseOption);
    }
};

}  // namespace

const TIBFTableAccess& FBTableAccess() {
    // Made on the first call and kept until the program ends, so a caller may hold on to the
    // reference.
    static const TIBFTableAccessT<TFBTablePageKinds> access;
    return access;
}

TIBColumnFacts FBColumnFactsOf(TFBTable* table, TFBField* column, TFBSchema* schema) {
    return IBFColumnFactsOf<TFBTablePageKinds>(table, column, schema);
}

// The schema parameter is unnamed and unread: a null schema gives the same inputs as a connected
// one.
TIBNameMaskInputs FBNameMaskInputsOf(TFBSchema*, bool upperCaseOption) {
    // only the registration option decides; the dialect does not
    TIBNameMaskInputs in;
    in.Dialect = 3;
    in.UpperCaseIdentifiers = upperCaseOption;
    in.LongIdentifiers = false;
    in.Firebird = true;
    return in;
}
