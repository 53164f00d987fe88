// The Firebird object module's entry points: its initialisation registers the Firebird schema
// with the schema factory; its finalisation frees the server version table.
#include "uFBSchema.h"
#include "uFBVersion.h"
#include "uKLR_Interface.h"
#include "uKLR_SchemaFactory.h"

KLR_PLUGIN_EXPORT void KLR_InitializeModule() { RegisterSchemaClass(stFirebird, &FB_CreateSchema); }

KLR_PLUGIN_EXPORT void KLR_FinalizeModule() { klrfb::FreeVersionTable(); }
