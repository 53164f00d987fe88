// The family's register-database wizard (TfrmIBFRegisterDB): registers a database under a server
// of a family module, or, opened on its login page, edits a registration. klro_ib's
// TfrmIBRegisterDB and klro_fb's TfrmFBRegisterDB are its thin classes: they give the module's
// values (TIBFRegisterDBFamily) and reach the module's registration through TIBFDatabaseRef.
// Three pages: welcome, login (alias, database, user, password, role, dialect, character set)
// and the registration options (the module's TfrmIBFDBRegAddOptionsFrame).
//
// The registration changes only on OK, after the connection test and the options passed: the
// default character set is read with the entered values, and a wizard cancelled afterwards
// leaves the registration as it was. A character set the item list lacks (one stored in a
// registration, or answered by the server) is kept as an item of its own. The modules' class
// operations (RegisterDatabase, ShowRegisteredProperties) are the templates of
// uIBFRegisterDBRoad.h. Run through the prompter. Main thread only.
#pragma once

#include <functional>

#include <QtWidgets/QWizard>

#include "uIBFFamilyGUI.h"

class QComboBox;
class QLineEdit;
class QToolButton;
class QWizardPage;
class TKLR_AvailableDatabaseConnection;
class TKLR_Connection;
class TKLR_ServerRegistration;
class TfrmIBFDBRegAddOptionsFrame;

// What the login page holds
struct TIBRegisterValues {
    QString Alias, DBFile, UserName, Password, Role, Charset;
    int Dialect = 3;
};

// The module's values of its register-database wizard
struct TIBFRegisterDBFamily {
    const TIBFamilyGUI& Family;
    int HelpContext;                     // 102010, 202010
    const char* DefaultDialectSetting;   // "IBDefaultDialect", "FBDefaultDialect"
    const QStringList& (*CharsetItems)();
    // The module's options page, made for the wizard page `owner`
    TfrmIBFDBRegAddOptionsFrame* (*MakeOptions)(QWidget* owner);
};

// The registration a wizard edits, reached without its module's class: the values of the login
// page read from it and written into it (IBFDatabaseRef in uIBFRegisterDBRoad.h fills it)
struct TIBFDatabaseRef {
    TKLR_AvailableDatabaseConnection* Database = nullptr;
    std::function<TIBRegisterValues()> Read;
    std::function<void(const TIBRegisterValues&)> Write;
};

class TfrmIBFRegisterDB : public QWizard {
    Q_OBJECT
public:
    enum { WelcomePageId = 0, LoginPageId = 1, OptionsPageId = 2 };

    TfrmIBFRegisterDB(QWidget* owner, const TIBFRegisterDBFamily& family, TIBFDatabaseRef database,
                      TKLR_ServerRegistration* server);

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
    // A new registration's login: user and password of the server, the default dialect setting
    void PrepareNewRegistration();
    // Opens on the login page with OK there (editing a registration)
    void OpenOnLoginPage();

    void done(int result) override;

    // The file dialog's filter from the setting "FFDatabaseFiles"
    static QString DatabaseFileFilter();

    TKLR_AvailableDatabaseConnection* Registration() const { return m_database.Database; }
    TfrmIBFDBRegAddOptionsFrame* OptionsFrame() const { return m_options; }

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

    const TIBFRegisterDBFamily& m_family;
    TIBFDatabaseRef m_database;
    TKLR_ServerRegistration* m_server;
    TfrmIBFDBRegAddOptionsFrame* m_options;
};

// The character-set drop-down of the wizards: name and note in two columns, no item chosen
void IBFillCharsetCombo(QComboBox* combo, const QStringList& items);
// Chooses the item named `name` (any case); a name the list lacks is added as an item of its own
// (without a note) and chosen, so that it is kept; an empty name chooses none
void IBSelectCharset(QComboBox* combo, const QString& name);
// The name of the chosen item; empty when none is chosen
QString IBChosenCharset(const QComboBox* combo);
