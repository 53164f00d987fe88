#include "uIBInsertVariables.h"

#include <algorithm>

#include "uDebugBase.h"

TIBInsertVariablesOrder::TIBInsertVariablesOrder(std::vector<const TDebugVariable*> variables) : m_given(std::move(variables)) {
    SetSorting(true);
}

void TIBInsertVariablesOrder::SetSorting(bool alphabetically) {
    std::vector<const TDebugVariable*> shown = m_given;
    if (alphabetically)
        std::stable_sort(shown.begin(), shown.end(),
                         [](const TDebugVariable* a, const TDebugVariable* b) { return Debug_SortVariablesAlpha(a, b) < 0; });
    m_rows.clear();
    for (const TDebugVariable* v : shown) m_rows.push_back({v, false, -1});
    m_count = 0;
}

void TIBInsertVariablesOrder::SetTicked(int row, bool ticked) {
    if (row < 0 || row >= int(m_rows.size()) || m_rows[size_t(row)].Ticked == ticked) return;
    Row& r = m_rows[size_t(row)];
    if (ticked) {
        r.Ticked = true;
        r.Order = ++m_count;
        return;
    }
    for (Row& other : m_rows)
        if (other.Order > r.Order) --other.Order;
    r.Ticked = false;
    r.Order = -1;
    --m_count;
}

void TIBInsertVariablesOrder::SelectAll() {
    for (Row& r : m_rows) r.Ticked = true;
    Recount();
}

void TIBInsertVariablesOrder::SelectNone() {
    for (Row& r : m_rows) r.Ticked = false;
    Recount();
}

int TIBInsertVariablesOrder::MoveUp(int row) {
    if (row <= 0 || row >= int(m_rows.size())) return row;
    std::swap(m_rows[size_t(row)], m_rows[size_t(row - 1)]);
    Recount();
    return row - 1;
}

int TIBInsertVariablesOrder::MoveDown(int row) {
    if (row < 0 || row + 1 >= int(m_rows.size())) return row;
    std::swap(m_rows[size_t(row)], m_rows[size_t(row + 1)]);
    Recount();
    return row + 1;
}

void TIBInsertVariablesOrder::Recount() {
    m_count = 0;
    for (Row& r : m_rows) r.Order = r.Ticked ? ++m_count : -1;
}

std::vector<const TDebugVariable*> TIBInsertVariablesOrder::Selected() const {
    std::vector<const TDebugVariable*> out;
    for (int n = 1; n <= m_count; ++n)
        for (const Row& r : m_rows)
            if (r.Ticked && r.Order == n) {
                out.push_back(r.Variable);
                break;
            }
    return out;
}
