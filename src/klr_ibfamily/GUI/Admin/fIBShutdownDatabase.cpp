/*
 * Shuts a database down with the login, file and options entered in a modal dialog. Execute fills
 * the fields from a database target, and OK runs DoShutdown, which reads them back, so whatever
 * the user changed is what the service gets. The combo boxes carry meaning by position: protocol
 * and shutdown type are taken from the index, the state from the item's data. A subclass may offer
 * states through OfferStates; without them the row is hidden and the server's default is sent.
 */
#include "fIBShutdownDatabase.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

#include <optional>

#include "KPrompter.h"
#include "uGeneralGUI.h"
#include "uIBManagement.h"

// The default branch serves the server's default state and any value without a case of its own.
QString IBShutdownDoneText(int target) {
    switch (target) {
    case IBX::ShutdownMulti:
        return QStringLiteral("The database has been shut down to multi-user maintenance: only SYSDBA and the database owner can connect.");
    case IBX::ShutdownSingle:
        return QStringLiteral("The database has been shut down to single-user maintenance: one attachment of SYSDBA or the database owner can connect.");
    case IBX::ShutdownFull:
        return QStringLiteral("The database has been shut down fully: no one can connect until it is brought online.");
    default:
        return QStringLiteral("The database has been shut down: only SYSDBA and the database owner can connect until it is brought online.");
    }
}

// Ends the creation itself; a subclass goes through the protected constructor and calls
// AfterConstruction later.
TfrmIBShutdownDatabase::TfrmIBShutdownDatabase(QWidget* owner) : TfrmIBShutdownDatabase(owner, TIBFSubclassed{}) {
    AfterConstruction();
}

TfrmIBShutdownDatabase::TfrmIBShutdownDatabase(QWidget* owner, TIBFSubclassed) : TfrmIBSNew(owner) {
    setObjectName(QStringLiteral("frmIBShutdownDatabase"));
    setWindowTitle(QStringLiteral("Shutdown Database"));
    lblTitle->setText(QStringLiteral("Shutdown Database"));
    lblSubTitle->setText(QStringLiteral("Only SYSDBA or the database owner can shutdown a database."));
    auto* form = m_form = new QFormLayout;
    // A widget takes just one layout. Where the base class has already given the panel one, the
    // form is nested in it.
    if (pnlBody->layout()) pnlBody->layout()->addItem(form);
    else pnlBody->setLayout(form);
    edUserName = new QLineEdit(pnlBody);
    edPassword = new QLineEdit(pnlBody);
    edPassword->setEchoMode(QLineEdit::Password);
    edServer = new QLineEdit(pnlBody);
    cbProtocol = new QComboBox(pnlBody);
    // The position is the protocol number: Execute selects by IBProtocolIndex and DoShutdown sends
    // currentIndex(). Entries must not be reordered or inserted in between.
    cbProtocol->addItems({QStringLiteral("(local)"), QStringLiteral("NetBEUI"), QStringLiteral("TCP/IP"), QStringLiteral("Novell SPX")});
    edDatabase = new QLineEdit(pnlBody);
    cbShutdownType = new QComboBox(pnlBody);
    // The order must match the cases of ShutdownMode, and Execute selects the third entry by its
    // index 2.
    cbShutdownType->addItems({QStringLiteral("Deny new connections while waiting"),
                              QStringLiteral("Deny new transaction while waiting"),
                              QStringLiteral("Force shutdown after timeout")});
    cbShutdownState = new QComboBox(pnlBody);
    // The service takes the wait in whole seconds
    seTimeout = new QSpinBox(pnlBody);
    // From 0 up to one day, 86400 seconds.
    seTimeout->setRange(0, 24 * 60 * 60);
    form->addRow(QStringLiteral("User Name"), edUserName);
    form->addRow(QStringLiteral("Password"), edPassword);
    form->addRow(QStringLiteral("Server"), edServer);
    form->addRow(QStringLiteral("Protocol"), cbProtocol);
    form->addRow(QStringLiteral("Database"), edDatabase);
    form->addRow(QStringLiteral("Shutdown"), cbShutdownType);
    form->addRow(QStringLiteral("Mode"), cbShutdownState);
    form->addRow(QStringLiteral("Timeout (seconds)"), seTimeout);
    // Called after the rows were added, because the row to hide is found by its field. A subclass
    // calls it again with its own states.
    OfferStates({});
    // Drops every connection of the button, also those made by the base class, so that OK closes
    // the dialog just when DoShutdown succeeded.
    disconnect(btnOK, nullptr, nullptr, nullptr);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (DoShutdown()) accept();
    });
}

void TfrmIBShutdownDatabase::OfferStates(const QList<std::pair<QString, int>>& states) {
    cbShutdownState->clear();
    // The target travels as the item's data, so the captions and their order are free. The first
    // item added to an empty box becomes the current one.
    for (const auto& [caption, target] : states) cbShutdownState->addItem(caption, target);
    m_form->setRowVisible(cbShutdownState, !states.isEmpty());
}

// An empty box has no current data, and toInt() on that would give 0; the count is therefore
// tested first.
int TfrmIBShutdownDatabase::ShutdownState() const {
    return cbShutdownState->count() == 0 ? int(IBX::ShutdownServerDefault) : cbShutdownState->currentData().toInt();
}

// Runs a dialog without a parent and drops its result; DoShutdown has already told the user the
// outcome.
void TfrmIBShutdownDatabase::ClassExecute(const TIBFDatabaseTarget& database) {
    KModalDialog<TfrmIBShutdownDatabase> dialog(new TfrmIBShutdownDatabase(nullptr));
    dialog->Execute(database);
}

int TfrmIBShutdownDatabase::Execute(const TIBFDatabaseTarget& database) {
    edUserName->setText(database.UserName);
    edPassword->setText(database.Password);
    edServer->setText(database.Host);
    cbProtocol->setCurrentIndex(IBProtocolIndex(database.ServerProtocol));
    edDatabase->setText(database.DBFile);
    // Starts with a forced shutdown and no waiting. These choices and the first state are set
    // again on each call, so nothing is left from an earlier use.
    cbShutdownType->setCurrentIndex(2);
    seTimeout->setValue(0);
    if (cbShutdownState->count() > 0) cbShutdownState->setCurrentIndex(0);
    return Prompter().ExecDialog(*this);
}

int TfrmIBShutdownDatabase::ShutdownMode() const {
    switch (cbShutdownType->currentIndex()) {
    case 0: return IBX::DenyAttachment;
    case 1: return IBX::DenyTransaction;
    default: return IBX::Forced;
    }
}

bool TfrmIBShutdownDatabase::DoShutdown() {
    std::unique_ptr<TIBConfigService> service = IBNewService<TIBConfigService>();
    TIBServiceLogin login;
    login.ServerName = edServer->text();
    login.Protocol = cbProtocol->currentIndex();
    login.UserName = edUserName->text();
    login.Password = edPassword->text();
    // Read once, so that the request and the message afterwards speak of the same state.
    const int state = ShutdownState();
    // The text is kept until the block below has ended: the message then appears without the wait
    // cursor and with the service detached.
    std::optional<QString> failure;
    {
        const TScreenWaitScope wait;
        try {
            IBPrepareService(*service, login);
            service->SetDatabaseName(edDatabase->text());
            service->SetActive(true);
            service->ShutdownDatabase(ShutdownMode(), seTimeout->value(), state);
            // The shutdown is done when the service has ended without error
            IBWaitWhileRunning(*service, 10);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        // Reached with and without an error, since the catch above lets the run continue.
        service->SetActive(false);
    }
    if (failure) {
        Prompter().MessageDlg(*failure, mtError, mbOK, this);
        // False keeps the dialog open with its entries.
        return false;
    }
    Prompter().MessageDlg(IBShutdownDoneText(state), mtInformation, mbOK, this);
    return true;
}
