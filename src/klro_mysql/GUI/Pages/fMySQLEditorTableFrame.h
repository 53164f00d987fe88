#pragma once
// TfrmMySQLEditorTableFrame: the "Fields" page of the table editor for MySQL tables. One grid row
// per column of the attached table (TMySQLTableColumnModel), read from the column objects on
// demand and written straight into them; the page never builds SQL, the editor window asks the
// table for its statements when it saves. The first four grid columns stay in place while the
// others scroll; "Characterset" and "Collation" are shown only where the schema supports
// character sets (module feature 1, decided when the page is made).
//
// Below the grid, " Column Attributes" holds "Binary", "Unsigned" and "Zerofill" for the column
// of the current row: loaded and enabled for its datatype when the row becomes current, written
// back when the row is left, and written at once when the user clicks one.
//
// The commands change the table's column list in place: Add, Delete ("Last column can't be
// deleted."; a stored column asks under "editor.table.dropfield"), Duplicate (the copy named
// "<name>_COPY", outside the primary key); the Values cell's button and a double click on it
// open TfrmMySQLEditSetEnumValues. Columns dragged from the navigator's tree or an object list
// become new columns; a column of another server type is refused with "The source is not of the
// same database type.". The toolbar (GetToolbar) is the editor window's to dock.
//
// The table is attached, never owned. Main thread only.

#include <vector>

#include "fIBSEditorFrame.h"

class IKLR_Column;
class IKLR_MyColumn;
class IKLR_MyTable;
class IKLR_Table;
class QAction;
class QCheckBox;
class QDragEnterEvent;
class QDropEvent;
class QEvent;
class QGroupBox;
class TColumnGridDelegate;
class TColumnGridView;
class TFrozenColumnGrid;
class TMySQLTableColumnModel;
class TEditorDragMimeData;
struct TDragNavNode;
struct TDropDownRows;

class TfrmMySQLEditorTableFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmMySQLEditorTableFrame(QWidget* owner, IKLR_Schema* schema);
    ~TfrmMySQLEditorTableFrame() override;

    void AttachObject(IKLR_BaseInterface* object) override;
    void ObjectToGUI() override;
    void DisableGUI() override { SetGuiEnabled(false); }
    void EnableGUI() override { SetGuiEnabled(true); }
    // Ends a pending cell edit, so that the text being typed reaches the column
    void BeforeSave() override;
    QToolBar* GetToolbar() override;
    void SetGuiEnabled(bool enabled);

    IKLR_MyTable* Table() const { return m_table; }
    TMySQLTableColumnModel* Model() const { return m_model; }
    TFrozenColumnGrid* Grid() const { return m_grid; }
    int CurrentRow() const;
    void SetCurrentRow(int row, int gridColumn = 3);
    IKLR_Column* CurrentColumn() const;

    // The commands
    void AddColumn();
    void DeleteColumn();
    void DuplicateColumn();
    // The value dialog for a row's SET or ENUM column; true when the values changed
    bool EditValues(int row);
    void DropNavigatorNode(const TDragNavNode& node);
    void DropObjects(const std::vector<IKLR_BaseInterface*>& objects);
    // One dragged column as a new column; false (after the error) when it is of another server type
    bool AddColumnFrom(IKLR_Column* source);

    // What a drop-down cell lists (grid columns 4, 10, 11, 12)
    TDropDownRows DropDownRows(int row, int gridColumn, int* currentRow) const;

    // The controls, reachable for the window and for tests
    TColumnGridView* tsgFixed;
    TColumnGridView* tsgTable;
    QGroupBox* gbColumnAttributes;
    QCheckBox* cbBinary;
    QCheckBox* cbUnsigned;
    QCheckBox* cbZerofill;
    QToolBar* pnlToolbar;
    QAction* aAddColumn;
    QAction* aDelColumn;
    QAction* aColumnDuplicate;
    QAction* aFieldSpecials;
    QAction* aColumnUp;
    QAction* aColumnDown;

protected:
    void AfterCreate() override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A drag over the page or its grid's viewports; true when it was one
    bool DragEvent(QEvent* event);
    IKLR_Table* Relation() const;
    void EndEdit();
    void ShowNewLastRow();
    IKLR_Column* NewColumn();
    // The strip: the boxes into the column they show, then from the column of `row`
    void StripRowChanged(int row);
    void EnableStrip(IKLR_MyColumn* column);
    void StripClicked();

    IKLR_MyTable* m_table = nullptr;
    TMySQLTableColumnModel* m_model;
    TColumnGridDelegate* m_delegate;
    TFrozenColumnGrid* m_grid;
    IKLR_MyColumn* m_stripColumn = nullptr;  // the column the boxes show
};
