/*
 * Presents a view's column list as a two-column table and writes name edits straight back to the
 * view's columns. Each call looks the column up again by row, so the model holds only a pointer to
 * the view, which must stay alive until SetView replaces it. Changes made to the list from outside
 * show correctly only after Reload.
 */
#include "uViewColumnModel.h"

#include <QtWidgets/QApplication>

#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"


void TViewColumnModel::SetView(IKLR_View* view) {
    beginResetModel();
    m_view = view;
    endResetModel();
}

void TViewColumnModel::Reload() {
    // The list has already changed by now, so a full reset is announced rather than single rows;
    // attached views lose their selection and current cell.
    beginResetModel();
    endResetModel();
}

IKLR_Column* TViewColumnModel::Column(int row) const {
    TKLR_InterfaceList* columns = m_view ? m_view->GetColumns() : nullptr;
    if (!columns || row < 0 || row >= columns->Count()) return nullptr;
    return Supports<IKLR_Column>(columns->Get(row));
}

int TViewColumnModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !m_view) return 0;
    TKLR_InterfaceList* columns = m_view->GetColumns();
    return columns ? columns->Count() : 0;
}

QVariant TViewColumnModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (index.column() == 0) {
        if (role == Qt::DisplayRole) return index.row() + 1;
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::BackgroundRole) return QApplication::palette().button();
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole) return Column(index.row()) ? Column(index.row())->GetName() : QString();
    if (role == Qt::BackgroundRole) {
        // Data rows count from 1: the first is an odd row
        const QColor& c = index.row() % 2 == 0 ? OddColor : EvenColor;
        // Row 0 is shown as number 1 and takes OddColor, row 1 takes EvenColor. An unset colour
        // falls through, which leaves the background to the grid.
        if (c.isValid()) return c;
    }
    return {};
}

QVariant TViewColumnModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return section == 1 ? QStringLiteral("Column Name") : QString();
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TViewColumnModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 1 && m_view) f |= Qt::ItemIsEditable;
    return f;
}

bool TViewColumnModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || index.column() != 1) return false;
    IKLR_Column* column = Column(index.row());
    if (!column) return false;
    const QString name = value.toString();
    // An unchanged name is reported as not set, so closing the editor without a change neither
    // renames the column nor signals one.
    if (name == column->GetName()) return false;
    column->SetName(name);
    emit dataChanged(index, index);
    return true;
}

