// What every server module's node actions share (the modules' data modules build on it): the
// server an action works on, the database of the focused node of that server's tree, the rule
// that makes a popup's default item what a double-click on the focused node does, the hiding of
// sub-menus with no visible item, and the drop of a database, refused while it is connected.
// Main thread only.
#pragma once

#include <functional>

#include <QtCore/QString>

class QAction;
class QMenu;
class TKLR_AvailableDatabaseConnection;
class TKLR_ServerRegistration;

// Makes the server the action's target until it is set again (nil: the current server)
void KLR_SetActionTarget(QAction* action, TKLR_ServerRegistration* server);
// The action's target: the server set with KLR_SetActionTarget, else the server project
// manager's current server; nil when there is neither
TKLR_ServerRegistration* KLR_ActionServer(QAction* sender);
// The database of the focused node of the server's tree; nil when that node is no database
TKLR_AvailableDatabaseConnection* KLR_FocusedDatabase(TKLR_ServerRegistration* server);

// What a double-click on a node with that default action runs: the action's trigger
std::function<void()> KLR_RunsAction(QAction* action);

// Every item of the menu and its sub-menus (depth first) becomes the default item of its menu
// exactly when its action is the focused node's default action and is not hidden; when none
// did, `fallback` becomes the menu's default item
void KLR_ApplyPopupDefault(QMenu* menu, TKLR_ServerRegistration* server, QAction* fallback);
// A sub-menu none of whose items is visible is hidden, the others shown
void KLR_HideEmptySubmenus(QMenu* menu);

// The login dialog for a registration whose password was not kept: the user filled in, the
// password empty; OK tries the login at once (`attempt` answers the server's message, empty when
// it worked) and a failure keeps the dialog. False when the user cancelled.
using TKLR_LoginAttempt = std::function<QString(const QString& userName, const QString& password)>;
bool KLR_AskLogin(QString& userName, QString& password, const TKLR_LoginAttempt& attempt);
// The database's login where no password is known: asked, tried with a connection of the
// database and kept for the session (in memory only). True when there is a login to use, false
// when the user cancelled; nothing is asked while a password is known.
bool KLR_EnsureDatabaseLogin(TKLR_AvailableDatabaseConnection* database);
// The same for a server; `attempt` tries a login on the server
bool KLR_EnsureServerLogin(TKLR_ServerRegistration* server, const TKLR_LoginAttempt& attempt);

// Drops the database on its server, then out of the module's lists and tree (its DropDatabase).
// A connected database is refused with a message and nothing runs; the user confirms first and,
// where no password was kept, logs in (a cancelled login drops nothing and says nothing more).
// A drop ends with the message that the database was dropped. False when nothing was dropped;
// errors of the drop are passed on.
bool KLR_DropDatabase(TKLR_AvailableDatabaseConnection* database);
