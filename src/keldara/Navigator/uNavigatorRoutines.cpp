/*
 * Runs bulk changes on schema objects by executing the SQL that the objects produce themselves.
 * The re-compile entry points pick one of two TRoutineKind constants and hand over to RecompileAll
 * or RecompileSingle, which both leave the work on a routine to RecompileOne, while activation and
 * the sequence reset have loops of their own. All of them borrow the caller's statement and
 * transaction, so a failure is rolled back before its message appears and before anything else
 * runs. The statement recorder is told only after a commit. Parameter parsing, the wait window and
 * the wait cursor are held by scope objects, so early returns and exceptions undo them too.
 */
#include "uNavigatorRoutines.h"

#include <vector>

#include "KPrompter.h"
#include "uGeneralGUI.h"
#include "fDisableEnableAll.h"
#include "fMessage.h"
#include "fWaitAMoment.h"
#include "uAlgemeen.h"
#include "uDSAMessage.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DBObjects.h"
#include "uKLR_DDLList.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"
#include "uKLR_Connection.h"
#include "uRecorder.h"

namespace {

constexpr const char* kNavigatorRoutinesUnit = "uNavigatorRoutines";

// Ties the wait window to a block. The destructor hides it, so a Cancel, an early return or an
// exception inside the loop cannot leave it standing.
struct TNavigatorRoutinesWaitWindowScope {
    TNavigatorRoutinesWaitWindowScope(const QString& caption, const QString& text, int steps) {
        TfrmWaitAMoment::ShowForm(caption, text, true, steps);
        TfrmWaitAMoment::EnableCancel();
    }
    ~TNavigatorRoutinesWaitWindowScope() { TfrmWaitAMoment::HideForm(); }
};

// The statement's parameter parsing off for a scope, then as it was
struct TParamCheckOff {
    TKLR_Statement* s;
    bool was;
    // The old setting is read before it is switched off. With parsing on, a colon before a
    // variable name in a routine's body could be taken for a statement parameter.
    explicit TParamCheckOff(TKLR_Statement* statement) : s(statement), was(statement->GetParamCheck()) { s->SetParamCheck(false); }
    ~TParamCheckOff() {
        // This destructor may run while an exception from the batch is unwinding, and one escaping
        // from here would end the program. A failure to put the setting back is therefore dropped.
        try {
            s->SetParamCheck(was);
        } catch (...) {
        }
    }
};

// Replaces whatever SQL the statement held and executes it. No transaction is opened or closed
// here: callers start one before and commit after, and an error passes up to their handlers.
void NavigatorRoutinesRunText(TKLR_Statement* statement, const QString& sql) {
    KStringList lines;
    lines.SetText(sql);
    statement->SetSQL(lines);
    statement->Execute();
}

// Fit for failures at any stage: the check skips the rollback when the error came before
// StartTransaction, as with a failed reload in RecompileOne, or after the commit. Nothing is
// thrown, so handlers can go on to show the first error.
void NavigatorRoutinesRollbackQuietly(TKLR_Transaction* transaction) {
    try {
        if (transaction->GetInTransaction()) transaction->Rollback();
    } catch (...) {
        // the server's error is the one shown
    }
}

// Tells a lost connection from an ordinary server error. No connection, a closed one and one that
// throws when asked all count as ended.
bool AttachmentEnded(TKLR_Statement* statement) {
    TKLR_Connection* connection = statement->GetConnection();
    try {
        return !connection || !connection->GetConnected();
    } catch (...) {
        return true;
    }
}

void Show(const std::exception& e) { TfrmMessage::Execute(e); }

// What one kind of routine needs of the re-compile
struct TRoutineKind {
    const char* AllIdentifier;
    const char* OneIdentifier;
    // OneQuestion and ErrorText are beginnings only, hence their trailing space. The callers add
    // the quoted name, so for P1 the question reads: Re-compile stored procedure "P1"?
    QString AllQuestion, Progress, OneQuestion, ErrorText;
    // Fetches this kind's list from a schema. The lambdas below capture nothing, which is what
    // lets them convert to a plain function pointer.
    TKLR_InterfaceList* (*List)(IKLR_Schema*);
};

const TRoutineKind kProcedures{"navigator.recompileprocs",
                               "navigator.recompileproc",
                               QStringLiteral("Re-compile all stored procedures?"),
                               QStringLiteral("Re-compiling stored procedures..."),
                               QStringLiteral("Re-compile stored procedure "),
                               QStringLiteral("Error while trying to re-compiled procedure "),
                               [](IKLR_Schema* s) { return s->GetStoredProcedures(); }};
const TRoutineKind kFunctions{"navigator.recompilefuncs",
                              "navigator.recompilefunc",
                              QStringLiteral("Re-compile all stored functions?"),
                              QStringLiteral("Re-compiling stored functions..."),
                              QStringLiteral("Re-compile stored function "),
                              QStringLiteral("Error while trying to re-compiled function "),
                              [](IKLR_Schema* s) { return s->GetStoredFunctions(); }};

// Reloads the routine, runs its modification DDL in a transaction of its own, commits, records
// the list and checks the routine's validity
void RecompileOne(IKLR_SchemaObject* routine, TKLR_Statement* statement, TKLR_Transaction* transaction) {
    // The reload goes first, so the DDL extracted below comes from the freshly read routine. One
    // without a schema is compiled from what it already holds.
    if (IKLR_Schema* schema = routine->GetSchema()) schema->ReloadSchemaObject(routine);
    auto* extractable = Supports<IKLR_DDLExtractable>(routine);
    // Thrown before the transaction is started, so the callers' rollback finds nothing to undo.
    if (!extractable) throw Exception(QStringLiteral("The routine gives no DDL."));
    TDDLList* ddl = extractable->ExtractDDL({meoModified});
    transaction->StartTransaction();
    for (int i = 0; ddl && i < ddl->Count(); ++i) NavigatorRoutinesRunText(statement, ddl->Get(i)->SQL);
    transaction->Commit();
    if (RecorderManager()) RecorderManager()->RecordStatement(statement->GetConnection(), extractable->ExtractDDL({meoModified}));
    routine->CheckValidness();
}

void RecompileAll(const TRoutineKind& kind, IKLR_Schema* schema, TKLR_Statement* statement, TKLR_Transaction* transaction) {
    KLR_ASSERT(schema && statement && transaction, kNavigatorRoutinesUnit, QStringLiteral("Re-compiling needs a schema, a statement and a transaction"));
    // Asked before the list is fetched, so a schema without routines still gets the question and
    // then returns quietly. No and Cancel are alike here: anything but mrYes ends the run.
    if (DSAIdentsMessageDlg(kind.AllQuestion, mtConfirmation, mbYesNoCancel, 0, QLatin1String(kind.AllIdentifier), mrYes) != mrYes)
        return;
    TKLR_InterfaceList* list = kind.List(schema);
    if (!list || list->Count() == 0) return;
    // A snapshot: reloading a routine may replace list entries
    std::vector<IKLR_SchemaObject*> routines;
    for (int i = 0; i < list->Count(); ++i)
        if (auto* so = Supports<IKLR_SchemaObject>(list->Get(i))) routines.push_back(so);
    TParamCheckOff params(statement);
    TNavigatorRoutinesWaitWindowScope wait(QString(), kind.Progress, int(routines.size()));
    TScreenWaitScope cursor;
    for (IKLR_SchemaObject* routine : routines) {
        // Taken before the try, so the error text need not ask the routine for its name after a
        // reload that may have failed half way.
        const QString name = routine->GetName();
        try {
            ShowStatusMessage(QStringLiteral("Re-compiling '%1'").arg(name), 1);
            RecompileOne(routine, statement, transaction);
        } catch (const std::exception& e) {
            // Rolled back before the message, so no transaction stays open on the server while the
            // user reads it.
            NavigatorRoutinesRollbackQuietly(transaction);
            Exception shown(kind.ErrorText + QLatin1Char('"') + name + QStringLiteral("\":\r\n") + QString::fromUtf8(e.what()));
            // The wait cursor is lifted while the message is up, then started again so that the
            // scope object's own end still finds its match.
            EndWaitCursor();
            Show(shown);
            StartWaitCursor();
            return;
        }
        TfrmWaitAMoment::ProgressTick();
        // Read after the commit, so the routine in progress is finished first. With five routines
        // and a Cancel during the second, two are committed and three are left untouched.
        if (TfrmWaitAMoment::CancelRequested()) return;
    }
}

void RecompileSingle(const TRoutineKind& kind, IKLR_SchemaObject* routine, TKLR_Statement* statement, TKLR_Transaction* transaction) {
    // Quieter than RecompileAll, which asserts: a missing routine, statement or transaction ends
    // the call before any question is asked.
    if (!routine || !statement || !transaction) return;
    if (DSAIdentsMessageDlg(kind.OneQuestion + QLatin1Char('"') + routine->GetName() + QStringLiteral("\"?"), mtConfirmation,
                            mbYesNoCancel, 0, QLatin1String(kind.OneIdentifier), mrYes) != mrYes)
        return;
    TParamCheckOff params(statement);
    TScreenWaitScope cursor;
    try {
        RecompileOne(routine, statement, transaction);
    } catch (const std::exception& e) {
        NavigatorRoutinesRollbackQuietly(transaction);
        EndWaitCursor();
        Show(e);
        StartWaitCursor();
    }
}

}  // namespace

void ActivateDeactivateAll(IKLR_Schema* schema, TKLR_InterfaceList* list, TKLR_Statement* statement, TKLR_Transaction* transaction) {
    // 1.
    const TKLR_ObjectType type = list ? list->ObjectType() : otUnknown;
    // Covers a null list as well, since that was given the type otUnknown above.
    KLR_ASSERT(type == otIndex || type == otTrigger, kNavigatorRoutinesUnit, QStringLiteral("Only indices and triggers can be activated or deactivated"));
    KLR_ASSERT(schema && statement && transaction, kNavigatorRoutinesUnit, QStringLiteral("Activating needs a schema, a statement and a transaction"));
    const bool indices = type == otIndex;
    // 2.
    int choice = TfrmDisableEnableAll::chNone;
    {
        // The inner block destroys the dialog before the wait window opens. It is tested again
        // after its modal loop because the choice is read from it.
        KModalDialog<TfrmDisableEnableAll> dialog(KLR_CreateForm<TfrmDisableEnableAll>(
            nullptr, indices ? QStringLiteral("Activate/Deactivate Indices") : QStringLiteral("Activate/Deactivate Triggers")));
        if (Prompter().ExecDialog(*dialog) != mrOk || !dialog) return;
        choice = dialog->Choice();
    }
    if (choice == TfrmDisableEnableAll::chNone) return;
    // With chNone gone, any choice other than chActivateAll means deactivate.
    const bool activate = choice == TfrmDisableEnableAll::chActivateAll;
    // The list passed in may be one table's indices or a relation's triggers. The schema's own
    // list is fetched separately because it is the one told about changes.
    TKLR_InterfaceList* schemaList = indices ? schema->GetIndices() : schema->GetTriggers();
    // A snapshot: the list's listeners may resort it while objects change
    std::vector<IKLR_BaseInterface*> objects;
    for (int i = 0; i < list->Count(); ++i) objects.push_back(list->Get(i));
    // 3.
    TNavigatorRoutinesWaitWindowScope wait(QStringLiteral("Please wait a moment..."),
                          indices ? QStringLiteral("Processing indices") : QStringLiteral("Processing triggers"), int(objects.size()));
    TScreenWaitScope cursor;
    // 4.
    for (IKLR_BaseInterface* object : objects) {
        auto* activatable = Supports<IKLR_Activatable>(object);
        if (!activatable) break;
        // Objects that cannot change skip the statement but still reach the progress tick and the
        // Cancel check, so the ticks keep in step with the object count given to the wait window.
        if (activatable->CanChangeActiveStatus()) {
            try {
                const QString sql = activate ? activatable->GetActivateSQL() : activatable->GetDeactivateSQL();
                transaction->StartTransaction();
                NavigatorRoutinesRunText(statement, sql);
                transaction->Commit();
                if (RecorderManager()) RecorderManager()->RecordStatement(statement->GetConnection(), sql.trimmed(), stDDL);
                // Set only after the commit, so an object whose statement failed keeps its former
                // state in memory.
                activatable->SetActive(activate);
                if (schemaList) schemaList->ModifyItem(object, object);
            } catch (const std::exception& e) {
                NavigatorRoutinesRollbackQuietly(transaction);
                // Asked before the message opens, so the decision to stop rests on the connection
                // as the failure left it, not on its state after the user has closed the dialog.
                const bool ended = AttachmentEnded(statement);
                EndWaitCursor();
                Show(e);
                StartWaitCursor();
                // Nothing further can run on an ended attachment
                if (ended) break;
            }
        }
        TfrmWaitAMoment::ProgressTick();
        if (TfrmWaitAMoment::CancelRequested()) break;
    }
}

void RecompileAllProcedures(IKLR_Schema* schema, TKLR_Statement* statement, TKLR_Transaction* transaction) {
    RecompileAll(kProcedures, schema, statement, transaction);
}

void RecompileAllFunctions(IKLR_Schema* schema, TKLR_Statement* statement, TKLR_Transaction* transaction) {
    RecompileAll(kFunctions, schema, statement, transaction);
}

void RecompileProcedure(IKLR_StoredProcedure* procedure, TKLR_Statement* statement, TKLR_Transaction* transaction) {
    RecompileSingle(kProcedures, procedure, statement, transaction);
}

void RecompileFunction(IKLR_StoredFunction* function, TKLR_Statement* statement, TKLR_Transaction* transaction) {
    RecompileSingle(kFunctions, function, statement, transaction);
}

void ResetAllSequences(IKLR_Schema* schema, TKLR_Statement* statement, TKLR_Transaction* transaction) {
    KLR_ASSERT(schema && statement && transaction, kNavigatorRoutinesUnit, QStringLiteral("Resetting needs a schema, a statement and a transaction"));
    const QString plural = schema->ObjectTypeToString(otSequence, true);
    const QString singular = schema->ObjectTypeToString(otSequence, false);
    // 1.
    if (DSAIdentsMessageDlg(QStringLiteral("Reset all %1?").arg(plural), mtConfirmation, mbYesNoCancel, 0,
                            QStringLiteral("navigator.resetsequences"), mrYes) != mrYes)
        return;
    TKLR_InterfaceList* list = schema->GetSequences();
    if (!list || list->Count() == 0) return;
    std::vector<IKLR_Sequence*> sequences;
    for (int i = 0; i < list->Count(); ++i)
        if (auto* s = Supports<IKLR_Sequence>(list->Get(i))) sequences.push_back(s);
    // What each sequence had, so a run that does not commit puts it back
    struct TKept {
        IKLR_Sequence* Sequence;
        int64_t Value;
        bool Clean;
    };
    std::vector<TKept> kept;
    auto restore = [&] {
        // Runs backwards so that the oldest value wins. If a sequence at 100 stood in the list
        // twice, kept would hold 100 and then 0; going back sets 0 first and 100 last. A failure
        // on one sequence does not stop the others.
        for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
            try {
                it->Sequence->Loading();
                it->Sequence->SetCurrentValue(it->Value);
                it->Sequence->Loaded();
                if (!it->Clean) it->Sequence->Changed();
            } catch (...) {
            }
        }
    };
    TScreenWaitScope cursor;
    // Decides what the handler may undo. Before the commit the old values are put back; after it
    // the server holds the zeros, so an error from the list or the recorder is shown and the
    // objects keep their new values.
    bool committed = false;
    try {
        // 2.
        transaction->StartTransaction();
        {
            // 3.
            TNavigatorRoutinesWaitWindowScope wait(QString(), QStringLiteral("Resetting %1...").arg(plural), int(sequences.size()));
            // 4.
            for (IKLR_Sequence* sequence : sequences) {
                const int64_t before = sequence->GetCurrentValue();
                // Remembered before the value is touched, so a failure in any later step of this
                // round is covered by restore. IsClean must be read here too, as setting the value
                // may change it.
                kept.push_back({sequence, before, sequence->IsClean()});
                sequence->SetCurrentValue(0);
                auto* extractable = Supports<IKLR_DDLExtractable>(sequence);
                TDDLList* ddl = extractable ? extractable->ExtractDDL({meoModified}) : nullptr;
                // One sequence without a statement fails the whole run: the handler rolls back the
                // resets already executed.
                if (!ddl || ddl->Count() == 0) throw Exception(QStringLiteral("The %1 \"%2\" gives no statement.").arg(singular, sequence->GetName()));
                const QString sql = ddl->Get(0)->SQL;
                ShowStatusMessage(QStringLiteral("Resetting ") + singular + QStringLiteral(" \"") + sequence->GetName() + QLatin1Char('"'), 1);
                NavigatorRoutinesRunText(statement, sql);
                sequence->Loaded();
                TfrmWaitAMoment::ProgressTick();
                if (TfrmWaitAMoment::CancelRequested()) {
                    // Nothing of a cancelled run stays
                    NavigatorRoutinesRollbackQuietly(transaction);
                    restore();
                    return;
                }
            }
        }
        // 5.
        transaction->Commit();
        committed = true;
        // 6.
        for (IKLR_Sequence* sequence : sequences) {
            auto* extractable = Supports<IKLR_DDLExtractable>(sequence);
            TDDLList* ddl = extractable ? extractable->ExtractDDL({meoModified}) : nullptr;
            list->ModifyItem(sequence, sequence);
            if (ddl && ddl->Count() > 0 && RecorderManager())
                RecorderManager()->RecordStatement(statement->GetConnection(), ddl->Get(0)->SQL, stDDL);
        }
    } catch (const std::exception& e) {
        // 7.
        if (!committed) {
            NavigatorRoutinesRollbackQuietly(transaction);
            restore();
        }
        EndWaitCursor();
        Show(e);
        StartWaitCursor();
    }
}
