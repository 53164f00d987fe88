// The InterBase backup options page (GUI factory 300/500): the database, login, format, options,
// output mode and backup files of one backup project. Every control writes through to the
// attached project at once; nothing happens while no backup project is attached. The host sets
// the server registration before the frame's creation is finished (AfterCreate).
#pragma once

#include "fIBSBackupRestoreFrame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TIBBackupProject;

// The filter of a file dialog: "<caption> (<patterns>)|<patterns>|All Files (*.*)|*.*"
QString IBFileFilter(const QString& caption, const QString& patterns);
// A setting's text, or the default while there is no settings store or no such setting
QString IBSettingText(const QString& name, const QString& defaultValue);

class TfrmIBManagementBackupOptionsFrame : public TfrmIBSBackupRestoreFrame {
    Q_OBJECT
public:
    explicit TfrmIBManagementBackupOptionsFrame(QWidget* owner = nullptr);

    void ShowDetails() override;
    void EnableGUI() override;
    void DisableGUI() override;
    void ClearGUI() override;

    // The grid's operations, as its buttons and cells call them
    void InsertFileRow();
    void DeleteFileRow();
    void EditFileName(int row, const QString& name);
    void EditFileSize(int row, const QString& size);
    void BrowseFile(int row);
    void BrowseDatabase();

    QString DatabaseFilter() const { return m_databaseFilter; }
    QString BackupFilter() const { return m_backupFilter; }

    QLineEdit* edServer;
    QLineEdit* edProtocol;
    QComboBox* cbDatabase;
    QPushButton* btnBrowseDatabase;
    QLineEdit* edUserName;
    QLineEdit* edPassword;
    QComboBox* cbBackupFormat;
    QCheckBox* chkMetaDataOnly;
    QCheckBox* chkGarbageCollection;
    QCheckBox* chkConvertExternalTables;
    QCheckBox* chkIgnoreLimbo;
    QCheckBox* chkIgnoreChecksum;
    QCheckBox* chkOldMetadata;
    QComboBox* cbOutput;
    QTableWidget* grdFiles;
    QPushButton* btnAddFile;
    QPushButton* btnDeleteFile;
    QPushButton* btnBrowseFile;
    QLabel* lblNote;

protected:
    void AfterCreate() override;

private:
    TIBBackupProject* Project() const;
    void FillGrid();
    void SetEnabledAll(bool on);

    bool m_showing = false;
    QString m_databaseFilter;
    QString m_backupFilter;
};
