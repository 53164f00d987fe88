// A plain, reference-counted list of interface references. Counted entries are held (an entry
// keeps a counted object alive); uncounted entries are plain references. Several lists of the
// schema model (grantees, role and group members, listener lists moved between lists) are of
// this kind. Hold one in an IInterfaceList.
#pragma once

#include <vector>

#include "uKLR_Exceptions.h"
#include "uKLR_Interface.h"

class TInterfaceList : public virtual TInterfacedObject {
public:
    int Count() const { return int(m_items.size()); }
    IInterface* Get(int i) const {
        CheckIndex(i);
        return m_items[size_t(i)].get();
    }
    IInterface* operator[](int i) const { return Get(i); }
    void Put(int i, IInterface* item) {
        CheckIndex(i);
        m_items[size_t(i)] = item;
    }
    int Add(IInterface* item) {
        m_items.emplace_back(item);
        return Count() - 1;
    }
    void Insert(int i, IInterface* item) {
        if (i < 0 || i > Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(i));
        m_items.insert(m_items.begin() + i, IPtr<IInterface>(item));
    }
    int IndexOf(IInterface* item) const {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].get() == item) return int(i);
        return -1;
    }
    // Removes the first entry of `item`; answers its former index, -1 when absent
    int Remove(IInterface* item) {
        const int i = IndexOf(item);
        if (i >= 0) m_items.erase(m_items.begin() + i);
        return i;
    }
    void Delete(int i) {
        CheckIndex(i);
        m_items.erase(m_items.begin() + i);
    }
    void Exchange(int a, int b) {
        CheckIndex(a);
        CheckIndex(b);
        std::swap(m_items[size_t(a)], m_items[size_t(b)]);
    }
    void Clear() { m_items.clear(); }
    // Empties the list without a word to its entries: for lists of uncounted objects (schema
    // objects) that may be freed before the list
    void Abandon() {
        for (auto& item : m_items) item.detach();
        m_items.clear();
    }
    void SetCapacity(int n) { m_items.reserve(size_t(n)); }

private:
    void CheckIndex(int i) const {
        if (i < 0 || i >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(i));
    }
    std::vector<IPtr<IInterface>> m_items;
};

using IInterfaceList = IPtr<TInterfaceList>;
