// The actions and popup menus of the InterBase server and database nodes, and the slots through
// which those actions open windows (TIBNodeActions, the family's TNodeActionsT), as the
// registrations that build the nodes see them. The data module (TdmodServer, dmServer.h) makes
// the actions and menus, owns them and is the one instance, reached through IBServerNodeActions();
// the parts that own the windows fill the slots. Main thread only.
#pragma once

#include "uIBFNodeActions.h"
#include "uIBGUIKinds.h"

class TIBNodeActions : public TNodeActionsT<TIBGUIKinds> {
protected:
    TIBNodeActions() = default;
    ~TIBNodeActions() = default;
};

// The module's node actions: the data module, made on first use
TIBNodeActions* IBServerNodeActions();
