// IF ... THEN [... ELSE]: Text is "?" followed by the condition; the first child is the THEN
// statement, the second (optional) the ELSE statement.
#pragma once

#include "uDebugBase.h"

class TDebugIfThenStatement : public TDebugConditionalStatement {
public:
    // Entered: evaluates the condition and answers the chosen branch; a finished branch comes
    // back here and the statement after the IF follows
    TDebugStatement* Execute() override;
    // A third child is an internal error
    void AddStatement(TDebugStatement* statement) override;
    void ResetExecute() override;

    TDebugStatement* ThenStatement() const { return m_statements.empty() ? nullptr : m_statements[0]; }
    TDebugStatement* ElseStatement() const { return m_statements.size() < 2 ? nullptr : m_statements[1]; }
    bool ConditionDone = false;

public:
    TDebugIfThenStatement() = default;
};
