// Collected validation and syntax-check messages: texts, each with its message level.
#pragma once

#include <vector>

#include <QtCore/QString>

#include "uKLR_DBTypes.h"

class TMessageList {
public:
    int Count() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    const QString& Strings(int i) const { return m_items.at(size_t(i)).Text; }
    TMessageLevel Level(int i) const { return m_items.at(size_t(i)).Level; }
    int Add(TMessageLevel level, const QString& text) {
        m_items.push_back({text, level});
        return Count() - 1;
    }
    // Appends every message of `other` with its level, in order
    void AddStrings(const TMessageList& other) {
        m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
    }
    void Clear() { m_items.clear(); }
    // The highest level present; mlMessage when empty
    TMessageLevel MaxLevel() const {
        TMessageLevel m = mlMessage;
        for (const auto& e : m_items) if (e.Level > m) m = e.Level;
        return m;
    }
    bool HasLevel(TMessageLevel level) const {
        for (const auto& e : m_items) if (e.Level == level) return true;
        return false;
    }

private:
    struct Entry {
        QString Text;
        TMessageLevel Level;
    };
    std::vector<Entry> m_items;
};
