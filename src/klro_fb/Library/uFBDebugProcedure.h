// The Firebird procedure language for the debugger engine and the syntax check.
//
// TDebugProcedureFb is the Firebird module's debug procedure: the family's parser
// (uIBFDebugProcedure.h) with the Firebird schema's answers. BIGINT variables come with the
// schema's feature 2 (from Firebird 1.5), BOOLEAN variables with a Firebird 3 schema; the server
// refuses savepoint statements in procedures, so they are unknown commands; EXECUTE STATEMENT (feature 4),
// initial values (5), DECLARE without VARIABLE (6), cursors (7), RETURNING ... INTO (8), LEAVE with the warning on BREAK (9) and labels (10) follow the schema's
// features; the schema's dialect sets the precision of NUMERIC and DECIMAL written without one. A
// schema of another kind (or none) answers as the oldest Firebird in dialect 3.
//
// The caller owns it, binds it to the schema (SetSchema) and the procedure's parameters
// (AddParameters), calls Reset and then CreateExecutionTree.
#pragma once

#include "uIBFDebugProcedure.h"

class TFBSchema;

class TDebugProcedureFb : public TIBFDebugProcedure {
public:
    TDebugProcedureFb();
    ~TDebugProcedureFb() override;

    // SQLCODE, GDSCODE and ROW_COUNT are answered without the server, the rest as the family's
    void EvalExpression(const QString& expression, QVariant& value, int32_t& status, TKLR_Datatype datatype) override;
    // The family's reset, then ROW_COUNT 0
    void Reset() override;

protected:
    bool BooleanVariables() override;
    bool BigIntVariables() override;
    bool SavepointStatements() override { return false; }
    bool DeclareWithoutVariable() override { return Feature(6); }
    bool BreakStatements() override { return true; }
    bool LeaveStatements() override { return Feature(9); }
    bool Labels() override { return Feature(10); }
    bool InitialValues() override { return Feature(5); }
    bool ExecuteStatements() override { return Feature(4); }
    bool Cursors() override { return Feature(7); }
    bool ReturningInto() override { return Feature(8); }
    int Dialect() override;
    const char* QueryMarker() const override { return "TDebugProcedureFb"; }
    // From Firebird 2 the server takes NEXT VALUE FOR in a select list only in parentheses
    QString ValueQueryText(const QString& text) override;

private:
    TFBSchema* Schema();
    // The schema's numbered feature; none without a Firebird schema
    bool Feature(int feature);
};
