// TProcSyntaxChecker: the syntax check of an InterBase stored procedure before it is saved, with
// the procedure parser of the debugger (TDebugProcedureIB); the family's TProcSyntaxCheckerT
// (uIBFProcSyntaxChecker.h). Counted: hold it in an IPtr from its creation. The procedure is not
// counted and must outlive the checker.
#pragma once

#include "uIBDebugProcedure.h"
#include "uIBFProcSyntaxChecker.h"

class IKLR_IBStoredProcedure;

class TProcSyntaxChecker : public TProcSyntaxCheckerT<TDebugProcedureIB, IKLR_IBStoredProcedure> {
public:
    using TProcSyntaxCheckerT::TProcSyntaxCheckerT;
};

extern template class TProcSyntaxCheckerT<TDebugProcedureIB, IKLR_IBStoredProcedure>;
