/*
 * Runs, checks and debugs the stored procedure held by a routine editor. ExecuteRoutine asks for
 * argument values, binds them by name, executes the runner and then fills either the data grid or
 * the output rows. The runner is made on the first run, reused afterwards, and stays prepared
 * while a result set is on show. SaveSyntaxCheck and aDebugExecute both call SyntaxCheck first and
 * read m_checker only when it returns true. The argument dialog and the debugger come from
 * Seams(), and an unset seam ends the operation that needs it.
 */
#include "fEditProcedure.h"

#include <QtGui/QAction>
#include <QtWidgets/QTabWidget>

#include "fEditDataFrame.h"
#include "KPrompter.h"
#include "uAlgemeen.h"
#include "uDSAMessage.h"
#include "uKLR_AccessObjects.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Exceptions.h"

TfrmEditProcedure::TfrmEditProcedure(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                     IKLR_SchemaObject* object)
    : TfrmEditRoutine(owner, schema, schemaList, RoutineEditorKind(otStoredProcedure), object) {
    // Debug stands where a debugger can be opened (the seam stands for the schema's engine)
    aDebug->setVisible(bool(Seams().OpenDebugger));
    // Exceptions are shown here because Qt does not support throwing out of a slot.
    connect(aDebug, &QAction::triggered, this, [this] {
        try {
            aDebugExecute();
        } catch (const std::exception& e) {
            ShowError(e);
        }
    });
}

TfrmEditProcedure::~TfrmEditProcedure() {
    // An error leaving a destructor would end the program, so a failing Unprepare is swallowed and
    // the runner is freed regardless.
    try {
        if (m_runner) m_runner->Unprepare();
    } catch (...) {
    }
    m_runner.reset();
}

TfrmEditProcedure* TfrmEditProcedure::Create(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList,
                                             IKLR_SchemaObject* object) {
    return KLR_CreateForm<TfrmEditProcedure>(owner, schema, schemaList, object);
}

TfrmEditProcedure* TfrmEditProcedure::CreateNew(QWidget* owner, IKLR_Schema* schema, TKLR_InterfaceList* schemaList) {
    std::unique_ptr<TfrmEditProcedure> editor(Create(owner, schema, schemaList, nullptr));
    editor->aNewObjectExecute();
    return editor.release();
}

IKLR_StoredProcedure* TfrmEditProcedure::Procedure() const {
    return CurrentObject() ? Supports<IKLR_StoredProcedure>(CurrentObject()) : nullptr;
}

void TfrmEditProcedure::GiveToDataFrame(IKLR_BaseInterface* routine) {
    if (!m_dataFrame) return;
    m_dataFrame->SetDataRelation(routine ? Supports<IKLR_StoredProcedure>(routine) : nullptr);
}

int TfrmEditProcedure::InputCount() {
    IKLR_StoredProcedure* p = Procedure();
    return p ? p->GetInputCount() : 0;
}

bool TfrmEditProcedure::IsSelectable() {
    IKLR_StoredProcedure* p = Procedure();
    return p && p->GetIsSelectable();
}

// Decides whether a save may go on. On errors InterBase and Firebird leave it to the user, where
// just Yes returns true and No or Cancel stops the save; SQL Server refuses outright. Other schema
// types, a SyntaxCheck that returns false and a result with warnings alone pass without a
// question.
bool TfrmEditProcedure::SaveSyntaxCheck() {
    const TKLR_SchemaType type = Schema()->GetSchemaType();
    if (type == stInterBase || type == stFirebird) {
        if (SyntaxCheck() && m_checker->GetHasMessages(TMessageLevels{mlError}))
            return DSAIdentsMessageDlg(QStringLiteral("Syntax check errors - try to compile the procedure anyway?"),
                                       mtConfirmation, mbYesNoCancel, 0,
                                       QStringLiteral("editor.procedure.syntaxcheck.compileanyway"), mrNo, this) == mrYes;
    } else if (type == stMSSQL) {
        if (SyntaxCheck() && m_checker->GetHasMessages(TMessageLevels{mlError})) {
            Prompter().MessageDlg(QStringLiteral("The procedure has syntax errors and cannot be compiled."), mtError, mbOK, this);
            return false;
        }
    }
    return true;
}

namespace {

// Binds the dialog's values to the runner's inputs by name: every value is read first, so an
// unreadable date stops the run before anything is bound or run
void BindArguments(TKLR_StoredProcedure* runner, IKLR_Routine* routine, int inputCount,
                   const std::function<IKLR_RoutineParameter*(int)>& input, const std::vector<TRoutineArgument>& args) {
    Q_UNUSED(routine);
    struct TBinding {
        QString Name;
        QVariant Value;
        bool Null;
    };
    std::vector<TBinding> bindings;
    // Stops at the shorter of the two: with 3 inputs and 2 arguments, the third input stays
    // unbound.
    for (int i = 0; i < inputCount && i < int(args.size()); ++i) {
        IKLR_RoutineParameter* parameter = input(i);
        const TRoutineArgument& a = args.at(size_t(i));
        // An argument left at its default is not bound at all, unlike a null, which is bound
        // explicitly as an empty QVariant.
        if (a.IsDefault || !parameter) continue;
        const QString name = parameter->GetName();
        if (a.IsNull) bindings.push_back({name, QVariant(), true});
        else bindings.push_back({name, RoutineArgumentValue(name, parameter->GetDatatype(), a.Value), false});
    }
    // The runner is reused, so the previous run's values are cleared first; an input now left at
    // its default could otherwise keep its old one.
    runner->ClearParams();
    for (const TBinding& b : bindings) {
        if (b.Null) runner->SetParamAsVariantByName(b.Name, QVariant());
        else if (b.Value.typeId() == QMetaType::QString) runner->SetParamAsStringByName(b.Name, b.Value.toString());
        else runner->SetParamAsVariantByName(b.Name, b.Value);
    }
}

}  // namespace

void TfrmEditProcedure::ExecuteRoutine() {
    IKLR_StoredProcedure* procedure = Procedure();
    if (!procedure) return;
    if (!m_runner) {
        m_runner.reset(KLR_GetStoredProcedure(Connection()));
        KLR_ASSERT(m_runner, UnitName(), "the connection has no procedure runner");
        m_runner->SetTransaction(m_runTransaction.get());
    }
    TKLR_StoredProcedure* runner = m_runner.get();
    // Keeps the runner prepared while it has a result set, because the grid was given its dataset.
    // Errors are swallowed so that the catch below rethrows the first error and not one from the
    // clean-up.
    auto release = [runner] {
        try {
            if (!runner->GetHasResultset()) runner->Unprepare();
        } catch (...) {
        }
    };
    try {
        EnsureRunTransaction();
        runner->SetProcedureName(procedure->GetQualifiedDelimitedName());
        if (procedure->GetInputCount() > 0) {
            QString arguments;
            std::vector<TRoutineArgument> values;
            // An unset seam or a false answer from it ends the run quietly, with nothing bound or
            // executed.
            if (!Seams().ParamValues || !Seams().ParamValues(this, procedure, m_history, arguments, values)) {
                release();
                return;
            }
            BindArguments(runner, procedure, procedure->GetInputCount(),
                          [procedure](int i) { return procedure->GetInputParameter(i); }, values);
        }
        StartWaitCursor();
        {
            // The page is switched without pcObject's change signals reaching their handlers; the
            // blocker lasts for this block alone.
            QSignalBlocker block(pcObject);
            pcObject->setCurrentWidget(tsData);
        }
        runner->Execute();
        if (runner->GetHasResultset()) {
            pcData->setCurrentWidget(tsDataGrid);
            m_dataFrame->ShowDataset(runner->GetDataSet());
        } else {
            for (int i = 0; i < runner->GetParamCount(); ++i) {
                const int direction = runner->GetParamDirection(i);
                // Parameters with direction 2, 3 or 4 get a row; one with direction 1 is passed
                // over.
                if (direction >= 2 && direction <= 4) AddOutputRow(runner->GetParamName(i), runner->GetParamAsString(i));
            }
            pcData->setCurrentWidget(tsOutput);
        }
    } catch (...) {
        release();
        EndWaitCursor();
        throw;
    }
    const bool resultSet = runner->GetHasResultset();
    release();
    EndWaitCursor();
    if (resultSet) return;
    // With an SQL editor already there a reminder is enough; otherwise one is offered. This method
    // itself neither commits nor rolls back.
    if (m_sqlEditor) {
        Prompter().ShowMessage(QStringLiteral("Procedure executed succesfully. Don't forget to commit/rollback."), this);
    } else if (Prompter().MessageDlg(QStringLiteral("Procedure executed succesfully. Do you want to start a SQL Editor to "
                                                    "check the results or to perform a commit/rollback?"),
                                     mtConfirmation, mbYesNoCancel, this) == mrYes) {
        btnSQLEditorClick();
        Prompter().ShowMessage(QStringLiteral("You can check the results in this SQL Editor, don't forget to commit/rollback."), this);
    }
}

void TfrmEditProcedure::aDebugExecute() {
    IKLR_StoredProcedure* procedure = Procedure();
    if (!procedure || !aDebug->isEnabled()) return;
    // A false SyntaxCheck skips both dialogs and goes on to the debugger. Errors end the attempt;
    // warnings ask, and only Yes continues.
    if (SyntaxCheck()) {
        if (m_checker->GetHasMessages(TMessageLevels{mlError})) {
            DSAIdentsMessageDlg(QStringLiteral("Preprocessor errors found - cannot debug procedure."), mtError, mbOK, 0,
                                QStringLiteral("editor.procedure.debug.errors"), mrOk, this);
            return;
        }
        if (m_checker->GetHasMessages(TMessageLevels{mlWarning}) &&
            DSAIdentsMessageDlg(QStringLiteral("Warnings found - continue with debugging?"), mtInformation, mbYesNoCancel, 0,
                                QStringLiteral("editor.procedure.debug.warnings"), mrYes, this) != mrYes)
            return;
    }
    if (!Seams().OpenDebugger) return;
    // QPointer turns null when the debugger window is destroyed, so the list holds no dangling
    // pointer; a null result is not stored.
    if (QWidget* debugger = Seams().OpenDebugger(this, Schema(), procedure, m_history)) m_debuggers << QPointer<QWidget>(debugger);
}
