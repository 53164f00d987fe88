/*
 * Drives one routine through the debugger and keeps the editor's marks in step with it. The
 * constructor builds the memo, the gutter menu and the debug procedure, but execution has no
 * position until Prepare has parsed the source. From then on m_current is the whole execution
 * state: Step executes it and stores the statement it returns, and Run repeats Step until
 * something asks it to stop. Arrow, dots and line colours are derived from m_current and
 * m_breakpoints, so code that moves either one has to clear the old line first and repaint
 * afterwards. Breakpoints keep raw pointers to statements that come from m_debugProcedure.
 */
#include "fDebugSingleProcedureFrame.h"

#include <QtCore/QScopedValueRollback>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QVBoxLayout>

#include "fDebugDialogs.h"
#include "uDebugMiscStatements.h"
#include "uDebugProceduralStatements.h"
#include "uDebugProcedure.h"
#include "uDebugRoutines.h"
#include "uDebugWindowRules.h"
#include "uGeneralGUI.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUIFactory.h"
#include "uSyntaxEditor.h"

namespace {

// These names are keys into the memo's gutter images and text styles. Breakpoint and
// BreakpointInactive colour the line of an enabled or disabled breakpoint, BreakpointActive and
// BreakpointInactive are the matching pictures, and Marked Block colours the execution line.
const QString kExecutionPoint = QStringLiteral("ExecutionPoint");
const QString kCode = QStringLiteral("Code");
const QString kBreakpoint = QStringLiteral("Breakpoint");
const QString kBreakpointActive = QStringLiteral("BreakpointActive");
const QString kBreakpointInactive = QStringLiteral("BreakpointInactive");
const QString kMarkedBlock = QStringLiteral("Marked Block");

// A gutter picture where the scheme has none: a dot, a ring or an arrow
QPixmap GutterPicture(const QString& name) {
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (name == kExecutionPoint) {
        p.setBrush(QColor(0, 160, 0));
        p.setPen(QColor(0, 90, 0));
        const QPointF arrow[] = {{2, 3}, {8, 3}, {12, 7}, {8, 11}, {2, 11}};
        p.drawPolygon(arrow, 5);
    } else if (name == kCode) {
        p.setBrush(QColor(0, 120, 215));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(5, 5, 4, 4));
    } else if (name == kBreakpointInactive) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(200, 0, 0), 1.6));
        p.drawEllipse(QRectF(2, 2, 10, 10));
    } else {
        // Any other name ends here, so Breakpoint and BreakpointActive share the filled dot.
        p.setBrush(QColor(220, 0, 0));
        p.setPen(QColor(140, 0, 0));
        p.drawEllipse(QRectF(2, 2, 10, 10));
    }
    return pm;
}

// The character offset of a 0-based line's start, and its length
int LineStart(TSyntaxMemo* memo, int line) { return int(memo->positionFromLineIndex(line, 0)); }

// Gives the first match, ignoring case, or -1 when the word does not occur.
int WordIndexOf(const TWordList& words, const char* word) {
    for (int i = 0; i < words.Count(); ++i)
        if (words[i].compare(QLatin1String(word), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

}  // namespace

// Returns a reference to a function-local static, so assigning to the result replaces the dialog
// for all frames at once, including those already open.
std::function<bool(TBreakPointInfo&, const QString&)>& TfrmDebugSingleProcedureFrame::BreakpointDialog() {
    static std::function<bool(TBreakPointInfo&, const QString&)> dialog = [](TBreakPointInfo& b, const QString& r) {
        return TfrmDebugBreakpointProperties::Execute(b, r);
    };
    return dialog;
}

std::function<bool(TDebugWatch&)>& TfrmDebugSingleProcedureFrame::WatchDialog() {
    static std::function<bool(TDebugWatch&)> dialog = [](TDebugWatch& w) { return TfrmDebugWatchProperties::Execute(w); };
    return dialog;
}

TfrmDebugSingleProcedureFrame::TfrmDebugSingleProcedureFrame(QWidget* owner, TFrameEvent onStateChanged,
                                                             TFrameEvent onSuspend, IKLR_Schema* schema,
                                                             IKLR_StoredProcedure* procedure,
                                                             TKLR_Transaction* transaction)
    : TfrmIBSFrame(nullptr),
      m_schema(schema),
      m_procedure(procedure),
      m_transaction(transaction),
      m_onStateChanged(std::move(onStateChanged)),
      m_onSuspend(std::move(onSuspend)) {
    // The page control serves as a check and as a source for the page count; it does not become
    // the parent here, since the base class gets nullptr.
    auto* pages = qobject_cast<QTabWidget*>(owner);
    KLR_ASSERT(pages, "fDebugSingleProcedureFrame", "Assertion failure");
    KLR_ASSERT(procedure, "fDebugSingleProcedureFrame", "Assertion failure");
    m_routineName = procedure->GetName();
    // Builds an object name from letters, digits and underscores plus the current page count: a
    // routine MY$PROC opened beside two pages ends in "MYPROC2".
    QString cleaned = m_routineName;
    cleaned.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")));
    setObjectName(QStringLiteral("TfrmDebugSingleProcedureFrame") + cleaned + QString::number(pages->count()));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    memProcedure = new TSyntaxMemo(this);
    memProcedure->setObjectName(QStringLiteral("memProcedure"));
    layout->addWidget(memProcedure);
    // Without a schema the editor falls back to the InterBase settings.
    GetEditorSettings(schema ? schema->GetSchemaType() : stInterBase, memProcedure);
    // The editor settings' font, as every other code editor shows it
    memProcedure->SetWordDelimiters(memProcedure->WordDelimiters() + QStringLiteral(";:+-/"));
    // Pictures and styles are added just where the editor settings left none, so a configured
    // scheme keeps its own look.
    for (const QString& name : {kExecutionPoint, kCode, kBreakpoint, kBreakpointActive, kBreakpointInactive})
        if (memProcedure->GutterPixmap(name).isNull()) memProcedure->SetGutterPixmap(name, GutterPicture(name));
    if (!memProcedure->HasTextStyle(kBreakpoint)) memProcedure->AddTextStyle(kBreakpoint, 0xFFFFFF, 0x0000C0);
    if (!memProcedure->HasTextStyle(kBreakpointInactive))
        memProcedure->AddTextStyle(kBreakpointInactive, 0x0000FF, 0x00FF00);
    if (!memProcedure->HasTextStyle(kMarkedBlock)) memProcedure->AddTextStyle(kMarkedBlock, 0xFFFFFF, 0x800000);
    // The gutter: line + 2 in a text margin of 48, the images beside it
    // (switching the numbers off makes the margin a symbol margin: first, then the type)
    memProcedure->setMarginLineNumbers(0, false);
    memProcedure->setMarginType(0, QsciScintilla::TextMarginRightJustified);
    memProcedure->setMarginWidth(0, 48);
    memProcedure->setMarginSensitivity(0, true);
    memProcedure->setMarginSensitivity(1, true);
    // The mouse has to rest for 500 ms before SCN_DWELLSTART asks for a hint.
    memProcedure->SendScintilla(QsciScintillaBase::SCI_SETMOUSEDWELLTIME, 500);
    connect(memProcedure, &QsciScintilla::marginClicked, this,
            [this](int, int line, Qt::KeyboardModifiers) { GutterClicked(line, false); });
    connect(memProcedure, &QsciScintilla::marginRightClicked, this,
            [this](int, int line, Qt::KeyboardModifiers) { GutterClicked(line, true); });
    connect(memProcedure, &QsciScintillaBase::SCN_DWELLSTART, this, [this](int position, int x, int y) {
        // Scintilla reports a negative position when the mouse is not near any text.
        if (position < 0) return;
        // The last argument restricts the search to word characters, so start and end enclose the
        // word under the mouse, and they are equal when there is none. HintFor then gets an empty
        // word and no tooltip appears.
        const long start = memProcedure->SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, (unsigned long)position, 1L);
        const long end = memProcedure->SendScintilla(QsciScintillaBase::SCI_WORDENDPOSITION, (unsigned long)position, 1L);
        int line = 0, index = 0;
        memProcedure->lineIndexFromPosition(int(start), &line, &index);
        const QString word = memProcedure->text(line).mid(index, int(end - start));
        const QString hint = HintFor(word);
        if (!hint.isEmpty()) QToolTip::showText(memProcedure->viewport()->mapToGlobal(QPoint(x, y)), hint, memProcedure);
    });

    pmGutter = new QMenu(this);
    miToggleBreakpoint = pmGutter->addAction(tr("Toggle Breakpoint"));
    miEnableBreakpoint = pmGutter->addAction(QString());
    miBreakpointProperties = pmGutter->addAction(tr("Breakpoint Properties"));
    // The line comes from the menu's Tag property, which GutterClicked sets before the menu opens.
    // The actions look the breakpoint up again by that line instead of holding a pointer, so one
    // that has been deleted meanwhile simply does nothing.
    connect(miToggleBreakpoint, &QAction::triggered, this, [this] { ToggleBreakpoint(pmGutter->property("Tag").toInt()); });
    connect(miEnableBreakpoint, &QAction::triggered, this, [this] {
        if (TBreakPointInfo* b = FindBreakpointAtLine(pmGutter->property("Tag").toInt())) ToggleBreakpointEnabled(b);
    });
    connect(miBreakpointProperties, &QAction::triggered, this, [this] {
        if (TBreakPointInfo* b = FindBreakpointAtLine(pmGutter->property("Tag").toInt())) EditBreakpoint(b);
    });

    TDebugProcedure* debug = KLR_GetDebugProcedure(schema);
    // Thrown before anything uses the debug procedure; a null result means the routine cannot be
    // debugged at all.
    if (!debug) throw Exception(QStringLiteral("The server module of this database has no debugger."));
    // The frame takes ownership here, so the object is released even if a later line of the
    // constructor throws.
    m_debugProcedure.reset(debug);
    m_debugProcedure->SetSchema(schema);
    m_debugProcedure->Transaction = transaction;
    m_debugProcedure->ProcedureName = m_routineName;
    m_debugProcedure->State = psRuntimeDebugging;

    // The parser reads the trimmed source; the memo shows the same text so their lines agree
    m_source = procedure->GetSource().trimmed();
    memProcedure->setText(m_source);
    memProcedure->setReadOnly(true);
    // Has to follow setText, because it numbers the lines the memo holds at that moment. The memo
    // is read-only, so the numbers stay right without being refilled.
    FillGutterNumbers();
}

TfrmDebugSingleProcedureFrame::~TfrmDebugSingleProcedureFrame() {
    // Breakpoints go first because their Statement pointers refer to statements of the debug
    // procedure released below.
    m_breakpoints.clear();
    m_watches.clear();
    m_debugProcedure.reset();
}

void TfrmDebugSingleProcedureFrame::FillGutterNumbers() {
    for (int line = 0; line < memProcedure->lines(); ++line)
        memProcedure->setMarginText(line, QString::number(DebugShownLine(line)), QsciScintillaBase::STYLE_LINENUMBER);
}

QString TfrmDebugSingleProcedureFrame::GutterText(int line) const {
    // Called with a null buffer, Scintilla returns just the length of the margin text; the second
    // call copies it.
    const long length = memProcedure->SendScintilla(QsciScintillaBase::SCI_MARGINGETTEXT, (unsigned long)line, (void*)nullptr);
    if (length <= 0) return QString();
    // The extra zero byte ends the string for fromUtf8, whether or not Scintilla writes a
    // terminator itself.
    QByteArray text(int(length) + 1, '\0');
    memProcedure->SendScintilla(QsciScintillaBase::SCI_MARGINGETTEXT, (unsigned long)line, text.data());
    return QString::fromUtf8(text.constData());
}

void TfrmDebugSingleProcedureFrame::FireStateChanged() {
    if (m_onStateChanged) m_onStateChanged(this);
}

// Turns one gutter picture on or off. A name without a marker or a negative line is ignored, so
// callers need not check either.
void TfrmDebugSingleProcedureFrame::SetImage(int line, const QString& name, bool on) {
    const int marker = memProcedure->GutterImage(name);
    if (marker < 0 || line < 0) return;
    if (on) {
        // markersAtLine returns a bit mask, so marker 3 is tested with the value 8. Scintilla
        // would store the same marker twice on a line and markerDelete takes away one copy at a
        // time; adding it once keeps a single delete enough.
        if (!(memProcedure->markersAtLine(line) & (1u << marker))) memProcedure->markerAdd(line, marker);
    } else {
        memProcedure->markerDelete(line, marker);
    }
}

// Removes all known styles from a line, not just the one last applied, so callers need not
// remember which it had. Lines outside the text are ignored.
void TfrmDebugSingleProcedureFrame::ClearLineStyle(int line) {
    if (line < 0 || line >= memProcedure->lines()) return;
    const int start = LineStart(memProcedure, line);
    // Scintilla counts positions in UTF-8 bytes, so the length is taken from the encoded text: "é"
    // counts as two.
    const int length = memProcedure->text(line).toUtf8().size();
    for (const TMemoTextStyle& s : memProcedure->TextStyles())
        for (int indicator : {s.ForeIndicator, s.BackIndicator}) {
            // Selecting the indicator has to come first, as the clear call works on whichever one
            // is current.
            memProcedure->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, (unsigned long)indicator);
            memProcedure->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, (unsigned long)start, long(length));
        }
}

// Gives a line exactly one style: the old one is cleared first, otherwise the colours of a
// breakpoint and the execution point would lie on top of each other.
void TfrmDebugSingleProcedureFrame::SetLineStyle(int line, const QString& name) {
    if (line < 0 || line >= memProcedure->lines()) return;
    ClearLineStyle(line);
    // The line end is cut off so that the colour stops at the last character.
    QString text = memProcedure->text(line);
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
    memProcedure->ApplyTextStyle(name, LineStart(memProcedure, line), text.toUtf8().size());
}

void TfrmDebugSingleProcedureFrame::Prepare() {
    ScreenWaitCursor();
    // A local guard, so the normal cursor comes back even when parsing throws.
    struct Normal {
        ~Normal() { ScreenNormalCursor(); }
    } normal;
    // Order matters: the old state is dropped, then the parameters are declared, then the source
    // is parsed into the statement tree. The start line and the dots below are read from the
    // result of that parse.
    m_debugProcedure->Reset();
    m_debugProcedure->AddParameters(m_procedure);
    m_debugProcedure->CreateExecutionTree(m_source);
    const int begin = WordIndexOf(m_debugProcedure->Words, "BEGIN");
    m_startLine = begin >= 0 && m_debugProcedure->Words.Info(begin) ? m_debugProcedure->Words.Info(begin)->Line : 0;
    memProcedure->markerDeleteAll();
    for (TDebugStatement* s : m_debugProcedure->GetFlatStatementList()) SetImage(s->GetLineStart(), kCode, true);
    // With no current statement, the Run below executes nothing: it just makes the debug procedure
    // current and returns. Were m_current left at a statement, Prepare would start executing the
    // routine.
    m_current = nullptr;
    PaintBreakpoints();
    Run();
}

// Executes the current statement and moves to the one it returns. Calling it after the end changes
// nothing and returns true.
bool TfrmDebugSingleProcedureFrame::Step() {
    if (!m_current) return true;
    // The debug procedure stands for the start of the routine, and its line is that of the outer
    // BEGIN.
    const int line = m_current == m_debugProcedure.get() ? m_startLine : m_current->GetLineStart();
    // The marks have to go while m_current still names the old line; after Execute that line is no
    // longer known.
    SetImage(line, kExecutionPoint, false);
    ClearLineStyle(line);
    // Noted before Execute, since m_current is replaced there. The suspend event fires before a
    // SUSPEND executes, while the variables still hold the row's values.
    const bool suspend = dynamic_cast<TDebugSuspendStatement*>(m_current) != nullptr;
    if (suspend && m_onSuspend) m_onSuspend(this);
    // A null result means the routine has ended. If Execute throws, m_current stays at the failing
    // statement and the step is not counted, which lets JumpToExceptionHandler start from there.
    m_current = m_current->Execute();
    ++m_steps;
    UpdateExecutionPoint();
    // A routine that ends on something other than SUSPEND fires the event once more at its end;
    // the flag prevents a second firing when SUSPEND was the last statement.
    if (!m_current && !suspend && m_onSuspend) m_onSuspend(this);
    return m_current == nullptr;
}

void TfrmDebugSingleProcedureFrame::UpdateExecutionPoint() {
    ShowExecutionPoint();
    PaintBreakpoints();
    memProcedure->viewport()->update();
    FireStateChanged();
    // A hit counts arrival at the statement, before it executes. The count rises after the event
    // above, so listeners of that event still see the old number.
    if (TBreakPointInfo* b = FindBreakpointOfStatement(m_current)) ++b->HitCount;
}

// Returns true just when the routine has ended. With no current statement it puts execution at the
// start and returns false, so it takes a second call to begin executing.
bool TfrmDebugSingleProcedureFrame::Run() {
    if (m_current == m_debugProcedure.get()) ClearLineStyle(m_startLine);
    if (!m_current) {
        m_current = m_debugProcedure.get();
        return false;
    }
    // Restores the flag on any way out, including an exception from a statement.
    const QScopedValueRollback<bool> running(m_running, true);
    m_stopRequested = false;
    while (m_current) {
        if (m_runToLine > 0 && m_current != m_debugProcedure.get() && m_current->GetLineStart() >= m_runToLine) break;
        if (m_stopRequested) break;
        Step();
        // Step has already fired this event, but before it counted the breakpoint hit; this second
        // call lets listeners show the new count.
        FireStateChanged();
        // A listener may have called RequestStop during either event. Testing it here leaves
        // before a breakpoint condition is evaluated.
        if (m_stopRequested) break;
        // Breakpoints are tested after a step, not before the first one, so a Run that starts on a
        // breakpoint moves off it instead of stopping there again.
        TBreakPointInfo* found = FindBreakpointOfStatement(m_current);
        if (found && Debug_BreakpointTriggers(*found, m_debugProcedure.get())) break;
        QThread::msleep(5);
    }
    m_stopRequested = false;
    return m_current == nullptr;
}

bool TfrmDebugSingleProcedureFrame::RunToCursor() {
    int line = 0, index = 0;
    memProcedure->getCursorPosition(&line, &index);
    // The limit holds for this one Run and is put back afterwards, even when a statement throws.
    const QScopedValueRollback<int> runTo(m_runToLine, line);
    return Run();
}

bool TfrmDebugSingleProcedureFrame::IsProceduralStatement() const {
    // Casting a null pointer gives null, so this is false once the routine has ended.
    return dynamic_cast<TDebugProceduralStatement*>(m_current) != nullptr;
}

void TfrmDebugSingleProcedureFrame::SkipCurrentStatement() {
    auto* procedural = dynamic_cast<TDebugProceduralStatement*>(m_current);
    // Also reached when the routine has ended, as there is no current statement to cast.
    if (!procedural) throw Exception(QStringLiteral("TraceInto not supported for non-procedural statements."));
    SetImage(m_current->GetLineStart(), kExecutionPoint, false);
    ClearLineStyle(m_current->GetLineStart());
    // Moves on without Execute, so neither the step count nor the suspend event is affected. A
    // breakpoint on the next statement still gets its hit through UpdateExecutionPoint.
    m_current = procedural->SkipExecute();
    UpdateExecutionPoint();
}

void TfrmDebugSingleProcedureFrame::JumpToExceptionHandler() {
    if (!m_current) return;
    SetImage(m_current->GetLineStart(), kExecutionPoint, false);
    ClearLineStyle(m_current->GetLineStart());
    TDebugBeginEndBlock* top = m_current->GetTopBeginEndBlock();
    // Without a top block or a handler m_current becomes null, which means ended. The move goes
    // through ShowExecutionPoint alone, so it fires no event and counts no breakpoint hit.
    m_current = top ? top->GetExceptionHandler(nullptr) : nullptr;
    ShowExecutionPoint();
}

// Puts execution back at the start without parsing again. Breakpoints and watches stay; just the
// hit counts return to zero.
void TfrmDebugSingleProcedureFrame::ResetExecution() {
    if (m_current && m_current != m_debugProcedure.get()) {
        ClearLineStyle(m_current->GetLineStart());
        SetImage(m_current->GetLineStart(), kExecutionPoint, false);
        // The dot is restored here for a plain statement; PaintBreakpoints below removes it again
        // where the line has a breakpoint.
        SetImage(m_current->GetLineStart(), kCode, true);
    }
    // Needed even when no statement is current, because ShowExecutionPoint colours the start line
    // at the end of the routine too.
    ClearLineStyle(m_startLine);
    SetImage(m_startLine, kExecutionPoint, false);
    m_debugProcedure->ResetExecute();
    m_current = m_debugProcedure.get();
    // Comes after m_current is set to the start, so no line counts as the execution line and the
    // one where execution stood gets its breakpoint colour back.
    PaintBreakpoints();
    for (auto& b : m_breakpoints) b->HitCount = 0;
}

// Marks the current statement and scrolls to it. At the start and after the end it colours the
// start line but shows no arrow.
void TfrmDebugSingleProcedureFrame::ShowExecutionPoint() {
    int line = m_startLine;
    int column = 0;
    if (m_current && m_current != m_debugProcedure.get()) {
        line = m_current->GetLineStart();
        column = m_current->GetXPosStart();
        SetImage(line, kExecutionPoint, true);
    }
    memProcedure->SetCaret(line, column);
    SetLineStyle(line, kMarkedBlock);
    // Unfolds the line if it is hidden, before the scroll position is worked out.
    memProcedure->SendScintilla(QsciScintillaBase::SCI_ENSUREVISIBLEENFORCEPOLICY, (unsigned long)line);
    const int visible = int(memProcedure->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
    memProcedure->setFirstVisibleLine(qMax(0, line - visible / 2));
    memProcedure->setFocus();
}

// ---- breakpoints --------------------------------------------------------------------------------

void TfrmDebugSingleProcedureFrame::ToggleBreakpointAtCaret() {
    int line = 0, index = 0;
    memProcedure->getCursorPosition(&line, &index);
    ToggleBreakpoint(line);
}

void TfrmDebugSingleProcedureFrame::ToggleBreakpoint(int line) {
    // A line where no statement is found takes no breakpoint, though the event below fires all the
    // same.
    if (m_debugProcedure->GetStatementAtLine(line)) {
        if (FindBreakpointAtLine(line)) DeleteBreakpointAtLine(line);
        else AddBreakpoint(line);
    }
    FireStateChanged();
}

// Does not look for an existing breakpoint on the line; ToggleBreakpoint does that before calling.
void TfrmDebugSingleProcedureFrame::AddBreakpoint(int line) {
    TDebugStatement* statement = m_debugProcedure->GetStatementAtLine(line);
    if (!statement) return;
    auto b = std::make_unique<TBreakPointInfo>();
    b->Line = line;
    // Both are kept: the line serves painting and the gutter, the statement is what execution is
    // matched against.
    b->Statement = statement;
    m_breakpoints.push_back(std::move(b));
    SetImage(line, kBreakpointActive, true);
    SetImage(line, kCode, false);
    PaintBreakpoints();
}

void TfrmDebugSingleProcedureFrame::DeleteBreakpointAtLine(int line) {
    // Walks backwards so that erasing an entry does not shift those still to be visited.
    for (int i = int(m_breakpoints.size()) - 1; i >= 0; --i)
        if (m_breakpoints[size_t(i)]->Line == line) m_breakpoints.erase(m_breakpoints.begin() + i);
    ClearLineStyle(line);
    for (const QString& name : {kBreakpointActive, kBreakpointInactive, kBreakpoint}) SetImage(line, name, false);
    SetImage(line, kCode, true);
    // The execution point keeps its line's style
    if (m_current && m_current != m_debugProcedure.get() && m_current->GetLineStart() == line) ShowExecutionPoint();
}

void TfrmDebugSingleProcedureFrame::DeleteBreakpoint(TBreakPointInfo* breakpoint) {
    if (!breakpoint) return;
    // The line is passed by value, so it survives the erase; the breakpoint pointer itself is dead
    // afterwards and must not be used.
    DeleteBreakpointAtLine(breakpoint->Line);
    FireStateChanged();
}

// The frame keeps ownership. The pointer stays valid when other breakpoints are added, since the
// vector moves just the unique_ptrs, and ends with the deletion of its breakpoint.
TBreakPointInfo* TfrmDebugSingleProcedureFrame::FindBreakpointAtLine(int line) const {
    for (const auto& b : m_breakpoints)
        if (b->Line == line) return b.get();
    return nullptr;
}

TBreakPointInfo* TfrmDebugSingleProcedureFrame::FindBreakpointOfStatement(TDebugStatement* statement) const {
    if (!statement) return nullptr;
    // Compares statements, not lines: with two statements on one line, just the one the breakpoint
    // was made for stops execution.
    for (const auto& b : m_breakpoints)
        if (b->Statement == statement) return b.get();
    return nullptr;
}

void TfrmDebugSingleProcedureFrame::ToggleBreakpointEnabled(TBreakPointInfo* breakpoint) {
    if (!breakpoint) return;
    breakpoint->State = breakpoint->State == bpsEnabled ? bpsDisabled : bpsEnabled;
    FireStateChanged();
    PaintBreakpoints();
}

void TfrmDebugSingleProcedureFrame::EditBreakpoint(TBreakPointInfo* breakpoint) {
    if (!breakpoint) return;
    if (BreakpointDialog()(*breakpoint, m_routineName)) {
        FireStateChanged();
        PaintBreakpoints();
    }
}

void TfrmDebugSingleProcedureFrame::PaintBreakpoints() {
    // At the start and the end there is no execution line, and -1 matches no breakpoint.
    const int currentLine = m_current && m_current != m_debugProcedure.get() ? m_current->GetLineStart() : -1;
    for (const auto& b : m_breakpoints) {
        const bool enabled = b->State == bpsEnabled;
        // The execution line keeps its Marked Block colour and shows the breakpoint through its
        // picture alone.
        if (b->Line != currentLine) SetLineStyle(b->Line, enabled ? kBreakpoint : kBreakpointInactive);
        SetImage(b->Line, kBreakpointActive, enabled);
        SetImage(b->Line, kBreakpointInactive, !enabled);
        SetImage(b->Line, kCode, false);
    }
}

// ---- watches ------------------------------------------------------------------------------------

bool TfrmDebugSingleProcedureFrame::AddWatch(const QString& expression) {
    auto w = std::make_unique<TDebugWatch>();
    w->Enabled = true;
    w->Expression = expression;
    // With no expression given, the text selected in the memo becomes the dialog's proposal.
    if (expression.isEmpty() && memProcedure->hasSelectedText()) w->Expression = memProcedure->selectedText().trimmed();
    if (!WatchDialog()(*w)) return false;
    // Taken before the move, which leaves w empty. After Cancel the watch has not been stored and
    // is freed with w.
    TDebugWatch* raw = w.get();
    m_watches.push_back(std::move(w));
    EvaluateWatch(raw);
    FireStateChanged();
    return true;
}

void TfrmDebugSingleProcedureFrame::DeleteWatch(TDebugWatch* watch) {
    for (auto it = m_watches.begin(); it != m_watches.end(); ++it)
        if (it->get() == watch) {
            m_watches.erase(it);
            // Erasing invalidates the iterator, so the loop has to end here. A pointer that is not
            // in the list deletes nothing.
            break;
        }
    FireStateChanged();
}

void TfrmDebugSingleProcedureFrame::ToggleWatchEnabled(TDebugWatch* watch) {
    if (!watch) return;
    watch->Enabled = !watch->Enabled;
    // Switching a watch on refreshes its value, which may date from before it was switched off.
    if (watch->Enabled) EvaluateWatch(watch);
    FireStateChanged();
}

void TfrmDebugSingleProcedureFrame::EditWatch(TDebugWatch* watch) {
    if (!watch) return;
    if (WatchDialog()(*watch)) {
        EvaluateWatch(watch);
        FireStateChanged();
    }
}

void TfrmDebugSingleProcedureFrame::EvaluateWatch(TDebugWatch* watch) {
    // A disabled or blank watch keeps its earlier value and Evaluated flag.
    if (!watch || !watch->Enabled || watch->Expression.trimmed().isEmpty()) return;
    // A failed evaluation is stored like a result: Text then holds the error message.
    watch->Value = Debug_Evaluate(m_debugProcedure.get(), watch->Expression).Text;
    watch->Evaluated = true;
}

void TfrmDebugSingleProcedureFrame::EvaluateWatches() {
    // Step and Run do not call this, so a watch keeps its earlier value until this or
    // EvaluateWatch is called.
    for (auto& w : m_watches) EvaluateWatch(w.get());
}

QString TfrmDebugSingleProcedureFrame::HintFor(const QString& word) const {
    if (word.isEmpty()) return QString();
    // Names known to GetIsProcVar win over routine variables of the same name. A string variable
    // ID holding A gives "ID = 'A'", and a null one gives "ID = NULL".
    if (m_debugProcedure->GetIsProcVar(word))
        return QStringLiteral("%1 = %2").arg(word).arg(m_debugProcedure->GetProcVar(word));
    if (TDebugVariable* v = m_debugProcedure->GetVariable(word))
        return QStringLiteral("%1 = %2").arg(word, Debug_HintValueText(v->Value));
    return QString();
}

void TfrmDebugSingleProcedureFrame::GutterClicked(int line, bool rightButton) {
    // Stored on the menu because popup returns at once, and the chosen action runs after this
    // method has ended.
    pmGutter->setProperty("Tag", line);
    if (!rightButton) {
        ToggleBreakpoint(line);
        return;
    }
    TBreakPointInfo* b = FindBreakpointAtLine(line);
    miBreakpointProperties->setEnabled(b != nullptr);
    miEnableBreakpoint->setEnabled(b != nullptr);
    miEnableBreakpoint->setText(tr("%1 Breakpoint").arg(b && b->State == bpsEnabled ? tr("Disable") : tr("Enable")));
    pmGutter->popup(QCursor::pos());
}
