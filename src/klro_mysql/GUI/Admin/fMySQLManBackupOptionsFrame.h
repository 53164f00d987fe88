// The MySQL backup options page (GUI factory 300/500): the server, the database, the backup
// folder on the server and the tables of one backup project (all, or those moved to "Tables to
// backup"). Every control writes through to the attached project at once; a table of the project
// that the database no longer has stays in the project until the table choice changes. The host
// sets the server registration before AfterCreate. Main thread only.
#pragma once

#include "fIBSBackupRestoreFrame.h"
#include "uTransferLists.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class TAvailableDatabase;
class TMySQLBackupProject;

class TfrmMySQLManBackupOptionsFrame : public TfrmIBSBackupRestoreFrame {
    Q_OBJECT
public:
    explicit TfrmMySQLManBackupOptionsFrame(QWidget* owner = nullptr);

    void AfterCreate() override;
    void ShowDetails() override;
    void EnableGUI() override;
    void DisableGUI() override;
    void ClearGUI() override;

    void SetGUIEnabled(bool enabled);
    // The tables the database's backup may take into "Available tables"; empties both lists
    void GetTables(TAvailableDatabase* database);

    void cbAllTablesClick();
    void cbDatabasesChange();
    void btnAddClick();
    void btnRemoveClick();
    void btnClearClick();
    void edBackupFolderChange();
    void BrowseFolder();

    QLineEdit* edServer;
    QComboBox* cbDatabases;
    QLineEdit* edBackupFolder;
    QPushButton* btnBrowseFolder;
    QCheckBox* cbAllTables;
    QListWidget* lbLeft;
    QListWidget* lbRight;
    QPushButton* btnAdd;
    QPushButton* btnRemove;
    QPushButton* btnClear;

private:
    TMySQLBackupProject* Project() const;
    void ShowLists();
    void ChoiceChanged();
    std::vector<int> Selected(QListWidget* list) const;

    TTransferLists m_lists;
    bool m_showing = false;
};
