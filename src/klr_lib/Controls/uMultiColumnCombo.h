#pragma once
// TMultiColumnCombo: the editor pages' drop-down of several columns: a QComboBox whose popup is
// a QTableView with headings, fixed column widths and check-box columns, filled from a
// TDropDownRows that the page builds afresh each time the drop-down opens. Choosing a row puts
// its first column into the box; an editable box also takes typed text. Main thread only.

#include <QtWidgets/QComboBox>

#include "uDropDownRows.h"

class QStandardItemModel;
class QTableView;

class TMultiColumnCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TMultiColumnCombo(QWidget* parent = nullptr);

    // Replaces the rows (the box's text is kept when editable)
    void SetRows(const TDropDownRows& rows);
    // Makes `row` the current row and scrolls it into view; -1 clears the choice
    void SetCurrentRow(int row);
    QTableView* PopupView() const { return m_view; }
    QStandardItemModel* RowModel() const { return m_model; }

private:
    QStandardItemModel* m_model;
    QTableView* m_view;
};
