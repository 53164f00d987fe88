// The InterBase module's values and classes for the shared administration templates of
// klr_ibfamily_gui (uIBFFamilyGUI.h).
#pragma once

#include "uIBFFamilyGUI.h"

// Declarations are enough, since TIBGUIKinds merely names these classes and returns pointers.
class TDatabaseList;
class TDatabaseRegistration;
class TIBServerRegistration;
class TIBDatabaseSession;
class TIBDatabase;
class TIBSFile;
class TIBSShadowFile;
class TIBSUser;
class TIBNodeActions;

// The values are positional and must follow the member order of TIBFamilyGUI. Swapping two
// neighbouring strings or booleans would still compile.
inline constexpr TIBFamilyGUI kIBFamilyGUI{
    {ctInterBase,
     stInterBase,
     "ibdbs27.klr",
     "ibdbs20.klr",
     "registereddatabase/ibdbs27/",
     "No connection of the InterBase connection type is available.",
     "REGOPTION.UPPERCASEIDENTIFIERS",
     "IBUseUpperCaseByDefault",
     "1",
     "Administration & Maintenance"},
    "TIBDatabase",
    "IB GUI Factory",
    "server.interbase.serverlog.get",
    "klr_ib.chm",
    true,
    true,
    true,
    "dmodServer",
    "pmServer",
    "pmDatabase",
};

// The one template argument of the shared administration classes: they reach this module's types
// through the aliases and its values and single objects through the static functions.
struct TIBGUIKinds {
    using List = TDatabaseList;
    using Registration = TDatabaseRegistration;
    using Server = TIBServerRegistration;
    using Session = TIBDatabaseSession;
    using Database = TIBDatabase;
    using File = TIBSFile;
    using ShadowFile = TIBSShadowFile;
    using User = TIBSUser;
    using Actions = TIBNodeActions;
    static const TIBFamilyGUI& Values() { return kIBFamilyGUI; }
    static TDatabaseList* TheList();
    // Answers the data module, which is made by the first call.
    static TIBNodeActions* NodeActions();
};
