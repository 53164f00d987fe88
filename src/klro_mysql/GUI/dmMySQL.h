// The MySQL module's node actions (TdmodMySQL, one per loaded module, made by dmodMySQL on first
// use): the actions of the Enterprise Manager's server and database nodes, the actions behind
// the navigator's "Maintenance" nodes, the server popup menu (also that of the server's four
// folders and the administration nodes) and the database popup menu.
//
// An action works on the server set as its target (KLR_SetActionTarget), else on the current
// server; a database action on the database of the focused node of that server's tree. Actions
// that open the module's dialogs and management windows call a slot (Slots), which the parts
// owning those windows fill; an action whose slot is empty is hidden (SlotsChanged). The actions,
// menus and slots the registration reaches are those of TMySQLNodeActions. Main thread only.
#pragma once

#include <functional>

#include <QtCore/QObject>

#include "uKLR_RegistrationT.h"
#include "uMySQLNodeActions.h"
#include "uMySQLServerMaintenance.h"

// The shared node module (TKLR_NodeModuleT) makes GetServer, FocusedDatabase, Connect and
// DropDatabase.
class TdmodMySQL : public TKLR_NodeModuleT<TMySQLRegistrationRecord> {
    Q_OBJECT
public:
    TdmodMySQL();

    // Shows the actions whose slot is filled and hides the others (and empty sub-menus)
    void SlotsChanged();

    // Run before the menus show (the popup events); reachable for tests
    void ServerPopup() { ApplyServerPopupDefault(); }
    void DatabasePopup();

    // The handlers, reachable for tests
    void ConnectDatabase(TAvailableDatabase* database, TMySQLServerRegistration* server) override;
    void DatabaseOptions(QAction* sender);
    void UnregisterDatabase(QAction* sender);
    // A Flush item: asked first and told after (MySQL_FlushAsked)
    void Flush(TMyFlushTask task);

    // The "Flush" items, in task order
    QAction* miFlush[kMyFlushTaskCount];
};

// The module's data module, made on first use; nil after FreeDmodMySQL
TdmodMySQL* dmodMySQL();
// At module unload
void FreeDmodMySQL();
// What fills the slots of the data module when dmodMySQL makes it (the module's start sets the
// dialogs); may be set on any thread before the first use
void SetDmodMySQLSlots(std::function<void(TdmodMySQL*)> filler);
