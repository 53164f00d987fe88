#pragma once
// The input masks of the editor pages' cells and fields, and the check-box rectangle of their
// grids and trees.
//
// The pages' name, number, array and size cells take input masks named as the page forms name
// them ("maskIB6Identifier31", "maskInteger", ...). TMaskValidator is the validator behind each:
// it accepts a text that fits the picture (and every prefix of one, so that typing can reach
// it), upper-cases letters for the "Upper" masks and refuses anything else, leaving the text as
// it was. KLR_InstallMask puts a validator on a line edit and sounds the beep when typed text is
// refused, which is all the pages do about bad typing.
//
// What the pictures accept ("@" is read as a letter or a digit):
//   identifier masks   up to 31 (or 67) letters, digits, "$" and "_"
//   "maskInteger"      digits only
//   "maskArray"        digits, ",", blanks and ":" ("1:10, 0:3")
//   "maskFilesize"     digits with at most one K or M after them, upper-cased
//
// KLR_CheckBoxRect gives the rectangle in which a grid or tree cell draws its check box.
//
// Main thread only, like the pages that use them.

#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QValidator>

class QLineEdit;

enum class TMaskKind {
    Identifier,  // letters, digits, "$" and "_", up to a length
    Integer,     // digits
    Array,       // digits, ",", blanks and ":"
    Filesize,    // digits and one K or M at the end
    Text         // any text ("maskUpper": typed letters become capitals)
};

struct TMaskDef {
    QString Name;       // "maskIB6Identifier31" and so on
    TMaskKind Kind = TMaskKind::Identifier;
    int MaxLength = 0;  // identifier masks only; 0 means unbounded
    bool Upper = false;
};

// The mask definitions that the pages use, by name; throws std::invalid_argument for a name
// that is not one of them.
const TMaskDef& KLR_MaskDef(const QString& name);
// Whether `text`, a whole cell text, fits the mask (an empty text fits every mask).
bool KLR_MaskAccepts(const TMaskDef& mask, const QString& text);

class TMaskValidator : public QValidator {
    Q_OBJECT
public:
    explicit TMaskValidator(const TMaskDef& mask, QObject* parent = nullptr);
    const TMaskDef& Mask() const { return m_mask; }
    // Upper-cases letters for the "Upper" masks and the size mask, then accepts the text when
    // it fits; Invalid otherwise (the line edit then keeps its previous text).
    State validate(QString& input, int& pos) const override;

private:
    TMaskDef m_mask;
};

// Gives the edit a validator of the named mask (owned by the edit) and makes refused typing
// beep. Returns the validator.
TMaskValidator* KLR_InstallMask(QLineEdit* edit, const QString& maskName);

// The check box of a grid or tree cell: the cell moved down by 2 pixels and cut to at most 13
// pixels of height.
QRect KLR_CheckBoxRect(const QRect& cell);
