/*
 * Steps a declared cursor through OPEN, FETCH and CLOSE on the server. The three statements share
 * the procedure's TCursorInfo record: its State decides whether a step is allowed, and its Cursor
 * holds the server object, which the first OPEN makes and CLOSE keeps. OPEN leaves the cursor on
 * its first row, so FETCH reads the current row and then moves on. OPEN and FETCH set RowsAffected
 * to 1 or 0 before they call the procedure's ExecuteDMLStatement.
 */
#include "uDebugCursorStatements.h"

#include "uDebugProcedure.h"
#include "uDebugRoutines.h"
#include "uDebugServerAccess.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"

namespace {

// The cursor of a FETCH or CLOSE: "Cursor not found: <name>" with the name as written
TCursorInfo* FindCursor(TDebugProcedure* procedure, const QString& name) {
    TCursorInfo* c = procedure->GetCursor(name);
    if (!c) throw EDebuggerInternalError(QStringLiteral("Cursor not found: %1").arg(name));
    return c;
}

// FETCH or CLOSE of a closed cursor: a warning when it was never opened, then the server's error
[[noreturn]] void RaiseNotOpen(TDebugProcedure* procedure, TDebugStatement* statement, const TCursorInfo* c,
                               const QString& name) {
    const QString bare = UnQuote(name);
    // OPEN makes the object and CLOSE keeps it, so a null one means that no OPEN got that far.
    if (!c->Cursor)
        procedure->AddRuntimeMessage(statement, QStringLiteral("Warning"),
                                     QStringLiteral("Cursor \"%1\" has never been opened.").arg(bare));
    throw EDebuggerServerRuntimeError(QStringLiteral("Cursor \"%1\" is not open.").arg(bare));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// OPEN

void TDebugCursorOpenStatement::PrepareStatement() {
    TCursorInfo* c = m_procedure->GetCursor(CursorName);
    if (!c) throw EDebuggerInternalError(QStringLiteral("Cursor not found: \"%1\"").arg(UnQuote(CursorName)));
    // A throwaway dataset supplies the plan, so the record's State and Cursor stay as they are.
    std::unique_ptr<TKLR_Dataset> ds = DebugServer::NewDataset(m_procedure);
    ds->GetSQL().SetText(c->SelectSQL);
    ds->Prepare();
    Plan = ds->GetPlan();
    ds->Unprepare();
}

void TDebugCursorOpenStatement::DoExecute() {
    const QString bare = UnQuote(CursorName);
    TCursorInfo* c = m_procedure->GetCursor(CursorName);
    if (!c) throw EDebuggerInternalError(QStringLiteral("Cursor not found: \"%1\"").arg(bare));
    if (!c->Cursor) {
        TKLR_Connection* connection = m_procedure->Transaction ? m_procedure->Transaction->GetConnection() : nullptr;
        if (!connection) connection = DebugServer::Connection(m_procedure);
        c->Cursor.reset(connection->NewCursor(QStringLiteral("Debug.Cursor: ") + bare));
        c->Cursor->SetTransaction(m_procedure->Transaction);
    }
    if (c->State == csOpen) throw EDebuggerServerRuntimeError(QStringLiteral("Cursor \"%1\" is already open.").arg(bare));
    TKLR_Cursor* cursor = c->Cursor.get();
    // A run that ended without CLOSE left the server cursor open
    DebugServer::CloseQuietly(cursor);
    // The order matters: the text is set and prepared before parameters can be bound, and they are
    // bound before Open.
    cursor->GetSQL().SetText(PrepareStatementWithNullParameter(m_procedure, c->SelectSQL));
    cursor->Prepare();
    DebugServer::BindParameters(m_procedure, cursor, DebugServer::VariableNotFound);
    cursor->Open();
    Plan = cursor->GetPlan();
    RowsAffected = cursor->GetEof() ? 0 : 1;
    m_procedure->ExecuteDMLStatement(this);
    // Set once the cursor is open and its row count passed on: an error above leaves the state
    // closed, and a later OPEN first closes whatever remained.
    c->State = csOpen;
    m_procedure->AddRuntimeMessage(this, QStringLiteral("Cursor-select"), QStringLiteral("Cursor opened: ") + c->SelectSQL);
}

// ---------------------------------------------------------------------------------------------
// FETCH

void TDebugCursorFetchStatement::DoExecute() {
    TCursorInfo* c = FindCursor(m_procedure, Text);
    if (c->State != csOpen) RaiseNotOpen(m_procedure, this, c, Text);
    TKLR_Cursor* cursor = c->Cursor.get();
    if (!cursor || !cursor->GetActive())
        throw EDebuggerInternalError(QStringLiteral("Cursor \"%1\" is marked open but its query is not active.").arg(UnQuote(Text)));
    // With two rows, the first and second FETCH read them with RowsAffected 1; the third finds the
    // end, sets 0 and returns.
    const bool atEnd = cursor->GetEof();
    RowsAffected = atEnd ? 0 : 1;
    m_procedure->ExecuteDMLStatement(this);
    if (atEnd) return;  // the variables keep their values
    // Compared only when a row is there; a mismatch raises before Next, so the cursor stays on
    // that row.
    if (cursor->GetFieldCount() != int(IntoVariables.size()))
        throw EDebuggerCodeRuntimeError(QStringLiteral("Count of column list and variable list do not match."));
    DebugServer::ReadRowByDatatype(IntoVariables, cursor);
    cursor->Next();
}

// ---------------------------------------------------------------------------------------------
// CLOSE

void TDebugCursorCloseStatement::DoExecute() {
    TCursorInfo* c = FindCursor(m_procedure, Text);
    if (c->State != csOpen) RaiseNotOpen(m_procedure, this, c, Text);
    // If Close throws, State stays csOpen.
    if (c->Cursor && c->Cursor->GetActive()) c->Cursor->Close();
    c->State = csClosed;
}
