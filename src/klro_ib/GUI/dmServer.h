// The actions and popup menus of the InterBase server and database nodes of the Enterprise
// Manager, and the actions behind the InterBase nodes of the database navigator (TdmodServer):
// the family's node module (uIBFNodeModule.h, where targets, slots and owned windows are told),
// with the InterBase windows in its slots. One instance, made on first use by dmodServer() and
// freed with the module. Main thread only.
#pragma once

#include "uIBDatabaseRegistration.h"
#include "uIBFNodeModule.h"
#include "uIBNodeActions.h"
#include "uIBServerRegistration.h"

class TdmodServer : public TNodeModuleT<TIBGUIKinds> {
    Q_OBJECT
public:
    TdmodServer();
};

// The single data module, made on first use
TdmodServer* dmodServer();
// Frees it (the module's finalisation); the next dmodServer() makes a new one
void FreeDmodServer();
