/*
 * Names the family's two option pages for this module and changes one restore setting.
 */
#include "fFBManagementOptionsFrames.h"

TfrmFBManagementBackupOptionsFrame::TfrmFBManagementBackupOptionsFrame(QWidget* owner)
    : TfrmIBManagementBackupOptionsFrame(owner) {
    setObjectName(QStringLiteral("frmFBManagementBackupOptionsFrame"));
}

TfrmFBManagementRestoreOptionsFrame::TfrmFBManagementRestoreOptionsFrame(QWidget* owner)
    : TfrmIBManagementRestoreOptionsFrame(owner) {
    setObjectName(QStringLiteral("frmFBManagementRestoreOptionsFrame"));
    // With this set, a project's page size of 32768 shows no choice.
    m_noneWhenUnlisted = true;
}
