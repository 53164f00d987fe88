/*
 * Drives the loops of the debugged routine one step at a time. Execute asks EndLoop before every
 * pass and returns the body as the next statement, or hands control to the parent when the loop is
 * over. WHILE decides by its condition; the FOR loops by a query that is opened at the first
 * question and kept in m_dataset until ResetExecute. FOR EXECUTE STATEMENT differs only in where
 * its SQL comes from.
 */
#include "uDebugLoopStatements.h"

#include "uDebugProcedure.h"
#include "uDebugRoutines.h"
#include "uDebugServerAccess.h"
#include "uKLR_Statement.h"

// ---------------------------------------------------------------------------------------------
// TDebugLoopStatement

void TDebugLoopStatement::AddSingleStatement(TDebugStatement* statement, const char* message) {
    // Checked before adding, so a refused second statement leaves the first as the body.
    if (!m_statements.empty()) throw EDebuggerInternalError(QString::fromLatin1(message));
    TDebugCompoundStatement::AddStatement(statement);
}

void TDebugLoopStatement::ResetExecute() {
    TDebugCompoundStatement::ResetExecute();
    Passes = 0;
}

TDebugStatement* TDebugLoopStatement::Execute() {
    bool end = false;
    try {
        if (TDebugStatement* body = Body()) body->ResetExecute();
        // Counted before the question, so the last, refused one is included. A body that ran three
        // times was asked about four times, and the message below reports 4 - 1 = 3.
        ++Passes;
        end = EndLoop();
    } catch (const std::exception& e) {
        return DebugServer::StepFailed(this, e);
    }
    if (end) {
        m_procedure->AddRuntimeMessage(this, QStringLiteral("Loop"),
                                       QStringLiteral("Loop executed %1 times.").arg(Passes - 1));
        return Parent() ? Parent()->Execute() : nullptr;
    }
    // A loop without a DO statement is asked again at the next step
    TDebugStatement* body = Body();
    return body ? body : this;
}

// ---------------------------------------------------------------------------------------------
// WHILE

void TDebugWhileDoStatement::AddStatement(TDebugStatement* statement) {
    AddSingleStatement(statement, "A WHILE...DO loop can only have a single DO statement.");
}

bool TDebugWhileDoStatement::EndLoop() { return !DebugServer::ConditionHolds(m_procedure, Text); }

// ---------------------------------------------------------------------------------------------
// FOR SELECT

TDebugForSelectDoStatement::~TDebugForSelectDoStatement() = default;

void TDebugForSelectDoStatement::AddStatement(TDebugStatement* statement) {
    AddSingleStatement(statement, "A FOR SELECT...DO loop can only have a single DO statement.");
}

void TDebugForSelectDoStatement::ResetExecute() {
    TDebugLoopStatement::ResetExecute();
    // Dropping the query here makes the next run open a new one, with the values its parameters
    // have then.
    if (m_dataset) {
        DebugServer::CloseQuietly(m_dataset.get());
        m_dataset.reset();
    }
}

TKLR_Dataset* TDebugForSelectDoStatement::GetDataset() {
    if (m_dataset) return m_dataset.get();
    std::unique_ptr<TKLR_Dataset> ds = DebugServer::NewDataset(m_procedure);
    ds->GetSQL().SetText(PrepareStatementWithNullParameter(m_procedure, GetSQLExpression()));
    ds->Prepare();
    DebugServer::BindParameters(m_procedure, ds.get(), DebugServer::VariableNotFound);
    ds->Open();
    if (ds->GetFieldCount() != int(IntoVariables.size())) {
        DebugServer::CloseQuietly(ds.get());
        throw EDebuggerServerRuntimeError(QStringLiteral("Count of column list and variable list do not match."));
    }
    Plan = ds->GetPlan();
    // Kept only after the column check, so a query that failed to open or to match leaves no
    // dataset behind for the next call.
    m_dataset = std::move(ds);
    m_procedure->ExecuteDMLStatement(this);
    return m_dataset.get();
}

void TDebugForSelectDoStatement::DoExecute() {
    TKLR_Dataset* ds = GetDataset();
    if (!ds->GetEof()) DebugServer::ReadRowByFieldType(IntoVariables, ds, true);
}

// Copies the current row and then moves on, so during the body the query already stands one row
// ahead of the variables. With two rows the first two calls return false and the third finds the
// end; the variables then still hold the second row.
bool TDebugForSelectDoStatement::EndLoop() {
    DoExecute();
    if (m_dataset->GetEof()) return true;
    m_dataset->Next();
    return false;
}

// Works on a dataset of its own, so the query of a run in progress is not disturbed. It neither
// binds parameters nor opens anything.
void TDebugForSelectDoStatement::PrepareStatement() {
    std::unique_ptr<TKLR_Dataset> ds = DebugServer::NewDataset(m_procedure);
    ds->GetSQL().SetText(GetSQLExpression());  // Text itself for FOR SELECT
    ds->Prepare();
    Plan = ds->GetPlan();
    ds->Unprepare();
}

// ---------------------------------------------------------------------------------------------
// FOR EXECUTE STATEMENT

QString TDebugForExecuteDoStatement::GetSQLExpression() {
    return DebugServer::SQLTextOfValue(DebugServer::Evaluate(m_procedure, Text));
}
