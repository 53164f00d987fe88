#include "fEditFunction.h"

#include <QtWidgets/QTabWidget>

#include "fEditDataFrame.h"
#include "KPrompter.h"
#include "uAlgemeen.h"
#include "uKLR_AccessObjects.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Exceptions.h"

TfrmEditFunction::TfrmEditFunction(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                   IKLR_SchemaObject* object)
    : TfrmEditRoutine(owner, schema, schemaList, RoutineEditorKind(otStoredFunction), object) {}

TfrmEditFunction* TfrmEditFunction::Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                           IKLR_SchemaObject* object) {
    return KLR_CreateForm<TfrmEditFunction>(owner, schema, schemaList, object);
}

TfrmEditFunction* TfrmEditFunction::CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList) {
    std::unique_ptr<TfrmEditFunction> editor(Create(owner, schema, schemaList, nullptr));
    editor->aNewObjectExecute();
    return editor.release();
}

IKLR_StoredFunction* TfrmEditFunction::Function() const {
    return CurrentObject() ? Supports<IKLR_StoredFunction>(CurrentObject()) : nullptr;
}

void TfrmEditFunction::GiveToDataFrame(IKLR_BaseInterface* routine) {
    if (!m_dataFrame) return;
    m_dataFrame->SetDataProcedure(routine ? Supports<IKLR_StoredFunction>(routine) : nullptr);
}

int TfrmEditFunction::InputCount() {
    IKLR_StoredFunction* f = Function();
    return f ? f->GetInputCount() : 0;
}

bool TfrmEditFunction::IsSelectable() {
    IKLR_StoredFunction* f = Function();
    return f && f->GetIsSelectable();
}

bool TfrmEditFunction::SaveSyntaxCheck() {
    if (Schema()->GetSchemaType() != stMSSQL) return true;
    if (SyntaxCheck() && m_checker->GetHasMessages(TMessageLevels{mlError})) {
        Prompter().MessageDlg(QStringLiteral("The function has syntax errors and cannot be compiled."), mtError, mbOK, this);
        return false;
    }
    return true;
}

void TfrmEditFunction::ExecuteRoutine() {
    IKLR_StoredFunction* function = Function();
    if (!function) return;
    // A runner for this run only
    std::unique_ptr<TKLR_StoredProcedure> runner(KLR_GetStoredProcedure(Connection()));
    KLR_ASSERT(runner, UnitName(), "the connection has no procedure runner");
    const bool nexus = Schema()->GetSchemaType() == stNexusDB;
    auto release = [&runner] {
        try {
            runner->Unprepare();
        } catch (...) {
        }
        runner.reset();
    };
    bool waiting = false;
    try {
        runner->SetFuncName(function->GetQualifiedDelimitedName());
        runner->SetTransaction(m_runTransaction.get());
        EnsureRunTransaction();
        if (function->GetInputCount() == 0) {
            if (nexus) runner->SetFuncName(NexusFunctionRunText(function->GetDelimitedName(), QString()));
        } else {
            QString arguments;
            std::vector<TRoutineArgument> values;
            if (!Seams().ParamValues || !Seams().ParamValues(this, function, m_history, arguments, values)) {
                release();
                return;
            }
            if (nexus) {
                runner->SetFuncName(NexusFunctionRunText(function->GetDelimitedName(), arguments));
            } else {
                // every value read first: an unreadable date stops the run before anything is bound
                std::vector<std::pair<QString, QVariant>> bindings;
                for (int i = 0; i < function->GetInputCount() && i < int(values.size()); ++i) {
                    IKLR_RoutineParameter* p = function->GetInputParameter(i);
                    const TRoutineArgument& a = values.at(size_t(i));
                    if (!p || a.IsDefault) continue;
                    bindings.emplace_back(p->GetName(), a.IsNull ? QVariant()
                                                                 : RoutineArgumentValue(p->GetName(), p->GetDatatype(), a.Value));
                }
                runner->ClearParams();
                for (const auto& [name, value] : bindings) {
                    if (value.typeId() == QMetaType::QString) runner->SetParamAsStringByName(name, value.toString());
                    else runner->SetParamAsVariantByName(name, value);
                }
            }
        }
        StartWaitCursor();
        waiting = true;
        {
            QSignalBlocker block(pcObject);
            pcObject->setCurrentWidget(tsData);
        }
        runner->Execute();
        for (int i = 0; i < runner->GetParamCount(); ++i) {
            const int direction = runner->GetParamDirection(i);
            if (direction >= 2 && direction <= 4) AddOutputRow(runner->GetParamName(i), runner->GetParamAsString(i));
        }
        pcData->setCurrentWidget(tsOutput);
        const bool noParameters = runner->GetParamCount() == 0;
        release();
        EndWaitCursor();
        waiting = false;
        if (noParameters) btnSQLEditorClick();
    } catch (...) {
        if (runner) release();
        if (waiting) EndWaitCursor();
        throw;
    }
}
