// What the result grids over a data set share, in the SQL editor and the simple SQL editor alike.
// The record commands (First, Prior, Next, Last, Insert, Refresh): a row being edited or
// inserted is posted before the data set moves, and after the step the grid's current cell
// follows to the data set's row, in the column it had; the data set's errors pass on to the
// caller, which shows them its way. The cell delegate: an edited cell's value goes through the
// data set's model, and a refused edit (a read-only result, a value of the wrong type) shows the
// library's message and changes nothing. Main thread only.
#pragma once

#include <QtWidgets/QStyledItemDelegate>

class KDataSet;
class QTableView;

// Posts the row being edited or inserted of an open data set (nothing for nil or a browsing one)
void KLR_PostPendingEdit(KDataSet* dataSet);
// The grid's current cell on the row (0-based), in the column it had (the first without one),
// scrolled into view where asked; nothing for a row below 0
void KLR_GridFollowRow(QTableView* grid, int row, bool scroll = false);

// The delegate of a grid over a KDataSetModel
class TDataSetCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};
