// The entry-point record of the MS SQL Server connectivity library (ctMSSQL)
#pragma once

#include "uKLR_ConnectivityFactory.h"

TKLR_ConnectivityDLLEntryPoints KLR_MSSQLEntryPoints();
void KLR_RegisterMSSQLEntryPoints();
