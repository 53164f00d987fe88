/*
 * Lists the users of one registered server and adds, edits and deletes them through the InterBase
 * security service. The first activation of the window connects the service and fills the tree.
 * The tree is filled from the user list of the server registration, so each change goes to the
 * server first and is then repeated in that list before the tree is rebuilt. The service is shared
 * by all actions of the window and is detached when the window closes.
 */
#include "fIBUserManagement.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "fIBNewUser.h"
#include "uDSAMessage.h"
#include "uGeneralGUI.h"
#include "uIBManagement.h"
#include "uIBSUser.h"
#include "uIBServerRegistration.h"
#include "uKLR_InterfaceList.h"
#include "uMangle.h"

namespace {

// Restores the normal cursor on every way out of the scope, also when a service call throws.
struct TWaitCursor {
    TWaitCursor() { ScreenWaitCursor(); }
    ~TWaitCursor() { ScreenNormalCursor(); }
};

// Answers nil for an entry that is not a user, so callers have to check the result.
IKLR_User* UserAt(TKLR_InterfaceList* list, int i) { return dynamic_cast<IKLR_User*>(list->Get(i)); }

}  // namespace

TfrmIBUserManagement::TfrmIBUserManagement(QWidget* owner, TIBServerRegistration* server)
    : TfrmIBSForm(owner), m_server(server) {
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
    // Nothing is selected yet; UpdateActions() enables these two once a row is.
    actEditUser->setEnabled(false);
    actDeleteUser->setEnabled(false);
    for (QAction* a : {actNewUser, actEditUser, actDeleteUser}) addAction(a);
    layout->addWidget(bar);
    lvUsers = new QTreeWidget(this);
    lvUsers->setRootIsDecorated(false);
    // SelectedUser() and SelectUser() read the name from column 0, so the user name has to stay
    // first.
    lvUsers->setHeaderLabels({QStringLiteral("User Name"), QStringLiteral("First Name"), QStringLiteral("Middle Name"),
                              QStringLiteral("Last Name")});
    lvUsers->setSortingEnabled(true);
    lvUsers->sortByColumn(0, Qt::AscendingOrder);
    lvUsers->header()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(lvUsers, 1);

    // Wraps an action in a handler that shows its error in a message box. Service errors arrive as
    // exceptions, and Qt does not support letting them leave a slot. The handler copies the member
    // pointer, as it outlives this constructor.
    auto guarded = [this](void (TfrmIBUserManagement::*action)()) {
        return [this, action] {
            try {
                (this->*action)();
            } catch (const std::exception& e) {
                Prompter().MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK, this);
            }
        };
    };
    connect(actNewUser, &QAction::triggered, this, guarded(&TfrmIBUserManagement::NewUser));
    connect(actEditUser, &QAction::triggered, this, guarded(&TfrmIBUserManagement::EditUser));
    connect(actDeleteUser, &QAction::triggered, this, guarded(&TfrmIBUserManagement::DeleteUser));
    // A double click does not look at the enabled state of the action; EditUser() itself returns
    // when nothing is selected.
    connect(lvUsers, &QTreeWidget::itemDoubleClicked, this, guarded(&TfrmIBUserManagement::EditUser));
    connect(lvUsers, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
    m_service = IBNewService<TIBSecurityService>();
    AfterConstruction();
}

TfrmIBUserManagement::~TfrmIBUserManagement() {
    if (m_service) m_service->Detach();
}

bool TfrmIBUserManagement::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && !m_activated) {
        QPointer<TfrmIBUserManagement> self(this);
        // Posted, so that connecting and a possible message box come after the activation event
        // has been handled.
        QTimer::singleShot(0, this, [self] {
            if (!self) return;
            try {
                self->Activate();
            } catch (const std::exception& e) {
                Prompter().MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK, self);
            }
        });
    }
    return TfrmIBSForm::event(e);
}

void TfrmIBUserManagement::closeEvent(QCloseEvent* e) {
    if (m_service) m_service->Detach();
    TfrmIBSForm::closeEvent(e);
}

void TfrmIBUserManagement::Activate() {
    // More than one call can have been posted before the first ran; just the first one goes on.
    if (m_activated) return;
    // Set before connecting, because message boxes and the login prompt activate the window again
    // when they close.
    m_activated = true;
    TWaitCursor wait;
    TIBServiceLogin login = IBServerServiceLogin(m_server);
    const QString sysdba = m_server->Attributes.Values(QStringLiteral("SYSDBAPASSWORD"));
    // A SYSDBA password scrambled from the empty text counts as not given
    const QString decoded = sysdba.isEmpty() ? QString() : QString::fromUtf8(DecodePassword(sysdba.toLatin1()));
    // A stored SYSDBA password takes the place of the registration's own login; without one that
    // login is used unchanged.
    if (!decoded.isEmpty()) {
        login.UserName = QStringLiteral("SYSDBA");
        login.Password = decoded;
    }
    IBPrepareService(*m_service, login);
    try {
        m_service->SetActive(true);
        GetUsers();
    } catch (const Exception& e) {
        if (!e.Message().contains(QLatin1String("not defined"))) {
            // Any other error clears the flag, so a later activation tries the connection again.
            m_activated = false;
            throw;
        }
        Prompter().MessageDlg(e.Message(), mtError, mbOK, this);
        // For a "not defined" error the service is closed and opened a second time, now prompting
        // for the login. An error of this second attempt goes to the caller.
        m_service->SetActive(false);
        m_service->SetLoginPrompt(true);
        m_service->SetActive(true);
        GetUsers();
    }
}

// Rebuilds the tree from the registration's list. The selection is carried over by name, since
// clear() destroys the items; a name that is no longer listed leaves nothing selected.
void TfrmIBUserManagement::GetUsers() {
    const QString selected = SelectedUser();
    lvUsers->clear();
    TKLR_InterfaceList* users = m_server->GetServerUsers();
    for (int i = 0; users && i < users->Count(); ++i) {
        IKLR_User* u = UserAt(users, i);
        if (!u) continue;
        auto* item = new QTreeWidgetItem(lvUsers, {u->GetName(), u->GetFirstName(), u->GetMiddleName(), u->GetLastName()});
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    }
    if (!selected.isEmpty()) SelectUser(selected);
    UpdateActions();
}

QString TfrmIBUserManagement::SelectedUser() const {
    const QList<QTreeWidgetItem*> items = lvUsers->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text(0);
}

void TfrmIBUserManagement::SelectUser(const QString& name) {
    // The comparison is exact, unlike the SYSDBA checks, which ignore case.
    for (int i = 0; i < lvUsers->topLevelItemCount(); ++i)
        if (lvUsers->topLevelItem(i)->text(0) == name) {
            lvUsers->setCurrentItem(lvUsers->topLevelItem(i));
            lvUsers->topLevelItem(i)->setSelected(true);
        }
    UpdateActions();
}

void TfrmIBUserManagement::UpdateActions() {
    const QString name = SelectedUser();
    actEditUser->setEnabled(!name.isEmpty());
    // SYSDBA can be edited but not deleted, so "sysdba" enables Edit User alone.
    actDeleteUser->setEnabled(!name.isEmpty() && name.toUpper() != QLatin1String("SYSDBA"));
}

// Sends one change to the server and returns when the service has finished it. An error leaves as
// an exception, so the callers' following lines, which update the local list, run only after a
// success.
void TfrmIBUserManagement::RunAction(int action, const TUserInfo& user, const QString& password) {
    TWaitCursor wait;
    m_service->SetSecurityAction(action);
    // The password goes only when one was entered: the placeholder leaves it as it is
    m_service->SetUserName(user.UserName);
    // A deletion is identified by the user name alone; names and password are not passed on.
    if (action != IBX::ActionDeleteUser) {
        m_service->SetFirstName(user.FirstName);
        m_service->SetMiddleName(user.MiddleName);
        m_service->SetLastName(user.LastName);
        if (password != cIBPasswordPlaceholder) m_service->SetPassword(password);
    }
    switch (action) {
    case IBX::ActionAddUser: m_service->AddUser(); break;
    case IBX::ActionModifyUser: m_service->ModifyUser(); break;
    default: m_service->DeleteUser(); break;
    }
    // The action is done when the service has ended; its error is raised there
    IBWaitWhileRunning(*m_service, 50);
}

void TfrmIBUserManagement::NewUser() {
    TUserInfo user;
    QString password;
    // Cancelling the dialog leaves both the server and the list untouched.
    if (!TfrmIBNewUser::Execute(user, password, true)) return;
    RunAction(IBX::ActionAddUser, user, password);
    // The new entry is built from the dialog's values instead of being read back from the server.
    auto* u = new TIBSUser;
    u->New();
    u->SetName(user.UserName);
    u->SetFirstName(user.FirstName);
    u->SetLastName(user.LastName);
    u->SetMiddleName(user.MiddleName);
    u->Loaded();
    m_server->GetServerUsers()->Add(static_cast<IKLR_User*>(u));
    // The tree has to be rebuilt first, or SelectUser() would find no row for the new name.
    GetUsers();
    SelectUser(user.UserName);
    lvUsers->setFocus();
}

void TfrmIBUserManagement::EditUser() {
    const QString name = SelectedUser();
    if (name.isEmpty()) return;
    TKLR_InterfaceList* users = m_server->GetServerUsers();
    // Stays nil when the list has no entry of that name; the dialog then opens with empty name
    // fields and the local update below is skipped.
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
    // The dialog starts with the placeholder. If it comes back unchanged, RunAction() sends no
    // password, and a change of just the last name keeps the old one.
    QString password = cIBPasswordPlaceholder;
    if (!TfrmIBNewUser::Execute(user, password, false)) return;
    RunAction(IBX::ActionModifyUser, user, password);
    if (user.UserName.toUpper() == QLatin1String("SYSDBA") && password != cIBPasswordPlaceholder) {
        // The service's own login changed: reconnect with the new password
        m_service->SetActive(false);
        // Activate() may have switched the prompt on; the new password is known here, so no
        // question is needed.
        m_service->SetLoginPrompt(false);
        m_service->Params().SetValue(QStringLiteral("password"), password);
        m_service->SetActive(true);
    }
    if (target) {
        target->SetFirstName(user.FirstName);
        target->SetLastName(user.LastName);
        target->SetMiddleName(user.MiddleName);
    }
    GetUsers();
    SelectUser(name);
    lvUsers->setFocus();
}

void TfrmIBUserManagement::DeleteUser() {
    const QString name = SelectedUser();
    if (name.isEmpty()) return;
    // A second check besides the disabled action, so the rule also holds if this method is reached
    // another way.
    if (name.toUpper() == QLatin1String("SYSDBA")) {
        Prompter().MessageDlg(QStringLiteral("Cannot delete the SYSDBA user!"), mtError, mbOK, this);
        return;
    }
    if (DSAIdentsMessageDlg(QStringLiteral("Are you sure you want to delete user ") + name + u'?', mtWarning, mbYesNoCancel,
                            0, QStringLiteral("editor.users.drop"), mrYes, this) != mrYes)
        return;
    TUserInfo user;
    user.UserName = name;
    RunAction(IBX::ActionDeleteUser, user, QString());
    TKLR_InterfaceList* users = m_server->GetServerUsers();
    // Done after the server has deleted the user, so a failed deletion leaves the entry in the
    // list.
    if (users) users->DestroyItem(users->ByName(name, QString(), false));
    // The tree still has the deleted name selected; it is not found again, so Edit User and Delete
    // User become disabled.
    GetUsers();
}
