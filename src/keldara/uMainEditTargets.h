// What the main window's Edit commands do on the focused control. Combo boxes, hex editors and
// list views are handled by the main window itself (the rules below); edits, memos and syntax
// memos get the standard commands. The syntax memo commands of the Edit menu (case conversion,
// the word at the cursor) live here too. No window state: every call reads the control it is
// given. Main thread only.
#pragma once

#include <QtCore/QString>

class QAbstractItemView;
class QComboBox;
class QWidget;
class TSyntaxMemo;

// A hex editor as the Edit commands see it (the BLOB editor's hex view implements it)
class IKLR_HexEditTarget {
public:
    virtual ~IKLR_HexEditTarget() = default;
    virtual bool HexHasSelection() const = 0;
    // The selected bytes as text
    virtual QString HexSelectionText() const = 0;
    // Deletes the selected bytes
    virtual void HexClearSelection() = 0;
    virtual void HexReplaceSelection(const QString& text) = 0;
    virtual void HexUndo() = 0;
    virtual void HexSelectAll() = 0;
};

enum class TEditCommand { Cut, Copy, Paste, Undo, Delete, SelectAll };

struct TSpecialEditControl {
    enum Kind { None, ComboBox, HexEditor, ListView } kind = None;
    QComboBox* Combo = nullptr;
    IKLR_HexEditTarget* Hex = nullptr;
    QAbstractItemView* List = nullptr;
};

// The combo box (also when its line edit has the focus), hex editor or list view a widget is;
// a list view is a QListView or a flat QTreeView (no root decoration), not a tree or a grid
TSpecialEditControl KLR_SpecialEditControlOf(QWidget* focus);
// List view: only Copy; combo box: all but Undo; hex editor: all
bool KLR_SpecialEditEnabled(const TSpecialEditControl& control, TEditCommand command);
void KLR_SpecialEditExecute(const TSpecialEditControl& control, TEditCommand command);
// The captions (first column) of the selected items, or of every item when the view allows a
// single selection only, one per line with CR LF between them, trimmed as a whole
QString KLR_ListViewCopyText(QAbstractItemView* view);

// The standard commands on a line edit, text edit, plain text edit or editor control
bool KLR_StandardEditEnabled(QWidget* focus, TEditCommand command);
void KLR_StandardEditExecute(QWidget* focus, TEditCommand command);

enum TCaseConversion { ccUpper, ccLower, ccCapitalize };
// Initial capitals: each word's first letter upper case, the rest lower case
QString KLR_ConvertCase(const QString& text, TCaseConversion conversion);
// The selected block, or the word at the cursor when nothing is selected; nothing when the cursor
// is at no word. The selection (or the word) is selected afterwards.
void KLR_MemoConvertCase(TSyntaxMemo* memo, TCaseConversion conversion);
// The word at the cursor (empty when none); with mark the word becomes the selection
QString KLR_MemoWordAtCursor(TSyntaxMemo* memo, bool mark);
