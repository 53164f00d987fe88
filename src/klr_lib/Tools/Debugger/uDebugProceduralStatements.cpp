/*
 * Runs EXECUTE PROCEDURE by calling the real routine on the server in the debug transaction.
 * DoExecute walks the parameters twice: before the call to fill the inputs from variables or
 * evaluated expressions, and after it to copy the outputs into the target variables. Arguments and
 * targets are matched by position, so they must be added in the order of the routine's parameters.
 */
#include "uDebugProceduralStatements.h"

#include <memory>

#include "uDebugProcedure.h"
#include "uDebugServerAccess.h"
#include "uKLR_AccessObjects.h"
#include "uKLR_ConnectivityFactory.h"

TDebugVariable* TDebugExecuteProcedureStatement::GetVar(const QString& name, const std::vector<TDebugVariable*>& list) {
    for (TDebugVariable* v : list)
        if (v && v->Name.compare(name, Qt::CaseInsensitive) == 0) return v;
    return nullptr;
}

void TDebugExecuteProcedureStatement::DoExecute() {
    std::unique_ptr<TKLR_StoredProcedure> sp(KLR_GetStoredProcedure(DebugServer::Connection(m_procedure)));
    sp->SetTransaction(m_procedure->Transaction);
    // Declared after sp, so it is destroyed first and Unprepare still has a live object, also when
    // an exception is thrown. Its errors are swallowed because a throw during unwinding would end
    // the program.
    struct Unprepare {
        TKLR_StoredProcedure* sp;
        ~Unprepare() {
            try {
                sp->Unprepare();
            } catch (...) {
            }
        }
    } unprepare{sp.get()};
    sp->SetProcedureName(Text);
    sp->ClearParams();

    const int count = sp->GetParamCount();
    int next = 0;
    for (int i = 0; i < count; ++i) {
        const int direction = sp->GetParamDirection(i);
        // Directions 1 and 3 take an argument; a parameter with direction 3 is visited again in
        // the output pass.
        if (direction != 1 && direction != 3) continue;
        if (next >= InputExpressions.Count())
            throw EDebuggerInternalError(QStringLiteral("Count of parameter list and input expression list do not match."));
        const QString entry = InputExpressions[next++];
        QVariant value;
        if (TDebugVariable* v = InputVar(entry)) {
            value = v->Value;
        } else {
            value = DebugServer::Evaluate(m_procedure, entry);
            // A literal evaluates to itself with its quotes: the procedure gets the text
            if (IsQuotedSingleString(entry) && IsStringValue(value) && IsText(value.toString()))
                value = UnQuote(value.toString());
        }
        sp->SetParamAsVariant(i, value);
    }

    sp->Execute();

    DebugServer::TParamValueSource outputs(sp.get());
    int param = 0;
    for (TDebugVariable* target : OutputVariables) {
        while (param < count && sp->GetParamDirection(param) != 2 && sp->GetParamDirection(param) != 3) ++param;
        if (param >= count)
            throw EDebuggerInternalError(QStringLiteral("Count of parameter list and variable list do not match."));
        DebugServer::ReadValueByDatatype(target, outputs, param);
        ++param;
    }
}
