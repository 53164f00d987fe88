#pragma once
// Input masks and small shared pieces of the InterBase editor pages.
//
// The pages' name, number, array and size cells take input masks named as the page forms name
// them ("maskIB6Identifier31", "maskInteger", ...). TIBMaskValidator is the validator behind
// each: it accepts a text that fits the picture (and every prefix of one, so that typing can
// reach it), upper-cases letters for the "Upper" masks and refuses anything else, leaving the
// text as it was. IBInstallMask puts a validator on a line edit and sounds the beep when typed
// text is refused, which is all the pages do about bad typing.
//
// What the pictures accept ("@" is read as a letter or a digit):
//   identifier masks   up to 31 (or 67) letters, digits, "$" and "_"
//   "maskInteger"      digits only
//   "maskArray"        digits, ",", blanks and ":" ("1:10, 0:3")
//   "maskFilesize"     digits with at most one K or M after them, upper-cased
//
// IBChooseNameMask picks the name mask of a page from the database's dialect, the registration
// option "REGOPTION.UPPERCASEIDENTIFIERS", InterBase feature 1 and whether the server is
// Firebird (which refuses names over 31 characters whatever the structure version says).
//
// IBCheckBoxRect gives the rectangle in which the column trees draw their "Not NULL" box.
//
// TIBTransferLists: see uTransferLists.h.
//
// Main thread only, like the pages that use them.

#include <functional>
#include <vector>

#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QValidator>

#include "uTransferLists.h"

class QLineEdit;

enum class TIBMaskKind {
    Identifier,  // letters, digits, "$" and "_", up to a length
    Integer,     // digits
    Array,       // digits, ",", blanks and ":"
    Filesize     // digits and one K or M at the end
};

struct TIBMaskDef {
    QString Name;       // "maskIB6Identifier31" and so on
    TIBMaskKind Kind = TIBMaskKind::Identifier;
    int MaxLength = 0;  // identifier masks only; 0 means unbounded
    bool Upper = false;
};

// The mask definitions that the pages use, by name; throws std::invalid_argument for a name
// that is not one of them.
const TIBMaskDef& IBMaskDef(const QString& name);
// Whether `text`, a whole cell text, fits the mask (an empty text fits every mask).
bool IBMaskAccepts(const TIBMaskDef& mask, const QString& text);

class TIBMaskValidator : public QValidator {
    Q_OBJECT
public:
    explicit TIBMaskValidator(const TIBMaskDef& mask, QObject* parent = nullptr);
    const TIBMaskDef& Mask() const { return m_mask; }
    // Upper-cases letters for the "Upper" masks and the size mask, then accepts the text when
    // it fits; Invalid otherwise (the line edit then keeps its previous text).
    State validate(QString& input, int& pos) const override;

private:
    TIBMaskDef m_mask;
};

// Gives the edit a validator of the named mask (owned by the edit) and makes refused typing
// beep. Returns the validator.
TIBMaskValidator* IBInstallMask(QLineEdit* edit, const QString& maskName);

// Facts about the connected database that decide the name mask.
struct TIBNameMaskInputs {
    int Dialect = 3;
    bool UpperCaseIdentifiers = false;  // the registration option "REGOPTION.UPPERCASEIDENTIFIERS" is "1"
    bool LongIdentifiers = false;       // InterBase feature 1 is supported
    bool Firebird = false;              // the server is Firebird
};
// "maskIB7Identifier63", "maskIB6Identifier31" or their "Upper" forms.
QString IBChooseNameMask(const TIBNameMaskInputs& inputs);

// The "Not NULL" check box of a column tree cell: the cell moved down by 2 pixels and cut to at
// most 13 pixels of height.
QRect IBCheckBoxRect(const QRect& cell);

// The two transfer lists of the pages: the shared TTransferLists
using TIBTransferLists = TTransferLists;
