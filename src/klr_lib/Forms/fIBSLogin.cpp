#include "fIBSLogin.h"

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uGeneralGUI.h"

TfrmIBSLogin::TfrmIBSLogin(QWidget* parent) : TfrmIBSForm(parent) {
    setObjectName(QStringLiteral("frmIBSLogin"));
    setWindowTitle(QStringLiteral("Connect As"));
    setModal(true);

    auto* title = new QFrame(this);
    title->setObjectName(QStringLiteral("pnlTitle"));
    title->setAutoFillBackground(true);
    QPalette pal = title->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    title->setPalette(pal);
    lblTitle = new QLabel(QStringLiteral("Login"), title);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    lblSubTitle = new QLabel(QStringLiteral("Enter authentication information"), title);
    lblSubTitle->setObjectName(QStringLiteral("lblSubTitle"));
    auto* tl = new QVBoxLayout(title);
    tl->addWidget(lblTitle);
    tl->addWidget(lblSubTitle);

    auto* body = new QFrame(this);
    body->setObjectName(QStringLiteral("pnlBody"));
    auto* grid = new QGridLayout(body);
    lblUserName = new QLabel(QStringLiteral("Username"), body);
    lblUserName->setObjectName(QStringLiteral("lblUserName"));
    edUserName = new QLineEdit(body);
    edUserName->setObjectName(QStringLiteral("edUserName"));
    lblPassword = new QLabel(QStringLiteral("Password"), body);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    edPassword = new QLineEdit(body);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    lblRole = new QLabel(QStringLiteral("Role"), body);
    lblRole->setObjectName(QStringLiteral("lblRole"));
    edRole = new QLineEdit(body);
    edRole->setObjectName(QStringLiteral("edRole"));
    lblUserName->setBuddy(edUserName);
    lblPassword->setBuddy(edPassword);
    lblRole->setBuddy(edRole);
    grid->addWidget(lblUserName, 0, 0);
    grid->addWidget(edUserName, 0, 1);
    grid->addWidget(lblPassword, 1, 0);
    grid->addWidget(edPassword, 1, 1);
    grid->addWidget(lblRole, 2, 0);
    grid->addWidget(edRole, 2, 1);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, [this] { TryOk(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 8);
    main->addWidget(title);
    main->addWidget(body);
    main->addLayout(buttons);
    buttons->setContentsMargins(8, 0, 8, 0);
    resize(320, 200);
}

void TfrmIBSLogin::TryOk() {
    if (Attempt) {
        QString error;
        {
            TScreenWaitScope wait;
            error = Attempt(edUserName->text(), edPassword->text(), edRole->text());
        }
        if (!error.isEmpty()) {
            QPointer<TfrmIBSLogin> self(this);
            Prompter().MessageDlg(error, mtError, mbOK, this);
            if (!self) return;
            // The same user tries again: only the password is typed anew
            edPassword->clear();
            edPassword->setFocus();
            return;
        }
    }
    done(mrOk);
}

bool TfrmIBSLogin::Execute(QString& userName, QString& password, QString& role, bool showRole, QWidget* parent) {
    return Execute(userName, password, role, showRole, parent, TAttempt());
}

bool TfrmIBSLogin::Execute(QString& userName, QString& password, QString& role, bool showRole, QWidget* parent,
                           const TAttempt& attempt) {
    KModalDialog<TfrmIBSLogin> dlg(KLR_CreateForm<TfrmIBSLogin>(parent));
    dlg->Attempt = attempt;
    dlg->edUserName->setText(userName);
    dlg->edPassword->setText(password);
    dlg->edRole->setText(role);
    dlg->lblRole->setVisible(showRole);
    dlg->edRole->setVisible(showRole);
    (userName.isEmpty() ? dlg->edUserName : dlg->edPassword)->setFocus();
    // A dialog freed with its parent meanwhile has no texts to give: as cancelled
    if (Prompter().ExecDialog(*dlg) != mrOk || !dlg) return false;
    userName = dlg->edUserName->text();
    password = dlg->edPassword->text();
    role = dlg->edRole->text();
    return true;
}
