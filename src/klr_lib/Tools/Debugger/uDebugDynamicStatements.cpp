/*
 * Runs one EXECUTE STATEMENT: the expression is evaluated to SQL text, which is prepared on a
 * fresh dataset and given its parameters. Anything but a SELECT is executed and its row count
 * stored. A SELECT must give at most one row, which goes into the INTO variables. A debugger
 * server error is recorded with the procedure and then thrown on to the caller.
 */
#include "uDebugDynamicStatements.h"

#include "uDebugProcedure.h"
#include "uDebugServerAccess.h"
#include "uKLR_Statement.h"

void TDebugExecuteStatement::DoExecute() {
    // The evaluated text goes to the server as it stands, not rewritten for NULL parameters
    const QString sql = DebugServer::SQLTextOfValue(DebugServer::Evaluate(m_procedure, Text));
    std::unique_ptr<TKLR_Dataset> ds = DebugServer::NewDataset(m_procedure);
    // Declared after ds, so it is destroyed first: the dataset is closed while it still exists, on
    // return and on throw alike.
    struct Closer {
        TKLR_Dataset* ds;
        ~Closer() { DebugServer::CloseQuietly(ds); }
    } closer{ds.get()};
    try {
        ds->GetSQL().SetText(sql);
        ds->Prepare();
        DebugServer::BindParameters(m_procedure, ds.get(), DebugServer::VariableNotFound);
        Plan = ds->GetPlan();
        if (ds->GetStatementType() != stSelect) {
            ds->Execute();
            RowsAffected = ds->GetRowsAffected();
            m_procedure->ExecuteDMLStatement(this);
            return;
        }
        ds->Open();
        if (ds->GetFieldCount() != int(IntoVariables.size()))
            throw EDebuggerServerRuntimeError(QStringLiteral("Count of column list and variable list do not match."));
        m_procedure->ExecuteDMLStatement(this);
        if (ds->GetEof()) {
            m_procedure->AddRuntimeMessage(this, QStringLiteral("Warning"), QStringLiteral("No rows returned."));
            return;
        }
        // Read as SELECT INTO reads, so a text longer than its variable is refused
        DebugServer::ReadRowByDatatype(IntoVariables, ds.get());
        // The first row is already in the variables when this second fetch finds another one and
        // raises the error.
        ds->Next();
        if (!ds->GetEof()) throw EDebuggerServerRuntimeError(QStringLiteral("Multiple rows in singleton select."));
    } catch (const EDebuggerServerRuntimeError& e) {
        m_procedure->AddRuntimeMessage(this, QStringLiteral("Error"), e.Message());
        m_procedure->ExceptionRaised(e);
        throw;
    }
}
