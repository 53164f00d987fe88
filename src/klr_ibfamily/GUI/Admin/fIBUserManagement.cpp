/*
 * Lists the users of one server and adds, changes and deletes them through one security service
 * that stays attached while the window is open. Activate logs in and loads the list; NewUser,
 * EditUser and DeleteUser then send their change through RunAction, which waits for the server.
 * After a success they update the server registration's user list themselves and redraw the tree
 * from it. m_running blocks a second action and closing while the server works, and a close asked
 * for meanwhile is made up for by EndRun.
 */
#include "fIBUserManagement.h"

#include <utility>

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uModuleManager.h"
#include "fIBNewUser.h"
#include "uDSAMessage.h"
#include "uGeneralGUI.h"
#include "uIBManagement.h"
#include "uIBFAdminTarget.h"
#include "uKLR_GUI.h"
#include "uKLR_InterfaceList.h"
#include "uMangle.h"

namespace {

// Null when the entry is not an IKLR_User; callers have to test for it.
IKLR_User* UserAt(TKLR_InterfaceList* list, int i) { return dynamic_cast<IKLR_User*>(list->Get(i)); }

}  // namespace

// Creates the window without the check of the server architecture.
TfrmIBUserManagement::TfrmIBUserManagement(QWidget* owner, TKLR_ServerRegistration* server)
    : TfrmIBUserManagement(owner, server, false) {
    AfterConstruction();
}

// A registration that does not implement TIBFServerFacts leaves m_facts null, and each use of it
// is guarded. With classicGuard set, CheckArchitecture may refuse the changes. Callers of this
// constructor end the creation with AfterConstruction.
TfrmIBUserManagement::TfrmIBUserManagement(QWidget* owner, TKLR_ServerRegistration* server, bool classicGuard)
    : TfrmIBSForm(owner), m_server(server), m_facts(dynamic_cast<TIBFServerFacts*>(server)), m_classicGuard(classicGuard) {
    setObjectName(QStringLiteral("frmIBUserManagement"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window);
    setWindowTitle(QStringLiteral("User Manager") + QStringLiteral(" [") + server->Alias + u']');
    resize(640, 400);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    actNewUser = bar->addAction(QStringLiteral("New User"));
    actNewUser->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    actEditUser = bar->addAction(QStringLiteral("Edit User"));
    actEditUser->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    actDeleteUser = bar->addAction(QStringLiteral("Delete User"));
    actDeleteUser->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    // Nothing is selected yet; UpdateActions enables them later.
    actEditUser->setEnabled(false);
    actDeleteUser->setEnabled(false);
    // Added to the window as well as to the tool bar, so that the shortcuts belong to the window
    // itself.
    for (QAction* a : {actNewUser, actEditUser, actDeleteUser}) addAction(a);
    layout->addWidget(bar);
    lvUsers = new QTreeWidget(this);
    lvUsers->setRootIsDecorated(false);
    lvUsers->setHeaderLabels({QStringLiteral("User Name"), QStringLiteral("First Name"), QStringLiteral("Middle Name"),
                              QStringLiteral("Last Name")});
    lvUsers->setSortingEnabled(true);
    lvUsers->sortByColumn(0, Qt::AscendingOrder);
    lvUsers->header()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(lvUsers, 1);

    // Turns a member function into a slot that reports its exceptions, which must not escape into
    // Qt's event handling. The slot takes no arguments, so it also fits itemDoubleClicked, whose
    // arguments Qt drops.
    auto guarded = [this](void (TfrmIBUserManagement::*action)()) {
        return [this, action] {
            // An action opens dialogs and waits for the server, and the window can be destroyed
            // during either.
            QPointer<TfrmIBUserManagement> self(this);
            try {
                (this->*action)();
            } catch (const std::exception& e) {
                // Nothing to say in a window that has gone
                if (self) Prompter().MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK, self);
            }
        };
    };
    connect(actNewUser, &QAction::triggered, this, guarded(&TfrmIBUserManagement::NewUser));
    connect(actEditUser, &QAction::triggered, this, guarded(&TfrmIBUserManagement::EditUser));
    connect(actDeleteUser, &QAction::triggered, this, guarded(&TfrmIBUserManagement::DeleteUser));
    // A double click does not pass through the action's enabled state, so EditUser tests the
    // selection and m_running itself.
    connect(lvUsers, &QTreeWidget::itemDoubleClicked, this, guarded(&TfrmIBUserManagement::EditUser));
    connect(lvUsers, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
    m_service = IBNewService<TIBSecurityService>();
    KLR_OnActivation(this, [this] {
        try {
            Activate();
        } catch (const std::exception& e) {
            Prompter().MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK, this);
        }
    });
}

TfrmIBUserManagement::~TfrmIBUserManagement() {
    if (m_service) m_service->Detach();
}

void TfrmIBUserManagement::closeEvent(QCloseEvent* e) {
    // The service is busy with an action: the window closes once it has ended
    if (m_running) {
        m_closeWhenDone = true;
        e->ignore();
        return;
    }
    if (m_service) m_service->Detach();
    TfrmIBSForm::closeEvent(e);
}

void TfrmIBUserManagement::Activate() {
    if (m_activated) return;
    // Set before the login, because the dialogs below give the activation back to this window when
    // they close and would start a second login. The paths that throw again clear it, so the next
    // activation makes another attempt.
    m_activated = true;
    TScreenWaitScope wait;
    TIBServiceLogin login = IBServerServiceLogin(m_server);
    const QString sysdba = m_server->Attributes.Values(QStringLiteral("SYSDBAPASSWORD"));
    // A SYSDBA password scrambled from the empty text counts as not given
    const QString decoded = sysdba.isEmpty() ? QString() : QString::fromUtf8(DecodePassword(sysdba.toLatin1()));
    // A SYSDBA password kept with the registration takes precedence over the login of the
    // registration.
    if (!decoded.isEmpty()) {
        login.UserName = QStringLiteral("SYSDBA");
        login.Password = decoded;
    }
    IBPrepareService(*m_service, login);
    try {
        m_service->SetActive(true);
    } catch (const Exception& e) {
        // A missing login is recognised by the text of the message alone. Any other error goes to
        // the caller.
        if (!e.Message().contains(QLatin1String("not defined"))) {
            m_activated = false;
            throw;
        }
        // No login kept: say so once, then ask for one
        Prompter().MessageDlg(e.Message(), mtError, mbOK, this);
        // The prompt is switched on while the service is inactive, and the second attempt then
        // asks for the login.
        m_service->SetActive(false);
        m_service->SetLoginPrompt(true);
        try {
            m_service->SetActive(true);
        } catch (...) {
            m_activated = false;
            throw;
        }
    }
    // The list comes through this attached service, not through a second login
    if (m_facts) m_facts->SetServerUsersSource([this] {
        // DisplayUsers fetches the list that the count and the entries below are read from.
        m_service->DisplayUsers();
        QList<TIBServerUser> users;
        for (int i = 0; i < m_service->GetUserInfoCount(); ++i) {
            const TUserInfo& u = m_service->GetUserInfo(i);
            users.append({u.UserName, u.FirstName, u.MiddleName, u.LastName});
        }
        return users;
    });
    // The source refers to this window, so it must not outlive this call. The destructor takes it
    // back on every way out, also when GetUsers throws.
    struct TEndSource {
        TIBFServerFacts* s;
        ~TEndSource() {
            if (s) s->SetServerUsersSource({});
        }
    } endSource{m_facts};
    // Has to run while the source is set. Later calls of GetUsers come without it, which is why
    // the actions change the server's list themselves first.
    GetUsers();
}

void TfrmIBUserManagement::GetUsers() {
    // Clearing the tree loses the selection, so the name is kept and selected again at the end.
    const QString selected = SelectedUser();
    lvUsers->clear();
    // May be null, which gives an empty tree; entries that are not users are passed over.
    TKLR_InterfaceList* users = m_server->GetServerUsers();
    for (int i = 0; users && i < users->Count(); ++i) {
        IKLR_User* u = UserAt(users, i);
        if (!u) continue;
        // Created with the tree as parent, the item is inserted at once and belongs to it.
        auto* item = new QTreeWidgetItem(lvUsers, {u->GetName(), u->GetFirstName(), u->GetMiddleName(), u->GetLastName()});
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    }
    if (!selected.isEmpty()) SelectUser(selected);
    UpdateActions();
}

// The name in the first column, or an empty string without a selection, which the callers take as
// "no user".
QString TfrmIBUserManagement::SelectedUser() const {
    const QList<QTreeWidgetItem*> items = lvUsers->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text(0);
}

// The name must match exactly. Without a match the selection stays as it is.
void TfrmIBUserManagement::SelectUser(const QString& name) {
    for (int i = 0; i < lvUsers->topLevelItemCount(); ++i)
        if (lvUsers->topLevelItem(i)->text(0) == name) {
            lvUsers->setCurrentItem(lvUsers->topLevelItem(i));
            lvUsers->topLevelItem(i)->setSelected(true);
        }
    UpdateActions();
}

// The dialog works on the caller's user and password, so both hold what was entered once it
// returns true. The apply function carries out the change while the dialog is still open.
bool TfrmIBUserManagement::ExecuteUserDialog(TUserInfo& user, QString& password, bool isNew,
                                             const std::function<void(const TUserInfo&, const QString&)>& apply) {
    return TfrmIBNewUser::Execute(user, password, isNew, apply, this);
}

void TfrmIBUserManagement::UpdateActions() {
    const QString name = SelectedUser();
    actEditUser->setEnabled(!name.isEmpty());
    // SYSDBA can be edited but not deleted, in whatever case the name is written.
    actDeleteUser->setEnabled(!name.isEmpty() && name.toUpper() != QLatin1String("SYSDBA"));
}

void TfrmIBUserManagement::SetRunning(bool running) {
    m_running = running;
    // Nothing that starts another action while the server works on this one
    lvUsers->setEnabled(!running);
    actNewUser->setEnabled(!running);
    if (running) {
        actEditUser->setEnabled(false);
        actDeleteUser->setEnabled(false);
    } else {
        // Edit and Delete depend on the selection, so they are not simply enabled again.
        UpdateActions();
    }
}

void TfrmIBUserManagement::CheckArchitecture() const {
    // Applies just to windows made with the guard; the attribute must be exactly "CLASSIC".
    if (m_classicGuard && m_server->Attributes.Values(QStringLiteral("ARCHITECTURE")) == QLatin1String("CLASSIC"))
        throw Exception(QStringLiteral("Cannot add/delete/modify users when using the \"Classic\" server architecture."));
}

// Sends one change and returns when the server has completed it; a refusal arrives as an
// exception. The callers touch the user list after this returned, so the list does not run ahead
// of the server.
void TfrmIBUserManagement::RunAction(int action, const TUserInfo& user, const QString& password) {
    if (m_running) throw Exception(QStringLiteral("The server is still working on the last change."));
    if (!m_service->GetActive()) {
        // Activate returns at once while the flag is set, so it is cleared to get a new login for
        // a service that is no longer attached.
        m_activated = false;
        Activate();
    }
    QPointer<TfrmIBUserManagement> self(this);
    TScreenWaitScope wait;
    // Comes before the first service call, and each way out below ends it through EndRun as long
    // as the window exists.
    SetRunning(true);
    try {
        m_service->SetSecurityAction(action);
        // The password goes only when one was entered: the placeholder leaves it as it is
        m_service->SetUserName(user.UserName);
        // Deleting needs just the name. For the others an unchanged placeholder means that no
        // password is sent at all.
        if (action != IBX::ActionDeleteUser) {
            m_service->SetFirstName(user.FirstName);
            m_service->SetMiddleName(user.MiddleName);
            m_service->SetLastName(user.LastName);
            if (password != cIBPasswordPlaceholder) m_service->SetPassword(password);
        }
        // The fields must be set before the call that starts the action. Any value other than add
        // and modify deletes the user, so a further action needs its own case.
        switch (action) {
        case IBX::ActionAddUser: m_service->AddUser(); break;
        case IBX::ActionModifyUser: m_service->ModifyUser(); break;
        default: m_service->DeleteUser(); break;
        }
        // The action is done when the service has ended; its error is raised there. A window
        // destroyed meanwhile ends the wait before its service is touched again.
        IBWaitWhileRunning(*m_service, 50, QPointer<QObject>(this));
    } catch (...) {
        // When the window went during the wait, its members must not be touched; the exception
        // still travels on to the guarded slot, which makes the same test.
        if (self) EndRun();
        throw;
    }
    EndRun();
}

void TfrmIBUserManagement::EndRun() {
    // Must come first: closeEvent would refuse the delayed close again while m_running is set.
    SetRunning(false);
    // The exchange reads the request and clears it, so one refused close leads to one later close.
    if (std::exchange(m_closeWhenDone, false)) {
        QPointer<TfrmIBUserManagement> self(this);
        // Queued, because closing deletes the window and the callers of this method still use it.
        // The pointer is tested again when the call arrives, as the window may have gone by then.
        QMetaObject::invokeMethod(this, [self] { if (self) KLR_CloseMDIChild(self); }, Qt::QueuedConnection);
    }
}

void TfrmIBUserManagement::NewUser() {
    if (m_running) return;
    // Tested before the dialog opens, so that nothing is typed in vain.
    CheckArchitecture();
    TUserInfo user;
    QString password;
    // The server's answer comes while the dialog is open: a refusal keeps it, and what was typed
    if (!ExecuteUserDialog(user, password, true,
                           [this](const TUserInfo& u, const QString& p) { RunAction(IBX::ActionAddUser, u, p); }))
        return;
    // The new user is added to the server's list by hand; GetUsers below reads that list.
    if (m_facts)
        m_server->GetServerUsers()->Add(m_facts->NewServerUser({user.UserName, user.FirstName, user.MiddleName, user.LastName}));
    GetUsers();
    // Selected by the name as the dialog left it.
    SelectUser(user.UserName);
    lvUsers->setFocus();
}

void TfrmIBUserManagement::EditUser() {
    if (m_running) return;
    const QString name = SelectedUser();
    if (name.isEmpty()) return;
    CheckArchitecture();
    TKLR_InterfaceList* users = m_server->GetServerUsers();
    // Stays null when the list has no user of that name. The dialog then opens with the name
    // alone, and no entry is updated afterwards.
    IKLR_User* target = nullptr;
    for (int i = 0; users && i < users->Count(); ++i)
        if (IKLR_User* u = UserAt(users, i); u && u->GetName() == name) target = u;
    TUserInfo user;
    user.UserName = name;
    if (target) {
        user.FirstName = target->GetFirstName();
        user.MiddleName = target->GetMiddleName();
        user.LastName = target->GetLastName();
    }
    // Stands for the password, which is not known here. If the user leaves it, the comparison in
    // RunAction keeps the old one in force.
    QString password = cIBPasswordPlaceholder;
    if (!ExecuteUserDialog(user, password, false,
                           [this](const TUserInfo& u, const QString& p) { RunAction(IBX::ActionModifyUser, u, p); }))
        return;
    // All three must hold: SYSDBA was edited, a new password was entered, and the service itself
    // is logged in as SYSDBA. For any other user the attached login is still valid.
    if (user.UserName.toUpper() == QLatin1String("SYSDBA") && password != cIBPasswordPlaceholder &&
        m_service->Params().Values(QStringLiteral("user_name")).toUpper() == QLatin1String("SYSDBA")) {
        // The service's own login changed: reconnect with the new password
        m_service->SetActive(false);
        // Activate may have switched the prompt on; the password is known now, so the user is not
        // asked again.
        m_service->SetLoginPrompt(false);
        m_service->Params().SetValue(QStringLiteral("password"), password);
        m_service->SetActive(true);
    }
    if (target) {
        // Changes the entry in the server's list, from which GetUsers fills the tree.
        target->SetFirstName(user.FirstName);
        target->SetLastName(user.LastName);
        target->SetMiddleName(user.MiddleName);
    }
    GetUsers();
    SelectUser(name);
    lvUsers->setFocus();
}

void TfrmIBUserManagement::DeleteUser() {
    if (m_running) return;
    const QString name = SelectedUser();
    if (name.isEmpty()) return;
    CheckArchitecture();
    // The action is already disabled for SYSDBA; this refusal holds for any other way into the
    // method.
    if (name.toUpper() == QLatin1String("SYSDBA")) {
        Prompter().MessageDlg(QStringLiteral("Cannot delete the SYSDBA user!"), mtError, mbOK, this);
        return;
    }
    // "No", "Cancel" and closing the question all leave the user in place.
    if (DSAIdentsMessageDlg(QStringLiteral("Are you sure you want to delete user ") + name + u'?', mtWarning, mbYesNoCancel,
                            0, QStringLiteral("editor.users.drop"), mrYes, this) != mrYes)
        return;
    TUserInfo user;
    user.UserName = name;
    // Throws when the server refuses, and the entry below then stays in the list.
    RunAction(IBX::ActionDeleteUser, user, QString());
    TKLR_InterfaceList* users = m_server->GetServerUsers();
    if (users) users->DestroyItem(users->ByName(name, QString(), false));
    GetUsers();
}
