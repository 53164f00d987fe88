// The family's create-database wizard (TfrmIBFCreateDatabase): creates a database on a registered
// server of a family module, optionally over several files, registers it under the server and
// connects to it. klro_ib's TfrmIBCreateDatabase and klro_fb's TfrmFBCreateDatabase are its thin
// classes: they give the module's values (TIBFCreateDatabaseFamily) and what the pages offer.
// Five pages: welcome, the master file, the secondary files, further settings and the
// registration options (the module's TfrmIBFDBRegAddOptionsFrame).
//
// What a page offers is given at construction (TIBCreateWizardOffer); the statement comes
// from IBBuildCreateDatabaseSQL and reaches only the connection: no copy is kept after the run,
// and a failure is shown with the password masked. A failure keeps the wizard open with what
// was entered. Run through the prompter. Main thread only.
#pragma once

#include <memory>

#include <QtWidgets/QWizard>

#include "uIBFCreateDatabaseSQL.h"
#include "uIBFFamilyGUI.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class QWizardPage;
class TKLR_AvailableDatabaseConnection;
class TKLR_Connection;
class TKLR_ServerRegistration;
class TfrmIBFDBRegAddOptionsFrame;

// What the wizard registers once the database exists
struct TIBFCreatedDatabase {
    QString DBFile, UserName, Password, Charset, Alias;
    int Dialect = 3;
};

// The module's values of its create-database wizard
struct TIBFCreateDatabaseFamily {
    const TIBFamilyGUI& Family;
    const char* DefaultDialectSetting;  // "IBDefaultDialect", "FBDefaultDialect"
    const char* PrimaryExtension;       // added to a primary file without one: ".ib", ".fdb"
    const char* SecondaryExtension;     // before the row number of a secondary file: ".ib", ".fb"
    // The character-set items the pages offer
    QStringList (*CharsetItems)(const TIBCreateWizardOffer& offer);
    // The module's options page, made for the wizard page `owner`
    TfrmIBFDBRegAddOptionsFrame* (*MakeOptions)(QWidget* owner);
    // Registers the new database under the server with the options of the page (uIBFRegisterDBRoad.h:
    // IBFRegisterCreatedDatabase): appended to the module's list, the list saved, added to the
    // server. `created` is set as soon as the list holds it; raises what fails.
    void (*Register)(TKLR_ServerRegistration* server, const TIBFCreatedDatabase& values, TfrmIBFDBRegAddOptionsFrame* options,
                     TKLR_AvailableDatabaseConnection*& created);
};

class TfrmIBFCreateDatabase : public QWizard {
    Q_OBJECT
public:
    enum { WelcomePageId = 0, MasterPageId = 1, FilesPageId = 2, SettingsPageId = 3, OptionsPageId = 4 };
    enum { colFileName = 0, colStartPage = 1, colLength = 2, colSize = 3 };

    TfrmIBFCreateDatabase(QWidget* owner, const TIBFCreateDatabaseFamily& family, TKLR_ServerRegistration* server,
                          TIBCreateWizardOffer offer);
    ~TfrmIBFCreateDatabase() override;

    // What the pages say, as the statement builder takes it
    TIBCreateDatabaseSpec Spec() const;
    // Creates, registers and (when asked) connects; raises what fails
    void CreateDatabase();
    // The registration the last run made (nil before)
    TKLR_AvailableDatabaseConnection* Registered() const { return m_created; }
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
    TfrmIBFDBRegAddOptionsFrame* OptionsFrame() const { return m_options; }

private:
    void Build();
    void ApplyOffer();
    void UpdateRowSize(int row);
    QString CellText(int row, int column) const;
    void SetCell(int row, int column, const QString& text);
    void EnsureEmptyLastRow();
    int PageSize() const;

    const TIBFCreateDatabaseFamily& m_family;
    TKLR_ServerRegistration* m_server;
    TIBCreateWizardOffer m_offer;
    std::unique_ptr<TKLR_Connection> m_connection;
    TfrmIBFDBRegAddOptionsFrame* m_options = nullptr;
    TKLR_AvailableDatabaseConnection* m_created = nullptr;
    bool m_lengthSet = false;
    bool m_filling = false;
    int m_lastCellRow = -1, m_lastCellColumn = -1;
};
