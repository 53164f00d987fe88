// The routine being debugged or checked: the root BEGIN..END block of the statement tree, with
// the routine's variables, cursors, context variables, words and messages, the exception being
// handled, the schema and transaction it reaches the server through, and the events the
// debugger windows follow a run with.
//
// Abstract: a server module derives the parser (CreateExecutionTree) and the server-side
// evaluation (EvalExpression). The schema and the transaction belong to the caller; the
// procedure owns its tree, variables, cursors and evaluation dataset.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "uDebugBase.h"
#include "uKLR_StringList.h"

class IKLR_Schema;
class IKLR_StoredProcedure;
class TKLR_Cursor;
class TKLR_Dataset;
class TKLR_Transaction;

enum TDebugProcedureState : uint8_t { psSyntaxCheck, psRuntimeDebugging };

struct TCursorInfo {
    TCursorInfo();
    ~TCursorInfo();
    TCursorInfo(const TCursorInfo&) = delete;
    TCursorInfo& operator=(const TCursorInfo&) = delete;
    QString Name;
    QString SelectSQL;
    TCursorState State = csClosed;
    std::unique_ptr<TKLR_Cursor> Cursor;  // made by the first OPEN
};

class TDebugProcedure;
using TDebugProcedureMessage =
    std::function<void(TDebugProcedure* sender, TDebugStatement* statement, const QString& msgType, const QString& msg)>;
using TDebugProcedureExecDML = std::function<void(TDebugProcedure* sender, TDebugStatement* statement)>;

class TDebugProcedure : public TDebugBeginEndBlock {
public:
    TDebugProcedure();
    ~TDebugProcedure() override;

    // A new procedure of class T without parent, text or source info
    template <class T>
    static std::unique_ptr<T> CreateProcedure() {
        return std::unique_ptr<T>(TDebugStatement::Create<T>(nullptr));
    }

    TWordList Words;
    TWordList Messages;
    KStringList BuiltInFunctions;
    TDebugVariable ScratchVariable;
    TDebugProcedureState State = psSyntaxCheck;
    KStringList ContextVariables;  // NAME=decimal value
    TKLR_Transaction* Transaction = nullptr;  // not owned
    int32_t EndLine = 0;
    TDebugProcedureMessage OnRuntimeMessage;
    TDebugProcedureExecDML OnExecuteDML;
    QString ProcedureName;
    TExceptionInfo ExceptionInfo;

    const std::vector<std::unique_ptr<TDebugVariable>>& Variables() const { return m_variables; }
    const std::vector<std::unique_ptr<TCursorInfo>>& Cursors() const { return m_cursors; }

    // The parser: fills Words and Messages, variables, cursors and the tree
    virtual void CreateExecutionTree(const QString& source) = 0;
    // Evaluates literals; modules ask the server for the rest. Conditions begin with "?" and
    // evaluate to 1 or 0.
    virtual void EvalExpression(const QString& expression, QVariant& value, int32_t& status, TKLR_Datatype datatype);
    virtual void StatementAdded(TDebugStatement* statement) {}
    // A word (upper case) the language takes as a value in expressions beyond NULL and numbers,
    // such as TRUE where it has a boolean type; none here
    virtual bool IsLiteralWord(const QString& upperWord) { return false; }
    virtual void ExecuteDMLStatement(TDebugStatement* statement);
    virtual void ExceptionRaised(const std::exception& exception);
    virtual void ExceptionRaised(const QString& exceptionName, const QString& message);
    void ExceptionRaised(const TExceptionInfo& info) { ExceptionInfo = info; }
    void ExceptionHandled() { ExceptionInfo.ExceptionName.clear(); }
    bool HasUnhandledException() const { return !ExceptionInfo.ExceptionName.isEmpty(); }

    TDebugStatement* Execute() override { return TDebugBeginEndBlock::Execute(); }
    void Reset() override;
    void ResetExecute() override;

    void SetSchema(IKLR_Schema* schema);
    IKLR_Schema* GetSchema() const { return m_schema; }

    void AddParameters(IKLR_StoredProcedure* routine);
    TDebugVariable* NewVariable();
    TDebugVariable* GetVariable(const QString& name);
    bool HasVariablesOfType(TVariableType variableType) const;
    void ClearVariablesList();

    void SetProcVar(const QString& name, int32_t value);
    int32_t GetProcVar(const QString& name) const;
    bool GetIsProcVar(const QString& name) const;

    TCursorInfo* NewCursor();
    TCursorInfo* GetCursor(const QString& name);
    bool HasCursorWithName(const QString& name) const;
    void ClearCursorsList();

    void AddMessage(TMessageLevel level, TSourceInfoRef sourceInfo, const QString& text);
    bool GetHasMessages(TMessageLevels levels) const;
    void AddRuntimeMessage(TDebugStatement* statement, const QString& category, const QString& text);

    // The dataset of every evaluation, made on first use on the schema's connection and bound to
    // Transaction
    TKLR_Dataset* GetEvalQuery();
    // Every statement of the tree in pre-order, the procedure itself left out
    const std::vector<TDebugStatement*>& GetFlatStatementList();
    TDebugStatement* GetStatementAtLine(int32_t line);
    void DropFlatStatementList() { m_flat.reset(); }

protected:
    void AfterCreate() override;

private:
    IKLR_Schema* m_schema = nullptr;
    std::vector<std::unique_ptr<TDebugVariable>> m_variables;
    std::vector<std::unique_ptr<TCursorInfo>> m_cursors;
    std::optional<std::vector<TDebugStatement*>> m_flat;
    std::unique_ptr<TKLR_Dataset> m_evalQuery;
};

// The class name of an exception object, as the routine's exception records it
QString DebugExceptionClassName(const std::exception& exception);
// Its message text
QString DebugExceptionMessage(const std::exception& exception);
