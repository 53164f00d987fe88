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
// TIBTransferLists is the logic of the pages' two transfer lists (available and chosen): each
// move calls the object's add or remove operation first and moves the entry only when that
// operation did not raise. No widgets; the pages mirror its lists in their list controls.
//
// Main thread only, like the pages that use them.

#include <functional>
#include <vector>

#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QValidator>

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

// The two lists of a transfer pair. Entries carry a text and an opaque object pointer that
// the page gives back to its add and remove operations.
class TIBTransferLists {
public:
    struct Entry {
        QString Text;
        void* Object = nullptr;
        bool operator==(const Entry&) const = default;
    };
    using Operation = std::function<void(const Entry&)>;

    // `add` and `remove` are the object's operations; either may raise, and then the entry
    // stays where it was. `sorted` keeps both lists ordered by text (the role page); otherwise
    // a moved entry goes to the end of its new list.
    TIBTransferLists(Operation add, Operation remove, bool sorted = false);

    void SetAvailable(std::vector<Entry> entries);
    void SetChosen(std::vector<Entry> entries);
    const std::vector<Entry>& Available() const { return m_available; }
    const std::vector<Entry>& Chosen() const { return m_chosen; }

    // ">" (or a double click, or Enter released, on an available entry): adds the entries at
    // the given indices of the available list, in list order.
    void Add(std::vector<int> indices);
    // "<" (or a double click, or Enter, on a chosen entry): removes the entries at the indices.
    void Remove(std::vector<int> indices);
    // "<<": removes every chosen entry, from the last to the first.
    void RemoveAll();

private:
    void Move(std::vector<Entry>& from, std::vector<Entry>& to, std::vector<int> indices, const Operation& op);
    void Place(std::vector<Entry>& to, const Entry& entry);

    Operation m_add;
    Operation m_remove;
    bool m_sorted;
    std::vector<Entry> m_available;
    std::vector<Entry> m_chosen;
};
