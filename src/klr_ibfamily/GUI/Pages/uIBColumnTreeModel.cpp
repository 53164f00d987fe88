/*
 * Shows a list of columns as a flat, read-only table of name, type and a "Not NULL" box. Computed
 * columns are turned away both when the list is set and when one is appended, so the rows hold
 * none at the time they enter. TakeRow and AppendColumn together carry a row from one model to
 * another, and the delegate paints the box from the check state that data returns.
 */
#include "uIBColumnTreeModel.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

#include "uIBEditorMasks.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"

TIBColumnTreeModel::TIBColumnTreeModel(QObject* parent) : QAbstractTableModel(parent) {}

// A null list empties the model, and entries that are not columns are skipped. The overload below
// does the filtering and the reset.
void TIBColumnTreeModel::SetColumns(TKLR_InterfaceList* columns) {
    std::vector<IKLR_Column*> list;
    if (columns)
        for (int i = 0; i < columns->Count(); ++i)
            if (auto* c = Supports<IKLR_Column>(columns->Get(i)))
                list.push_back(c);
    SetColumns(list);
}

void TIBColumnTreeModel::SetColumns(const std::vector<IKLR_Column*>& columns) {
    // The reset makes attached views drop their selection and current row.
    beginResetModel();
    m_columns.clear();
    for (IKLR_Column* c : columns)
        if (c && !c->GetIsComputed())
            m_columns.push_back(c);
    endResetModel();
}

IKLR_Column* TIBColumnTreeModel::ColumnAt(int row) const {
    // Any row out of range gives nullptr, which TakeRow and data rely on instead of checking the
    // range themselves.
    return row >= 0 && row < int(m_columns.size()) ? m_columns[row] : nullptr;
}

// Compares pointers, not names: another object for the same column is not found and gives -1.
int TIBColumnTreeModel::RowOf(IKLR_Column* column) const {
    for (int i = 0; i < int(m_columns.size()); ++i)
        if (m_columns[i] == column)
            return i;
    return -1;
}

IKLR_Column* TIBColumnTreeModel::TakeRow(int row) {
    IKLR_Column* c = ColumnAt(row);
    if (!c)
        return nullptr;
    // The views must hear of the removal before the vector changes, or their stored indexes would
    // no longer match the rows.
    beginRemoveRows({}, row, row);
    m_columns.erase(m_columns.begin() + row);
    endRemoveRows();
    return c;
}

bool TIBColumnTreeModel::AppendColumn(IKLR_Column* column) {
    if (!column || column->GetIsComputed())
        return false;
    // The new row's number is the size before the insertion: with four columns present it is row
    // 4.
    const int row = int(m_columns.size());
    beginInsertRows({}, row, row);
    m_columns.push_back(column);
    endInsertRows();
    return true;
}

// A valid parent has no children; without the zero a tree view would find the whole list again
// beneath each row.
int TIBColumnTreeModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

int TIBColumnTreeModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TIBColumnTreeModel::data(const QModelIndex& index, int role) const {
    IKLR_Column* c = index.isValid() ? ColumnAt(index.row()) : nullptr;
    if (!c)
        return {};
    // With greying on, a nullable column's name and type take the disabled text colour, while the
    // row stays selectable.
    if (role == Qt::ForegroundRole && m_greyNullable && index.column() != colNotNull && !c->GetNotNULL())
        return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    switch (index.column()) {
    case colName:
        return role == Qt::DisplayRole ? QVariant(c->GetName()) : QVariant();
    case colFieldType:
        return role == Qt::DisplayRole ? QVariant(c->GetDatatypeStringFull()) : QVariant();
    case colNotNull:
        // This column answers with a check state and no text; the delegate tells its cells apart
        // by that.
        return role == Qt::CheckStateRole ? QVariant(c->GetNotNULL() ? Qt::Checked : Qt::Unchecked) : QVariant();
    default:
        return {};
    }
}

QVariant TIBColumnTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case colName:
        return QStringLiteral("Name");
    case colFieldType:
        return QStringLiteral("Field Type");
    case colNotNull:
        return QStringLiteral("Not NULL");
    default:
        return {};
    }
}

Qt::ItemFlags TIBColumnTreeModel::flags(const QModelIndex& index) const {
    // Without the user-checkable flag a click on the box cannot change it.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void TIBNotNullDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QVariant state = index.data(Qt::CheckStateRole);
    if (!state.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    // The item panel goes first so that the selection background lies under the box.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, option.widget);
    QStyleOptionButton box;
    box.rect = IBCheckBoxRect(option.rect);
    box.state = QStyle::State_Enabled | (state.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
    style->drawControl(QStyle::CE_CheckBox, &box, painter, option.widget);
}
