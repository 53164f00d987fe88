// The register-database wizard (TfrmIBRegisterDB): registers an InterBase database under a
// server, or, opened on its login page, edits a registration. Three pages: welcome, login
// (alias, database, user, password, role, dialect, character set) and the registration options
// (TfrmIBDBRegAddOptionsFrame).
//
// The registration changes only on OK, after the connection test and the options passed: the
// default character set is read with the entered values, and a wizard cancelled afterwards
// leaves the registration as it was. Run through the prompter. Main thread only.
#pragma once

#include <QtWidgets/QWizard>

class QComboBox;
class QLineEdit;
class QToolButton;
class QWizardPage;
class TDatabaseRegistration;
class TIBServerRegistration;
class TfrmIBDBRegAddOptionsFrame;
class TKLR_Connection;

// What the login page holds
struct TIBRegisterValues {
    QString Alias, DBFile, UserName, Password, Role, Charset;
    int Dialect = 3;
};

class TfrmIBRegisterDB : public QWizard {
    Q_OBJECT
public:
    enum { WelcomePageId = 0, LoginPageId = 1, OptionsPageId = 2 };

    TfrmIBRegisterDB(QWidget* owner, TDatabaseRegistration* database, TIBServerRegistration* server);

    // A new registration under the server; on OK appended to the module's list, the list saved,
    // and added to the server. Answers the new entry, nil when cancelled.
    static TDatabaseRegistration* RegisterDatabase(TIBServerRegistration* server, QWidget* owner = nullptr);
    // Edits a registration, opened on the login page; on OK the module's list is saved. True on OK.
    static bool ShowRegisteredProperties(TIBServerRegistration* server, TDatabaseRegistration* database,
                                         QWidget* owner = nullptr);

    void GetAttributes();
    // Writes the entered values and the options into the registration
    void SetAttributes();
    TIBRegisterValues EnteredValues() const;
    // Whether to go ahead: a connection test with the entered values, and the question when it fails
    bool TestConnection();
    // Reads the database's default character set with the entered values and selects it
    void GetDefaultCharset();
    // The database field was left: an empty alias takes the file name
    void DatabaseExit();
    void BrowseDatabase();

    void done(int result) override;

    // The file dialog's filter from the setting "FFDatabaseFiles"
    static QString DatabaseFileFilter();

    TDatabaseRegistration* Database() const { return m_database; }
    TfrmIBDBRegAddOptionsFrame* OptionsFrame() const { return m_options; }

    QWizardPage* pageWelcome;
    QWizardPage* pageLogin;
    QWizardPage* pageOptions;
    QLineEdit* edAlias;
    QLineEdit* edDatabase;
    QToolButton* btnBrowse;
    QLineEdit* edUserName;
    QLineEdit* edPassword;
    QLineEdit* edRole;
    QComboBox* cbDialect;
    QComboBox* cbCharset;
    QToolButton* btnGetCharset;

private:
    // A connection of the type with the entered values, not connected; owned by the caller
    TKLR_Connection* NewConnection(int connectionType, const TIBRegisterValues& values) const;
    void SelectCharset(const QString& name);

    TDatabaseRegistration* m_database;
    TIBServerRegistration* m_server;
    TfrmIBDBRegAddOptionsFrame* m_options;
};
