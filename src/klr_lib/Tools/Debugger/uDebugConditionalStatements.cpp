/*
 * Runs an IF by evaluating its condition on entry and using ConditionDone to tell that entry from
 * the return of a finished branch.
 */
#include "uDebugConditionalStatements.h"

#include "uDebugProcedure.h"
#include "uDebugServerAccess.h"

void TDebugIfThenStatement::AddStatement(TDebugStatement* statement) {
    // Checked before the append, so a refused statement leaves both branches untouched.
    if (m_statements.size() >= 2)
        throw EDebuggerInternalError(QStringLiteral("Cannot add a third statement to an IF...THEN[...ELSE] statement"));
    TDebugConditionalStatement::AddStatement(statement);
}

void TDebugIfThenStatement::ResetExecute() {
    TDebugConditionalStatement::ResetExecute();
    ConditionDone = false;
}

TDebugStatement* TDebugIfThenStatement::Execute() {
    auto next = [this]() -> TDebugStatement* { return Parent() ? Parent()->Execute() : nullptr; };
    if (ConditionDone) return next();
    bool holds = false;
    try {
        holds = DebugServer::ConditionHolds(m_procedure, Text);
    } catch (const std::exception& e) {
        return DebugServer::StepFailed(this, e);
    }
    ConditionDone = true;
    TDebugStatement* branch = holds ? ThenStatement() : ElseStatement();
    if (branch) return branch;
    // A false condition without ELSE enters no branch, so no child will return here and the flag
    // goes down again.
    ConditionDone = false;
    return next();
}
