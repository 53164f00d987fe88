/*
 * Answers a drag over an editor and the drop that ends it. Both ask EDITORDRAGDROP_Accepts before
 * they touch anything, then move the caret to the mouse, so the text goes in where the drag showed
 * it. A sender that is not a TSyntaxMemo gets at most its window raised.
 */
#include "uEditorDragDrop.h"

#include <QtCore/QMimeData>
#include <QtWidgets/QWidget>

#include "uEditorDropTexts.h"
#include "uSyntaxEditor.h"

namespace {

// Moves the memo's caret to the text position nearest to a point of its viewport
void CaretToPoint(TSyntaxMemo* memo, int x, int y) {
    const long pos = memo->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINT, static_cast<unsigned long>(x),
                                         static_cast<long>(y));
    if (pos < 0) return;
    int line = 0, index = 0;
    // Scintilla answers with a byte offset, which may differ from the character index once the
    // text holds non-ASCII characters.
    memo->lineIndexFromPosition(int(pos), &line, &index);
    memo->setCursorPosition(line, index);
}

}  // namespace

void EDITORDRAGDROP_HandleEditDragOver(QObject* sender, const QMimeData* source, int x, int y, bool& accept) {
    accept = EDITORDRAGDROP_Accepts(source);
    if (!accept) return;
    if (auto* w = qobject_cast<QWidget*>(sender)) {
        w->window()->raise();
        w->window()->activateWindow();
    }
    if (auto* memo = qobject_cast<TSyntaxMemo*>(sender)) CaretToPoint(memo, x, y);
}

void EDITORDRAGDROP_HandleEditDragDrop(QObject* sender, const QMimeData* source, int x, int y, const QString& prefix) {
    auto* memo = qobject_cast<TSyntaxMemo*>(sender);
    if (!memo || !EDITORDRAGDROP_Accepts(source)) return;
    CaretToPoint(memo, x, y);
    const QString text = EDITORDRAGDROP_DropText(*EDITORDRAGDROP_Payload(source), memo->GetCaretPos().x(), prefix,
                                                 EDITORDRAGDROP_DescribeDragFeedLine(), memo->LineBreak());
    // The caret has moved by now, but the focus stays where it was.
    if (text.isEmpty()) return;
    memo->replaceSelectedText(text);
    memo->setFocus();
}
