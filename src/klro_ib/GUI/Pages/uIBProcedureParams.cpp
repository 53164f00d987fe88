/*
 * Adapts the shared procedure code to InterBase objects. TIBProcedurePageKinds names the classes
 * and helpers for one static access object, and the public functions pass their arguments on to
 * the shared ones, turning domain lists into plain rows on the way.
 */
#include "uIBProcedureParams.h"

#include "uIBDebugProcedure.h"
#include "uIBFProcedureAccessImpl.h"
#include "uIBProcSyntaxChecker.h"
#include "uIBSDatabase.h"
#include "uIBSDomain.h"
#include "uIBSField.h"
#include "uIBSProcedure.h"
#include "uIBTableColumnFacts.h"

namespace {

struct TIBProcedurePageKinds {
    using Procedure = TIBSProcedure;
    using Parameter = TIBSProcedureParameter;
    using Domain = TIBSDomain;
    using Iface = IKLR_IBStoredProcedure;
    using Column = IKLR_IBColumn;
    using Parser = TDebugProcedureIB;
    using Checker = TProcSyntaxChecker;
    static constexpr const char* IfaceName = "IKLR_IBStoredProcedure";
    static TIBSDatabase* AsSchema(IKLR_BaseInterface* schema) { return TIBFamily::AsSchema(schema); }
    static TIBNameMaskInputs NameMaskInputs(TIBSDatabase* schema, bool upperCaseOption) {
        return IBNameMaskInputsOf(schema, upperCaseOption);
    }
};

// Keeps the order and number of the domains, so a row's position is also its domain's position.
// Entries must not be null; an empty list gives no rows.
std::vector<TIBFDomainRow> RowsOf(const std::vector<TIBSDomain*>& domains) {
    std::vector<TIBFDomainRow> out;
    for (TIBSDomain* d : domains) out.push_back({d->GetDataTypeDescription(), d->GetName(), d->GetDatatype(), d->GetLength(), d->GetScale()});
    return out;
}

}  // namespace

const TIBFProcedureAccess& IBProcedureAccess() {
    static const TIBFProcedureAccessT<TIBProcedurePageKinds> access;
    return access;
}

TIBProcTypeRows IBProcedureTypeRows(const QStringList& datatypes, const std::vector<TIBSDomain*>& domains) {
    return IBFProcedureTypeRows(datatypes, RowsOf(domains));
}

// The domains should be the same list, in the same order, as the one `rows` was built from with
// IBProcedureTypeRows, since RowsOf builds the domain rows afresh here.
bool IBApplyTypeRow(TIBSProcedureParameter* parameter, const TIBProcTypeRows& rows, int row,
                    const std::vector<TIBSDomain*>& domains, IKLR_Schema* schema) {
    return IBFApplyTypeRow(IBProcedureAccess(), parameter, rows, row, RowsOf(domains), schema);
}

QString IBProcedureFullText(TIBSProcedure* procedure, const QString& body) { return IBProcedureAccess().FullText(procedure, body); }
