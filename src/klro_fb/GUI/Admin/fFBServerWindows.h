// The Firebird module's server windows: the user manager (TfrmFBUserManagement, which refuses
// every change on a "Classic" server and edits users in TfrmFBNewUser) and the server log
// (TfrmFBServerLog): the family's windows (fIBUserManagement.h, fIBNewUser.h, fIBServerLog.h)
// under the module's names. Main thread only.
#pragma once

#include "fIBNewUser.h"
#include "fIBServerLog.h"
#include "fIBUserManagement.h"

class TFBServerRegistration;

class TfrmFBNewUser : public TfrmIBNewUser {
    Q_OBJECT
public:
    explicit TfrmFBNewUser(QWidget* owner = nullptr);
    static bool Execute(TUserInfo& user, QString& password, bool isNew, const TApply& apply = {}, QWidget* owner = nullptr);
};

class TfrmFBUserManagement : public TfrmIBUserManagement {
    Q_OBJECT
public:
    TfrmFBUserManagement(QWidget* owner, TFBServerRegistration* server);

protected:
    bool ExecuteUserDialog(TUserInfo& user, QString& password, bool isNew,
                           const std::function<void(const TUserInfo&, const QString&)>& apply) override;
};

class TfrmFBServerLog : public TfrmIBServerLog {
    Q_OBJECT
public:
    TfrmFBServerLog(QWidget* owner, TFBServerRegistration* server);
};
