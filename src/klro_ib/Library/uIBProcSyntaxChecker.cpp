/*
 * Instantiates the checker template here, matching the header's extern declaration.
 */
#include "uIBProcSyntaxChecker.h"

#include "uIBFProcSyntaxCheckerImpl.h"
#include "uIBSProcedure.h"

template class TProcSyntaxCheckerT<TDebugProcedureIB, IKLR_IBStoredProcedure>;
