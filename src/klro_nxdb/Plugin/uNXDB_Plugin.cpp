// The NexusDB object module's entry points: its initialisation registers the NexusDB schema with
// the schema factory, its finalisation withdraws it.
#include "uKLR_Interface.h"
#include "uKLR_SchemaFactory.h"
#include "uNXDBSchema.h"

KLR_PLUGIN_EXPORT void KLR_InitializeModule() { RegisterSchemaClass(stNexusDB, &klrnxdb::NX_CreateSchema); }

KLR_PLUGIN_EXPORT void KLR_FinalizeModule() { RegisterSchemaClass(stNexusDB, nullptr); }
