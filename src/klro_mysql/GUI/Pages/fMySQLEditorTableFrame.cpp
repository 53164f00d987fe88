/*
 * Edits the columns of a MySQL table in a grid, with a strip of three check boxes for the current
 * row. The model stands between grid and table: the commands change the table itself and then call
 * Reload so that the rows match again. m_stripColumn is the column the boxes stand for;
 * StripRowChanged writes the boxes back into it before it loads the next row, so the pointer has
 * to be emptied before that column or its table goes away. Columns dragged in pass through
 * AddColumnFrom one at a time, whichever widget received the drop.
 */
#include "fMySQLEditorTableFrame.h"

#include <memory>

#include <QtGui/QAction>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "fMySQLEditSetEnumValues.h"
#include "uColumnGrid.h"
#include "uDSAMessage.h"
#include "uEditorDropTexts.h"
#include "uEditorPageAttach.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_GUI.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_MyInterfaces.h"
#include "uModuleManager.h"
#include "uMySQLTableColumnModel.h"
#include "uTableColumnCommands.h"

using namespace MyTableGrid;

namespace {
// The columns that stay in place while the rest scrolls. The first four widths given to Setup, 19,
// 9, 150 and 120, are theirs, 298 together.
constexpr int kFrozenColumns = 4;
}  // namespace

TfrmMySQLEditorTableFrame::TfrmMySQLEditorTableFrame(QWidget* owner, IKLR_Schema* schema)
    : TfrmIBSEditorFrame(owner, schema), m_model(new TMySQLTableColumnModel(this)) {
    setObjectName(QStringLiteral("frmMySQLEditorTableFrame"));
    m_delegate = new TMySQLTableGridDelegate(m_model, this);
    m_grid = new TFrozenColumnGrid(this);
    m_grid->Setup(m_model, m_delegate, kFrozenColumns, {19, 9, 150, 120, 50, 40, 55, 45, 55, 90, 90, 120, 150});
    tsgFixed = m_grid->Fixed();
    tsgTable = m_grid->Scrolling();
    m_grid->AcceptDrops(this);
    m_grid->SetDoubleClickColumn(colValues, [this](int row) { EditValues(row); });

    gbColumnAttributes = new QGroupBox(QStringLiteral(" Column Attributes"), this);
    gbColumnAttributes->setObjectName(QStringLiteral("gbColumnAttributes"));
    auto* strip = new QHBoxLayout(gbColumnAttributes);
    cbBinary = new QCheckBox(QStringLiteral("Binary"), gbColumnAttributes);
    cbBinary->setObjectName(QStringLiteral("cbBinary"));
    cbUnsigned = new QCheckBox(QStringLiteral("Unsigned"), gbColumnAttributes);
    cbUnsigned->setObjectName(QStringLiteral("cbUnsigned"));
    cbZerofill = new QCheckBox(QStringLiteral("Zerofill"), gbColumnAttributes);
    cbZerofill->setObjectName(QStringLiteral("cbZerofill"));
    for (QCheckBox* box : {cbBinary, cbUnsigned, cbZerofill}) {
        box->setEnabled(false);
        strip->addWidget(box);
        // Only the user's click writes; the boxes set from code do not
        connect(box, &QCheckBox::clicked, this, &TfrmMySQLEditorTableFrame::StripClicked);
    }
    strip->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid, 1);
    layout->addWidget(gbColumnAttributes);

    // A Qt view gets its selection model along with its model, so this connection has to come
    // after Setup. Without a current row the strip is told -1.
    connect(tsgFixed->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { StripRowChanged(current.isValid() ? current.row() : -1); });
    // A type written in the grid changes which boxes apply
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] {
        // The boxes are adjusted only while they stand for the grid's current column; a change
        // signalled at another moment leaves them alone.
        if (m_stripColumn && m_stripColumn == Supports<IKLR_MyColumn>(CurrentColumn())) EnableStrip(m_stripColumn);
    });

    // The two moves have no handler here and stand on no menu
    KLR_NewTablePageActions(this, aAddColumn, aDelColumn, aColumnUp, aColumnDown, aColumnDuplicate, aFieldSpecials);
    aFieldSpecials->setVisible(false);
    connect(aAddColumn, &QAction::triggered, this, &TfrmMySQLEditorTableFrame::AddColumn);
    connect(aDelColumn, &QAction::triggered, this, &TfrmMySQLEditorTableFrame::DeleteColumn);
    connect(aColumnDuplicate, &QAction::triggered, this, &TfrmMySQLEditorTableFrame::DuplicateColumn);
    addActions({aAddColumn, aDelColumn, aColumnDuplicate, aFieldSpecials});
    pnlToolbar = KLR_NewColumnPageToolbar(this, {aAddColumn, aDelColumn, nullptr, aColumnDuplicate});
    m_grid->SetPopupActions({aAddColumn, aDelColumn, nullptr, aFieldSpecials, aColumnDuplicate});

    m_delegate->SetDropDownSource([this](const QModelIndex& index, int* current) {
        // Model columns count from 0 and grid columns from 1, so model column 2 is asked for as
        // grid column 3.
        return DropDownRows(index.row(), index.column() + 1, current);
    });
    // The button and the double click both end in EditValues; only the button passes on whether
    // the values changed.
    m_delegate->SetButtonHandler([this](const QModelIndex& index) { return EditValues(index.row()); });
}

// The model is a child of this page and is destroyed after this body, so it lets go of the table
// and the schema first.
TfrmMySQLEditorTableFrame::~TfrmMySQLEditorTableFrame() { m_model->AttachTable(nullptr, nullptr); }

void TfrmMySQLEditorTableFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    const TGridRowColours colours = KLR_ReadGridRowColours();
    m_delegate->SetRowColours(colours.Odd, colours.Even);
    m_grid->SetSelectionColour(colours.Selected);
    m_model->AttachTable(nullptr, GetSchema());
    if (TImageList* images = KLR_StdImgList()) {
        const std::pair<QAction*, int> icons[] = {{aAddColumn, 117}, {aDelColumn, 118}, {aColumnDuplicate, 134},
                                                  {aFieldSpecials, 146}, {aColumnUp, 115}, {aColumnDown, 116}};
        // An icon number past the end of the image list is skipped and the action stays without an
        // icon: number 118 needs a list of at least 119 images.
        for (const auto& [a, image] : icons)
            if (image < images->Count()) a->setIcon(images->Icon(image));
    }
    IKLR_SchemaOptions* options = GetSchema() ? GetSchema()->GetSchemaOptions() : nullptr;
    const bool characterSets = options && options->SupportsFeature(1);
    // Without a schema or its options the flag is false, and both columns are hidden.
    m_grid->SetColumnShown(colCharacterSet, characterSets);
    m_grid->SetColumnShown(colCollation, characterSets);
}

IKLR_Table* TfrmMySQLEditorTableFrame::Relation() const { return m_table ? Supports<IKLR_Table>(m_table) : nullptr; }

void TfrmMySQLEditorTableFrame::AttachObject(IKLR_BaseInterface* object) {
    // An open cell editor is closed while the old table is still attached, so its text cannot land
    // in the new one.
    EndEdit();
    // Emptied before the model changes tables. The row change that may follow would otherwise make
    // StripRowChanged write the boxes into a column of the old table.
    m_stripColumn = nullptr;
    m_table = KLR_AttachAs<IKLR_MyTable>(object, "MySQL table");
    IKLR_Table* table = Relation();
    // Relation reads m_table, so the new table has to be stored before this point. A null table
    // detaches the model but leaves it the schema.
    m_model->AttachTable(table, GetSchema());
    // A table without columns gets a disabled grid; ObjectToGUI and ShowNewLastRow enable it
    // again.
    if (!table || !table->GetColumns() || table->GetColumns()->Count() == 0) {
        m_grid->SetGridEnabled(false);
        DisableGUI();
    }
}

void TfrmMySQLEditorTableFrame::ObjectToGUI() {
    if (!m_table) return;
    m_model->Reload();
    m_grid->SetGridEnabled(true);
    m_grid->Repaint();
}

void TfrmMySQLEditorTableFrame::SetGuiEnabled(bool enabled) {
    // Only the commands are switched here; the grid and the attribute boxes keep their state.
    for (QAction* a : {aAddColumn, aDelColumn, aColumnDuplicate, aFieldSpecials, aColumnUp, aColumnDown}) a->setEnabled(enabled);
}

void TfrmMySQLEditorTableFrame::BeforeSave() {
    TfrmIBSEditorFrame::BeforeSave();
    // Ends a cell edit still in progress, so that saving does not run with an editor open.
    EndEdit();
}

QToolBar* TfrmMySQLEditorTableFrame::GetToolbar() { return pnlToolbar; }

void TfrmMySQLEditorTableFrame::EndEdit() { m_grid->EndEdit(); }

int TfrmMySQLEditorTableFrame::CurrentRow() const { return m_grid->CurrentRow(); }

void TfrmMySQLEditorTableFrame::SetCurrentRow(int row, int gridColumn) { m_grid->SetCurrentCell(row, gridColumn); }

IKLR_Column* TfrmMySQLEditorTableFrame::CurrentColumn() const { return m_model->ColumnAt(CurrentRow()); }

// ---------------------------------------------------------------------------------------------
// The attribute strip

void TfrmMySQLEditorTableFrame::StripRowChanged(int row) {
    // The row being left gets its boxes written back before m_stripColumn moves on. This also
    // carries over boxes that EnableStrip unchecked: when a new type does not allow Unsigned, the
    // box is cleared at once, but the column's flag follows only here or at the next click in the
    // strip.
    if (m_stripColumn) {
        m_stripColumn->SetBinary(cbBinary->isChecked());
        m_stripColumn->SetUnsigned(cbUnsigned->isChecked());
        m_stripColumn->SetZeroFill(cbZerofill->isChecked());
    }
    m_stripColumn = m_model->MyColumnAt(row);
    cbBinary->setChecked(m_stripColumn && m_stripColumn->GetBinary());
    cbUnsigned->setChecked(m_stripColumn && m_stripColumn->GetUnsigned());
    cbZerofill->setChecked(m_stripColumn && m_stripColumn->GetZeroFill());
    EnableStrip(m_stripColumn);
}

// A null column counts as dtUnknown with every state false, so the three boxes end up unchecked
// and grey. Zerofill follows the same test as Unsigned. Unchecking from code does not emit
// clicked, so nothing is written to the column at this point.
void TfrmMySQLEditorTableFrame::EnableStrip(IKLR_MyColumn* column) {
    IKLR_Column* c = column ? Supports<IKLR_Column>(column) : nullptr;
    const TKLR_Datatype datatype = c ? c->GetDatatype() : dtUnknown;
    const bool states[] = {c && MyBinaryEnabled(datatype), c && MyUnsignedEnabled(datatype), c && MyUnsignedEnabled(datatype)};
    QCheckBox* boxes[] = {cbBinary, cbUnsigned, cbZerofill};
    for (int i = 0; i < 3; ++i) {
        boxes[i]->setEnabled(states[i]);
        if (!states[i]) boxes[i]->setChecked(false);
    }
}

void TfrmMySQLEditorTableFrame::StripClicked() {
    // The target is the grid's current row, not m_stripColumn. All three flags are written
    // whichever box was clicked, which is harmless for the other two because their boxes already
    // show the column's state or a state the type rules out.
    IKLR_MyColumn* column = m_model->MyColumnAt(CurrentRow());
    if (!m_table || !column) return;
    column->SetBinary(cbBinary->isChecked());
    column->SetUnsigned(cbUnsigned->isChecked());
    column->SetZeroFill(cbZerofill->isChecked());
    m_grid->Repaint();
}

// ---------------------------------------------------------------------------------------------
// Drop-downs

TDropDownRows TfrmMySQLEditorTableFrame::DropDownRows(int row, int gridColumn, int* currentRow) const {
    // -1 stands for no preselected row; only the collation list replaces it. A row without a MySQL
    // column gets an empty list.
    if (currentRow) *currentRow = -1;
    TDropDownRows rows;
    IKLR_Schema* schema = GetSchema();
    IKLR_Column* column = m_model->ColumnAt(row);
    IKLR_MyColumn* my = m_model->MyColumnAt(row);
    if (!schema || !column || !my) return rows;
    switch (gridColumn) {
    case colType:
        rows.VisibleRows = 24;
        if (IKLR_SchemaOptions* options = schema->GetSchemaOptions())
            if (auto list = options->GetDatatypeList({dloColumnTypes}))
                for (const QString& t : list->Lines()) rows.Rows.push_back({t});
        return rows;
    case colDefault:
        rows.VisibleRows = 16;
        // A column with a value list offers those values as defaults; without one the list stays
        // empty.
        if (KStringList* values = column->GetEnumValues())
            for (const QString& v : values->Lines()) rows.Rows.push_back({v});
        return rows;
    case colCharacterSet:
        rows.VisibleRows = 16;
        rows.Headings = {QStringLiteral("Characterset"), QStringLiteral("Description")};
        rows.Widths = {90, 200};
        if (TKLR_InterfaceList* sets = schema->GetCharactersets())
            for (int i = 0; i < sets->Count(); ++i) {
                auto* set = Supports<IKLR_MyCharacterSet>(sets->Get(i));
                // Two texts per row, to match the two headings and widths. A set without the MySQL
                // interface still appears, with an empty description.
                rows.Rows.push_back({sets->Get(i)->GetName(), set ? set->GetDescription() : QString()});
            }
        return rows;
    case colCollation: {
        rows.VisibleRows = 14;
        auto* mySchema = Supports<IKLR_MySchema>(schema);
        // The list returned by CollationsByCharacterSet is owned here and freed on leaving the
        // case, so the names are copied out of it first. A schema that is not a MySQL one gives a
        // null list and no rows.
        std::unique_ptr<TKLR_InterfaceList> collations(mySchema ? mySchema->CollationsByCharacterSet(my->GetCharacterSet()) : nullptr);
        QStringList names;
        for (int i = 0; collations && i < collations->Count(); ++i) names << collations->Get(i)->GetName();
        for (const QString& n : names) rows.Rows.push_back({n});
        // names and rows.Rows are in the same order, so a position found in the one is valid in
        // the other.
        if (currentRow) *currentRow = KLR_CurrentCollationRow(names, my->GetCollation());
        return rows;
    }
    default:
        return rows;
    }
}

// ---------------------------------------------------------------------------------------------
// The commands

IKLR_Column* TfrmMySQLEditorTableFrame::NewColumn() {
    IKLR_Column* column = KLR_AddNewTableColumn(GetSchema(), Relation());
    // Reloads even when no column came back; the null result then tells AddColumn to leave the
    // current row alone.
    m_model->Reload();
    return column;
}

void TfrmMySQLEditorTableFrame::ShowNewLastRow() {
    // Relies on the new column being the last one and on the model being reloaded already: with 5
    // rows it selects row 4. The grid may still be disabled from a table that had no columns.
    m_grid->SetGridEnabled(true);
    SetCurrentRow(m_model->rowCount() - 1, colName);
    // Focus moves only on a visible page.
    if (isVisible()) tsgFixed->setFocus();
    m_grid->Repaint();
}

void TfrmMySQLEditorTableFrame::AddColumn() {
    if (!m_table) return;
    // Ends the edit before a column is added, since NewColumn reloads the rows under the editor.
    EndEdit();
    KLR_ShowFirstEditorTab(this);
    if (NewColumn()) ShowNewLastRow();
}

void TfrmMySQLEditorTableFrame::DeleteColumn() {
    IKLR_Table* table = Relation();
    IKLR_Column* column = CurrentColumn();
    if (!table || !column) return;
    TColumnDeleteRules rules;
    rules.QuestionButtons = mbYes | mbNo | mbCancel;
    // Gives the wording only; whether the question is asked is decided in KLR_ColumnMayBeDeleted.
    // For a primary key column the text also names the constraint.
    rules.Question = [](IKLR_Column* c) {
        return QStringLiteral("Column \"") + c->GetName() + QStringLiteral("\" isn't new") +
               (c->GetPrimaryKey() ? QStringLiteral(" and is part of the primary key constraint") : QString()) +
               QStringLiteral("! Are you sure you want to delete it?");
    };
    if (!KLR_ColumnMayBeDeleted(table, column, rules, this, [this] { EndEdit(); })) return;
    // Read before Reload, while it is still the deleted column's position.
    const int row = CurrentRow();
    // The boxes no longer show a column: the one they showed goes now
    if (m_stripColumn == Supports<IKLR_MyColumn>(column)) m_stripColumn = nullptr;
    table->RemoveColumn(column);
    m_model->Reload();
    m_grid->SetGridEnabled(m_model->rowCount() > 0);
    // The column that moves up takes the selection. Deleting row 4 of 5 rows numbered from 0 gives
    // min(4, 3) = 3; deleting the only row gives min(0, -1) = -1, no row.
    SetCurrentRow(std::min(row, m_model->rowCount() - 1));
    m_grid->Repaint();
}

void TfrmMySQLEditorTableFrame::DuplicateColumn() {
    IKLR_Table* table = Relation();
    IKLR_Column* column = CurrentColumn();
    if (!table || !column) return;
    EndEdit();
    // A failed duplication leaves the model and the current row untouched.
    if (!KLR_DuplicateTableColumn(table, column)) return;
    m_model->Reload();
    ShowNewLastRow();
}

bool TfrmMySQLEditorTableFrame::EditValues(int row) {
    IKLR_Column* column = m_model->ColumnAt(row);
    // Double click and button both arrive here, so the test whether the values cell may be edited
    // is made once for both. False also means that the dialog changed nothing.
    if (!column || !MyCellEditable(m_model->FactsAt(row), colValues)) return false;
    EndEdit();
    const bool changed = TfrmMySQLEditSetEnumValues::Execute(column, this);
    m_grid->Repaint();
    return changed;
}

// ---------------------------------------------------------------------------------------------
// Columns dragged in

bool TfrmMySQLEditorTableFrame::AddColumnFrom(IKLR_Column* source) {
    IKLR_Table* table = Relation();
    if (!table || !source) return false;
    // The table's own schema comes first; the page's schema is used only when the table has none.
    IKLR_Column* column = KLR_NewColumnFromDropped(table->GetSchema() ? table->GetSchema() : GetSchema(), table, source, this);
    if (!column) return false;
    auto* my = Supports<IKLR_MyColumn>(column);
    if (auto* mySource = Supports<IKLR_MyColumn>(source); my && mySource) {
        // These attributes are copied only between two MySQL columns. A column of another kind
        // keeps what KLR_NewColumnFromDropped gave the new one.
        my->SetCollation(mySource->GetCollation());
        my->SetCharacterSet(mySource->GetCharacterSet());
        my->SetUnsigned(mySource->GetUnsigned());
        my->SetBinary(mySource->GetBinary());
        my->SetZeroFill(mySource->GetZeroFill());
    }
    // Stands outside the test above, so a value list is taken over from any source that has one.
    if (KStringList* values = source->GetEnumValues()) column->SetEnumValues(*values);
    // Runs for each column, so after a drop of three the last one added is the current row.
    m_model->Reload();
    ShowNewLastRow();
    return true;
}

void TfrmMySQLEditorTableFrame::DropNavigatorNode(const TDragNavNode& node) {
    // The result of AddColumnFrom is ignored, so a column that could not be added does not stop
    // the rest.
    for (IKLR_Column* c : EDITORDRAGDROP_NodeColumns(node)) AddColumnFrom(c);
}

void TfrmMySQLEditorTableFrame::DropObjects(const std::vector<IKLR_BaseInterface*>& objects) {
    for (IKLR_Column* c : EDITORDRAGDROP_ObjectColumns(objects)) AddColumnFrom(c);
}

bool TfrmMySQLEditorTableFrame::DragEvent(QEvent* event) {
    // Every column dropped is tried; one refused leaves the others coming
    return KLR_ColumnGridDragEvent(event, m_table != nullptr, [this](const std::vector<IKLR_Column*>& columns) {
        for (IKLR_Column* c : columns) AddColumnFrom(c);
    });
}

void TfrmMySQLEditorTableFrame::dragEnterEvent(QDragEnterEvent* event) { DragEvent(event); }

void TfrmMySQLEditorTableFrame::dropEvent(QDropEvent* event) { DragEvent(event); }

bool TfrmMySQLEditorTableFrame::eventFilter(QObject* watched, QEvent* event) {
    // The viewports of the two views receive drag events themselves, so these are caught here
    // before the views see them; dragEnterEvent and dropEvent serve the rest of the page. An event
    // DragEvent does not take goes on to the base class.
    if ((watched == tsgFixed->viewport() || watched == tsgTable->viewport()) && DragEvent(event)) return true;
    return TfrmIBSEditorFrame::eventFilter(watched, event);
}
