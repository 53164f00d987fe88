// The window that runs one MySQL backup project and shows its output (TfrmMySQLProcessBackup).
// It keeps its own copy of the project, so the caller may free its project once the window is
// made. The run (at most one, after "Start running backup?") connects to the project's database
// on the server the project names, takes the project's tables or, for "all tables", those
// MyBackupTableNames offers, and writes one line per table and result; see uMySQLManagement.h
// for the statements of old and new servers. It names the views, stored routines and triggers it
// takes and those it leaves out before it starts, and writes those it takes after the tables (see
// uMySQLBackupObjects.h). A failure is an "ERROR: " line and ends the run.
// Main thread only.
#pragma once

#include <memory>

#include "fRunOutputForm.h"
#include "uMySQLBackupObjects.h"

class TKLR_Connection;
class TKLR_Dataset;
class TMySQLBackupProject;

class TfrmMySQLProcessBackup : public TfrmRunOutputForm {
    Q_OBJECT
public:
    // Raises when the project has no backup folder
    TfrmMySQLProcessBackup(QWidget* owner, const TMySQLBackupProject& project);
    ~TfrmMySQLProcessBackup() override;

    const TMySQLBackupProject& Project() const { return *m_project; }

    // One output line of a result row: the four texts padded to 40, 10, 10 and 200
    static QString ResultLine(const QString& table, const QString& op, const QString& type, const QString& message);

protected:
    QString StartQuestion() const override { return QStringLiteral("Start running backup?"); }
    void Run() override;

private:
    void Backup(TKLR_Dataset* dataset, const QString& folder, bool newerThan51);
    // The views, routines and triggers into the folder's objects file, after the tables
    void BackupObjects(TKLR_Dataset* dataset, std::vector<KMyBackupObject> objects, const QString& folder);
    void BackupTablesByFiles(TKLR_Dataset* dataset, const QStringList& tables, const QString& folder);

    std::unique_ptr<TMySQLBackupProject> m_project;
};
