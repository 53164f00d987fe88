#pragma once
// TfrmMSQLEditorTableFrame: the column page of the table editor for SQL Server tables. One grid
// row per column of the attached table (TMSQLTableColumnModel), read from the column objects on
// demand and written straight into them; the page never builds SQL, the editor window asks the
// table for its statements when it saves. The first four grid columns stay in place while the
// others scroll. What the server has decides which columns show: "Collation" from SQL Server
// 2000, "XML Schema Collection" on 2005, "Computed By" from 7.0, the description panel from
// 2000 (opened as the user last left it).
//
// The commands change the table's column list in place: Add, Delete ("Last column can't be
// deleted.", "Can't delete Primary Key column - drop the Primary Key first.", a stored column
// asks under "editor.table.dropfield"), Duplicate (the copy named "<name>_COPY", outside the
// primary key), Up and Down (new tables only). The Computed By cell's button and a double click
// on it open the expression dialog, the Identity cell's button the identity dialog
// (TfrmMSQLIdentity). Columns dragged from the navigator's tree or an object list become new
// columns; a column of another server type is refused with "The source is not of the same
// database type." and a user type is kept only from the same database session. The toolbar
// (GetToolbar) is the editor window's to dock.
//
// The table is attached, never owned. Main thread only.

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
class TMSQLTableColumnModel;
class TMSQLTableGridDelegate;
struct TDropDownRows;

class TfrmMSQLEditorTableFrame : public TfrmIBSEditorFrame {
    Q_OBJECT
public:
    TfrmMSQLEditorTableFrame(QWidget* owner, IKLR_Schema* schema);
    ~TfrmMSQLEditorTableFrame() override;

    void AttachObject(IKLR_BaseInterface* object) override;
    void ObjectToGUI() override;
    void DisableGUI() override { SetGuiEnabled(false); }
    void EnableGUI() override { SetGuiEnabled(true); }
    // Ends a pending cell edit, so that the text being typed reaches the column
    void BeforeSave() override;
    QToolBar* GetToolbar() override;
    void SetGuiEnabled(bool enabled);

    IKLR_Table* Table() const { return m_table; }
    TMSQLTableColumnModel* Model() const { return m_model; }
    TMSQLTableGridDelegate* Delegate() const { return m_delegate; }
    TFrozenColumnGrid* Grid() const { return m_grid; }
    int CurrentRow() const;
    void SetCurrentRow(int row, int gridColumn = 3);
    IKLR_Column* CurrentColumn() const;

    // The commands
    void AddColumn();
    void DeleteColumn();
    void DuplicateColumn();
    void FieldUp(int index);
    void FieldDown(int index);
    // The expression dialog for a row's column; true when the expression changed
    bool ComputedByClick(int row);
    // The identity dialog for a row's column; true when it was confirmed
    bool IdentityDetailsClick(int row);
    void DropObjects(const std::vector<IKLR_BaseInterface*>& objects);
    // One dragged column as a new column; false (after the error) when it is of another server type
    bool CreateNewColumnFromColumn(IKLR_Column* source);

    // What a drop-down cell lists (grid columns 4, 10, 11, 12)
    TDropDownRows DropDownRows(int row, int gridColumn, int* currentRow) const;

    // The controls, reachable for the window and for tests
    TColumnGridView* tsgFixed;
    TColumnGridView* tsgTable;
    QWidget* pnlColumnDescription;
    QLabel* lblColumnDescription;
    QPlainTextEdit* memFieldDescription;
    QSplitter* splitColumnDescription;
    QToolBar* pnlToolbar;
    QToolButton* btnColumnDescription;
    QAction* aToggleDescription;
    QAction* aAddColumn;
    QAction* aDelColumn;
    QAction* aColumnUp;
    QAction* aColumnDown;
    QAction* aColumnDuplicate;
    QAction* aFieldSpecials;

protected:
    void AfterCreate() override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A drag over the page or its grid's viewports; true when it was one
    bool DragEvent(QEvent* event);
    bool DescriptionsSupported() const;
    void EndEdit();
    void ShowNewLastRow();
    void MoveColumn(int index, bool up);

    IKLR_Table* m_table = nullptr;
    TMSQLTableColumnModel* m_model;
    TMSQLTableGridDelegate* m_delegate;
    TFrozenColumnGrid* m_grid;
    TColumnDescriptionLink* m_description = nullptr;
};
