/*
 * Decides whether an edit command is possible for the focused widget and carries it out.
 * KLR_SpecialEditControlOf sorts combo boxes, hex editors and flat lists into a tagged value, and
 * the SpecialEdit functions then act on its kind. The kind None leaves the widget to the
 * StandardEdit functions, which find the type of text editor by casting. The system clipboard is
 * the state they share, read and written through two small helpers. The functions at the end
 * change the case of text in a syntax memo.
 */
#include "uMainEditTargets.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QTreeView>
#include <Qsci/qsciscintilla.h>

#include "uSyntaxEditor.h"

namespace {

// No clipboard and a clipboard without text both give an empty string, which the paste branches
// treat as nothing to do.
QString ClipboardText() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

void SetClipboardText(const QString& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

// A tree view without root decoration counts as a list, because it shows no expand marks at its
// top level.
bool IsListView(QAbstractItemView* view) {
    if (qobject_cast<QListView*>(view)) return true;
    if (auto* tree = qobject_cast<QTreeView*>(view)) return !tree->rootIsDecorated();
    return false;
}

void ComboCommand(QComboBox* combo, TEditCommand command) {
    QLineEdit* edit = combo->lineEdit();
    if (!edit) {
        // A fixed list has no text of its own to change; Copy gives the shown text
        if (command == TEditCommand::Copy && !combo->currentText().isEmpty()) SetClipboardText(combo->currentText());
        return;
    }
    switch (command) {
    case TEditCommand::Copy:
        if (edit->hasSelectedText()) SetClipboardText(edit->selectedText());
        break;
    case TEditCommand::Cut:
        if (edit->hasSelectedText()) {
            SetClipboardText(edit->selectedText());
            edit->del();
        }
        break;
    case TEditCommand::Paste: {
        const QString text = ClipboardText();
        // QLineEdit::insert replaces the selected text if there is any, so no separate delete is
        // needed.
        if (!text.isEmpty()) edit->insert(text);
        break;
    }
    case TEditCommand::Delete:
        // The check matters: without a selection del() would remove the character to the right of
        // the cursor.
        if (edit->hasSelectedText()) edit->del();
        break;
    case TEditCommand::SelectAll: edit->selectAll(); break;
    // Does nothing, in line with KLR_SpecialEditEnabled, which reports Undo as unavailable for
    // combo boxes.
    case TEditCommand::Undo: break;
    }
}

void HexCommand(IKLR_HexEditTarget* hex, TEditCommand command) {
    switch (command) {
    case TEditCommand::Copy:
        if (hex->HexHasSelection()) SetClipboardText(hex->HexSelectionText());
        break;
    case TEditCommand::Cut:
        if (hex->HexHasSelection()) {
            SetClipboardText(hex->HexSelectionText());
            hex->HexClearSelection();
        }
        break;
    case TEditCommand::Paste: {
        const QString text = ClipboardText();
        if (!text.isEmpty()) hex->HexReplaceSelection(text);
        break;
    }
    case TEditCommand::Undo: hex->HexUndo(); break;
    case TEditCommand::Delete: hex->HexClearSelection(); break;
    case TEditCommand::SelectAll: hex->HexSelectAll(); break;
    }
}

// The underscore and the dollar sign belong to a word, so capitalizing RDB$FIELD_NAME gives
// Rdb$field_name and not three capitalized parts.
bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

}  // namespace

TSpecialEditControl KLR_SpecialEditControlOf(QWidget* focus) {
    TSpecialEditControl control;
    if (!focus) return control;
    QComboBox* combo = qobject_cast<QComboBox*>(focus);
    // In an editable combo box the focus can be on the inner line edit, so its parent is tried.
    // The comparison with lineEdit() rejects a line edit that merely sits inside a combo box.
    if (!combo && qobject_cast<QLineEdit*>(focus)) {
        combo = qobject_cast<QComboBox*>(focus->parentWidget());
        if (combo && combo->lineEdit() != focus) combo = nullptr;
    }
    if (combo) {
        control.kind = TSpecialEditControl::ComboBox;
        control.Combo = combo;
    } else if (auto* hex = dynamic_cast<IKLR_HexEditTarget*>(focus)) {
        control.kind = TSpecialEditControl::HexEditor;
        control.Hex = hex;
    } else if (auto* view = qobject_cast<QAbstractItemView*>(focus); view && IsListView(view)) {
        control.kind = TSpecialEditControl::ListView;
        control.List = view;
    }
    return control;
}

// Judges by kind and command alone and does not look at the selection or the clipboard; the
// execute functions check those where needed.
bool KLR_SpecialEditEnabled(const TSpecialEditControl& control, TEditCommand command) {
    switch (control.kind) {
    case TSpecialEditControl::ListView: return command == TEditCommand::Copy;
    case TSpecialEditControl::ComboBox: return command != TEditCommand::Undo;
    case TSpecialEditControl::HexEditor: return true;
    case TSpecialEditControl::None: break;
    }
    return false;
}

void KLR_SpecialEditExecute(const TSpecialEditControl& control, TEditCommand command) {
    switch (control.kind) {
    case TSpecialEditControl::ComboBox: ComboCommand(control.Combo, command); break;
    case TSpecialEditControl::HexEditor: HexCommand(control.Hex, command); break;
    case TSpecialEditControl::ListView:
        if (command == TEditCommand::Copy) SetClipboardText(KLR_ListViewCopyText(control.List));
        else if (command == TEditCommand::SelectAll) control.List->selectAll();
        break;
    case TSpecialEditControl::None: break;
    }
}

QString KLR_ListViewCopyText(QAbstractItemView* view) {
    QAbstractItemModel* model = view ? view->model() : nullptr;
    if (!model) return QString();
    // Tells whether several rows can be selected. In the other modes the selection is ignored and
    // all rows below the root are copied.
    const bool multi = view->selectionMode() == QAbstractItemView::MultiSelection ||
                       view->selectionMode() == QAbstractItemView::ExtendedSelection ||
                       view->selectionMode() == QAbstractItemView::ContiguousSelection;
    const QModelIndex root = view->rootIndex();
    QStringList lines;
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex index = model->index(row, 0, root);
        if (multi && !(view->selectionModel() && view->selectionModel()->isSelected(index))) {
            // a row selected through another column counts too
            if (!view->selectionModel() || !view->selectionModel()->isRowSelected(row, root)) continue;
        }
        lines << index.data(Qt::DisplayRole).toString();
    }
    // Rows A and B give A, a CRLF and B. Trimming applies to the joined text, so it also removes
    // blank rows at either end and leading spaces of the first row.
    return lines.join(QStringLiteral("\r\n")).trimmed();
}

bool KLR_StandardEditEnabled(QWidget* focus, TEditCommand command) {
    const bool clipboardText = !ClipboardText().isEmpty();
    if (auto* memo = qobject_cast<QsciScintilla*>(focus)) {
        const bool ro = memo->isReadOnly();
        switch (command) {
        case TEditCommand::Cut: return !ro && memo->hasSelectedText();
        case TEditCommand::Copy: return memo->hasSelectedText();
        case TEditCommand::Paste: return !ro && clipboardText;
        case TEditCommand::Undo: return !ro && memo->isUndoAvailable();
        case TEditCommand::Delete: return !ro && memo->hasSelectedText();
        case TEditCommand::SelectAll: return memo->length() > 0;
        }
    }
    if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
        const bool ro = edit->isReadOnly();
        switch (command) {
        case TEditCommand::Cut: return !ro && edit->hasSelectedText();
        case TEditCommand::Copy: return edit->hasSelectedText();
        case TEditCommand::Paste: return !ro && clipboardText;
        case TEditCommand::Undo: return !ro && edit->isUndoAvailable();
        case TEditCommand::Delete: return !ro && edit->hasSelectedText();
        case TEditCommand::SelectAll: return !edit->text().isEmpty();
        }
    }
    QTextCursor cursor;
    // The defaults describe a widget that allows nothing; the two branches below overwrite them so
    // that one switch can serve both editor classes.
    bool ro = true, undo = false, empty = true;
    if (auto* text = qobject_cast<QPlainTextEdit*>(focus)) {
        cursor = text->textCursor();
        ro = text->isReadOnly();
        undo = text->document()->isUndoAvailable();
        empty = text->document()->isEmpty();
    } else if (auto* rich = qobject_cast<QTextEdit*>(focus)) {
        cursor = rich->textCursor();
        ro = rich->isReadOnly();
        undo = rich->document()->isUndoAvailable();
        empty = rich->document()->isEmpty();
    } else {
        // Also reached when focus is null, since the casts then give null.
        return false;
    }
    switch (command) {
    case TEditCommand::Cut: return !ro && cursor.hasSelection();
    case TEditCommand::Copy: return cursor.hasSelection();
    case TEditCommand::Paste: return !ro && clipboardText;
    case TEditCommand::Undo: return !ro && undo;
    case TEditCommand::Delete: return !ro && cursor.hasSelection();
    case TEditCommand::SelectAll: return !empty;
    }
    return false;
}

void KLR_StandardEditExecute(QWidget* focus, TEditCommand command) {
    if (!focus) return;
    // Handled apart because the widget classes have no common slot for it, as they do for the
    // other commands.
    if (command == TEditCommand::Delete) {
        if (auto* memo = qobject_cast<QsciScintilla*>(focus)) memo->removeSelectedText();
        else if (auto* edit = qobject_cast<QLineEdit*>(focus)) edit->del();
        else if (auto* text = qobject_cast<QPlainTextEdit*>(focus)) text->textCursor().removeSelectedText();
        else if (auto* rich = qobject_cast<QTextEdit*>(focus)) rich->textCursor().removeSelectedText();
        return;
    }
    // Indexed by the numeric value of the command, so the order must follow the declaration of
    // TEditCommand. The empty entry stands at the place of Delete, which has already returned.
    static const char* const names[] = {"cut", "copy", "paste", "undo", "", "selectAll"};
    const char* slot = names[int(command)];
    // A widget without a slot of that name is skipped silently; invoking it unchecked would log a
    // Qt warning.
    if (focus->metaObject()->indexOfMethod(QMetaObject::normalizedSignature((QByteArray(slot) + "()").constData())) >= 0)
        QMetaObject::invokeMethod(focus, slot);
}

QString KLR_ConvertCase(const QString& text, TCaseConversion conversion) {
    switch (conversion) {
    case ccUpper: return text.toUpper();
    case ccLower: return text.toLower();
    case ccCapitalize: {
        // Lowercasing everything first leaves only the first character of each word to raise:
        // "my_table NEW" becomes "My_table New".
        QString out = text.toLower();
        bool start = true;
        for (QChar& c : out) {
            if (IsWordChar(c)) {
                if (start) c = c.toUpper();
                start = false;
            } else {
                start = true;
            }
        }
        return out;
    }
    }
    return text;
}

QString KLR_MemoWordAtCursor(TSyntaxMemo* memo, bool mark) {
    if (!memo) return QString();
    const long pos = memo->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    // Scintilla counts positions in bytes, not characters, which is why the word is cut out as
    // bytes and only then decoded from UTF-8.
    const long start = memo->SendScintilla(QsciScintilla::SCI_WORDSTARTPOSITION, pos, true);
    const long end = memo->SendScintilla(QsciScintilla::SCI_WORDENDPOSITION, pos, true);
    // Equal positions mean that the caret touches no word; the result is then empty and the
    // selection stays as it was, even with mark set.
    if (end <= start) return QString();
    const QString word = QString::fromUtf8(memo->bytes(int(start), int(end)).left(int(end - start)));
    if (mark) memo->SendScintilla(QsciScintilla::SCI_SETSEL, start, end);
    return word;
}

void KLR_MemoConvertCase(TSyntaxMemo* memo, TCaseConversion conversion) {
    if (!memo || memo->isReadOnly()) return;
    // The word under the caret is looked up only when nothing is selected, and the lookup selects
    // it, so the code below can rely on a selection.
    if (!memo->hasSelectedText() && KLR_MemoWordAtCursor(memo, true).isEmpty()) return;
    // Both ends are read before the replacement, because replacing the text moves them.
    const long anchor = memo->SendScintilla(QsciScintilla::SCI_GETANCHOR);
    const long caret = memo->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    const QString converted = KLR_ConvertCase(memo->selectedText(), conversion);
    memo->replaceSelectedText(converted);
    // The same stretch stays selected (its length in bytes may change with the case)
    const long start = qMin(anchor, caret);
    const long end = start + converted.toUtf8().size();
    // SCI_SETSEL takes the anchor first and the caret second, so swapping them keeps a selection
    // made backwards pointing backwards.
    if (anchor <= caret) memo->SendScintilla(QsciScintilla::SCI_SETSEL, start, end);
    else memo->SendScintilla(QsciScintilla::SCI_SETSEL, end, start);
}
