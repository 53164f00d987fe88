// The Firebird module's values and classes for the shared administration templates of
// klr_ibfamily_gui (uIBFFamilyGUI.h).
#pragma once

#include "uIBFFamilyGUI.h"

namespace klrfb {
// Declarations are enough here, as the struct below just names these classes; code that
// instantiates a family template over them needs their full definitions.
class TDatabaseList;
class TDatabaseRegistration;
}  // namespace klrfb
class TFBServerRegistration;
class TFbDatabaseSession;
class TFBDatabase;
class TFBFile;
class TFBShadowFile;
class TFBUser;
class TFBNodeActions;

// Filled by position, so the order must follow TIBFamilyGUI: two neighbouring strings exchanged
// would still compile.
inline constexpr TIBFamilyGUI kFBFamilyGUI{
    {ctFirebird,
     stFirebird,
     "fbdbs27.klr",
     "fbdbs20.klr",
     "registereddatabase/fbdbs27/",
     "No connection of the Firebird connection type is available.",
     "REGOPTION.UPPERCASEIDENTIFIERS",
     "FBUseUpperCaseByDefault",
     "1",
     "Maintenance"},
    "TFBDatabase",
    "FB GUI Factory",
    "server.firebird.serverlog.get",
    "klr_fb.chm",
    true,
    false,
    true,
    "dmodFirebird",
    "pmFBServer",
    "pmFBDatabase",
};

// The template argument through which the family's registration, session and node module templates
// reach the Firebird classes.
struct TFBGUIKinds {
    using List = klrfb::TDatabaseList;
    using Registration = klrfb::TDatabaseRegistration;
    using Server = TFBServerRegistration;
    using Session = TFbDatabaseSession;
    using Database = TFBDatabase;
    using File = TFBFile;
    using ShadowFile = TFBShadowFile;
    using User = TFBUser;
    using Actions = TFBNodeActions;
    static const TIBFamilyGUI& Values() { return kFBFamilyGUI; }
    // Answers the module's current list, which is nil until one has been set or read.
    static klrfb::TDatabaseList* TheList();
    // Answers the data module, and makes it if this is the first request.
    static TFBNodeActions* NodeActions();
};
