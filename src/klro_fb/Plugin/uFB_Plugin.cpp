// The Firebird object module's entry points: its initialisation registers the Firebird schema
// with the schema factory, makes the registered-database list and registers the GUI factory; its
// finalisation undoes it and frees the server version table.
#include "uFBGUIFactory.h"
#include "uKLR_Interface.h"

KLR_PLUGIN_EXPORT void KLR_InitializeModule() { FB_InitializeModule(); }

KLR_PLUGIN_EXPORT void KLR_FinalizeModule() { FB_FinalizeModule(); }
