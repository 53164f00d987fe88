// The gallery's debugger scenes on the Firebird test server: the parameter values dialog with two
// history rows, the debugger stopped at a breakpoint inside a traced-into routine (two routine
// pages, the six panes filled), and the Evaluate/Modify dialog over it.
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QTableWidget>

#include <cstdio>
#include <memory>

#include "KPrompter.h"
#include "KlrFirebirdFixture.h"
#include "fDatabaseNavigator.h"
#include "fDebugDialogs.h"
#include "fDebugProcedure.h"
#include "fDebugSingleProcedureFrame.h"
#include "fEditProcedureParamValues.h"
#include "fMain.h"
#include "uJobQueue.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_SchemaFactory.h"
#include "uModuleManager.h"
#include "uSyntaxEditor.h"

namespace {

// P_REPORT calls P_SUM_TO, which gives the debugger a routine to trace into. With A = 3, T becomes
// 6, the loop adds 1 to 6, and R comes back as 21 with T as 6. SET TERM makes ^ the end of a
// statement, since the bodies contain semicolons themselves. The scene finds lines by their text
// and counts steps, so changes here affect it.
const char* const kGalleryProcedures = R"SQL(
CREATE TABLE DBG_LOG (N INTEGER, S VARCHAR(40));
SET TERM ^ ;
CREATE PROCEDURE P_SUM_TO (N INTEGER) RETURNS (TOTAL INTEGER, STEPS INTEGER) AS
DECLARE VARIABLE I INTEGER;
BEGIN
  TOTAL = 0;
  I = 0;
  WHILE (I < N) DO
  BEGIN
    I = I + 1;
    TOTAL = TOTAL + I;
    INSERT INTO DBG_LOG (N, S) VALUES (:I, 'step');
  END
  STEPS = I;
END^
CREATE PROCEDURE P_REPORT (A INTEGER, LABEL VARCHAR(20)) RETURNS (R INTEGER, MSG VARCHAR(60)) AS
DECLARE VARIABLE T INTEGER;
BEGIN
  T = A * 2;
  MSG = LABEL || ' started';
  SUSPEND;
  EXECUTE PROCEDURE P_SUM_TO (T) RETURNING_VALUES :R, :T;
  MSG = LABEL || ': ' || R;
  SUSPEND;
END^
SET TERM ; ^
)SQL";

// Processes events for at least ms milliseconds, so that panes are filled and painted before a
// picture or the next step.
void DebuggerSettle(int ms = 150) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Returns the zero-based number of the first line containing the text, matching case. Without a
// match it returns 0, which is also the number of the first line, so the text passed in must occur
// in the routine.
int LineOf(TfrmDebugSingleProcedureFrame* f, const char* text) {
    for (int i = 0; i < f->memProcedure->lines(); ++i)
        if (f->memProcedure->text(i).contains(QString::fromLatin1(text))) return i;
    return 0;
}

}  // namespace

// Drives one debugging session from the parameter dialog to the evaluate dialog; each picture
// shows the state the steps before it have reached. Restoring the plug-in folder, unloading the
// modules and deleting the main window come after the try block, so they also follow a failure.
bool DebuggerScene(const QString& dir, const std::function<bool(QWidget*, const QString&)>& save) {
    if (!klrtest::ServerAvailable(klrtest::Server::Firebird)) {
        std::printf("FAILED debugger: the Firebird test server is not up\n");
        return false;
    }
    KLR_InstallDatabaseNavigator();
    const QByteArray modules = qgetenv("KELDARA_PLUGIN_DIR");
    qputenv("KELDARA_PLUGIN_DIR", QCoreApplication::applicationDirPath().toUtf8());
    RegisterSchemaClass(stInterBase, nullptr);
    auto* main = new TfrmMain;
    main->CompleteStartup();  // what waits for the first paint
    main->setGeometry(20, 20, 1180, 800);
    bool activated = false;
    // The connection is made before show, so the loop below cannot wait for a signal that has
    // already passed.
    QObject::connect(main, &TfrmMain::FirstActivationDone, [&] { activated = true; });
    main->show();
    while (!activated) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Starts as true because each save is and-ed into it, the one inside the prompt handler
    // included.
    bool ok = true;
    try {
        klrtest::TFirebirdFixtureDatabase fixture(QStringLiteral("gallery_dbg"));
        {
            std::unique_ptr<TKLR_Connection> c = fixture.Connect();
            klrtest::RunScript(c.get(), QString::fromUtf8(kGalleryProcedures));
        }
        klrtest::TTestRegisteredDatabase entry(QStringLiteral("employee"));
        entry.ExtAttributes[QStringLiteral("DIALECT")] = QStringLiteral("3");
        entry.SetOption(QStringLiteral("REGOPTION.PRELOADOBJECTS"), QStringLiteral("0"));
        TfrmNavigator* navigator = TfrmNavigator::Create(main, &entry, fixture.Connect().release());
        main->AddMDIChild(navigator);
        KLR_ContainerOf(navigator)->hide();
        IKLR_Schema* schema = navigator->GetDefaultSchema();
        auto* procedure = Supports<IKLR_StoredProcedure>(
            schema->GetStoredProcedures()->ByName(QStringLiteral("P_REPORT"), QString(), true));
        // A name that is not found and an object of another kind both end up as null here, before
        // the debugger is created with it.
        if (!procedure) throw Exception(QStringLiteral("P_REPORT is not listed"));

        // The parameter dialog over two earlier runs: shown, saved, then filled and confirmed
        TParamValueHistory history = {{"A=2", "LABEL=first run"}, {"A=<null>", "LABEL=it's late"}};
        // Answers dialogs from code, since nobody is there to close them. It has to be in place
        // before the debugger is created, because the parameter dialog comes up during that call.
        KScriptedPrompter prompter;
        prompter.SetHandler([&](const KPromptRequest& r) {
            KPromptAnswer a;
            if (auto* dlg = qobject_cast<TfrmEditProcedureParamValues*>(r.dialog)) {
                dlg->show();
                // Selects the first history row, A=2 with "first run", for the picture; the values
                // for the run are typed in afterwards.
                dlg->Frame()->grdParamCache->selectRow(0);
                DebuggerSettle();
                ok &= save(dlg, dir + QStringLiteral("/debugger_params.png"));
                // Column 2 takes the value; row 0 is A and row 1 is LABEL. With A = 3 the loop in
                // P_SUM_TO runs six times.
                dlg->Frame()->grdParams->item(0, 2)->setText(QStringLiteral("3"));
                dlg->Frame()->grdParams->item(1, 2)->setText(QStringLiteral("gallery"));
                dlg->btnOKClick();
                // Read after the OK click, so the answer is what the dialog itself decided and not
                // a fixed "accepted".
                a.result = dlg->result();
                return a;
            }
            // Other prompts get the answer they name as their default.
            a.result = r.defaultResult;
            return a;
        });
        // Replaces the function that asks for a watch's details with one that agrees at once, so
        // the AddWatch calls below need no user.
        TfrmDebugSingleProcedureFrame::WatchDialog() = [](TDebugWatch&) { return true; };
        TfrmDebugProcedure* w = TfrmDebugProcedure::Create(navigator, schema, procedure, &history);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->showMaximized();
        DebuggerSettle();
        TfrmDebugSingleProcedureFrame* caller = w->CurrentFrame();
        // The number of steps fits the body of P_REPORT: a statement added before the call to
        // P_SUM_TO needs one more here, or the trace below starts in the wrong place.
        for (int i = 0; i < 4; ++i) w->aDebugStepOverExecute();  // T, MSG, SUSPEND: at the call
        caller->AddWatch(QStringLiteral("T"));
        w->aDebugTraceIntoExecute();
        // After tracing into the call the current frame is the page of P_SUM_TO; caller still
        // points to the page of P_REPORT.
        TfrmDebugSingleProcedureFrame* called = w->CurrentFrame();
        const int line = LineOf(called, "TOTAL = TOTAL + I");
        called->ToggleBreakpoint(line);
        called->Breakpoints().front()->PassCount = 4;
        called->ToggleBreakpoint(LineOf(called, "STEPS = I"));
        // Switches the breakpoint just added to disabled, so the Breakpoints pane shows one of
        // each kind.
        called->ToggleBreakpointEnabled(called->Breakpoints().back().get());
        called->AddWatch(QStringLiteral("I"));
        called->AddWatch(QStringLiteral("TOTAL * 2"));
        called->AddWatch(QStringLiteral("I > 2"));
        // No variable or parameter has this name, so the pane also shows a watch that cannot be
        // evaluated, beside a variable, a calculation and a comparison.
        called->AddWatch(QStringLiteral("NOPE"));
        w->aDebugRunExecute();
        // The last statement pane in front for the picture of the run, then the variables
        DebuggerSettle();
        // Panes are found by their window title. A tool that has no dock widget is passed over.
        for (TfrmDockableTool* t : w->ToolWindows)
            if (t->windowTitle() == QLatin1String("Parameters and Variables"))
                if (QDockWidget* d = t->DockWidget()) d->raise();
        DebuggerSettle();
        ok &= save(main, dir + QStringLiteral("/debugger.png"));
        // Brings one pane after another to the front. The file name is the title in lower case
        // without spaces: "Last Statement" is saved as debugger_laststatement.png.
        for (const char* pane : {"Breakpoints", "Watches", "Messages", "Results", "Last Statement"}) {
            for (TfrmDockableTool* t : w->ToolWindows)
                if (t->windowTitle() == QLatin1String(pane))
                    if (QDockWidget* d = t->DockWidget()) d->raise();
            DebuggerSettle();
            ok &= save(main, dir + QStringLiteral("/debugger_%1.png").arg(QString::fromLatin1(pane).toLower().remove(QLatin1Char(' '))));
        }
        TfrmDebugEvaluate* e = w->GetEvaluateDialog();
        // TOTAL is a variable of P_SUM_TO, so it is evaluated while the debugger is still stopped
        // there.
        e->edExpression->setEditText(QStringLiteral("TOTAL"));
        e->EvalButtonClick();
        e->show();
        // Centres the dialog on the main window by stepping back half its width and height from
        // the centre.
        e->move(main->geometry().center() - QPoint(e->width() / 2, e->height() / 2));
        DebuggerSettle();
        ok &= save(e, dir + QStringLiteral("/debugger_evaluate.png"));
        e->close();
        // The debugger closes before the navigator it was created on is deleted, with a pause for
        // the events that closing sets off.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->close();
        DebuggerSettle();
        // Works on a copy, as deleting a navigator may change the main window's list. The loop
        // after it lets pending jobs finish before the modules go.
        for (const QPointer<TfrmNavigator>& n : QList<QPointer<TfrmNavigator>>(main->NavigatorList())) delete n.data();
        while (JobQueue()->HasTasks()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } catch (const std::exception& e) {
        std::printf("FAILED debugger: %s\n", e.what());
        ok = false;
    }
    qputenv("KELDARA_PLUGIN_DIR", modules);
    MM_UnloadModules();
    delete main;
    return ok;
}
