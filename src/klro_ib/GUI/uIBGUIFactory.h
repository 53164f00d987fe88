// The InterBase module's GUI factory (TIBGUIFactory): every InterBase-specific frame, object and
// registration that server-neutral code asks for by category and identifier (the identifiers of
// uKLR_GUIFactoryIDs.h). Frames are parented to the owner passed in; everything else belongs to
// the caller. An identifier whose class is not part of the module yet answers nil.
//
// The module's start (IB_InitializeModule) makes the registered-database list, registers the
// schema class and this factory for the InterBase types; its end (IB_FinalizeModule) undoes it.
#pragma once

#include "uKLR_GUIFactory.h"

class TIBGUIFactory : public TSchemaGUIFactory {
public:
    TObject* GetGUIFunctionality(int category, int identifier) override;
    QWidget* GetGUIComponent(QWidget* owner, IKLR_Schema* schema, int category, int identifier) override;
    // Not a category of this module: the base's request is answered with nil
    QWidget* GetGUIComponent(QWidget* owner, IKLR_Database* database, int category, int identifier) override;
    QWidget* GetGUIComponent(QWidget* owner, int category, int identifier) override;
    TDebugProcedure* GetDebugProcedure(IKLR_Schema* schema) override;
    TKLR_ServerRegistrationBase* GetServerRegistration() override;
};

// The module's start and end. A registered-database file that cannot be read does not stop the
// start: its error is shown once through the prompter, and the file is left as it is.
void IB_InitializeModule();
void IB_FinalizeModule();
// The factory while the module runs
TIBGUIFactory* IBGUIFactory();
