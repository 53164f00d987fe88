// The modal dialog that edits one backup project for an immediate backup of a registered
// database: the server's backup options page (GUI factory 300/500) in the body of a property
// sheet. A project the caller hands in stays the caller's; one made here is freed on cancel.
#pragma once

#include "fIBSNew.h"

class TBackupProject;
class TfrmIBSBackupRestoreFrame;
class TKLR_AvailableDatabaseConnection;

class TfrmEMQuickBackup : public TfrmIBSPropertySheet {
    Q_OBJECT
public:
    explicit TfrmEMQuickBackup(QWidget* parent = nullptr);

    // Creates the dialog, runs Execute and frees the dialog
    static TBackupProject* ClassExecute(TKLR_AvailableDatabaseConnection* database, TBackupProject* project);
    // The project to back up when the user confirms, nil otherwise. Without a project a new one
    // is made for the database: its full name, the registration's ID, the database's login and
    // the registration's protocol, and for InterBase and Firebird one backup file beside the
    // database ("<name>.bak", "2000M").
    TBackupProject* Execute(TKLR_AvailableDatabaseConnection* database, TBackupProject* project);

    TfrmIBSBackupRestoreFrame* OptionsFrame() const { return m_frame; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    TfrmIBSBackupRestoreFrame* m_frame = nullptr;
};

// The backup file a new quick backup writes: the database's full name with ".bak" for its extension
QString KLR_QuickBackupFileName(const QString& fullDatabaseName);
