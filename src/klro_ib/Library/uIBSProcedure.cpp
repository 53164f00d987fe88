/*
 * Supplies the InterBase side of the procedure templates: parameter texts, which are left to the
 * family's functions, the description's entry in a script, and the terminator lines.
 */
#include "uIBSProcedure.h"

#include "uIBFProcedureImpl.h"
#include "uIBSDatabase.h"
#include "uIBSDescriptionScript.h"
#include "uIBSFieldDef.h"

// ---------------------------------------------------------------------------------------------
// Parameters

template class TProcedureParameterT<TIBSObject, TIBFamily, TIBSProcedureParameter>;
template class TProcedureParameterListT<TIBSProcedureParameter>;

QString GetParameterString(TIBSProcedureParameter* parameter, bool withName) { return IBFParameterString(parameter, withName); }

QString GetParameterSQLString(TIBSProcedureParameter* parameter) { return IBFParameterSQLString(parameter); }

// ---------------------------------------------------------------------------------------------
// Procedures

template <class P>
void TIBFamily::AddProcedureDescription(P& procedure, TDDLList* list, TMetadataExtractOptions options) {
    IBSAddDescriptionScript(list, &procedure, options);
}

// Procedure bodies contain semicolons, so a script needs another terminator around them. The line
// that switches back ends in ^^ because that terminator is still in force when it is read.
TIBFScriptTerms TIBFamily::ProcedureScriptTerms() {
    return {QStringLiteral("^^"), QStringLiteral("SET TERM ^^ ;"), QStringLiteral("SET TERM ; ^^")};
}

template class TProcedureT<TIBSGrantable, TIBFamily, TIBSProcedureParameter, TIBSProcedureParameterList, IKLR_IBStoredProcedure>;
