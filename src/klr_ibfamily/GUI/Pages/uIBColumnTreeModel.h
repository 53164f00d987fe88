#pragma once
// TIBColumnTreeModel: the column lists of the index page and of the constraint page's unique and
// primary key sheet: one row per column, "Name", "Field Type" (the full type text) and "Not
// NULL" (a check box without text, drawn by TIBNotNullDelegate in IBCheckBoxRect). Computed
// columns are never offered. The rows point at the table's column objects, which the page's
// table keeps alive while it is attached; the page refills the model when it attaches another.
// Main thread only.

#include <vector>

#include <QtCore/QAbstractTableModel>
#include <QtWidgets/QStyledItemDelegate>

class IKLR_Column;
class TKLR_InterfaceList;

class TIBColumnTreeModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum { colName, colFieldType, colNotNull, ColumnCount };
    explicit TIBColumnTreeModel(QObject* parent = nullptr);

    // The columns of a list (a table's column list), computed ones left out; nullptr empties
    void SetColumns(TKLR_InterfaceList* columns);
    void SetColumns(const std::vector<IKLR_Column*>& columns);
    void Clear() { SetColumns(std::vector<IKLR_Column*>{}); }
    IKLR_Column* ColumnAt(int row) const;
    // Nullable columns in the grey text colour (the constraint page's unique sheet)
    void SetGreyNullable(bool on) { m_greyNullable = on; }
    // The row of a column, or -1
    int RowOf(IKLR_Column* column) const;
    // Takes the row out (the transfer lists move it to the other list) and answers its column
    IKLR_Column* TakeRow(int row);
    // Appends a column at the end (computed ones are refused: false)
    bool AppendColumn(IKLR_Column* column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<IKLR_Column*> m_columns;
    bool m_greyNullable = false;
};

// Draws the "Not NULL" cells as a button-style check box in IBCheckBoxRect of the cell
class TIBNotNullDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
