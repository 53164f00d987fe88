// The InterBase object module's entry points: its initialisation registers the InterBase schema
// with the schema factory; its finalisation frees the server version table.
#include "uIBSDatabase.h"
#include "uIBVersion.h"
#include "uKLR_SchemaFactory.h"

KLR_PLUGIN_EXPORT void KLR_InitializeModule() { RegisterSchemaClass(stInterBase, &IBS_CreateSchema); }

KLR_PLUGIN_EXPORT void KLR_FinalizeModule() { FreeVersionTable(); }
