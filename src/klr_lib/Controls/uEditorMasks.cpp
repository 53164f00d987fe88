/*
 * Looks up an input mask by name in a fixed table and tests text against it with plain character
 * checks. KLR_InstallMask ties this to an edit through a validator, which upper-cases first where
 * the mask asks for it and runs the accept test second. The check-box rectangle is separate
 * arithmetic.
 */
#include "uEditorMasks.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

namespace {

const std::vector<TMaskDef>& MaskTable() {
    // Built on the first call and kept until the program ends, so the references KLR_MaskDef
    // returns stay valid.
    static const std::vector<TMaskDef> masks = {
        {"maskIB6Identifier31", TMaskKind::Identifier, 31, false},
        {"maskIB6Identifier31Upper", TMaskKind::Identifier, 31, true},
        {"maskIB7Identifier63", TMaskKind::Identifier, 67, false},
        {"maskIB7Identifier63Upper", TMaskKind::Identifier, 67, true},
        {"maskInteger", TMaskKind::Integer, 0, false},
        {"maskArray", TMaskKind::Array, 0, false},
        {"maskFilesize", TMaskKind::Filesize, 0, true},
        {"maskUpper", TMaskKind::Text, 0, true},
    };
    return masks;
}

bool IsMaskDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// isLetter takes letters of any script, so "Ä" passes, while digits are ASCII 0 to 9 only.
bool IsIdentifierChar(QChar c) { return c.isLetter() || IsMaskDigit(c) || c == u'$' || c == u'_'; }

}  // namespace

const TMaskDef& KLR_MaskDef(const QString& name) {
    for (const TMaskDef& mask : MaskTable())
        if (mask.Name == name)
            return mask;
    throw std::invalid_argument("Unknown input mask: " + name.toStdString());
}

bool KLR_MaskAccepts(const TMaskDef& mask, const QString& text) {
    switch (mask.Kind) {
    case TMaskKind::Text:
        return true;
    case TMaskKind::Identifier:
        if (mask.MaxLength > 0 && text.size() > mask.MaxLength)
            return false;
        return std::all_of(text.begin(), text.end(), IsIdentifierChar);
    case TMaskKind::Integer:
        return std::all_of(text.begin(), text.end(), IsMaskDigit);
    case TMaskKind::Array:
        return std::all_of(text.begin(), text.end(),
                           [](QChar c) { return IsMaskDigit(c) || c == u',' || c == u' ' || c == u':'; });
    case TMaskKind::Filesize: {
        // digits, then at most one unit letter, which ends the text
        qsizetype i = 0;
        while (i < text.size() && IsMaskDigit(text[i]))
            ++i;
        if (i == text.size())
            return true;
        const QChar unit = text[i].toUpper();
        // "10K" stops at i = 2, its last character, and fits; "K" fails on i > 0, "10KB" on the
        // last-position test.
        return i > 0 && i == text.size() - 1 && (unit == u'K' || unit == u'M');
    }
    }
    return false;
}

TMaskValidator::TMaskValidator(const TMaskDef& mask, QObject* parent) : QValidator(parent), m_mask(mask) {}

QValidator::State TMaskValidator::validate(QString& input, int& /*pos*/) const {
    QString text = m_mask.Upper ? input.toUpper() : input;
    if (!KLR_MaskAccepts(m_mask, text))
        return Invalid;
    // toUpper may lengthen a text ("ß" becomes "SS"); the length rule has been checked on the
    // upper-cased form, so it holds for what the edit keeps
    input = text;
    // Intermediate is never needed: each prefix of a fitting text fits too.
    return Acceptable;
}

TMaskValidator* KLR_InstallMask(QLineEdit* edit, const QString& maskName) {
    // setValidator takes no ownership, so the edit is made the parent and frees the validator.
    auto* validator = new TMaskValidator(KLR_MaskDef(maskName), edit);
    edit->setValidator(validator);
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [] { QApplication::beep(); });
    return validator;
}

QRect KLR_CheckBoxRect(const QRect& cell) {
    QRect box = cell.translated(0, 2);
    // A cell with top 10 and height 20 gives top 12 and height 13; left and width stay the cell's.
    if (box.height() > 13)
        box.setHeight(13);
    return box;
}
