/*
 * Leaves the work to the family's index page and sets the object name.
 */
#include "fFBEditorIndexFrame.h"

TfrmFBEditorIndexFrame::TfrmFBEditorIndexFrame(QWidget* owner, IKLR_Schema* schema) : TfrmIBEditorIndexFrame(owner, schema) {
    setObjectName(QStringLiteral("frmFBEditorIndexFrame"));
}
