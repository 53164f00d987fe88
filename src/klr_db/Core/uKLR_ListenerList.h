// A list of listeners that never owns them, holds each once, and dispatches over a snapshot:
// listeners may register or unregister others (or themselves) while an event is being handed out,
// and a listener removed meanwhile is skipped. The list's lock is never held while a listener runs.
#pragma once

#include <algorithm>
#include <mutex>
#include <vector>

template <class L>
class KListenerList {
public:
    // Adds `l` at the end unless it is listed; answers whether it was added.
    bool Add(L* l) {
        std::lock_guard<std::mutex> g(m_mutex);
        if (std::find(m_items.begin(), m_items.end(), l) != m_items.end()) return false;
        m_items.push_back(l);
        return true;
    }
    // Removes an earlier registration of `l` and appends it.
    void MoveToEnd(L* l) {
        std::lock_guard<std::mutex> g(m_mutex);
        m_items.erase(std::remove(m_items.begin(), m_items.end(), l), m_items.end());
        m_items.push_back(l);
    }
    bool Remove(L* l) {
        std::lock_guard<std::mutex> g(m_mutex);
        auto it = std::remove(m_items.begin(), m_items.end(), l);
        const bool found = it != m_items.end();
        m_items.erase(it, m_items.end());
        return found;
    }
    void Clear() {
        std::lock_guard<std::mutex> g(m_mutex);
        m_items.clear();
    }
    bool Contains(L* l) const {
        std::lock_guard<std::mutex> g(m_mutex);
        return std::find(m_items.begin(), m_items.end(), l) != m_items.end();
    }
    int Count() const {
        std::lock_guard<std::mutex> g(m_mutex);
        return int(m_items.size());
    }
    std::vector<L*> Snapshot() const {
        std::lock_guard<std::mutex> g(m_mutex);
        return m_items;
    }

    // Calls f(listener) for each listener, first to last (or last to first), skipping those
    // removed while the dispatch runs.
    template <class F>
    void ForEach(F&& f, bool lastToFirst = false) const {
        std::vector<L*> snap = Snapshot();
        auto call = [&](L* l) {
            if (Contains(l)) f(l);
        };
        if (lastToFirst)
            for (auto it = snap.rbegin(); it != snap.rend(); ++it) call(*it);
        else
            for (L* l : snap) call(l);
    }

private:
    mutable std::mutex m_mutex;
    std::vector<L*> m_items;
};
