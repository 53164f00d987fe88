/*
 * Presents a flat vector of column pointers as a three-column table and reads names, types and
 * flags from the column objects each time a view asks. SetColumns replaces the vector and
 * AppendColumn adds to it; both leave out null and computed columns. When sorting is on, both use
 * the same comparison, which AppendColumn's binary search depends on. TNotNullDelegate recognises
 * the cells it has to draw by their check state.
 */
#include "uColumnTreeModel.h"

#include <algorithm>

#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

#include "uEditorMasks.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"

TColumnTreeModel::TColumnTreeModel(QObject* parent) : QAbstractTableModel(parent) {}

void TColumnTreeModel::SetColumns(TKLR_InterfaceList* columns) {
    std::vector<IKLR_Column*> list;
    // A null list leaves the vector empty, and the call below still resets the model, so the views
    // are emptied.
    if (columns)
        for (int i = 0; i < columns->Count(); ++i)
            if (auto* c = Supports<IKLR_Column>(columns->Get(i)))
                list.push_back(c);
    SetColumns(list);
}

void TColumnTreeModel::SetColumns(const std::vector<IKLR_Column*>& columns) {
    beginResetModel();
    m_columns.clear();
    for (IKLR_Column* c : columns)
        if (c && !c->GetIsComputed())
            m_columns.push_back(c);
    if (m_sorted)
        std::stable_sort(m_columns.begin(), m_columns.end(), [](IKLR_Column* a, IKLR_Column* b) {
            return QString::compare(a->GetName(), b->GetName(), Qt::CaseInsensitive) < 0;
        });
    endResetModel();
}

IKLR_Column* TColumnTreeModel::ColumnAt(int row) const {
    // TakeRow and data rely on nullptr for a row out of range instead of checking it themselves.
    return row >= 0 && row < int(m_columns.size()) ? m_columns[row] : nullptr;
}

int TColumnTreeModel::RowOf(IKLR_Column* column) const {
    for (int i = 0; i < int(m_columns.size()); ++i)
        if (m_columns[i] == column)
            return i;
    return -1;
}

IKLR_Column* TColumnTreeModel::TakeRow(int row) {
    IKLR_Column* c = ColumnAt(row);
    if (!c)
        return nullptr;
    // Views must hear of the removal while the row still exists, hence the begin call before the
    // erase. Only the pointer leaves the vector; the column object is not deleted.
    beginRemoveRows({}, row, row);
    m_columns.erase(m_columns.begin() + row);
    endRemoveRows();
    return c;
}

bool TColumnTreeModel::AppendColumn(IKLR_Column* column) {
    if (!column || column->GetIsComputed())
        return false;
    int row = int(m_columns.size());
    // Finds the place after names that compare equal: with rows "a" and "C", "B" goes to row 1 and
    // "c" to row 2.
    if (m_sorted)
        row = int(std::upper_bound(m_columns.begin(), m_columns.end(), column,
                                   [](IKLR_Column* a, IKLR_Column* b) {
                                       return QString::compare(a->GetName(), b->GetName(), Qt::CaseInsensitive) < 0;
                                   }) -
                  m_columns.begin());
    beginInsertRows({}, row, row);
    m_columns.insert(m_columns.begin() + row, column);
    endInsertRows();
    return true;
}

// A valid parent is a cell, and cells have no children; without the 0 a tree view would find the
// same rows again below each row.
int TColumnTreeModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

int TColumnTreeModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TColumnTreeModel::data(const QModelIndex& index, int role) const {
    IKLR_Column* c = index.isValid() ? ColumnAt(index.row()) : nullptr;
    if (!c)
        return {};
    // Requests for a colour that fail this test reach the switch and get an empty value, which
    // leaves the view its normal colour.
    if (role == Qt::ForegroundRole && index.column() != colNotNull &&
        ((m_greyNullable && !c->GetNotNULL()) || (m_greyed && m_greyed(c))))
        return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    switch (index.column()) {
    case colName:
        return role == Qt::DisplayRole ? QVariant(m_nameText ? m_nameText(c) : c->GetName()) : QVariant();
    case colFieldType:
        return role == Qt::DisplayRole ? QVariant(c->GetDatatypeStringFull()) : QVariant();
    case colNotNull:
        // Other roles get no value, so the cell has no text.
        return role == Qt::CheckStateRole ? QVariant(c->GetNotNULL() ? Qt::Checked : Qt::Unchecked) : QVariant();
    default:
        return {};
    }
}

QVariant TColumnTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case colName:
        return QStringLiteral("Name");
    case colFieldType:
        return m_typeHeading;
    case colNotNull:
        return QStringLiteral("Not NULL");
    default:
        return {};
    }
}

Qt::ItemFlags TColumnTreeModel::flags(const QModelIndex& index) const {
    // ItemIsUserCheckable is left out, so a click does not toggle the box.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void TNotNullDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QVariant state = index.data(Qt::CheckStateRole);
    if (!state.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    // The cell's panel goes first so that the selection background lies under the box.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, option.widget);
    QStyleOptionButton box;
    box.rect = KLR_CheckBoxRect(option.rect);
    box.state = QStyle::State_Enabled | (state.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
    style->drawControl(QStyle::CE_CheckBox, &box, painter, option.widget);
}
