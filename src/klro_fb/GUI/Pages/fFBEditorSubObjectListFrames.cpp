/*
 * Builds three list pages from one family class. The kind passed to the base constructor sets them
 * apart, and unlike the editor pages they are given no schema.
 */
#include "fFBEditorSubObjectListFrames.h"

TfrmFBEditorIndexListFrame::TfrmFBEditorIndexListFrame(QWidget* owner) : TIBSubObjectListPage(owner, IBFIndexListKind()) {
    setObjectName(QStringLiteral("frmFBEditorIndexListFrame"));
}

TfrmFBEditorTriggerListFrame::TfrmFBEditorTriggerListFrame(QWidget* owner) : TIBSubObjectListPage(owner, IBFTriggerListKind(true)) {
    setObjectName(QStringLiteral("frmFBEditorTriggerListFrame"));
}

TfrmFBEditorConstraintListFrame::TfrmFBEditorConstraintListFrame(QWidget* owner)
    : TIBSubObjectListPage(owner, IBFConstraintListKind()) {
    setObjectName(QStringLiteral("frmFBEditorConstraintListFrame"));
}
