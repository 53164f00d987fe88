/*
 * Both constructors take the same steps for their kind of project, backup or restore: pass it to
 * the family's window, set the object name, run AfterConstruction.
 */
#include "fFBProcessBackup.h"

TfrmFBProcessBackup::TfrmFBProcessBackup(QWidget* owner, const TIBBackupProject& project)
    : TfrmIBProcessBackup(owner, project, TIBFSubclassed{}) {
    setObjectName(QStringLiteral("frmFBProcessBackup"));
    AfterConstruction();
}

TfrmFBProcessBackup::TfrmFBProcessBackup(QWidget* owner, const TRestoreProject& project)
    : TfrmIBProcessBackup(owner, project, TIBFSubclassed{}) {
    setObjectName(QStringLiteral("frmFBProcessBackup"));
    AfterConstruction();
}
