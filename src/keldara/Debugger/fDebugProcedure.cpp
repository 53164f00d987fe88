/*
 * Drives a debugging session for a stored procedure: one window, one transaction, and a tab page
 * with a frame for each routine on the call path. Construct opens the first page and asks for the
 * parameter values; tracing into a call adds a page, and the next step after that routine has
 * ended removes it and returns to the caller. The commands that execute code or end the
 * transaction run through Command, which admits one at a time, shows exceptions and afterwards
 * carries out a reset or close asked for meanwhile. That is needed because StateChanged processes
 * events in the middle of a run. m_current is the frame being executed, and m_finished tells
 * whether its last run or step reached the end.
 */
#include "fDebugProcedure.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeySequence>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "DockPanel.h"
#include "KPrompter.h"
#include "fDebugDialogs.h"
#include "fDebugPanes.h"
#include "fDebugSingleProcedureFrame.h"
#include "fEditProcedureParamValues.h"
#include "fEditRoutine.h"
#include "fDatabaseNavigator.h"
#include "fEditSQL.h"
#include "fIBSDockForm.h"
#include "uDebugProceduralStatements.h"
#include "uDebugProcedure.h"
#include "uDebugRoutines.h"
#include "uDebugWindowRules.h"
#include "uGeneralGUI.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uKLR_InterfaceList.h"
#include "uMainWindowServices.h"
#include "uModuleManager.h"
#include "uSyntaxEditor.h"

namespace {

// No image list, or an index past its end, gives an empty icon; the action then shows its text
// alone.
QIcon DebugProcedureStdIcon(int index) {
    TImageList* images = KLR_StdImgList();
    return images && index < images->Count() ? images->Icon(index) : QIcon();
}

// A tool window that refuses to close
class TDebugToolWindow : public TfrmDockableTool {
public:
    using TfrmDockableTool::TfrmDockableTool;

protected:
    // The window keeps using the pane inside for the whole session, so the tool window must not go
    // away before the debugger does.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

}  // namespace

// ---- creation -----------------------------------------------------------------------------------

TfrmDebugProcedure::TfrmDebugProcedure(QWidget* owner) : TfrmIBSConnectionForm(nullptr) {
    // The base class is given no parent: Create hands the finished window to the main window as an
    // MDI child, or shows it on its own.
    Q_UNUSED(owner);
    setObjectName(QStringLiteral("frmDebugProcedure"));
    setWindowTitle(tr("Stored Procedure Debugger"));
    setMinimumSize(680, 480);
    resize(680, 480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    DockHost = new QMainWindow(this);
    DockHost->setObjectName(QStringLiteral("DockHost"));
    // A QMainWindow is a top-level window by default; this flag makes it an ordinary child that
    // the layout can hold, so the docks live inside the debugger window.
    DockHost->setWindowFlags(Qt::Widget);
    DockHost->setDockOptions(QMainWindow::AllowTabbedDocks | QMainWindow::AnimatedDocks);
    layout->addWidget(DockHost);
    ToolBar = DockHost->addToolBar(tr("Debugger"));
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setMovable(false);
    pcProcedures = new QTabWidget(DockHost);
    pcProcedures->setObjectName(QStringLiteral("pcProcedures"));
    // The user cannot switch routine pages: the tab bar swallows clicks and keys
    pcProcedures->tabBar()->installEventFilter(this);
    DockHost->setCentralWidget(pcProcedures);

    // Each row gives the address of the member that receives the action. A row without a caption
    // takes its hint as its text, and an empty key means no shortcut.
    struct Def {
        QAction** action;
        const char* name;
        QString caption, hint;
        QKeySequence key;
        int image;
    };
    const Def defs[] = {
        {&aDebugRun, "aDebugRun", tr("Run"), tr("Run"), QKeySequence(Qt::Key_F9), 121},
        {&aDebugRunToCursor, "aDebugRunToCursor", tr("Run To Cursor"), tr("Run To Cursor"), QKeySequence(Qt::Key_F4), 183},
        {&aDebugStepOver, "aDebugStepOver", tr("Step Over"), tr("Step Over"), QKeySequence(Qt::Key_F8), 184},
        {&aDebugTraceInto, "aDebugTraceInto", tr("Trace Into"), tr("Trace Into"), QKeySequence(Qt::Key_F7), 185},
        {&aDebugToggleBreakpoint, "aDebugToggleBreakpoint", tr("Toggle Breakpoint"), tr("Toggle Breakpoint"),
         QKeySequence(Qt::Key_F5), 186},
        {&aDebugEvaluate, "aDebugEvaluate", tr("Evaluate/Modify..."), tr("Evalute/Modify"),
         QKeySequence(Qt::CTRL | Qt::Key_F7), 157},
        {&aDebugAddWatch, "aDebugAddWatch", tr("Add Watch"), tr("Add Watch"), QKeySequence(Qt::CTRL | Qt::Key_F5), 191},
        {&aDebugReset, "aDebugReset", tr("Reset"), tr("Reset"), QKeySequence(), 182},
        {&aSQLEditor, "aSQLEditor", QString(), tr("SQL Editor to Test Procedure Results (uses same transaction)"),
         QKeySequence(), 2},
        {&aCommit, "aCommit", QString(), tr("Commit Transaction"), QKeySequence(), 127},
        {&aRollback, "aRollback", QString(), tr("Rollback Transaction"), QKeySequence(), 128},
    };
    for (const Def& d : defs) {
        auto* a = new QAction(DebugProcedureStdIcon(d.image), d.caption.isEmpty() ? d.hint : d.caption, this);
        a->setObjectName(QString::fromLatin1(d.name));
        a->setToolTip(d.hint);
        a->setIconText(d.caption.isEmpty() ? d.hint : d.caption);
        if (!d.key.isEmpty()) {
            a->setShortcut(d.key);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        // Added to the window too, so that the shortcut does not depend on the toolbar alone.
        addAction(a);
        ToolBar->addAction(a);
        *d.action = a;
        // Starts a new group on the toolbar after these actions. The member has just been assigned
        // above, so the comparison already sees the action made in this round.
        if (a == aDebugTraceInto || a == aDebugToggleBreakpoint || a == aDebugAddWatch || a == aDebugReset ||
            a == aSQLEditor)
            ToolBar->addSeparator();
    }
    // Made apart from the table because it gets neither a toolbar button nor a shortcut.
    aDebugShowExecutionPoint = new QAction(DebugProcedureStdIcon(187), tr("Show Execution Point"), this);
    aDebugShowExecutionPoint->setObjectName(QStringLiteral("aDebugShowExecutionPoint"));
    addAction(aDebugShowExecutionPoint);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // There is nothing to commit before a routine has ended; ReportEnd enables both.
    aCommit->setEnabled(false);
    aRollback->setEnabled(false);

    connect(aDebugRun, &QAction::triggered, this, [this] { aDebugRunExecute(false); });
    connect(aDebugRunToCursor, &QAction::triggered, this, [this] { aDebugRunExecute(true); });
    connect(aDebugStepOver, &QAction::triggered, this, [this] { aDebugStepOverExecute(); });
    connect(aDebugTraceInto, &QAction::triggered, this, [this] { aDebugTraceIntoExecute(); });
    connect(aDebugToggleBreakpoint, &QAction::triggered, this, [this] { aDebugToggleBreakpointExecute(); });
    connect(aDebugShowExecutionPoint, &QAction::triggered, this, [this] { aDebugShowExecutionPointExecute(); });
    connect(aDebugReset, &QAction::triggered, this, [this] { aDebugResetExecute(); });
    connect(aDebugEvaluate, &QAction::triggered, this, [this] { aDebugEvaluateExecute(); });
    connect(aDebugAddWatch, &QAction::triggered, this, [this] { aDebugAddWatchExecute(); });
    connect(aSQLEditor, &QAction::triggered, this, [this] { aSQLEditorExecute(); });
    connect(aCommit, &QAction::triggered, this, [this] { aCommitExecute(); });
    connect(aRollback, &QAction::triggered, this, [this] { aRollbackExecute(); });
}

void TfrmDebugProcedure::FormCreate() {
    TfrmIBSConnectionForm::FormCreate();
    // Painting stays off while the panes are made, docked and tabbed one by one.
    setUpdatesEnabled(false);
    dockTop = new TDockPanel(DockHost, Qt::TopDockWidgetArea, QStringLiteral("dockTop"));
    dockBottom = new TDockPanel(DockHost, Qt::BottomDockWidgetArea, QStringLiteral("dockBottom"));
    // The height set here is the one read back for resizeDocks at the end of this method.
    dockBottom->SetRememberedSize(190);
    // The first four panes get the window, from which they reach the current frame. Results and
    // last statement are handed what they show, so they need no window.
    VariablesPane = KLR_CreateForm<TfrmDebugVariablesFrame>(nullptr, this);
    BreakpointsPane = KLR_CreateForm<TfrmDebugBreakpointsFrame>(nullptr, this);
    WatchesPane = KLR_CreateForm<TfrmDebugWatchesFrame>(nullptr, this);
    MessagesPane = KLR_CreateForm<TfrmDebugMessagesFrame>(nullptr, this);
    ResultsPane = KLR_CreateForm<TfrmDebugResultsFrame>(nullptr);
    LastStatementPane = KLR_CreateForm<TfrmDebugLastStatementFrame>(nullptr);
    const std::pair<QWidget*, QString> panes[] = {
        {VariablesPane, tr("Parameters and Variables")}, {BreakpointsPane, tr("Breakpoints")},
        {WatchesPane, tr("Watches")},                     {MessagesPane, tr("Messages")},
        {ResultsPane, tr("Results")},                     {LastStatementPane, tr("Last Statement")},
    };
    for (const auto& [pane, caption] : panes) {
        auto* tool = new TDebugToolWindow(DockHost);
        tool->setObjectName(QStringLiteral("frmDebugTool%1").arg(ToolWindows.size()));
        tool->setWindowTitle(caption);
        tool->SetPane(pane);
        // Added before docking, so the first tool window is in the list when the later ones look
        // for it to be tabbed with. The list's order is that of the table above.
        ToolWindows << tool;
        DockFormToPanel(dockBottom, tool);
        QDockWidget* dock = DockHandler()->DockWidgetFor(tool, false);
        // Without a dock widget there is nothing to set up, and the tool window merely stays in
        // the list.
        if (!dock) continue;
        // The closable feature is left out, so the dock offers no close button; moving and
        // floating remain possible.
        dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
        // Tabbed with the first pane (the panel tabs only with windows already shown)
        if (ToolWindows.size() > 1)
            if (QDockWidget* first = DockHandler()->DockWidgetFor(ToolWindows.first(), false); first && first != dock)
                DockHost->tabifyDockWidget(first, dock);
    }
    if (QDockWidget* first = DockHandler()->DockWidgetFor(ToolWindows.first(), false)) {
        // Brings the variables to the front of the six tabs before the dock area gets its height.
        first->raise();
        DockHost->resizeDocks({first}, {dockBottom->RememberedSize()}, Qt::Vertical);
    }
    setUpdatesEnabled(true);
}

TfrmDebugProcedure* TfrmDebugProcedure::Create(QWidget* owner, IKLR_Schema* schema, IKLR_StoredProcedure* procedure,
                                               TParamValueHistory* history) {
    // The window is owned here until Construct has succeeded. If opening the transaction,
    // preparing the routine or reading a parameter throws, the unfinished window is destroyed and
    // the caller gets the exception.
    std::unique_ptr<TfrmDebugProcedure> w(KLR_CreateForm<TfrmDebugProcedure>(owner));
    w->Construct(schema, procedure, history);
    TfrmDebugProcedure* raw = w.release();
    if (!MainWindowServices().AddMDIChild(raw)) raw->show();
    return raw;
}

// The order matters: the frame is built with the transaction, so that comes first; m_current must
// be set before the parameter values are asked, as they are written into its variables; and the
// transaction is started before the routine is prepared. The panes are filled last, when the
// values are in place.
void TfrmDebugProcedure::Construct(IKLR_Schema* schema, IKLR_StoredProcedure* procedure, TParamValueHistory* history) {
    m_parameterValues = history;
    m_schema = schema;
    SetConnection(schema->GetConnection());
    m_transaction.reset(KLR_GetTransaction(schema->GetConnection(), false));
    TfrmDebugSingleProcedureFrame* frame = MakeFrame(procedure);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsProcedure"));
    auto* pl = new QVBoxLayout(page);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(frame);
    pcProcedures->addTab(page, frame->RoutineName());
    // The page carries its frame in this property. ActivateCurrentPage and the return to a caller
    // find the frame through it, so each page added must set it.
    page->setProperty("Tag", QVariant::fromValue<QObject*>(frame));
    m_current = frame;
    StartTransactionIfNeeded();
    frame->Prepare();
    AskParameterValues(procedure, history);
    RefreshVariables();
    RefreshBreakpoints();
    UpdateActions();
}

TfrmDebugSingleProcedureFrame* TfrmDebugProcedure::MakeFrame(IKLR_StoredProcedure* procedure) {
    // The frame reports back through two callbacks: one for each change of state, one when the
    // routine hands over a result row. It gets a plain pointer to the window's transaction, which
    // therefore has to outlive it.
    auto* frame = KLR_CreateForm<TfrmDebugSingleProcedureFrame>(
        pcProcedures, [this](TfrmDebugSingleProcedureFrame* f) { StateChanged(f); },
        [this](TfrmDebugSingleProcedureFrame* f) { RoutineSuspended(f); }, m_schema, procedure, m_transaction.get());
    // Routines entered by tracing are built here as well, so their messages and data statements
    // end up in the same panes as those of the first one.
    frame->DebugProcedure()->OnRuntimeMessage = [this](TDebugProcedure* sender, TDebugStatement* statement,
                                                       const QString& category, const QString& text) {
        if (MessagesPane) MessagesPane->AddMessage(sender, statement, category, text);
    };
    frame->DebugProcedure()->OnExecuteDML = [this](TDebugProcedure* sender, TDebugStatement* statement) {
        DMLExecuted(sender, statement);
    };
    return frame;
}

// Copies the values from the dialog into the variables of the same name. Cancelling leaves the
// variables untouched and the session still opens.
void TfrmDebugProcedure::AskParameterValues(IKLR_StoredProcedure* procedure, TParamValueHistory* history) {
    if (procedure->GetInputCount() <= 0) return;
    KModalDialog<TfrmEditProcedureParamValues> dlg(TfrmEditProcedureParamValues::Create(this, m_schema, procedure, history));
    if (Prompter().ExecDialog(*dlg) != mrOk || !dlg) return;
    TDebugProcedure* debug = m_current->DebugProcedure();
    const QLocale locale;
    for (int i = 0; i < procedure->GetInputCount(); ++i) {
        IKLR_RoutineParameter* parameter = procedure->GetInputParameter(i);
        const TParamValue pv = dlg->GetParamValue(i);
        TDebugVariable* v = debug->GetVariable(parameter->GetName());
        // A parameter for which the routine has no variable is passed over.
        if (!v) continue;
        if (pv.Null) {
            // An invalid QVariant stands for SQL null in the variables.
            v->Value = QVariant();
            continue;
        }
        QString text = pv.Value;
        // A default is evaluated as an expression and turned into text, so that it goes through
        // the same conversion as a typed value. A default that gives null ends here, since an
        // empty text would become 0 or an empty string below.
        if (pv.Default) {
            QVariant value;
            int32_t status = 0;
            debug->EvalExpression(parameter->GetParamDefault(), value, status, parameter->GetDatatype());
            text = Debug_ValueText(value);
            if (!value.isValid()) {
                v->Value = QVariant();
                continue;
            }
        }
        switch (v->Datatype) {
        case dtDecimal:
        case dtNumeric:
        case dtFloat32:
        case dtDouble: {
            bool ok = false;
            // The C locale is tried first, so "1.5" is read as 1.5 whatever the user's settings;
            // the user's own notation is tried only if that fails. Text that neither can read
            // becomes 0.
            double d = QLocale::c().toDouble(text.trimmed(), &ok);
            if (!ok) d = locale.toDouble(text.trimmed(), &ok);
            v->Value = ok ? d : 0.0;
            break;
        }
        case dtInt8:
        case dtInt16:
        case dtInt24:
        case dtInt32:
        case dtInt64:
        case dtWord8:
        case dtWord16:
        case dtWord32: {
            bool ok = false;
            // Whole numbers only: " 12 " gives 12, while "1.5", an empty text or a number too
            // large for 64 bits gives 0.
            const qlonglong n = text.trimmed().toLongLong(&ok);
            v->Value = ok ? n : 0LL;
            break;
        }
        case dtDate:
        case dtTime:
        case dtDateTime: {
            const QDateTime dt = TProcedureParamValues::ReadDateTime(text, locale);
            // Unlike numbers, an unreadable date is not replaced by a value. The exception leaves
            // Construct, and Create then destroys the window.
            if (!dt.isValid())
                throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
            v->Value = dt;
            break;
        }
        default: v->Value = text; break;
        }
    }
}

TfrmDebugProcedure::~TfrmDebugProcedure() {
    // The dialog goes first because it points at a frame and its debug procedure, which are
    // deleted further down.
    if (m_evaluate) delete m_evaluate.data();
    // An SQL editor still open on the transaction (the window went without closing) goes first
    if (m_sqlEditor) {
        // Inside an MDI area the editor is a child of its sub-window, so deleting the sub-window
        // takes the editor along and leaves no empty shell.
        auto* host = qobject_cast<QMdiSubWindow*>(m_sqlEditor->parentWidget());
        if (host) delete host;
        else delete m_sqlEditor.data();
    }
    // The frames' debug procedures go before the transaction they use
    while (pcProcedures->count() > 0) {
        // removeTab only takes the page out of the widget; the page and the frame in it have to be
        // deleted separately. Going from the last page to the first removes called routines before
        // their callers.
        QWidget* page = pcProcedures->widget(pcProcedures->count() - 1);
        pcProcedures->removeTab(pcProcedures->count() - 1);
        delete page;
    }
    m_current = nullptr;
    if (m_transaction) {
        // An exception must not leave a destructor, as that would end the program.
        try {
            if (m_transaction->GetInTransaction()) m_transaction->Rollback();
        } catch (...) {
            // the connection may be gone; the transaction is freed all the same
        }
        m_transaction.reset();
    }
    m_schema = nullptr;
}

// ---- helpers ------------------------------------------------------------------------------------

int TfrmDebugProcedure::PageCount() const { return pcProcedures->count(); }

TfrmEditSQL* TfrmDebugProcedure::SQLEditor() const { return m_sqlEditor.data(); }

// Asks the frame, not m_busy: a commit, for instance, makes the window busy without a routine
// running.
bool TfrmDebugProcedure::IsRunning() const { return m_current && m_current->IsRunning(); }

template <class F>
void TfrmDebugProcedure::Command(F&& body) {
    // A command given while another one is at work is dropped, not queued. This is what keeps a
    // key pressed during a run from starting a second run inside the first. It also means that a
    // command must not call another one from within its body.
    if (m_busy > 0) return;
    ++m_busy;
    UpdateActions();
    // The body may process events or show dialogs, during which the window can be deleted. After
    // it, no member may be touched until this pointer has been tested.
    QPointer<TfrmDebugProcedure> self(this);
    try {
        body();
    } catch (const std::exception& e) {
        if (!self) return;
        ScreenNormalCursor();
        // The window still counts as busy while the message is open, so no new command can start
        // behind it.
        Prompter().MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK, this);
    }
    if (!self) return;
    --m_busy;
    // Carried out only now, when the body has returned and the routine no longer executes. The
    // flag is dropped first, so the request is served once.
    if (m_resetPending) {
        m_resetPending = false;
        DoReset();
    }
    UpdateActions();
    // Closing comes last, after a postponed reset. With m_busy back at 0, closeEvent no longer
    // puts it off. Inside an MDI area the sub-window is the one to close.
    if (m_closePending) {
        m_closePending = false;
        auto* host = qobject_cast<QMdiSubWindow*>(parentWidget());
        if (host) host->close();
        else close();
    }
}

// Toggle Breakpoint, Add Watch and Reset are not switched here. Reset in particular has to stay
// available during a run, as it is the way to stop one.
void TfrmDebugProcedure::UpdateActions() {
    const bool idle = m_busy == 0;
    for (QAction* a : {aDebugRun, aDebugRunToCursor, aDebugStepOver, aDebugTraceInto, aDebugEvaluate, aSQLEditor})
        a->setEnabled(idle);
    aCommit->setEnabled(idle && m_commitEnabled);
    aRollback->setEnabled(idle && m_commitEnabled);
}

void TfrmDebugProcedure::SetCommitEnabled(bool on) {
    // Only the wish is stored; while a command is at work both buttons stay disabled, and the
    // UpdateActions at the end of Command makes it visible.
    m_commitEnabled = on;
    UpdateActions();
}

void TfrmDebugProcedure::StartTransactionIfNeeded() {
    // May be called repeatedly: it does nothing when the transaction reports that it is open or
    // active, so the work of earlier steps stays in the same transaction.
    if (!m_transaction->GetInTransaction() && !m_transaction->GetActive()) m_transaction->StartTransaction();
}

// Brings the page of m_current to the front, searching from the innermost routine outwards; if no
// page carries that frame, the first page is shown.
void TfrmDebugProcedure::ActivateCurrentPage() {
    for (int i = pcProcedures->count() - 1; i >= 0; --i)
        if (pcProcedures->widget(i)->property("Tag").value<QObject*>() == m_current) {
            pcProcedures->setCurrentIndex(i);
            return;
        }
    pcProcedures->setCurrentIndex(0);
}

void TfrmDebugProcedure::RefreshVariables() {
    if (VariablesPane) VariablesPane->Refresh();
}

void TfrmDebugProcedure::RefreshBreakpoints() {
    if (BreakpointsPane) BreakpointsPane->Refresh();
}

void TfrmDebugProcedure::RefreshWatches() {
    if (WatchesPane) WatchesPane->Refresh();
}

void TfrmDebugProcedure::RefreshAllWithWatches() {
    RefreshVariables();
    RefreshBreakpoints();
    // The watches are evaluated before their pane is rebuilt, which would otherwise show the
    // results of the previous step.
    if (m_current) m_current->EvaluateWatches();
    RefreshWatches();
}

// The watches are only redrawn here, not evaluated; that happens in RefreshAllWithWatches once the
// command is done. Because events are processed, a reset or close can arrive inside this call, and
// both then only set their flag and ask the frame to stop.
void TfrmDebugProcedure::StateChanged(TfrmDebugSingleProcedureFrame*) {
    RefreshVariables();
    RefreshBreakpoints();
    RefreshWatches();
    // During a Run this keeps the window responsive; commands given now find the window busy
    QCoreApplication::processEvents();
}

void TfrmDebugProcedure::RoutineSuspended(TfrmDebugSingleProcedureFrame* frame) {
    // The first row of a routine also makes its tab in the results pane; later ones are added to
    // it.
    if (ResultsPane) ResultsPane->AddResultRow(frame->DebugProcedure(), frame->RoutineName());
}

void TfrmDebugProcedure::DMLExecuted(TDebugProcedure*, TDebugStatement* statement) {
    if (LastStatementPane) LastStatementPane->Show(statement);
}

// Puts the current routine back to its start and empties messages, last statement and its results.
// The transaction is not touched: DoReset rolls it back itself, while a new run after an end goes
// on to StartTransactionIfNeeded. A current frame is required.
void TfrmDebugProcedure::ResetDebugging() {
    m_current->ResetExecution();
    if (MessagesPane) MessagesPane->miClearMessagesClick();
    if (LastStatementPane) LastStatementPane->Clear();
    SetCommitEnabled(false);
    if (ResultsPane) ResultsPane->ClearResults(m_current->DebugProcedure());
}

// After a normal end the transaction stays open and the user decides with Commit or Rollback.
// After an unhandled exception it is rolled back at once, before the message says so, and both
// buttons are disabled again.
void TfrmDebugProcedure::ReportEnd() {
    SetCommitEnabled(true);
    TDebugProcedure* debug = m_current->DebugProcedure();
    if (debug->HasUnhandledException()) {
        m_transaction->Rollback();
        SetCommitEnabled(false);
        Prompter().MessageDlg(DebugText(QStringLiteral("Debug.txt.ProcedureHasBeenRolledBack")) + QStringLiteral("\n\n") +
                                  DebugText(QStringLiteral("Debug.txt.ExceptionMessage")) + QLatin1Char('\n') +
                                  debug->ExceptionInfo.Message,
                              mtError, mbOK, this);
    } else {
        Prompter().MessageDlg(DebugText(QStringLiteral("Debug.txt.ProcedureFinished")), mtInformation, mbOK, this);
    }
}

// ---- commands -----------------------------------------------------------------------------------

void TfrmDebugProcedure::aDebugRunExecute(bool toCursor) {
    Command([&] {
        bool ended = false;
        {
            // The inner block ends the wait cursor before ReportEnd opens its message box.
            TScreenWaitScope wait;
            // The previous run reached the end, so this one begins again from the start with
            // cleared panes.
            if (m_finished) {
                ResetDebugging();
                StartTransactionIfNeeded();
            }
            StartTransactionIfNeeded();
            ActivateCurrentPage();
            RefreshVariables();
            // The run processes events, so the window may be gone when it returns; nothing of it
            // is used after that.
            QPointer<TfrmDebugProcedure> self(this);
            m_finished = toCursor ? m_current->RunToCursor() : m_current->Run();
            if (!self) return;
            ended = m_finished;
            RefreshAllWithWatches();
        }
        // With a reset or close waiting, the end is not announced, since the session is about to
        // be reset or closed anyway.
        if (ended && !m_resetPending && !m_closePending) ReportEnd();
    });
}

void TfrmDebugProcedure::aDebugStepOverExecute() {
    Command([&] {
        // A page index above 0 means a routine entered by tracing. Its end was left standing so
        // that its last state could be looked at; this step only returns to the caller and
        // executes nothing further.
        if (m_finished && pcProcedures->indexOf(pcProcedures->currentWidget()) > 0) {
            // A traced-into routine has ended: back to the caller
            TfrmDebugSingleProcedureFrame* called = m_current;
            TDebugExecuteProcedureStatement* caller = called->CallerStatement;
            VariablesPane->Clear();
            int target = 0;
            // Outputs are matched by position, counting only output and in-out parameters. With
            // the variables A (input), B (output) and C (in-out), B goes to the caller's first
            // output variable and C to the second. Outputs beyond the caller's list are dropped,
            // but still counted.
            for (const auto& v : called->DebugProcedure()->Variables()) {
                if (v->VariableType != vtOutputParam && v->VariableType != vtInOutParam) continue;
                if (caller && target < int(caller->OutputVariables.size()))
                    caller->OutputVariables[size_t(target)]->Value = v->Value;
                ++target;
            }
            const bool failed = called->DebugProcedure()->HasUnhandledException();
            const int index = pcProcedures->indexOf(pcProcedures->currentWidget());
            TfrmDebugSingleProcedureFrame* calling =
                qobject_cast<TfrmDebugSingleProcedureFrame*>(pcProcedures->widget(index - 1)->property("Tag").value<QObject*>());
            // The exception is passed on while the called frame still exists; its details are gone
            // once the page is deleted.
            if (failed) calling->DebugProcedure()->ExceptionRaised(called->DebugProcedure()->ExceptionInfo);
            QWidget* page = pcProcedures->widget(index);
            pcProcedures->removeTab(index);
            // Set before the page is deleted, so that m_current never points at a dead frame when
            // the panes are refreshed.
            m_current = calling;
            delete page;
            ActivateCurrentPage();
            // The call itself has already been carried out in the traced page, so the caller moves
            // past it instead of executing it again. After an exception it continues at its
            // handler.
            if (failed) calling->JumpToExceptionHandler();
            else calling->SkipCurrentStatement();
            // It was the called routine that ended, not the caller, which can now be stepped on.
            m_finished = false;
            TScreenWaitScope wait;
            RefreshAllWithWatches();
            return;
        }
        {
            TScreenWaitScope wait;
            if (m_finished) {
                ResetDebugging();
                StartTransactionIfNeeded();
            }
            StartTransactionIfNeeded();
            ActivateCurrentPage();
            m_finished = m_current->Step();
            RefreshAllWithWatches();
        }
        // Only the first routine ends the session. When a traced one ends, no message appears, and
        // the next Step Over returns to its caller.
        if (m_finished && pcProcedures->currentIndex() == 0) ReportEnd();
    });
}

void TfrmDebugProcedure::aDebugTraceIntoExecute() {
    auto* statement = dynamic_cast<TDebugExecuteProcedureStatement*>(m_current ? m_current->CurrentStatement() : nullptr);
    if (!statement) {
        // Statements other than a procedure call are simply stepped over. This is decided before
        // Command is entered, because a Command inside another one would be dropped.
        aDebugStepOverExecute();
        return;
    }
    const QString name = statement->Text.trimmed();
    IKLR_StoredProcedure* procedure = nullptr;
    if (TKLR_InterfaceList* list = m_schema->GetStoredProcedures())
        procedure = Supports<IKLR_StoredProcedure>(list->ByName(name, QString(), true));
    if (!procedure) {
        // A routine the schema does not list: said, and stepped over
        Prompter().MessageDlg(DebugText(QStringLiteral("Debug.txt.ProcedureNotFound")).replace(QLatin1String("%s"), name),
                              mtError, mbOK, this);
        aDebugStepOverExecute();
        return;
    }
    // The new page is built and its arguments are set while the caller is still current. Only when
    // all that has worked does the new frame become m_current.
    Command([&] {
        TScreenWaitScope wait;
        StartTransactionIfNeeded();
        ActivateCurrentPage();
        TfrmDebugSingleProcedureFrame* calling = m_current;
        TfrmDebugSingleProcedureFrame* frame = MakeFrame(procedure);
        // Kept for the way back: the outputs are written into the variables of this statement when
        // the routine has ended.
        frame->CallerStatement = statement;
        auto* page = new QWidget;
        auto* pl = new QVBoxLayout(page);
        pl->setContentsMargins(0, 0, 0, 0);
        pl->addWidget(frame);
        const int index = pcProcedures->addTab(page, name);
        page->setProperty("Tag", QVariant::fromValue<QObject*>(frame));
        // A failure here removes the half-made page. m_current and m_finished have not been
        // changed yet, so the session stands at the call as before, and Command shows the
        // exception passed on.
        try {
            frame->Prepare();
            const auto& variables = frame->DebugProcedure()->Variables();
            for (int i = 0; i < statement->InputExpressions.Count(); ++i) {
                QVariant value;
                int32_t status = 0;
                // The expressions are evaluated in the calling routine, whose variables they refer
                // to, and the results go into the called one by position: expression 0 into
                // variable 0. Expressions beyond the variable list are evaluated but not stored.
                calling->DebugProcedure()->EvalExpression(statement->InputExpressions[i], value, status, dtUnknown);
                if (i < int(variables.size())) GetSetValue(frame->DebugProcedure(), variables[size_t(i)]->Name, value, true);
            }
        } catch (...) {
            pcProcedures->removeTab(index);
            delete page;
            throw;
        }
        m_current = frame;
        m_finished = false;
        pcProcedures->setCurrentIndex(index);
        // Takes the first step inside the called routine. A routine that ends with it leaves
        // m_finished set, and the next Step Over goes back to the caller.
        m_finished = frame->Step();
        frame->ShowExecutionPoint();
        RefreshVariables();
    });
}

void TfrmDebugProcedure::aDebugToggleBreakpointExecute() {
    if (m_current) m_current->ToggleBreakpointAtCaret();
}

void TfrmDebugProcedure::aDebugShowExecutionPointExecute() {
    if (m_current) m_current->ShowExecutionPoint();
}

void TfrmDebugProcedure::aDebugAddWatchExecute() {
    if (m_current) m_current->AddWatch();
}

void TfrmDebugProcedure::aDebugResetExecute() {
    if (Prompter().MessageDlg(DebugText(QStringLiteral("Debug.txt.ResetExecution")), mtConfirmation, mbYesNoCancel, this) !=
        mrYes)
        return;
    // Tested after the question has been answered. While a command is at work, resetting would
    // change the routine under the running step, so only the request is noted and Command performs
    // it.
    if (IsRunning() || m_busy > 0) {
        // The Run returns after its current step; the reset follows then
        m_resetPending = true;
        if (m_current) m_current->RequestStop();
        return;
    }
    DoReset();
}

// Must run only when no routine is executing. An error in the rollback is shown but does not stop
// the reset, so the panes and buttons are brought up to date in any case.
void TfrmDebugProcedure::DoReset() {
    ResetDebugging();
    try {
        if (m_transaction->GetInTransaction()) m_transaction->Rollback();
    } catch (const std::exception& e) {
        Prompter().MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK, this);
    }
    RefreshAllWithWatches();
    UpdateActions();
}

// The dialog is made at the first call and reused, but each call points it at the routine that is
// current now. Callers therefore fetch it here before they evaluate anything.
TfrmDebugEvaluate* TfrmDebugProcedure::GetEvaluateDialog() {
    if (!m_evaluate) {
        m_evaluate = KLR_CreateForm<TfrmDebugEvaluate>(this);
        m_evaluate->OnModified = [this] { VariablesModified(); };
    }
    m_evaluate->DebugProcedure = m_current ? m_current->DebugProcedure() : nullptr;
    m_evaluate->RoutineFrame = m_current;
    return m_evaluate;
}

// A changed variable can change the result of a watch, so the watches are evaluated again before
// they are redrawn. Breakpoints are not affected.
void TfrmDebugProcedure::VariablesModified() {
    RefreshVariables();
    if (m_current) m_current->EvaluateWatches();
    RefreshWatches();
}

void TfrmDebugProcedure::aDebugEvaluateExecute() {
    TfrmDebugEvaluate* dlg = GetEvaluateDialog();
    // Text selected in the routine is taken as the expression and evaluated at once; without a
    // selection the dialog opens as it was left.
    if (m_current && m_current->memProcedure->hasSelectedText()) {
        dlg->edExpression->setEditText(m_current->memProcedure->selectedText().trimmed());
        dlg->EvalButtonClick();
    }
    dlg->show();
    dlg->raise();
}

void TfrmDebugProcedure::aSQLEditorExecute() {
    // There is one editor per debugger window; if it is open, it is brought forward. Inside an MDI
    // area the sub-window has to be raised, since the editor is only its content.
    if (m_sqlEditor) {
        QWidget* host = qobject_cast<QMdiSubWindow*>(m_sqlEditor->parentWidget());
        (host ? host : m_sqlEditor.data())->raise();
        m_sqlEditor->activateWindow();
        return;
    }
    // The editor works in the debugger's own transaction and so sees the routine's uncommitted
    // changes. It gets a plain pointer and must be gone before the transaction is freed.
    StartTransactionIfNeeded();
    m_sqlEditor = TfrmEditSQL::CreateWithTransaction(this, m_transaction.get(), Connection());
}

void TfrmDebugProcedure::aCommitExecute() {
    Command([&] {
        // If the commit throws, the next line is not reached and Commit and Rollback become
        // available again after the message.
        m_transaction->Commit();
        SetCommitEnabled(false);
    });
}

void TfrmDebugProcedure::aRollbackExecute() {
    Command([&] {
        m_transaction->Rollback();
        SetCommitEnabled(false);
    });
}

// ---- closing ------------------------------------------------------------------------------------

bool TfrmDebugProcedure::CloseSQLEditor() {
    if (!m_sqlEditor) return true;
    // Closing may already delete the editor; this pointer then turns null and the deletion below
    // is left out.
    QPointer<TfrmEditSQL> editor = m_sqlEditor;
    auto* host = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
    const bool closed = host ? host->close() : editor->close();
    // The editor can refuse to close, and the debugger window then stays open as well.
    if (!closed) return false;
    // The editor let go of the transaction in its closing steps; it is freed now
    if (editor) {
        if (host) delete host;
        else delete editor.data();
    }
    m_sqlEditor = nullptr;
    return true;
}

void TfrmDebugProcedure::closeEvent(QCloseEvent* event) {
    // While a command is at work, its code is still on the call stack and needs the window. The
    // close is refused for now, the frame is asked to stop, and Command closes the window when it
    // is done.
    if (IsRunning() || m_busy > 0) {
        m_closePending = true;
        if (m_current) m_current->RequestStop();
        event->ignore();
        return;
    }
    // The editor goes before the rollback, because it uses the same transaction.
    if (!CloseSQLEditor()) {
        event->ignore();
        return;
    }
    try {
        // Whatever has not been committed is undone on closing. A failure here does not keep the
        // window open.
        if (m_transaction && m_transaction->GetInTransaction()) m_transaction->Rollback();
    } catch (...) {
        // closing goes on
    }
    event->accept();
    // Closed on its own (not through its sub-window): the sub-window goes too
    if (auto* host = qobject_cast<QMdiSubWindow*>(parentWidget()))
        QMetaObject::invokeMethod(host, "close", Qt::QueuedConnection);
    else
        deleteLater();
}

bool TfrmDebugProcedure::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pcProcedures->tabBar()) {
        switch (event->type()) {
        // Returning true keeps the event from the tab bar. Pages change only through
        // setCurrentIndex, so the visible page remains that of the routine being executed.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress: return true;
        default: break;
        }
    }
    return TfrmIBSConnectionForm::eventFilter(watched, event);
}

// Fills the hooks through which the navigator's menu and the routine editors reach the debugger.
// It has to run before those hooks are used.
void KLR_InstallProcedureDebugger() {
    TfrmDatabaseNavigator::MenuSlots().DebugProcedure = [](TfrmDatabaseNavigator* owner, IKLR_StoredProcedure* procedure,
                                                           IKLR_Schema* schema) {
        if (!procedure) return;
        // Without a schema from the navigator, the procedure's own is used.
        TfrmDebugProcedure::OpenFromNavigator(owner, schema ? schema : procedure->GetSchema(), procedure);
    };
    // The routine editors ask their parameter values through the dialog and open the debugger
    // with their own history list
    TfrmEditRoutine::Seams().ParamValues = [](QWidget* owner, IKLR_Routine* routine, TfrmEditRoutine::TParamHistory& history,
                                              QString& argumentList, std::vector<TRoutineArgument>& arguments) {
        auto* procedure = Supports<IKLR_StoredProcedure>(routine);
        auto* function = Supports<IKLR_StoredFunction>(routine);
        // The routine must be a procedure or a function; for anything else the caller gets false,
        // the same answer as when the dialog is cancelled. In both cases the argument list and the
        // arguments are left unchanged.
        if (!procedure && !function) return false;
        IKLR_Schema* schema = procedure ? procedure->GetSchema() : function->GetSchema();
        KModalDialog<TfrmEditProcedureParamValues> dialog(
            procedure ? TfrmEditProcedureParamValues::Create(owner, schema, procedure, &history)
                      : TfrmEditProcedureParamValues::Create(owner, schema, function, &history));
        if (Prompter().ExecDialog(*dialog) != mrOk || !dialog) return false;
        argumentList = dialog->GetArgumentList();
        arguments.clear();
        const int count = dialog->Frame()->Values().Count();
        for (int i = 0; i < count; ++i) {
            const TParamValue value = dialog->GetParamValue(i);
            // A value marked both null and default is passed on as default only, so the two flags
            // are never set together.
            arguments.push_back({value.Name, value.Value, value.Null && !value.Default, value.Default});
        }
        return true;
    };
    TfrmEditRoutine::Seams().OpenDebugger = [](QWidget* owner, IKLR_Schema* schema, IKLR_StoredProcedure* procedure,
                                               TfrmEditRoutine::TParamHistory& history) -> QWidget* {
        return TfrmDebugProcedure::Create(owner, schema, procedure, &history);
    };
}
