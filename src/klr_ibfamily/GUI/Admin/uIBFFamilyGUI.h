// The values in which the administration side of the InterBase and the Firebird module differ
// (TIBFamilyGUI): one constant per module (kIBFamilyGUI in klro_ib, kFBFamilyGUI in klro_fb),
// handed to the shared registrations, node actions and GUI factory of klr_ibfamily_gui.
//
// The shared templates take a module's kinds record as their parameter: the module classes the
// shared code makes or casts to (List, Registration, Server, Session, Database, File, ShadowFile,
// User, Actions) and three answers, Values() (the module's constant), TheList() (the module's
// registered-database list, nil outside the module's run) and NodeActions() (its data module).
#pragma once

#include "uKLR_RegistrationT.h"

// The shared registration's values (TKLR_RegistrationValues: connection and schema type, the
// files and secret prefix, the upper-case option's setting, the no-connection text, the
// management folder's caption) and the family's own
struct TIBFamilyGUI : TKLR_RegistrationValues {
    // The class named in the database object's refusal ("TIBDatabase")
    const char* DatabaseClassName;
    // The factory's name in its refusals ("IB GUI Factory")
    const char* FactoryName;
    // The "don't show again" identifier of the server log question
    const char* ServerLogDialogID;
    // The module's help file
    const char* HelpFile;
    // Whether the monitors' "Activity" folder and their actions exist, and among them the memory
    // monitor's (Firebird keeps no memory pools)
    bool ActivityFolder;
    bool MemoryMonitor;
    // Whether the database menu offers "Disconnect" (otherwise "Connect" on a connected database
    // runs "Connect As...")
    bool DisconnectAction;
    // Object names of the data module and its two menus
    const char* ModuleName;
    const char* ServerMenuName;
    const char* DatabaseMenuName;
};
