/*
 * Runs the user dialog: RunDialog fills a made dialog from the entry, shows it modally and copies
 * the fields back after an accepted OK. OK goes through CheckAndAccept, which checks the input,
 * then runs the optional apply step and closes the dialog only when both succeed. The dialog may
 * be destroyed while the apply step works, so the code after it first tests whether the dialog
 * still exists. A password that was not changed travels as the placeholder text.
 */
#include "fIBNewUser.h"

#include <QtCore/QPointer>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "fMessage.h"
#include "uKLR_DBTypes.h"
#include "uSQLKeywords.h"
#include "uGeneralGUI.h"

const QString cIBPasswordPlaceholder = QStringLiteral("********************");

// One message is enough to refuse the input, even the milder one about a SQL keyword. A reserved
// word gets only the first of the two keyword messages. An empty password with "abc" as
// confirmation gives two messages, none entered and not equal; two empty password fields give only
// the former.
QStringList IBCheckUserInput(const QString& userName, const QString& password, const QString& confirm) {
    QStringList messages;
    if (IsReservedKeyword(stInterBase, userName))
        messages << QStringLiteral("The user name is a reserved keyword - you have to change the user name.");
    else if (IsSQLKeyword(userName))
        messages << QStringLiteral("The user name is a SQL92/99 keyword - you might want to consider using another word.");
    if (userName.isEmpty()) messages << QStringLiteral("No user name entered.");
    if (password.isEmpty()) messages << QStringLiteral("No password entered.");
    if (password != confirm) messages << QStringLiteral("Confirmed password not equal to password.");
    if (userName.contains(u' '))
        messages << QStringLiteral("Username cannot contain spaces or other special characters.");
    return messages;
}

namespace {

// Upper-cases what is typed
}  // namespace

// The tagged constructor leaves AfterConstruction() to its caller, so that a derived class can
// build its own part first and call it at the end.
TfrmIBNewUser::TfrmIBNewUser(QWidget* owner) : TfrmIBNewUser(owner, TIBFSubclassed{}) { AfterConstruction(); }

TfrmIBNewUser::TfrmIBNewUser(QWidget* owner, TIBFSubclassed) : TfrmIBSNew(owner) {
    setObjectName(QStringLiteral("frmIBNewUser"));
    setWindowTitle(QStringLiteral("User Properties"));
    lblTitle->setText(QStringLiteral("New User"));
    lblSubTitle->setText(QStringLiteral("Create or modify a user at this server"));
    auto* body = new QVBoxLayout;
    // A widget holds one layout only, so the groups go inside a layout the panel already has.
    if (pnlBody->layout()) pnlBody->layout()->addItem(body);
    else pnlBody->setLayout(body);
    auto* required = new QGroupBox(QStringLiteral("Required"), pnlBody);
    auto* rf = new QFormLayout(required);
    edUserName = new QLineEdit(required);
    edUserName->setMaxLength(31);
    edUserName->setValidator(new TUpperValidator(edUserName));
    edPassword = new QLineEdit(required);
    edPassword->setEchoMode(QLineEdit::Password);
    edConfirm = new QLineEdit(required);
    edConfirm->setEchoMode(QLineEdit::Password);
    rf->addRow(QStringLiteral("User name"), edUserName);
    rf->addRow(QStringLiteral("Password"), edPassword);
    rf->addRow(QStringLiteral("Confirm"), edConfirm);
    body->addWidget(required);
    auto* optional = new QGroupBox(QStringLiteral("Optional"), pnlBody);
    auto* of = new QFormLayout(optional);
    edFirstName = new QLineEdit(optional);
    edMiddleName = new QLineEdit(optional);
    edLastName = new QLineEdit(optional);
    of->addRow(QStringLiteral("First Name"), edFirstName);
    of->addRow(QStringLiteral("Middle Name"), edMiddleName);
    of->addRow(QStringLiteral("Last Name"), edLastName);
    body->addWidget(optional);
    // Drops the connections made from OK so far, so that no earlier handler can close the dialog
    // past the checks in CheckAndAccept.
    disconnect(btnOK, nullptr, nullptr, nullptr);
    connect(btnOK, &QPushButton::clicked, this, [this] { CheckAndAccept(); });
}

void TfrmIBNewUser::Fill(const TUserInfo& user, bool isNew) {
    if (!user.UserName.isEmpty()) {
        edUserName->setText(user.UserName);
        edFirstName->setText(user.FirstName);
        edMiddleName->setText(user.MiddleName);
        edLastName->setText(user.LastName);
        // The same text in both fields lets an untouched password pass the checks for empty and
        // unequal input.
        edPassword->setText(cIBPasswordPlaceholder);
        edConfirm->setText(cIBPasswordPlaceholder);
        lblTitle->setText(QStringLiteral("Modify User"));
    }
    // The name is locked by isNew, not by being filled in: an entry with a name and isNew set
    // shows the name but lets it be changed.
    if (!isNew) {
        edUserName->setReadOnly(true);
        edUserName->setBackgroundRole(QPalette::Button);
        edUserName->setAutoFillBackground(true);
        edPassword->setFocus();
    }
}

bool TfrmIBNewUser::CheckAndAccept() {
    // A second OK while the server works on the first
    if (m_applying) return false;
    const QStringList messages = IBCheckUserInput(edUserName->text(), edPassword->text(), edConfirm->text());
    if (!messages.isEmpty()) {
        TfrmMessage::Execute(messages, mlError);
        return false;
    }
    if (m_apply) {
        TUserInfo user;
        QString password;
        Collect(user, password);
        QPointer<TfrmIBNewUser> self(this);
        QString failure;
        m_applying = true;
        btnOK->setEnabled(false);
        btnCancel->setEnabled(false);
        try {
            m_apply(user, password);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
            // An empty failure text marks success below, so an exception without a message needs a
            // text of its own.
            if (failure.isEmpty()) failure = QStringLiteral("The server refused the change.");
        }
        // The window that asked may have gone while the server worked, and this dialog with it
        if (!self) return false;
        m_applying = false;
        btnOK->setEnabled(true);
        btnCancel->setEnabled(true);
        if (!failure.isEmpty()) {
            Prompter().MessageDlg(failure, mtError, mbOK, this);
            return false;
        }
    }
    accept();
    return true;
}

// The password may be the placeholder and is handed on as it is, so the receiver has to compare.
// Other members of the entry keep their values.
void TfrmIBNewUser::Collect(TUserInfo& user, QString& password) const {
    user.UserName = edUserName->text();
    user.FirstName = edFirstName->text();
    user.MiddleName = edMiddleName->text();
    user.LastName = edLastName->text();
    password = edPassword->text();
}

bool TfrmIBNewUser::Execute(TUserInfo& user, QString& password, bool isNew, const TApply& apply, QWidget* owner) {
    return RunDialog(new TfrmIBNewUser(owner), user, password, isNew, apply);
}

bool TfrmIBNewUser::RunDialog(TfrmIBNewUser* made, TUserInfo& user, QString& password, bool isNew, const TApply& apply) {
    KModalDialog<TfrmIBNewUser> dialog(made);
    dialog->Fill(user, isNew);
    dialog->SetApply(apply);
    // The dialog can be destroyed while it is shown, so it is tested again before Collect. Without
    // an OK the caller's entry and password stay unchanged.
    if (Prompter().ExecDialog(*dialog) != mrOk || !dialog) return false;
    dialog->Collect(user, password);
    return true;
}
