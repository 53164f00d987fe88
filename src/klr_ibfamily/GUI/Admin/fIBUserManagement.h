// The user manager of one server of the family (TfrmIBUserManagement; the Firebird module's
// TfrmFBUserManagement also refuses changes on a "Classic" server): lists the users of the
// server's user manager from the registration's cached list and adds, modifies and deletes them
// through the security service, which stays attached while the window is open. The list and the
// cached list change only after the server has finished an action without error. Main thread
// only.
#pragma once

#include <functional>
#include <memory>

#include "fIBSForm.h"

class QAction;
class QTreeWidget;
class TIBSecurityService;
class TIBFServerFacts;
class TKLR_ServerRegistration;
struct TUserInfo;

class TfrmIBUserManagement : public TfrmIBSForm {
    Q_OBJECT
public:
    TfrmIBUserManagement(QWidget* owner, TKLR_ServerRegistration* server);
    ~TfrmIBUserManagement() override;

    // What the first activation does: attaches the service and fills the list
    void Activate();
    void GetUsers();
    // The actions; the dialog is asked through the prompter
    void NewUser();
    void EditUser();
    void DeleteUser();
    // The selected user's name; empty when none
    QString SelectedUser() const;
    void SelectUser(const QString& name);

    TIBSecurityService* Service() const { return m_service.get(); }
    // True while the server works on an action
    bool Running() const { return m_running; }

    QAction* actNewUser;
    QAction* actEditUser;
    QAction* actDeleteUser;
    QTreeWidget* lvUsers;

protected:
    // Builds the window and leaves the end of its creation to the module's subclass; with
    // `classicGuard` every change on a server whose "ARCHITECTURE" is "CLASSIC" is refused
    TfrmIBUserManagement(QWidget* owner, TKLR_ServerRegistration* server, bool classicGuard);
    void closeEvent(QCloseEvent* e) override;
    // The user dialog of the module (TfrmIBNewUser::Execute's contract)
    virtual bool ExecuteUserDialog(TUserInfo& user, QString& password, bool isNew,
                                   const std::function<void(const TUserInfo&, const QString&)>& apply);

private:
    void UpdateActions();
    // Raises the refusal of a change on a "Classic" server, where the window refuses them
    void CheckArchitecture() const;
    // Runs one action and waits until the server has finished it, with the window's actions
    // and list disabled; raises EIBRunCancelled when the window was destroyed meanwhile
    void RunAction(int action, const TUserInfo& user, const QString& password);
    void SetRunning(bool running);
    void EndRun();

    TKLR_ServerRegistration* m_server;
    TIBFServerFacts* m_facts;
    bool m_classicGuard;
    std::unique_ptr<TIBSecurityService> m_service;
    bool m_activated = false;
    bool m_running = false;
    bool m_closeWhenDone = false;
};
