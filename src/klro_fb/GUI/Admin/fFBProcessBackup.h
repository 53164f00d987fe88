// The Firebird module's backup and restore window (TfrmFBProcessBackup): the family's process
// window (fIBProcessBackup.h) under the module's name; the backup project is the module's
// TFbBackupProject. Main thread only.
#pragma once

#include "fIBProcessBackup.h"

class TfrmFBProcessBackup : public TfrmIBProcessBackup {
    Q_OBJECT
public:
    TfrmFBProcessBackup(QWidget* owner, const TIBBackupProject& project);
    TfrmFBProcessBackup(QWidget* owner, const TRestoreProject& project);
};
