/*
 * Narrows the shared table page to InterBase types: the constructor supplies a
 * TIBTableColumnModel, which is what makes the static_cast in Model() valid. CurrentColumn() gives
 * nullptr without a current column.
 */
#include "fIBEditorTableFrame.h"

#include "uIBSField.h"
#include "uIBTableColumnModel.h"

TfrmIBEditorTableFrame::TfrmIBEditorTableFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBFEditorTableFrame(owner, schema, new TIBTableColumnModel) {}

TIBTableColumnModel* TfrmIBEditorTableFrame::Model() const { return static_cast<TIBTableColumnModel*>(TfrmIBFEditorTableFrame::Model()); }

TIBSField* TfrmIBEditorTableFrame::CurrentColumn() const {
    TIBFColumnMethods* column = TfrmIBFEditorTableFrame::CurrentColumn();
    return column ? dynamic_cast<TIBSField*>(column->GetImplementor()) : nullptr;
}
