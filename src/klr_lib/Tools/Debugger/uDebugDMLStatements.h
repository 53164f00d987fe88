// INSERT, UPDATE, DELETE and SELECT ... INTO: statements that run SQL on the server in the
// procedure's transaction, with variables bound as parameters. RowsAffected is what the procedure
// copies into ROW_COUNT.
#pragma once

#include <memory>
#include <vector>

#include "uDebugBase.h"
#include "uKLR_Statement.h"
#include "uKLR_StringList.h"


class TDebugDMLStatement : public TDebugSingleStatement, public IDebugRowsAffected {
public:
    int32_t GetRowsAffected() const override { return RowsAffected; }
    void ResetExecute() override;
    // The server's plan text
    virtual QString GetStatementPlan() = 0;
    // Prepares the SQL on the server
    virtual void PrepareStatement() = 0;

    // 0 at creation, -1 after ResetExecute
    int32_t RowsAffected = 0;

public:
    TDebugDMLStatement() = default;
};

// INSERT, UPDATE and DELETE: Text is the SQL with variables as parameters
class TDebugDMLCommandStatement : public TDebugDMLStatement {
public:
    ~TDebugDMLCommandStatement() override;
    QString GetStatementPlan() override;
    // Makes the server statement, prepares the text with NULL parameters rewritten, binds
    void PrepareStatement() override;
    void ResetExecute() override;
    // The category of the runtime messages
    virtual QString GetMsgType() const = 0;
    TKLR_Statement* ServerStatement() const { return m_serverStatement.get(); }

public:
    TDebugDMLCommandStatement() = default;

protected:
    TKLR_Statement* GetDMLStatement();
    void DoExecute() override;
    void ReleaseServerStatement();
    std::unique_ptr<TKLR_Statement> m_serverStatement;
};

class TDebugInsertDMLStatement : public TDebugDMLCommandStatement {
public:
    QString GetMsgType() const override { return QStringLiteral("Insert"); }

public:
    TDebugInsertDMLStatement() = default;
};

class TDebugUpdateDMLStatement : public TDebugDMLCommandStatement {
public:
    QString GetMsgType() const override { return QStringLiteral("Update"); }

public:
    TDebugUpdateDMLStatement() = default;
};

class TDebugDeleteDMLStatement : public TDebugDMLCommandStatement {
public:
    QString GetMsgType() const override { return QStringLiteral("Delete"); }

public:
    TDebugDeleteDMLStatement() = default;
};

// SELECT ... INTO: Text is the SELECT the server runs; one INTO variable per column. ROW_COUNT
// becomes 1 when a row was found and 0 when none.
class TDebugSelectIntoDMLStatement : public TDebugDMLStatement {
public:
    QString GetStatementPlan() override { return Plan; }
    void PrepareStatement() override;

    void AddIntoVariable(TDebugVariable* variable) { IntoVariables.push_back(variable); }
    // Accepted and not stored
    void AddInputExpression(const QString& expression) {}

    std::vector<TDebugVariable*> IntoVariables;
    KStringList InputExpressions;
    QString Plan;

public:
    TDebugSelectIntoDMLStatement() = default;

protected:
    void DoExecute() override;
};
