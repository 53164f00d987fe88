#include "uIBEditorMasks.h"

#include <algorithm>
#include <stdexcept>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

namespace {

const std::vector<TIBMaskDef>& MaskTable() {
    static const std::vector<TIBMaskDef> masks = {
        {"maskIB6Identifier31", TIBMaskKind::Identifier, 31, false},
        {"maskIB6Identifier31Upper", TIBMaskKind::Identifier, 31, true},
        {"maskIB7Identifier63", TIBMaskKind::Identifier, 67, false},
        {"maskIB7Identifier63Upper", TIBMaskKind::Identifier, 67, true},
        {"maskInteger", TIBMaskKind::Integer, 0, false},
        {"maskArray", TIBMaskKind::Array, 0, false},
        {"maskFilesize", TIBMaskKind::Filesize, 0, true},
    };
    return masks;
}

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool IsIdentifierChar(QChar c) { return c.isLetter() || IsDigit(c) || c == u'$' || c == u'_'; }

}  // namespace

const TIBMaskDef& IBMaskDef(const QString& name) {
    for (const TIBMaskDef& mask : MaskTable())
        if (mask.Name == name)
            return mask;
    throw std::invalid_argument("Unknown input mask: " + name.toStdString());
}

bool IBMaskAccepts(const TIBMaskDef& mask, const QString& text) {
    switch (mask.Kind) {
    case TIBMaskKind::Identifier:
        if (mask.MaxLength > 0 && text.size() > mask.MaxLength)
            return false;
        return std::all_of(text.begin(), text.end(), IsIdentifierChar);
    case TIBMaskKind::Integer:
        return std::all_of(text.begin(), text.end(), IsDigit);
    case TIBMaskKind::Array:
        return std::all_of(text.begin(), text.end(),
                           [](QChar c) { return IsDigit(c) || c == u',' || c == u' ' || c == u':'; });
    case TIBMaskKind::Filesize: {
        // digits, then at most one unit letter, which ends the text
        qsizetype i = 0;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
        if (i == text.size())
            return true;
        const QChar unit = text[i].toUpper();
        return i > 0 && i == text.size() - 1 && (unit == u'K' || unit == u'M');
    }
    }
    return false;
}

TIBMaskValidator::TIBMaskValidator(const TIBMaskDef& mask, QObject* parent) : QValidator(parent), m_mask(mask) {}

QValidator::State TIBMaskValidator::validate(QString& input, int& /*pos*/) const {
    QString text = m_mask.Upper ? input.toUpper() : input;
    if (!IBMaskAccepts(m_mask, text))
        return Invalid;
    // toUpper may lengthen a text ("ß" becomes "SS"); the length rule has been checked on the
    // upper-cased form, so it holds for what the edit keeps
    input = text;
    return Acceptable;
}

TIBMaskValidator* IBInstallMask(QLineEdit* edit, const QString& maskName) {
    auto* validator = new TIBMaskValidator(IBMaskDef(maskName), edit);
    edit->setValidator(validator);
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [] { QApplication::beep(); });
    return validator;
}

QString IBChooseNameMask(const TIBNameMaskInputs& inputs) {
    // Firebird refuses names over 31 characters even on structures that InterBase reads as
    // allowing long ones
    const bool longNames = inputs.LongIdentifiers && !inputs.Firebird;
    const bool upper = inputs.Dialect != 3 || inputs.UpperCaseIdentifiers;
    QString name = longNames ? QStringLiteral("maskIB7Identifier63") : QStringLiteral("maskIB6Identifier31");
    if (upper)
        name += QStringLiteral("Upper");
    return name;
}

QRect IBCheckBoxRect(const QRect& cell) {
    QRect box = cell.translated(0, 2);
    if (box.height() > 13)
        box.setHeight(13);
    return box;
}
