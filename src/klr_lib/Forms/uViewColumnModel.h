#pragma once
// The column grid of the view pages: a view's columns, one row each, shown from the view
// (nothing kept here). The pages add, delete and move the columns in the view and reload.

#include <QtCore/QAbstractTableModel>
#include <QtGui/QColor>

class IKLR_Column;
class IKLR_View;

// The view's columns: the row number and the name (editable; an edit renames the column).
// Rows from the second column on are painted in the odd- and even-row colours.
class TViewColumnModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TViewColumnModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void SetView(IKLR_View* view);
    void Reload();
    IKLR_Column* Column(int row) const;
    QColor OddColor, EvenColor;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    IKLR_View* m_view = nullptr;
};
