// The entry points of klrm_sm.so. The module manager loads every klrm_ library and calls them;
// the compare engine needs no set-up of its own, and the tool windows that register modules
// here come with their own units.
#include "uKLR_Interface.h"

KLR_PLUGIN_EXPORT void KLR_InitializeModule() {}
KLR_PLUGIN_EXPORT void KLR_FinalizeModule() {}
