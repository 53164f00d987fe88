/*
 * Links a table view to its data set: pending edits are posted, the current cell follows the
 * record, and edited values are written through the model.
 */
#include "uResultGrid.h"

#include <QtCore/QMetaProperty>
#include <QtWidgets/QTableView>

#include "KPrompter.h"
#include "uKLR_DataSet.h"
#include "uKLR_DataSetModel.h"

void KLR_PostPendingEdit(KDataSet* dataSet) {
    if (dataSet && dataSet->Active() && (dataSet->State() == dsEdit || dataSet->State() == dsInsert)) dataSet->Post();
}

void KLR_GridFollowRow(QTableView* grid, int row, bool scroll) {
    if (!grid || !grid->model() || row < 0) return;
    // Without a current cell the column is -1, which qMax turns into the first column.
    const QModelIndex at = grid->model()->index(row, qMax(grid->currentIndex().column(), 0));
    grid->setCurrentIndex(at);
    if (scroll) grid->scrollTo(at);
}

void TDataSetCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    // The editor's user property is the one Qt marks as its value; "text" serves editors that
    // declare none.
    const QByteArray property = editor->metaObject()->userProperty().name();
    const QVariant value = editor->property(property.isEmpty() ? "text" : property.constData());
    // A refusal is shown only if the model is a KDataSetModel with an error text; otherwise it
    // passes silently.
    if (!model->setData(index, value, Qt::EditRole))
        if (auto* m = qobject_cast<KDataSetModel*>(model); m && !m->LastError().isEmpty())
            Prompter().MessageDlg(m->LastError(), mtError, mbOK, editor->window());
}
