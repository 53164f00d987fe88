// Calls of other routines: EXECUTE PROCEDURE
#pragma once

#include <vector>

#include "uDebugBase.h"
#include "uKLR_StringList.h"

class TDebugProceduralStatement : public TDebugSingleStatement {
public:
    // The next statement without running this one (the windows trace into the called routine)
    TDebugStatement* SkipExecute() { return Parent() ? Parent()->Execute() : nullptr; }

public:
    TDebugProceduralStatement() = default;
};

// EXECUTE PROCEDURE: Text is the called routine's name. Input arguments are evaluated (or taken
// from the variables written as arguments); outputs go to the RETURNING_VALUES variables, read
// by each variable's datatype.
class TDebugExecuteProcedureStatement : public TDebugProceduralStatement {
public:
    void AddInputExpression(const QString& expression) { InputExpressions.Add(expression); }
    void AddInputVariable(TDebugVariable* variable) { InputVariables.push_back(variable); }
    void AddOutputVariable(TDebugVariable* variable) { OutputVariables.push_back(variable); }
    // A variable of the list by name, case-insensitively; nil when none
    static TDebugVariable* GetVar(const QString& name, const std::vector<TDebugVariable*>& list);
    TDebugVariable* InputVar(const QString& name) const { return GetVar(name, InputVariables); }

    std::vector<TDebugVariable*> InputVariables;
    std::vector<TDebugVariable*> OutputVariables;
    KStringList InputExpressions;

public:
    TDebugExecuteProcedureStatement() = default;

protected:
    void DoExecute() override;
};
