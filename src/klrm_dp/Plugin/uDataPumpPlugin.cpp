// The entry points of klrm_dp.so
#include "uDataPumpModule.h"
#include "uKLR_Exceptions.h"

KLR_PLUGIN_EXPORT void KLR_InitializeModule() { DP_InitializeModule(); }
KLR_PLUGIN_EXPORT void KLR_FinalizeModule() { DP_FinalizeModule(); }
