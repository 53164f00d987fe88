#pragma once
// Input masks and small shared pieces of the InterBase editor pages.
//
// The masks, their validator and the check-box rectangle are the editor pages' own
// (uEditorMasks.h in klr_lib); the InterBase names below stand for them.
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

#include "uEditorMasks.h"

using TIBMaskKind = TMaskKind;
using TIBMaskDef = TMaskDef;
using TIBMaskValidator = TMaskValidator;
inline const TIBMaskDef& IBMaskDef(const QString& name) { return KLR_MaskDef(name); }
inline bool IBMaskAccepts(const TIBMaskDef& mask, const QString& text) { return KLR_MaskAccepts(mask, text); }
inline TIBMaskValidator* IBInstallMask(QLineEdit* edit, const QString& maskName) { return KLR_InstallMask(edit, maskName); }

// Facts about the connected database that decide the name mask.
struct TIBNameMaskInputs {
    int Dialect = 3;
    bool UpperCaseIdentifiers = false;  // the registration option "REGOPTION.UPPERCASEIDENTIFIERS" is "1"
    bool LongIdentifiers = false;       // InterBase feature 1 is supported
    bool Firebird = false;              // the server is Firebird
};
// "maskIB7Identifier63", "maskIB6Identifier31" or their "Upper" forms.
QString IBChooseNameMask(const TIBNameMaskInputs& inputs);

// The "Not NULL" check box of a column tree cell
inline QRect IBCheckBoxRect(const QRect& cell) { return KLR_CheckBoxRect(cell); }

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
