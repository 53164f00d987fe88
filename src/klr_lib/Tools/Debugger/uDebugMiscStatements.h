// EXIT, SUSPEND, labels, LEAVE and BREAK, EXCEPTION, POST_EVENT and the savepoint statements
#pragma once

#include <memory>

#include "uDebugBase.h"
#include "uKLR_Statement.h"


// EXIT: the routine ends
class TDebugExitStatement : public TDebugSingleStatement {
public:
    TDebugStatement* Execute() override { return nullptr; }

public:
    TDebugExitStatement() = default;
};

// SUSPEND: reports that the output parameters go to the client, then goes on
class TDebugSuspendStatement : public TDebugSingleStatement {
public:
    TDebugSuspendStatement() = default;

protected:
    void DoExecute() override;
};

// A label before a loop; Text is its name. Does nothing when run.
class TDebugLabelStatement : public TDebugSingleStatement {
public:
    QString GetLabelName() const { return Text; }

public:
    TDebugLabelStatement() = default;
};

// LEAVE and BREAK; Text is the target label's name, or empty for the innermost loop
class TDebugBreakStatement : public TDebugSingleStatement {
public:
    TDebugStatement* Execute() override;

public:
    TDebugBreakStatement() = default;
};

// EXCEPTION: Text is the exception's name
class TDebugRaiseExceptionStatement : public TDebugSingleStatement {
public:
    // Makes the exception the routine's and answers the first WHEN handler that may handle it
    TDebugStatement* Execute() override;

    QString ExceptionMessage;   // as defined in the database
    QString MessageExpression;  // written in the statement; empty when none

public:
    TDebugRaiseExceptionStatement() = default;

protected:
    void DoExecute() override;
};

// POST_EVENT: Text is the expression of the event's name; nothing is sent to the server
class TDebugPostEventStatement : public TDebugSingleStatement {
public:
    TDebugPostEventStatement() = default;

protected:
    void DoExecute() override;
};

// The savepoint statements: Text is the savepoint's name. Each runs on the server in the debug
// transaction, through its server statement, before it reports.
class TDebugSavepointBaseStatement : public TDebugSingleStatement {
public:
    ~TDebugSavepointBaseStatement() override;
    // The server statement, made on first use in the procedure's transaction
    TKLR_Statement* GetQ();
    TKLR_Statement* ServerStatement() const { return m_serverStatement.get(); }

public:
    TDebugSavepointBaseStatement() = default;

protected:
    // Runs `command` followed by the name, quoted by the dialect's rules
    void RunOnServer(const QString& command);

private:
    std::unique_ptr<TKLR_Statement> m_serverStatement;
};

class TDebugCreateSavepointStatement : public TDebugSavepointBaseStatement {
public:
    // Cleared by Reset, not by ResetExecute: a second run of the same tree recreates
    bool Created = false;
    void Reset() override;

public:
    TDebugCreateSavepointStatement() = default;

protected:
    void DoExecute() override;
};

class TDebugReleaseSavepointStatement : public TDebugSavepointBaseStatement {
public:
    TDebugReleaseSavepointStatement() = default;

protected:
    void DoExecute() override;
};

class TDebugRollbackSavepointStatement : public TDebugSavepointBaseStatement {
public:
    TDebugRollbackSavepointStatement() = default;

protected:
    void DoExecute() override;
};
