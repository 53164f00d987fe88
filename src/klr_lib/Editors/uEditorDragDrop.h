// The drag-over and drop handlers every editor attaches to its syntax memo (TSyntaxMemo does it
// for all of them): a drag carrying the editor payload (Tools/uEditorDropTexts) whose source tag
// is below -1 is accepted, the caret follows the mouse so that it shows where the text will go,
// and the drop inserts the payload's text at the caret as the memo's selected text. Drags without
// the payload are not handled here (the memo keeps QScintilla's own text moves and text drops).
//
// Main thread only.
#pragma once

#include <QtCore/QString>

class QMimeData;
class QObject;

// Accept: the payload's tag is below -1. The window that holds the sender is brought to the
// front; a syntax memo's caret moves to the text position under (x, y) (viewport coordinates).
void EDITORDRAGDROP_HandleEditDragOver(QObject* sender, const QMimeData* source, int x, int y, bool& accept);
// Inserts the text for the payload at the memo's caret (moved to (x, y) first). The editors pass
// an empty prefix; ":" makes names arrive as parameters. Nothing happens for a refused payload.
void EDITORDRAGDROP_HandleEditDragDrop(QObject* sender, const QMimeData* source, int x, int y,
                                       const QString& prefix = QString());
