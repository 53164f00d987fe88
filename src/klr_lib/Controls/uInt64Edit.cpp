/*
 * Filters typing into a line edit so that its text stays a whole number within two limits. The
 * validator asks the edit's own Accepts on each keystroke, and Value parses the text anew, so the
 * text is the only store of the number. SetValue and SetRange write the text directly, which runs
 * no validator, so they keep the limits themselves.
 */
#include "uInt64Edit.h"

#include <QtGui/QValidator>
#include <QtWidgets/QApplication>

namespace {

class TInt64Validator : public QValidator {
public:
    explicit TInt64Validator(TInt64Edit* edit) : QValidator(edit), m_edit(edit) {}
    State validate(QString& input, int&) const override {
        // "" and "-" are Intermediate because a number may still follow; with a minimum of 0 a
        // lone "-" is refused at once.
        if (input.isEmpty() || input == QLatin1String("-")) return m_edit->Minimum() < 0 || input.isEmpty() ? Intermediate : Invalid;
        return m_edit->Accepts(input) ? Acceptable : Invalid;
    }

private:
    TInt64Edit* m_edit;
};

}  // namespace

TInt64Edit::TInt64Edit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new TInt64Validator(this));
    // Set before textChanged is connected, so construction sends no ValueChanged.
    setText(QStringLiteral("0"));
    connect(this, &QLineEdit::inputRejected, this, [] { QApplication::beep(); });
    connect(this, &QLineEdit::textChanged, this, [this](const QString&) { emit ValueChanged(Value()); });
}

bool TInt64Edit::Accepts(const QString& text) const {
    if (text.isEmpty()) return true;
    if (text == QLatin1String("-")) return m_min < 0;
    // Digits only after the sign: toLongLong would also take blanks and a plus sign
    for (int i = text.startsWith(u'-') ? 1 : 0; i < text.size(); ++i)
        if (!text[i].isDigit() || text[i].unicode() > 127) return false;
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    return ok && v >= m_min && v <= m_max;
}

int64_t TInt64Edit::Value() const {
    bool ok = false;
    const qlonglong v = text().toLongLong(&ok);
    return ok ? v : 0;
}

void TInt64Edit::SetValue(int64_t value) {
    setText(QString::number(qBound(m_min, value, m_max)));
}

void TInt64Edit::SetRange(int64_t minimum, int64_t maximum) {
    m_min = minimum;
    m_max = maximum;
    // Text that still fits is left alone and sends no signal; with "50" and new limits 0 to 9 the
    // text becomes "9".
    if (!Accepts(text())) SetValue(Value());
}
