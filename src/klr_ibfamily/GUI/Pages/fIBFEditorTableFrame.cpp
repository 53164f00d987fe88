/*
 * Lets the user edit the columns of one InterBase-family table in a grid, with a description panel
 * below it. The cells go through the column model and its delegate, while the commands change the
 * table's column objects directly and then reload the model. AttachObject picks the table and
 * ObjectToGUI fills and enables the grid, so a table has to be attached before anything shows or
 * any command acts. What differs between the database modules (moving columns, domains, character
 * sets, making columns) is reached through the model's Access(). Columns dragged from the
 * navigator end in AddColumnFrom, which builds on the same NewColumn as the add command.
 */
#include "fIBFEditorTableFrame.h"

#include <memory>

#include <QtGui/QAction>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "fColumnAutoObjects.h"
#include "fDuplicateField.h"
#include "fEditComputedBy.h"
#include "tvSettings.h"
#include "uDSAMessage.h"
#include "uEditorDropTexts.h"
#include "uColumnDescriptionLink.h"
#include "uColumnGrid.h"
#include "uIBColumnGridView.h"
#include "uIBEditorMasks.h"
#include "uIBFCharacterSet.h"
#include "uIBFField.h"
#include "uIBFTableAccess.h"
#include "uIBFTableOptions.h"
#include "uIBFTableColumnModel.h"
#include "uIBTableDropDowns.h"
#include "uIBTableGridDelegate.h"
#include "uIBTableGridRules.h"
#include "uKLR_ColorNames.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_DBSession.h"
#include "uKLR_GUI.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_StringList.h"
#include "uModuleManager.h"
#include "uSettings.h"
#include "uTableColumnCommands.h"

using namespace IBTableGrid;

namespace {

// Columns up to this count stay in the fixed view; the rest scroll in the second view. The col...
// constants used below count from 1, one more than the model's column and the header's section.
constexpr int kFrozenColumns = 4;

}  // namespace

// The model comes from the caller but is reparented here, so it lives and dies with the page, as
// the delegate does. Both must exist before the grid is set up on them.
TfrmIBFEditorTableFrame::TfrmIBFEditorTableFrame(QWidget* owner, IKLR_Schema* schema, TIBFTableColumnModel* model)
    : TfrmIBSEditorFrame(owner, schema), m_model(model), m_delegate(new TIBTableGridDelegate(this)) {
    m_model->setParent(this);
    setObjectName(QStringLiteral("frmIBEditorTableFrame"));
    m_model->SetDialogParent(this);

    // The grid: the frozen columns in a view of their own beside the scrolling ones
    m_grid = new TFrozenColumnGrid(this);
    auto* grid = m_grid;
    m_grid->Setup(m_model, m_delegate, kFrozenColumns, {19, 9, 150, 120, 50, 40, 60, 55, 55, 45, 90, 90, 90, 40, 150});
    m_grid->SetColumnShown(colUnique, false);
    tsgFixed = m_grid->Fixed();
    tsgTable = m_grid->Scrolling();
    m_grid->AcceptDrops(this);
    m_grid->SetDoubleClickColumn(colComputedBy, [this](int row) { EditComputedBy(row); });
    tsgFixed->horizontalHeader()->setSectionsClickable(true);
    tsgFixed->horizontalHeader()->setSortIndicatorShown(false);
    // The page orders the rows itself rather than through the view's sorting, so just the name
    // column's header reacts. The section is 0-based, hence the + 1 before comparing with colName.
    connect(tsgFixed->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section + 1 == colName) CycleNameOrder();
    });

    // The description panel below a splitter
    const TColumnDescriptionPanel description = KLR_NewColumnDescriptionPanel(this, grid, m_model);
    pnlColumnDescription = description.Panel;
    lblColumnDescription = description.Label;
    memFieldDescription = description.Memo;
    splitColumnDescription = description.Splitter;
    aToggleDescription = description.Toggle;
    m_description = description.Link;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitColumnDescription);

    // The actions, the toolbar and the popup menu
    KLR_NewTablePageActions(this, aAddColumn, aDelColumn, aColumnUp, aColumnDown, aColumnDuplicate, aFieldSpecials);
    connect(aAddColumn, &QAction::triggered, this, &TfrmIBFEditorTableFrame::AddColumn);
    connect(aDelColumn, &QAction::triggered, this, &TfrmIBFEditorTableFrame::DeleteColumn);
    connect(aColumnUp, &QAction::triggered, this, &TfrmIBFEditorTableFrame::MoveColumnUp);
    connect(aColumnDown, &QAction::triggered, this, &TfrmIBFEditorTableFrame::MoveColumnDown);
    connect(aColumnDuplicate, &QAction::triggered, this, &TfrmIBFEditorTableFrame::DuplicateColumn);
    connect(aFieldSpecials, &QAction::triggered, this, &TfrmIBFEditorTableFrame::ColumnSpecials);
    // Qt fires an action's shortcut only when the action belongs to a widget, so the page takes
    // them all besides showing them on the toolbar; the move shortcuts set in AfterCreate depend
    // on this.
    addActions({aAddColumn, aDelColumn, aColumnUp, aColumnDown, aColumnDuplicate, aFieldSpecials});

    pnlToolbar = KLR_NewColumnPageToolbar(
        this, {aAddColumn, aDelColumn, nullptr, aColumnUp, aColumnDown, nullptr, aFieldSpecials, aColumnDuplicate, nullptr});
    pnlToolbar->addAction(aToggleDescription);
    // The button exists only once the action has been added to the toolbar, so this lookup must
    // follow addAction. The cast can give null, which the next line allows for.
    btnColumnDescription = qobject_cast<QToolButton*>(pnlToolbar->widgetForAction(aToggleDescription));
    if (btnColumnDescription) btnColumnDescription->setObjectName(QStringLiteral("btnColumnDescription"));
    m_grid->SetPopupActions({aAddColumn, aDelColumn, nullptr, aFieldSpecials, aColumnDuplicate});

    // The delegate hands over a 0-based model column and DropDownRows expects the 1-based grid
    // column: model column 2 is asked for as grid column 3. The row is passed on unchanged.
    m_delegate->SetDropDownSource([this](const QModelIndex& index, int* current) {
        return DropDownRows(index.row(), index.column() + 1, current);
    });
    // The answer tells the delegate whether the expression really changed; the double-click
    // handler above ignores it.
    m_delegate->SetComputedByButton([this](const QModelIndex& index) { return EditComputedBy(index.row()); });
}

// The model is a child object and is destroyed after this body has run, so it is still valid here
// and lets go of the table first.
TfrmIBFEditorTableFrame::~TfrmIBFEditorTableFrame() { m_model->AttachTable(nullptr); }

// Finishes what the constructor leaves open: icons, colours, shortcuts and the name mask, which
// needs the schema. The page ends up with no table and a disabled grid until ObjectToGUI runs.
void TfrmIBFEditorTableFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    m_model->AttachTable(nullptr);
    if (TImageList* images = KLR_StdImgList()) {
        const std::pair<QAction*, int> icons[] = {{aAddColumn, 117},       {aDelColumn, 118},     {aColumnUp, 115},
                                                  {aColumnDown, 116},      {aColumnDuplicate, 134}, {aFieldSpecials, 146},
                                                  {aToggleDescription, 144}};
        for (const auto& [a, image] : icons)
            if (image < images->Count()) a->setIcon(images->Icon(image));
    }
    // Triggering flips the toggle and runs its handlers as a click would, so the panel follows the
    // stored setting.
    if (!KLR_ColumnDescriptionShownSetting()) aToggleDescription->trigger();
    const TGridRowColours colours = KLR_ReadGridRowColours();
    m_delegate->SetRowColours(colours.Odd, colours.Even);
    m_grid->SetSelectionColour(colours.Selected);
    aColumnUp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    aColumnDown->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    if (GetSchema())
        m_delegate->SetNameMask(IBChooseNameMask(Access().NameMaskInputs(GetSchema(), KLR_RegistrationUpperCase(GetSchema()))));
    SetGridEnabled(false);
}

const TIBFTableAccess& TfrmIBFEditorTableFrame::Access() const { return m_model->Access(); }

// Attaching null detaches the page. An object that is no table, or not one of this module's
// tables, raises the cast error before m_table changes, so the earlier table stays attached. The
// rows are not reloaded here; that is left to ObjectToGUI.
void TfrmIBFEditorTableFrame::AttachObject(IKLR_BaseInterface* object) {
    // Must come first: an open cell editor has to write into the table it belongs to, before
    // m_table and the model move on to the next one.
    EndEdit();
    IKLR_Table* table = nullptr;
    if (object) {
        table = Supports<IKLR_Table>(object);
        if (!table || !Access().OwnTable(object)) throw EIntfCastError(QStringLiteral("Interface not supported"));
    }
    m_table = table;
    m_model->AttachTable(table);
    // Removes the arrow that ordering by name may have left on the header for the previous table.
    tsgFixed->horizontalHeader()->setSortIndicatorShown(false);
    m_description->SetCurrentRow(-1);
    if (!table || table->GetColumns()->Count() == 0) {
        SetGridEnabled(false);
        DisableGUI();
    }
}

// Does nothing without a table. The grid is enabled even for a table without columns, which
// AttachObject had just disabled.
void TfrmIBFEditorTableFrame::ObjectToGUI() {
    if (!m_table) return;
    m_model->Reload();
    SetGridEnabled(true);
    Repaint();
}

// The two move actions need more than the others: the module must also allow columns to be
// reordered for this schema, otherwise they stay disabled even on an enabled page.
void TfrmIBFEditorTableFrame::SetGUIEnabled(bool enabled) {
    for (QAction* a : {aAddColumn, aDelColumn, aColumnDuplicate, aFieldSpecials}) a->setEnabled(enabled);
    const bool movable = Access().ColumnsMovable(GetSchema());
    aColumnUp->setEnabled(enabled && movable);
    aColumnDown->setEnabled(enabled && movable);
}

void TfrmIBFEditorTableFrame::SetGridEnabled(bool enabled) { m_grid->SetGridEnabled(enabled); }

void TfrmIBFEditorTableFrame::BeforeSave() { EndEdit(); }

QToolBar* TfrmIBFEditorTableFrame::GetToolbar() { return pnlToolbar; }

void TfrmIBFEditorTableFrame::EndEdit() { m_grid->EndEdit(); }

void TfrmIBFEditorTableFrame::Repaint() { m_grid->Repaint(); }

int TfrmIBFEditorTableFrame::CurrentRow() const { return m_grid->CurrentRow(); }

void TfrmIBFEditorTableFrame::SetCurrentRow(int modelRow, int gridColumn) { m_grid->SetCurrentCell(modelRow, gridColumn); }

// Null when the current row has no column behind it; the commands test for that before they go on.
TIBFColumnMethods* TfrmIBFEditorTableFrame::CurrentColumn() const { return m_model->ColumnAt(CurrentRow()); }

// ---------------------------------------------------------------------------------------------
// Drop-downs

TIBDropDownRows TfrmIBFEditorTableFrame::DropDownRows(int modelRow, int gridColumn, int* currentRow) const {
    if (currentRow) *currentRow = -1;
    TIBDropDownRows rows;
    IKLR_Schema* schema = GetSchema();
    TIBFColumnMethods* column = m_model->ColumnAt(modelRow);
    if (!schema || !column) return rows;
    IKLR_SchemaOptions* options = schema->GetSchemaOptions();
    auto oneColumn = [&rows](const QStringList& texts) {
        for (const QString& t : texts) rows.Rows.push_back({t});
    };
    switch (gridColumn) {
    case colType: {
        QStringList datatypes;
        if (auto list = options ? options->GetDatatypeList({dloColumnTypes}) : nullptr) datatypes = list->Lines();
        // Domains are offered together with the plain datatypes, so the rows come from both
        // sources. Without datatypes the domains are still passed on.
        return IBFColumnTypeRows(datatypes, Access().DomainCells(schema));
    }
    case colSubtype:
        return IBSubtypeRows();
    case colDefault:
        if (auto list = options ? options->GetDefaultList({dfloColumnDefaults}) : nullptr) oneColumn(list->Lines());
        return rows;
    case colCharacterSet:
        if (TKLR_InterfaceList* sets = schema->GetCharactersets())
            for (int i = 0; i < sets->Count(); ++i) rows.Rows.push_back({sets->Get(i)->GetName()});
        return rows;
    case colCollation: {
        TIBFCharacterSetList* sets = Access().CharacterSets(schema);
        // The collations depend on the character set the column has at this moment. The list
        // returned is owned here and freed on leaving the case, unlike the schema's character set
        // list above, which is only read.
        std::unique_ptr<TKLR_InterfaceList> collations(sets ? sets->CollationsByCharacterSet(column->GetCharacterSet()) : nullptr);
        QStringList names;
        if (collations)
            for (int i = 0; i < collations->Count(); ++i) names << collations->Get(i)->GetName();
        oneColumn(names);
        if (currentRow) *currentRow = IBCurrentCollationRow(names, column->GetCollation());
        return rows;
    }
    default:
        return rows;
    }
}

// ---------------------------------------------------------------------------------------------
// The commands

TIBFColumnMethods* TfrmIBFEditorTableFrame::NewColumn() {
    TIBFColumnMethods* column = Access().NewColumn();
    column->New();
    column->SetRelation(m_table);
    m_table->AddColumn(column);
    m_model->Reload();
    column->SetPosition(Access().HighestPosition(m_table) + 1);
    return column;
}

// Moves the selection to the column just added. The grid is enabled first because it may have been
// off for a table without columns.
void TfrmIBFEditorTableFrame::ShowNewLastRow() {
    SetGridEnabled(true);
    // The row count doubles as the 1-based data row of the last column: with 5 rows it is data row
    // 5. When the rows are ordered by name that column can show anywhere, so ModelRowOf finds its
    // shown row; a negative answer falls back to the last row.
    const int dataRow = m_model->rowCount();
    const int row = m_model->ModelRowOf(dataRow);
    SetCurrentRow(row >= 0 ? row : m_model->rowCount() - 1, colName);
    if (isVisible()) tsgFixed->setFocus();
}

void TfrmIBFEditorTableFrame::AddColumn() {
    if (!m_table) return;
    EndEdit();
    KLR_ShowFirstEditorTab(this);
    NewColumn();
    ShowNewLastRow();
}

void TfrmIBFEditorTableFrame::DeleteColumn() {
    // More rows in the model than columns in the table, say 1 row against 0 columns, means that a
    // row has no column of its own, and there is nothing to delete.
    if (!m_table || m_model->rowCount() > m_table->GetColumns()->Count()) return;
    TIBFColumnMethods* column = CurrentColumn();
    if (!column) return;
    const TColumnDeleteRules rules{QStringLiteral("Can't delete Primary Key field - drop the Primary Key first."), mbYes | mbNo, {}};
    if (!KLR_ColumnMayBeDeleted(m_table, column, rules, this, [this] { EndEdit(); })) return;
    // Taken before the removal, because the reload changes the rows. Deleting row 4 of 5 rows (0
    // to 4) selects min(4, 3) = 3; deleting the only column gives min(0, -1) = -1, no row, and the
    // grid is disabled.
    const int row = CurrentRow();
    m_table->RemoveColumn(column);
    m_model->Reload();
    SetGridEnabled(m_model->rowCount() > 0);
    SetCurrentRow(std::min(row, m_model->rowCount() - 1));
    // The row number may be the same as before while another column has moved up into it, so the
    // description panel is told explicitly to load it.
    m_description->SetCurrentRow(CurrentRow());
    Repaint();
}

void TfrmIBFEditorTableFrame::MoveColumnUp() { MoveColumn(true); }
void TfrmIBFEditorTableFrame::MoveColumnDown() { MoveColumn(false); }

// Moves by the table's own order, not the shown one. The shown row is turned into a 1-based data
// row and that into a 0-based index: data row 3 is index 2, and after a move up the selection
// follows the column to data row 2.
void TfrmIBFEditorTableFrame::MoveColumn(bool up) {
    if (!m_table) return;
    EndEdit();
    const int modelRow = CurrentRow();
    const int dataRow = m_model->DataRowOf(modelRow);
    if (dataRow < 1) return;
    const int index = dataRow - 1;
    // The first column can't go up and the last can't go down: with 5 rows, index 0 stops an
    // upward move and index 4 a downward one.
    if (up ? index <= 0 : index >= m_model->rowCount() - 1) return;
    Access().MoveColumn(m_table, index, up);
    m_model->Reload();
    const int target = m_model->ModelRowOf(up ? dataRow - 1 : dataRow + 1);
    // Keeps the grid column the user was in, with + 1 to turn the view's column into a grid
    // column; without a current cell the name column is taken.
    const QModelIndex current = tsgFixed->selectionModel()->currentIndex();
    SetCurrentRow(target, current.isValid() ? current.column() + 1 : colName);
    Repaint();
}

void TfrmIBFEditorTableFrame::DuplicateColumn() {
    if (!m_table || m_model->rowCount() > m_table->GetColumns()->Count()) return;
    TIBFColumnMethods* column = CurrentColumn();
    if (!column) return;
    // Text still in a cell editor has to reach the column before it is copied, or the copy would
    // miss it.
    EndEdit();
    IKLR_BaseInterface* copyItem = column->Copy();
    TIBFColumnMethods* copy = Access().OwnColumn(copyItem);
    if (!copy) return;
    copy->New();
    // The copy joins the table only after the dialog is accepted. On cancel it still belongs to
    // this method and is freed here, and the table stays unchanged.
    if (!TfrmDuplicateField::ClassExecute(column, copy)) {
        FreeObject(copy->GetImplementor());
        Repaint();
        return;
    }
    copy->SetRelation(m_table);
    m_table->AddColumn(copy);
    m_model->Reload();
    copy->SetPosition(Access().HighestPosition(m_table) + 1);
    ShowNewLastRow();
    Repaint();
}

void TfrmIBFEditorTableFrame::ColumnSpecials() {
    if (!m_table || m_model->rowCount() > m_table->GetColumns()->Count()) return;
    TIBFColumnMethods* column = CurrentColumn();
    // Computed columns are left out; their expression is edited through EditComputedBy.
    if (!column || column->GetIsComputed()) return;
    TfrmFieldSpecials::ClassExecute(column);
    Repaint();
}

// Opens only for a column with a raw datatype that is either new or already computed, so an
// existing ordinary column can't be turned into a computed one here. Answers whether the
// expression was changed.
bool TfrmIBFEditorTableFrame::EditComputedBy(int modelRow) {
    TIBFColumnMethods* column = m_model->ColumnAt(modelRow);
    if (!column || !column->GetIsRawDatatype() || !(column->IsNew() || column->GetIsComputed())) return false;
    KModalDialog<TfrmEditComputedBy> dialog(KLR_CreateForm<TfrmEditComputedBy>(this));
    const bool fresh = column->IsNew() && column->GetComputedBy().isEmpty();
    dialog->SetComputedByText(fresh ? QStringLiteral("(  )") : column->GetComputedBy());
    if (fresh) {
        QTextCursor caret = dialog->memText->textCursor();
        // Position 2 lies between the two blanks of the "(  )" template, so typing starts inside
        // the parentheses.
        caret.setPosition(2);
        dialog->memText->setTextCursor(caret);
    }
    bool changed = false;
    // The dialog is tested again after it has run, because it may be gone by the time the modal
    // loop returns.
    if (Prompter().ExecDialog(*dialog) == mrOk && dialog) {
        const QString text = dialog->ComputedByText();
        // OK on the untouched template or on the same text counts as no change, so a new column
        // doesn't become computed with an empty expression.
        if (text != QLatin1String("(  )") && text != column->GetComputedBy()) {
            column->SetComputedBy(text);
            changed = true;
        }
    }
    Repaint();
    return changed;
}

void TfrmIBFEditorTableFrame::ShowDescription(bool shown) { aToggleDescription->setChecked(shown); }

// Steps the rows to the next order by name. The current column is remembered as an object, since
// its row number changes with the order, and is selected again wherever it lands.
void TfrmIBFEditorTableFrame::CycleNameOrder() {
    EndEdit();
    TIBFColumnMethods* current = CurrentColumn();
    const TIBNameOrder next = IBNextNameOrder(m_model->NameOrder());
    m_model->SetNameOrder(next);
    QHeaderView* header = tsgFixed->horizontalHeader();
    // The table's own order shows no arrow; the ascending value passed for it on the next line
    // then has no visible effect.
    header->setSortIndicatorShown(next != TIBNameOrder::Table);
    header->setSortIndicator(colName - 1, next == TIBNameOrder::Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    for (int r = 0; current && r < m_model->rowCount(); ++r)
        if (m_model->ColumnAt(r) == current) SetCurrentRow(r);
}

// ---------------------------------------------------------------------------------------------
// Columns dragged from the navigator

bool TfrmIBFEditorTableFrame::AddColumnFrom(IKLR_Column* source) {
    if (!m_table || !source) return false;
    // The table's own schema is preferred; the page's schema stands in when the table has none.
    IKLR_Schema* ownSchema = m_table->GetSchema() ? m_table->GetSchema() : GetSchema();
    // Checked before NewColumn, which already adds to the table, so a refused column leaves
    // nothing behind.
    if (!KLR_DroppedColumnFits(source, ownSchema, this)) return false;
    IKLR_Schema* sourceSchema = source->GetRelation()->GetSchema();
    TIBFColumnMethods* column = NewColumn();
    auto* ibSource = dynamic_cast<TIBFColumnMethods*>(source->GetImplementor());
    column->SetDatatype(source->GetDatatype());
    column->SetSubtype(source->GetSubtype());
    column->SetName(source->GetName());
    column->SetLength(source->GetLength());
    column->SetScale(source->GetScale());
    // A domain is carried over only within the same session, since its name need not exist in
    // another database. From elsewhere the column keeps just the datatype, length and scale copied
    // above.
    if (sourceSchema->GetSession() == ownSchema->GetSession() && !source->GetDomainName().isEmpty())
        column->SetDomainName(source->GetDomainName());
    column->SetNotNULL(source->GetNotNULL());
    column->SetDefault(source->GetDefault());
    // Null for a column of another database family; character set and collation then stay as
    // NewColumn left them.
    if (ibSource) {
        column->SetCharacterSet(ibSource->GetCharacterSet());
        column->SetCollation(ibSource->GetCollation());
    }
    column->SetComputedBy(source->GetComputedBy());
    // NewColumn reloaded the model while the column was still blank; this second reload brings in
    // the copied values before the row is selected.
    m_model->Reload();
    ShowNewLastRow();
    return true;
}

void TfrmIBFEditorTableFrame::DropNavigatorNode(const TDragNavNode& node) {
    // A refused column stops the loop, but those added before it stay in the table: if the third
    // of five is refused, two remain.
    for (IKLR_Column* c : EDITORDRAGDROP_NodeColumns(node))
        if (!AddColumnFrom(c)) break;
}

void TfrmIBFEditorTableFrame::DropObjects(const std::vector<IKLR_BaseInterface*>& objects) {
    for (IKLR_Column* c : EDITORDRAGDROP_ObjectColumns(objects))
        if (!AddColumnFrom(c)) break;
}

// Shared by the page's own drag events and those caught on the grid views. Whether a table is
// attached is passed along, and the answer tells whether the event was dealt with.
bool TfrmIBFEditorTableFrame::DragEvent(QEvent* event) {
    // The first column refused ends the drop
    return KLR_ColumnGridDragEvent(event, m_table != nullptr, [this](const std::vector<IKLR_Column*>& columns) {
        for (IKLR_Column* c : columns)
            if (!AddColumnFrom(c)) break;
    });
}

void TfrmIBFEditorTableFrame::dragEnterEvent(QDragEnterEvent* event) { DragEvent(event); }

void TfrmIBFEditorTableFrame::dropEvent(QDropEvent* event) { DragEvent(event); }

bool TfrmIBFEditorTableFrame::eventFilter(QObject* watched, QEvent* event) {
    // Drags over the cells reach the viewports of the two views, not the page, so both are watched
    // here. An event that DragEvent doesn't take goes on to the base class.
    if ((watched == tsgFixed->viewport() || watched == tsgTable->viewport()) && DragEvent(event)) return true;
    return TfrmIBSEditorFrame::eventFilter(watched, event);
}
