/*
 * Guides the user through validating a database and, if the server reports anything, repairing it.
 * The work runs from validateCurrentPage, while the options page is still showing, so the report
 * page appears once its text is complete. The page-change handler sets the mode and the Next
 * caption; Run then reads the login fields, drives the one service object and replaces the caption
 * according to the result. A refused run can be repeated once after the program's own connection
 * to the database is ended. While a run is active, m_running blocks page changes and turns closing
 * into a cancel request.
 */
#include "fIBDBValidation.h"

#include <QtGui/QFontDatabase>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWizardPage>

#include "KPrompter.h"
#include "uGeneralGUI.h"
#include "uIBManagement.h"
#include "uKLR_DisconnectDatabase.h"
#include "uKLR_GUI.h"

namespace {

const QString kTitle = QStringLiteral("Database Validation and Repair Wizard");

QWizardPage* Page(QWizard* w, const QString& subtitle) {
    auto* p = new QWizardPage(w);
    p->setTitle(kTitle);
    p->setSubTitle(subtitle);
    // Installs itself as the page's layout. Option, Report and the cast on the authentication page
    // rely on finding a vertical layout there.
    new QVBoxLayout(p);
    return p;
}

QCheckBox* Option(QWizardPage* page, const QString& caption, const QString& explanation, bool on) {
    auto* box = new QCheckBox(caption, page);
    box->setChecked(on);
    auto* text = new QLabel(explanation, page);
    text->setIndent(24);
    text->setWordWrap(true);
    page->layout()->addWidget(box);
    page->layout()->addWidget(text);
    return box;
}

QPlainTextEdit* Report(QWizardPage* page) {
    auto* m = new QPlainTextEdit(page);
    m->setReadOnly(true);
    m->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    page->layout()->addWidget(m);
    return m;
}

}  // namespace

// The target's values just prefill the authentication page; a run takes what the fields hold at
// that time, so corrections made there count. The registration is kept for OfferDisconnect, which
// needs it to see and end the program's own connection.
TfrmIBDBValidation::TfrmIBDBValidation(QWidget* owner, const TIBFDatabaseTarget& database)
    : QWizard(owner), m_registration(database.Registration) {
    setObjectName(QStringLiteral("frmIBDBValidation"));
    setWindowTitle(QStringLiteral("Database Validation & Repair Wizard"));
    setWizardStyle(QWizard::ModernStyle);
    setOption(QWizard::HaveHelpButton, true);
    resize(600, 480);

    QWizardPage* welcome = Page(this, QStringLiteral("Use this wizard to run the validation process for your database"));
    for (const QString& t : {QStringLiteral("The default validation will locate and release pages that are allocated, but "
                                            "not assigned to any data structures."),
                             QStringLiteral("Note:"),
                             QStringLiteral("Validation and repair can only be performed when not other connections are "
                                            "attached to this database.")}) {
        auto* l = new QLabel(t, welcome);
        l->setWordWrap(true);
        welcome->layout()->addWidget(l);
    }
    // Page ids must be consecutive in the order shown, because validateCurrentPage takes
    // currentId() + 1 as the next page.
    setPage(pgWelcome, welcome);

    QWizardPage* auth = Page(this, QStringLiteral("Check, change or enter authentication information"));
    auto* form = new QFormLayout;
    edUserName = new QLineEdit(auth);
    edPassword = new QLineEdit(auth);
    edPassword->setEchoMode(QLineEdit::Password);
    edServer = new QLineEdit(auth);
    cbProtocol = new QComboBox(auth);
    // The order of the entries is part of the login: the index comes from IBProtocolIndex and goes
    // out unchanged as login.Protocol.
    cbProtocol->addItems({QStringLiteral("(local)"), QStringLiteral("NetBEUI"), QStringLiteral("TCP/IP"), QStringLiteral("Novell SPX")});
    edDatabase = new QLineEdit(auth);
    form->addRow(QStringLiteral("User Name"), edUserName);
    form->addRow(QStringLiteral("Password"), edPassword);
    form->addRow(QStringLiteral("Server"), edServer);
    form->addRow(QStringLiteral("Protocol"), cbProtocol);
    form->addRow(QStringLiteral("Database"), edDatabase);
    static_cast<QVBoxLayout*>(auth->layout())->addLayout(form);
    setPage(pgAuthentication, auth);

    const QString fragments = QStringLiteral("Checks record and page structures, releasing unassigned record fragments");
    const QString checksum = QStringLiteral("Ignores checksum errors when validating");
    const QString shadows = QStringLiteral("Removes any references to non-available shadows");
    QWizardPage* valOptions = Page(this, QStringLiteral("Modify the options to customize the default validation process"));
    chkValRecordFragments = Option(valOptions, QStringLiteral("Validate Record Fragments"), fragments, true);
    chkValIgnoreChecksum = Option(valOptions, QStringLiteral("Ignore Checksum Errors"), checksum, false);
    chkValReadOnly = Option(valOptions, QStringLiteral("Read Only Validation"),
                            QStringLiteral("Errors are reported, but not yet fixed"), false);
    chkValKillShadows = Option(valOptions, QStringLiteral("Kill Shadows"), shadows, false);
    setPage(pgValidationOptions, valOptions);

    QWizardPage* valReport = Page(this, QStringLiteral("Below is a report of the validation process"));
    memValidation = Report(valReport);
    setPage(pgValidationReport, valReport);

    QWizardPage* repOptions = Page(this, QStringLiteral("Modify the options to customize the repair process"));
    chkRepRecordFragments = Option(repOptions, QStringLiteral("Validate Record Fragments"), fragments, true);
    chkRepIgnoreChecksum = Option(repOptions, QStringLiteral("Ignore Checksum Errors"), checksum, false);
    chkRepMend = Option(repOptions, QStringLiteral("Mend Database"),
                        QStringLiteral("Marks corrupt records as unavailable, so they are skipped (for example, during backup)"),
                        false);
    chkRepKillShadows = Option(repOptions, QStringLiteral("Kill Shadows"), shadows, false);
    setPage(pgRepairOptions, repOptions);

    QWizardPage* repReport = Page(this, QStringLiteral("Below is a report of the repair process"));
    memRepair = Report(repReport);
    repReport->setFinalPage(true);
    setPage(pgRepairReport, repReport);

    edUserName->setText(database.UserName);
    edPassword->setText(database.Password);
    edServer->setText(database.Host);
    cbProtocol->setCurrentIndex(IBProtocolIndex(database.ServerProtocol));
    edDatabase->setText(database.DBFile);
    // One service object serves validation, repair and any repeated run, so Run has to leave it
    // inactive when it ends.
    m_service = IBNewService<TIBValidationService>();

    // Runs after the page has changed, with m_lastPage still naming the page just left. Leaving a
    // report clears it. The report pages have no branch here, so the caption Run has set, "Next"
    // or "Close", stays in place when they appear.
    connect(this, &QWizard::currentIdChanged, this, [this](int id) {
        if (m_lastPage == pgValidationReport || m_lastPage == pgRepairOptions) memValidation->clear();
        if (m_lastPage == pgRepairReport) memRepair->clear();
        if (id == pgValidationOptions) {
            m_mode = vmValidation;
            setButtonText(QWizard::NextButton, QStringLiteral("Validate!"));
        } else if (id == pgRepairOptions) {
            m_mode = vmRepair;
            setButtonText(QWizard::NextButton, QStringLiteral("Repair!"));
        } else if (id == pgWelcome || id == pgAuthentication) {
            setButtonText(QWizard::NextButton, QStringLiteral("Next"));
        }
        m_lastPage = id;
    });
    setButtonText(QWizard::NextButton, QStringLiteral("Next"));
}

TfrmIBDBValidation::~TfrmIBDBValidation() {
    // Gone while the validation ran: the server's work ends with the window
    if (m_running && m_service) {
        // An exception leaving a destructor would end the program, so a failed cancel is ignored.
        try {
            m_service->CancelServerWork();
        } catch (const std::exception&) {
        }
    }
}

int TfrmIBDBValidation::Execute(QWidget* owner, const TIBFDatabaseTarget& database) {
    KModalDialog<TfrmIBDBValidation> wizard(new TfrmIBDBValidation(owner, database));
    return Prompter().ExecDialog(*wizard);
}

// Combines the option bits into one number. With the boxes as first shown the result is ValidateDB
// together with ValidateFull.
int TfrmIBDBValidation::ValidationOptions() const {
    int o = IBX_Option(IBX::ValidateDB);
    if (chkValRecordFragments->isChecked()) o |= IBX_Option(IBX::ValidateFull);
    if (chkValIgnoreChecksum->isChecked()) o |= IBX_Option(IBX::IgnoreChecksum);
    if (chkValReadOnly->isChecked()) o |= IBX_Option(IBX::CheckDB);
    if (chkValKillShadows->isChecked()) o |= IBX_Option(IBX::KillShadows);
    return o;
}

int TfrmIBDBValidation::RepairOptions() const {
    // Mending takes the place of plain validation: with Mend Database and the fragments box
    // ticked, the result is ValidateFull and MendDB, without ValidateDB.
    int o = chkRepMend->isChecked() ? 0 : IBX_Option(IBX::ValidateDB);
    if (chkRepRecordFragments->isChecked()) o |= IBX_Option(IBX::ValidateFull);
    if (chkRepIgnoreChecksum->isChecked()) o |= IBX_Option(IBX::IgnoreChecksum);
    if (chkRepMend->isChecked()) o |= IBX_Option(IBX::MendDB);
    if (chkRepKillShadows->isChecked()) o |= IBX_Option(IBX::KillShadows);
    return o;
}

// Runs the service with the given options, copies its output into the memo and returns true when
// that output is blank. Errors reach the caller after the service has been deactivated. The steps
// keep an order: login and database name before activation, options before the start.
bool TfrmIBDBValidation::Run(int options, QPlainTextEdit* memo) {
    memo->clear();
    // Cleared for each run, or a cancel request from an earlier run would stop this one at once.
    m_cancel = false;
    m_running = true;
    // The window can be destroyed while output is being read; this pointer then turns null and
    // shows that the members are gone.
    QPointer<TfrmIBDBValidation> self(this);
    TIBServiceLogin login;
    login.ServerName = edServer->text();
    login.Protocol = cbProtocol->currentIndex();
    login.UserName = edUserName->text();
    login.Password = edPassword->text();
    {
        const TScreenWaitScope wait;
        try {
            IBPrepareService(*m_service, login);
            m_service->SetDatabaseName(edDatabase->text());
            m_service->SetActive(true);
            m_service->SetOptions(options);
            m_service->ServiceStart();
            // The second function is asked whether to stop, which is how a request made in reject
            // reaches the reading loop.
            IBReadLines(
                *m_service, [memo](const QString& line) { memo->appendPlainText(line.trimmed()); },
                [this] { return m_cancel; }, QPointer<QObject>(this));
        } catch (...) {
            // With the window gone, m_service and m_running no longer exist and must not be
            // touched; the exception is still passed on.
            if (self) {
                m_service->SetActive(false);
                m_running = false;
            }
            throw;
        }
        m_service->SetActive(false);
        m_running = false;
    }
    // The output is not interpreted: a single line with text in it counts as errors found, while
    // blank lines do not.
    const bool clean = memo->toPlainText().trimmed().isEmpty();
    if (clean) {
        memo->setPlainText(QStringLiteral("No errors found."));
        // This caption is also a signal: validateCurrentPage compares it with "Close" to end the
        // wizard. A changed or translated text has to be changed there too.
        setButtonText(QWizard::NextButton, QStringLiteral("Close"));
    } else {
        memo->appendPlainText(QString());
        memo->appendPlainText(QStringLiteral("Check the server log file for details."));
        setButtonText(QWizard::NextButton, QStringLiteral("Next"));
    }
    return clean;
}

void TfrmIBDBValidation::DoValidation() {
    // The message just informs; the wizard moves on to the report either way, and Next there leads
    // to the repair options.
    if (!Run(ValidationOptions(), memValidation))
        Prompter().MessageDlg(QStringLiteral("Errors were found - click 'next' for repair options"), mtInformation, mbOK, this);
}

void TfrmIBDBValidation::DoRepair() { Run(RepairOptions(), memRepair); }

void TfrmIBDBValidation::DoAction() {
    // The mode comes from the last options page entered, so a repeated run does the same work as
    // the first.
    if (m_mode == vmValidation) DoValidation();
    else DoRepair();
}

// QWizard calls this before it leaves a page, and a false result keeps the user there. On an
// options page this is where the work is done, so the report page is not shown after a failure.
bool TfrmIBDBValidation::validateCurrentPage() {
    // Refuses a click that arrives during a run, which would otherwise start a second one on the
    // same service.
    if (m_running) return false;
    const int next = currentId() + 1;
    // After a validation without findings there is nothing to repair, so the button on the report
    // ends the wizard with Accepted and the repair pages are skipped.
    if (next == pgRepairOptions && buttonText(QWizard::NextButton) == QLatin1String("Close")) {
        // QWizard's own done() would ask this page again
        QDialog::done(QDialog::Accepted);
        return false;
    }
    if (next == pgValidationReport || next == pgRepairReport) {
        try {
            DoAction();
        } catch (const std::exception& e) {
            const QString refusal = QString::fromUtf8(e.what());
            // False covers both an offer that could not be made and one the user declined; the
            // server's own message is shown then.
            if (!OfferDisconnect(refusal)) {
                Prompter().MessageDlg(refusal, mtError, mbOK, this);
                return false;
            }
            // A second failure is reported without another offer, so there is no endless loop of
            // attempts.
            try {
                DoAction();
            } catch (const std::exception& again) {
                Prompter().MessageDlg(QString::fromUtf8(again.what()), mtError, mbOK, this);
                return false;
            }
        }
    }
    return QWizard::validateCurrentPage();
}

bool TfrmIBDBValidation::OfferDisconnect(const QString& refusal) {
    // The server needs the database to itself; this program's own navigators are the attachment
    // the user can end from here
    if (!m_registration || !m_registration->IsConnected() || !KLR_DisconnectDatabase) return false;
    // The question runs its own event loop, in which the wizard may be destroyed, so self is
    // tested before a member is used again.
    QPointer<TfrmIBDBValidation> self(this);
    const int answer = Prompter().MessageDlg(
        refusal + QStringLiteral("\n\nThe database is open in this program's navigator. Disconnect it and try again?"),
        mtConfirmation, mbYesNo, this);
    if (!self || answer != mrYes) return false;
    KLR_DisconnectDatabase(m_registration);
    // The state is read again because the disconnect may not have succeeded; a new attempt makes
    // sense just when the connection is really gone.
    return self && !m_registration->IsConnected();
}

// During a run, Cancel, Escape and the window's close button just record the request; the reading
// loop picks it up and the window stays open until then. Without a run the wizard closes as usual.
void TfrmIBDBValidation::reject() {
    if (m_running) {
        m_cancel = true;
        return;
    }
    QWizard::reject();
}
