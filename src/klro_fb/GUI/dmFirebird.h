// The actions and popup menus of the Firebird server and database nodes of the Enterprise
// Manager (pmFBServer, pmFBDatabase) and the actions behind the navigator's "Maintenance" nodes
// (TdmodFirebird): the family's node module (uIBFNodeModule.h, where targets, slots and owned
// windows are told). No monitor actions and no "Disconnect": "Connect" on a connected database
// runs "Connect As...". The windows of the actions come with their parts, through the slots; an
// empty slot hides its action. One instance, made on first use by dmodFirebird() and freed with
// the module. Main thread only.
#pragma once

#include "uFBNodeActions.h"
#include "uFBRegistration.h"
#include "uIBFNodeModule.h"

class TdmodFirebird : public TNodeModuleT<TFBGUIKinds> {
    Q_OBJECT
public:
    TdmodFirebird();
};

// The single data module, made on first use
TdmodFirebird* dmodFirebird();
// Frees it (the module's finalisation); the next dmodFirebird() makes a new one
void FreeDmodFirebird();
