/*
 * Implements an SQL editing widget on top of QScintilla, with its lexer, completion list, typing
 * aids, gutter marks and the shared parsers and settings that configure it. A key goes first to
 * OnKeyPress, whose typing aid reads the lines around the selection with EditState and writes its
 * change back with ApplyChange; a key it leaves alone goes on to QScintilla, whose character
 * notice starts the completion timer or narrows an open list. Scintilla counts positions in UTF-8
 * bytes while Qt strings count UTF-16 units, so edits convert between the two. GetEditorSettings
 * copies stored settings and a schema type's parser into a memo, creating the shared parsers if
 * SetSyntaxParser has not run yet.
 */
#include "uSyntaxEditor.h"

#include <QtCore/QScopedValueRollback>
#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAccessibleWidget>
#include <QtPrintSupport/QPrintDialog>
#include <QtWidgets/QApplication>
#include <Qsci/qsciprinter.h>

#include "fTipDialog.h"
#include "uEditorDragDrop.h"
#include "uEditorDropTexts.h"
#include "KPrompter.h"
#include "uEditorSettings.h"
#include "uObjectTemplates.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_GUI.h"
#include "uKLR_Colors.h"
#include "uKLR_Exceptions.h"
#include "uKLR_ObjectImages.h"
#include "uModuleManager.h"
#include "uSettings.h"

// Milliseconds between a typing aid's change and its tip. At zero or below the waiting loop is
// skipped, though pending events are still handled once before the tip.
int KLR_SyntaxEditorTipDelay = 500;

namespace {

// Colours are held with red in the low byte, so 0x0000FF is red and 0x800000 is navy. The cast
// turns a negative value into a large unsigned one, which is why style and background colours are
// tested for a negative "none" before they get here.
QColor ColorOf(int bgr) { return KLR_ColorFromBGR(quint32(bgr)); }

// Paired by position with kGutterImageIndexes: "Code" takes image 14, "Breakpoint" image 11, and
// so on. GetEditorSettings walks both arrays with one loop of five, so a new name needs an index
// in the same place and a larger loop bound.
const char* const kGutterImageNames[] = {"Code", "Breakpoint", "BreakpointActive", "BreakpointInactive",
                                         "ExecutionPoint"};
const int kGutterImageIndexes[] = {14, 11, 12, 13, 10};

// State shared by the memos of the process. SetSyntaxParser fills the ByType entries together, so
// a null ByType[0] is the sign that nothing has been set up yet.
struct TParsers {
    // Borrowed, unless it points at OwnMaster.
    TSyntaxParser* Master = nullptr;
    std::unique_ptr<TSyntaxParser> OwnMaster;  // made when no master was handed over
    // Positions 0 to 9 are the bookmark images and 10 to 14 the other gutter marks, as
    // kGutterImageIndexes lists them.
    QList<QPixmap> Images;
    // Indexed by the numeric value of TKLR_SchemaType. Each parser has its own Scheme, so
    // preparing one for its schema type leaves the others alone.
    std::unique_ptr<TSyntaxParser> ByType[KLR_SCHEMA_TYPE_COUNT];
};

// An image of the standard image list at the list's size; null when there is none
QPixmap StandardImage(int index) {
    // An index of -1, which callers use for "no image", ends in a null pixmap, so they can pass a
    // lookup result on unchecked and test just the pixmap.
    TImageList* list = KLR_StdImgList();
    if (!list || index < 0 || index >= list->Count()) return QPixmap();
    return list->Icon(index).pixmap(16, 16);
}

TParsers& Parsers() {
    // A function-local static is built at the first call, so the result does not depend on the
    // order in which other global objects are initialised.
    static TParsers p;
    return p;
}

// The list entry shown for an item: its insert part and what follows it
QString ItemDisplay(const QString& text) {
    // With after equal to "NAME~ int" the result is "NAME  int"; without a second separator after
    // is shown whole. OnUserListChosen runs this again to find the chosen item, so the result must
    // depend on the text alone.
    const QString after = GetPartAfter(QLatin1Char('~'), text);
    const qsizetype second = after.indexOf(QLatin1Char('~'));
    if (second < 0) return after;
    const QString insert = after.left(second);
    const QString rest = after.mid(second + 1).trimmed();
    QString shown = rest.isEmpty() ? insert : insert + QStringLiteral("  ") + rest;
    // The list's own separators cannot appear in an entry
    shown.replace(QLatin1Char('?'), QLatin1Char(' '));
    return shown;
}

// The pixmap prepared for a gutter: the image list's size, the image at its top left, the rest
// transparent
QPixmap GutterBitmap(const QList<QPixmap>& images, int index) {
    if (index < 0 || index >= images.size() || images.at(index).isNull()) return QPixmap();
    // The range check above proves that the list has a first element. Taking the size from it
    // gives the markers one common size; a larger image is clipped and a smaller one leaves a
    // transparent border.
    const QSize size = images.first().size();
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.drawPixmap(0, 0, images.at(index));
    return pm;
}

// QScintilla's accessible text interface works out the caret's character offset from the start of
// the document at every update of the editor, which makes each key in a large script slow. Without
// an assistive technology a memo gets a plain accessible widget instead; when one is active, the
// full text interface serves it.
QAccessibleInterface* MemoAccessible(const QString& className, QObject* object) {
    // Returning null hands the object on to the factories installed earlier, which is how other
    // classes, and memos under an active assistive technology, get their usual interface. The
    // isWidgetType() test is what makes the static_cast below valid.
    if (className != QLatin1String("TSyntaxMemo") || !object || !object->isWidgetType() || QAccessible::isActive())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
}

}  // namespace

// ---- Lexer ----------------------------------------------------------------------------------------

TSQLSyntaxLexer::TSQLSyntaxLexer(QObject* parent) : QsciLexerCustom(parent) {
    // Gives the lexer a usable scheme before the first Apply. The function keyword set is
    // completed before Setup, since Setup is handed the scheme and should receive it whole.
    m_scheme = TSyntaxScheme::Declared();
    EnsureFunctionKeywordSet(m_scheme);
    m_highlighter.Setup(stODBC, m_scheme);
}

// QScintilla takes an empty description to mean that the style is not in use, so the number of
// named styles in the scheme decides which ones it sets up itself.
QString TSQLSyntaxLexer::description(int style) const {
    if (style >= 0 && style < m_scheme.Styles.size()) return m_scheme.Styles.at(style).Name;
    return QString();
}

// Takes a copy of the scheme, so a later change to a parser's Scheme reaches the display only
// through another call. The font name falls back to the scheme's when empty. The size is fontSize
// if positive, else the scheme's if positive, else Qt's default: 0 with a scheme size of 10 gives
// 10.
void TSQLSyntaxLexer::Apply(const TSyntaxScheme& scheme, TKLR_SchemaType schemaType, const QString& fontName,
                            int fontSize, int plainColor, const QColor& background) {
    m_scheme = scheme;
    m_highlighter.Setup(schemaType, m_scheme);
    QFont base(fontName.isEmpty() ? m_scheme.FontName : fontName);
    if (fontSize > 0) base.setPointSize(fontSize);
    else if (m_scheme.FontSize > 0) base.setPointSize(m_scheme.FontSize);
    setDefaultFont(base);
    setDefaultColor(ColorOf(plainColor));
    setDefaultPaper(background);
    // Scintilla reserves the style numbers from 32 on for its own use, such as the default style
    // and the line numbers, so scheme entries past index 31 get no style.
    for (int i = 0; i < m_scheme.Styles.size() && i < 32; ++i) {
        const TSchemeStyle& s = m_scheme.Styles.at(i);
        QFont f(base);
        f.setBold(s.Bold);
        f.setItalic(s.Italic);
        f.setUnderline(s.Underline);
        setFont(f, i);
        // The default style and styles without a colour of their own take the plain text colour
        setColor(i == 0 || s.FontColor < 0 ? ColorOf(plainColor) : ColorOf(s.FontColor), i);
        setPaper(s.BackColor < 0 ? background : ColorOf(s.BackColor), i);
    }
    // Everything is styled again, but only as the editor shows it
    if (QsciScintilla* ed = editor()) {
        // Moving the end of the styled text back to 0 marks the whole document as unstyled without
        // doing the work here. The repaint then makes Scintilla ask styleText for the part in
        // view.
        ed->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, 0UL, 0L);
        ed->viewport()->update();
    }
}

void TSQLSyntaxLexer::styleText(int start, int end) {
    QsciScintilla* ed = editor();
    if (!ed || end <= start) return;
    using B = QsciScintillaBase;
    const long length = ed->SendScintilla(B::SCI_GETLENGTH);
    const int line = int(ed->SendScintilla(B::SCI_LINEFROMPOSITION, (unsigned long)start));
    start = int(ed->SendScintilla(B::SCI_POSITIONFROMLINE, (unsigned long)line));
    // The end is exclusive, so end - 1 is the last byte wanted. Using end itself would pull in one
    // line too many whenever the range stops exactly at a line start.
    const int lastLine = int(ed->SendScintilla(B::SCI_LINEFROMPOSITION, (unsigned long)qMax(start, end - 1)));
    const int lineCount = int(ed->SendScintilla(B::SCI_GETLINECOUNT));
    const int stop = lastLine + 1 < lineCount
                         ? int(ed->SendScintilla(B::SCI_POSITIONFROMLINE, (unsigned long)(lastLine + 1)))
                         : int(length);
    if (stop <= start) return;
    const int state = line > 0 ? int(ed->SendScintilla(B::SCI_GETLINESTATE, (unsigned long)(line - 1))) : 0;
    // This points straight into Scintilla's own buffer and holds only until the document is
    // touched again. Highlight must therefore be done with it before the styling messages below
    // are sent.
    const auto* text = reinterpret_cast<const char*>(
        ed->SendScintilla(B::SCI_GETRANGEPOINTER, (unsigned long)start, long(stop - start)));
    if (!text) return;
    QByteArray styles;
    std::vector<int> lineStates;
    m_highlighter.Highlight(text, stop - start, state, styles, lineStates);
    ed->SendScintilla(B::SCI_STARTSTYLING, (unsigned long)start, 0L);
    // Hands over the style bytes in one message, one for each text byte from the position set just
    // above; the two calls belong together in this order.
    ed->SendScintilla(B::SCI_SETSTYLINGEX, (uintptr_t)styles.size(), styles.constData());
    m_styledBytes += stop - start;
    // One state per line feed, then the end: the end counts only for a last line without one
    const int breaks = int(lineStates.size()) - 1;
    for (int i = 0; i < breaks; ++i)
        ed->SendScintilla(B::SCI_SETLINESTATE, (unsigned long)(line + i), long(lineStates[size_t(i)]));
    if (stop == length && line + breaks < lineCount)
        ed->SendScintilla(B::SCI_SETLINESTATE, (unsigned long)(line + breaks), long(lineStates.back()));
}

// ---- Memo -----------------------------------------------------------------------------------------

TSyntaxMemo::TSyntaxMemo(QWidget* parent) : QsciScintilla(parent) {
    // After QScintilla's own factory, which the base installed: the later one is asked first
    static const bool accessibleInstalled = (QAccessible::installFactory(&MemoAccessible), true);
    (void)accessibleInstalled;
    // The byte counts made with toUtf8() throughout the memo are valid as Scintilla positions only
    // while the document is held in UTF-8.
    setUtf8(true);
    setEolMode(EolWindows);
    m_lexer = new TSQLSyntaxLexer(this);
    setLexer(m_lexer);
    setMarginType(0, NumberMargin);
    setMarginLineNumbers(0, true);
    setMarginWidth(0, 30);
    setMarginType(1, SymbolMargin);
    setMarginWidth(1, 16);
    // The full mask lets this margin show markers of any number, so bookmarks and the named gutter
    // images share it.
    setMarginMarkerMask(1, ~0);
    setMarginSensitivity(1, true);
    // Bookmarks take markers 0 to 9 first, so that a bookmark's index is also its marker number;
    // SetBookmark relies on this. The circle serves until SetGutterPixmap supplies an image.
    for (int i = 0; i < 10; ++i) {
        const QString name = QStringLiteral("Bookmark%1").arg(i);
        m_gutterImages.insert(name, i);
        markerDefine(QsciScintilla::Circle, i);
    }
    // The closers auto-close put in, marked invisibly so that typing the same closer steps over
    SendScintilla(SCI_INDICSETSTYLE, (unsigned long)kInsertedCloserIndicator, long(INDIC_HIDDEN));
    m_completionTimer = new QTimer(this);
    m_completionTimer->setSingleShot(true);
    connect(m_completionTimer, &QTimer::timeout, this, [this]() {
        // Caught here because an exception must not travel out of a slot through Qt's event loop.
        try {
            ShowCodeCompletion();
        } catch (const Exception& e) {
            Prompter().MessageDlg(e.Message(), mtError, mbOK, this);
        }
    });
    connect(this, &QsciScintillaBase::SCN_CHARADDED, this, &TSyntaxMemo::OnCharAdded);
    connect(this, &QsciScintilla::userListActivated, this, &TSyntaxMemo::OnUserListChosen);
    // The default typing aid. A handler that sets key to null reports the key as handled, and
    // keyPressEvent then keeps it from QScintilla.
    OnKeyPress = [](TSyntaxMemo* memo, QChar& key) { SyntaxEditorKeyPress(memo, key); };
    SetWordDelimiters(QStringLiteral(",.()=';"));
    // Scintilla paints on the viewport, a separate widget, so its paint events can be counted only
    // through a filter.
    viewport()->installEventFilter(this);
    // QScintilla's handling of an inserted or deleted text notice converts the position from the
    // start of the document, which makes every key in a large script slow. The memo asks only
    // for the notices sent before an edit (which QScintilla passes on without that work) and
    // tells of changed text itself: textChanged(), and linesChanged() when the line count
    // changed, once the editor has updated or the event loop turns, whichever comes first, also
    // while the memo is hidden. Several edits in one go are told once.
    SendScintilla(SCI_SETMODEVENTMASK, (unsigned long)(SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE));
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int, int type, const char*, int, int, int, int, int, int, int) {
                // The notice arrives before the edit is made, so the text and line count are still
                // the old ones. It may do no more than record that a change is coming.
                if (type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)) NoteTextChange();
            });
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { FlushTextChanged(); });
}

TSyntaxMemo::~TSyntaxMemo() {
    // Override cursors form a stack for the whole application. A memo destroyed while busy has to
    // take its own entry off, or the wait cursor would stay.
    if (m_busy) QApplication::restoreOverrideCursor();
}

// The flag folds several edits into one pending announcement. If an editor update or a direct call
// flushes first, the queued call finds the flag cleared and does nothing; Qt drops it if the memo
// is destroyed.
void TSyntaxMemo::NoteTextChange() {
    if (m_changePending) return;
    m_changePending = true;
    QMetaObject::invokeMethod(this, &TSyntaxMemo::FlushTextChanged, Qt::QueuedConnection);
}

void TSyntaxMemo::FlushTextChanged() {
    if (!m_changePending) return;
    // Cleared before the signals go out, so that an edit made by a connected slot counts as a new
    // change and gets its own announcement.
    m_changePending = false;
    emit textChanged();
    const int count = int(SendScintilla(SCI_GETLINECOUNT));
    if (count != m_toldLineCount) {
        m_toldLineCount = count;
        emit linesChanged();
    }
}

// Splits on any mix of line breaks: "a\r\nb\rc" gives a, b and c. The pair must be replaced before
// the lone carriage return, or each \r\n would count as two breaks. Empty text gives a list with
// one empty line.
QStringList TSyntaxMemo::GetLines() const {
    QString t = text();
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

// Puts the column in x and the line in y, both counted from zero, which is the reverse of
// QScintilla's line and index order.
QPoint TSyntaxMemo::GetCaretPos() const {
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    return QPoint(index, line);
}

void TSyntaxMemo::SetBusyCursor(bool busy) {
    // Repeated calls with the same value are ignored, so each memo holds at most one entry on the
    // application's cursor stack.
    if (busy == m_busy) return;
    m_busy = busy;
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

// No ownership is taken; a parser passed in by GetEditorSettings belongs to the shared ByType
// entries.
void TSyntaxMemo::SetSyntaxParser(TSyntaxParser* parser) { m_parser = parser; }

int TSyntaxMemo::StyleAt(int position) {
    // Text is styled only as it is shown, so the style byte of a position not yet displayed would
    // be stale. Styling up to and including the position comes first, capped at the document's
    // length.
    SendScintilla(SCI_COLOURISE, 0UL, long(qMin<long>(SendScintilla(SCI_GETLENGTH), position + 1)));
    return int(SendScintilla(SCI_GETSTYLEAT, (unsigned long)position));
}

void TSyntaxMemo::SetCaret(int line, int column) { setCursorPosition(line, column); }

// The spare room is 64 KiB or a sixteenth of the text, whichever is larger: 32,000 bytes get
// 65,536 spare, 3,200,000 bytes get 200,000.
void TSyntaxMemo::SetUtf8Text(const QByteArray& text) {
    // SCI_SETTEXT reads up to a terminating zero; a QByteArray always has one
    // Room to type in, made before the text goes in: otherwise one of the first keys waits while
    // the whole buffer is copied into a larger one
    SendScintilla(SCI_ALLOCATE, (unsigned long)(text.size() + qMax<qsizetype>(64 * 1024, text.size() / 16)));
    SendScintilla(SCI_SETTEXT, 0UL, text.constData());
    // Makes the loaded text the starting point, so that undo cannot bring back what the memo held
    // before.
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    // Announces the new text before returning instead of leaving it to the next update.
    FlushTextChanged();
}

// Turns a list of separators into the list of word characters Scintilla wants. Printable ASCII
// that is not a delimiter counts as part of a word: with the delimiters set in the constructor,
// "A+1" is one word and "A.B" is two. Space is left out because the loop starts at 33.
void TSyntaxMemo::SetWordDelimiters(const QString& delimiters) {
    m_wordDelimiters = delimiters;
    QByteArray chars;
    for (int c = 33; c < 127; ++c)
        if (!delimiters.contains(QLatin1Char(char(c)))) chars.append(char(c));
    SendScintilla(SCI_SETWORDCHARS, 0UL, chars.constData());
}

int TSyntaxMemo::BytePosition(int line, int column) const { return positionFromLineIndex(line, column); }

QString TSyntaxMemo::LineBreak() const {
    switch (eolMode()) {
    case EolUnix: return QStringLiteral("\n");
    case EolMac: return QStringLiteral("\r");
    default: return QStringLiteral("\r\n");
    }
}

void TSyntaxMemo::changeEvent(QEvent* event) {
    QsciScintilla::changeEvent(event);
    // Enabled again, the base gives back the colours only of the styles the lexer names; a
    // scheme that names fewer than were greyed left the text grey (pages make their memos
    // disabled until an object is shown). The lexer's styles are all set again.
    if (event->type() != QEvent::EnabledChange && event->type() != QEvent::PaletteChange) return;
    // While the memo is disabled the greyed colours are meant to stay, so nothing is set until the
    // event that enables it again.
    if (!isEnabled() || !m_lexer) return;
    for (int style = 0; style < 32; ++style) {
        SendScintilla(SCI_STYLESETFORE, (unsigned long)style, m_lexer->color(style));
        SendScintilla(SCI_STYLESETBACK, (unsigned long)style, m_lexer->paper(style));
    }
}

bool TSyntaxMemo::eventFilter(QObject* watched, QEvent* e) {
    // Only counts; the event always goes on to the base, so painting is unaffected.
    if (watched == viewport() && e->type() == QEvent::Paint) ++m_paints;
    return QsciScintilla::eventFilter(watched, e);
}

// Drags carrying the editor payload go to the editor drop handlers; any other drag (a text
// moved inside the memo, text from another program) is QScintilla's
void TSyntaxMemo::dragEnterEvent(QDragEnterEvent* e) {
    if (!EDITORDRAGDROP_Payload(e->mimeData())) return QsciScintilla::dragEnterEvent(e);
    // An enter event is also a move event in Qt, so the same handler decides acceptance for both
    // and the two cannot disagree.
    dragMoveEvent(e);
}

void TSyntaxMemo::dragMoveEvent(QDragMoveEvent* e) {
    if (!EDITORDRAGDROP_Payload(e->mimeData())) return QsciScintilla::dragMoveEvent(e);
    bool accept = false;
    const QPoint at = e->position().toPoint();
    EDITORDRAGDROP_HandleEditDragOver(this, e->mimeData(), at.x(), at.y(), accept);
    if (accept) e->acceptProposedAction();
    else e->ignore();
}

void TSyntaxMemo::dropEvent(QDropEvent* e) {
    if (!EDITORDRAGDROP_Payload(e->mimeData())) return QsciScintilla::dropEvent(e);
    // Tested again at the drop, before anything is inserted; an unacceptable payload is ignored
    // and not passed to QScintilla's own text drop.
    if (!EDITORDRAGDROP_Accepts(e->mimeData())) {
        e->ignore();
        return;
    }
    const QPoint at = e->position().toPoint();
    EDITORDRAGDROP_HandleEditDragDrop(this, e->mimeData(), at.x(), at.y(), DropPrefix);
    e->acceptProposedAction();
}

// Tries the handlers in order: Ctrl+Space for completion, Ctrl+J for a code template, the typing
// aid, then QScintilla. Ctrl+J with no matching template falls through to the base, and so does a
// key that the aid leaves unchanged.
void TSyntaxMemo::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->key() == Qt::Key_Space) {
            // A timed pop-up may still be waiting; stopping it keeps the list from being built a
            // second time just after it was asked for by hand.
            m_completionTimer->stop();
            try {
                ShowCodeCompletion();
            } catch (const Exception& e) {
                Prompter().MessageDlg(e.Message(), mtError, mbOK, this);
            }
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_J && ExpandCodeTemplate()) {
            event->accept();
            return;
        }
    }
    const QString typed = event->text();
    // The aid is offered only keys that give exactly one character without Ctrl or Alt, so arrows,
    // function keys and shortcuts pass it by.
    if (typed.size() == 1 && OnKeyPress && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QChar key = typed.at(0);
        OnKeyPress(this, key);
        if (key.isNull()) {
            // The aid changed the text itself: a list open for the word before is done
            if (m_listShown) CloseCompletion();
            event->accept();
            FlushTextChanged();
            return;
        }
    }
    QsciScintilla::keyPressEvent(event);
    // A typed key is told at once
    FlushTextChanged();
}

// Reads just the lines the selection touches, so the cost of a key does not grow with the script.
// The offsets in the result count UTF-16 units from the window's start, and windowStart is that
// start as a byte position. ApplyChange needs both to find its way back.
TEditState TSyntaxMemo::EditState(int& windowStart) const {
    const long anchor = SendScintilla(SCI_GETANCHOR);
    const long current = SendScintilla(SCI_GETCURRENTPOS);
    const long selStart = qMin(anchor, current), selEnd = qMax(anchor, current);
    const long firstLine = SendScintilla(SCI_LINEFROMPOSITION, (unsigned long)selStart);
    const long lastLine = SendScintilla(SCI_LINEFROMPOSITION, (unsigned long)selEnd);
    windowStart = int(SendScintilla(SCI_POSITIONFROMLINE, (unsigned long)firstLine));
    const long windowEnd = SendScintilla(SCI_GETLINEENDPOSITION, (unsigned long)lastLine);
    // Scintilla writes a terminating zero after the text, which lands on the extra byte QByteArray
    // keeps beyond its size.
    QByteArray bytes(int(windowEnd - windowStart), Qt::Uninitialized);
    if (!bytes.isEmpty())
        SendScintilla(SCI_GETTEXTRANGE, long(windowStart), long(windowEnd), bytes.data());
    // Decodes the bytes up to a position and counts the result. With "é(" in the window, a caret
    // at byte 2 gives 1, as é takes two bytes but one UTF-16 unit.
    auto chars = [&](long pos) { return int(QString::fromUtf8(bytes.constData(), int(pos - windowStart)).size()); };
    TEditState s;
    s.Text = QString::fromUtf8(bytes);
    s.SelStart = chars(selStart);
    s.SelEnd = chars(selEnd);
    s.Caret = chars(current);
    SendScintilla(SCI_SETINDICATORCURRENT, (unsigned long)kInsertedCloserIndicator);
    // Looks at the character just after the caret, the one a typed closer would step over.
    s.InsertedCloserAtCaret = SendScintilla(SCI_INDICATORVALUEAT, (unsigned long)kInsertedCloserIndicator, current) != 0;
    return s;
}

// Replays a change on the real document. state and windowStart must come from the EditState call
// the change was worked out from, with no edit in between. If "(" typed after "abc" gives Start 3,
// Insert "()", Caret 4 and InsertedCloser 4, the pair goes in at windowStart + 3, and both the
// caret and the closer's mark are at windowStart + 4.
void TSyntaxMemo::ApplyChange(int windowStart, const TEditState& state, const TEditChange& change) {
    const QByteArray before = state.Text.left(change.Start).toUtf8();
    const QByteArray replaced = state.Text.mid(change.Start, change.Length).toUtf8();
    const QByteArray insert = change.Insert.toUtf8();
    // Caret and InsertedCloser are offsets in the changed text, so the change is first applied to
    // a copy; measuring them in the old text would give wrong byte counts.
    TEditState after = state;
    ApplyEditChange(after, change);
    const long caret = windowStart + after.Text.left(change.Caret).toUtf8().size();
    const long at = windowStart + before.size();
    SendScintilla(SCI_SETINDICATORCURRENT, (unsigned long)kInsertedCloserIndicator);
    if (change.Length == 0 && change.Insert.isEmpty()) {
        // Typed over a closer the editor put in: it is the user's own from now on
        SendScintilla(SCI_INDICATORCLEARRANGE, (unsigned long)at, long(caret - at));
        SendScintilla(SCI_SETEMPTYSELECTION, (unsigned long)caret);
        return;
    }
    // Groups the edit so that one undo takes back the whole change.
    beginUndoAction();
    SendScintilla(SCI_SETTARGETSTART, (unsigned long)at);
    SendScintilla(SCI_SETTARGETEND, (unsigned long)(at + replaced.size()));
    SendScintilla(SCI_REPLACETARGET, (uintptr_t)insert.size(), insert.constData());
    if (change.InsertedCloser >= 0) {
        const long closer = windowStart + after.Text.left(change.InsertedCloser).toUtf8().size();
        // Measured in bytes, since a closer outside ASCII takes more than one and the mark must
        // cover it whole.
        const long length = after.Text.mid(change.InsertedCloser, 1).toUtf8().size();
        SendScintilla(SCI_INDICATORFILLRANGE, (unsigned long)closer, length);
    }
    SendScintilla(SCI_SETEMPTYSELECTION, (unsigned long)caret);
    endUndoAction();
    FlushTextChanged();
}

// ---- Completion in the memo -------------------------------------------------------------------------

void TSyntaxMemo::ShowCodeCompletion() {
    // Asks the bound hooks for items and shows them as a call tip or a list. The hook can refuse
    // through allow, choose the kind of pop-up, and move position. Without OnExtendedHintPopup
    // nothing happens, which is how completion is switched off.
    if (!OnExtendedHintPopup) return;
    if (OnHintPopup) OnHintPopup(this);
    TSQLInsightItems items;
    bool allow = true;
    TPopupType popupType = ptListBox;
    QString startText;
    // Starts at the caret; the hook may move it back to where the word being completed begins. The
    // text from there to the caret becomes the filter and is later replaced by the chosen item.
    QPoint position = GetCaretPos();
    OnExtendedHintPopup(this, items, allow, popupType, startText, position);
    if (!allow || items.IsEmpty()) return;
    if (popupType == ptHint) {
        m_shownHint = items.Texts().join(QLatin1Char('\n'));
        const QByteArray tip = m_shownHint.toUtf8();
        SendScintilla(SCI_CALLTIPSHOW, (uintptr_t)SendScintilla(SCI_GETCURRENTPOS), tip.constData());
        return;
    }
    // The full list is kept apart from the one shown, so every refilter starts from all the items
    // and not from an already narrowed set.
    m_allItems = items;
    m_preFilterStart = BytePosition(position.y(), position.x());
    // A start that cannot be converted, or that lies behind the caret, falls back to the caret,
    // which gives an empty filter.
    if (m_preFilterStart < 0 || m_preFilterStart > SendScintilla(SCI_GETCURRENTPOS))
        m_preFilterStart = int(SendScintilla(SCI_GETCURRENTPOS));
    RefilterList();
}

void TSyntaxMemo::RefilterList() {
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    QString preFilter;
    // With a start at byte 120 and the caret at 123, the three bytes between are the filter. A
    // caret at or before the start leaves it empty.
    if (m_preFilterStart >= 0 && caret > m_preFilterStart) {
        QByteArray bytes(int(caret - m_preFilterStart), Qt::Uninitialized);
        SendScintilla(SCI_GETTEXTRANGE, long(m_preFilterStart), caret, bytes.data());
        preFilter = QString::fromUtf8(bytes);
    }
    m_shownItems = m_allItems;
    int index = -1;
    if (OnFindStringInPopup) OnFindStringInPopup(this, m_shownItems, preFilter, index);
    // Nothing matches any more, so the list is closed and its state reset, and the next character
    // typed can start the timer again.
    if (m_shownItems.IsEmpty()) {
        CloseCompletion();
        return;
    }
    QStringList shown;
    for (int i = 0; i < m_shownItems.Count(); ++i) {
        QString entry = ItemDisplay(m_shownItems.Strings(i));
        IKLR_BaseInterface* base =
            m_shownItems.Objects(i) ? Supports<IKLR_BaseInterface>(m_shownItems.Objects(i)) : nullptr;
        const int image = base && KLR_StdImgList() ? KLR_GetObjectImage(base, base->GetCurrentSchema()) : -1;
        const QPixmap pixmap = StandardImage(image);
        if (!pixmap.isNull()) {
            // The number registered must be the one put after the '?', which QScintilla reads as
            // the entry's image. Image 6 is registered as 7 and the entry ends in "?7".
            registerImage(image + 1, pixmap);
            entry += QLatin1Char('?') + QString::number(image + 1);
        }
        shown.append(entry);
    }
    SendScintilla(SCI_AUTOCSETORDER, 0UL);  // as given
    // The 1 is the list's id, and OnUserListChosen ignores any other.
    showUserList(1, shown);
    m_listShown = true;
}

// With a list open, characters that can belong to a name narrow it and others close it. Otherwise
// each name character restarts the timer, so the list appears after a pause of TimedPopupDelay
// milliseconds and not in the middle of fast typing. A negative delay turns the timed pop-up off.
void TSyntaxMemo::OnCharAdded(int ch) {
    if (m_listShown) {
        const QChar c(ch);
        if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('"'))
            RefilterList();
        else
            CloseCompletion();
        return;
    }
    const QChar c(ch);
    if (TimedPopup && OnExtendedHintPopup && TimedPopupDelay >= 0 &&
        (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.')))
        m_completionTimer->start(TimedPopupDelay);
    else
        m_completionTimer->stop();
}

// The signal carries only the entry's text, so the item is found again by comparing displayed
// forms. If two items look the same, the first is taken.
void TSyntaxMemo::OnUserListChosen(int id, const QString& text) {
    if (id != 1) return;
    for (int i = 0; i < m_shownItems.Count(); ++i) {
        if (ItemDisplay(m_shownItems.Strings(i)) == GetPartBefore(QLatin1Char('?'), text)) {
            ChooseCompletion(i);
            return;
        }
    }
    CloseCompletion();
}

void TSyntaxMemo::ChooseCompletion(int index) {
    if (index < 0 || index >= m_shownItems.Count()) return;
    QString text = m_shownItems.Strings(index);
    IInterface* object = m_shownItems.Objects(index);
    // The hook may rewrite text. Without one, the part between the first two separators is
    // inserted; an entry lacking the second gives an empty text.
    if (OnInsertObject) {
        OnInsertObject(this, text, object);
    } else {
        const QString after = GetPartAfter(QLatin1Char('~'), text);
        text = after.contains(QLatin1Char('~')) ? GetPartBefore(QLatin1Char('~'), after) : QString();
    }
    // Read after the hook has run, since the hook receives the memo and may move the caret.
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    // Must be worked out before CloseCompletion, which sets m_preFilterStart to -1.
    const long from = m_preFilterStart >= 0 && m_preFilterStart <= caret ? m_preFilterStart : caret;
    CloseCompletion();
    const QByteArray insert = text.toUtf8();
    beginUndoAction();
    // Replaces the part already typed instead of adding to it: with from 120 and the caret at 123,
    // choosing "CUSTOMER" overwrites three bytes and leaves the caret at 128.
    SendScintilla(SCI_SETTARGETSTART, (unsigned long)from);
    SendScintilla(SCI_SETTARGETEND, (unsigned long)caret);
    SendScintilla(SCI_REPLACETARGET, (uintptr_t)insert.size(), insert.constData());
    SendScintilla(SCI_SETEMPTYSELECTION, (unsigned long)(from + insert.size()));
    endUndoAction();
    FlushTextChanged();
}

void TSyntaxMemo::CloseCompletion() {
    if (isListActive()) cancelList();
    // Reset even when the list has already gone from the screen, because OnCharAdded goes by this
    // flag and would otherwise keep refiltering.
    m_listShown = false;
    m_preFilterStart = -1;
}

// ---- Gutter, bookmarks, text styles, templates ----------------------------------------------------

int TSyntaxMemo::GutterImage(const QString& name) const { return m_gutterImages.value(name, -1); }

// Gives a name a marker number, or returns the one it has. Bookmarks hold 0 to 9, so the first
// other name gets 10 and there is room for fifteen, up to 24. Returns -1 when they are used up.
int TSyntaxMemo::AddGutterImage(const QString& name) {
    const int existing = GutterImage(name);
    if (existing >= 0) return existing;
    int next = 0;
    for (int v : m_gutterImages) next = qMax(next, v + 1);
    if (next > 24) return -1;  // Scintilla's markers above 24 are its folding marks
    m_gutterImages.insert(name, next);
    return next;
}

void TSyntaxMemo::SetGutterPixmap(const QString& name, const QPixmap& pixmap) {
    const int marker = AddGutterImage(name);
    // With a null pixmap the name still keeps the marker number reserved above, but its look is
    // left as it was.
    if (marker < 0 || pixmap.isNull()) return;
    m_gutterPixmaps.insert(name, pixmap);
    markerDefine(pixmap, marker);
}

// Keeps the marker's handle instead of the line number, so the bookmark moves with its line as
// text is edited; the column stays as stored. An existing bookmark of the same index is removed
// first, as an index marks one place.
void TSyntaxMemo::SetBookmark(int index, int line, int column) {
    if (index < 0 || index > 9) return;
    ClearBookmark(index);
    m_bookmarks[index].Handle = markerAdd(line, index);
    m_bookmarks[index].Column = column;
}

bool TSyntaxMemo::GetBookmark(int index, int& line, int& column) const {
    if (index < 0 || index > 9 || m_bookmarks[index].Handle < 0) return false;
    line = markerLine(m_bookmarks[index].Handle);
    column = m_bookmarks[index].Column;
    // markerLine gives -1 when the handle no longer exists, and the bookmark then counts as not
    // set.
    return line >= 0;
}

void TSyntaxMemo::ClearBookmark(int index) {
    if (index < 0 || index > 9 || m_bookmarks[index].Handle < 0) return;
    markerDeleteHandle(m_bookmarks[index].Handle);
    m_bookmarks[index].Handle = -1;
}

void TSyntaxMemo::GotoBookmark(int index) {
    int line = 0, column = 0;
    if (!GetBookmark(index, line, column)) return;
    setCursorPosition(line, column);
    if (CentreOnBookmark) {
        const long visible = SendScintilla(SCI_LINESONSCREEN);
        setFirstVisibleLine(qMax(0, int(line - visible / 2)));
    }
}

bool TSyntaxMemo::HasTextStyle(const QString& name) const {
    for (const TMemoTextStyle& s : m_textStyles)
        if (s.Name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// A name already present, in whatever case, keeps its first colours. The first style takes
// indicators 8 and 9, the second 10 and 11, and the twelfth 30 and 31; after that a new style is
// not added.
void TSyntaxMemo::AddTextStyle(const QString& name, int fontColor, int backColor) {
    if (HasTextStyle(name)) return;
    TMemoTextStyle s;
    s.Name = name;
    s.FontColor = fontColor;
    s.BackColor = backColor;
    // Container indicators start at 8; two per style, the box drawn under the text
    s.ForeIndicator = 8 + 2 * int(m_textStyles.size());
    s.BackIndicator = s.ForeIndicator + 1;
    if (s.BackIndicator > 31) return;
    SendScintilla(SCI_INDICSETSTYLE, (unsigned long)s.ForeIndicator, long(INDIC_TEXTFORE));
    SendScintilla(SCI_INDICSETFORE, (unsigned long)s.ForeIndicator, ColorOf(fontColor));
    SendScintilla(SCI_INDICSETSTYLE, (unsigned long)s.BackIndicator, long(INDIC_STRAIGHTBOX));
    SendScintilla(SCI_INDICSETFORE, (unsigned long)s.BackIndicator, ColorOf(backColor));
    SendScintilla(SCI_INDICSETALPHA, (unsigned long)s.BackIndicator, 255L);
    SendScintilla(SCI_INDICSETUNDER, (unsigned long)s.BackIndicator, 1L);
    m_textStyles.append(s);
}

// Position and length are in bytes. This changes Scintilla's current indicator, so code that fills
// or clears another one must select it first, as ApplyChange does.
void TSyntaxMemo::ApplyTextStyle(const QString& name, int position, int length) {
    for (const TMemoTextStyle& s : m_textStyles) {
        if (s.Name.compare(name, Qt::CaseInsensitive) != 0) continue;
        for (int indicator : {s.ForeIndicator, s.BackIndicator}) {
            SendScintilla(SCI_SETINDICATORCURRENT, (unsigned long)indicator);
            SendScintilla(SCI_INDICATORFILLRANGE, (unsigned long)position, long(length));
        }
    }
}

bool TSyntaxMemo::TextStyleAt(const QString& name, int position) {
    // Checking the box indicator is enough, because ApplyTextStyle fills both over the same range.
    for (const TMemoTextStyle& s : m_textStyles)
        if (s.Name.compare(name, Qt::CaseInsensitive) == 0)
            return SendScintilla(SCI_INDICATORVALUEAT, (unsigned long)s.BackIndicator, long(position)) != 0;
    return false;
}

// Returns false when there are no templates or none applies, which lets keyPressEvent pass the key
// on.
bool TSyntaxMemo::ExpandCodeTemplate() {
    if (m_templates.isEmpty()) return false;
    int windowStart = 0;
    const TEditState state = EditState(windowStart);
    const auto change = ExpandCodeTemplateChange(state, m_templates, LineBreak());
    if (!change) return false;
    ApplyChange(windowStart, state, *change);
    return true;
}

// ---- Parsers and settings -------------------------------------------------------------------------

void SetSyntaxParser(TSyntaxParser* parser, const QList<QPixmap>& imageList) {
    // Builds a fresh parser for each schema type with a copy of the master's scheme; with a null
    // parser they keep their default one. The previous parsers are destroyed, so pointers obtained
    // earlier from GetSchemaTypeSyntaxParser must not be used after this.
    TParsers& p = Parsers();
    p.Master = parser;
    p.Images = imageList;
    for (int i = 0; i < KLR_SCHEMA_TYPE_COUNT; ++i) {
        p.ByType[i] = std::make_unique<TSyntaxParser>(static_cast<TKLR_SchemaType>(i));
        if (parser) p.ByType[i]->Scheme = parser->Scheme;
    }
}

TSyntaxParser* GetSchemaTypeSyntaxParser(TKLR_SchemaType schemaType) {
    // The unsigned comparison rejects negative values along with those that are too large. For a
    // valid type the result is still null until SetSyntaxParser has run.
    if (unsigned(schemaType) >= unsigned(KLR_SCHEMA_TYPE_COUNT)) return nullptr;
    return Parsers().ByType[schemaType].get();
}

// Returns to the state before any setup, images included. The next GetEditorSettings finds
// ByType[0] empty and builds the parsers from the declared scheme.
void ResetSyntaxParsers() {
    TParsers& p = Parsers();
    p.Master = nullptr;
    p.OwnMaster.reset();
    p.Images.clear();
    for (auto& parser : p.ByType) parser.reset();
}

void GetSyntaxParserSettings(TSyntaxParser* parser) {
    if (!parser) return;
    const QByteArray stored = ReadColorScheme();
    if (!stored.isEmpty()) {
        try {
            parser->Scheme = TSyntaxScheme::FromBytes(stored);
        } catch (const Exception&) {
            // a scheme that cannot be read leaves the one in place
        }
    }
    // Comes after the load, because a stored scheme replaces the whole Scheme together with any
    // keyword set added earlier.
    EnsureFunctionKeywordSet(parser->Scheme);
    parser->Changed();
}

// Can be called again on the same memo when settings change: existing text styles and marker
// numbers are reused. An exception ends the work where it occurs, and what was set before it
// stays.
void GetEditorSettings(TKLR_SchemaType schemaType, TSyntaxMemo* memo) {
    if (!memo) return;
    try {
        const TEditorSettings s = ReadEditorSettings();
        memo->MonoFont = false;
        memo->SetWordDelimiters(QStringLiteral(",.()=';"));
        // Settings reach a memo each time they are applied, so the timed pop-up comes back too
        memo->TimedPopup = !s.CodeCompletionForceOnly;
        if (s.CodeCompletionOn) {
            memo->TimedPopupDelay = s.CodeCompletionDelay;
        } else {
            // Both the timer and Ctrl+Space depend on OnExtendedHintPopup, so clearing it turns
            // off both. Nothing here puts the hooks back; SyntaxEditorBindInsight has to be called
            // again.
            memo->OnHintPopup = nullptr;
            memo->OnExtendedHintPopup = nullptr;
            memo->OnInsertObject = nullptr;
        }
        TParsers& p = Parsers();
        if (!p.ByType[0]) {
            // No master handed over yet: the program's declared scheme stands in
            p.OwnMaster = std::make_unique<TSyntaxParser>();
            p.OwnMaster->Scheme = TSyntaxScheme::Declared();
            // Copied first, because SetSyntaxParser takes the list by reference and assigns it to
            // this very member.
            const QList<QPixmap> images = p.Images;
            SetSyntaxParser(p.OwnMaster.get(), images);
        }
        TSyntaxParser* parser = GetSchemaTypeSyntaxParser(schemaType);
        // A schema type out of range leaves the memo with only the delimiters and completion
        // settings applied above.
        if (!parser) return;
        memo->SetSyntaxParser(parser);
        const QByteArray stored = ReadColorScheme();
        if (!stored.isEmpty()) {
            try {
                parser->Scheme = TSyntaxScheme::FromBytes(stored);
            } catch (...) {
            }
        }
        // Must follow the load, which replaces the whole scheme. The font settings below are
        // written after it for the same reason.
        PrepareSchemeForSchemaType(parser->Scheme, schemaType);
        parser->Scheme.FontName = s.Font;
        parser->Scheme.FontSize = s.FontSize;
        parser->Changed();
        // A negative setting means no colour of its own, so the background follows the
        // application's palette.
        const QColor background = s.BackColor < 0 ? QApplication::palette().color(QPalette::Base) : ColorOf(s.BackColor);
        memo->SyntaxLexer()->Apply(parser->Scheme, schemaType, s.Font, s.FontSize, s.PlainTextColor, background);
        memo->setPaper(background);
        memo->setColor(ColorOf(s.PlainTextColor));
        // Gutter
        memo->setMarginWidth(0, s.GutterWidth);
        memo->setMarginLineNumbers(0, s.LineNumbers);
        memo->CentreOnBookmark = true;
        memo->setSelectionForegroundColor(ColorOf(s.SelColor));
        memo->setSelectionBackgroundColor(ColorOf(s.SelBColor));
        // Gutter images
        for (int i = 0; i < 10; ++i) {
            const QPixmap pm = GutterBitmap(p.Images, i);
            if (!pm.isNull()) memo->SetGutterPixmap(QStringLiteral("Bookmark%1").arg(i), pm);
        }
        for (int i = 0; i < 5; ++i) {
            const QString name = QLatin1String(kGutterImageNames[i]);
            // Reserves the marker number even when there is no picture, so that GutterImage finds
            // the name.
            memo->AddGutterImage(name);
            const QPixmap pm = GutterBitmap(p.Images, kGutterImageIndexes[i]);
            if (!pm.isNull()) memo->SetGutterPixmap(name, pm);
        }
        // Text styles: red on lime, white on navy
        if (!memo->HasTextStyle(QStringLiteral("BreakpointInactive")))
            memo->AddTextStyle(QStringLiteral("BreakpointInactive"), 0x0000FF, 0x00FF00);
        if (!memo->HasTextStyle(QStringLiteral("Marked Block")))
            memo->AddTextStyle(QStringLiteral("Marked Block"), 0xFFFFFF, 0x800000);
        // Code templates
        // The folder's own file, else the one the program ships
        QFile file(TEMPLATE_DIR() + QStringLiteral("code.ctp"));
        if (!file.exists()) file.setFileName(ShippedTemplateFolder() + QStringLiteral("code.ctp"));
        // If neither file can be opened, the memo keeps the templates it has.
        if (file.open(QIODevice::ReadOnly)) {
            memo->SetCodeTemplates(ParseCodeTemplates(QString::fromUtf8(file.readAll())));
            memo->TemplateType = QStringLiteral("Custom");
        }
    } catch (...) {
        // a broken setting or scheme never leaves the memo unusable
    }
}

// ---- View state -----------------------------------------------------------------------------------

bool KLR_MemoGotoLine(TSyntaxMemo* memo) {
    if (!memo) return false;
    int line = 0, index = 0;
    memo->getCursorPosition(&line, &index);
    QString value = QString::number(line + 1);
    if (!Prompter().InputQuery(QObject::tr("Goto Line Number"), QObject::tr("Enter line number:"), value, memo))
        return false;
    bool ok = false;
    const int wanted = value.trimmed().toInt(&ok);
    if (!ok || wanted < 1) {
        Prompter().MessageDlg(QObject::tr("'%1' is not a valid line number.").arg(value.trimmed()), mtError, mbOK, memo);
        return false;
    }
    if (wanted > memo->lines()) {
        Prompter().MessageDlg(QObject::tr("Line %1 is past the end of the text (%2 lines).").arg(wanted).arg(memo->lines()),
                              mtError, mbOK, memo);
        return false;
    }
    memo->setCursorPosition(wanted - 1, 0);
    memo->ensureLineVisible(wanted - 1);
    return true;
}

void KLR_PrintMemo(TSyntaxMemo* memo, QWidget* parent) {
    if (!memo) return;
    QsciPrinter printer;
    KModalDialog<QPrintDialog> dialog(new QPrintDialog(&printer, parent));
    // The dialog is tested again after it has run, since its parent may have been destroyed
    // meanwhile and taken it along. The choices made in it are stored in printer, which it was
    // given.
    if (Prompter().ExecDialog(*dialog) != mrOk || !dialog) return;
    printer.printRange(memo);
}

// Records caret, selection, first visible line and bookmarks, all counted from zero, for
// SetMemoInfo. Starting from a fresh TMemoInfo keeps older values from surviving, also when there
// is no memo.
void GetMemoInfo(TSyntaxMemo* memo, TMemoInfo& info) {
    info = TMemoInfo();
    if (!memo) return;
    const QPoint caret = memo->GetCaretPos();
    info.CaretX = caret.x();
    info.CaretY = caret.y();
    int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
    // The two ends come back in document order, whichever way the user selected. SetMemoInfo tells
    // the direction from the caret stored separately.
    memo->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    if (memo->hasSelectedText()) {
        info.SelLeft = indexFrom;
        info.SelTop = lineFrom;
        info.SelRight = indexTo;
        info.SelBottom = lineTo;
        info.SelectionType = memo->SendScintilla(QsciScintillaBase::SCI_SELECTIONISRECTANGLE) ? stBlockSel : stStreamSel;
    }
    info.TopLine = memo->firstVisibleLine();
    for (int i = 0; i < 10; ++i) {
        int line = 0, column = 0;
        if (memo->GetBookmark(i, line, column)) info.Bookmarks[i] = TMemoBookmark{column, line, i};
    }
}

// Expects the text to be in the memo already. The caret goes first, because moving it drops a
// selection, and the first visible line comes after both, because they can scroll the view.
// Bookmarks the memo has under other indexes stay.
void SetMemoInfo(TSyntaxMemo* memo, const TMemoInfo& info) {
    if (!memo) return;
    memo->setCursorPosition(info.CaretY, info.CaretX);
    if (info.SelectionType == stStreamSel) {
        // The caret ends where it was: at whichever end of the selection it stood
        if (info.CaretY == info.SelTop && info.CaretX == info.SelLeft)
            memo->setSelection(info.SelBottom, info.SelRight, info.SelTop, info.SelLeft);
        else
            memo->setSelection(info.SelTop, info.SelLeft, info.SelBottom, info.SelRight);
    } else if (info.SelectionType == stBlockSel) {
        using B = QsciScintillaBase;
        // Scintilla wants byte positions here, so the stored line and column pairs are converted.
        memo->SendScintilla(B::SCI_SETRECTANGULARSELECTIONANCHOR,
                            (unsigned long)memo->positionFromLineIndex(info.SelTop, info.SelLeft));
        memo->SendScintilla(B::SCI_SETRECTANGULARSELECTIONCARET,
                            (unsigned long)memo->positionFromLineIndex(info.SelBottom, info.SelRight));
    }
    memo->setFirstVisibleLine(info.TopLine);
    for (int i = 0; i < 10; ++i) {
        const TMemoBookmark& b = info.Bookmarks[i];
        if (b.Index >= 0 && b.Index <= 9) memo->SetBookmark(b.Index, b.Line, b.Column);
    }
}

// ---- Typing aids ----------------------------------------------------------------------------------

void SyntaxEditorKeyPress(TSyntaxMemo* memo, QChar& key) {
    // Lets the typing aid handle a key. Without a change key stays as it is and QScintilla types
    // it; with one, the text is already edited and key comes back null.
    if (!memo || key.isNull() || memo->isReadOnly()) return;
    int windowStart = 0;
    const TEditState state = memo->EditState(windowStart);
    const auto change = SyntaxEditorKeyPressChange(state, key, ReadAutoCloseSettings(), memo->LineBreak());
    if (!change) return;
    memo->ApplyChange(windowStart, state, *change);
    // Set as soon as the change is in, ahead of the early returns below, or the character would be
    // typed a second time.
    key = QChar();
    if (change->Tip == TEditorTip::None) return;
    const bool enclose = change->Tip == TEditorTip::AutoEnclose;
    // A key typed while the tip waits (the wait runs the event loop) asks for no second tip
    static bool waiting[2] = {false, false};
    // Auto-close and auto-enclose each have a flag, so one tip waiting does not hold back the
    // other.
    bool& thisWaiting = waiting[enclose ? 1 : 0];
    if (thisWaiting) return;
    // Clears the flag on each way out, including the return taken when the memo is gone.
    const QScopedValueRollback<bool> done(thisWaiting, true);
    // The tip comes once the memo shows the change
    QPointer<TSyntaxMemo> guard(memo);
    QCoreApplication::processEvents();
    if (KLR_SyntaxEditorTipDelay > 0) {
        QEventLoop wait;
        QTimer::singleShot(KLR_SyntaxEditorTipDelay, &wait, &QEventLoop::quit);
        wait.exec();
    }
    if (!guard) return;
    // Turned off before the tip opens, so that keys typed from then on do not ask for it again.
    SetEditorSettingBool(enclose ? QStringLiteral("AutoEncloseFirstTimeExecute")
                                 : QStringLiteral("AutoCloseFirstTimeExecute"),
                         false);
    TfrmTipDialog::ClassExecute(true, enclose ? KLR_AUTOENCLOSE_TIP : KLR_AUTOCLOSE_TIP, QString(), 0, memo);
}

void SyntaxEditorSurroundWith(TSyntaxMemo* memo, const QString& prefix, const QString& suffix,
                              TSurroundWithIndentAction indent, TSurroundWithAndNewLineAction newLine) {
    if (!memo || memo->isReadOnly()) return;
    int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
    memo->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    // Without a selection getSelection gives -1 for its values, so the column for the indentation
    // comes from the caret, and prefix and suffix go in around an empty text.
    if (!memo->hasSelectedText()) {
        const QPoint caret = memo->GetCaretPos();
        indexFrom = caret.x();
    }
    const QString text =
        SurroundWithText(memo->selectedText(), indexFrom, prefix, suffix, indent, newLine, memo->LineBreak());
    if (memo->hasSelectedText())
        memo->replaceSelectedText(text);
    else
        memo->insert(text);
}

// Works on the memo that has the keyboard focus and does nothing when another kind of widget has
// it.
void SyntaxEditorSurroundWith(const QString& prefix, const QString& suffix, TSurroundWithIndentAction indent,
                              TSurroundWithAndNewLineAction newLine) {
    auto* memo = qobject_cast<TSyntaxMemo*>(QApplication::focusWidget());
    if (!memo) return;
    SyntaxEditorSurroundWith(memo, prefix, suffix, indent, newLine);
}

// ---- Completion list images and binding -------------------------------------------------------------

void SyntaxEditorPopupListBoxDrawItem(QPainter* canvas, const TSQLInsightItems& items, int index, QRect& rect,
                                      IKLR_Schema* schema) {
    // Draws the item's image and moves rect's left edge to where the text begins. Both ways shift
    // it by 19: from 10, an image is drawn at 12 and the text starts at 29, with or without an
    // image, so entries line up. A null canvas still moves the edge.
    if (index < 0 || index >= items.Count()) return;
    IKLR_BaseInterface* base = items.Objects(index) ? Supports<IKLR_BaseInterface>(items.Objects(index)) : nullptr;
    const int image = base ? KLR_GetObjectImage(base, schema) : -1;
    if (base && image >= 0) {
        rect.setLeft(rect.left() + 2);
        const QPixmap pixmap = StandardImage(image);
        if (canvas && !pixmap.isNull()) canvas->drawPixmap(rect.left(), rect.top(), pixmap);
        rect.setLeft(rect.left() + 17);
        return;
    }
    rect.setLeft(rect.left() + 19);
}

void SyntaxEditorBindInsight(TSyntaxMemo* memo, std::function<IKLR_Schema*()> schema) {
    if (!memo) return;
    // Holds the schema function and not its result, so each pop-up asks for the schema current at
    // that moment. An empty function gives a null schema.
    memo->OnExtendedHintPopup = [schema](TSyntaxMemo* m, TSQLInsightItems& items, bool& allow, TPopupType& type,
                                         QString& startText, QPoint& position) {
        SQLInsight().GetCodeInsightItems(*m, schema ? schema() : nullptr, items, allow, type, startText, position);
    };
    // Narrows the list in place; RefilterList passes a copy, so the full set of items is kept.
    memo->OnFindStringInPopup = [](TSyntaxMemo*, TSQLInsightItems& items, const QString& preFilter, int& index) {
        SQLInsight().FindStringInList(items, preFilter, index);
    };
    memo->OnInsertObject = [schema](TSyntaxMemo* m, QString& text, IInterface* object) {
        SQLInsight().InsertHint(*m, schema ? schema() : nullptr, text, object);
    };
}
