#pragma once
// The column grid of the table pages: one row per column of the edited relation, one grid column
// per attribute, the leading grid columns frozen while the others scroll. Each server module's
// page supplies its own columns and rules; what is common lives here.
//
// - TColumnGridModel: an item model that keeps no cell values. A derived model is the column
//   cell source: it names its grid columns (counted from 1, as the pages count them), says which
//   are check boxes, and answers each cell's text, check state, editability and write. The base
//   turns that into the item model's roles and repaints the whole grid after every write (one
//   write may move other cells: a key column becomes NOT NULL, a type change clears a length).
//   A setter that refuses a value raises out of setData; the model does not catch it, the
//   column keeps its value and the message reaches the user.
// - TColumnGridDelegate: the cells' editors and painting, with per-column hooks: the input mask
//   of a text cell, whether a cell is a drop-down (a TMultiColumnCombo whose rows the page builds
//   each time it opens, through DropDownSource) and whether it also takes typed text, and
//   whether a cell carries a push button (drawn in the cell; a click runs ButtonHandler). A row
//   picked in a drop-down is written at once. The data cells of odd and even displayed rows get
//   the page's two colours.
// - TColumnGridView: a view of the grid that ends a pending cell edit on request (EndEdit, so
//   that the typed text reaches the column before a save or a command); OnDoubleClick may take a
//   double click instead of the cell's editor.
// - TFrozenColumnGrid: the two views side by side over one model and one selection: the frozen
//   leading columns and the scrolling rest, 17-pixel rows, one row selected at a time.
// - TGridRowColours / KLR_ReadGridRowColours: the settings "TableEditorColorGrid1" to
//   "TableEditorColorGrid3" as colours (odd rows, even rows, the selection).
// - KLR_ColumnGridDragEvent: the drags a page's grid takes, columns from the navigator's tree or
//   an object list.
// - KLR_NewColumnPageAction / KLR_NewColumnPageToolbar / TFrozenColumnGrid::SetPopupActions: the
//   pages' commands, their toolbar and the grid's popup menu.
//
// Main thread only.

#include <functional>
#include <vector>

#include <QtCore/QAbstractTableModel>
#include <QtGui/QColor>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableView>
#include <QtWidgets/QWidget>

#include "uDropDownRows.h"

class IKLR_BaseInterface;
class IKLR_Column;
class IKLR_Schema;
class IKLR_Table;
class QAbstractItemView;
class QAction;
class QEvent;
class QToolBar;

struct TGridRowColours {
    QColor Odd;
    QColor Even;
    QColor Selected;
};
// The three grid colour settings (white, light yellow and navy where the program has none)
TGridRowColours KLR_ReadGridRowColours();
// Gives the view's selection the colour, with white text, also while the view has no focus
void KLR_ApplySelectionColour(QAbstractItemView* view, const QColor& colour);
// A drag event over a page's grid: a drag that brings columns is accepted while the page has a
// table (`attached`), others are refused; a drop of columns hands them, in their order, to
// `drop`. True for a drag enter, move or drop event (handled), false for any other event.
bool KLR_ColumnGridDragEvent(QEvent* event, bool attached, const std::function<void(const std::vector<IKLR_Column*>&)>& drop);
// The same for a grid that takes more than columns: a drop hands on the objects of an object
// list as they were selected (for `drop` to choose from), or a navigator node's columns
bool KLR_ObjectGridDragEvent(QEvent* event, bool attached, const std::function<void(const std::vector<IKLR_BaseInterface*>&)>& drop);
// True when a dropped column comes from a relation of a schema of the same type as `own`;
// otherwise the error "The source is not of the same database type." is shown over `parent`
bool KLR_DroppedColumnFits(IKLR_Column* source, IKLR_Schema* own, QWidget* parent);
// A command of a table page, owned by the page: disabled until the page is enabled, its short-cut
// working while the focus is within the page
QAction* KLR_NewColumnPageAction(QWidget* page, const char* name, const QString& caption, const QString& hint);
// A table page's column commands, so made: "Add Column" (Ctrl+Insert), "Delete Column"
// (Ctrl+Delete), the moves up and down, "Duplicate Column" and "Column Specials..." (Ctrl+F)
void KLR_NewTablePageActions(QWidget* page, QAction*& addColumn, QAction*& delColumn, QAction*& columnUp,
                             QAction*& columnDown, QAction*& columnDuplicate, QAction*& fieldSpecials);
// The first tab of the nearest tab widget the page stands in (the columns' tab of its editor)
void KLR_ShowFirstEditorTab(QWidget* page);
// The page's toolbar "pnlToolbar" with the commands in order (nullptr: a separator); hidden until
// the editor window docks it
QToolBar* KLR_NewColumnPageToolbar(QWidget* page, const std::vector<QAction*>& actions);

class TColumnGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The cell source: grid columns are counted from 1, rows from 0 (the model's rows)
    virtual int GridColumnCount() const = 0;
    virtual QString Heading(int gridColumn) const = 0;
    virtual int GridRowCount() const = 0;
    // Whether the row shows a column (rows past the table's column list show nothing)
    virtual bool HasRow(int row) const = 0;
    // The column object the row shows (nullptr for none), for what the page shows beside the
    // grid (the description panel)
    virtual IKLR_BaseInterface* RowObject(int row) const { return nullptr; }
    virtual bool IsCheckColumn(int gridColumn) const = 0;
    virtual QString CellText(int row, int gridColumn) const = 0;
    virtual bool CellChecked(int row, int gridColumn) const = 0;
    virtual Qt::Alignment CellAlignment(int gridColumn) const;
    virtual bool CellEditable(int row, int gridColumn) const = 0;
    // Writes the value (text, or the tick of a check column) into the row's column; false when
    // nothing was written. May raise.
    virtual bool WriteCell(int row, int gridColumn, const QString& text, bool checked) = 0;

    // Repaints every cell (after a change made outside the grid)
    void RepaintAll();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Text columns take Qt::EditRole, the check boxes Qt::CheckStateRole
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
};

// The cell source of a table page's grid: one row per column of the attached table, in table
// order; the derived model gives the grid columns and the cells. The table is not owned; the
// page attaches it and detaches it (nullptr) before it goes away.
class TTableColumnGridModel : public TColumnGridModel {
    Q_OBJECT
public:
    using TColumnGridModel::TColumnGridModel;

    // Shows the table's columns; the schema names their types
    void AttachTable(IKLR_Table* table, IKLR_Schema* schema);
    IKLR_Table* Table() const { return m_table; }
    IKLR_Schema* Schema() const { return m_schema; }
    // Takes the row count from the table's column list again and repaints
    void Reload();
    IKLR_Column* ColumnAt(int row) const;

    int GridRowCount() const override { return m_rows; }
    bool HasRow(int row) const override { return ColumnAt(row) != nullptr; }
    IKLR_BaseInterface* RowObject(int row) const override;

protected:
    IKLR_Table* m_table = nullptr;
    IKLR_Schema* m_schema = nullptr;
    int m_rows = 0;
};

class TColumnGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The rows of a drop-down cell and the row to make current (-1 for none)
    using DropDownSource = std::function<TDropDownRows(const QModelIndex& index, int* currentRow)>;
    // The push button of a cell was clicked; true when it changed the column
    using ButtonHandler = std::function<bool(const QModelIndex& index)>;

    explicit TColumnGridDelegate(QObject* parent = nullptr);

    // The per-column hooks (grid columns counted from 1)
    virtual QString ColumnMask(int gridColumn) const;
    virtual bool DropDownColumn(int gridColumn) const;
    virtual bool TypedTextColumn(int gridColumn) const;
    // A drop-down cell that may hold any text (a default) also takes what is typed; by default
    // a drop-down column is either a list or a typed cell for every row
    virtual bool DropDownCell(const QModelIndex& index) const;
    virtual bool ButtonColumn(int gridColumn) const;
    // The first grid column painted in the row colours (the leading ones keep the grid's colour)
    virtual int FirstColouredColumn() const { return 3; }

    void SetDropDownSource(DropDownSource source) { m_dropDowns = std::move(source); }
    void SetButtonHandler(ButtonHandler handler) { m_button = std::move(handler); }
    // Background of the data cells of odd and even displayed rows
    void SetRowColours(const QColor& odd, const QColor& even);
    // Where a button cell draws its button
    static QRect ButtonRect(const QRect& cell);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    // Runs the button handler of a cell; true when it changed the column
    bool RunButton(const QModelIndex& index) const { return m_button && m_button(index); }

private:
    DropDownSource m_dropDowns;
    ButtonHandler m_button;
    QColor m_odd, m_even;
};

class TColumnGridView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    using QTableView::edit;
    // Commits and closes the editor that is open, if any
    void EndEdit();
    // A double click on a cell: true when the page took it (no editor opens)
    std::function<bool(const QModelIndex&)> OnDoubleClick;
    // Whether the cell editor is one of this view's
    bool OwnsEditor(const QWidget* editor) const { return editor && viewport()->isAncestorOf(editor); }
    // What the delegate's signals do for an editor of this view
    void CommitEditor(QWidget* editor) { commitData(editor); }
    void CloseEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) { closeEditor(editor, hint); }

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
};

class TFrozenColumnGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int RowHeight = 17;

    explicit TFrozenColumnGrid(QWidget* parent = nullptr);
    // Shows the model through the delegate: the first `frozen` grid columns in the fixed view,
    // the rest in the scrolling one, at the given widths (one per grid column)
    void Setup(TColumnGridModel* model, TColumnGridDelegate* delegate, int frozen, const std::vector<int>& widths);
    // Shows or hides a grid column (in the view it belongs to)
    void SetColumnShown(int gridColumn, bool shown);
    bool ColumnShown(int gridColumn) const;
    TColumnGridView* Fixed() const { return m_fixed; }
    TColumnGridView* Scrolling() const { return m_scrolling; }
    int Frozen() const { return m_frozen; }
    // The view that shows a grid column
    TColumnGridView* ViewOf(int gridColumn) const { return gridColumn <= m_frozen ? m_fixed : m_scrolling; }

    // The popup menu of both views: the commands in order (nullptr: a separator)
    void SetPopupActions(const std::vector<QAction*>& actions);
    // Both views' viewports take drops, their events going through `filter` first
    void AcceptDrops(QObject* filter);
    // A double click on a cell of the grid column runs `open` with the cell's row in place of the
    // cell's editor
    void SetDoubleClickColumn(int gridColumn, const std::function<void(int row)>& open);
    void EndEdit();
    void Repaint();
    void SetGridEnabled(bool enabled);
    void SetSelectionColour(const QColor& colour);
    // The current model row, -1 for none
    int CurrentRow() const;
    // Makes a cell current (its row selected) and scrolls it into view; a row out of range
    // clears the current cell
    void SetCurrentCell(int row, int gridColumn);
    QModelIndex CurrentIndex() const;

private:
    TColumnGridModel* m_model = nullptr;
    TColumnGridView* m_fixed;
    TColumnGridView* m_scrolling;
    int m_frozen = 0;
    // The delegate's commit and close, passed to the view whose editor it is
    QMetaObject::Connection m_commit, m_close;
};
