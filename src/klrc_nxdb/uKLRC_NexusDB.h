// The entry-point record of the NexusDB connectivity library (ctNexusDB)
#pragma once

#include "uKLR_ConnectivityFactory.h"

TKLR_ConnectivityDLLEntryPoints KLR_NexusDBEntryPoints();
void KLR_RegisterNexusDBEntryPoints();
