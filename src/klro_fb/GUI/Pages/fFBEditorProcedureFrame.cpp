/*
 * Feeds the family's procedure page with the Firebird procedure access and grid setting, and
 * supplies the Firebird dialog for inserting variables.
 */
#include "fFBEditorProcedureFrame.h"

#include "fFBInsertVariables.h"
#include "uFBProcedure.h"
#include "uFBSourcePageAccess.h"

TfrmFBEditorProcedureFrame::TfrmFBEditorProcedureFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBFEditorProcedureFrame(owner, schema, FBProcedureAccess(), {QStringLiteral("FBProcEditorUseGrids"), true}) {
    setObjectName(QStringLiteral("frmFBEditorProcedureFrame"));
}

TFBProcedure* TfrmFBEditorProcedureFrame::Procedure() const { return dynamic_cast<TFBProcedure*>(AttachedProcedure()); }

// Overrides the base page's choice of dialog class; the page passes itself as the dialog's parent.
TfrmIBInsertVariables* TfrmFBEditorProcedureFrame::NewInsertVariables(const std::vector<const TDebugVariable*>& variables, int caret) {
    return KLR_CreateForm<TfrmFBInsertVariables>(variables, caret, this);
}
