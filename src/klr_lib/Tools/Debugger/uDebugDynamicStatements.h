// EXECUTE STATEMENT [... INTO ...]: Text is the expression that gives the SQL text
#pragma once

#include <vector>

#include "uDebugBase.h"

class TDebugExecuteStatement : public TDebugSingleStatement, public IDebugRowsAffected {
public:
    int32_t GetRowsAffected() const override { return RowsAffected; }
    void AddIntoVariable(TDebugVariable* variable) { IntoVariables.push_back(variable); }

    std::vector<TDebugVariable*> IntoVariables;
    QString Plan;
    // 0 at creation; kept between runs
    int32_t RowsAffected = 0;

public:
    TDebugExecuteStatement() = default;

protected:
    void DoExecute() override;
};
