// The InterBase restore options page (GUI factory 300/505): the target database and its login,
// a backup project to take the backup files from, the page size, the options, the output mode,
// the backup files and the secondary database files of one restore project. Every control
// writes through to the attached project at once; nothing happens while no restore project is
// attached.
#pragma once

#include <vector>

#include "fIBSBackupRestoreFrame.h"
#include "uIBFAdminTarget.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TRestoreProject;

class TfrmIBManagementRestoreOptionsFrame : public TfrmIBSBackupRestoreFrame {
    Q_OBJECT
public:
    explicit TfrmIBManagementRestoreOptionsFrame(QWidget* owner = nullptr);

    void ShowDetails() override;
    void EnableGUI() override;
    void DisableGUI() override;
    void ClearGUI() override;

    // The grids' and combos' operations
    void ChooseBackupProject(const QString& name);
    void SetDatabaseText(const QString& text);
    void InsertBackupFileRow();
    void DeleteBackupFileRow();
    void EditBackupFileName(int row, const QString& name);
    void BrowseBackupFile(int row);
    void InsertDBFileRow();
    void DeleteDBFileRow();
    void EditDBFileName(int row, const QString& name);
    // Raises EConvertError for a text that is no integer
    void EditDBFileLength(int row, const QString& length);

    QLineEdit* edServer;
    QLineEdit* edProtocol;
    QComboBox* cbBackupProject;
    QComboBox* cbDatabase;
    QLineEdit* edUserName;
    QLineEdit* edPassword;
    QComboBox* cbPageSize;
    QCheckBox* chkOverwrite;
    QCheckBox* chkCommitEachTable;
    QCheckBox* chkCreateShadows;
    QCheckBox* chkValidity;
    QCheckBox* chkUseAllSpace;
    QCheckBox* chkDeactivateIndices;
    QComboBox* cbOutput;
    QTableWidget* grdBackupFiles;
    QTableWidget* grdDBFiles;
    QPushButton* btnAddBackupFile;
    QPushButton* btnDeleteBackupFile;
    QPushButton* btnBrowseBackupFile;
    QPushButton* btnAddDBFile;
    QPushButton* btnDeleteDBFile;

protected:
    // A project's page size the list does not hold: no entry shown (else the largest listed)
    bool m_noneWhenUnlisted = false;

    void AfterCreate() override;

private:
    TRestoreProject* Project() const;
    void FillGrids();
    void SetEnabledAll(bool on);

    bool m_showing = false;
    QString m_databaseFilter;
    QString m_backupFilter;
    QList<TIBFDatabaseTarget> m_databases;
};
