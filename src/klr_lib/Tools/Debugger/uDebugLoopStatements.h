// Loops: WHILE ... DO, FOR SELECT ... INTO ... DO and FOR EXECUTE STATEMENT ... INTO ... DO. A
// loop has one child, its DO statement (the body). Execute is the same call when the loop is
// entered and when its body has finished: the body is reset, the pass counted, EndLoop asked.
#pragma once

#include <memory>
#include <vector>

#include "uDebugBase.h"
#include "uKLR_Statement.h"


class TDebugLoopStatement : public TDebugCompoundStatement {
public:
    TDebugStatement* Execute() override;
    void ResetExecute() override;

    TDebugStatement* Body() const { return m_statements.empty() ? nullptr : m_statements.front(); }
    // How many times the loop was asked whether to go on
    int32_t Passes = 0;

public:
    TDebugLoopStatement() = default;

protected:
    // True when the loop must stop; asked before every pass through the body
    virtual bool EndLoop() = 0;
    // The internal error for a second DO statement
    void AddSingleStatement(TDebugStatement* statement, const char* message);
};

// WHILE: Text is "?" followed by the condition
class TDebugWhileDoStatement : public TDebugLoopStatement {
public:
    void AddStatement(TDebugStatement* statement) override;

public:
    TDebugWhileDoStatement() = default;

protected:
    bool EndLoop() override;
};

// FOR SELECT: Text is the SELECT with variables as parameters; one INTO variable per column
class TDebugForSelectDoStatement : public TDebugLoopStatement {
public:
    ~TDebugForSelectDoStatement() override;
    void AddStatement(TDebugStatement* statement) override;
    void ResetExecute() override;

    // The SQL text to run
    virtual QString GetSQLExpression() { return Text; }
    // Obtains the plan of GetSQLExpression without running the loop
    virtual void PrepareStatement();

    void AddIntoVariable(TDebugVariable* variable) { IntoVariables.push_back(variable); }
    std::vector<TDebugVariable*> IntoVariables;
    // The query of the current run; nil outside a run
    TKLR_Dataset* Dataset() const { return m_dataset.get(); }
    QString Plan;

public:
    TDebugForSelectDoStatement() = default;

protected:
    bool EndLoop() override;
    // Copies the current row into the INTO variables, unless the query is at its end
    void DoExecute() override;
    // Opens the query on first use in a run
    TKLR_Dataset* GetDataset();
    std::unique_ptr<TKLR_Dataset> m_dataset;
};

// FOR EXECUTE STATEMENT: Text is the expression that gives the SQL text
class TDebugForExecuteDoStatement : public TDebugForSelectDoStatement {
public:
    // The evaluated expression; PrepareStatement prepares it too
    QString GetSQLExpression() override;

public:
    TDebugForExecuteDoStatement() = default;
};
