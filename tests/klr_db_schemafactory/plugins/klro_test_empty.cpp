// A test object module whose initialisation registers no schema class
#include "uKLR_Interface.h"

KLR_PLUGIN_EXPORT void KLR_InitializeModule() {}
