// The stored procedure debugger window ("Stored Procedure Debugger"): runs one routine on the
// client, statement by statement, with the debugger engine, inside a transaction of its own on
// the schema's connection; at the end the user commits or rolls back what the routine did. It
// owns the routine pages (one TfrmDebugSingleProcedureFrame per routine, a further one for each
// Trace Into), the six panes (each in a TfrmDockableTool, tabbed in the window's own bottom dock
// panel) and the Evaluate/Modify dialog, and routes its commands to the frame of the routine
// being executed.
//
// Entry points (the routine editors and the navigator's "Debug Procedure..." slot):
//     TfrmDebugProcedure::Create(owner, schema, procedure, &history)   // editor: its history
//     TfrmDebugProcedure::Create(owner, schema, procedure, nullptr)    // navigator: none
// Create shows the parameter values dialog first when the routine has input parameters, then
// shows the window as an MDI child. A date or time value that does not convert raises the
// conversion error from Create; the window is then not opened and nothing is left behind.
//
// A Run processes pending events after every step (the frames' state-changed event), so the user
// can act meanwhile: while a Run is in progress the stepping commands are disabled, and Reset and
// closing ask the Run to stop after its current step and act once it has returned. Until then
// close() answers false; callers that must close the window (the routine editors) call close()
// again after the event loop has run (or wait for IsRunning() to turn false). Closing also
// closes the SQL editor opened on the window's transaction first, through its own close
// protocol; when that editor refuses, the window stays open.
//
// Main thread only.
#pragma once

#include <memory>

#include <QtCore/QPointer>

#include "fIBSConnectionForm.h"
#include "uProcedureParamValues.h"

class IKLR_Schema;
class IKLR_StoredProcedure;
class QAction;
class QMainWindow;
class QTabWidget;
class QToolBar;
class TDebugProcedure;
class TDebugStatement;
class TDockPanel;
class TKLR_Transaction;
class TfrmDebugBreakpointsFrame;
class TfrmDebugEvaluate;
class TfrmDebugLastStatementFrame;
class TfrmDebugMessagesFrame;
class TfrmDebugResultsFrame;
class TfrmDebugSingleProcedureFrame;
class TfrmDebugVariablesFrame;
class TfrmDebugWatchesFrame;
class TfrmDockableTool;
class TfrmEditSQL;

class TfrmDebugProcedure : public TfrmIBSConnectionForm {
    Q_OBJECT
public:
    // Builds the window, asks the parameter values when the routine has input parameters and
    // shows it (an MDI child when there is a main window). history may be nil.
    static TfrmDebugProcedure* Create(QWidget* owner, IKLR_Schema* schema, IKLR_StoredProcedure* procedure,
                                      TParamValueHistory* history);
    // The navigator's debugger command: no history list
    static TfrmDebugProcedure* OpenFromNavigator(QWidget* owner, IKLR_Schema* schema, IKLR_StoredProcedure* procedure) {
        return Create(owner, schema, procedure, nullptr);
    }
    ~TfrmDebugProcedure() override;

    // ---- commands ----
    void aDebugRunExecute(bool toCursor = false);
    void aDebugStepOverExecute();
    void aDebugTraceIntoExecute();
    void aDebugToggleBreakpointExecute();
    void aDebugShowExecutionPointExecute();
    void aDebugResetExecute();
    void aDebugEvaluateExecute();
    void aDebugAddWatchExecute();
    void aSQLEditorExecute();
    void aCommitExecute();
    void aRollbackExecute();

    // ---- what the panes and dialogs use ----
    TfrmDebugSingleProcedureFrame* CurrentFrame() const { return m_current; }
    void RefreshVariables();
    void RefreshBreakpoints();
    void RefreshWatches();
    TfrmDebugEvaluate* GetEvaluateDialog();
    void VariablesModified();

    bool Finished() const { return m_finished; }
    // A Run is in progress (its loop is inside the current frame)
    bool IsRunning() const;
    TKLR_Transaction* Transaction() const { return m_transaction.get(); }
    TfrmEditSQL* SQLEditor() const;
    IKLR_Schema* Schema() const { return m_schema; }
    int PageCount() const;
    void PrintForm() override {}

    QTabWidget* pcProcedures = nullptr;
    QToolBar* ToolBar = nullptr;
    QMainWindow* DockHost = nullptr;
    TDockPanel* dockTop = nullptr;
    TDockPanel* dockBottom = nullptr;
    QAction* aDebugRun = nullptr;
    QAction* aDebugRunToCursor = nullptr;
    QAction* aDebugStepOver = nullptr;
    QAction* aDebugTraceInto = nullptr;
    QAction* aDebugToggleBreakpoint = nullptr;
    QAction* aDebugEvaluate = nullptr;
    QAction* aDebugAddWatch = nullptr;
    QAction* aDebugReset = nullptr;
    QAction* aSQLEditor = nullptr;
    QAction* aCommit = nullptr;
    QAction* aRollback = nullptr;
    QAction* aDebugShowExecutionPoint = nullptr;
    TfrmDebugVariablesFrame* VariablesPane = nullptr;
    TfrmDebugBreakpointsFrame* BreakpointsPane = nullptr;
    TfrmDebugWatchesFrame* WatchesPane = nullptr;
    TfrmDebugMessagesFrame* MessagesPane = nullptr;
    TfrmDebugResultsFrame* ResultsPane = nullptr;
    TfrmDebugLastStatementFrame* LastStatementPane = nullptr;
    QList<TfrmDockableTool*> ToolWindows;

    explicit TfrmDebugProcedure(QWidget* owner);

protected:
    void FormCreate() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Construct(IKLR_Schema* schema, IKLR_StoredProcedure* procedure, TParamValueHistory* history);
    void AskParameterValues(IKLR_StoredProcedure* procedure, TParamValueHistory* history);
    TfrmDebugSingleProcedureFrame* MakeFrame(IKLR_StoredProcedure* procedure);
    void StateChanged(TfrmDebugSingleProcedureFrame* frame);
    void RoutineSuspended(TfrmDebugSingleProcedureFrame* frame);
    void DMLExecuted(TDebugProcedure* sender, TDebugStatement* statement);
    void ResetDebugging();
    void StartTransactionIfNeeded();
    void ActivateCurrentPage();
    void RefreshAllWithWatches();
    void ReportEnd();
    void SetCommitEnabled(bool on);
    void UpdateActions();
    // Runs a command: errors are shown, the wait cursor is restored, and a Reset or close asked
    // for meanwhile is carried out once the command has returned
    template <class F>
    void Command(F&& body);
    void DoReset();
    bool CloseSQLEditor();

    IKLR_Schema* m_schema = nullptr;
    std::unique_ptr<TKLR_Transaction> m_transaction;
    bool m_finished = false;
    QPointer<TfrmDebugEvaluate> m_evaluate;
    QPointer<TfrmEditSQL> m_sqlEditor;
    TParamValueHistory* m_parameterValues = nullptr;
    TfrmDebugSingleProcedureFrame* m_current = nullptr;
    int m_busy = 0;
    bool m_resetPending = false;
    bool m_closePending = false;
    bool m_commitEnabled = false;
};

// Fills the navigator's debugger command with the window, and the routine editors' parameter
// values and debugger commands with the dialog and the window
void KLR_InstallProcedureDebugger();
