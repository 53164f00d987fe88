#pragma once
// TColumnTreeModel: the column lists of the index pages and of the constraint pages' unique and
// primary key sheets: one row per column, "Name", "Field Type" (the full type text) and "Not
// NULL" (a check box without text, drawn by TNotNullDelegate in KLR_CheckBoxRect). Computed
// columns are never offered. A page may show more than the name in the first column (the
// indexed prefix of a column) and may keep the rows in name order, without regard to case. The rows point at the table's column objects, which the page's
// table keeps alive while it is attached; the page refills the model when it attaches another.
// Main thread only.

#include <functional>
#include <vector>

#include <QtCore/QAbstractTableModel>
#include <QtWidgets/QStyledItemDelegate>

class IKLR_Column;
class TKLR_InterfaceList;

class TColumnTreeModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum { colName, colFieldType, colNotNull, ColumnCount };
    explicit TColumnTreeModel(QObject* parent = nullptr);

    // The columns of a list (a table's column list), computed ones left out; nullptr empties
    void SetColumns(TKLR_InterfaceList* columns);
    void SetColumns(const std::vector<IKLR_Column*>& columns);
    void Clear() { SetColumns(std::vector<IKLR_Column*>{}); }
    IKLR_Column* ColumnAt(int row) const;
    // Nullable columns in the grey text colour (the constraint page's unique sheet)
    void SetGreyNullable(bool on) { m_greyNullable = on; }
    // Columns that cannot be chosen in the grey text colour, besides the nullable ones above
    void SetGreyed(std::function<bool(IKLR_Column*)> greyed) { m_greyed = std::move(greyed); }
    // The second column's heading ("Field Type" unless set)
    void SetTypeHeading(const QString& heading) { m_typeHeading = heading; }
    // The first column's text of a column; unset: its name
    void SetNameText(std::function<QString(IKLR_Column*)> text) { m_nameText = std::move(text); }
    // Rows in name order without regard to case, a column appended put in its place
    void SetSorted(bool on) { m_sorted = on; }
    // The row of a column, or -1
    int RowOf(IKLR_Column* column) const;
    // Takes the row out (the transfer lists move it to the other list) and answers its column
    IKLR_Column* TakeRow(int row);
    // Appends a column at the end, or in its place when sorted (computed ones are refused: false)
    bool AppendColumn(IKLR_Column* column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<IKLR_Column*> m_columns;
    bool m_greyNullable = false;
    bool m_sorted = false;
    std::function<QString(IKLR_Column*)> m_nameText;
    std::function<bool(IKLR_Column*)> m_greyed;
    QString m_typeHeading = QStringLiteral("Field Type");
};

// Draws the "Not NULL" cells as a button-style check box in KLR_CheckBoxRect of the cell
class TNotNullDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
