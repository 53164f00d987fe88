/*
 * Keeps the project a backup or restore page works on, sorting it by kind through one classifier
 * function shared by all the frames.
 */
#include "fIBSBackupRestoreFrame.h"

#include "uKLR_Exceptions.h"

namespace {
TfrmIBSBackupRestoreFrame::TProjectClassifier g_classifier = nullptr;
}

void TfrmIBSBackupRestoreFrame::SetProjectClassifier(TProjectClassifier classifier) { g_classifier = classifier; }

void TfrmIBSBackupRestoreFrame::AttachProject(TObject* project) {
    // Without a project or classifier the kind is fmUnknown, which calls ClearGUI, so a subclass
    // must override that.
    const TFrameMode kind = project && g_classifier ? g_classifier(project) : fmUnknown;
    m_mode = kind;
    if (kind == fmBackup) {
        // The restore project, if one is set, stays as it is.
        m_backupProject = project;
    } else if (kind == fmRestore) {
        m_restoreProject = project;
    } else {
        ClearGUI();
    }
}

void TfrmIBSBackupRestoreFrame::ShowDetails() { KLR_ABSTRACT(TfrmIBSBackupRestoreFrame, ShowDetails); }
void TfrmIBSBackupRestoreFrame::EnableGUI() { KLR_ABSTRACT(TfrmIBSBackupRestoreFrame, EnableGUI); }
void TfrmIBSBackupRestoreFrame::DisableGUI() { KLR_ABSTRACT(TfrmIBSBackupRestoreFrame, DisableGUI); }
void TfrmIBSBackupRestoreFrame::ClearGUI() { KLR_ABSTRACT(TfrmIBSBackupRestoreFrame, ClearGUI); }
