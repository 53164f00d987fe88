// One routine inside the debugger window: its source in a read-only memo with a gutter, the
// debug procedure the routine's server module makes for it (KLR_GetDebugProcedure), the current
// statement (the execution point), and the routine's breakpoints and watches. The frame steps
// and runs the statement tree and reports through two events that the window handles; it never
// talks to the panes.
//
// Execution states: at the start (the current statement is the debug procedure itself), inside
// (some statement), ended (none). Run loops on the main thread, firing the state-changed event
// after each step (the window processes pending events there) and pausing 5 ms between steps;
// RequestStop makes a Run return after its current step, which is how the window resets or
// closes while a Run is in progress.
//
// Gutter: a text margin showing each 0-based line plus 2, and the image margin ("Code" where a
// statement starts, breakpoints, the execution point). Lines in every pane and dialog agree with
// it (DebugShownLine).
//
// The frame owns its debug procedure, breakpoints and watches; the schema, the routine and the
// transaction belong to the window. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "fIBSFrame.h"
#include "uDebugBase.h"

class IKLR_Schema;
class IKLR_StoredProcedure;
class QMenu;
class QAction;
class QTabWidget;
class TDebugExecuteProcedureStatement;
class TDebugProcedure;
class TKLR_Transaction;
class TSyntaxMemo;

class TfrmDebugSingleProcedureFrame : public TfrmIBSFrame {
    Q_OBJECT
public:
    using TFrameEvent = std::function<void(TfrmDebugSingleProcedureFrame* sender)>;

    // owner: the window's routine page control (asserted)
    TfrmDebugSingleProcedureFrame(QWidget* owner, TFrameEvent onStateChanged, TFrameEvent onSuspend,
                                  IKLR_Schema* schema, IKLR_StoredProcedure* procedure, TKLR_Transaction* transaction);
    ~TfrmDebugSingleProcedureFrame() override;

    // Parses the routine and puts execution at its start
    void Prepare();
    // Runs until a breakpoint, the run-to line, a stop request or the end; true when it ended
    bool Run();
    bool RunToCursor();
    // One statement; true when the routine ended
    bool Step();
    // Past the current EXECUTE PROCEDURE without running it; raises for any other statement
    void SkipCurrentStatement();
    // To the exception handler of the current statement's top block
    void JumpToExceptionHandler();
    void ResetExecution();
    void ShowExecutionPoint();
    bool IsProceduralStatement() const;

    // A Run in progress returns after its current step
    void RequestStop() { m_stopRequested = true; }
    bool IsRunning() const { return m_running; }

    // ---- breakpoints ----
    void ToggleBreakpointAtCaret();
    void ToggleBreakpoint(int line);
    void AddBreakpoint(int line);
    void DeleteBreakpoint(TBreakPointInfo* breakpoint);
    void DeleteBreakpointAtLine(int line);
    TBreakPointInfo* FindBreakpointAtLine(int line) const;
    TBreakPointInfo* FindBreakpointOfStatement(TDebugStatement* statement) const;
    void ToggleBreakpointEnabled(TBreakPointInfo* breakpoint);
    // The properties dialog; after OK the state-changed event and a repaint
    void EditBreakpoint(TBreakPointInfo* breakpoint);
    void PaintBreakpoints();

    // ---- watches ----
    // With the properties dialog; false after Cancel
    bool AddWatch(const QString& expression = QString());
    void DeleteWatch(TDebugWatch* watch);
    void ToggleWatchEnabled(TDebugWatch* watch);
    void EditWatch(TDebugWatch* watch);
    void EvaluateWatch(TDebugWatch* watch);
    void EvaluateWatches();

    // The hover hint for a word ("%s = %s"); empty for a word that is no variable
    QString HintFor(const QString& word) const;
    // The text the gutter shows beside a 0-based line
    QString GutterText(int line) const;
    // The gutter's clicks: left toggles, right opens the gutter menu at the mouse
    void GutterClicked(int line, bool rightButton);

    TDebugProcedure* DebugProcedure() const { return m_debugProcedure.get(); }
    TDebugStatement* CurrentStatement() const { return m_current; }
    const std::vector<std::unique_ptr<TBreakPointInfo>>& Breakpoints() const { return m_breakpoints; }
    const std::vector<std::unique_ptr<TDebugWatch>>& Watches() const { return m_watches; }
    IKLR_StoredProcedure* StoredProcedure() const { return m_procedure; }
    QString RoutineName() const { return m_routineName; }
    // The 0-based line of the routine's outer BEGIN
    int StartLine() const { return m_startLine; }
    int RunToLine() const { return m_runToLine; }
    // Statements executed since the frame was made (the benchmark's count)
    qint64 StepCount() const { return m_steps; }
    // The calling statement of a frame opened by Trace Into (nil for the first frame)
    TDebugExecuteProcedureStatement* CallerStatement = nullptr;

    TSyntaxMemo* memProcedure = nullptr;
    QMenu* pmGutter = nullptr;
    QAction* miToggleBreakpoint = nullptr;
    QAction* miEnableBreakpoint = nullptr;
    QAction* miBreakpointProperties = nullptr;
    // Replaceable for tests: the two property dialogs (true after OK)
    static std::function<bool(TBreakPointInfo&, const QString& routine)>& BreakpointDialog();
    static std::function<bool(TDebugWatch&)>& WatchDialog();

private:
    void UpdateExecutionPoint();
    void SetImage(int line, const QString& name, bool on);
    void ClearLineStyle(int line);
    void SetLineStyle(int line, const QString& name);
    void FireStateChanged();
    void FillGutterNumbers();

    IKLR_Schema* m_schema;
    std::unique_ptr<TDebugProcedure> m_debugProcedure;
    IKLR_StoredProcedure* m_procedure;
    QString m_routineName;
    QString m_source;
    std::vector<std::unique_ptr<TBreakPointInfo>> m_breakpoints;
    std::vector<std::unique_ptr<TDebugWatch>> m_watches;
    TDebugStatement* m_current = nullptr;
    TKLR_Transaction* m_transaction;
    TFrameEvent m_onStateChanged;
    TFrameEvent m_onSuspend;
    int m_runToLine = 0;
    int m_startLine = 0;
    qint64 m_steps = 0;
    bool m_running = false;
    bool m_stopRequested = false;
};
