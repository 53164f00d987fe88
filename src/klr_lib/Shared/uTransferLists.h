// TTransferLists is the logic of two transfer lists (available and chosen): each
// move calls the object's add or remove operation first and moves the entry only when that
// operation did not raise. No widgets; pages mirror its lists in their list controls.
//
// Main thread only, like the pages that use it.
#pragma once

#include <functional>
#include <vector>

#include <QtCore/QString>

// The two lists of a transfer pair. Entries carry a text and an opaque object pointer that
// the page gives back to its add and remove operations.
class TTransferLists {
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
    TTransferLists(Operation add, Operation remove, bool sorted = false);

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
