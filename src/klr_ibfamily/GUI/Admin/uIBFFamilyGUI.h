// The values in which the administration side of the InterBase and the Firebird module differ
// (TIBFamilyGUI): one constant per module (kIBFamilyGUI in klro_ib, kFBFamilyGUI in klro_fb),
// handed to the shared registrations, node actions and GUI factory of klr_ibfamily_gui.
//
// The shared templates take a module's kinds record as their parameter: the module classes the
// shared code makes or casts to (List, Registration, Server, Session, Database, File, ShadowFile,
// User, Actions) and three answers, Values() (the module's constant), TheList() (the module's
// registered-database list, nil outside the module's run) and NodeActions() (its data module).
#pragma once

#include "uKLR_Types.h"

struct TIBFamilyGUI {
    TKLR_ConnectionType ConnectionType;
    TKLR_SchemaType SchemaType;
    // The registered-database files below "EM" and the secret-store prefix of their passwords
    const char* CurrentFile;
    const char* LegacyFile;
    const char* SecretPrefix;
    // The setting giving the upper-case option of a new registration
    const char* UpperCaseSetting;
    // Raised when the database layer answers no connection of the module's type
    const char* NoConnectionText;
    // The class named in the database object's refusal ("TIBDatabase")
    const char* DatabaseClassName;
    // The factory's name in its refusals ("IB GUI Factory")
    const char* FactoryName;
    // The "don't show again" identifier of the server log question
    const char* ServerLogDialogID;
    // The module's help file
    const char* HelpFile;
    // The navigator's management folder, and whether the monitors' "Activity" folder and their
    // actions exist, and among them the memory monitor's (Firebird keeps no memory pools)
    const char* MaintenanceCaption;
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
