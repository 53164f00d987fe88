/*
 * Commits an open cell editor on demand and hands the double click on one column to a page
 * callback, never opening an editor for it.
 */
#include "uIBColumnGridView.h"

#include "uIBTableGridRules.h"

void TIBColumnGridView::EndEdit() {
    if (state() != EditingState) return;
    QWidget* editor = indexWidget(currentIndex());
    if (!editor) return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool TIBColumnGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // The grid rules number the columns one higher than the model does.
    if (trigger == DoubleClicked && index.isValid() && index.column() + 1 == IBTableGrid::colComputedBy) {
        if (OnComputedByDoubleClick) OnComputedByDoubleClick(index);
        return false;
    }
    return QTableView::edit(index, trigger, event);
}
