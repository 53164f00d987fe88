/*
 * Runs the shared columns page over a column model built on the Firebird table access, and narrows
 * the current column to the Firebird field class.
 */
#include "fFBEditorTableFrame.h"

#include "uFBField.h"
#include "uFBTableAccess.h"
#include "uIBFTableColumnModel.h"

TfrmFBEditorTableFrame::TfrmFBEditorTableFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBFEditorTableFrame(owner, schema, new TIBFTableColumnModel(FBTableAccess())) {
    setObjectName(QStringLiteral("frmFBEditorTableFrame"));
    setMinimumWidth(640);
}

TFBField* TfrmFBEditorTableFrame::CurrentColumn() const {
    TIBFColumnMethods* column = TfrmIBFEditorTableFrame::CurrentColumn();
    // The base returns an interface, so the cast goes through its implementing object; no current
    // column gives null.
    return column ? dynamic_cast<TFBField*>(column->GetImplementor()) : nullptr;
}
