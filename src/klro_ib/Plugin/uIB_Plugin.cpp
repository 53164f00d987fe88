// The InterBase object module's entry points: its initialisation registers the InterBase schema
// with the schema factory, makes the registered-database list and registers the GUI factory; its
// finalisation undoes it and frees the server version table.
#ifdef KLR_IB_ADMIN
#include "uIBGUIFactory.h"
#include "uKLR_Interface.h"

KLR_PLUGIN_EXPORT void KLR_InitializeModule() { IB_InitializeModule(); }

KLR_PLUGIN_EXPORT void KLR_FinalizeModule() { IB_FinalizeModule(); }
#else
#include "uIBSDatabase.h"
#include "uIBVersion.h"
#include "uKLR_SchemaFactory.h"

KLR_PLUGIN_EXPORT void KLR_InitializeModule() { RegisterSchemaClass(stInterBase, &IBS_CreateSchema); }

KLR_PLUGIN_EXPORT void KLR_FinalizeModule() { FreeVersionTable(); }
#endif
