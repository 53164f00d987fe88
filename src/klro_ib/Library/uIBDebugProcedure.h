// The InterBase procedure language for the debugger engine and the syntax check.
//
// TDebugProcedureIB is the InterBase module's debug procedure: the family's parser
// (uIBFDebugProcedure.h) with the InterBase schema's answers. The module's GUI factory hands out a
// new TDebugProcedureIB without parent; the caller owns it, binds it to the schema (SetSchema) and
// the procedure's parameters (AddParameters), calls Reset and then CreateExecutionTree. BOOLEAN
// variables follow the options' feature 2 and the savepoint statements feature 3, on an InterBase
// schema only; a Firebird server refuses savepoint statements in procedures and has BIGINT
// variables; the dialect sets the precision of NUMERIC and DECIMAL.
//
// TProcSyntaxChecker (uIBProcSyntaxChecker.h) checks a stored procedure with the same parser
// before it is saved.
#pragma once

#include "uIBFDebugProcedure.h"

class TDebugProcedureIB : public TIBFDebugProcedure {
public:
    TDebugProcedureIB();
    ~TDebugProcedureIB() override;

protected:
    bool BooleanVariables() override { return SchemaSupportsFeature(2); }
    bool BigIntVariables() override { return ServerIsFirebird(); }
    bool SavepointStatements() override { return SchemaSupportsFeature(3) && !ServerIsFirebird(); }
    int Dialect() override;
    const char* QueryMarker() const override { return "TDebugProcedureIB"; }

private:
    bool SchemaSupportsFeature(int feature);
    bool ServerIsFirebird();
};
