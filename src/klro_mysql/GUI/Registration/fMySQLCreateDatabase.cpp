/*
 * Collects a database name, a login and optional defaults in a wizard and creates the database on
 * the server when the user finishes. The constructor builds the pages, fills the login from the
 * registration and, where the server version allows it, reads the character sets over a connection
 * of its own. Finishing goes through done, which calls CreateDatabase; that opens a second
 * connection with the login typed in the fields, runs the text of CreateStatement and hands a new
 * database object to the registration. The first entry of both drop-down lists means no choice,
 * and the statement relies on that.
 */
#include "fMySQLCreateDatabase.h"

#include <memory>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWizardPage>

#include "KPrompter.h"
#include "uGeneralGUI.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"
#include "uMySQLObject.h"
#include "uMySQLServerRegistration.h"
#include "uDatabaseWizard.h"

namespace {

// The application's own Exception keeps its text as a QString, which is taken unchanged; for other
// exceptions the bytes of what() are decoded in the local 8-bit encoding.
QString MessageOf(const std::exception& e) {
    if (const auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    return QString::fromLocal8Bit(e.what());
}

// Every value of the field, in the server's order
QStringList FieldValues(TKLR_Cursor* q, const QString& sql, const QString& field) {
    QStringList values;
    q->GetSQL().SetText(sql);
    q->Open();
    // The cursor is closed on the error path as well as on the normal one, because ReadCharsets
    // runs its second statement on the same cursor. Open stands before the try, so a statement
    // that fails to open is not closed here.
    try {
        while (!q->GetEof()) {
            values << q->GetFieldAsStringByName(field);
            q->Next();
        }
    } catch (...) {
        q->Close();
        throw;
    }
    q->Close();
    return values;
}

}  // namespace

TfrmMySQLCreateDatabase::TfrmMySQLCreateDatabase(QWidget* owner, TMySQLServerRegistration* registration)
    : QWizard(owner), m_registration(registration) {
    setObjectName(QStringLiteral("frmMySQLCreateDatabase"));
    setWindowTitle(tr("Create New Database"));
    KLR_SetupDatabaseWizard(this, tr("Finish"), 2025, QStringLiteral("KLR_WIZ_CREATEDB"));

    pageWelcome = new QWizardPage(this);
    pageWelcome->setObjectName(QStringLiteral("pageWelcome"));
    pageWelcome->setTitle(tr("Create New Database Wizard"));
    auto* welcome = new QVBoxLayout(pageWelcome);
    auto* intro = new QLabel(tr("Welcome to the Create New Database Wizard. With this wizard you will:"), pageWelcome);
    intro->setWordWrap(true);
    welcome->addWidget(intro);
    for (const QString& line : {tr("Name your database."), tr("Create your database.")})
        welcome->addWidget(new QLabel(QStringLiteral("\u2022 ") + line, pageWelcome));
    welcome->addStretch(1);
    setPage(WelcomePageId, pageWelcome);

    pageDatabase = new QWizardPage(this);
    pageDatabase->setObjectName(QStringLiteral("pageDatabase"));
    pageDatabase->setTitle(tr("Create New Database Wizard"));
    pageDatabase->setSubTitle(tr("Enter authentication information and database name"));
    auto* form = new QFormLayout(pageDatabase);
    edServer = new QLineEdit(pageDatabase);
    edServer->setObjectName(QStringLiteral("edServer"));
    edServer->setReadOnly(true);
    QPalette grey = edServer->palette();
    grey.setColor(QPalette::Base, QPalette().color(QPalette::Button));
    edServer->setPalette(grey);
    form->addRow(tr("Server:"), edServer);
    edUsername = new QLineEdit(pageDatabase);
    edUsername->setObjectName(QStringLiteral("edUsername"));
    form->addRow(tr("Username:"), edUsername);
    edPassword = new QLineEdit(pageDatabase);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    form->addRow(tr("Password:"), edPassword);
    edDBName = new QLineEdit(pageDatabase);
    edDBName->setObjectName(QStringLiteral("edDBName"));
    // MySQL allows at most 64 characters in a database name.
    edDBName->setMaxLength(64);
    form->addRow(tr("Database name:"), edDBName);
    pnlCharset = new QWidget(pageDatabase);
    pnlCharset->setObjectName(QStringLiteral("pnlCharset"));
    auto* charsets = new QFormLayout(pnlCharset);
    charsets->setContentsMargins(0, 0, 0, 0);
    cbDefCharacterSet = new QComboBox(pnlCharset);
    cbDefCharacterSet->setObjectName(QStringLiteral("cbDefCharacterSet"));
    charsets->addRow(tr("Def. Characterset:"), cbDefCharacterSet);
    cbDefCollation = new QComboBox(pnlCharset);
    cbDefCollation->setObjectName(QStringLiteral("cbDefCollation"));
    charsets->addRow(tr("Def. Collation:"), cbDefCollation);
    form->addRow(pnlCharset);
    setPage(DatabasePageId, pageDatabase);

    if (m_registration) {
        m_connectionType = m_registration->ServerType;
        edServer->setText(m_registration->Host);
        edUsername->setText(m_registration->UserName);
        edPassword->setText(m_registration->Password);
    }
    // Without a registration there is no server to ask, so the character set panel stays hidden
    // and CreateStatement leaves its clauses out.
    m_charsetsShown = m_registration && m_registration->GetServerVersion() >= klrmy::v41x;
    pnlCharset->setVisible(m_charsetsShown);
    if (m_charsetsShown) ReadCharsets();
    // Connected only after the list has been filled. The direct call that follows gives the
    // collation box its first entry, also when the character sets were never read.
    connect(cbDefCharacterSet, &QComboBox::currentIndexChanged, this, [this] { DefCharacterSetChange(); });
    DefCharacterSetChange();
    resize(600, 440);
}

void TfrmMySQLCreateDatabase::ReadCharsets() {
    // No database: the two statements need none, and an account without rights on `mysql` may
    // still create databases
    std::unique_ptr<TKLR_Connection> c(m_registration->GetServerConnection());
    // Connecting stands outside the try, since a failed connect leaves nothing to disconnect; the
    // unique_ptr still frees the connection.
    c->Connect();
    QStringList names;
    try {
        // Declared inside the try so that the cursor is destroyed before either Disconnect runs.
        std::unique_ptr<TKLR_Cursor> q(c->NewCursor(QStringLiteral("character sets")));
        names = FieldValues(q.get(), QStringLiteral("SHOW CHARACTER SET"), QStringLiteral("Charset"));
        m_collations = FieldValues(q.get(), QStringLiteral("SHOW COLLATION"), QStringLiteral("Collation"));
    } catch (...) {
        c->Disconnect();
        throw;
    }
    c->Disconnect();
    names.sort();
    m_collations.sort();
    // Keeps the index changes of the refill from running DefCharacterSetChange; the caller
    // refreshes the collations afterwards.
    const QSignalBlocker quiet(cbDefCharacterSet);
    cbDefCharacterSet->clear();
    // This entry must stay at index 0 and outside the sorted names, because an index above 0 is
    // what counts as a chosen character set.
    cbDefCharacterSet->addItem(QStringLiteral("[server default]"));
    cbDefCharacterSet->addItems(names);
    cbDefCharacterSet->setCurrentIndex(0);
}

void TfrmMySQLCreateDatabase::DefCharacterSetChange() {
    cbDefCollation->clear();
    cbDefCollation->addItem(QStringLiteral("[default]"));
    // Index 0 is the server default and -1 an empty box; both leave just "[default]". With latin1
    // chosen, latin1_swedish_ci is added and koi8r_bin is not.
    if (cbDefCharacterSet->currentIndex() > 0) {
        const QString charset = cbDefCharacterSet->currentText();
        for (const QString& collation : m_collations)
            if (collation.startsWith(charset, Qt::CaseInsensitive)) cbDefCollation->addItem(collation);
    }
    cbDefCollation->setCurrentIndex(0);
}

QString TfrmMySQLCreateDatabase::CreateStatement() const {
    // The name is always one name: blanks, hyphens, backquotes and semicolons stay inside it
    QStringList lines{QStringLiteral("CREATE DATABASE ") + MySQLBackquotedName(edDBName->text())};
    // The collation is looked at only under a chosen character set. For the name shop with latin1
    // and latin1_bin the text has three lines: CREATE DATABASE with the quoted name, DEFAULT
    // CHARACTER SET latin1, and COLLATE latin1_bin. With the server default only the first line
    // remains.
    if (m_charsetsShown && cbDefCharacterSet->currentIndex() > 0) {
        lines << QStringLiteral("  DEFAULT CHARACTER SET ") + cbDefCharacterSet->currentText();
        if (cbDefCollation->currentIndex() > 0) lines << QStringLiteral("  COLLATE ") + cbDefCollation->currentText();
    }
    return lines.join(QLatin1Char('\n'));
}

// Every std::exception raised on the way, from the missing connection type to the failed
// statement, ends in the outer handler and becomes a message and false. The inner handler only
// disconnects and passes the exception on.
bool TfrmMySQLCreateDatabase::CreateDatabase() {
    try {
        // Lives inside the try, so the wait state has ended before the handler shows its message.
        const TScreenWaitScope wait;
        std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctMySQL));
        if (!c) throw Exception(QStringLiteral("No connection of the MySQL connection type is available."));
        c->SetUserName(edUsername->text());
        c->SetPassword(edPassword->text());
        // Host and attributes come from the registration, but the login set above comes from the
        // fields, so the user can create the database under another account than the registered
        // one.
        if (m_registration) {
            c->SetServerName(m_registration->Host);
            c->GetParams().Assign(m_registration->Attributes);
        }
        c->Connect();
        try {
            std::unique_ptr<TKLR_Statement> statement(c->NewStatement());
            statement->GetSQL().SetText(CreateStatement());
            statement->Execute();
            // Built only after the statement has succeeded, so a failed CREATE DATABASE adds
            // nothing to the registration. AddDatabase receives the released pointer; without a
            // registration the unique_ptr frees the object.
            auto database = std::make_unique<TAvailableDatabase>(m_registration);
            database->DatabaseName = edDBName->text();
            database->UserName = edUsername->text();
            database->Password = edPassword->text();
            if (m_registration) m_registration->AddDatabase(database.release());
        } catch (...) {
            if (c->GetConnected()) c->Disconnect();
            throw;
        }
        if (c->GetConnected()) c->Disconnect();
        return true;
    } catch (const std::exception& e) {
        Prompter().MessageDlg(MessageOf(e), mtError, mbOK, this);
        return false;
    }
}

void TfrmMySQLCreateDatabase::done(int result) {
    // Returning without calling QWizard::done is what keeps the wizard open after a failure.
    // Cancelling skips the creation and closes at once.
    if (result == QDialog::Accepted && !CreateDatabase()) return;
    QWizard::done(result);
}

int TfrmMySQLCreateDatabase::Execute(TMySQLServerRegistration* registration, QWidget* owner) {
    KModalDialog<TfrmMySQLCreateDatabase> wizard(new TfrmMySQLCreateDatabase(owner, registration));
    const int result = Prompter().ExecDialog(*wizard);
    // The prompter's result is passed on only if the wizard itself was accepted, which needs a
    // successful CreateDatabase; otherwise the answer is Rejected.
    return wizard && wizard->result() == QDialog::Accepted ? result : int(QDialog::Rejected);
}
