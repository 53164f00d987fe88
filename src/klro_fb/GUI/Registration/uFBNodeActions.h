// The actions and popup menus of the Firebird server and database nodes and the slots through
// which they open windows (the family's TNodeActionsT), as the registrations see them. The data
// module (TdmodFirebird, dmFirebird.h) is the one instance. Main thread only.
#pragma once

#include "uFBGUIKinds.h"
#include "uIBFNodeActions.h"

class TFBNodeActions : public TNodeActionsT<TFBGUIKinds> {
protected:
    TFBNodeActions() = default;
    ~TFBNodeActions() = default;
};

// The module's node actions: the data module, made on first use
TFBNodeActions* FBServerNodeActions();
