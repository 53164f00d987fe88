// The statement tree of the debugger engine: the node classes, the BEGIN..END block and its WHEN
// handlers, the assignment, the records shared with the debugger windows and the error classes.
//
// Control passes from node to node through Execute: a leaf does its work and asks its parent for
// the next statement; a node with children is asked when it is entered and when a child has
// finished. Execute answers the next statement to run, nil when the routine has ended.
//
// Nodes are made with TDebugStatement::Create<T>(parent, text, sourceInfo), which runs the
// virtual AfterCreate and appends the node to its parent. The parent owns its children; the
// procedure at the root owns the tree.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QVariant>

#include "uDebugGeneral.h"
#include "uKLR_DBTypes.h"
#include "uKLR_Exceptions.h"
#include "uKLR_StringList.h"

class TDebugMultiStatement;
class TDebugBeginEndBlock;
class TDebugExceptionHandler;
class TDebugProcedure;

KLR_EXCEPTION_CLASS(EDebuggerError, Exception);
// The tree or the engine's state is inconsistent
KLR_EXCEPTION_CLASS(EDebuggerInternalError, EDebuggerError);
KLR_EXCEPTION_CLASS(EDebuggerConditionalStatementError, EDebuggerInternalError);
// Errors of the debugged routine
KLR_EXCEPTION_CLASS(EDebuggerRuntimeError, EDebuggerError);
// What the server would raise when running the routine
KLR_EXCEPTION_CLASS(EDebuggerServerRuntimeError, EDebuggerRuntimeError);
// An error in the routine's code found while running it
KLR_EXCEPTION_CLASS(EDebuggerCodeRuntimeError, EDebuggerRuntimeError);

enum TVariableType : uint8_t { vtVariable, vtInputParam, vtOutputParam, vtInOutParam };

// One variable or parameter of the routine. Value: null (invalid variant), text, integer,
// 64-bit integer, floating, date-time or boolean.
struct TDebugVariable {
    QVariant Value;
    QVariant InitialValue;  // what a new run restores
    TVariableType VariableType = vtVariable;
    TKLR_Datatype Datatype = dtUnknown;
    QString Name;      // as declared; parameters by their delimited name
    QString TypeText;  // the declared type as SQL text, for CAST
    int32_t Length = 0;
    int16_t Scale = 0;
    TSourceInfoRef DeclaredAt;
    int32_t UseCount = 0;  // every lookup by name counts
    bool ValueUnused = false;
    bool Uninitialized = false;
};

enum TBreakpointState : uint8_t { bpsEnabled, bpsDisabled };

class TDebugStatement;

struct TBreakPointInfo {
    int32_t Line = 0;  // zero-based
    int32_t HitCount = 0;
    int32_t PassCount = 0;
    TDebugStatement* Statement = nullptr;
    TBreakpointState State = bpsEnabled;
    QString Condition;
};

struct TDebugWatch {
    QString Expression;
    QString Value;  // the text last shown
    bool Evaluated = false;
    bool Enabled = true;
};

// The exception the routine is handling; an empty ExceptionName means none
struct TExceptionInfo {
    QString ExceptionClass;
    QString Message;
    QString SQLCode;
    QString GDSCode;
    QString ExceptionName;
};

enum TCursorState : uint8_t { csClosed, csOpen };

// Orders variables by name, case-insensitively (negative, 0, positive)
int Debug_SortVariablesAlpha(const TDebugVariable* a, const TDebugVariable* b);

// A statement that ran SQL and knows how many rows it touched (DML and EXECUTE STATEMENT)
class IDebugRowsAffected {
public:
    virtual ~IDebugRowsAffected() = default;
    virtual int32_t GetRowsAffected() const = 0;
};

class TDebugStatement {
public:
    virtual ~TDebugStatement() = default;
    TDebugStatement(const TDebugStatement&) = delete;
    TDebugStatement& operator=(const TDebugStatement&) = delete;

    // Makes a node: stores parent, text and source info, runs AfterCreate, then appends the node
    // to its parent. When AfterCreate raises, or the parent refuses the node, the node is freed
    // and the error goes on.
    template <class T>
    static T* Create(TDebugMultiStatement* parent, const QString& text = QString(),
                     TSourceInfoRef sourceInfo = {}) {
        std::unique_ptr<T> node(new T());
        TDebugStatement* base = node.get();
        base->InitNode(parent, text, std::move(sourceInfo));
        base->AfterCreate();
        base->AttachToParent();  // from here on the parent owns the node
        node.release();
        return static_cast<T*>(base);
    }

    QString Text;
    TDebugMultiStatement* Parent() const { return m_parent; }
    TDebugProcedure* Procedure() const { return m_procedure; }
    TSourceInfo* SourceInfo() const { return m_sourceInfo.get(); }
    const TSourceInfoRef& SourceInfoRef() const { return m_sourceInfo; }

    // Performs one step; answers the next statement to run, nil when the routine has ended
    virtual TDebugStatement* Execute() = 0;
    virtual void Reset();
    virtual void ResetExecute() {}

    int GetLevel() const;
    int32_t GetLineStart() const { return m_sourceInfo ? m_sourceInfo->Line : 0; }
    int32_t GetXPosStart() const { return m_sourceInfo ? m_sourceInfo->Column : 0; }
    int32_t GetStatementStart() const { return m_sourceInfo ? m_sourceInfo->StartPos : 0; }
    TDebugBeginEndBlock* GetTopBeginEndBlock();

public:
    TDebugStatement() = default;

protected:
    // Finds the procedure among the ancestors; EDebuggerInternalError when there is none
    virtual void AfterCreate();
    virtual void DoExecute() {}
    TDebugProcedure* m_procedure = nullptr;

private:
    void InitNode(TDebugMultiStatement* parent, const QString& text, TSourceInfoRef sourceInfo);
    void AttachToParent();
    TDebugMultiStatement* m_parent = nullptr;
    TSourceInfoRef m_sourceInfo;
};

// A statement without children
class TDebugSingleStatement : public TDebugStatement {
public:
    // DoExecute, then the parent's next statement. An error of DoExecute becomes the routine's
    // exception and the answer is the first WHEN handler that may handle it, or nil.
    TDebugStatement* Execute() override;

public:
    TDebugSingleStatement() = default;

protected:
};

// A statement with children, which it owns
class TDebugMultiStatement : public TDebugStatement {
public:
    ~TDebugMultiStatement() override;
    // The children in source order
    const std::vector<TDebugStatement*>& Statements() const { return m_statements; }
    int IndexOf(const TDebugStatement* statement) const;
    // Appends the statement and tells the procedure (StatementAdded)
    virtual void AddStatement(TDebugStatement* statement);
    // Takes a child out of the lists without freeing it (a node whose adding failed)
    virtual void ForgetStatement(TDebugStatement* statement);
    // Resets the execution state, then frees the children
    void Reset() override;
    void ResetExecute() override;

public:
    TDebugMultiStatement() = default;

protected:
    void FreeStatements();
    std::vector<TDebugStatement*> m_statements;
};

class TDebugCompoundStatement : public TDebugMultiStatement {
public:
    TDebugCompoundStatement() = default;

protected:
};

class TDebugConditionalStatement : public TDebugMultiStatement {
public:
    TDebugConditionalStatement() = default;

protected:
};

class TDebugBeginEndBlock : public TDebugCompoundStatement {
public:
    TDebugStatement* Execute() override;
    void Reset() override;
    void ResetExecute() override;

    // The handlers in source order; they are also children of the block, after the others
    const std::vector<TDebugExceptionHandler*>& ExceptionHandlers() const { return m_handlers; }
    void AddExceptionHandler(TDebugExceptionHandler* handler);
    void ForgetStatement(TDebugStatement* statement) override;
    // The block moves on after the handler once its DO statement is done
    void ExceptionHandlerExecuted(TDebugExceptionHandler* handler);
    // The handler after `after` (from the first when nil), then those of the enclosing blocks,
    // innermost first; nil when none is left
    TDebugExceptionHandler* GetExceptionHandler(TDebugExceptionHandler* after);

    TDebugStatement* Current() const { return m_current; }
    int32_t CurrentIndex() const { return m_currentIndex; }

    // The first handler that may handle an error raised by `from`: the search starts at the
    // innermost block around it and goes outward; a block whose handler is running the statement
    // is passed over, since an error inside a handler leaves that handler's block.
    static TDebugExceptionHandler* FindHandlerOutward(TDebugStatement* from);

public:
    TDebugBeginEndBlock() = default;

protected:
    std::vector<TDebugExceptionHandler*> m_handlers;
    TDebugStatement* m_current = nullptr;
    int32_t m_currentIndex = 0;

private:
    TDebugStatement* Finished();
    TDebugStatement* Advance();
};

// One WHEN ... DO clause; its only child is the DO statement
class TDebugExceptionHandler : public TDebugMultiStatement {
public:
    TDebugStatement* Execute() override;
    void ResetExecute() override;
    // Whether the clause applies to the procedure's current exception; when it does, the
    // exception counts as handled
    bool ShouldHandle();

    bool HandlesAny = false;
    KStringList GDSCodes;
    KStringList SQLCodes;
    KStringList ExceptionNames;
    bool Entered = false;

public:
    TDebugExceptionHandler() = default;

protected:
    void AfterCreate() override;
};

// Text is the right-hand side; Variable the target, set by the parser
class TDebugAssignmentStatement : public TDebugSingleStatement {
public:
    TDebugVariable* Variable = nullptr;

public:
    TDebugAssignmentStatement() = default;

protected:
    void DoExecute() override;
};
