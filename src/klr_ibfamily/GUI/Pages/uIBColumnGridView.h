#pragma once
// TIBColumnGridView: a view of the table page's column grid. It ends a pending cell edit on
// request (EndEdit: the typed text reaches the column, as before a save or a command), and a
// double click on a "Computed By" cell runs the page's dialog instead of opening the cell's
// editor. Main thread only.

#include <functional>

#include <QtWidgets/QTableView>

class TIBColumnGridView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    using QTableView::edit;
    // Commits and closes the editor that is open, if any
    void EndEdit();
    std::function<void(const QModelIndex&)> OnComputedByDoubleClick;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
};
