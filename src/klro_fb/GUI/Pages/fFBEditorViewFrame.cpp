/*
 * Runs the family's view page over the Firebird view access; View gives null when no view is
 * attached.
 */
#include "fFBEditorViewFrame.h"

#include "uFBSourcePageAccess.h"
#include "uFBView.h"

TfrmFBEditorViewFrame::TfrmFBEditorViewFrame(QWidget* owner, IKLR_Schema* schema) : TfrmIBFEditorViewFrame(owner, schema, FBViewAccess()) {
    setObjectName(QStringLiteral("frmFBEditorViewFrame"));
}

TFBView* TfrmFBEditorViewFrame::View() const { return dynamic_cast<TFBView*>(AttachedView()); }
