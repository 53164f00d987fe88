/*
 * Registers a database on a server, or edits the registration of one, with the same wizard. The
 * fields and the options frame are loaded from a database object by GetAttributes and written back
 * by SetAttributes, and connections are built from that object, so the write has to come before
 * any test. Finishing runs through done, which closes the wizard only when its checks pass or when
 * the options are kept for a database the server already lists. The static methods then save the
 * registration list, and RegisterDatabase also passes a new object to the server registration.
 */
#include "fMySQLRegisterDB.h"

#include <memory>

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWizardPage>

#include "KPrompter.h"
#include "fIBSForm.h"
#include "fMessage.h"
#include "fMySQLDBRegProperties.h"
#include "uGeneralGUI.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Exceptions.h"
#include "uMySQLServerRegistration.h"
#include "uDatabaseWizard.h"

namespace {

// Tells the application's Exception, which has its own message text, from other exceptions, whose
// what() is plain bytes.
QString RegisterDBMessageOf(const std::exception& e) {
    if (const auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    return QString::fromLocal8Bit(e.what());
}

// Runs the wizard; true only when it closed with Finish itself (its checks passed)
bool Finished(KModalDialog<TfrmMySQLRegisterDB>& wizard) {
    // The prompter's answer alone is not enough. The wizard's own result becomes Accepted only
    // through QWizard::done, which the done override does not reach when a check fails.
    const int result = Prompter().ExecDialog(*wizard);
    return wizard && result == QDialog::Accepted && wizard->result() == QDialog::Accepted;
}

// Disabling stops input; the button colour as background makes the field look fixed.
void Greyed(QLineEdit* edit) {
    edit->setEnabled(false);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, QPalette().color(QPalette::Button));
    edit->setPalette(p);
}

}  // namespace

TfrmMySQLRegisterDB::TfrmMySQLRegisterDB(QWidget* owner, TMySQLServerRegistration* registration, TAvailableDatabase* database)
    : QWizard(owner), m_registration(registration), m_database(database) {
    setObjectName(QStringLiteral("frmMySQLRegisterDB"));
    setWindowTitle(tr("Register Database"));
    KLR_SetupDatabaseWizard(this, tr("Finish"), 102010, QStringLiteral("KLR_WIZ_REGISTERDB"));

    pageWelcome = KLR_NewRegisterWizardPage(this, QStringLiteral("pageWelcome"), QString());
    auto* welcome = new QVBoxLayout(pageWelcome);
    auto* intro = new QLabel(tr("Welcome to the Register Database Wizard. With this wizard you will:"), pageWelcome);
    intro->setWordWrap(true);
    welcome->addWidget(intro);
    KLR_AddWizardBullets(welcome, pageWelcome,
                         {tr("Register additional databases on this server"), tr("Edit additional registration and productivity options.")});
    setPage(WelcomePageId, pageWelcome);

    pageLogin = KLR_NewRegisterWizardPage(this, QStringLiteral("pageLogin"), tr("Enter database and authentication information"));
    auto* form = new QFormLayout(pageLogin);
    edDatabase = new QLineEdit(pageLogin);
    edDatabase->setObjectName(QStringLiteral("edDatabase"));
    form->addRow(tr("Database:"), edDatabase);
    KLR_AddLoginRows(form, pageLogin, edUserName, edPassword);
    btnTest = new QToolButton(pageLogin);
    btnTest->setObjectName(QStringLiteral("btnTest"));
    btnTest->setText(tr("Test"));
    btnTest->setToolTip(tr("Test Connection"));
    form->addRow(QString(), btnTest);
    setPage(LoginPageId, pageLogin);

    pageOptions = KLR_NewRegisterWizardPage(this, QStringLiteral("pageOptions"), tr("Edit additional registration options"));
    m_options = KLR_CreateForm<TfrmMySQLDBRegPropertiesFrame>(pageOptions);
    KLR_FillWizardOptionsPage(pageOptions, m_options);
    setPage(OptionsPageId, pageOptions);

    connect(btnTest, &QToolButton::clicked, this, &TfrmMySQLRegisterDB::TestButtonClick);
    // The frame must have its database before the values are loaded, because its GetAttributes
    // leaves the table type alone while there is none.
    m_options->Attach(m_database);
    GetAttributes();
    resize(600, 440);
}

// Call this before the wizard is shown. The name is locked because it identifies the database
// being edited, and done skips its search for an existing one in this mode.
void TfrmMySQLRegisterDB::SetEditMode() {
    m_editMode = true;
    Greyed(edDatabase);
    // Offers Finish on the login page already, so the options page need not be visited. The new
    // start page takes effect with the restart, which leaves the welcome page out.
    pageLogin->setFinalPage(true);
    setStartId(LoginPageId);
    restart();
}

void TfrmMySQLRegisterDB::GetAttributes() {
    if (!m_database) return;
    edDatabase->setText(m_database->DatabaseName);
    edUserName->setText(m_database->UserName);
    edPassword->setText(m_database->Password);
    m_options->GetAttributes();
}

// Writes straight into the database object, not into a copy. TestButtonClick and done both call it
// first, since NewConnection reads the login and name from the object and never from the fields.
void TfrmMySQLRegisterDB::SetAttributes() {
    if (!m_database) return;
    m_database->DatabaseName = edDatabase->text();
    m_database->UserName = edUserName->text();
    m_database->Password = edPassword->text();
    m_options->SetAttributes();
    m_database->ClearHintProps();
}

// Answers a configured connection that is not yet open and belongs to the caller. A server type of
// ctUndefined is treated as MySQL.
TKLR_Connection* TfrmMySQLRegisterDB::NewConnection() const {
    const TKLR_ConnectionType type = m_registration ? m_registration->ServerType : ctMySQL;
    TKLR_Connection* c = KLR_GetConnection(type == ctUndefined ? ctMySQL : type);
    if (!c) throw Exception(QStringLiteral("No connection of the MySQL connection type is available."));
    try {
        c->SetUserName(m_database->UserName);
        c->SetPassword(m_database->Password);
        c->SetDatabaseName(m_database->DatabaseName);
        if (m_registration) {
            c->SetServerName(m_registration->Host);
            // The server's attributes: its port
            c->GetParams().Assign(m_registration->Attributes);
        }
    } catch (...) {
        // The pointer is still a raw one here, so a failing setter would leak the connection
        // without this.
        delete c;
        throw;
    }
    return c;
}

void TfrmMySQLRegisterDB::TestButtonClick() {
    SetAttributes();
    try {
        std::unique_ptr<TKLR_Connection> c;
        {
            // The block ends the wait state before the success message appears. The connection is
            // declared outside it and lives until the try block ends.
            const TScreenWaitScope wait;
            c.reset(NewConnection());
            c->Connect();
            c->Disconnect();
        }
        Prompter().MessageDlg(tr("Connection succeeded!"), mtInformation, mbOK, this);
    } catch (const std::exception& e) {
        TfrmMessage::Execute(RegisterDBMessageOf(e), mlError);
    }
}

bool TfrmMySQLRegisterDB::TestConnection() {
    // The connection is handed over as a maker, not as an object, so it is built from the values
    // SetAttributes has just stored.
    return KLR_TestRegisterConnection(this, m_database->DatabaseName, [this] { return NewConnection(); });
}

void TfrmMySQLRegisterDB::done(int result) {
    if (result == QDialog::Accepted && m_database) {
        SetAttributes();
        // Only a new registration can clash with a listed database; in edit mode the name would
        // just find the database being edited.
        if (!m_editMode && m_registration) {
            TAvailableDatabase* existing = nullptr;
            try {
                existing = m_registration->DatabaseByName(m_database->DatabaseName);
            } catch (const std::exception& e) {
                // The server cannot list its databases: the connection test below tells why
                Q_UNUSED(e);
            }
            // The listed object may be the very one being registered, which is no clash.
            if (existing && existing != m_database) {
                // Its options stay with the database the server lists, when the user wants that
                if (Prompter().MessageDlg(QStringLiteral("Database \"%1\" already available on this server.\n\nKeep the options "
                                                         "entered here for it?")
                                              .arg(m_database->DatabaseName),
                                          mtConfirmation, mbYesNo, this) != mrYes)
                    return;
                // This path ends before the common checks below, so the options are tested here as
                // well. No connection is tested on it.
                const QStringList problems = m_options->TestOptions();
                if (!problems.isEmpty()) {
                    TfrmMessage::Execute(QStringList{tr("Cannot save settings:")} + problems, mlError);
                    return;
                }
                // Only the options move to the listed database; its own login stays. KeptFor then
                // tells RegisterDatabase that the new object is not needed.
                existing->RegistrationOptions() = m_database->RegistrationOptions();
                existing->ClearHintProps();
                m_keptFor = existing;
                QWizard::done(result);
                return;
            }
        }
        // Both checks run before the decision, so a failed connection does not hide problems in
        // the options. Either one keeps the wizard open.
        const bool connects = TestConnection();
        const QStringList problems = m_options->TestOptions();
        if (!problems.isEmpty()) TfrmMessage::Execute(QStringList{tr("Cannot save settings:")} + problems, mlError);
        if (!connects || !problems.isEmpty()) return;
    }
    QWizard::done(result);
}

// Answers null when the user cancels and also when the options were kept for a database already
// listed, so null does not mean that nothing was saved.
TRegisteredDatabase* TfrmMySQLRegisterDB::RegisterDatabase(TMySQLServerRegistration* registration, QWidget* owner) {
    auto database = std::make_unique<TRegisteredDatabase>(registration);
    database->FillDefaultRegistrationOptions();
    if (registration) {
        // The server's login is the starting value; the user can change it on the login page.
        database->UserName = registration->UserName;
        database->Password = registration->Password;
    }
    {
        // The wizard holds a plain pointer to the new object. The block destroys the wizard before
        // the object passes to the registration, and on an early return the object, declared
        // first, is freed last.
        KModalDialog<TfrmMySQLRegisterDB> wizard(new TfrmMySQLRegisterDB(owner, registration, database.get()));
        if (!Finished(wizard)) return nullptr;
        if (TAvailableDatabase* kept = wizard->KeptFor()) {
            TDatabaseRegistrationList* list = DBRegList();
            if (!list) throw Exception(QStringLiteral("The registered-database list is not loaded."));
            // The options now live in the listed object, so that one is written to the list, and
            // the new object is freed on return.
            list->SetRegistrationOptions(kept);
            list->SaveList();
            return nullptr;
        }
    }
    TDatabaseRegistrationList* list = DBRegList();
    // Raised before the registration receives the object, so the unique_ptr still frees it.
    if (!list) throw Exception(QStringLiteral("The registered-database list is not loaded."));
    list->AddRegisteredDatabaseOptions(database.get());
    list->SaveList();
    TRegisteredDatabase* d = database.get();
    if (registration) registration->AddDatabase(database.release());
    return d;
}

// Edits the given database in place, and SetEditMode has to come before the wizard runs. True
// means that the wizard finished; the list is written only if it is loaded.
bool TfrmMySQLRegisterDB::ShowRegisteredProperties(TMySQLServerRegistration* registration, TAvailableDatabase* database,
                                                   QWidget* owner) {
    if (!database) return false;
    KModalDialog<TfrmMySQLRegisterDB> wizard(new TfrmMySQLRegisterDB(owner, registration, database));
    wizard->SetEditMode();
    if (!Finished(wizard)) return false;
    if (TDatabaseRegistrationList* list = DBRegList()) {
        list->SetRegistrationOptions(database);
        list->SaveList();
    }
    return true;
}
