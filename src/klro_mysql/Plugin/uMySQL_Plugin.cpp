// The MySQL object module's entry points: its initialisation registers the MySQL schema with the
// schema factory, makes the registered-database list and registers the GUI factory; its
// finalisation undoes that.
#include "uKLR_Interface.h"
#include "uMySQLGUIFactory.h"

KLR_PLUGIN_EXPORT void KLR_InitializeModule() { MY_InitializeModule(); }

KLR_PLUGIN_EXPORT void KLR_FinalizeModule() { MY_FinalizeModule(); }
