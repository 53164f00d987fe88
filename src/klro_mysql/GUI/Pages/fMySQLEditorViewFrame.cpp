/*
 * Edits a view's query text and its column list side by side. AfterCreate reads the settings that
 * depend on the schema and the registered database, AttachObject takes the view, and ObjectToGUI
 * fills the memo and the grid. Later edits go straight to m_view: the memo through StoreSource,
 * the columns through AddColumn, DeleteColumn and MoveColumn, which then refresh the model and
 * choose the current row again. A null m_view means nothing is stored, and ObjectToGUI relies on
 * this while it loads the text.
 */
#include "fMySQLEditorViewFrame.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include "uColumnGrid.h"
#include "uEditorMasks.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_GUI.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_StringList.h"
#include "uSourceMemoLink.h"
#include "uSyntaxEditor.h"

namespace {

// The name cell: the length limit and, where asked for, the upper-case mask
class TViewColumnDelegate : public QStyledItemDelegate {
public:
    // Keeps the page rather than its limits, because AfterCreate sets the name length and mask
    // only after this delegate has been made.
    TViewColumnDelegate(TfrmMySQLEditorViewFrame* page) : QStyledItemDelegate(page), m_page(page) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* edit = new QLineEdit(parent);
        edit->setMaxLength(m_page->NameLength());
        if (!m_page->NameMask().isEmpty()) KLR_InstallMask(edit, m_page->NameMask());
        return edit;
    }

private:
    TfrmMySQLEditorViewFrame* m_page;
};

}  // namespace

TfrmMySQLEditorViewFrame::TfrmMySQLEditorViewFrame(QWidget* owner, IKLR_Schema* schema) : TfrmIBSEditorFrame(owner, schema) {
    setObjectName(QStringLiteral("frmMySQLEditorViewFrame"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(split);
    auto* left = new QWidget(split);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral(" View Source"), left);
    title->setObjectName(QStringLiteral("lblViewSource"));
    title->setStyleSheet(QStringLiteral("QLabel { background: grey; color: white; font-weight: bold; font-family: Arial; }"));
    leftLayout->addWidget(title);
    memSource = new TSyntaxMemo(left);
    memSource->setObjectName(QStringLiteral("memSource"));
    leftLayout->addWidget(memSource, 1);
    m_link = new TSourceMemoLink(this, memSource, 2, []() -> IKLR_BaseInterface* { return nullptr; });
    m_link->TakesDrops = false;

    ColumnModel = new TViewColumnModel(this);
    grdColumns = new QTableView(split);
    grdColumns->setObjectName(QStringLiteral("grdColumns"));
    grdColumns->setModel(ColumnModel);
    grdColumns->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdColumns->setSelectionMode(QAbstractItemView::SingleSelection);
    // All triggers include the change of the current cell, so moving to an editable name opens its
    // editor at once.
    grdColumns->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grdColumns->verticalHeader()->hide();
    grdColumns->verticalHeader()->setDefaultSectionSize(TFrozenColumnGrid::RowHeight);
    grdColumns->horizontalHeader()->setStretchLastSection(true);
    grdColumns->setColumnWidth(0, 28);
    grdColumns->setItemDelegate(new TViewColumnDelegate(this));
    // Extra width goes to the source pane when the window grows; the sizes below start the panes
    // at about two to one.
    split->setStretchFactor(0, 1);
    split->setSizes({400, 200});

    aAddColumn = KLR_NewColumnPageAction(this, "aAddColumn", QStringLiteral("Add Column"), QStringLiteral("Add Column"));
    aAddColumn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    aDeleteColumn = KLR_NewColumnPageAction(this, "aDeleteColumn", QStringLiteral("Delete Column"), QStringLiteral("Delete Column"));
    aDeleteColumn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    aColumnUp = KLR_NewColumnPageAction(this, "aColumnUp", QStringLiteral("Column Up"), QStringLiteral("Column Up"));
    aColumnDown = KLR_NewColumnPageAction(this, "aColumnDown", QStringLiteral("Column Down"), QStringLiteral("Column Down"));
    // The actions belong to the page as well as to the toolbar, so their shortcuts do not depend
    // on the toolbar being shown.
    for (QAction* a : {aAddColumn, aDeleteColumn, aColumnUp, aColumnDown}) addAction(a);
    pnlToolbar = KLR_NewColumnPageToolbar(this, {aAddColumn, aDeleteColumn, nullptr, aColumnUp, aColumnDown});

    connect(aAddColumn, &QAction::triggered, this, &TfrmMySQLEditorViewFrame::AddColumn);
    connect(aDeleteColumn, &QAction::triggered, this, &TfrmMySQLEditorViewFrame::DeleteColumn);
    connect(aColumnUp, &QAction::triggered, this, [this] { MoveColumn(true); });
    connect(aColumnDown, &QAction::triggered, this, [this] { MoveColumn(false); });
    // Runs for changes made by code too; StoreSource ignores them while m_view is null.
    connect(memSource, &QsciScintilla::textChanged, this, &TfrmMySQLEditorViewFrame::StoreSource);
}

void TfrmMySQLEditorViewFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    ColumnModel->SetView(nullptr);
    IKLR_Schema* schema = GetSchema();
    // Without a schema or its options the limit stays at the default of 64.
    if (schema)
        if (IKLR_SchemaOptions* options = schema->GetSchemaOptions()) m_nameLength = options->GetMaxIdentifierLength(otColumn);
    // The mask is set only when a current database exists and its option is exactly "1"; otherwise
    // m_nameMask stays empty and createEditor installs none.
    if (TKLR_AvailableDatabaseConnection* current = KLR_GetCurrentDatabase())
        if (current->RegistrationOptions().Values(QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS")) == QLatin1String("1"))
            m_nameMask = QStringLiteral("maskUpper");
    const TGridRowColours colours = KLR_ReadGridRowColours();
    ColumnModel->OddColor = colours.Odd;
    ColumnModel->EvenColor = colours.Even;
    // The current row stays marked while the grid has no focus
    KLR_ApplySelectionColour(grdColumns, colours.Selected);
    aColumnUp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    aColumnDown->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    if (schema) GetEditorSettings(schema->GetSchemaType(), memSource);
    // The handler keeps this menu pointer, so the menu must live as long as the page can ask for
    // it.
    if (QMenu* menu = KLR_GetGUIStandardPopupMenu(0)) {
        memSource->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(memSource, &QWidget::customContextMenuRequested, this,
                [this, menu](const QPoint& at) { menu->exec(memSource->mapToGlobal(at)); });
    }
}

QWidget* TfrmMySQLEditorViewFrame::GetSourceMemo() { return memSource; }

void TfrmMySQLEditorViewFrame::AttachObject(IKLR_BaseInterface* object) {
    m_view = object ? Supports<IKLR_View>(object) : nullptr;
    // A view that already has columns leaves the widgets alone for ObjectToGUI to fill. With no
    // view, or one without columns, the grid is emptied and the page disabled.
    if (m_view && m_view->GetColumns() && m_view->GetColumns()->Count() > 0) return;
    ColumnModel->SetView(nullptr);
    grdColumns->setEnabled(false);
    DisableGUI();
}

void TfrmMySQLEditorViewFrame::ObjectToGUI() {
    if (!m_view) {
        ColumnModel->SetView(nullptr);
        IKLR_View* none = nullptr;
        std::swap(none, m_view);
        // m_view is null here, so the change signal caused by clearing stores nothing.
        memSource->clear();
        memSource->setEnabled(false);
        return;
    }
    ColumnModel->SetView(m_view);
    grdColumns->setEnabled(true);
    grdColumns->viewport()->update();
    IKLR_View* view = m_view;
    m_view = nullptr;  // showing writes nothing back
    KStringList* source = view->GetViewSource();
    QStringList lines;
    // A missing source list gives no lines and so an empty memo. Lines are joined without a
    // trailing break: "select *" and "from t" become "select *\r\nfrom t".
    for (int i = 0; source && i < source->Count(); ++i) lines << source->At(i);
    memSource->setText(lines.join(QStringLiteral("\r\n")));
    // Has to come before m_view is set again, so that a change notice still waiting finds no view
    // to write to.
    memSource->FlushTextChanged();
    m_view = view;
}

// Replaces the view's whole source with the memo's text, split into lines, on each change.
void TfrmMySQLEditorViewFrame::StoreSource() {
    if (!m_view) return;
    KStringList lines;
    lines.SetText(memSource->text());
    m_view->SetViewSource(lines);
}

// Makes the name cell, column 1, the current one, selects its whole row and scrolls to it. Call it
// after the model has been refreshed, since the row is looked up there.
void TfrmMySQLEditorViewFrame::MakeCurrent(int row) {
    const QModelIndex name = ColumnModel->index(row, 1);
    grdColumns->setCurrentIndex(name);
    grdColumns->selectionModel()->select(name, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grdColumns->scrollTo(name);
}

void TfrmMySQLEditorViewFrame::AddColumn() {
    if (!m_view || !GetSchema()) return;
    // The editor window's first page shows the columns
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            // Only the nearest enclosing tab widget is switched; without one the page carries on
            // as it is.
            tabs->setCurrentIndex(0);
            break;
        }
    // Focus and row are noted before the model is given the view again, as both decide where the
    // new column goes.
    const bool gridFocused = grdColumns->hasFocus();
    const int currentRow = grdColumns->currentIndex().isValid() ? grdColumns->currentIndex().row() : -1;
    IKLR_SchemaObjectFactory* factory = GetSchema()->GetSchemaObjectFactory();
    IKLR_BaseInterface* made = factory ? factory->CreateObject(otColumn) : nullptr;
    auto* column = made ? Supports<IKLR_Column>(made) : nullptr;
    // With no factory, or an object that is not a column, the view is left unchanged.
    if (!column) return;
    column->New();
    column->SetRelation(m_view);
    m_view->AddColumn(column);
    TKLR_InterfaceList* columns = m_view->GetColumns();
    // The new column starts at the end. With four columns and row 1 current it starts at 4, moves
    // up twice and ends at 2, right after the current one. If the last row was current, the loop
    // does not run.
    int row = columns->Count() - 1;
    // With the grid focused the new column goes right after the current one
    if (gridFocused && currentRow >= 0)
        for (; row > currentRow + 1; --row) columns->MoveUp(column);
    ColumnModel->SetView(m_view);
    grdColumns->setEnabled(true);
    MakeCurrent(row);
    if (isVisible()) grdColumns->setFocus();
}

void TfrmMySQLEditorViewFrame::DeleteColumn() {
    if (!m_view || ColumnModel->rowCount() == 0) return;
    const QModelIndex current = grdColumns->currentIndex();
    grdColumns->setCurrentIndex(current);  // ends a cell edit
    IKLR_Column* column = current.isValid() ? ColumnModel->Column(current.row()) : nullptr;
    if (!column) return;
    // Noted before the removal so that a neighbour can be chosen afterwards.
    const int row = current.row();
    m_view->RemoveColumn(column);
    ColumnModel->Reload();
    const int rows = ColumnModel->rowCount();
    // Removing the last remaining column leaves an empty, disabled grid; AddColumn enables it
    // again.
    grdColumns->setEnabled(rows > 0);
    // The column that moved into the gap becomes current, or the new last one: deleting row 4 of
    // five leaves four rows and chooses row 3.
    if (rows > 0) MakeCurrent(std::min(row, rows - 1));
}

void TfrmMySQLEditorViewFrame::MoveColumn(bool up) {
    if (!m_view) return;
    const QModelIndex current = grdColumns->currentIndex();
    IKLR_Column* column = current.isValid() ? ColumnModel->Column(current.row()) : nullptr;
    if (!column) return;
    const int row = current.row();
    // The first column cannot go up nor the last one down; both calls end without marking the view
    // as changed.
    if (up ? row == 0 : row >= ColumnModel->rowCount() - 1) return;
    if (up) m_view->GetColumns()->MoveUp(column);
    else m_view->GetColumns()->MoveDown(column);
    // The order is changed in the column list itself and not through a method of the view, so the
    // view is told separately.
    m_view->Changed();
    ColumnModel->Reload();
    // The current row follows the moved column, so repeated calls carry the same column further.
    MakeCurrent(up ? row - 1 : row + 1);
}

void TfrmMySQLEditorViewFrame::BeforeSave() {
    TfrmIBSEditorFrame::BeforeSave();
    const QModelIndex current = grdColumns->currentIndex();
    // Leaving the current cell makes the grid commit an open name editor, so a name still being
    // typed is in the view before the save. The old position is then restored.
    grdColumns->setCurrentIndex(QModelIndex());
    grdColumns->setCurrentIndex(current);
}

void TfrmMySQLEditorViewFrame::CommentSourceText() { SourceToggleComment(memSource); }
void TfrmMySQLEditorViewFrame::InsertSQLBuilderText(const QString& text) { SourceInsertBuilderText(memSource, text); }

// Switches the memo, the grid and the four actions together; DisableGUI and EnableGUI both end
// here.
void TfrmMySQLEditorViewFrame::SetGUIEnabled(bool enabled) {
    memSource->setEnabled(enabled);
    grdColumns->setEnabled(enabled);
    for (QAction* a : {aAddColumn, aDeleteColumn, aColumnUp, aColumnDown}) a->setEnabled(enabled);
}
