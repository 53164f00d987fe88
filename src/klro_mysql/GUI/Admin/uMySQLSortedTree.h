// The lists and trees of the MySQL management windows that sort by a click on a column heading:
// a click on the sorted column reverses its direction, a click on another column sorts that one
// ascending. Until the first click the rows keep the order they were added in. Rows compare by
// their own operator< (a row class of the window's own gives its rules; plain rows compare their
// texts). Resort sorts again after the rows were rebuilt. Main thread only.
#pragma once

#include <QtWidgets/QTreeWidget>

class TMySortedTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit TMySortedTree(QWidget* parent = nullptr);

    // As a click on the heading of the column does
    void HeaderClicked(int column);
    // Sorts by the column last clicked; nothing before the first click
    void Resort();
    int SortColumn() const { return m_column; }
    bool SortAscending() const { return m_ascending; }

private:
    int m_column = -1;
    bool m_ascending = true;
};
