/*
 * Builds the debugger's statement tree and walks it one step at a time. A leaf runs DoExecute and
 * then calls Execute on its parent, so a block is re-entered after a finished child and uses its
 * saved position to answer the next one. An error becomes the procedure's current exception, and
 * the answer is then a candidate handler, whose own Execute tests its clause and either enters its
 * DO statement or passes on to the next candidate. Block positions and Entered flags outlast the
 * walk, so ResetExecute must come before a block or handler is run anew.
 */
#include "uDebugBase.h"

#include <algorithm>

#include "uDebugProcedure.h"
#include "uDebugRoutines.h"

int Debug_SortVariablesAlpha(const TDebugVariable* a, const TDebugVariable* b) {
    // Three-way result, not a less-than test: as a std::sort predicate it needs a wrapper that
    // compares it with 0.
    return a->Name.compare(b->Name, Qt::CaseInsensitive);
}

// ---------------------------------------------------------------------------------------------
// TDebugStatement

void TDebugStatement::InitNode(TDebugMultiStatement* parent, const QString& text, TSourceInfoRef sourceInfo) {
    // Set before AfterCreate runs, since that climbs from m_parent to find the procedure.
    m_parent = parent;
    Text = text;
    m_sourceInfo = std::move(sourceInfo);
}

void TDebugStatement::AttachToParent() {
    if (!m_parent) return;
    try {
        m_parent->AddStatement(this);
    } catch (...) {
        // Refused: nothing in the tree may keep pointing at the node, which the caller frees
        m_parent->ForgetStatement(this);
        // A handler has already registered with its nearest block in AfterCreate, and that block
        // need not be m_parent, so the node is taken out of its handler list too.
        if (TDebugBeginEndBlock* block = GetTopBeginEndBlock()) block->ForgetStatement(this);
        throw;
    }
}

void TDebugStatement::AfterCreate() {
    for (TDebugStatement* s = m_parent; s; s = s->m_parent) {
        if (auto* p = dynamic_cast<TDebugProcedure*>(s)) {
            m_procedure = p;
            return;
        }
    }
    throw EDebuggerInternalError(QStringLiteral("No debug procedure found"));
}

void TDebugStatement::Reset() { ResetExecute(); }

int TDebugStatement::GetLevel() const {
    int n = 0;
    for (const TDebugStatement* s = m_parent; s; s = s->m_parent) ++n;
    return n;
}

// A procedure counts as its own top block; any other node, a block included, starts its search at
// the parent.
TDebugBeginEndBlock* TDebugStatement::GetTopBeginEndBlock() {
    if (auto* p = dynamic_cast<TDebugProcedure*>(this)) return p;
    for (TDebugStatement* s = m_parent; s; s = s->m_parent)
        if (auto* b = dynamic_cast<TDebugBeginEndBlock*>(s)) return b;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// TDebugSingleStatement

TDebugStatement* TDebugSingleStatement::Execute() {
    try {
        DoExecute();
    } catch (const std::exception& e) {
        m_procedure->ExceptionRaised(e);
        return TDebugBeginEndBlock::FindHandlerOutward(this);
    } catch (...) {
        m_procedure->ExceptionRaised(Exception(QStringLiteral("Unknown error")));
        return TDebugBeginEndBlock::FindHandlerOutward(this);
    }
    // Outside the try, so an error thrown by the parent is not recorded as this statement's
    // exception.
    return Parent() ? Parent()->Execute() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// TDebugMultiStatement

TDebugMultiStatement::~TDebugMultiStatement() { FreeStatements(); }

// The list is emptied before the deletes, so no child destructor can reach a half-freed list
// through its parent.
void TDebugMultiStatement::FreeStatements() {
    std::vector<TDebugStatement*> children;
    children.swap(m_statements);
    for (TDebugStatement* s : children) delete s;
}

int TDebugMultiStatement::IndexOf(const TDebugStatement* statement) const {
    const auto it = std::find(m_statements.begin(), m_statements.end(), statement);
    return it == m_statements.end() ? -1 : int(it - m_statements.begin());
}

void TDebugMultiStatement::AddStatement(TDebugStatement* statement) {
    m_statements.push_back(statement);
    TDebugProcedure* p = dynamic_cast<TDebugProcedure*>(this);
    if (!p) p = m_procedure;
    if (p) {
        p->DropFlatStatementList();
        p->StatementAdded(statement);
    }
}

void TDebugMultiStatement::ForgetStatement(TDebugStatement* statement) {
    m_statements.erase(std::remove(m_statements.begin(), m_statements.end(), statement), m_statements.end());
    TDebugProcedure* p = dynamic_cast<TDebugProcedure*>(this);
    if (!p) p = m_procedure;
    if (p) p->DropFlatStatementList();
}

void TDebugBeginEndBlock::ForgetStatement(TDebugStatement* statement) {
    TDebugMultiStatement::ForgetStatement(statement);
    m_handlers.erase(std::remove(m_handlers.begin(), m_handlers.end(), statement), m_handlers.end());
}

void TDebugMultiStatement::Reset() {
    // Must precede the freeing: this calls the virtual ResetExecute, which visits the children and
    // drops a block's m_current.
    TDebugStatement::Reset();
    FreeStatements();
}

void TDebugMultiStatement::ResetExecute() {
    for (TDebugStatement* s : m_statements) s->ResetExecute();
}

// ---------------------------------------------------------------------------------------------
// TDebugBeginEndBlock

void TDebugBeginEndBlock::Reset() {
    TDebugMultiStatement::Reset();
    m_handlers.clear();
}

void TDebugBeginEndBlock::ResetExecute() {
    TDebugMultiStatement::ResetExecute();
    m_current = nullptr;
    m_currentIndex = 0;
}

void TDebugBeginEndBlock::AddExceptionHandler(TDebugExceptionHandler* handler) { m_handlers.push_back(handler); }

void TDebugBeginEndBlock::ExceptionHandlerExecuted(TDebugExceptionHandler* handler) {
    const int i = IndexOf(handler);
    if (i < 0) throw EDebuggerInternalError(QStringLiteral("Exception handler not found in BEGIN..END block."));
    // Only the index moves, not m_current; the next Advance then starts behind the handler.
    m_currentIndex = i;
}

TDebugStatement* TDebugBeginEndBlock::Finished() { return Parent() ? Parent()->Execute() : nullptr; }

// A child has finished: the next child that is no handler, or the block is done
TDebugStatement* TDebugBeginEndBlock::Advance() {
    for (;;) {
        ++m_currentIndex;
        if (m_currentIndex >= int32_t(m_statements.size())) return Finished();
        m_current = m_statements[size_t(m_currentIndex)];
        if (!dynamic_cast<TDebugExceptionHandler*>(m_current)) return m_current;
    }
}

// With children A, B and handler H, the calls answer A, then B; H is passed over at index 2, and
// index 3 ends the block. When H itself has run, the index is already 2 and Advance ends the block
// likewise.
TDebugStatement* TDebugBeginEndBlock::Execute() {
    if (!m_current) {
        if (m_statements.empty()) return Finished();
        m_currentIndex = 0;
        m_current = m_statements.front();
        if (dynamic_cast<TDebugExceptionHandler*>(m_current)) return Advance();
        return m_current;
    }
    return Advance();
}

TDebugExceptionHandler* TDebugBeginEndBlock::GetExceptionHandler(TDebugExceptionHandler* after) {
    size_t start = 0;
    if (after) {
        const auto it = std::find(m_handlers.begin(), m_handlers.end(), after);
        // An unknown handler gives the end of the list, so the search goes on outside this block.
        start = it == m_handlers.end() ? m_handlers.size() : size_t(it - m_handlers.begin()) + 1;
    }
    if (start < m_handlers.size()) return m_handlers[start];
    return FindHandlerOutward(this);
}

TDebugExceptionHandler* TDebugBeginEndBlock::FindHandlerOutward(TDebugStatement* from) {
    // child is the node just left on the way up. For a statement inside handler H of block B
    // within block A, H is found among B's handlers, so B is skipped and A's first handler, if it
    // has one, is the answer.
    TDebugStatement* child = from;
    for (TDebugStatement* node = from->Parent(); node; child = node, node = node->Parent()) {
        auto* block = dynamic_cast<TDebugBeginEndBlock*>(node);
        if (!block) continue;
        // Coming out of one of this block's own handlers: its handlers do not apply
        if (std::find(block->m_handlers.begin(), block->m_handlers.end(), child) != block->m_handlers.end())
            continue;
        if (!block->m_handlers.empty()) return block->m_handlers.front();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// TDebugExceptionHandler

void TDebugExceptionHandler::AfterCreate() {
    TDebugMultiStatement::AfterCreate();
    if (TDebugBeginEndBlock* block = GetTopBeginEndBlock()) block->AddExceptionHandler(this);
}

void TDebugExceptionHandler::ResetExecute() {
    TDebugMultiStatement::ResetExecute();
    Entered = false;
}

TDebugStatement* TDebugExceptionHandler::Execute() {
    // Second call: the DO statement has finished and the block moves on.
    if (Entered) return Parent() ? Parent()->Execute() : nullptr;
    Entered = true;
    TDebugBeginEndBlock* block = GetTopBeginEndBlock();
    if (!block) throw EDebuggerInternalError(QStringLiteral("Exception handler not found in BEGIN..END block."));
    // Done before the test, so the block's position moves to this handler even when the clause
    // does not apply.
    block->ExceptionHandlerExecuted(this);
    if (ShouldHandle()) {
        if (m_statements.empty()) return Parent() ? Parent()->Execute() : nullptr;
        return m_statements.front();
    }
    return block->GetExceptionHandler(this);
}

bool TDebugExceptionHandler::ShouldHandle() {
    TExceptionInfo& info = m_procedure->ExceptionInfo;
    if (info.ExceptionName.isEmpty())
        throw EDebuggerInternalError(QStringLiteral("Cannot reach exception block if no exception happened."));
    // One match in any of the lists is enough. Without one, ExceptionHandled is not called and the
    // next candidate tests the same exception.
    const bool applies = HandlesAny || SQLCodes.IndexOf(info.SQLCode) >= 0 || GDSCodes.IndexOf(info.GDSCode) >= 0 ||
                         ExceptionNames.IndexOf(info.ExceptionName) >= 0;
    if (applies) m_procedure->ExceptionHandled();
    return applies;
}

// ---------------------------------------------------------------------------------------------
// TDebugAssignmentStatement

void TDebugAssignmentStatement::DoExecute() {
    if (!Variable) throw EDebuggerInternalError(QStringLiteral("Assignment without a target variable."));
    QVariant value;
    int32_t status = 0;
    m_procedure->EvalExpression(Text, value, status, Variable->Datatype);
    // Written by name through GetSetValue; Variable itself supplies just that name and the target
    // type for the evaluation.
    GetSetValue(m_procedure, Variable->Name, value, true);
}
