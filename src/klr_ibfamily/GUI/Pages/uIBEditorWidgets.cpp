/*
 * Holds a memo to its maximum length at the two places where user text enters, key presses and
 * inserted clipboard or dropped data. Both measure with Room.
 */
#include "uIBEditorWidgets.h"

#include <QtCore/QMimeData>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QValidator>
#include <QtWidgets/QApplication>

TIBLimitedMemo::TIBLimitedMemo(QWidget* parent) : QPlainTextEdit(parent) {}

int TIBLimitedMemo::Room() const {
    if (m_maxLength <= 0) return std::numeric_limits<int>::max();
    // Selected text counts as free because the insertion replaces it: with a limit of 10, 8
    // characters and 3 of them selected, 5 may be inserted.
    const QTextCursor c = textCursor();
    // characterCount counts the paragraph separator at the end
    const int length = document()->characterCount() - 1 - (c.selectionEnd() - c.selectionStart());
    return std::max(0, m_maxLength - length);
}

void TIBLimitedMemo::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    // Return is tested by key because its text is a control character, not a printable one.
    const bool inserts = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                         (!text.isEmpty() && text[0].isPrint());
    if (inserts && !isReadOnly() && Room() < std::max<int>(1, text.size())) {
        QApplication::beep();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TIBLimitedMemo::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText() || m_maxLength <= 0) return QPlainTextEdit::insertFromMimeData(source);
    QString text = source->text();
    const int room = Room();
    // With room for 3, a five-character paste keeps its first 3.
    if (text.size() > room) {
        text.truncate(room);
        QApplication::beep();
    }
    textCursor().insertText(text);
    ensureCursorVisible();
}
