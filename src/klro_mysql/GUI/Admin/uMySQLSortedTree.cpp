/*
 * Keeps a tree sorted by the heading last clicked and lets its owner repeat that sort after
 * refilling it. The click handler updates column and direction, then hands over to the sort, which
 * does nothing until a column was chosen.
 */
#include "uMySQLSortedTree.h"

#include <vector>

#include <QtWidgets/QHeaderView>

TMySortedTree::TMySortedTree(QWidget* parent) : QTreeWidget(parent) {
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    connect(header(), &QHeaderView::sectionClicked, this, &TMySortedTree::HeaderClicked);
}

void TMySortedTree::HeaderClicked(int column) {
    if (column == m_column) {
        m_ascending = !m_ascending;
    } else {
        m_column = column;
        m_ascending = true;
    }
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(column, m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    Resort();
}

void TMySortedTree::Resort() {
    if (m_column < 0) return;
    // Sorting moves the rows; what was open stays open with its row
    std::vector<QTreeWidgetItem*> open;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isExpanded()) open.push_back(topLevelItem(i));
    // Listeners hear nothing of the reordering or of the rows being expanded again below.
    const QSignalBlocker block(this);
    sortItems(m_column, m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    for (QTreeWidgetItem* row : open) row->setExpanded(true);
}
