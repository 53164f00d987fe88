/*
 * Runs INSERT, UPDATE, DELETE and SELECT ... INTO on the server with the routine's variables bound
 * as parameters. A command holds its server statement from PrepareStatement until DoExecute ends
 * or ResetExecute releases it, while a SELECT uses a local dataset for each call and stores just
 * the plan. On success both set RowsAffected before calling the procedure's ExecuteDMLStatement.
 * Errors leave DoExecute for TDebugSingleStatement::Execute, which looks for a handler.
 */
#include "uDebugDMLStatements.h"

#include "uDebugProcedure.h"
#include "uDebugRoutines.h"
#include "uDebugServerAccess.h"
#include "uKLR_Statement.h"

void TDebugDMLStatement::ResetExecute() {
    TDebugSingleStatement::ResetExecute();
    RowsAffected = -1;
}

// ---------------------------------------------------------------------------------------------
// INSERT, UPDATE, DELETE

TDebugDMLCommandStatement::~TDebugDMLCommandStatement() = default;

TKLR_Statement* TDebugDMLCommandStatement::GetDMLStatement() {
    if (!m_serverStatement) m_serverStatement = DebugServer::NewStatement(m_procedure);
    return m_serverStatement.get();
}

void TDebugDMLCommandStatement::ReleaseServerStatement() {
    if (!m_serverStatement) return;
    try {
        // Errors of Unprepare are swallowed because the guard in DoExecute calls this from a
        // destructor, where an escaping exception would end the program; the reset below still
        // frees the statement.
        if (m_serverStatement->GetPrepared()) m_serverStatement->Unprepare();
    } catch (...) {
    }
    m_serverStatement.reset();
}

void TDebugDMLCommandStatement::PrepareStatement() {
    TKLR_Statement* st = GetDMLStatement();
    // A statement that is already prepared keeps its SQL and only gets its parameters bound again.
    if (!st->GetPrepared()) {
        st->GetSQL().SetText(PrepareStatementWithNullParameter(m_procedure, Text));
        st->Prepare();
    }
    const QString className = DebugServer::ClassNameOf(this);
    DebugServer::BindParameters(
        m_procedure, st,
        [&className](const QString& name) {
            return className + QStringLiteral(".PrepareStatement: variable ") + name +
                   QStringLiteral(" not found in procedure.");
        },
        true);
}

QString TDebugDMLCommandStatement::GetStatementPlan() {
    // Empty again once DoExecute has released the statement.
    if (m_serverStatement && m_serverStatement->GetPrepared()) return m_serverStatement->GetPlan();
    return QString();
}

void TDebugDMLCommandStatement::ResetExecute() {
    TDebugDMLStatement::ResetExecute();
    ReleaseServerStatement();
}

void TDebugDMLCommandStatement::DoExecute() {
    struct Release {
        TDebugDMLCommandStatement* self;
        ~Release() { self->ReleaseServerStatement(); }  // every execution prepares afresh
    } release{this};
    // Runs after the guard exists, so a failed prepare releases the statement too; being outside
    // the try, it adds no Error message here.
    PrepareStatement();
    try {
        m_serverStatement->Execute();
        RowsAffected = m_serverStatement->GetRowsAffected();
        m_procedure->AddRuntimeMessage(this, GetMsgType(), QStringLiteral("%1 rows affected.").arg(RowsAffected));
        m_procedure->ExecuteDMLStatement(this);
    } catch (const std::exception& e) {
        m_procedure->ExecuteDMLStatement(this);  // with the old count
        m_procedure->AddRuntimeMessage(this, QStringLiteral("Error"), DebugExceptionMessage(e));
        throw;
    }
}

// ---------------------------------------------------------------------------------------------
// SELECT ... INTO

void TDebugSelectIntoDMLStatement::PrepareStatement() {
    std::unique_ptr<TKLR_Dataset> ds = DebugServer::NewDataset(m_procedure);
    ds->GetSQL().SetText(Text);
    ds->Prepare();
    Plan = ds->GetPlan();
    ds->Unprepare();
}

void TDebugSelectIntoDMLStatement::DoExecute() {
    std::unique_ptr<TKLR_Dataset> ds = DebugServer::NewDataset(m_procedure);
    // Declared after ds and so destroyed first: the dataset is closed while it still exists.
    struct Closer {
        TKLR_Dataset* ds;
        ~Closer() { DebugServer::CloseQuietly(ds); }
    } closer{ds.get()};
    try {
        ds->GetSQL().SetText(PrepareStatementWithNullParameter(m_procedure, Text));
        ds->Prepare();
        DebugServer::BindParameters(m_procedure, ds.get(), DebugServer::VariableNotFound);
        ds->Open();
        if (ds->GetFieldCount() != int(IntoVariables.size()))
            throw EDebuggerServerRuntimeError(QStringLiteral("Count of column list and variable list do not match."));
        Plan = ds->GetPlan();
        // ROW_COUNT tells the routine whether a row was found
        RowsAffected = ds->GetEof() ? 0 : 1;
        m_procedure->ExecuteDMLStatement(this);
        // Finding no row is a warning, not an exception; the variables keep their values.
        if (ds->GetEof()) {
            m_procedure->AddRuntimeMessage(this, QStringLiteral("Warning"), QStringLiteral("No rows returned."));
            return;
        }
        DebugServer::ReadRowByDatatype(IntoVariables, ds.get());
        ds->Next();
        // A second row is looked for only after the first was read: with two rows the variables
        // already hold row one when this raises.
        if (!ds->GetEof()) throw EDebuggerServerRuntimeError(QStringLiteral("Multiple rows in singleton select."));
    } catch (const EDebuggerServerRuntimeError& e) {
        m_procedure->ExceptionRaised(e);
        throw;
    }
}
