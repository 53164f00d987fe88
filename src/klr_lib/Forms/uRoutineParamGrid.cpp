#include "uRoutineParamGrid.h"

#include <QtWidgets/QTableView>

#include "uDSAMessage.h"
#include "uKLR_DBInterfaces.h"

void TRoutineParamModel::Reload() {
    beginResetModel();
    endResetModel();
}

int TRoutineParamModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

QVariant TRoutineParamModel::data(const QModelIndex& index, int role) const {
    if (!ParameterAt(index.row())) return {};
    if (index.column() == 0) {
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::DisplayRole) return index.row() + 1;
        return {};
    }
    if (role == Qt::BackgroundRole) {
        // Rows count from 1: the first is an odd row
        const QColor& c = index.row() % 2 == 0 ? OddColor : EvenColor;
        return c.isValid() ? QVariant(c) : QVariant();
    }
    return {};
}

bool TRoutineParamModel::RoutineParamWritable(const QVariant& value, int role) {
    return role == Qt::EditRole && value.toString() != kRoutineParamSeparator;
}

void TRoutineParamModel::RowChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); }

bool RoutineParamDeleteConfirmed(IKLR_RoutineParameter* parameter, QChar quote, QWidget* parent) {
    if (!parameter) return false;
    if (parameter->IsNew()) return true;
    const QString text = QStringLiteral("Parameter ") + quote + parameter->GetName() + quote +
                         QStringLiteral(" isn't new! Are you sure you want to delete it?");
    return DSAIdentsMessageDlg(text, mtWarning, mbYesNoCancel, 0, QStringLiteral("editor.procedure.paramdrop"), mrYes, parent) == mrYes;
}

void RoutineParamGridGoTo(QTableView* grid, int row, int column, bool focus) {
    if (!grid || !grid->model()) return;
    const QModelIndex at = grid->model()->index(row, column);
    grid->setCurrentIndex(at);
    grid->scrollTo(at);
    if (focus) grid->setFocus();
}

void RoutineParamGridEndEdit(QTableView* grid) {
    // Moving the current cell commits and closes an open editor
    const QModelIndex current = grid->currentIndex();
    grid->setCurrentIndex(QModelIndex());
    grid->setCurrentIndex(current);
}
