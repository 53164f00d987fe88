#include "uIBEditorMasks.h"

#include <algorithm>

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

TIBTransferLists::TIBTransferLists(Operation add, Operation remove, bool sorted)
    : m_add(std::move(add)), m_remove(std::move(remove)), m_sorted(sorted) {}

void TIBTransferLists::SetAvailable(std::vector<Entry> entries) {
    m_available = std::move(entries);
    if (m_sorted)
        std::stable_sort(m_available.begin(), m_available.end(),
                         [](const Entry& a, const Entry& b) { return a.Text.compare(b.Text, Qt::CaseInsensitive) < 0; });
}

void TIBTransferLists::SetChosen(std::vector<Entry> entries) {
    m_chosen = std::move(entries);
    if (m_sorted)
        std::stable_sort(m_chosen.begin(), m_chosen.end(),
                         [](const Entry& a, const Entry& b) { return a.Text.compare(b.Text, Qt::CaseInsensitive) < 0; });
}

void TIBTransferLists::Add(std::vector<int> indices) { Move(m_available, m_chosen, std::move(indices), m_add); }

void TIBTransferLists::Remove(std::vector<int> indices) { Move(m_chosen, m_available, std::move(indices), m_remove); }

void TIBTransferLists::RemoveAll() {
    while (!m_chosen.empty()) {
        const Entry entry = m_chosen.back();
        m_remove(entry);
        m_chosen.pop_back();
        Place(m_available, entry);
    }
}

void TIBTransferLists::Move(std::vector<Entry>& from, std::vector<Entry>& to, std::vector<int> indices,
                            const Operation& op) {
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    std::vector<Entry> moving;
    for (int i : indices)
        if (i >= 0 && i < int(from.size()))
            moving.push_back(from[i]);
    for (const Entry& entry : moving) {
        op(entry);  // may raise: the entry then stays where it is
        auto it = std::find(from.begin(), from.end(), entry);
        if (it != from.end())
            from.erase(it);
        Place(to, entry);
    }
}

void TIBTransferLists::Place(std::vector<Entry>& to, const Entry& entry) {
    if (!m_sorted) {
        to.push_back(entry);
        return;
    }
    auto it = std::upper_bound(to.begin(), to.end(), entry, [](const Entry& a, const Entry& b) {
        return a.Text.compare(b.Text, Qt::CaseInsensitive) < 0;
    });
    to.insert(it, entry);
}
