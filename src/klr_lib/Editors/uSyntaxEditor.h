// The one SQL, DDL and code editor of the program, TSyntaxMemo over QScintilla, and the calls
// that give every memo the same look and behaviour: one syntax parser per schema type
// (SetSyntaxParser), the user's settings, colour scheme, keyword lists and code templates
// (GetEditorSettings), the typing aids (SyntaxEditorKeyPress, SyntaxEditorSurroundWith), the
// view state (GetMemoInfo / SetMemoInfo) and the completion list's object images.
//
// Colouring is incremental: the memo's lexer styles only the lines the editor asks for (what
// changed and what became visible), starting each stretch in the state the line above ended in.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>

#include <QtCore/QMap>
#include <QtCore/QTimer>
#include <QtGui/QPixmap>

#include <Qsci/qscilexercustom.h>
#include <Qsci/qsciscintilla.h>

#include "uSQLInsight.h"
#include "uSyntaxEditorAids.h"
#include "uSyntaxScheme.h"

class QPainter;
class QRect;
class TSyntaxMemo;

// The memo's lexer: the scheme's styles, coloured by the dialect tokenizer
class TSQLSyntaxLexer : public QsciLexerCustom {
    Q_OBJECT
public:
    explicit TSQLSyntaxLexer(QObject* parent = nullptr);
    const char* language() const override { return "SQL"; }
    QString description(int style) const override;
    void styleText(int start, int end) override;

    // Takes the scheme's styles and words and the parser's dialect
    void Apply(const TSyntaxScheme& scheme, TKLR_SchemaType schemaType, const QString& fontName, int fontSize,
               int plainColor, const QColor& background);
    const TSyntaxHighlighter& Highlighter() const { return m_highlighter; }
    const TSyntaxScheme& Scheme() const { return m_scheme; }
    // Bytes styled so far (the benchmark shows how little of a large text was styled)
    qint64 StyledBytes() const { return m_styledBytes; }

private:
    TSyntaxScheme m_scheme;
    TSyntaxHighlighter m_highlighter;
    qint64 m_styledBytes = 0;
};

// A named text style laid over ranges (debugger lines, marked blocks)
struct TMemoTextStyle {
    QString Name;
    int FontColor = 0;  // 0xBBGGRR
    int BackColor = 0;
    int ForeIndicator = -1;
    int BackIndicator = -1;
};

class TSyntaxMemo : public QsciScintilla, public ISQLInsightMemo {
    Q_OBJECT
public:
    explicit TSyntaxMemo(QWidget* parent = nullptr);
    ~TSyntaxMemo() override;

    // ISQLInsightMemo
    QStringList GetLines() const override;
    QPoint GetCaretPos() const override;  // 0-based column (characters) and line
    void SetBusyCursor(bool busy) override;

    // The parser whose scheme and dialect colour this memo (not owned)
    void SetSyntaxParser(TSyntaxParser* parser);
    TSyntaxParser* SyntaxParser() const { return m_parser; }
    TSQLSyntaxLexer* SyntaxLexer() const { return m_lexer; }
    // The lexer's style number at a byte position
    int StyleAt(int position);
    // Caret by line and column (characters)
    void SetCaret(int line, int column);
    // Sets UTF-8 text as it was read, without a round trip through QString (large scripts)
    void SetUtf8Text(const QByteArray& text);

    // Word delimiters (every other printable character is part of a word)
    QString WordDelimiters() const { return m_wordDelimiters; }
    void SetWordDelimiters(const QString& delimiters);
    bool MonoFont = false;
    bool CentreOnBookmark = false;
    QString TemplateType;

    // Completion: the handlers the editors bind, the timed pop-up and the list
    using TExtendedHintPopup = std::function<void(TSyntaxMemo* memo, TSQLInsightItems& items, bool& allow,
                                                  TPopupType& popupType, QString& startText, QPoint& position)>;
    using TFindStringInPopup = std::function<void(TSyntaxMemo* memo, TSQLInsightItems& items, const QString& preFilter,
                                                  int& index)>;
    using TInsertObject = std::function<void(TSyntaxMemo* memo, QString& text, IInterface* object)>;
    using THintPopup = std::function<void(TSyntaxMemo* memo)>;
    THintPopup OnHintPopup;
    TExtendedHintPopup OnExtendedHintPopup;
    TFindStringInPopup OnFindStringInPopup;
    TInsertObject OnInsertObject;
    // The key-press aid; sets the key to character 0 when it consumed it
    std::function<void(TSyntaxMemo* memo, QChar& key)> OnKeyPress;
    bool TimedPopup = true;
    int TimedPopupDelay = 500;
    QTimer* CodeCompletionTimer() const { return m_completionTimer; }
    // Asks the bound handler for items and shows them (the timer and Ctrl+Space call it)
    void ShowCodeCompletion();
    // The list shown: items after filtering, in order
    const TSQLInsightItems& ShownItems() const { return m_shownItems; }
    bool IsCompletionListShown() const { return m_listShown; }
    QString ShownHint() const { return m_shownHint; }
    // Chooses an entry of the shown list as the user would
    void ChooseCompletion(int index);
    void CloseCompletion();

    // Gutter images: "Bookmark0".."Bookmark9", "ExecutionPoint", "Breakpoint", "BreakpointActive",
    // "BreakpointInactive", "Code" (marker numbers); -1 when the image is unknown
    int GutterImage(const QString& name) const;
    int AddGutterImage(const QString& name);  // finds or adds
    QStringList GutterImageNames() const { return m_gutterImages.keys(); }
    QPixmap GutterPixmap(const QString& name) const { return m_gutterPixmaps.value(name); }
    void SetGutterPixmap(const QString& name, const QPixmap& pixmap);

    // Bookmarks 0 to 9
    void SetBookmark(int index, int line, int column);
    bool GetBookmark(int index, int& line, int& column) const;
    void ClearBookmark(int index);
    void GotoBookmark(int index);

    // Text styles
    bool HasTextStyle(const QString& name) const;
    void AddTextStyle(const QString& name, int fontColor, int backColor);
    const QList<TMemoTextStyle>& TextStyles() const { return m_textStyles; }
    void ApplyTextStyle(const QString& name, int position, int length);
    // Whether a text style covers a byte position
    bool TextStyleAt(const QString& name, int position);

    // Code templates ("code.ctp") and their expansion command (Ctrl+J)
    void SetCodeTemplates(const QList<TCodeTemplate>& templates) { m_templates = templates; }
    const QList<TCodeTemplate>& CodeTemplates() const { return m_templates; }
    bool ExpandCodeTemplate();

    // The edit state around the selection (its lines), and a change in that state applied
    TEditState EditState(int& windowStart) const;
    void ApplyChange(int windowStart, const TEditState& state, const TEditChange& change);
    // The line break the memo writes
    QString LineBreak() const;

    // Tells a text change still pending (textChanged()) now; callers that set the text and then
    // mark it unmodified call it in between
    void FlushTextChanged();

    // Paints counted (the benchmark waits for the first)
    int PaintCount() const { return m_paints; }

    // The prefix drops put before names (":" inserts them as parameters); empty by default
    QString DropPrefix;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void OnCharAdded(int ch);
    void OnUserListChosen(int id, const QString& text);
    void RefilterList();
    int BytePosition(int line, int column) const;

    static constexpr int kInsertedCloserIndicator = 30;
    TSQLSyntaxLexer* m_lexer = nullptr;
    TSyntaxParser* m_parser = nullptr;
    QString m_wordDelimiters;
    QTimer* m_completionTimer = nullptr;
    TSQLInsightItems m_allItems;
    TSQLInsightItems m_shownItems;
    bool m_listShown = false;
    QString m_shownHint;
    int m_preFilterStart = -1;  // byte position where the word being completed starts
    QMap<QString, int> m_gutterImages;
    QMap<QString, QPixmap> m_gutterPixmaps;
    struct TBookmark {
        int Handle = -1;
        int Column = 0;
    };
    TBookmark m_bookmarks[10];
    QList<TMemoTextStyle> m_textStyles;
    QList<TCodeTemplate> m_templates;
    int m_paints = 0;
    bool m_busy = false;
    // An edit not yet told through textChanged(); the line count last told
    void NoteTextChange();
    bool m_changePending = false;
    int m_toldLineCount = 1;
};

// Remembers the master parser and the gutter image list, and makes the nine per-type parsers,
// each with a copy of the master's scheme
void SetSyntaxParser(TSyntaxParser* parser, const QList<QPixmap>& imageList);
// The per-type parser (nil before SetSyntaxParser)
TSyntaxParser* GetSchemaTypeSyntaxParser(TKLR_SchemaType schemaType);
// Loads the stored colour scheme into the parser and prepares it (function and keyword sets)
void GetSyntaxParserSettings(TSyntaxParser* parser);
// Gives a memo the user's settings and the schema type's parser; never raises
void GetEditorSettings(TKLR_SchemaType schemaType, TSyntaxMemo* memo);
// Frees the per-type parsers (at program end; tests start over with it)
void ResetSyntaxParsers();

// The commands every window with a memo offers alike. "Goto Line Number": asks for a line
// (1-based, the caret's offered) through the prompter; text that is no number, or a line past the
// end, is reported and the caret stays where it is. True when the caret moved.
bool KLR_MemoGotoLine(TSyntaxMemo* memo);
// Prints the memo's text after the print dialog over `parent`; nothing when it is cancelled
void KLR_PrintMemo(TSyntaxMemo* memo, QWidget* parent);

void GetMemoInfo(TSyntaxMemo* memo, TMemoInfo& info);
void SetMemoInfo(TSyntaxMemo* memo, const TMemoInfo& info);

// The typing aids on a memo; the key becomes character 0 when consumed
void SyntaxEditorKeyPress(TSyntaxMemo* memo, QChar& key);
// Wraps the selection of the focused memo (nothing when the focus is on no memo)
void SyntaxEditorSurroundWith(const QString& prefix, const QString& suffix, TSurroundWithIndentAction indent,
                              TSurroundWithAndNewLineAction newLine);
void SyntaxEditorSurroundWith(TSyntaxMemo* memo, const QString& prefix, const QString& suffix,
                              TSurroundWithIndentAction indent, TSurroundWithAndNewLineAction newLine);

// Draws an entry's object image (from the standard image list, KLR_StdImgList) and moves the
// rectangle's left edge past it
void SyntaxEditorPopupListBoxDrawItem(QPainter* canvas, const TSQLInsightItems& items, int index, QRect& rect,
                                      IKLR_Schema* schema);
// Binds a memo's completion events to the global front end; schema() gives the memo's schema
void SyntaxEditorBindInsight(TSyntaxMemo* memo, std::function<IKLR_Schema*()> schema);

// How long the tip waits after the aid ran (ms)
extern int KLR_SyntaxEditorTipDelay;
