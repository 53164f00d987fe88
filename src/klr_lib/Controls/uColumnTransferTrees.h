#pragma once
// TColumnTransferTrees: the two column trees of the index pages and of the constraint pages'
// key sheets, with the ">", "<" and "<<" buttons between them. Each tree lists columns
// (TColumnTreeModel: "Name", "Field Type", "Not NULL" with its box); a double click, or the
// Enter key released, on a row does what ">" or "<" does. A move first calls the page's add or
// remove operation on the edited object; the row moves to the end of the other tree only when
// that operation agreed (true) and did not raise: an operation refusing a column (a nullable
// column for a primary key) shows its own message and answers false. Main thread only.

#include <functional>

#include <QtCore/QObject>

class IKLR_Column;
class QPushButton;
class QTreeView;
class QWidget;
class TColumnTreeModel;

class TColumnTransferTrees : public QObject {
    Q_OBJECT
public:
    using Operation = std::function<bool(IKLR_Column*)>;
    // `widths` of the three tree columns
    TColumnTransferTrees(QWidget* parent, const int (&widths)[3], const QString& buttonObject);

    void SetOperations(Operation add, Operation remove);
    void Clear();

    // ">": the focused available column; "<": the focused chosen column; "<<": every chosen
    // column from the last to the first
    void Add();
    void Remove();
    void RemoveAll();
    void SetEnabled(bool enabled);

    QTreeView* Available;
    QTreeView* Chosen;
    TColumnTreeModel* AvailableModel;
    TColumnTreeModel* ChosenModel;
    QPushButton* BtnAdd;
    QPushButton* BtnRemove;
    QPushButton* BtnRemoveAll;
    // The buttons in a column, for the page's layout
    QWidget* Buttons;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool MoveRow(QTreeView* from, int row);
    Operation m_add, m_remove;
};
