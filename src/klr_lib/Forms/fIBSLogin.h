// The "Connect As" dialog: user name, password and, when asked, role. With an attempt, OK tries
// the login while the dialog is open: a failure shows the server's message at once and keeps the
// dialog, the password emptied and the other fields as they were.
#pragma once

#include <functional>

#include "fIBSForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmIBSLogin : public TfrmIBSForm {
    Q_OBJECT
public:
    explicit TfrmIBSLogin(QWidget* parent = nullptr);

    // Shows the dialog modally with the fields filled from the arguments (the role only when
    // showRole). On OK the three texts are returned and the result is true; otherwise the
    // arguments are left as they were.
    static bool Execute(QString& userName, QString& password, QString& role, bool showRole,
                        QWidget* parent = nullptr);
    // Tries a login; answers the server's message, empty when it succeeded
    using TAttempt = std::function<QString(const QString& userName, const QString& password, const QString& role)>;
    static bool Execute(QString& userName, QString& password, QString& role, bool showRole, QWidget* parent,
                        const TAttempt& attempt);

    // OK: the attempt (when there is one), then the dialog closes only when it succeeded
    void TryOk();
    TAttempt Attempt;

    QLabel* lblTitle;
    QLabel* lblSubTitle;
    QLabel* lblUserName;
    QLabel* lblPassword;
    QLabel* lblRole;
    QLineEdit* edUserName;
    QLineEdit* edPassword;
    QLineEdit* edRole;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
