// The register-database wizard of a MySQL server (TfrmMySQLRegisterDB): registers a database by
// hand under the server or, opened on its login page, edits such a registration. Three pages:
// welcome, login (database, user, password, a connection test) and the development options
// (TfrmMySQLDBRegPropertiesFrame).
//
// Finish checks, in order: a new registration that names a database the server already lists
// asks whether the options entered are kept for that database (Yes: they go to it and to the
// module's list, and no second registration is made; No: the wizard stays open);
// the connection test with the entered values (a failure asks whether to register anyway); the
// options. Both tests connect to the server's host with the registration's attributes, so the
// server's port is used. Run through the prompter. Main thread only.
#pragma once

#include <QtWidgets/QWizard>

class QLineEdit;
class QToolButton;
class QWizardPage;
class TAvailableDatabase;
class TKLR_Connection;
class TMySQLServerRegistration;
class TRegisteredDatabase;
class TfrmMySQLDBRegPropertiesFrame;

class TfrmMySQLRegisterDB : public QWizard {
    Q_OBJECT
public:
    enum { WelcomePageId = 0, LoginPageId = 1, OptionsPageId = 2 };

    TfrmMySQLRegisterDB(QWidget* owner, TMySQLServerRegistration* registration, TAvailableDatabase* database);

    // A new database registered by hand under the server; on Finish its entry is added to the
    // module's list, the list saved and the database added to the server. Answers it; nil when
    // cancelled or when the options were kept for a database the server lists.
    static TRegisteredDatabase* RegisterDatabase(TMySQLServerRegistration* registration, QWidget* owner = nullptr);
    // Edits the registration, opened on the login page with the database's name fixed; on Finish
    // the module's list takes the values and is saved. True on Finish.
    static bool ShowRegisteredProperties(TMySQLServerRegistration* registration, TAvailableDatabase* database,
                                         QWidget* owner = nullptr);

    void GetAttributes();
    // The boxes and the options into the database
    void SetAttributes();
    // The test button: connects and disconnects with the entered values and tells the outcome
    void TestButtonClick();
    // Finish's test: true when the connection works or the user registers anyway
    bool TestConnection();

    void done(int result) override;

    bool EditMode() const { return m_editMode; }
    TAvailableDatabase* Database() const { return m_database; }
    TfrmMySQLDBRegPropertiesFrame* OptionsFrame() const { return m_options; }
    // The database the server lists that took the options on Finish; nil otherwise
    TAvailableDatabase* KeptFor() const { return m_keptFor; }

    QWizardPage* pageWelcome;
    QWizardPage* pageLogin;
    QWizardPage* pageOptions;
    QLineEdit* edDatabase;
    QLineEdit* edUserName;
    QLineEdit* edPassword;
    QToolButton* btnTest;

private:
    // A connection with the database's values on the server's host and attributes; not connected
    TKLR_Connection* NewConnection() const;
    void SetEditMode();

    TMySQLServerRegistration* m_registration;
    TAvailableDatabase* m_database;
    TfrmMySQLDBRegPropertiesFrame* m_options;
    bool m_editMode = false;
    TAvailableDatabase* m_keptFor = nullptr;
};
