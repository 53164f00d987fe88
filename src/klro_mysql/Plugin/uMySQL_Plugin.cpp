// The MySQL object module's entry points: its initialisation registers the MySQL schema with the
// schema factory; it holds nothing that its finalisation would have to free.
#include "uKLR_Interface.h"
#include "uKLR_SchemaFactory.h"
#include "uMySQLSchema.h"

KLR_PLUGIN_EXPORT void KLR_InitializeModule() { RegisterSchemaClass(stMySQL, &MY_CreateSchema); }

KLR_PLUGIN_EXPORT void KLR_FinalizeModule() {}
