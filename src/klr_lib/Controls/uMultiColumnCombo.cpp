/*
 * Fills a combo box whose popup is a table. The model and the table view are made once in the
 * constructor and stay; SetRows empties and refills the model, sizes the columns and then settles
 * the box's text or choice. SetCurrentRow works on the rows of the latest SetRows.
 */
#include "uMultiColumnCombo.h"

#include <algorithm>

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableView>

// The first match wins when entries differ only in case; the -1 for no match is also the row with
// which SetCurrentRow clears the choice.
int KLR_CurrentCollationRow(const QStringList& collations, const QString& current) {
    for (int i = 0; i < collations.size(); ++i)
        if (collations[i].compare(current, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TMultiColumnCombo::TMultiColumnCombo(QWidget* parent)
    : QComboBox(parent), m_model(new QStandardItemModel(this)), m_view(new QTableView(this)) {
    setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setMinimumSectionSize(17);
    m_view->verticalHeader()->setDefaultSectionSize(17);
    m_view->setShowGrid(false);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setView(m_view);
    setModelColumn(0);
}

void TMultiColumnCombo::SetRows(const TDropDownRows& rows) {
    // Read before the model is cleared, since emptying and refilling it can change the text of an
    // editable box.
    const QString text = currentText();
    m_model->clear();
    int columns = 1;
    for (const QStringList& r : rows.Rows)
        columns = std::max(columns, int(r.size()));
    columns = std::max(columns, int(rows.Headings.size()));
    // clear() also drops columns and headings, so both are set anew. The count is the longest row
    // or the heading list, and at least 1.
    m_model->setColumnCount(columns);
    if (!rows.Headings.isEmpty())
        m_model->setHorizontalHeaderLabels(rows.Headings);
    for (const QStringList& r : rows.Rows) {
        QList<QStandardItem*> items;
        for (int c = 0; c < columns; ++c) {
            auto* item = new QStandardItem;
            // A row shorter than the column count yields an empty text here, so each row gets a
            // full set of items.
            const QString cell = r.value(c);
            if (std::find(rows.CheckColumns.begin(), rows.CheckColumns.end(), c) != rows.CheckColumns.end()) {
                // Rows without a value there (the datatypes, the separator) show no box
                item->setCheckable(false);
                if (!cell.isEmpty())
                    item->setData(cell == QLatin1String("1") ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
            } else {
                item->setText(cell);
            }
            items << item;
        }
        m_model->appendRow(items);
    }
    m_view->horizontalHeader()->setVisible(!rows.Headings.isEmpty());
    int width = 0;
    // Widths beyond the last column are ignored.
    for (int c = 0; c < int(rows.Widths.size()) && c < columns; ++c) {
        m_view->setColumnWidth(c, rows.Widths[c]);
        width += rows.Widths[c];
    }
    if (rows.Widths.empty()) {
        // Without widths given, each column as wide as its longest entry, so that no name is cut
        m_view->resizeColumnsToContents();
        for (int c = 0; c < columns; ++c)
            width += m_view->columnWidth(c);
    }
    if (width > 0)
        m_view->setMinimumWidth(width + 4);
    if (rows.VisibleRows > 0)
        setMaxVisibleItems(rows.VisibleRows);
    // Adding the first row to an empty combo can make it current, so the old text is put back or
    // the choice cleared after the filling.
    if (isEditable())
        setEditText(text);
    else
        setCurrentIndex(-1);
}

void TMultiColumnCombo::SetCurrentRow(int row) {
    setCurrentIndex(row);
    if (row >= 0)
        m_view->scrollTo(m_model->index(row, 0));
}
