// The test data generator module's entry points: its initialisation creates and registers the
// module object, its finalisation releases the library's reference to it.
#include "uKLR_Interface.h"
#include "uTestDataGeneratorModule.h"

KLR_PLUGIN_EXPORT void KLR_InitializeModule() { TDG_InitializeModule(); }

KLR_PLUGIN_EXPORT void KLR_FinalizeModule() { TDG_FinalizeModule(); }
