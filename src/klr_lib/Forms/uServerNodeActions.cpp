/*
 * Connects the actions of a server's tree to the registrations and databases they work on. An
 * action finds its server through a property stored on it, or else through the project manager's
 * current server; the focused tree node then yields the database and the popup's default item. The
 * login helpers ask only when a registration reports that it needs a login. Dropping a database
 * builds on them: refusal, question, login, drop on the server, then removal from the module.
 */
#include "uServerNodeActions.h"

#include <memory>

#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include "KPrompter.h"
#include "fIBSLogin.h"
#include "uGeneralGUI.h"
#include "uKLR_Connection.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_LoginProbe.h"
#include "uServerProjectManager.h"

namespace {

const char* const kTarget = "KLRTarget";

// Sets or clears the default of this menu and of its sub-menus, so none lingers from an earlier
// popup. `found` is raised here but not reset, so the caller must start it at false.
void SetDefaults(QMenu* menu, QAction* wanted, bool& found) {
    QAction* chosen = nullptr;
    for (QAction* item : menu->actions()) {
        if (item->menu()) SetDefaults(item->menu(), wanted, found);
        // a hidden item is no default: the menu would show none
        if (wanted && item == wanted && item->isVisible()) chosen = item;
    }
    menu->setDefaultAction(chosen);
    if (chosen) found = true;
}

}  // namespace

void KLR_SetActionTarget(QAction* action, TKLR_ServerRegistration* server) {
    // The address is kept as a bare number that does not follow the object's life: the action
    // needs a new target, or null, before its server is destroyed.
    if (action) action->setProperty(kTarget, QVariant::fromValue<quintptr>(quintptr(server)));
}

TKLR_ServerRegistration* KLR_ActionServer(QAction* sender) {
    if (sender)
        if (const auto target = sender->property(kTarget).value<quintptr>()) return reinterpret_cast<TKLR_ServerRegistration*>(target);
    TServerProjectManager* m = ServerProjectManager();
    return m ? m->GetCurrentServer() : nullptr;
}

TKLR_AvailableDatabaseConnection* KLR_FocusedDatabase(TKLR_ServerRegistration* server) {
    if (!server || !server->Tree) return nullptr;
    void* node = server->Tree->GetFocusedNode();
    TEMNode* data = node ? server->Tree->GetNodeData(node) : nullptr;
    // Ref1 is untyped, so this test of the node kind is what makes the cast below valid.
    if (!data || data->NodeKind != emnkDatabase) return nullptr;
    return static_cast<TKLR_AvailableDatabaseConnection*>(data->Ref1);
}

std::function<void()> KLR_RunsAction(QAction* action) {
    if (!action) return {};
    // Holds the bare action pointer, so the action must outlive the returned function.
    return [action] { action->trigger(); };
}

void KLR_ApplyPopupDefault(QMenu* menu, TKLR_ServerRegistration* server, QAction* fallback) {
    if (!menu) return;
    QAction* wanted = nullptr;
    if (server && server->Tree)
        if (void* node = server->Tree->GetFocusedNode())
            if (TEMNode* data = server->Tree->GetNodeData(node)) wanted = data->DefaultAction;
    bool found = false;
    SetDefaults(menu, wanted, found);
    // A default found in a sub-menu counts too: the top menu then has none, and the fallback is
    // not used.
    if (!found) menu->setDefaultAction(fallback);
}

void KLR_HideEmptySubmenus(QMenu* menu) {
    if (!menu) return;
    for (QAction* item : menu->actions())
        if (QMenu* sub = item->menu()) {
            // Inner menus go first, so a sub-menu whose only item is an emptied sub-menu sees that
            // item hidden and is hidden as well.
            KLR_HideEmptySubmenus(sub);
            bool any = false;
            for (QAction* a : sub->actions())
                if (!a->isSeparator() && a->isVisible()) any = true;
            item->setVisible(any);
        }
}

bool KLR_AskLogin(QString& userName, QString& password, const TKLR_LoginAttempt& attempt) {
    // Works on copies, so a cancelled dialog leaves the caller's values as they were. The role is
    // not passed on.
    QString user = userName, typed, role;
    TfrmIBSLogin::TAttempt tryIt;
    if (attempt) tryIt = [&attempt](const QString& u, const QString& p, const QString&) { return attempt(u, p); };
    if (!TfrmIBSLogin::Execute(user, typed, role, false, nullptr, tryIt)) return false;
    userName = user;
    password = typed;
    return true;
}

bool KLR_EnsureDatabaseLogin(TKLR_AvailableDatabaseConnection* database) {
    if (!database) return false;
    if (!database->LoginNeeded()) return true;
    QString user = database->LoginUserName(), password;
    const auto attempt = [database](const QString& u, const QString& p) {
        return KLR_ProbeLogin([database] { return database->GetConnection(); }, u, p);
    };
    if (!KLR_AskLogin(user, password, attempt)) return false;
    database->KeepSessionLogin(user, password);
    return true;
}

bool KLR_EnsureServerLogin(TKLR_ServerRegistration* server, const TKLR_LoginAttempt& attempt) {
    if (!server) return false;
    if (!server->LoginNeeded()) return true;
    QString user = server->LoginUserName(), password;
    if (!KLR_AskLogin(user, password, attempt)) return false;
    server->KeepSessionLogin(user, password);
    return true;
}

bool KLR_DropDatabase(TKLR_AvailableDatabaseConnection* database) {
    if (!database) return false;
    if (database->IsConnected()) {
        Prompter().MessageDlg(QStringLiteral("A database cannot be dropped if it has any open connections. Disconnect first."),
                              mtError, mbOK);
        return false;
    }
    if (Prompter().MessageDlg(QStringLiteral("Are you sure you want to drop database '") + database->GetFullDatabaseName() +
                                  QStringLiteral("'?"),
                              mtConfirmation, mbYesNoCancel) != mrYes)
        return false;
    if (!KLR_EnsureDatabaseLogin(database)) return false;
    // Read before the drop, so that the closing message does not need the database object after
    // its DropDatabase.
    const QString name = database->GetFullDatabaseName();
    {
        const TScreenWaitScope wait;
        std::unique_ptr<TKLR_Connection> connection(database->GetConnection());
        if (!connection) throw Exception(QStringLiteral("The database answered no connection."));
        connection->Connect();
        connection->DropDatabase();
        connection.reset();
        // Reached only when the server's drop raised no exception; after a failure the database
        // stays in the module's lists. The connection is already freed by then.
        database->DropDatabase();
    }
    Prompter().MessageDlg(QStringLiteral("Database '%1' was dropped.").arg(name), mtInformation, mbOK);
    return true;
}
