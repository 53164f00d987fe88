// The entry-point record of the Oracle connectivity library (ctOracle)
#pragma once

#include "uKLR_ConnectivityFactory.h"

TKLR_ConnectivityDLLEntryPoints KLR_OracleEntryPoints();
void KLR_RegisterOracleEntryPoints();
