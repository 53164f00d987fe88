// The "Connect As" dialog: user name, password and, when asked, role.
#pragma once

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
