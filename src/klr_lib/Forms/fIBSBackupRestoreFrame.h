// The backup or restore options page of a server. The backup and restore projects are told
// apart by a classifier that the project unit installs; without one every project is of an
// unknown kind.
#pragma once

#include "fIBSFrame.h"

class TObject;
class TKLR_ServerRegistration;

enum TFrameMode { fmUnknown, fmBackup, fmRestore };

class TfrmIBSBackupRestoreFrame : public TfrmIBSFrame {
    Q_OBJECT
public:
    using TProjectClassifier = TFrameMode (*)(TObject* project);

    using TfrmIBSFrame::TfrmIBSFrame;

    TFrameMode Mode() const { return m_mode; }
    TObject* BackupProject() const { return m_backupProject; }
    TObject* RestoreProject() const { return m_restoreProject; }

    // A backup project sets fmBackup, a restore project fmRestore; anything else fmUnknown and
    // ClearGUI
    void AttachProject(TObject* project);

    virtual void ShowDetails();
    virtual void EnableGUI();
    virtual void DisableGUI();
    virtual void ClearGUI();

    static void SetProjectClassifier(TProjectClassifier classifier);

    // The server registration the projects belong to (not owned); the backup and restore
    // windows set it before the frame's first use
    TKLR_ServerRegistration* Registration() const { return m_registration; }
    void SetRegistration(TKLR_ServerRegistration* registration) { m_registration = registration; }

private:
    TFrameMode m_mode = fmUnknown;
    TObject* m_backupProject = nullptr;
    TObject* m_restoreProject = nullptr;
    TKLR_ServerRegistration* m_registration = nullptr;
};
