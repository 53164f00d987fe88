// The window that runs one backup or restore project through the services and shows the
// service's verbose output while it arrives (TfrmIBProcessBackup). Everything of the project is
// copied into the window's service component when the window is made; the window keeps no
// reference to the project.
//
// The run starts when the window is shown or activated, after the user confirmed it, once per
// window; a later activation asks nothing. While it runs, closing is refused and "Cancel" ends
// the server's work and the run ("ERROR: Cancelled by the user."). The output setting decides
// where the service's lines go: the memo ("Screen"), the output file (IBRunOutputFileName;
// "File"), both, or nowhere ("No Output", the service runs without verbose lines). A failure of
// any step is an "ERROR: " line in the output, never a dialog, and the window stays open to be
// read; only a run that reached the service's reported end says "Backup finished." or "Restore
// finished." with the file it made, and then a window that shows no lines closes itself. Main
// thread only.
#pragma once

#include <memory>

#include "fRunOutputForm.h"
#include "uIBFAdminTarget.h"
#include "uServiceProject.h"

class TIBBackupProject;
class TIBBackupService;
class TIBRestoreService;
class TRestoreProject;

class TfrmIBProcessBackup : public TfrmRunOutputForm {
    Q_OBJECT
public:
    enum TMode { pmBackup, pmRestore };

    TfrmIBProcessBackup(QWidget* owner, const TIBBackupProject& project);
    TfrmIBProcessBackup(QWidget* owner, const TRestoreProject& project);
    ~TfrmIBProcessBackup() override;

    TMode Mode() const { return m_mode; }
    bool BackupDone() const { return m_mode == pmBackup && Done(); }
    bool RestoreDone() const { return m_mode == pmRestore && Done(); }

    // Where the lines go besides the memo (empty: no file)
    const QString& OutputFileName() const { return m_outputFile; }
    TVerboseOutput Output() const { return m_output; }

    TIBBackupService* BackupService() const { return m_backup.get(); }
    TIBRestoreService* RestoreService() const { return m_restore.get(); }

protected:
    TfrmIBProcessBackup(QWidget* owner, const TIBBackupProject& project, TIBFSubclassed);
    TfrmIBProcessBackup(QWidget* owner, const TRestoreProject& project, TIBFSubclassed);
    QString StartQuestion() const override;
    void Run() override;

private:
    QString Outcome() const;

    TVerboseOutput m_output = voScreen;
    QString m_sourceFile;  // the database backed up, or the first backup file restored
    QString m_madeFile;    // the first backup file, or the restored database
    QString m_outputFile;  // the output file, for "File" and "Screen and File"

    TMode m_mode = pmBackup;
    std::unique_ptr<TIBBackupService> m_backup;
    std::unique_ptr<TIBRestoreService> m_restore;
};
