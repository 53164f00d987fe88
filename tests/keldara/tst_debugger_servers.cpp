// The debugger window stepping real procedures on the Firebird 3 test server: a navigator on the
// fixture database (with the procedures these tests add) gives the InterBase module's schema and
// debug procedure; the parameter dialog and every message are answered through the prompter.
// A second connection checks what the window's transaction committed or rolled back.
#include <deque>

#include <QtCore/QTimer>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>

#include "DockPanel.h"
#include "NavigatorFixture.h"
#include "fDebugDialogs.h"
#include "fDebugPanes.h"
#include "fDebugProcedure.h"
#include "fDebugSingleProcedureFrame.h"
#include "fEditProcedureParamValues.h"
#include "fEditSQL.h"
#include "fIBSDockForm.h"
#include "uDebugProcedure.h"
#include "uDebugWindowRules.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"
#include "uSyntaxEditor.h"
#include "tvSettings.h"
#include "uSettings.h"

KLR_FB_TEST_PROGRAM();

using namespace navtest;

namespace {

// The tests find statements in these bodies by their text and compare memo line numbers, so the
// layout is part of what they check: the loop's BEGIN must stay directly above I = I + 1, and one
// statement goes on each line. SET TERM makes ^ end a CREATE PROCEDURE, because the bodies contain
// semicolons themselves. P_FAIL inserts before it raises, so that a rollback has something to
// undo.
const char* const kProcedures = R"SQL(
CREATE TABLE DBG_LOG (N INTEGER, S VARCHAR(40));
CREATE EXCEPTION E_DBG 'raised by the debugged routine';
SET TERM ^ ;
CREATE PROCEDURE P_LOOP (N INTEGER) RETURNS (I INTEGER, SQ INTEGER) AS
BEGIN
  I = 0;
  WHILE (I < N) DO
  BEGIN
    I = I + 1;
    SQ = I * I;
    SUSPEND;
  END
END^
CREATE PROCEDURE P_SQUARE (X INTEGER) RETURNS (Y INTEGER) AS
BEGIN
  Y = X * X;
END^
CREATE PROCEDURE P_CALLER (A INTEGER) RETURNS (R INTEGER) AS
DECLARE VARIABLE T INTEGER;
BEGIN
  T = A + 1;
  EXECUTE PROCEDURE P_SQUARE (T) RETURNING_VALUES :R;
  R = R + 1;
END^
CREATE PROCEDURE P_INSERT (N INTEGER, S VARCHAR(40)) AS
BEGIN
  INSERT INTO DBG_LOG (N, S) VALUES (:N, :S);
END^
CREATE PROCEDURE P_FAIL (N INTEGER) AS
BEGIN
  INSERT INTO DBG_LOG (N, S) VALUES (:N, 'before');
  EXCEPTION E_DBG;
END^
CREATE PROCEDURE P_LATE (X INTEGER) RETURNS (Y INTEGER) AS
BEGIN
  Y = X + 100;
END^
CREATE PROCEDURE P_CALLS_LATE RETURNS (R INTEGER) AS
BEGIN
  R = 1;
  EXECUTE PROCEDURE P_LATE (R) RETURNING_VALUES :R;
  R = R + 1;
END^
CREATE PROCEDURE P_FILL (N INTEGER, TAG VARCHAR(10)) RETURNS (TOTAL INTEGER, LAST_S VARCHAR(40)) AS
DECLARE VARIABLE I INTEGER;
BEGIN
  TOTAL = 0;
  I = 0;
  WHILE (I < N) DO
  BEGIN
    I = I + 1;
    TOTAL = TOTAL + I * 10;
    LAST_S = TAG || '-' || I;
    INSERT INTO DBG_LOG (N, S) VALUES (:TOTAL, :LAST_S);
  END
END^
CREATE PROCEDURE P_VALUES RETURNS (AMOUNT NUMERIC(12,2), D DATE, TS TIMESTAMP, T TIME) AS
BEGIN
  AMOUNT = 209.5;
  D = '2024-01-02';
  TS = '2024-01-02 03:04:05.678';
  T = '03:04:05.678';
  SUSPEND;
END^
CREATE PROCEDURE P_DATE (D DATE) RETURNS (Y INTEGER) AS
BEGIN
  Y = EXTRACT(YEAR FROM D);
END^
SET TERM ; ^
)SQL";

// Opens debugger windows on the added procedures and answers whatever they ask. A test first
// queues the handler for the parameter dialog, then calls Debug, which consumes it while the
// window is being created; after that it drives the window's actions directly and reads the panes.
// Messages collect in asked, and tests clear that list before the step whose messages they check.
class DebuggerServer : public NavigatorTest {
protected:
    void SetUp() override {
        NavigatorTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so this one has to look for
        // it and return before it touches the database.
        if (::testing::Test::IsSkipped()) return;
        // The script may run once per process, since a second CREATE TABLE or CREATE PROCEDURE
        // would fail on the same names. The flag is set after the script and the disconnect, so an
        // exception from either leaves it false. Rows a test commits to DBG_LOG therefore stay for
        // the tests after it, which is why they look for their own N or S values.
        static bool added = false;
        if (!added) {
            std::unique_ptr<TKLR_Connection> c = Database().Connect();
            klrtest::RunScript(c.get(), QString::fromUtf8(kProcedures));
            c->Disconnect();
            added = true;
        }
        entry = Entry();
        nav = Open(entry.get());
        ASSERT_NE(nav, nullptr);
        schema = nav->GetDefaultSchema();
        // The handler captures this fixture and sends dialogs as well as plain messages to Answer.
        strict.SetHandler([this](const KPromptRequest& r) { return Answer(r); });
        // The property dialogs answer OK without being shown; a test sets the record itself
        TfrmDebugSingleProcedureFrame::WatchDialog() = [this](TDebugWatch& w) {
            // With nextWatch empty the record goes back as it came; otherwise the test's text
            // becomes the watch expression. Returning true stands for OK.
            if (!nextWatch.isEmpty()) w.Expression = nextWatch;
            return true;
        };
    }
    // The windows go first, while the navigator and schema they were created with still exist.
    // Those a test has already closed or deleted read as null through their QPointer and are
    // passed over. The watch dialog hook is static and holds a lambda that captured this fixture,
    // so the real dialog must be put back before the fixture is destroyed.
    void TearDown() override {
        for (const QPointer<TfrmDebugProcedure>& w : windows)
            if (w) delete w.data();
        TfrmMain::ProcessMessages();
        TfrmDebugSingleProcedureFrame::WatchDialog() = [](TDebugWatch& w) { return TfrmDebugWatchProperties::Execute(w); };
        NavigatorTest::TearDown();
    }

    // Dialogs take the queued handlers in the order they were pushed. One that arrives with the
    // queue empty fails the test and is cancelled, so the run goes on instead of waiting for a
    // user. Anything else is recorded in asked and answered at once.
    KPromptAnswer Answer(const KPromptRequest& r) {
        KPromptAnswer a;
        if (r.kind == KPromptRequest::Dialog) {
            if (dialogs.empty()) {
                ADD_FAILURE() << "an unexpected dialog " << r.dialog->metaObject()->className();
                a.result = mrCancel;
                return a;
            }
            auto f = dialogs.front();
            // The handler leaves the queue before it runs, so a dialog opened from inside it would
            // get the next handler and not the same one again.
            dialogs.pop_front();
            a.result = f(r.dialog);
            return a;
        }
        asked << r.text;
        // The conditional binds more loosely than ||, so this reads as (confirmation or has a Yes
        // button) ? confirm : mrOk. A plain message gets mrOk.
        a.result = r.kind == KPromptRequest::Confirmation || (r.buttons & mbYes) ? confirm : mrOk;
        return a;
    }
    // The parameter dialog gets these values typed (by row) and OK
    void TypeParameters(const QStringList& values) {
        // The values are captured by copy because the handler runs later, when the dialog appears.
        // Column 2 takes the value, and there may be fewer values than rows but not more, since
        // item() returns null for a cell that does not exist. The result is read back from the
        // dialog after its own OK code has run, so that code decides whether it was accepted. The
        // int casts keep the lambda's return types equal.
        dialogs.push_back([values](QDialog* d) {
            auto* dlg = qobject_cast<TfrmEditProcedureParamValues*>(d);
            EXPECT_NE(dlg, nullptr);
            if (!dlg) return int(mrCancel);
            for (int i = 0; i < values.size(); ++i) dlg->Frame()->grdParams->item(i, 2)->setText(values[i]);
            dlg->btnOKClick();
            return dlg->result();
        });
    }
    IKLR_StoredProcedure* Proc(const char* name) {
        return Supports<IKLR_StoredProcedure>(schema->GetStoredProcedures()->ByName(QString::fromLatin1(name), QString(), true));
    }
    // Create asks for the input values before it returns, so TypeParameters has to come first for
    // a procedure with inputs; P_VALUES and P_CALLS_LATE have none and need no handler. If Create
    // throws, nothing is added to windows.
    TfrmDebugProcedure* Debug(const char* name, TParamValueHistory* history = nullptr) {
        IKLR_StoredProcedure* p = Proc(name);
        EXPECT_NE(p, nullptr) << name;
        TfrmDebugProcedure* w = TfrmDebugProcedure::Create(nav, schema, p, history);
        windows << w;
        return w;
    }
    // The 0-based memo line holding the text
    static int LineOf(TfrmDebugSingleProcedureFrame* f, const char* text) {
        // The first line containing the text wins and case matters, so the text must be specific
        // enough: "I = I + 1" finds the increment, while "I = " would stop at I = 0. A miss fails
        // the test and gives -1.
        for (int i = 0; i < f->memProcedure->lines(); ++i)
            if (f->memProcedure->text(i).contains(QString::fromLatin1(text))) return i;
        ADD_FAILURE() << "no line with " << text;
        return -1;
    }
    // Gives the 0-based line where the current statement starts, comparable with LineOf. It is -1
    // when there is no current statement, as after the end, and also when the frame stands on the
    // procedure itself, as before the first step.
    static int CurrentLine(TfrmDebugProcedure* w) {
        TDebugStatement* s = w->CurrentFrame()->CurrentStatement();
        return s && s != w->CurrentFrame()->DebugProcedure() ? s->GetLineStart() : -1;
    }
    static QString Var(TfrmDebugProcedure* w, const char* name) {
        QTreeWidget* t = w->VariablesPane->tvParameters;
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            if (t->topLevelItem(i)->text(0) == QLatin1String(name)) return t->topLevelItem(i)->text(2);
        return QStringLiteral("<none>");
    }
    // Uses a fresh connection, so the work the debugger window has not committed is invisible
    // here. The result is the first column of the first row, or <eof> when there is no row. The
    // cursor is declared after its connection and so is destroyed before it.
    QString SecondConnectionScalar(const QString& sql) {
        std::unique_ptr<TKLR_Connection> c = Database().Connect();
        std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(c.get()));
        cur->GetSQL().SetText(sql);
        cur->Open();
        const QString v = cur->GetEof() ? QStringLiteral("<eof>") : cur->GetFieldAsString(0);
        cur->Close();
        return v;
    }

    std::unique_ptr<klrtest::TTestRegisteredDatabase> entry;
    TfrmDatabaseNavigator* nav = nullptr;
    IKLR_Schema* schema = nullptr;
    // Handlers for coming dialogs, oldest first; the return value becomes the dialog's result.
    std::deque<std::function<int(QDialog*)>> dialogs;
    QStringList asked;
    // The answer given to questions with a Yes button.
    int confirm = mrYes;
    QString nextWatch;
    // Guarded pointers, because several tests close or delete a window before TearDown gets to it.
    QList<QPointer<TfrmDebugProcedure>> windows;
};

TEST_F(DebuggerServer, WindowLayoutPanesAndActions) {
    TypeParameters({QStringLiteral("2")});
    TfrmDebugProcedure* w = Debug("P_LOOP");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Stored Procedure Debugger"));
    EXPECT_EQ(w->minimumSize(), QSize(680, 480));
    EXPECT_NE(qobject_cast<QMdiSubWindow*>(w->parentWidget()), nullptr);
    ASSERT_EQ(w->PageCount(), 1);
    EXPECT_EQ(w->pcProcedures->tabText(0), QStringLiteral("P_LOOP"));
    EXPECT_EQ(w->aDebugRun->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_EQ(w->aDebugEvaluate->toolTip(), QStringLiteral("Evalute/Modify"));
    // There is nothing to commit or roll back yet; both actions become available when the routine
    // has finished.
    EXPECT_FALSE(w->aCommit->isEnabled());
    EXPECT_FALSE(w->aRollback->isEnabled());
    // Six tool windows tabbed in the window's own bottom panel, none of them closable
    ASSERT_EQ(w->ToolWindows.size(), 6);
    QStringList captions;
    for (TfrmDockableTool* t : w->ToolWindows) {
        captions << t->windowTitle();
        QDockWidget* dock = t->DockWidget();
        ASSERT_NE(dock, nullptr);
        EXPECT_EQ(w->DockHost->dockWidgetArea(dock), Qt::BottomDockWidgetArea);
        EXPECT_FALSE(dock->features() & QDockWidget::DockWidgetClosable);
        EXPECT_FALSE(t->close());
    }
    EXPECT_EQ(captions, QStringList({"Parameters and Variables", "Breakpoints", "Watches", "Messages", "Results",
                                     "Last Statement"}));
    EXPECT_EQ(w->dockBottom->DockClients().size(), 6);
    // The input parameter got its value; the variables pane shows the three variables
    EXPECT_EQ(Var(w, "N"), QStringLiteral("2"));
    EXPECT_EQ(Var(w, "I"), QStringLiteral("<null>"));
    EXPECT_EQ(w->VariablesPane->tvParameters->topLevelItem(0)->data(0, Qt::UserRole + 1).toInt(), 130);
    // Routine pages cannot be switched by the user
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // There is a single page here, so a switch could not be observed; the test looks at whether
    // the press was consumed.
    EXPECT_TRUE(QCoreApplication::sendEvent(w->pcProcedures->tabBar(), &press));
}

TEST_F(DebuggerServer, TheSourceViewUsesTheEditorFontSetting) {
    // Both settings are changed before the window is created, so the check is on the font the view
    // gets when it is built.
    Settings().GetSettingByName(QStringLiteral("EditorFont")).SetAsString(QStringLiteral("DejaVu Sans Mono"));
    Settings().GetSettingByName(QStringLiteral("EditorFontSize")).SetAsString(QStringLiteral("14"));
    TypeParameters({QStringLiteral("2")});
    TfrmDebugProcedure* w = Debug("P_LOOP");
    ASSERT_NE(w->CurrentFrame(), nullptr);
    TSyntaxMemo* source = w->CurrentFrame()->memProcedure;
    ASSERT_NE(source->SyntaxLexer(), nullptr);
    EXPECT_EQ(source->SyntaxLexer()->defaultFont().family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(source->SyntaxLexer()->defaultFont().pointSize(), 14);
    // A lexer keeps a font for each style beside its default font, so style 0 is checked as well.
    EXPECT_EQ(source->SyntaxLexer()->font(0).pointSize(), 14);
}

TEST_F(DebuggerServer, TheResultsPaneShowsValuesAsTheirTypesKeepThem) {
    TfrmDebugProcedure* w = Debug("P_VALUES");
    ASSERT_NE(w->CurrentFrame(), nullptr);
    // The limit of 20 is well above the five statements of P_VALUES and ends the loop even if the
    // routine never finishes; the assertion below then reports it.
    for (int i = 0; i < 20 && !w->Finished(); ++i) w->aDebugStepOverExecute();
    ASSERT_TRUE(w->Finished());
    QTableWidget* g = w->ResultsPane->grdResults;
    ASSERT_EQ(g->rowCount(), 1);
    ASSERT_EQ(g->columnCount(), 4);
    // 209.5 is assigned to a NUMERIC(12,2), so the text carries two decimals.
    EXPECT_EQ(g->item(0, 0)->text(), QStringLiteral("209.50"));
    EXPECT_EQ(g->item(0, 1)->text(), QStringLiteral("2024-01-02"));
    EXPECT_EQ(g->item(0, 2)->text(), QStringLiteral("2024-01-02 03:04:05.678"));
    EXPECT_EQ(g->item(0, 3)->text(), QStringLiteral("03:04:05.678"));
    // The variables pane the same
    EXPECT_EQ(Var(w, "AMOUNT"), QStringLiteral("209.50"));
    EXPECT_EQ(Var(w, "D"), QStringLiteral("2024-01-02"));
}

TEST_F(DebuggerServer, SteppingThroughALoopAndTheFinishedRoutine) {
    TypeParameters({QStringLiteral("3")});
    TfrmDebugProcedure* w = Debug("P_LOOP");
    TfrmDebugSingleProcedureFrame* f = w->CurrentFrame();
    const int assignI = LineOf(f, "I = 0");
    const int loop = LineOf(f, "WHILE");
    const int inc = LineOf(f, "I = I + 1");
    const int sq = LineOf(f, "SQ = I * I");
    const int suspend = LineOf(f, "SUSPEND");
    // The first step only enters the routine: it stops at I = 0 without having run it.
    w->aDebugStepOverExecute();
    EXPECT_EQ(CurrentLine(w), assignI);
    QList<int> lines;
    for (int i = 0; i < 8; ++i) {
        w->aDebugStepOverExecute();
        lines << CurrentLine(w);
    }
    // The loop's BEGIN is a step of its own; after SUSPEND the loop goes on at it
    const int body = inc - 1;
    EXPECT_EQ(lines, QList<int>({loop, body, inc, sq, suspend, body, inc, sq}));
    EXPECT_EQ(Var(w, "I"), QStringLiteral("2"));
    EXPECT_EQ(Var(w, "SQ"), QStringLiteral("1"));
    // markersAtLine gives a bit mask and GutterImage a marker number, hence the shift.
    EXPECT_TRUE(f->memProcedure->markersAtLine(sq) & (1u << f->memProcedure->GutterImage(QStringLiteral("ExecutionPoint"))));
    // Two SUSPENDs so far: two result rows
    EXPECT_EQ(w->ResultsPane->grdResults->rowCount(), 1);  // the row is taken before SUSPEND runs
    asked.clear();
    for (int i = 0; i < 20 && !w->Finished(); ++i) w->aDebugStepOverExecute();
    ASSERT_TRUE(w->Finished());
    EXPECT_EQ(asked, QStringList({"The procedure has finished."}));
    EXPECT_TRUE(w->aCommit->isEnabled());
    EXPECT_TRUE(w->aRollback->isEnabled());
    // Three SUSPENDs; the routine ended on the last one, so no further row
    QTableWidget* g = w->ResultsPane->grdResults;
    ASSERT_EQ(g->rowCount(), 3);
    ASSERT_EQ(g->columnCount(), 2);
    EXPECT_EQ(g->horizontalHeaderItem(1)->text(), QStringLiteral("SQ"));
    // The last row comes from I = 3, so SQ is 9.
    EXPECT_EQ(g->item(2, 1)->text(), QStringLiteral("9"));
    // The next step starts again from the beginning
    w->aDebugStepOverExecute();
    EXPECT_FALSE(w->Finished());
    EXPECT_EQ(CurrentLine(w), assignI);
    EXPECT_EQ(g->rowCount(), 0);
    EXPECT_FALSE(w->aCommit->isEnabled());
}

TEST_F(DebuggerServer, BreakpointsPassCountConditionAndRunToCursor) {
    TypeParameters({QStringLiteral("5")});
    TfrmDebugProcedure* w = Debug("P_LOOP");
    TfrmDebugSingleProcedureFrame* f = w->CurrentFrame();
    const int sq = LineOf(f, "SQ = I * I");
    // A line where no statement starts: nothing
    f->ToggleBreakpoint(f->memProcedure->lines() - 1);  // the final END
    EXPECT_TRUE(f->Breakpoints().empty());
    f->ToggleBreakpoint(sq);
    ASSERT_EQ(f->Breakpoints().size(), 1u);
    TBreakPointInfo* b = f->Breakpoints().front().get();
    // The line is reached with I = 1, 2 and 3, and the third hit stops the run.
    b->PassCount = 3;
    w->aDebugRunExecute();
    EXPECT_EQ(CurrentLine(w), sq);
    EXPECT_EQ(Var(w, "I"), QStringLiteral("3"));
    EXPECT_EQ(b->HitCount, 3);
    // The pane, the gutter and the dialog agree on the line
    QTreeWidgetItem* row = w->BreakpointsPane->tvBreakpoints->topLevelItem(0);
    ASSERT_NE(row, nullptr);
    // Users see a line number two higher than the memo's 0-based index: index 5 is shown as 7. The
    // pane, the gutter and the dialog have to use the same shift, or a breakpoint would appear to
    // be on different lines.
    EXPECT_EQ(row->text(0), QString::number(sq + 2));
    EXPECT_EQ(row->text(1), QStringLiteral("SQ = I * I;"));
    EXPECT_EQ(row->text(3), QStringLiteral("3 of 3"));
    EXPECT_EQ(f->GutterText(sq), QString::number(sq + 2));
    // The pane's box: unticked, the row greys and the gutter mark turns inactive; ticked, back
    const unsigned activeMark = 1u << f->memProcedure->GutterImage(QStringLiteral("BreakpointActive"));
    const unsigned inactiveMark = 1u << f->memProcedure->GutterImage(QStringLiteral("BreakpointInactive"));
    EXPECT_TRUE(f->memProcedure->markersAtLine(sq) & activeMark);
    row->setCheckState(0, Qt::Unchecked);
    // The toggle waits until the tree has finished reporting the item's change (the refresh
    // that follows deletes the item)
    EXPECT_EQ(b->State, bpsEnabled);
    TfrmMain::ProcessMessages();
    EXPECT_EQ(b->State, bpsDisabled);
    // The row has to be fetched again, because the refresh deleted the item the old pointer
    // referred to.
    row = w->BreakpointsPane->tvBreakpoints->topLevelItem(0);
    EXPECT_EQ(row->checkState(0), Qt::Unchecked);
    EXPECT_NE(row->foreground(1).color(), w->BreakpointsPane->tvBreakpoints->palette().color(QPalette::Text));
    EXPECT_TRUE(f->memProcedure->markersAtLine(sq) & inactiveMark);
    EXPECT_FALSE(f->memProcedure->markersAtLine(sq) & activeMark);
    row->setCheckState(0, Qt::Checked);
    TfrmMain::ProcessMessages();
    EXPECT_EQ(b->State, bpsEnabled);
    EXPECT_TRUE(f->memProcedure->markersAtLine(sq) & activeMark);
    EXPECT_FALSE(f->memProcedure->markersAtLine(sq) & inactiveMark);
    QString dialogLine;
    // The replacement builds the real form but never shows it, then edits the record as a user
    // would. It captures locals of this test by reference, so the standard dialog is put back
    // right after the one call that needs it.
    TfrmDebugSingleProcedureFrame::BreakpointDialog() = [&](TBreakPointInfo& info, const QString&) {
        KModalDialog<TfrmDebugBreakpointProperties> dlg(KLR_CreateForm<TfrmDebugBreakpointProperties>(nullptr));
        dlg->edLine->setText(QString::number(DebugShownLine(info.Line)));
        dialogLine = dlg->edLine->text();
        info.Condition = QStringLiteral("I = 1");
        info.PassCount = 0;
        return true;
    };
    f->EditBreakpoint(b);
    TfrmDebugSingleProcedureFrame::BreakpointDialog() = [](TBreakPointInfo& i, const QString& r) {
        return TfrmDebugBreakpointProperties::Execute(i, r);
    };
    EXPECT_EQ(dialogLine, QString::number(sq + 2));
    // The condition never holds again: the routine runs to its end
    asked.clear();
    // The run goes on from I = 3, so the remaining hits have I = 4 and I = 5 and the condition I =
    // 1 fails for both.
    w->aDebugRunExecute();
    EXPECT_TRUE(w->Finished());
    EXPECT_EQ(asked, QStringList({"The procedure has finished."}));
    // The frame's own Run after the end only goes back to the start
    EXPECT_EQ(f->CurrentStatement(), nullptr);
    // Finished means a null current statement. This Run moves it to the procedure itself, executes
    // nothing and reports false.
    EXPECT_FALSE(f->Run());
    EXPECT_EQ(f->CurrentStatement(), static_cast<TDebugStatement*>(f->DebugProcedure()));

    // A condition that holds before the pass count is reached does not stop
    b->Condition = QStringLiteral("I > 0");
    // At the first hit I = 1 satisfies the condition, but the count is 1 of 2; the second hit,
    // with I = 2, stops. That it stops exactly there also shows that hits from the earlier run are
    // not carried over.
    b->PassCount = 2;
    w->aDebugRunExecute();  // starts from the beginning
    EXPECT_EQ(CurrentLine(w), sq);
    EXPECT_EQ(Var(w, "I"), QStringLiteral("2"));
    // Disabled: counts hits but never stops
    f->ToggleBreakpointEnabled(b);
    EXPECT_EQ(w->BreakpointsPane->tvBreakpoints->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(w->BreakpointsPane->tvBreakpoints->topLevelItem(0)->data(0, Qt::UserRole + 1).toInt(), 190);
    const int hits = b->HitCount;
    // Run To Cursor: to the SUSPEND line
    f->memProcedure->SetCaret(LineOf(f, "SUSPEND"), 0);
    w->aDebugRunExecute(true);
    EXPECT_EQ(CurrentLine(w), LineOf(f, "SUSPEND"));
    EXPECT_EQ(Var(w, "I"), QStringLiteral("2"));
    // The caret on the current line does not move
    w->aDebugRunExecute(true);
    EXPECT_EQ(CurrentLine(w), LineOf(f, "SUSPEND"));
    asked.clear();
    w->aDebugRunExecute();
    EXPECT_TRUE(w->Finished());
    // The loop still has the passes I = 3, 4 and 5 to do, so the disabled breakpoint is hit three
    // more times without stopping.
    EXPECT_EQ(b->HitCount, hits + 3);
    // Reset sets the counts back
    w->aDebugResetExecute();
    EXPECT_EQ(b->HitCount, 0);
}

TEST_F(DebuggerServer, TraceIntoACallAndBackCopiesTheOutputs) {
    TypeParameters({QStringLiteral("4")});
    TfrmDebugProcedure* w = Debug("P_CALLER");
    TfrmDebugSingleProcedureFrame* caller = w->CurrentFrame();
    w->aDebugStepOverExecute();  // T = A + 1
    w->aDebugTraceIntoExecute();  // not a call: steps over
    EXPECT_EQ(CurrentLine(w), LineOf(caller, "EXECUTE PROCEDURE"));
    w->aDebugTraceIntoExecute();
    ASSERT_EQ(w->PageCount(), 2);
    EXPECT_EQ(w->pcProcedures->currentIndex(), 1);
    EXPECT_EQ(w->pcProcedures->tabText(1), QStringLiteral("P_SQUARE"));
    TfrmDebugSingleProcedureFrame* called = w->CurrentFrame();
    ASSERT_NE(called, caller);
    EXPECT_EQ(CurrentLine(w), LineOf(called, "Y = X * X"));
    // A = 4 gives T = 5, which arrives in the called routine as X.
    EXPECT_EQ(Var(w, "X"), QStringLiteral("5"));
    asked.clear();
    // This step runs the last statement of the called routine. Its page stays open so that Y = 25
    // can be looked at, and Finished is true for that page, not for the caller.
    w->aDebugStepOverExecute();
    EXPECT_TRUE(w->Finished());
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('|')).toStdString();  // no finished message
    EXPECT_EQ(Var(w, "Y"), QStringLiteral("25"));
    // Another step on the finished routine closes its page, copies Y into the caller's R and moves
    // on past the call. R is therefore 25 here, and the caller's last line makes it 26.
    w->aDebugStepOverExecute();  // back in the caller
    ASSERT_EQ(w->PageCount(), 1);
    EXPECT_EQ(w->CurrentFrame(), caller);
    EXPECT_FALSE(w->Finished());
    EXPECT_EQ(CurrentLine(w), LineOf(caller, "R = R + 1"));
    EXPECT_EQ(Var(w, "R"), QStringLiteral("25"));
    EXPECT_TRUE(asked.isEmpty());
    w->aDebugRunExecute();
    EXPECT_TRUE(w->Finished());
    EXPECT_EQ(Var(w, "R"), QStringLiteral("26"));
    // The server's own EXECUTE PROCEDURE gives the same
    EXPECT_EQ(SecondConnectionScalar(QStringLiteral("execute procedure P_CALLER 4")), QStringLiteral("26"));
    // Two routines, two result tabs
    EXPECT_EQ(w->ResultsPane->tabProcedures->count(), 2);
}

TEST_F(DebuggerServer, TraceIntoARoutineTheSchemaDoesNotListStepsOver) {
    TKLR_InterfaceList* list = schema->GetStoredProcedures();
    TfrmDebugProcedure* w = Debug("P_CALLS_LATE");
    // Only the schema's list loses P_LATE; the procedure remains on the server. The debugger has
    // no source to step into, yet the server can still execute the call.
    list->DestroyItem(list->ByName(QStringLiteral("P_LATE"), QString(), false));
    ASSERT_EQ(list->ByName(QStringLiteral("P_LATE"), QString(), true), nullptr);
    w->aDebugStepOverExecute();
    w->aDebugStepOverExecute();
    TfrmDebugSingleProcedureFrame* f = w->CurrentFrame();
    ASSERT_EQ(CurrentLine(w), LineOf(f, "EXECUTE PROCEDURE"));
    asked.clear();
    w->aDebugTraceIntoExecute();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QLatin1String("P_LATE"))) << asked[0].toStdString();
    EXPECT_EQ(w->PageCount(), 1);
    EXPECT_EQ(CurrentLine(w), LineOf(f, "R = R + 1"));
    // The call was stepped over with R = 1, so P_LATE returned 101, and the increment on the
    // current line has not run yet.
    EXPECT_EQ(Var(w, "R"), QStringLiteral("101"));
}

TEST_F(DebuggerServer, AnUnhandledExceptionRollsBackAndCommitPublishes) {
    TypeParameters({QStringLiteral("71")});
    TfrmDebugProcedure* w = Debug("P_FAIL");
    asked.clear();
    w->aDebugRunExecute();
    ASSERT_TRUE(w->Finished());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(DebugText(QStringLiteral("Debug.txt.ProcedureHasBeenRolledBack"))));
    EXPECT_TRUE(asked[0].contains(QLatin1String("raised by the debugged routine"))) << asked[0].toStdString();
    // The exception has already ended the transaction, so neither action has anything left to act
    // on.
    EXPECT_FALSE(w->aCommit->isEnabled());
    EXPECT_FALSE(w->aRollback->isEnabled());
    EXPECT_FALSE(w->Transaction()->GetInTransaction());
    // P_FAIL had inserted the row with N = 71 before it raised, so a count of 0 shows that the
    // insert was undone.
    EXPECT_EQ(SecondConnectionScalar(QStringLiteral("select count(*) from DBG_LOG where N = 71")), QStringLiteral("0"));
    // The insert step filled the last statement pane with the statement and its plan heading
    const QString last = w->LastStatementPane->memLastStatement->toPlainText();
    EXPECT_TRUE(last.startsWith(QLatin1String("Statement\n---------\n"))) << last.toStdString();
    EXPECT_TRUE(last.contains(QLatin1String("INSERT INTO DBG_LOG"))) << last.toStdString();

    // The apostrophe is typed as it is, not doubled: the text is taken as a value, not as an SQL
    // literal.
    TypeParameters({QStringLiteral("72"), QStringLiteral("it's")});
    TfrmDebugProcedure* ins = Debug("P_INSERT");
    ins->aDebugRunExecute();
    ASSERT_TRUE(ins->Finished());
    // The routine has finished but its transaction is open, so the other connection finds the row
    // only after Commit.
    EXPECT_EQ(SecondConnectionScalar(QStringLiteral("select count(*) from DBG_LOG where N = 72")), QStringLiteral("0"));
    ins->aCommitExecute();
    EXPECT_FALSE(ins->aCommit->isEnabled());
    EXPECT_EQ(SecondConnectionScalar(QStringLiteral("select S from DBG_LOG where N = 72")), QStringLiteral("it's"));
}

TEST_F(DebuggerServer, ARunToTheEndMatchesTheServersOwnRun) {
    TypeParameters({QStringLiteral("4"), QStringLiteral("it's")});
    TfrmDebugProcedure* w = Debug("P_FILL");
    w->aDebugRunExecute();
    ASSERT_TRUE(w->Finished());
    // Both runs are read by the same query and formatted the same way, so the lists can be
    // compared directly. The cursor works in the transaction passed in, because the inserted rows
    // are uncommitted and another transaction would not see them.
    auto rows = [&](TKLR_Connection* c, TKLR_Transaction* t) {
        std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(c));
        cur->SetTransaction(t);
        // The hyphen matters: the row with S = it's that another test commits does not match the
        // prefix it's-, so it cannot get into the comparison. Ordering by N follows the insertion
        // order, as the totals grow: 10, 30, 60, 100.
        cur->GetSQL().SetText(QStringLiteral("select N, S from DBG_LOG where S starting with 'it''s-' order by N"));
        cur->Open();
        QStringList out;
        for (; !cur->GetEof(); cur->Next()) out << cur->GetFieldAsString(0) + QLatin1Char('|') + cur->GetFieldAsString(1);
        cur->Close();
        return out;
    };
    // Rows and outputs are copied into strings before the rollback removes the rows.
    const QStringList debugged = rows(w->Connection(), w->Transaction());
    const QString outputs = Var(w, "TOTAL") + QLatin1Char('|') + Var(w, "LAST_S");
    w->aRollbackExecute();
    EXPECT_FALSE(w->Transaction()->GetInTransaction());

    std::unique_ptr<TKLR_Connection> c = Database().Connect();
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c.get(), true));
    t->StartTransaction();
    std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(c.get()));
    cur->SetTransaction(t.get());
    cur->GetSQL().SetText(QStringLiteral("execute procedure P_FILL 4, 'it''s'"));
    cur->Open();
    // The server returns the bare string while the variables pane shows it quoted, so quotes are
    // put around the second output. Both sides read 100|'it's-4'.
    const QString serverOutputs = cur->GetFieldAsString(0) + QStringLiteral("|'") + cur->GetFieldAsString(1) + QLatin1Char('\'');
    cur->Close();
    const QStringList server = rows(c.get(), t.get());
    t->Rollback();
    EXPECT_EQ(outputs, serverOutputs);
    EXPECT_EQ(debugged, server);
    // Without this, two empty lists would count as a match.
    EXPECT_EQ(debugged.size(), 4);
    // Both rolled back
    EXPECT_EQ(SecondConnectionScalar(QStringLiteral("select count(*) from DBG_LOG where S starting with 'it''s-'")),
              QStringLiteral("0"));
}

TEST_F(DebuggerServer, WatchesAndEvaluateModify) {
    TypeParameters({QStringLiteral("3")});
    TfrmDebugProcedure* w = Debug("P_LOOP");
    TfrmDebugSingleProcedureFrame* f = w->CurrentFrame();
    // The first step stops at I = 0; the next four go to WHILE, BEGIN, the increment and the SQ
    // line. The increment has run and SQ is not assigned yet.
    for (int i = 0; i < 5; ++i) w->aDebugStepOverExecute();  // I = 1, at SQ = I * I
    ASSERT_EQ(CurrentLine(w), LineOf(f, "SQ = I * I"));
    for (const char* e : {"I", "I + 1", "I > 5", "N >= I", "NOPE", "I +* 2"}) {
        // AddWatch calls the replaced watch dialog, which takes its expression from nextWatch.
        nextWatch = QString::fromLatin1(e);
        ASSERT_TRUE(f->AddWatch());
    }
    QTreeWidget* t = w->WatchesPane->tvWatches;
    ASSERT_EQ(t->topLevelItemCount(), 6);
    EXPECT_EQ(t->topLevelItem(0)->text(0), QStringLiteral("I: 1"));
    EXPECT_EQ(t->topLevelItem(1)->text(0), QStringLiteral("I + 1: 2"));
    EXPECT_EQ(t->topLevelItem(2)->text(0), QStringLiteral("I > 5: False"));
    EXPECT_EQ(t->topLevelItem(3)->text(0), QStringLiteral("N >= I: True"));
    EXPECT_EQ(t->topLevelItem(4)->text(0), QStringLiteral("NOPE: Undeclared identifier: 'NOPE'"));
    EXPECT_EQ(t->topLevelItem(5)->text(0), QStringLiteral("I +* 2: Invalid expression: 'I +* 2'"));
    f->ToggleWatchEnabled(f->Watches()[0].get());
    EXPECT_EQ(t->topLevelItem(0)->text(0), QStringLiteral("I: <disabled>"));
    f->ToggleWatchEnabled(f->Watches()[0].get());

    TfrmDebugEvaluate* e = w->GetEvaluateDialog();
    e->edExpression->setEditText(QStringLiteral("I"));
    e->EvalButtonClick();
    EXPECT_EQ(e->ResultLine->toPlainText(), QStringLiteral("1"));
    EXPECT_TRUE(e->ModifyButton->isEnabled());
    EXPECT_TRUE(e->btnAddWatch->isEnabled());
    e->edExpression->setEditText(QStringLiteral("I * 10"));
    e->EvalButtonClick();
    EXPECT_EQ(e->ResultLine->toPlainText(), QStringLiteral("10"));
    // Modify needs a variable to assign to, and I * 10 is not one.
    EXPECT_FALSE(e->ModifyButton->isEnabled());
    e->edExpression->setEditText(QStringLiteral("I = 1"));
    e->EvalButtonClick();
    EXPECT_EQ(e->ResultLine->toPlainText(), QStringLiteral("True"));
    // Modify to NULL: "<null>" in the variables pane, "NULL" in the watch
    e->edExpression->setEditText(QStringLiteral("SQ"));
    e->EvalButtonClick();
    e->edNewValue->setEditText(QStringLiteral("NULL"));
    e->ModifyButtonClick();
    EXPECT_EQ(Var(w, "SQ"), QStringLiteral("<null>"));
    nextWatch = QStringLiteral("SQ");
    f->AddWatch();
    EXPECT_EQ(t->topLevelItem(6)->text(0), QStringLiteral("SQ: NULL"));
    // A disabled watch keeps its last text while the variable changes
    TDebugWatch* plusOne = f->Watches()[1].get();
    f->ToggleWatchEnabled(plusOne);
    // A value Modify cannot assign changes nothing and says so
    e->edExpression->setEditText(QStringLiteral("I"));
    e->EvalButtonClick();
    e->edNewValue->setEditText(QStringLiteral("'abc'"));
    e->ModifyButtonClick();
    EXPECT_EQ(Var(w, "I"), QStringLiteral("1"));
    EXPECT_EQ(e->ResultLine->toPlainText(), QStringLiteral("Invalid expression: ''abc''"));
    // The new value is itself an expression, worked out with the current I: 1 + 40 = 41.
    e->edNewValue->setEditText(QStringLiteral("I + 40"));
    e->ModifyButtonClick();
    EXPECT_EQ(Var(w, "I"), QStringLiteral("41"));
    EXPECT_EQ(t->topLevelItem(0)->text(0), QStringLiteral("I: 41"));
    // The stored value stays 2 while the tree shows <disabled>; enabling the watch again evaluates
    // it with I = 41 and gives 42.
    EXPECT_EQ(plusOne->Value, QStringLiteral("2"));
    EXPECT_EQ(t->topLevelItem(1)->text(0), QStringLiteral("I + 1: <disabled>"));
    f->ToggleWatchEnabled(plusOne);
    EXPECT_EQ(t->topLevelItem(1)->text(0), QStringLiteral("I + 1: 42"));
    // A string is shown quoted
    e->edExpression->setEditText(QStringLiteral("'it''s' || 'x'"));
    e->EvalButtonClick();
    // Removing the space from the expected text leaves 'it'sx'. The doubled apostrophe of the
    // literal becomes one, and it is not doubled again for display.
    EXPECT_EQ(e->ResultLine->toPlainText(), QStringLiteral("'it's x'").replace(QLatin1String(" "), QString()));
    // The hover hint
    EXPECT_EQ(f->HintFor(QStringLiteral("I")), QStringLiteral("I = 41"));
    EXPECT_EQ(f->HintFor(QStringLiteral("SQ")), QStringLiteral("SQ = NULL"));
    // A word that is not a variable gives an empty hint.
    EXPECT_TRUE(f->HintFor(QStringLiteral("WHILE")).isEmpty());
    // The evaluation history is kept under its name
    EXPECT_EQ(e->edExpression->HistoryName(), QStringLiteral("Debug.EvaluateModify.Expression"));
    EXPECT_EQ(e->edExpression->History().value(0), QStringLiteral("'it''s' || 'x'"));
}

TEST_F(DebuggerServer, ResetAndCloseDuringARunAreSafe) {
    // The loop is long enough for the run to be busy when the 50 ms timers fire. They can fire
    // only because the run lets events through between steps.
    TypeParameters({QStringLiteral("100000")});
    TfrmDebugProcedure* w = Debug("P_LOOP");
    // Reset asked for while the Run is inside the frame: it waits for the step and acts then
    QTimer::singleShot(50, w, [&] {
        EXPECT_TRUE(w->IsRunning());
        EXPECT_FALSE(w->aDebugRun->isEnabled());
        EXPECT_FALSE(w->aDebugStepOver->isEnabled());
        w->aDebugResetExecute();
    });
    w->aDebugRunExecute();
    EXPECT_FALSE(w->IsRunning());
    EXPECT_FALSE(w->Finished());
    // Back on the procedure itself is the state before the first step; a finished routine would
    // have no current statement.
    EXPECT_EQ(w->CurrentFrame()->CurrentStatement(), w->CurrentFrame()->DebugProcedure());
    EXPECT_FALSE(w->Transaction()->GetInTransaction());
    EXPECT_TRUE(w->aDebugRun->isEnabled());
    // The next step starts the transaction again
    w->aDebugStepOverExecute();
    EXPECT_TRUE(w->Transaction()->GetInTransaction());

    // Close during a Run: refused at first, done once the Run has returned
    QPointer<QWidget> guard(w);
    bool refused = false;
    // The lambda writes to a local by reference, which works because aDebugRunExecute does not
    // return until the run is over. Refused means that close() returned false.
    QTimer::singleShot(50, w, [&] { refused = !w->close(); });
    w->aDebugRunExecute();
    EXPECT_TRUE(refused);
    EXPECT_TRUE(WaitGone(guard));
}

TEST_F(DebuggerServer, ClosingClosesItsSQLEditorFirst) {
    TypeParameters({QStringLiteral("1")});
    TfrmDebugProcedure* w = Debug("P_LOOP");
    w->aSQLEditorExecute();
    QPointer<TfrmEditSQL> editor(w->SQLEditor());
    ASSERT_TRUE(editor);
    w->aSQLEditorExecute();  // brought to the front, not a second one
    EXPECT_EQ(w->SQLEditor(), editor.data());
    QPointer<QWidget> guard(w);
    QWidget* host = w->parentWidget();
    // Closing the surrounding MDI subwindow has to reach the debugger window too. The editor is
    // already gone when close() returns, whereas the debugger window itself is waited for.
    ASSERT_TRUE(host->close());
    EXPECT_TRUE(editor.isNull());
    EXPECT_TRUE(WaitGone(guard));

    // A window freed without closing (its owner went) takes its SQL editor with it first
    TypeParameters({QStringLiteral("1")});
    TfrmDebugProcedure* second = Debug("P_LOOP");
    second->aSQLEditorExecute();
    QPointer<TfrmEditSQL> secondEditor(second->SQLEditor());
    ASSERT_TRUE(secondEditor);
    // Deleting the parent destroys the debugger window as its child without going through the
    // close handling, so the editor has to be released on this path as well.
    delete second->parentWidget();
    EXPECT_TRUE(secondEditor.isNull());
}

TEST_F(DebuggerServer, BadParameterValues) {
    // A non-numeric integer gives 0
    TypeParameters({QStringLiteral("abc")});
    TfrmDebugProcedure* w = Debug("P_LOOP");
    EXPECT_EQ(Var(w, "N"), QStringLiteral("0"));
    // An unreadable date keeps the window from opening
    TypeParameters({QStringLiteral("31/31/2020")});
    // The window from the first part is still open, so the count is compared with its value before
    // the failed attempt, not with zero.
    const int before = int(main->findChildren<TfrmDebugProcedure*>().size());
    EXPECT_THROW(Debug("P_DATE"), EConvertError);
    // Deletions that were put off get their chance to happen before the windows are counted again.
    TfrmMain::ProcessMessages();
    EXPECT_EQ(int(main->findChildren<TfrmDebugProcedure*>().size()), before);
    // Cancel still opens the window with the Null values; the history keeps OK'd sets only
    TParamValueHistory history;
    // This handler types nothing and cancels, so N keeps its Null value and no set is added to the
    // history.
    dialogs.push_back([](QDialog*) { return int(mrCancel); });
    TfrmDebugProcedure* cancelled = Debug("P_LOOP", &history);
    EXPECT_EQ(Var(cancelled, "N"), QStringLiteral("<null>"));
    EXPECT_TRUE(history.isEmpty());
    TypeParameters({QStringLiteral("7")});
    Debug("P_LOOP", &history);
    // One accepted set is one entry, holding a name=value text for each parameter.
    EXPECT_EQ(history, TParamValueHistory({{"N=7"}}));
}

}  // namespace
