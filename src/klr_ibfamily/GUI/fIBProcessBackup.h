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

#include "fIBSForm.h"
#include "uIBFAdminTarget.h"
#include "uServiceProject.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TIBBackupProject;
class TIBBackupService;
class TIBRestoreService;
class TRestoreProject;

class TfrmIBProcessBackup : public TfrmIBSForm {
    Q_OBJECT
public:
    enum TMode { pmBackup, pmRestore };

    TfrmIBProcessBackup(QWidget* owner, const TIBBackupProject& project);
    TfrmIBProcessBackup(QWidget* owner, const TRestoreProject& project);
    ~TfrmIBProcessBackup() override;

    TMode Mode() const { return m_mode; }
    bool Running() const { return m_running; }
    bool BackupDone() const { return m_backupDone; }
    bool RestoreDone() const { return m_restoreDone; }

    // What an activation does: asks and runs, unless a run goes on or the mode's run was done
    void DoActivate();
    // Asks the running service to stop
    void Cancel() { m_cancel = true; }

    // Where the lines go besides the memo (empty: no file)
    const QString& OutputFileName() const { return m_outputFile; }
    TVerboseOutput Output() const { return m_output; }

    TIBBackupService* BackupService() const { return m_backup.get(); }
    TIBRestoreService* RestoreService() const { return m_restore.get(); }

    QPlainTextEdit* memOutput;
    QProgressBar* pbBusy;  // in place of the animation: moves while the service runs
    QLabel* lblAnimation;
    QPushButton* btnCancel;

    // Room for the service's lines: the work area sizes a new child window by its hint
    QSize sizeHint() const override { return {680, 440}; }

protected:
    TfrmIBProcessBackup(QWidget* owner, const TIBBackupProject& project, TIBFSubclassed);
    TfrmIBProcessBackup(QWidget* owner, const TRestoreProject& project, TIBFSubclassed);
    void closeEvent(QCloseEvent* e) override;

private:
    void Build();
    void Append(const QString& line);
    void Run();
    QString Outcome() const;

    TVerboseOutput m_output = voScreen;
    QString m_sourceFile;  // the database backed up, or the first backup file restored
    QString m_madeFile;    // the first backup file, or the restored database
    QString m_outputFile;  // the output file, for "File" and "Screen and File"

    TMode m_mode = pmBackup;
    bool m_running = false;
    bool m_inActivate = false;
    bool m_backupDone = false;
    bool m_restoreDone = false;
    bool m_cancel = false;
    std::unique_ptr<TIBBackupService> m_backup;
    std::unique_ptr<TIBRestoreService> m_restore;
};
