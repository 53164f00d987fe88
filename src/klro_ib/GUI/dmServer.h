// The actions and popup menus of the InterBase server and database nodes of the Enterprise
// Manager, and the actions behind the InterBase nodes of the database navigator (TdmodServer).
// One instance, made on first use by dmodServer() and freed with the module.
//
// An action's target server is the registration set with SetTarget, else the server project
// manager's current server; a database action works on the registered database of the focused
// node of that server's tree and does nothing on any other node.
//
// The actions, menus and slots themselves are declared in TIBNodeActions (uIBNodeActions.h), the
// part the registrations use. Actions that open windows of other parts of the module call a slot
// (Slots); an action whose slot is empty is hidden until its slot is filled (SlotsChanged).
// Windows the data module owns (the user managers) are kept as guarded pointers and found again
// by class and server.
// Main thread only.
#pragma once

#include <functional>
#include <vector>

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include "uIBNodeActions.h"

class QAction;
class QMenu;
class QWidget;
class TBackupProject;
class TDatabaseRegistration;
class TIBServerRegistration;
class TKLR_AvailableDatabaseConnection;
class TRestoreProject;

class TdmodServer : public QObject, public TIBNodeActions {
    Q_OBJECT
public:
    TdmodServer();
    ~TdmodServer() override;

    // Shows the actions whose slot is filled and hides the others
    void SlotsChanged();

    QList<QAction*> ServerActions() const;
    QList<QAction*> DatabaseActions() const;
    QList<QAction*> NavigatorActions() const;

    // The action's target: the server set with SetTarget, else the current server
    TIBServerRegistration* GetServer(QAction* sender) const;
    void SetTarget(QAction* action, TIBServerRegistration* server) override;
    // The registered database of the focused node of the action's target server's tree; nil
    // when that node is not a registered InterBase database
    TDatabaseRegistration* FocusedDatabase(QAction* sender) const;
    // The same for a registered database of any server module
    TKLR_AvailableDatabaseConnection* FocusedAnyDatabase(QAction* sender) const;

    // Owned windows: the index, from `start` on, of the next one of the class; -1 when none
    int SearchForComponentClass(const char* className, int start) const;
    int OwnedCount() const { return int(m_owned.size()); }
    QWidget* Owned(int index) const;

    // Makes the item whose action is the current server's focused node's default action the
    // default item of its menu (at any depth); when none is, "Registration Properties...".
    // Run before the server popup menu shows.
    void ApplyServerPopupDefault();

    // The handlers, reachable for tests
    void Connect(QAction* sender);
    void ConnectAs(QAction* sender);
    void DropDatabase(QAction* sender);
    void Unregister(QAction* sender);
    void UserManager(QAction* sender);

private:
    QAction* Make(const QString& name, const QString& caption, int image);
    void Own(QWidget* window, TIBServerRegistration* server);

    std::vector<QPointer<QWidget>> m_owned;
    QString m_userManagerClass;
};

// The single data module, made on first use
TdmodServer* dmodServer();
// Frees it (the module's finalisation); the next dmodServer() makes a new one
void FreeDmodServer();
