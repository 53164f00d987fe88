/*
 * Derives the user editor, user manager and server log from the family's windows. The manager
 * reaches the editor through an overridden virtual method, so the family's code edits users in
 * this module's dialog.
 */
#include "fFBServerWindows.h"

#include "uFBRegistration.h"

TfrmFBNewUser::TfrmFBNewUser(QWidget* owner) : TfrmIBNewUser(owner, TIBFSubclassed{}) {
    setObjectName(QStringLiteral("frmFBNewUser"));
    AfterConstruction();
}

bool TfrmFBNewUser::Execute(TUserInfo& user, QString& password, bool isNew, const TApply& apply, QWidget* owner) {
    return RunDialog(new TfrmFBNewUser(owner), user, password, isNew, apply);
}

TfrmFBUserManagement::TfrmFBUserManagement(QWidget* owner, TFBServerRegistration* server)
    : TfrmIBUserManagement(owner, server, true) {
    setObjectName(QStringLiteral("frmFBUserManagement"));
    AfterConstruction();
}

bool TfrmFBUserManagement::ExecuteUserDialog(TUserInfo& user, QString& password, bool isNew,
                                             const std::function<void(const TUserInfo&, const QString&)>& apply) {
    // The manager becomes the dialog's owner, and apply travels on unchanged to RunDialog; the
    // answer is RunDialog's own.
    return TfrmFBNewUser::Execute(user, password, isNew, apply, this);
}

TfrmFBServerLog::TfrmFBServerLog(QWidget* owner, TFBServerRegistration* server)
    : TfrmIBServerLog(owner, server, TIBFSubclassed{}) {
    setObjectName(QStringLiteral("frmFBServerLog"));
    AfterConstruction();
}
