// The MS SQL Server object module's entry points: its initialisation registers the SQL Server
// schema with the schema factory, then the module's GUI side (its GUI factory and the
// registered-database list); its finalisation undoes the GUI side.
#include "uKLR_Interface.h"
#include "uKLR_SchemaFactory.h"
#include "uMSQLGUIFactory.h"
#include "uMSSQLSchema.h"

KLR_PLUGIN_EXPORT void KLR_InitializeModule() {
    RegisterSchemaClass(stMSSQL, &MS_CreateSchema);
    klrms::MS_InitializeGUI();
}

KLR_PLUGIN_EXPORT void KLR_FinalizeModule() { klrms::MS_FinalizeGUI(); }
