/*
 * Gives the family's role page its Firebird object name; the behaviour is inherited.
 */
#include "fFBEditorRoleFrame.h"

TfrmFBEditorRoleFrame::TfrmFBEditorRoleFrame(QWidget* owner, IKLR_Schema* schema) : TfrmIBEditorRoleFrame(owner, schema) {
    setObjectName(QStringLiteral("frmFBEditorRoleFrame"));
}
