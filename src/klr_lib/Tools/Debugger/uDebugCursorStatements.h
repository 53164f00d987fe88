// OPEN, FETCH and CLOSE of the cursors the routine declares (the procedure's TCursorInfo records)
#pragma once

#include <vector>

#include "uDebugDMLStatements.h"

struct TCursorInfo;

// OPEN: CursorName names the cursor. ROW_COUNT becomes 1 when the cursor has a row, else 0.
class TDebugCursorOpenStatement : public TDebugDMLStatement {
public:
    QString GetStatementPlan() override { return Plan; }
    // The plan of the cursor's SELECT, without opening it
    void PrepareStatement() override;

    QString Plan;
    QString CursorName;

public:
    TDebugCursorOpenStatement() = default;

protected:
    void DoExecute() override;
};

// FETCH ... INTO: Text is the cursor's name. ROW_COUNT tells whether a row came.
class TDebugCursorFetchStatement : public TDebugDMLStatement {
public:
    QString GetStatementPlan() override { return QString(); }
    void PrepareStatement() override {}
    void AddIntoVariable(TDebugVariable* variable) { IntoVariables.push_back(variable); }

    std::vector<TDebugVariable*> IntoVariables;

public:
    TDebugCursorFetchStatement() = default;

protected:
    void DoExecute() override;
};

// CLOSE: Text is the cursor's name. The server cursor stays with the record.
class TDebugCursorCloseStatement : public TDebugSingleStatement {
public:
    TDebugCursorCloseStatement() = default;

protected:
    void DoExecute() override;
};
