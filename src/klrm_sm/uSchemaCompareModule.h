// The schema compare tool module: "Database Compare..." on the main toolbar (btnSchemaCompare)
// and in the Tools menu opens the compare wizard; "Compare..." in the navigator's popups opens
// the wizard with the schema's session for a schema node, or the quick compare for an object or
// a folder.
#pragma once

#include "uSchemaToolModule.h"

class TSchemaCompareModule : public TSchemaToolModule {
public:
    TSchemaCompareModule();
    void SchemaCompareOnClick(QAction* sender);
    void SingleObjectCompareClick();

protected:
    void SchemaToolClick(QAction* sender) override { SchemaCompareOnClick(sender); }
    void SingleObjectToolClick() override { SingleObjectCompareClick(); }
};

// The library's entry points (the plug-in calls them)
void SC_InitializeModule();
void SC_FinalizeModule();
