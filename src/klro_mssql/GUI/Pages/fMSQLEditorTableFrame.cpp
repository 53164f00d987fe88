/*
 * Runs the column page of the table editor: a grid with frozen columns over TMSQLTableColumnModel,
 * a description panel, and commands that add, delete, duplicate, move and drop in columns. The
 * constructor wires the parts together, AfterCreate fits them to what the schema supports,
 * AttachObject hands the table to the model, and ObjectToGUI reloads it. The delegate calls back
 * into the page for drop-down rows and for clicks on cell buttons. Commands that add or remove a
 * column change the table first, then reload the model and set the current row again. Grid columns
 * count from 1 here while Qt's model indexes count from 0, hence the "+ 1" wherever an index is
 * converted.
 */
#include "fMSQLEditorTableFrame.h"

#include <QtGui/QAction>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "fEditComputedBy.h"
#include "fMSQLIdentity.h"
#include "uColumnDescriptionLink.h"
#include "uColumnGrid.h"
#include "uEditorDropTexts.h"
#include "uEditorPageAttach.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_GUI.h"
#include "uKLR_IInterfaceList.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_MSSQLInterfaces.h"
#include "uMSQLTableColumnModel.h"
#include "uModuleManager.h"
#include "uTableColumnCommands.h"

using namespace MSTableGrid;

namespace {

constexpr int kFrozenColumns = 4;

// The qualified names of the session's objects of a kind, each with what `more` adds to its row
template <class I>
void AddSessionRows(IKLR_Schema* schema, TKLR_ObjectType kind, TDropDownRows& rows,
                    const std::function<QStringList(I*)>& row) {
    IKLR_DatabaseSession* session = schema ? schema->GetSession() : nullptr;
    if (!session) return;
    IInterfaceList objects = session->GetAllObjects(kind);
    for (int i = 0; objects && i < objects->Count(); ++i)
        if (I* object = Supports<I>(objects->Get(i))) rows.Rows.push_back(row(object));
}

}  // namespace

TfrmMSQLEditorTableFrame::TfrmMSQLEditorTableFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBSEditorFrame(owner, schema), m_model(new TMSQLTableColumnModel(this)), m_delegate(new TMSQLTableGridDelegate(this)) {
    setObjectName(QStringLiteral("frmMSQLEditorTableFrame"));
    m_model->SetDialogParent(this);
    m_grid = new TFrozenColumnGrid(this);
    m_grid->Setup(m_model, m_delegate, kFrozenColumns, {19, 9, 140, 112, 44, 38, 58, 42, 58, 90, 160, 130, 130});
    tsgFixed = m_grid->Fixed();
    tsgTable = m_grid->Scrolling();
    m_grid->AcceptDrops(this);
    // A double click opens the expression of a new or computed column of a built-in type
    m_grid->SetDoubleClickColumn(colComputedBy, [this](int row) {
        IKLR_Column* column = m_model->ColumnAt(row);
        if (column && column->GetIsRawDatatype() && (column->IsNew() || column->GetIsComputed())) ComputedByClick(row);
    });

    const TColumnDescriptionPanel description = KLR_NewColumnDescriptionPanel(this, m_grid, m_model);
    pnlColumnDescription = description.Panel;
    lblColumnDescription = description.Label;
    memFieldDescription = description.Memo;
    splitColumnDescription = description.Splitter;
    aToggleDescription = description.Toggle;
    m_description = description.Link;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitColumnDescription);

    // "Column Specials..." has nothing to do on this page
    KLR_NewTablePageActions(this, aAddColumn, aDelColumn, aColumnUp, aColumnDown, aColumnDuplicate, aFieldSpecials);
    // The action is created with the others and stays in the lists below; being invisible, it does
    // not show up in a menu or toolbar.
    aFieldSpecials->setVisible(false);
    connect(aAddColumn, &QAction::triggered, this, &TfrmMSQLEditorTableFrame::AddColumn);
    connect(aDelColumn, &QAction::triggered, this, &TfrmMSQLEditorTableFrame::DeleteColumn);
    connect(aColumnDuplicate, &QAction::triggered, this, &TfrmMSQLEditorTableFrame::DuplicateColumn);
    connect(aColumnUp, &QAction::triggered, this, [this] {
        // The open cell editor is closed before the swap, so that its text goes to the column it
        // was typed for and not to the one that takes over the row.
        EndEdit();
        FieldUp(CurrentRow());
    });
    connect(aColumnDown, &QAction::triggered, this, [this] {
        EndEdit();
        FieldDown(CurrentRow());
    });
    // Adding the actions to the page itself lets the shortcuts set in AfterCreate work without
    // depending on the toolbar.
    addActions({aAddColumn, aDelColumn, aColumnUp, aColumnDown, aColumnDuplicate, aFieldSpecials});
    pnlToolbar = KLR_NewColumnPageToolbar(
        this, {aAddColumn, aDelColumn, nullptr, aColumnUp, aColumnDown, nullptr, aColumnDuplicate, nullptr});
    pnlToolbar->addAction(aToggleDescription);
    // widgetForAction can return null, and the cast gives null for a widget that is not a tool
    // button, so the name is set only after a test.
    btnColumnDescription = qobject_cast<QToolButton*>(pnlToolbar->widgetForAction(aToggleDescription));
    if (btnColumnDescription) btnColumnDescription->setObjectName(QStringLiteral("btnColumnDescription"));
    m_grid->SetPopupActions({aAddColumn, aDelColumn, nullptr, aFieldSpecials, aColumnDuplicate});

    m_delegate->SetDropDownSource([this](const QModelIndex& index, int* current) {
        return DropDownRows(index.row(), index.column() + 1, current);
    });
    // The result tells the delegate whether the click changed the column; a cancelled dialog and a
    // column without a button handler both give false.
    m_delegate->SetButtonHandler([this](const QModelIndex& index) {
        const int column = index.column() + 1;
        if (column == colComputedBy) return ComputedByClick(index.row());
        if (column == colIdentity) return IdentityDetailsClick(index.row());
        return false;
    });
}

// The model is a QObject child of the page and is destroyed only after this body, by the base
// class. Detaching it here leaves it without a table or schema to reach for in the meantime.
TfrmMSQLEditorTableFrame::~TfrmMSQLEditorTableFrame() { m_model->AttachTable(nullptr, nullptr); }

bool TfrmMSQLEditorTableFrame::DescriptionsSupported() const {
    IKLR_SchemaOptions* options = GetSchema() ? GetSchema()->GetSchemaOptions() : nullptr;
    return options && options->SupportsGeneralFeature(feObjectDescriptions);
}

void TfrmMSQLEditorTableFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    const TGridRowColours colours = KLR_ReadGridRowColours();
    m_delegate->SetRowColours(colours.Odd, colours.Even);
    m_grid->SetSelectionColour(colours.Selected);
    m_model->AttachTable(nullptr, GetSchema());
    aColumnUp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    aColumnDown->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    if (TImageList* images = KLR_StdImgList()) {
        const std::pair<QAction*, int> icons[] = {{aAddColumn, 117}, {aDelColumn, 118},       {aColumnUp, 115},
                                                  {aColumnDown, 116}, {aColumnDuplicate, 134}, {aToggleDescription, 144}};
        // An image list too short for an index leaves that action without an icon instead of being
        // read past its end.
        for (const auto& [a, image] : icons)
            if (image < images->Count()) a->setIcon(images->Icon(image));
    }
    // The page's own session decides, not the database current in the program
    m_delegate->SetUpperCaseNames(KLR_RegistrationUpperCase(GetSchema()));
    IKLR_SchemaOptions* options = GetSchema() ? GetSchema()->GetSchemaOptions() : nullptr;
    const bool descriptions = DescriptionsSupported();
    aToggleDescription->setEnabled(descriptions);
    if (!descriptions) {
        pnlColumnDescription->setVisible(false);
        // Handle 1 is the bar between the splitter's first and second widgets. It is hidden
        // together with the panel, so that no bar is left to drag.
        if (splitColumnDescription->handle(1)) splitColumnDescription->handle(1)->setVisible(false);
    } else if (!KLR_ColumnDescriptionShownSetting()) {
        aToggleDescription->setChecked(false);
    }
    // Columns the server does not support are hidden, not removed, so the col... numbers used by
    // the page stay the same for every server. Without schema options all three are hidden.
    m_grid->SetColumnShown(colCollation, options && options->SupportsFeature(klrms::msfCollations));
    m_grid->SetColumnShown(colXMLSchemaCollection, options && options->SupportsObjectType(otXMLSchemaCollection));
    m_grid->SetColumnShown(colComputedBy, options && options->SupportsFeature(klrms::msfSQL7Features));
    // The grid stays disabled until ObjectToGUI has a table to show.
    m_grid->SetGridEnabled(false);
}

void TfrmMSQLEditorTableFrame::AttachObject(IKLR_BaseInterface* object) {
    // Must come before m_table changes: text still in a cell editor belongs to a column of the
    // table attached so far.
    EndEdit();
    m_table = KLR_AttachAs<IKLR_Table>(object, "table");
    m_model->AttachTable(m_table, GetSchema());
    // Takes the description panel off its current row, which referred to the table attached
    // before.
    m_description->SetCurrentRow(-1);
    // A missing table, a table without a column list and one with an empty list are treated alike:
    // there is no column to work on.
    if (!m_table || !m_table->GetColumns() || m_table->GetColumns()->Count() == 0) {
        m_grid->SetGridEnabled(false);
        DisableGUI();
    }
}

void TfrmMSQLEditorTableFrame::ObjectToGUI() {
    if (!m_table) return;
    m_model->Reload();
    m_grid->SetGridEnabled(true);
    m_grid->Repaint();
}

void TfrmMSQLEditorTableFrame::SetGuiEnabled(bool enabled) {
    for (QAction* a : {aAddColumn, aDelColumn, aColumnDuplicate, aFieldSpecials}) a->setEnabled(enabled);
    // The columns of a table on the server keep their order
    const bool movable = enabled && m_table && m_table->IsNew();
    aColumnUp->setEnabled(movable);
    aColumnDown->setEnabled(movable);
}

void TfrmMSQLEditorTableFrame::BeforeSave() {
    TfrmIBSEditorFrame::BeforeSave();
    // Without this, text still in an open cell editor would not be part of what is saved.
    EndEdit();
}

QToolBar* TfrmMSQLEditorTableFrame::GetToolbar() { return pnlToolbar; }

void TfrmMSQLEditorTableFrame::EndEdit() { m_grid->EndEdit(); }

int TfrmMSQLEditorTableFrame::CurrentRow() const { return m_grid->CurrentRow(); }

void TfrmMSQLEditorTableFrame::SetCurrentRow(int row, int gridColumn) { m_grid->SetCurrentCell(row, gridColumn); }

IKLR_Column* TfrmMSQLEditorTableFrame::CurrentColumn() const { return m_model->ColumnAt(CurrentRow()); }

// ---------------------------------------------------------------------------------------------
// Drop-downs

TDropDownRows TfrmMSQLEditorTableFrame::DropDownRows(int row, int gridColumn, int* currentRow) const {
    // -1 means that no row is marked as current. Only the collation list sets another value;
    // currentRow may be null when the caller does not need it.
    if (currentRow) *currentRow = -1;
    TDropDownRows rows;
    IKLR_Schema* schema = GetSchema();
    if (!schema || !m_model->ColumnAt(row)) return rows;
    IKLR_SchemaOptions* options = schema->GetSchemaOptions();
    switch (gridColumn) {
    case colType: {
        rows.VisibleRows = 24;
        if (auto list = options ? options->GetDatatypeList({dloColumnTypes}) : nullptr)
            for (const QString& t : list->Lines()) rows.Rows.push_back({t});
        // The user-defined types are collected apart, because the shape of the list depends on
        // them: without any, it stays a plain one-column list of built-in types with no headings.
        TDropDownRows domains;
        AddSessionRows<IKLR_Domain>(schema, otDomain, domains, [](IKLR_Domain* d) {
            return QStringList{d->GetQualifiedName(), d->GetDataTypeStringFull(), d->GetNotNULL() ? QStringLiteral("1") : QStringLiteral("0"),
                               d->GetDefaultValue()};
        });
        if (domains.Rows.empty()) return rows;
        rows.Headings = {QStringLiteral("(User Defined) Datatype"), QStringLiteral("Base Type"), QStringLiteral("Not NULL"),
                         QStringLiteral("Default")};
        rows.Widths = {182, 112, 50, 64};
        // Counts from 0, so 2 is the "Not NULL" column, whose cells were built above as "1" or
        // "0".
        rows.CheckColumns = {2};
        // Brings the one-cell rows of the built-in types to the four cells the headings need:
        // {"int"} becomes {"int", "", "", ""}.
        for (QStringList& r : rows.Rows)
            while (r.size() < 4) r << QString();
        // Sets the built-in types above apart from the user-defined ones below.
        rows.Rows.push_back({MSTypeSeparator, QString(), QString(), QString()});
        rows.Rows.insert(rows.Rows.end(), domains.Rows.begin(), domains.Rows.end());
        return rows;
    }
    case colDefault:
        rows.VisibleRows = 16;
        rows.Headings = {QStringLiteral("Default"), QStringLiteral("Value")};
        rows.Widths = {120, 120};
        // The schema's own default expressions come first, with an empty value cell since the
        // expression is already the whole default. The default objects follow after the separator,
        // each with its value beside its name.
        if (auto list = options ? options->GetDefaultList({dfloColumnDefaults}) : nullptr)
            for (const QString& t : list->Lines()) rows.Rows.push_back({t, QString()});
        rows.Rows.push_back({MSTypeSeparator, QString()});
        AddSessionRows<IKLR_Default>(schema, otDefault, rows,
                                     [](IKLR_Default* d) { return QStringList{d->GetQualifiedName(), d->GetDefaultValue()}; });
        return rows;
    case colCollation: {
        rows.VisibleRows = 16;
        QStringList names;
        if (TKLR_InterfaceList* collations = schema->GetCollations())
            for (int i = 0; i < collations->Count(); ++i) names << collations->Get(i)->GetName();
        // Rows are added in the order of names, so a position found in names is also the row
        // number in the list. The lookup of the current collation below depends on this.
        for (const QString& n : names) rows.Rows.push_back({n});
        if (currentRow)
            if (IKLR_MSColumn* ms = m_model->MSColumnAt(row)) *currentRow = KLR_CurrentCollationRow(names, ms->GetCollation());
        return rows;
    }
    case colXMLSchemaCollection:
        rows.VisibleRows = 16;
        // The empty first row lets the user choose no schema collection.
        rows.Rows.push_back({QString()});
        AddSessionRows<IKLR_XMLSchemaCollection>(schema, otXMLSchemaCollection, rows,
                                                 [](IKLR_XMLSchemaCollection* c) { return QStringList{c->GetQualifiedName()}; });
        return rows;
    default:
        return rows;
    }
}

// ---------------------------------------------------------------------------------------------
// The commands

void TfrmMSQLEditorTableFrame::ShowNewLastRow() {
    m_model->Reload();
    m_grid->SetGridEnabled(true);
    // Counts on the new column standing last in the table. The reload has to come first, as the
    // row count is taken from the model.
    SetCurrentRow(m_model->rowCount() - 1, colName);
    // A page that is not visible leaves the keyboard focus where it is.
    if (isVisible()) tsgFixed->setFocus();
    m_grid->Repaint();
}

void TfrmMSQLEditorTableFrame::AddColumn() {
    if (!m_table) return;
    EndEdit();
    KLR_ShowFirstEditorTab(this);
    if (KLR_AddNewTableColumn(GetSchema(), m_table)) ShowNewLastRow();
}

void TfrmMSQLEditorTableFrame::DeleteColumn() {
    IKLR_Column* column = CurrentColumn();
    if (!m_table || !column) return;
    const TColumnDeleteRules rules{QStringLiteral("Can't delete Primary Key column - drop the Primary Key first."),
                                   mbYes | mbNo | mbCancel, {}};
    // Ending the cell edit is left to the check, which receives it as a callback. When the check
    // refuses or the user declines, the table has not been touched.
    if (!KLR_ColumnMayBeDeleted(m_table, column, rules, this, [this] { EndEdit(); })) return;
    // Read before the removal, so the selection can return to the same place.
    const int row = CurrentRow();
    m_table->RemoveColumn(column);
    m_model->Reload();
    m_grid->SetGridEnabled(m_model->rowCount() > 0);
    // The column that moves up into the gap becomes current. With 5 columns, deleting row 1 keeps
    // row 1, deleting row 4 gives min(4, 3) = 3, and deleting the only column of a table gives
    // min(0, -1) = -1, no row.
    SetCurrentRow(std::min(row, m_model->rowCount() - 1));
    // The row number can be the same as before while another column now stands there, so the panel
    // is told explicitly.
    m_description->SetCurrentRow(CurrentRow());
    m_grid->Repaint();
}

void TfrmMSQLEditorTableFrame::DuplicateColumn() {
    IKLR_Column* column = CurrentColumn();
    if (!m_table || !column) return;
    EndEdit();
    if (KLR_DuplicateTableColumn(m_table, column)) ShowNewLastRow();
}

void TfrmMSQLEditorTableFrame::FieldUp(int index) { MoveColumn(index, true); }

void TfrmMSQLEditorTableFrame::FieldDown(int index) { MoveColumn(index, false); }

void TfrmMSQLEditorTableFrame::MoveColumn(int index, bool up) {
    // The swap itself is the last part of the condition, so it is tried only for a new table, and
    // a swap that fails leaves the selection alone.
    if (!m_table || !m_table->IsNew() || !KLR_SwapTableColumns(m_table, index, up)) return;
    const QModelIndex current = m_grid->CurrentIndex();
    // The selection follows the moved column and keeps its cell: row 2 moved up becomes row 1.
    // Without a valid current cell the name column is used.
    SetCurrentRow(up ? index - 1 : index + 1, current.isValid() ? current.column() + 1 : colName);
    m_grid->Repaint();
}

bool TfrmMSQLEditorTableFrame::ComputedByClick(int row) {
    IKLR_Column* column = m_model->ColumnAt(row);
    if (!column) return false;
    EndEdit();
    KModalDialog<TfrmEditComputedBy> dialog(KLR_CreateForm<TfrmEditComputedBy>(this));
    // Only a new column can take an expression. For a stored one the dialog serves as a viewer,
    // with read-only text and OK disabled.
    const bool fresh = column->IsNew();
    dialog->btnOK->setEnabled(fresh);
    // A new column without an expression skips this call, so the dialog keeps the text it opens
    // with.
    if (!fresh || !column->GetComputedBy().isEmpty()) dialog->SetComputedByText(column->GetComputedBy());
    dialog->memText->setReadOnly(!fresh);
    bool changed = false;
    // The dialog is tested again after its modal loop ends and before its memo is read.
    if (Prompter().ExecDialog(*dialog) == mrOk && dialog && fresh) {
        const QString text = dialog->memText->toPlainText();
        // Blank or unchanged text writes nothing and is reported as no change.
        if (!text.trimmed().isEmpty() && text != column->GetComputedBy()) {
            column->SetComputedBy(text);
            changed = true;
        }
    }
    m_grid->Repaint();
    return changed;
}

bool TfrmMSQLEditorTableFrame::IdentityDetailsClick(int row) {
    IKLR_MSColumn* column = m_model->MSColumnAt(row);
    // Only where the identity cell may be ticked: a stored column keeps what it is
    if (!column || !MSCellCanEdit(m_model->FactsAt(row), colIdentity)) return false;
    EndEdit();
    // Cancelling returns before the loop, so the other columns keep their identity setting.
    if (!TfrmMSQLIdentity::EditIdentityProps(column, this)) return false;
    // The dialog turns identity on: no other column of the table keeps it
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (IKLR_MSColumn* other = m_model->MSColumnAt(r); other && other != column) other->SetIsIdentity(false);
    m_grid->Repaint();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Columns dragged in

bool TfrmMSQLEditorTableFrame::CreateNewColumnFromColumn(IKLR_Column* source) {
    if (!m_table || !source) return false;
    // The schema of the table goes first; the page's own is used only when the table has none.
    IKLR_Column* column = KLR_NewColumnFromDropped(m_table->GetSchema() ? m_table->GetSchema() : GetSchema(), m_table, source, this);
    if (!column) return false;
    auto* ms = Supports<IKLR_MSColumn>(column);
    auto* msSource = Supports<IKLR_MSColumn>(source);
    // Collation and XML schema collection are copied only when both columns offer the SQL Server
    // interface. A source without it still passes on its computed expression.
    if (ms && msSource) ms->SetCollation(msSource->GetCollation());
    column->SetComputedBy(source->GetComputedBy());
    if (ms && msSource) ms->SetXMLSchemaCollection(msSource->GetXMLSchemaCollection());
    ShowNewLastRow();
    return true;
}

void TfrmMSQLEditorTableFrame::DropObjects(const std::vector<IKLR_BaseInterface*>& objects) {
    // The result is ignored on purpose of the loop: a column that is refused does not stop those
    // after it.
    for (IKLR_Column* c : EDITORDRAGDROP_ObjectColumns(objects)) CreateNewColumnFromColumn(c);
}

bool TfrmMSQLEditorTableFrame::DragEvent(QEvent* event) {
    // Every column dropped is tried: each refused one tells why
    return KLR_ColumnGridDragEvent(event, m_table != nullptr, [this](const std::vector<IKLR_Column*>& columns) {
        for (IKLR_Column* c : columns) CreateNewColumnFromColumn(c);
    });
}

void TfrmMSQLEditorTableFrame::dragEnterEvent(QDragEnterEvent* event) { DragEvent(event); }

void TfrmMSQLEditorTableFrame::dropEvent(QDropEvent* event) { DragEvent(event); }

bool TfrmMSQLEditorTableFrame::eventFilter(QObject* watched, QEvent* event) {
    // Drags over the grid arrive at the viewports of its two halves, not at the page, and are
    // caught here. Returning true keeps a handled event from the viewport; everything else goes on
    // to the base class.
    if ((watched == tsgFixed->viewport() || watched == tsgTable->viewport()) && DragEvent(event)) return true;
    return TfrmIBSEditorFrame::eventFilter(watched, event);
}
