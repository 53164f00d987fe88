// The Firebird module's backup and restore option pages (GUI factory 300/500 and 300/505): the
// family's pages (fIBManagementBackupOptionsFrame.h, fIBManagementRestoreOptionsFrame.h) under
// the module's names. A Firebird server always offers every page size, "1024" to "16384", and a
// project's size that is not among them shows none.
#pragma once

#include "fIBManagementBackupOptionsFrame.h"
#include "fIBManagementRestoreOptionsFrame.h"

class TfrmFBManagementBackupOptionsFrame : public TfrmIBManagementBackupOptionsFrame {
    Q_OBJECT
public:
    explicit TfrmFBManagementBackupOptionsFrame(QWidget* owner = nullptr);
};

class TfrmFBManagementRestoreOptionsFrame : public TfrmIBManagementRestoreOptionsFrame {
    Q_OBJECT
public:
    explicit TfrmFBManagementRestoreOptionsFrame(QWidget* owner = nullptr);
};
