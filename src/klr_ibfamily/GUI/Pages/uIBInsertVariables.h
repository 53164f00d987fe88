// The order logic of the insert-variables dialog, without widgets: the rows of the given
// variables (alphabetically or as declared), which are ticked, and the order numbers the ticked
// ones carry (1 to n in the order of ticking, or, after a move or select-all, in the order
// shown). The variables are not owned: the caller's list outlives the dialog.
#pragma once

#include <vector>

#include <QtCore/QString>

struct TDebugVariable;

class TIBInsertVariablesOrder {
public:
    explicit TIBInsertVariablesOrder(std::vector<const TDebugVariable*> variables);

    struct Row {
        const TDebugVariable* Variable = nullptr;
        bool Ticked = false;
        int Order = -1;  // 1..n for ticked rows, -1 for the others
    };
    // Refills the rows, sorted by name (any case) or as given; clears every tick
    void SetSorting(bool alphabetically);
    const std::vector<Row>& Rows() const { return m_rows; }
    int TickedCount() const { return m_count; }
    // Ticking gives the row the next number; unticking closes the gap behind it
    void SetTicked(int row, bool ticked);
    void SelectAll();
    void SelectNone();
    // The row one place up or down (not past either end), then renumbered; answers its new row
    int MoveUp(int row);
    int MoveDown(int row);
    // Numbers the ticked rows in the order shown
    void Recount();
    // The ticked variables by their numbers
    std::vector<const TDebugVariable*> Selected() const;

private:
    std::vector<const TDebugVariable*> m_given;
    std::vector<Row> m_rows;
    int m_count = 0;
};
