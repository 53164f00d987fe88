#include "uIBEditorWidgets.h"

#include <QtCore/QMimeData>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QValidator>
#include <QtWidgets/QApplication>

namespace {

class TInt64Validator : public QValidator {
public:
    explicit TInt64Validator(TIBInt64Edit* edit) : QValidator(edit), m_edit(edit) {}
    State validate(QString& input, int&) const override {
        if (input.isEmpty() || input == QLatin1String("-")) return m_edit->Minimum() < 0 || input.isEmpty() ? Intermediate : Invalid;
        return m_edit->Accepts(input) ? Acceptable : Invalid;
    }

private:
    TIBInt64Edit* m_edit;
};

}  // namespace

TIBInt64Edit::TIBInt64Edit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new TInt64Validator(this));
    setText(QStringLiteral("0"));
    connect(this, &QLineEdit::inputRejected, this, [] { QApplication::beep(); });
    connect(this, &QLineEdit::textChanged, this, [this](const QString&) { emit ValueChanged(Value()); });
}

bool TIBInt64Edit::Accepts(const QString& text) const {
    if (text.isEmpty()) return true;
    if (text == QLatin1String("-")) return m_min < 0;
    // Digits only after the sign: toLongLong would also take blanks and a plus sign
    for (int i = text.startsWith(u'-') ? 1 : 0; i < text.size(); ++i)
        if (!text[i].isDigit() || text[i].unicode() > 127) return false;
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    return ok && v >= m_min && v <= m_max;
}

int64_t TIBInt64Edit::Value() const {
    bool ok = false;
    const qlonglong v = text().toLongLong(&ok);
    return ok ? v : 0;
}

void TIBInt64Edit::SetValue(int64_t value) {
    setText(QString::number(qBound(m_min, value, m_max)));
}

void TIBInt64Edit::SetRange(int64_t minimum, int64_t maximum) {
    m_min = minimum;
    m_max = maximum;
    if (!Accepts(text())) SetValue(Value());
}

TIBLimitedMemo::TIBLimitedMemo(QWidget* parent) : QPlainTextEdit(parent) {}

int TIBLimitedMemo::Room() const {
    if (m_maxLength <= 0) return std::numeric_limits<int>::max();
    const QTextCursor c = textCursor();
    // characterCount counts the paragraph separator at the end
    const int length = document()->characterCount() - 1 - (c.selectionEnd() - c.selectionStart());
    return std::max(0, m_maxLength - length);
}

void TIBLimitedMemo::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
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
    if (text.size() > room) {
        text.truncate(room);
        QApplication::beep();
    }
    textCursor().insertText(text);
    ensureCursorVisible();
}
