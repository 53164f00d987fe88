// The InterBase module's GUI factory (TIBGUIFactory): the family's table-driven factory
// (uKLR_TableGUIFactory.h) with every InterBase-specific frame and object that server-neutral code asks
// for by category and identifier (the identifiers of uKLR_GUIFactoryIDs.h), the debugger's parser
// and the server registration. Frames are parented to the owner passed in; everything else
// belongs to the caller. The database-level request answers nil.
//
// The module's start (IB_InitializeModule) makes the registered-database list, registers the
// schema class and this factory for the InterBase types; its end (IB_FinalizeModule) undoes it.
#pragma once

#include "uKLR_TableGUIFactory.h"

class TIBGUIFactory : public TTableGUIFactory {
public:
    TIBGUIFactory();

    TDebugProcedure* GetDebugProcedure(IKLR_Schema* schema) override;
    TKLR_ServerRegistrationBase* GetServerRegistration() override;
};

// The module's start and end. A registered-database file that cannot be read does not stop the
// start: its error is shown once through the prompter, and the file is left as it is.
void IB_InitializeModule();
void IB_FinalizeModule();
// The factory while the module runs
TIBGUIFactory* IBGUIFactory();
