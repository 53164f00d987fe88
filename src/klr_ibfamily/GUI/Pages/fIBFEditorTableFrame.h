#pragma once
// TfrmIBFEditorTableFrame: the columns page of the table editor for the tables of a family module
// (each module names its own page over it). One grid row per column of the attached table, read
// from the column objects on demand (TIBFTableColumnModel, over the module's table access) and
// written straight into them: the page never builds DDL, the editor
// window asks the table for its statements when it saves. The four leading grid columns (row
// number, specials mark, name, type) stay in place while the others scroll.
//
// The page's commands change the table's column list in place: add, delete (asking under
// "editor.table.dropfield" for a column already on the server), move up and down, duplicate
// (TfrmDuplicateField), column specials (TfrmFieldSpecials), the computed-by dialog, and the
// description panel's toggle (kept in "TableEditorShowColumnDescription"). Columns dragged from
// the navigator's tree (DropNavigatorNode) or from an object list such as the describe pane's rows
// (DropObjects) become new columns. The toolbar (GetToolbar) is the
// editor window's to dock.
//
// The table is attached, never owned; the window attaches nullptr before it lets the table go.
// A setter that refuses a value raises out of the edit; the page does not catch it, so the
// message reaches the user and the column keeps its value. Main thread only.

#include <vector>

#include "fIBSEditorFrame.h"

class IKLR_Column;
class IKLR_Table;
class QAction;
class QDragEnterEvent;
class QDropEvent;
class QEvent;
class QLabel;
class QPlainTextEdit;
class QSplitter;
class QToolButton;
class TColumnDescriptionLink;
class TColumnGridView;
class TFrozenColumnGrid;
using TIBColumnGridView = TColumnGridView;
class TIBFColumnMethods;
class TIBFTableAccess;
class TIBFTableColumnModel;
class TIBTableGridDelegate;
struct TDragNavNode;
struct TDropDownRows;
using TIBDropDownRows = TDropDownRows;

class TfrmIBFEditorTableFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    // The page takes the model (made over the module's table access) as its child
    TfrmIBFEditorTableFrame(QWidget* owner, IKLR_Schema* schema, TIBFTableColumnModel* model);
    ~TfrmIBFEditorTableFrame() override;

    void AttachObject(IKLR_BaseInterface* object) override;
    void ObjectToGUI() override;
    void DisableGUI() override { SetGUIEnabled(false); }
    void EnableGUI() override { SetGUIEnabled(true); }
    // Ends a pending cell edit, so that the text being typed reaches the column
    void BeforeSave() override;
    QToolBar* GetToolbar() override;
    void SetGUIEnabled(bool enabled);

    IKLR_Table* Table() const { return m_table; }
    TIBFTableColumnModel* Model() const { return m_model; }
    const TIBFTableAccess& Access() const;
    TIBTableGridDelegate* Delegate() const { return m_delegate; }
    // The grid's current model row (-1 for none) and its column object
    int CurrentRow() const;
    void SetCurrentRow(int modelRow, int gridColumn = 3);
    TIBFColumnMethods* CurrentColumn() const;

    // The commands
    void AddColumn();
    void DeleteColumn();
    void MoveColumnUp();
    void MoveColumnDown();
    void DuplicateColumn();
    void ColumnSpecials();
    // The computed-by dialog for a model row; true when the column's expression changed
    bool EditComputedBy(int modelRow);
    void ShowDescription(bool shown);
    // The "Column Name" heading's click: table order, ascending, descending, table order
    void CycleNameOrder();
    // A node dragged from the navigator's tree: a column folder's columns, a table's or view's
    // columns, or one column, each as a new column at the end
    void DropNavigatorNode(const TDragNavNode& node);
    // The rows of an object list (the describe pane's): each column among them as a new column, in
    // order, until one is refused
    void DropObjects(const std::vector<IKLR_BaseInterface*>& objects);
    // One dragged column as a new column; false (after the error) when it is of another server type
    bool AddColumnFrom(IKLR_Column* source);

    // What a drop-down cell lists (grid columns 4, 8, 11, 12, 13)
    TIBDropDownRows DropDownRows(int modelRow, int gridColumn, int* currentRow) const;

    // The controls, reachable for the window and for tests
    TIBColumnGridView* tsgTable;   // the scrolling columns
    TIBColumnGridView* tsgFixed;   // the four frozen columns
    QWidget* pnlColumnDescription;
    QLabel* lblColumnDescription;
    QPlainTextEdit* memFieldDescription;
    QSplitter* splitColumnDescription;
    QToolBar* pnlToolbar;
    QToolButton* btnColumnDescription;
    QAction* aAddColumn;
    QAction* aDelColumn;
    QAction* aColumnUp;
    QAction* aColumnDown;
    QAction* aColumnDuplicate;
    QAction* aFieldSpecials;
    QAction* aToggleDescription;

protected:
    void AfterCreate() override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A drag over the page or its grid's viewports; true when it was one
    bool DragEvent(QEvent* event);
    void EndEdit();
    void ShowNewLastRow();
    void Repaint();
    void SetGridEnabled(bool enabled);
    void MoveColumn(bool up);
    TIBFColumnMethods* NewColumn();

    IKLR_Table* m_table = nullptr;
    TIBFTableColumnModel* m_model;
    TIBTableGridDelegate* m_delegate;
    TColumnDescriptionLink* m_description = nullptr;
    TFrozenColumnGrid* m_grid = nullptr;
};
