/*
 * Answers what the family's procedure templates ask of Firebird: the DEFAULT clause of a
 * parameter, the terminators of a script and the item for the description. The templates are
 * compiled here because AddProcedureDescription has its body only in this unit.
 */
#include "uFBProcedure.h"

#include "uFBSchema.h"
#include "uIBFProcSyntaxCheckerImpl.h"
#include "uIBFProcedureImpl.h"
#include "uSettings.h"

// ---------------------------------------------------------------------------------------------
// The record's procedure answers

QString TFBFamily::ParameterDefaultClause(TFBProcedureParameter* parameter) {
    // An empty text means that no clause is written, both for a server without parameter defaults
    // and for a parameter that has none.
    if (!ParameterDefaultsSupported(parameter->GetCurrentSchema())) return QString();
    return klrfb::GetParameterDefaultSQL(parameter);
}

// AddProcedureDescription ends framed statements with the same cTerm, so the two must change
// together.
TIBFScriptTerms TFBFamily::ProcedureScriptTerms() { return {cTerm, cSetTerm, cResetTerm}; }

template <class P>
void TFBFamily::AddProcedureDescription(P& procedure, TDDLList* list, TMetadataExtractOptions options) {
    const QString description = procedure.GetDescription();
    if (!options.Contains(meoObjectDescription) || description.trimmed().isEmpty()) return;
    const QString literal = IBSStringLiteral(description);
    // The item follows the switch back to ";" in a script, but in a script's header section it
    // stands inside the frame of the headers and ends with its terminator
    const bool framed = options.Contains(meoScript) && options.Contains(meoProcedureHeader) && !options.Contains(meoModified);
    // With meoScript and meoProcedureHeader the statement ends with cTerm; adding meoModified to
    // the same options makes it end with ";".
    const QString end = framed ? cTerm : QStringLiteral(";");
    const QString sql = Firebird3Forms(procedure.GetSchema())
                            ? QStringLiteral("COMMENT ON PROCEDURE %1 IS %2").arg(procedure.GetDelimitedName(), literal) + end
                            : QStringLiteral("update rdb$procedures set rdb$description = %1 where rdb$procedure_name = %2")
                                  .arg(literal, IBSQuotedLiteral(procedure.GetName())) + end;
    list->Add(new TDDLItem(QStringLiteral("Comment for stored procedure"), sql));
}

template class TProcedureT<TFBGrantable, TFBFamily, TFBProcedureParameter, TFBProcedureParameterList,
                           klrfb::IKLR_IBStoredProcedure>;

template class TProcSyntaxCheckerT<TDebugProcedureFb, klrfb::IKLR_IBStoredProcedure>;
