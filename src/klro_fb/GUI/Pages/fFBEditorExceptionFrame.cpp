/*
 * Passes owner and schema on to the family's exception and generator pages and gives each page its
 * own Firebird object name.
 */
#include "fFBEditorExceptionFrame.h"

TfrmFBEditorExceptionFrame::TfrmFBEditorExceptionFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBEditorExceptionFrame(owner, schema) {
    setObjectName(QStringLiteral("frmFBEditorExceptionFrame"));
}

TfrmFBEditorGeneratorFrame::TfrmFBEditorGeneratorFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBEditorGeneratorFrame(owner, schema) {
    setObjectName(QStringLiteral("frmFBEditorGeneratorFrame"));
}
