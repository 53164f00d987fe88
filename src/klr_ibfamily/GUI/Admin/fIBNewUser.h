// The user dialog of the user manager (TfrmIBNewUser): user name, password and its
// confirmation, first, middle and last name of one server user. OK checks the input and stays
// open, showing every message that applies, while anything is wrong. With an apply step, OK
// then runs it with the dialog's values (OK and Cancel disabled meanwhile): a failure shows its
// message once and keeps the dialog open with what was typed.
#pragma once

#include <functional>

#include "fIBSNew.h"
#include "uIBFAdminTarget.h"
#include "uIBX_Services.h"

class QLineEdit;

// Twenty asterisks: a password equal to it leaves the password as it is
extern const QString cIBPasswordPlaceholder;

// The messages that refuse the input, in the dialog's order; empty when it may close
QStringList IBCheckUserInput(const QString& userName, const QString& password, const QString& confirm);

class TfrmIBNewUser : public TfrmIBSNew {
    Q_OBJECT
public:
    explicit TfrmIBNewUser(QWidget* owner = nullptr);

    // What OK runs on good input; an exception keeps the dialog open
    using TApply = std::function<void(const TUserInfo& user, const QString& password)>;

    // Shows the dialog for the entry (a new user when its name is empty), modal to `owner`; on OK
    // the entry and the password hold the dialog's values
    static bool Execute(TUserInfo& user, QString& password, bool isNew, const TApply& apply = {},
                        QWidget* owner = nullptr);
    void Fill(const TUserInfo& user, bool isNew);
    void SetApply(TApply apply) { m_apply = std::move(apply); }
    // What OK does: true when the input is good and the apply step succeeded (the dialog closes)
    bool CheckAndAccept();
    void Collect(TUserInfo& user, QString& password) const;

    QLineEdit* edUserName;
    QLineEdit* edPassword;
    QLineEdit* edConfirm;
    QLineEdit* edFirstName;
    QLineEdit* edMiddleName;
    QLineEdit* edLastName;

protected:
    TfrmIBNewUser(QWidget* owner, TIBFSubclassed);
    // Shows a made dialog (taken over) as Execute does
    static bool RunDialog(TfrmIBNewUser* made, TUserInfo& user, QString& password, bool isNew, const TApply& apply);

private:
    TApply m_apply;
    bool m_applying = false;
};
