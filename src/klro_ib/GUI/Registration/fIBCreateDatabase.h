// The create-database wizard (TfrmIBCreateDatabase): creates a database on a registered InterBase
// server, optionally over several files, registers it under the server and connects to it.
// Five pages: welcome, the master file, the secondary files, further settings and the
// registration options (TfrmIBDBRegAddOptionsFrame).
//
// What a page offers follows the server's version (IBCreateWizardOffer); the statement comes
// from IBBuildCreateDatabaseSQL and reaches only the connection: no copy is kept after the run,
// and a failure is shown with the password masked. A failure keeps the wizard open with what
// was entered. Run through the prompter. Main thread only.
#pragma once

#include <memory>

#include <QtWidgets/QWizard>

#include "uIBCreateDatabaseSQL.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class QWizardPage;
class TDatabaseRegistration;
class TIBServerRegistration;
class TKLR_Connection;
class TfrmIBDBRegAddOptionsFrame;

class TfrmIBCreateDatabase : public QWizard {
    Q_OBJECT
public:
    enum { WelcomePageId = 0, MasterPageId = 1, FilesPageId = 2, SettingsPageId = 3, OptionsPageId = 4 };
    enum { colFileName = 0, colStartPage = 1, colLength = 2, colSize = 3 };

    // Asks the server for its version
    TfrmIBCreateDatabase(QWidget* owner, TIBServerRegistration* server);
    // With the version given (a server that need not be asked)
    TfrmIBCreateDatabase(QWidget* owner, TIBServerRegistration* server, TVersion version, const QString& versionText);
    ~TfrmIBCreateDatabase() override;

    // Opens the wizard for the server, modally
    static void Execute(TIBServerRegistration* server, QWidget* owner = nullptr);

    // What the pages say, as the statement builder takes it
    TIBCreateDatabaseSpec Spec() const;
    // Creates, registers and (when asked) connects; raises what fails
    void CreateDatabase();
    // The registration the last run made (nil before)
    TDatabaseRegistration* Created() const { return m_created; }
    const TIBCreateWizardOffer& Offer() const { return m_offer; }

    // Field rules, reachable for tests
    void PrimaryFileExit();
    void LengthChanged();
    void UnlimitedChanged();
    void FileNameEntered(int row);
    void FileNameCellLeft(int row);
    void DeleteSelectedFile();
    void BrowsePrimaryFile();

    void done(int result) override;

    QWizardPage* pageWelcome;
    QWizardPage* pageMaster;
    QWizardPage* pageFiles;
    QWizardPage* pageSettings;
    QWizardPage* pageOptions;
    QLineEdit* edServer;
    QComboBox* cbProtocol;
    QLineEdit* edUserName;
    QLineEdit* edPassword;
    QLineEdit* edAlias;
    QLineEdit* edPrimaryFile;
    QToolButton* btnBrowse;
    QComboBox* cbPageSize;
    QLineEdit* edLength;
    QLabel* lblSize;
    QCheckBox* chkUnlimited;
    QTableWidget* grdFiles;
    QPushButton* btnDeleteFile;
    QComboBox* cbCharset;
    QComboBox* cbDialect;
    QLabel* lblAdminOption;
    QCheckBox* chkAdminOption;
    QCheckBox* chkConnect;
    TfrmIBDBRegAddOptionsFrame* OptionsFrame() const { return m_options; }

private:
    void Build();
    void ApplyOffer();
    void UpdateRowSize(int row);
    QString CellText(int row, int column) const;
    void SetCell(int row, int column, const QString& text);
    void EnsureEmptyLastRow();
    int PageSize() const;

    TIBServerRegistration* m_server;
    TIBCreateWizardOffer m_offer;
    std::unique_ptr<TKLR_Connection> m_connection;
    TfrmIBDBRegAddOptionsFrame* m_options = nullptr;
    TDatabaseRegistration* m_created = nullptr;
    bool m_lengthSet = false;
    bool m_filling = false;
    int m_lastCellRow = -1, m_lastCellColumn = -1;
};
