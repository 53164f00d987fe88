// The Firebird module's GUI factory (TFBGUIFactory): the family's table-driven factory with the
// Firebird rows and texts ("FB GUI Factory"), the debugger's parser (TDebugProcedureFb) and the
// server registration (TFBServerRegistration). A row whose page is not part of the module yet
// answers nil; the database-level request raises "Abstract error".
//
// The module's start (FB_InitializeModule) registers the schema class, makes the
// registered-database list and registers this factory for the Firebird schema type; its end
// (FB_FinalizeModule) unregisters the factory before freeing it, then frees the data module, the
// list and the server version table.
#pragma once

#include "uKLR_TableGUIFactory.h"

class TFBGUIFactory : public TTableGUIFactory {
public:
    TFBGUIFactory();

    TDebugProcedure* GetDebugProcedure(IKLR_Schema* schema) override;
    TKLR_ServerRegistrationBase* GetServerRegistration() override;
};

// The module's start and end. A registered-database file that cannot be read does not stop the
// start: its error is shown once through the prompter, and the file is left as it is.
void FB_InitializeModule();
void FB_FinalizeModule();
// The factory while the module runs
TFBGUIFactory* FBGUIFactory();
