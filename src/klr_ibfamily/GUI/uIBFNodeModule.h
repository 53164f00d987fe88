// The data module of a family module's node actions (TNodeModuleT): the actions and popup menus
// of the server and database nodes of the Enterprise Manager and the actions behind the
// navigator's maintenance nodes. The module's thin class (klro_ib's TdmodServer, klro_fb's
// TdmodFirebird) is the one instance and fills the slots of the windows it has.
//
// An action's target server is the registration set with SetTarget, else the server project
// manager's current server; a database action works on the registered database of the focused
// node of that server's tree and does nothing on any other node.
//
// Actions that open windows call a slot (Slots); an action whose slot is empty is hidden until
// its slot is filled (SlotsChanged). Windows the data module owns (the user managers) are kept as
// guarded pointers and found again by class and server. Bodies in uIBFNodeModuleImpl.h. Main
// thread only.
#pragma once

#include <vector>

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include "uIBFNodeActions.h"
#include "uKLR_RegistrationT.h"

class TKLR_AvailableDatabaseConnection;

template <class K>
class TNodeModuleT : public TKLR_NodeModuleT<K> {
public:
    using Server = typename K::Server;
    using Registration = typename K::Registration;
    using TSlots = typename K::Actions::TSlots;

    TNodeModuleT();
    ~TNodeModuleT() override;

    // Shows the actions whose slot is filled and hides the others
    void SlotsChanged();

    QList<QAction*> ServerActions() const;
    QList<QAction*> DatabaseActions() const;
    QList<QAction*> NavigatorActions() const;

    // The action's target: the server set with SetTarget, else the current server (GetServer);
    // FocusedDatabase the registered database of the focused node of its tree
    void SetTarget(QAction* action, Server* server) override;
    // The registered database of any server module on the focused node
    TKLR_AvailableDatabaseConnection* FocusedAnyDatabase(QAction* sender) const;

    // Owned windows: the index, from `start` on, of the next one of the class; -1 when none
    int SearchForComponentClass(const char* className, int start) const;
    int OwnedCount() const { return int(m_owned.size()); }
    QWidget* Owned(int index) const;

    // The handlers, reachable for tests (Connect, DropDatabase and ApplyServerPopupDefault, run
    // before the server menu shows, are the shared module's)
    void ConnectAs(QAction* sender);
    // Connect and Connect As on that database of that server (nothing for nil); a database
    // node's double click connects its own database so
    void ConnectDatabase(Registration* d, Server* server) override;
    void ConnectDatabaseAs(Registration* d, Server* server);
    void Unregister(QAction* sender);
    void UserManager(QAction* sender);

private:
    void Own(QWidget* window, Server* server);

    std::vector<QPointer<QWidget>> m_owned;
    QString m_userManagerClass;
};
