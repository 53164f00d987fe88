// The procedure language of the InterBase family for the debugger engine and the syntax check.
//
// TIBFDebugProcedure is the one parser both object modules derive their debug procedure from: a
// hand-written parser of the procedure language (the body of a stored procedure: local variable
// declarations and a BEGIN..END block) that builds the engine's statement tree, declares the local
// variables, reports syntax problems as messages with a level and a source position, and evaluates
// expressions by sending small SELECT statements to the server. Syntax problems never raise: they
// become messages and the parse goes on where the grammar allows; more than 25 messages stop it
// with "Too many errors - aborting.".
//
// What the language of the module's server allows (variable types, statements) and the dialect
// come from the module's hooks; the stored procedures and exceptions it checks names against come
// from the schema's lists.
//
// Threads: runs on its caller's thread; evaluation uses the schema's connection.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QStringList>

#include "uDebugProcedure.h"
#include "uKLR_MessageList.h"

class IKLR_Exception;

class TIBFDebugProcedure : public TDebugProcedure {
public:
    TIBFDebugProcedure();
    ~TIBFDebugProcedure() override;

    // Parses the body into the tree under this procedure: declarations, the statements of the
    // outer block, then the report of unused and uninitialised variables. Runs after Reset.
    void CreateExecutionTree(const QString& source) override;
    // Literals on the client, the rest as "select <expression> from RDB$DATABASE" or, for a
    // condition ("?" first), as a count that is 1 when it holds. Server errors pass on.
    void EvalExpression(const QString& expression, QVariant& value, int32_t& status, TKLR_Datatype datatype) override;
    // Remembers the name of every SAVEPOINT statement added, upper-cased
    void StatementAdded(TDebugStatement* statement) override;
    // The inherited record, then the context variables GDSCODE and SQLCODE and, for a user
    // exception (SQLCODE -836), the exception's name from the schema by its number
    void ExceptionRaised(const std::exception& exception) override;
    using TDebugProcedure::ExceptionRaised;
    // The inherited reset, then the savepoint names and the stop flag
    void Reset() override;
    // TRUE, FALSE and UNKNOWN where BOOLEAN is a variable type
    bool IsLiteralWord(const QString& upperWord) override;

    void AddSavepointName(const QString& name) { m_savepointNames.append(name); }
    const QStringList& SavepointNames() const { return m_savepointNames; }

    // The level of message i of Messages
    TMessageLevel MessageLevel(int index) const;
    // Every message with its level, in order
    void GetMessageList(TMessageList& out) const;

    // The parser's state, for the tests
    int TokenPosition() const { return m_position; }
    TDebugMultiStatement* CurrentContainer() const { return m_container; }
    bool Stopped() const { return m_stop; }

protected:
    // The module's language switches: BOOLEAN and BIGINT as variable types, the SAVEPOINT,
    // RELEASE SAVEPOINT and ROLLBACK TO SAVEPOINT statements
    virtual bool BooleanVariables() = 0;
    virtual bool BigIntVariables() = 0;
    virtual bool SavepointStatements() = 0;
    // DECLARE without VARIABLE; BREAK; LEAVE with the warning that BREAK is deprecated; labels
    // before loops and LEAVE or BREAK naming one. None unless the module says so.
    virtual bool DeclareWithoutVariable() { return false; }
    virtual bool BreakStatements() { return false; }
    virtual bool LeaveStatements() { return false; }
    virtual bool Labels() { return false; }
    // An initial value after the type: "=" value or DEFAULT value
    virtual bool InitialValues() { return false; }
    // EXECUTE STATEMENT expression [INTO variables]
    virtual bool ExecuteStatements() { return false; }
    // DECLARE [VARIABLE] name CURSOR FOR (select), OPEN, FETCH ... INTO, CLOSE
    virtual bool Cursors() { return false; }
    // INSERT ... RETURNING columns INTO variables: the variables after the second INTO are assigned
    virtual bool ReturningInto() { return false; }
    // 1 or 3: the precision of NUMERIC and DECIMAL written without one
    virtual int Dialect() = 0;
    // The comment that marks the evaluation queries as the debugger's
    virtual const char* QueryMarker() const = 0;
    // The value expression as the server's "select ... from RDB$DATABASE" takes it
    virtual QString ValueQueryText(const QString& text) { return text; }

    void AfterCreate() override;
    // Statements while the container is `container`, the parse not stopped and tokens remain
    void CreateExecutionNodes(TDebugMultiStatement* container);
    // One local variable declaration; the position stands on the variable's name and is left
    // on the last token of its datatype
    void AddVariableFromSource();
    // The initial value of `variable`; the position stands on the value and is left on its last
    // word (before the ";" when there is none)
    void ReadInitialValue(TDebugVariable* variable);
    // One cursor declaration; the position stands on the cursor's name and is left before the ";"
    void AddCursorFromSource();

private:
    class TParseEnd;

    // Tokens
    int Count() const { return Words.Count(); }
    bool AtEnd() const { return m_position >= Words.Count(); }
    const QString& Word(int index) const;  // raises TParseEnd past the last token
    bool Is(int index, const char* upperWord) const;
    TSourceInfoRef InfoAt(int index) const;
    TSourceInfoRef LastInfo() const;

    // Messages
    void Msg(TMessageLevel level, const TSourceInfoRef& at, const QString& text);
    void Expect(const QString& expected, int at);
    void ExpectFound(const QString& expected, const QString& found, int at);
    void Undeclared(int at);
    void SyncLevels() const;
    // The end-of-file message at the last token and the stop flag, once the tokens are passed
    bool EndCheck();
    // Expects ";" at the position
    void NeedsSemicolon();
    // With 26 messages or more: the warning "Too many errors - aborting." and the stop flag
    bool TooManyMessages();

    // Statements
    void ParseStatement();
    void ParseOneStatement();  // the DO, THEN or ELSE statement of a node
    template <class T>
    T* NewNode(const QString& text, const TSourceInfoRef& at);
    void Terminator();
    void ParseAssignment();
    void ParseBegin();
    void ParseEnd();
    void ParseSelect(bool forLoop, int keyword, int firstItem, bool selectWritten);
    void ParseFor();
    void ParseSuspend();
    void ParseExit();
    void ParseLeave();
    void ParseExecuteStatement();
    void ParseCursorStatement();
    void ParseLabel();
    void ParseExecuteProcedure();
    void ParseIf();
    void ParseElse();
    void ParseWhile();
    void ParseException();
    void ParsePostEvent();
    template <class T>
    void ParseDML();
    void ParseWhen();
    void ParseSavepoint();
    void ParseReleaseSavepoint();
    void ParseRollbackSavepoint();
    void ParseSavepointName(bool create, int keyword);
    QString JoinWords(int from, int to, bool dml);
    QString Expression(const QString& endWord, bool warnAboutColons);
    void ReportUsage();

    // What the parser asks of the database
    bool ProcedureExists(const QString& name);
    IKLR_Exception* FindException(const QString& name);

    int m_position = 0;
    TDebugMultiStatement* m_container = nullptr;
    bool m_stop = false;
    QStringList m_savepointNames;
    mutable std::vector<TMessageLevel> m_levels;
};
