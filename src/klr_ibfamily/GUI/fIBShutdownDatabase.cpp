/*
 * Collects a login, a database file, a shutdown type and a timeout, and has a configuration
 * service carry out the shutdown. Execute fills the fields and shows the dialog; OK calls
 * DoShutdown, which works with the fields as the user left them and waits for the service to end.
 * Only success closes the dialog. A failure is held back until the service has been deactivated,
 * then shown, and the next OK starts over with a new service.
 */
#include "fIBShutdownDatabase.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <cmath>
#include <optional>

#include "KPrompter.h"
#include "uGeneralGUI.h"
#include "uIBManagement.h"

// Plain conversion to int would cut fractions off: 0.01 minutes is 0.6 seconds and gives 1 here,
// not 0. 0.25 gives 15.
int IBShutdownSeconds(double minutes) { return int(std::lround(minutes * 60.0)); }

TfrmIBShutdownDatabase::TfrmIBShutdownDatabase(QWidget* owner) : TfrmIBShutdownDatabase(owner, TIBFSubclassed{}) {
    AfterConstruction();
}

TfrmIBShutdownDatabase::TfrmIBShutdownDatabase(QWidget* owner, TIBFSubclassed) : TfrmIBSNew(owner) {
    setObjectName(QStringLiteral("frmIBShutdownDatabase"));
    setWindowTitle(QStringLiteral("Shutdown Database"));
    lblTitle->setText(QStringLiteral("Shutdown Database"));
    lblSubTitle->setText(QStringLiteral("Only SYSDBA or the database owner can shutdown a database."));
    auto* form = new QFormLayout;
    // A widget takes only one layout, so the form is added to an existing one and set directly
    // only when there is none.
    if (pnlBody->layout()) pnlBody->layout()->addItem(form);
    else pnlBody->setLayout(form);
    edUserName = new QLineEdit(pnlBody);
    edPassword = new QLineEdit(pnlBody);
    edPassword->setEchoMode(QLineEdit::Password);
    edServer = new QLineEdit(pnlBody);
    cbProtocol = new QComboBox(pnlBody);
    // The order is part of the meaning: DoShutdown passes the index on as the login's protocol,
    // and Execute sets it from IBProtocolIndex.
    cbProtocol->addItems({QStringLiteral("(local)"), QStringLiteral("NetBEUI"), QStringLiteral("TCP/IP"), QStringLiteral("Novell SPX")});
    edDatabase = new QLineEdit(pnlBody);
    cbShutdownType = new QComboBox(pnlBody);
    // ShutdownMode translates these entries by position, so reordering them means changing its
    // cases and the preset in Execute.
    cbShutdownType->addItems({QStringLiteral("Deny new connections while waiting"),
                              QStringLiteral("Deny new transaction while waiting"),
                              QStringLiteral("Force shutdown after timeout")});
    seTimeout = new QDoubleSpinBox(pnlBody);
    seTimeout->setDecimals(2);
    // In minutes; the upper end comes to 30000 seconds.
    seTimeout->setRange(0, 500);
    form->addRow(QStringLiteral("User Name"), edUserName);
    form->addRow(QStringLiteral("Password"), edPassword);
    form->addRow(QStringLiteral("Server"), edServer);
    form->addRow(QStringLiteral("Protocol"), cbProtocol);
    form->addRow(QStringLiteral("Database"), edDatabase);
    form->addRow(QStringLiteral("Shutdown"), cbShutdownType);
    form->addRow(QStringLiteral("Timeout (minutes)"), seTimeout);
    // Removes whatever was connected to the button before, so that a click cannot close the dialog
    // without a successful shutdown.
    disconnect(btnOK, nullptr, nullptr, nullptr);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (DoShutdown()) accept();
    });
}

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
    // Each showing starts with the forced shutdown and no waiting time, whatever was chosen
    // before.
    cbShutdownType->setCurrentIndex(2);
    seTimeout->setValue(0);
    return Prompter().ExecDialog(*this);
}

int TfrmIBShutdownDatabase::ShutdownMode() const {
    switch (cbShutdownType->currentIndex()) {
    case 0: return IBX::DenyAttachment;
    case 1: return IBX::DenyTransaction;
    // Covers the third entry and also the index -1 of an empty selection.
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
    // Holding a value is what marks a failure, so an exception with an empty text still counts as
    // one.
    std::optional<QString> failure;
    {
        const TScreenWaitScope wait;
        try {
            // Login and database name have to be in place before the service is activated, and the
            // request needs an active service.
            IBPrepareService(*service, login);
            service->SetDatabaseName(edDatabase->text());
            service->SetActive(true);
            service->ShutdownDatabase(ShutdownMode(), IBShutdownSeconds(seTimeout->value()));
            // The shutdown is done when the service has ended without error
            IBWaitWhileRunning(*service, 10);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        // Reached with and without an exception, and still inside the wait scope, so both are over
        // before a message waits for the user.
        service->SetActive(false);
    }
    if (failure) {
        Prompter().MessageDlg(*failure, mtError, mbOK, this);
        return false;
    }
    Prompter().MessageDlg(QStringLiteral("The database has been shut down and is currently in single-user mode."),
                          mtInformation, mbOK, this);
    return true;
}
