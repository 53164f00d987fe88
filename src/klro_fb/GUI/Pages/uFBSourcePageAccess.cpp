/*
 * Supplies the shared procedure and view pages with the Firebird classes through two structs of
 * types and static functions, each plugged into an access template. Both structs get their name
 * mask inputs from FBSourceNameMaskInputsOf, so the two pages follow the same naming rules.
 */
#include "uFBSourcePageAccess.h"

#include "uFBDebugProcedure.h"
#include "uFBDomain.h"
#include "uFBField.h"
#include "uFBProcedure.h"
#include "uFBSchema.h"
#include "uFBView.h"
#include "uIBFProcedureAccessImpl.h"
#include "uIBFViewAccessImpl.h"

namespace {

TIBNameMaskInputs MaskInputs(TFBSchema* schema, bool upperCaseOption) { return FBSourceNameMaskInputsOf(schema, upperCaseOption); }

struct TFBProcedurePageKinds {
    using Procedure = TFBProcedure;
    using Parameter = TFBProcedureParameter;
    using Domain = TFBDomain;
    using Iface = klrfb::IKLR_IBStoredProcedure;
    using Column = IKLR_FBColumn;
    using Parser = TDebugProcedureFb;
    using Checker = klrfb::TProcSyntaxChecker;
    static constexpr const char* IfaceName = "IKLR_IBStoredProcedure";
    static TFBSchema* AsSchema(IKLR_BaseInterface* schema) { return TFBFamily::AsSchema(schema); }
    static TIBNameMaskInputs NameMaskInputs(TFBSchema* schema, bool upperCaseOption) { return MaskInputs(schema, upperCaseOption); }
};

struct TFBViewPageKinds {
    using View = TFBView;
    using Field = TFBField;
    static TFBSchema* AsSchema(IKLR_BaseInterface* schema) { return TFBFamily::AsSchema(schema); }
    static TIBNameMaskInputs NameMaskInputs(TFBSchema* schema, bool upperCaseOption) { return MaskInputs(schema, upperCaseOption); }
};

}  // namespace

// One object, made at the first call, serves every caller and lives until the program ends.
const TIBFProcedureAccess& FBProcedureAccess() {
    static const TIBFProcedureAccessT<TFBProcedurePageKinds> access;
    return access;
}

const TIBFViewAccess& FBViewAccess() {
    static const TIBFViewAccessT<TFBViewPageKinds> access;
    return access;
}

// Only a schema known to be of dialect d1 gives 1; a null schema or another dialect gives 3. The
// null test comes first so that Dialect is not asked about a missing schema.
TIBNameMaskInputs FBSourceNameMaskInputsOf(TFBSchema* schema, bool upperCaseOption) {
    TIBNameMaskInputs in;
    // mixed-case names only in dialect 3
    in.Dialect = schema && TFBFamily::Dialect(schema) == d1 ? 1 : 3;
    // The option travels beside the dialect and is not merged with it here.
    in.UpperCaseIdentifiers = upperCaseOption;
    in.LongIdentifiers = false;
    in.Firebird = true;
    return in;
}
