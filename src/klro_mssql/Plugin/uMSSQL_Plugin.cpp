// The MS SQL Server object module's entry points: its initialisation registers the SQL Server
// schema with the schema factory; its finalisation has nothing to undo (the module's tables are
// constants).
#include "uKLR_Interface.h"
#include "uKLR_SchemaFactory.h"
#include "uMSSQLSchema.h"

KLR_PLUGIN_EXPORT void KLR_InitializeModule() { RegisterSchemaClass(stMSSQL, &MS_CreateSchema); }

KLR_PLUGIN_EXPORT void KLR_FinalizeModule() {}
