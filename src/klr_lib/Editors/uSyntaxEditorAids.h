// The typing aids of the SQL editors as pure functions over an edit state (text, selection,
// caret), a key and the user's settings: auto-close, auto-enclose, surround-with and code
// template expansion. The editor widget turns a memo into an edit state, asks these functions
// and applies the edit they answer, so every rule is testable without a window.
//
// Offsets are character offsets into the text (QString positions). Qt Core only.
#pragma once

#include <optional>

#include <QtCore/QList>
#include <QtCore/QString>

// A memo's editable state
struct TEditState {
    QString Text;
    int SelStart = 0;  // selection [SelStart, SelEnd); empty when equal
    int SelEnd = 0;
    int Caret = 0;
    // The character at the caret is a closing one the editor put in itself (auto-close) and the
    // user has not typed over yet
    bool InsertedCloserAtCaret = false;
    bool HasSelection() const { return SelEnd > SelStart; }
    QString SelectedText() const { return Text.mid(SelStart, SelEnd - SelStart); }
};

// The feature tip a key press asks for, shown once per feature
enum class TEditorTip { None, AutoClose, AutoEnclose };

// One replacement: the text [Start, Start + Length) becomes Insert; the caret then stands at
// Caret (an offset in the new text)
struct TEditChange {
    int Start = 0;
    int Length = 0;
    QString Insert;
    int Caret = 0;
    TEditorTip Tip = TEditorTip::None;
    // Offset (in the new text) of a closing character the change put in itself, or -1
    int InsertedCloser = -1;
};

// Applies a change to a state (selection emptied at the new caret)
void ApplyEditChange(TEditState& state, const TEditChange& change);

// The settings of the key "Editors\AutoClose"
struct TAutoCloseSettings {
    bool AutoCloseBracket = true;
    bool AutoCloseSquareBracket = true;
    bool AutoCloseQuote = true;
    bool AutoCloseDoubleQuote = true;
    bool AutoCloseBackTick = true;
    bool AutoCloseBracketNewLine = false;
    bool AutoEncloseBracket = true;
    bool AutoEncloseSquareBracket = true;
    bool AutoEncloseQuote = true;
    bool AutoEncloseDoubleQuote = true;
    bool AutoEncloseBackTick = true;
    bool AutoCloseFirstTimeExecute = true;
    bool AutoEncloseFirstTimeExecute = true;
};

// The typing aid of a key: nothing when the key is not consumed. `eol` is the memo's line break.
// A closing key typed where the editor put that very closer steps over it, so the text is what
// the user typed whether or not auto-close is on.
std::optional<TEditChange> SyntaxEditorKeyPressChange(const TEditState& state, QChar key,
                                                      const TAutoCloseSettings& settings,
                                                      const QString& eol = QStringLiteral("\r\n"));

// The selection wrapped for the enclose aid: trailing blanks dropped; for a single quote the
// text's doubled quotes made single first and then the text quoted as an SQL string
QString EncloseText(const QString& selected, QChar key);

enum TSurroundWithIndentAction { iaIgnore, iaDoIndent };
enum TSurroundWithAndNewLineAction { nlaNoNewLine, nlaAddNewLine };

// The text that replaces a selection surrounded with prefix and suffix; `leftColumn` is the
// selection's left column (0-based)
QString SurroundWithText(const QString& selected, int leftColumn, const QString& prefix, const QString& suffix,
                         TSurroundWithIndentAction indent, TSurroundWithAndNewLineAction newLine,
                         const QString& eol = QStringLiteral("\r\n"));

// 0-based column of an offset (characters since the line's start)
int ColumnOfOffset(const QString& text, int offset);

// Code templates of "code.ctp". The file holds entries
//   [name | description]
//   body lines...
// up to the next "[" line; a "|" in the body marks where the caret goes (a doubled "||" is a
// literal bar). Lines before the first entry are ignored.
struct TCodeTemplate {
    QString Name;
    QString Description;
    QString Body;  // lines joined with CR LF, without the caret mark
    int CaretOffset = -1;  // in Body; -1: at its end
};
QList<TCodeTemplate> ParseCodeTemplates(const QString& text);
// The file text of the templates, which ParseCodeTemplates reads back as they are: bars in a body
// doubled, the caret marked by a single "|", lines ended by CR LF. A caret right before a bar
// cannot be told from it in this format and reads back after the bar.
QString WriteCodeTemplates(const QList<TCodeTemplate>& templates);

// Expands the template named by the word before the caret: the word is replaced by the body,
// each body line after the first indented to the word's column. Nothing without a match.
std::optional<TEditChange> ExpandCodeTemplateChange(const TEditState& state, const QList<TCodeTemplate>& templates,
                                                    const QString& eol = QStringLiteral("\r\n"));

// A memo's view state, saved and restored per page
struct TMemoBookmark {
    int Column = 0;
    int Line = 0;
    int Index = -1;  // the bookmark's number; -1 when not set
};
enum TSelectionType : uint8_t { stNotSelected = 0, stStreamSel = 1, stBlockSel = 2 };
struct TMemoInfo {
    int CaretX = 0;  // column
    int CaretY = 0;  // line
    int SelLeft = 0, SelTop = 0, SelRight = 0, SelBottom = 0;  // the selection rectangle
    TSelectionType SelectionType = stNotSelected;
    int TopLine = 0;
    TMemoBookmark Bookmarks[10];
};

// The feature tips
extern const QString KLR_AUTOENCLOSE_TIP;
extern const QString KLR_AUTOCLOSE_TIP;
