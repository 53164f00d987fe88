// The Oracle object module's entry points: its initialisation registers the Oracle schema with
// the schema factory; its finalisation has nothing to undo (the module's tables are constants).
// The Oracle GUI adds its module start here.
#include "uKLR_Interface.h"
#include "uKLR_SchemaFactory.h"
#include "uORCLSchema.h"

KLR_PLUGIN_EXPORT void KLR_InitializeModule() { RegisterSchemaClass(stOracle, &klrorcl::ORCL_CreateSchema); }

KLR_PLUGIN_EXPORT void KLR_FinalizeModule() {}
