/*
 * Edits a database view on one page: its source text, its columns and the description of the
 * current column. AttachObject stores the view and ObjectToGUI shows it; after that, typing in
 * either memo is written to the view or column at once, except while m_loading marks a change made
 * by the page. Column commands change the view first, then reload the grid model and make a row
 * current again, since a reload loses the current cell. BeforeSave finishes an open cell edit so
 * that it is part of what gets saved.
 */
#include "fIBFEditorViewFrame.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "tvSettings.h"
#include "uIBEditorMasks.h"
#include "uIBEditorPage.h"
#include "uSourceMemoLink.h"
#include "uKLR_ColorNames.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_GUI.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_StringList.h"
#include "uIBFTableOptions.h"
#include "uSettings.h"
#include "uSyntaxEditor.h"

namespace {

// AfterCreate reads this setting and SetDescriptionVisible writes it, so the panel's state carries
// over to the next page opened.
const QString kShowDescription = QStringLiteral("ViewEditorShowColumnDescription");

// The name editor with the page's identifier mask
class TViewColumnDelegate : public QStyledItemDelegate {
public:
    TViewColumnDelegate(QObject* parent, QString mask) : QStyledItemDelegate(parent), m_mask(std::move(mask)) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Only column 1, the name, gets the masked line edit; other columns keep the standard
        // editor. An empty mask leaves the name field unrestricted.
        if (index.column() != 1) return QStyledItemDelegate::createEditor(parent, option, index);
        auto* edit = new QLineEdit(parent);
        if (!m_mask.isEmpty()) IBInstallMask(edit, m_mask);
        return edit;
    }

private:
    QString m_mask;
};

// The grid asks the page before a name edit starts
class TViewColumnGrid : public QTableView {
public:
    TViewColumnGrid(TfrmIBFEditorViewFrame* page, QWidget* parent) : QTableView(parent), m_page(page) {}

protected:
    // Asks only for a trigger that the grid is set to react to, so that the question does not
    // appear for events that would open no editor. Returning false keeps the cell closed. An edit
    // started by code uses NoEditTriggers and passes without a question.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
        if (index.isValid() && index.column() == 1 && trigger != NoEditTriggers && trigger != CurrentChanged &&
            editTriggers() & trigger && !m_page->MayRename(index.row()))
            return false;
        return QTableView::edit(index, trigger, event);
    }

private:
    TfrmIBFEditorViewFrame* m_page;
};

}  // namespace

// Goes through the child items of each dependency and stops at the first that equals the column
// name. With one dependency listing ID and NAME, the name NAME is found at the second item. An
// object without dependency information, a null list or an empty one counts as having no
// dependants.
bool IBColumnHasDependants(IKLR_BaseInterface* object, const QString& column) {
    auto* dependable = Supports<IKLR_Dependable>(object);
    TKLR_InterfaceList* dependencies = dependable ? dependable->GetDependencies() : nullptr;
    for (int i = 0; dependencies && i < dependencies->Count(); ++i) {
        auto* dependency = Supports<IKLR_Dependency>(dependencies->Get(i));
        KStringList* items = dependency ? dependency->GetChildItems() : nullptr;
        for (int j = 0; items && j < items->Count(); ++j)
            if ((*items)[j] == column) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// TfrmIBFEditorViewFrame

TfrmIBFEditorViewFrame::TfrmIBFEditorViewFrame(QWidget* owner, IKLR_Schema* schema, const TIBFViewAccess& access)
    : TfrmIBSEditorFrame(owner, schema), m_access(access) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitDescription = new QSplitter(Qt::Vertical, this);
    splitDescription->setObjectName(QStringLiteral("splitDescription"));
    layout->addWidget(splitDescription);
    splitColumns = new QSplitter(Qt::Horizontal, splitDescription);
    splitColumns->setObjectName(QStringLiteral("splitColumns"));

    memView = new TSyntaxMemo(splitColumns);
    memView->setObjectName(QStringLiteral("memView"));
    memView->setEnabled(false);
    // The cast gives the lambda the return type IKLR_BaseInterface*; a bare nullptr would make it
    // std::nullptr_t.
    m_link = new TSourceMemoLink(this, memView, 2, [] { return static_cast<IKLR_BaseInterface*>(nullptr); });
    m_link->TakesDrops = false;

    pnlColumns = new QWidget(splitColumns);
    pnlColumns->setObjectName(QStringLiteral("pnlColumns"));
    auto* columnsLayout = new QVBoxLayout(pnlColumns);
    columnsLayout->setContentsMargins(0, 0, 0, 0);
    ColumnModel = new TIBViewColumnModel(this);
    // The grid subclass is used so that a rename can be stopped before its editor opens; a plain
    // table view would not call MayRename.
    tsgView = new TViewColumnGrid(this, pnlColumns);
    tsgView->setObjectName(QStringLiteral("tsgView"));
    tsgView->setModel(ColumnModel);
    tsgView->verticalHeader()->hide();
    tsgView->verticalHeader()->setDefaultSectionSize(17);
    tsgView->setColumnWidth(0, 19);
    tsgView->setColumnWidth(1, 200);
    tsgView->horizontalHeader()->setStretchLastSection(true);
    tsgView->setSelectionBehavior(QAbstractItemView::SelectRows);
    tsgView->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid's edit override tests against this set. CurrentChanged is left out, so moving
    // through the rows does not open an editor.
    tsgView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    tsgView->setEnabled(false);
    columnsLayout->addWidget(tsgView);
    splitColumns->setStretchFactor(0, 1);
    splitColumns->setSizes({500, 222});

    pnlColumnDescription = new QWidget(splitDescription);
    pnlColumnDescription->setObjectName(QStringLiteral("pnlColumnDescription"));
    auto* descriptionLayout = new QVBoxLayout(pnlColumnDescription);
    descriptionLayout->setContentsMargins(0, 0, 0, 0);
    descriptionLayout->setSpacing(1);
    auto* header = new QLabel(QStringLiteral(" Column Description"), pnlColumnDescription);
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Button);
    descriptionLayout->addWidget(header);
    memFieldDescription = new QPlainTextEdit(pnlColumnDescription);
    memFieldDescription->setObjectName(QStringLiteral("memFieldDescription"));
    memFieldDescription->setEnabled(false);
    descriptionLayout->addWidget(memFieldDescription, 1);
    splitDescription->setStretchFactor(0, 1);
    splitDescription->setSizes({400, 62});

    tbarButtons = new QToolBar(this);
    tbarButtons->setObjectName(QStringLiteral("tbarButtons"));
    tbarButtons->hide();  // shown where the window docks it
    // Each action is added to the page as well as to the toolbar. With its shortcut context, the
    // key then works whenever the focus is inside the page, even while the toolbar is hidden or
    // docked elsewhere. The actions start disabled until SetGUIEnabled turns them on.
    auto action = [&](const char* name, const char* text, const char* hint, QKeySequence key) {
        // The caption is read as UTF-8 because the arrow characters do not exist in Latin-1; the
        // names and hints are plain ASCII.
        auto* a = new QAction(QString::fromUtf8(text), this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(QLatin1String(hint));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        a->setEnabled(false);
        addAction(a);
        tbarButtons->addAction(a);
        return a;
    };
    aColumnAdd = action("aColumnAdd", "+", "Add Column", QKeySequence(Qt::CTRL | Qt::Key_Insert));
    aColumnDelete = action("aColumnDelete", "-", "Delete Column", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    aColumnUp = action("aColumnUp", "\u25B2", "Column Up", QKeySequence(Qt::CTRL | Qt::Key_Up));
    aColumnDown = action("aColumnDown", "\u25BC", "Column Down", QKeySequence(Qt::CTRL | Qt::Key_Down));
    tbarButtons->addSeparator();
    // This button is created without the helper above and is not switched by SetGUIEnabled:
    // showing or hiding the panel changes nothing in the view, so it stays usable on a disabled
    // page.
    btnColumnDescription = tbarButtons->addAction(QStringLiteral("Description"));
    btnColumnDescription->setObjectName(QStringLiteral("btnColumnDescription"));
    btnColumnDescription->setToolTip(QStringLiteral("Toggle Column Description"));
    btnColumnDescription->setCheckable(true);
    btnColumnDescription->setChecked(true);

    connect(aColumnAdd, &QAction::triggered, this, &TfrmIBFEditorViewFrame::AddColumn);
    connect(aColumnDelete, &QAction::triggered, this, &TfrmIBFEditorViewFrame::DeleteColumn);
    connect(aColumnUp, &QAction::triggered, this, [this] { MoveColumn(true); });
    connect(aColumnDown, &QAction::triggered, this, [this] { MoveColumn(false); });
    // triggered is sent for a user's click but not for setChecked, so SetDescriptionVisible can
    // adjust the button without calling itself again.
    connect(btnColumnDescription, &QAction::triggered, this, &TfrmIBFEditorViewFrame::SetDescriptionVisible);
    connect(memView, &QsciScintilla::textChanged, this, &TfrmIBFEditorViewFrame::StoreSource);
    connect(memFieldDescription, &QPlainTextEdit::textChanged, this, &TfrmIBFEditorViewFrame::StoreDescription);
    // This has to come after setModel, which gives the grid a new selection model; a connection to
    // the earlier one would never fire.
    connect(tsgView->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TfrmIBFEditorViewFrame::ShowDescription);
    // A model reset clears the current row without a currentRowChanged signal, so the description
    // would go on showing the old column if the reset were not watched too.
    connect(ColumnModel, &QAbstractItemModel::modelReset, this, &TfrmIBFEditorViewFrame::ShowDescription);
}

TfrmIBFEditorViewFrame::~TfrmIBFEditorViewFrame() = default;

void TfrmIBFEditorViewFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    ColumnModel->SetView(nullptr);
    // Only the text "0", with or without blanks around it, hides the panel. A missing setting
    // reads as "1", and any other text shows the panel as well.
    if (IBFSettingText(kShowDescription, QStringLiteral("1")).trimmed() == QLatin1String("0")) {
        btnColumnDescription->setChecked(false);
        SetDescriptionVisible(false);
    }
    ColumnModel->OddColor = KLR_ColorTextToQColor(IBFSettingText(QStringLiteral("TableEditorColorGrid1"), QStringLiteral("$00FFFFFF")),
                                                  QStringLiteral("$00FFFFFF"));
    ColumnModel->EvenColor = KLR_ColorTextToQColor(IBFSettingText(QStringLiteral("TableEditorColorGrid2"), QStringLiteral("$00E0FFFF")),
                                                   QStringLiteral("$00E0FFFF"));
    const QColor selected = KLR_ColorTextToQColor(IBFSettingText(QStringLiteral("TableEditorColorGrid3"), QStringLiteral("clNavy")),
                                                  QStringLiteral("clNavy"));
    // An invalid colour leaves the grid's own highlight alone. The white text is set together with
    // the background so that the two are changed as a pair.
    if (selected.isValid()) {
        QPalette p = tsgView->palette();
        p.setColor(QPalette::Highlight, selected);
        p.setColor(QPalette::HighlightedText, Qt::white);
        tsgView->setPalette(p);
    }
    IKLR_Schema* schema = GetSchema();
    // Stays false when there is no current database or when its option is anything but "1".
    bool upperCase = false;
    if (TKLR_AvailableDatabaseConnection* current = KLR_GetCurrentDatabase())
        upperCase = current->RegistrationOptions().Values(QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS")) == QLatin1String("1");
    m_nameMask = IBChooseNameMask(m_access.NameMaskInputs(schema, upperCase));
    // The delegate is installed here and not in the constructor because the name mask depends on
    // the schema and the registration option read just above.
    tsgView->setItemDelegate(new TViewColumnDelegate(this, m_nameMask));
    if (schema) GetEditorSettings(schema->GetSchemaType(), memView);
    // Without a standard menu the memo keeps its built-in one, since the policy is changed only
    // when there is something to show instead.
    if (QMenu* standard = KLR_GetGUIStandardPopupMenu(0)) {
        memView->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(memView, &QWidget::customContextMenuRequested, this,
                [this, standard](const QPoint& at) { standard->exec(memView->mapToGlobal(at)); });
    }
}

QWidget* TfrmIBFEditorViewFrame::GetSourceMemo() { return memView; }

// The old view is let go before the new object is examined, so if IBAttachAs raises, the page and
// its grid hold no view. The grid stays empty until ObjectToGUI hands the new view to the model.
void TfrmIBFEditorViewFrame::AttachObject(IKLR_BaseInterface* object) {
    m_view = nullptr;
    ColumnModel->SetView(nullptr);
    m_view = IBAttachAs<IKLR_View>(object, "IKLR_View");
    TKLR_InterfaceList* columns = m_view ? m_view->GetColumns() : nullptr;
    // A null object, a view without a column list and one with an empty list all end here with the
    // page disabled.
    if (!columns || columns->Count() == 0) {
        tsgView->setEnabled(false);
        DisableGUI();
    }
}

void TfrmIBFEditorViewFrame::ObjectToGUI() {
    // Setting the memo's text sends textChanged, which would otherwise reach StoreSource and write
    // the shortened text back into the view just by showing it.
    QScopedValueRollback<bool> loading(m_loading, true);
    ColumnModel->SetView(m_view);
    if (!m_view) {
        memView->clear();
        memView->setEnabled(false);
        return;
    }
    tsgView->setEnabled(ColumnModel->rowCount() > 0);
    // Line ends at the end of the source are cut off for display, so "select 1\r\n\r\n" is shown
    // as "select 1". Line breaks inside the text are kept.
    QString source = m_view->GetViewSource()->Text();
    while (source.endsWith(u'\n') || source.endsWith(u'\r')) source.chop(1);
    memView->setText(source);
    ShowDescription();
}

void TfrmIBFEditorViewFrame::SetGUIEnabled(bool enabled) {
    memView->setEnabled(enabled);
    // An empty grid stays disabled even on an enabled page, while the add action is on, so a first
    // column can still be created.
    tsgView->setEnabled(enabled && ColumnModel->rowCount() > 0);
    memFieldDescription->setEnabled(enabled);
    for (QAction* a : {aColumnAdd, aColumnDelete, aColumnUp, aColumnDown}) a->setEnabled(enabled);
}

void TfrmIBFEditorViewFrame::CommentSourceText() { SourceToggleComment(memView); }
void TfrmIBFEditorViewFrame::InsertSQLBuilderText(const QString& text) { SourceInsertBuilderText(memView, text); }

// The open name edit has to be committed before the save reads the view. The source is then stored
// once more, while the description needs no such step because it is stored as it is typed.
void TfrmIBFEditorViewFrame::BeforeSave() {
    TfrmIBSEditorFrame::BeforeSave();
    // Moving the current cell commits and closes an open editor
    const QModelIndex current = tsgView->currentIndex();
    tsgView->setCurrentIndex(QModelIndex());
    // Going back to the old cell keeps the user's place. Both moves refresh the description memo,
    // but under m_loading, so nothing is written to the column.
    tsgView->setCurrentIndex(current);
    StoreSource();
}

void TfrmIBFEditorViewFrame::StoreSource() {
    // Runs for each change of the memo and replaces the whole source every time. Changes made
    // while loading, or with no view attached, are dropped.
    if (!m_view || m_loading) return;
    KStringList lines;
    lines.SetText(memView->text());
    m_view->SetViewSource(lines);
}

void TfrmIBFEditorViewFrame::ShowDescription() {
    // Guards the memo update below against being stored as a description. The former value comes
    // back at the end, so a call from within ObjectToGUI does not end its loading state early.
    QScopedValueRollback<bool> loading(m_loading, true);
    const QModelIndex current = tsgView->currentIndex();
    // No current row, or a column that cannot be described, gives an empty text.
    auto* describable = Supports<IKLR_Describable>(current.isValid() ? ColumnModel->Column(current.row()) : nullptr);
    const QString text = describable ? describable->GetDescription() : QString();
    // Replacing the text resets the cursor and the undo history, so it is skipped when nothing
    // differs.
    if (memFieldDescription->toPlainText() != text) memFieldDescription->setPlainText(text);
}

void TfrmIBFEditorViewFrame::StoreDescription() {
    // The focus test lets through only changes made while the user is in the memo; text set by
    // code from elsewhere is not taken for the column's description.
    if (m_loading || !m_view || !memFieldDescription->hasFocus()) return;
    const QModelIndex current = tsgView->currentIndex();
    if (!current.isValid()) return;
    if (auto* describable = Supports<IKLR_Describable>(ColumnModel->Column(current.row())))
        describable->SetDescription(memFieldDescription->toPlainText());
}

void TfrmIBFEditorViewFrame::SetDescriptionVisible(bool visible) {
    pnlColumnDescription->setVisible(visible);
    // Adding a widget the splitter already holds moves it to the end, which keeps the panel below
    // the source and the grid.
    if (visible) splitDescription->addWidget(pnlColumnDescription);  // back at the bottom
    // Needed for callers other than the button, whose checked state would otherwise not match the
    // panel.
    if (btnColumnDescription->isChecked() != visible) btnColumnDescription->setChecked(visible);
    IBFWriteSettingInt(kShowDescription, visible ? 1 : 0);
}

// Called by the grid before a name editor opens. The question comes up only for a column that is
// clean and has dependants; in the other cases renaming goes ahead. Only Yes allows it, so No and
// Cancel both leave the cell closed.
bool TfrmIBFEditorViewFrame::MayRename(int row) {
    IKLR_Column* column = ColumnModel->Column(row);
    if (!column || !column->IsClean() || !IBColumnHasDependants(m_view, column->GetName())) return true;
    return Prompter().MessageDlg(
               QStringLiteral("Column \"%1\" has dependencies, renaming it will result into errors in other database "
                              "objects. Are you sure you want to rename this column?")
                   .arg(column->GetName()),
               mtWarning, mbYesNoCancel) == mrYes;
}

// The row must exist in the model as it is now, so callers reload first. Column 1 is made current
// so that an edit key acts on the name, and the whole row is selected explicitly.
void TfrmIBFEditorViewFrame::MakeCurrent(int row) {
    const QModelIndex name = ColumnModel->index(row, 1);
    tsgView->setCurrentIndex(name);
    tsgView->selectionModel()->select(name, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tsgView->scrollTo(name);
}

void TfrmIBFEditorViewFrame::AddColumn() {
    if (!m_view) return;
    // The editor window's first page shows the columns
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            // The search goes outwards from the page and stops at the nearest tab widget, so any
            // tab widget further out is left on its page.
            tabs->setCurrentIndex(0);
            break;
        }
    // Focus and row are noted before the column is added, because the reload below clears the
    // current cell.
    const bool gridFocused = tsgView->hasFocus();
    const int currentRow = tsgView->currentIndex().isValid() ? tsgView->currentIndex().row() : -1;
    // When no column was added, the grid and its current row stay as they are.
    if (!m_access.AddNewColumn(m_view)) return;
    // The new column is taken to be the last one and is moved up step by step. With 6 columns and
    // current row 2 it starts at index 5, is moved from 5 and then from 4, and stops at index 3,
    // right below the current row.
    const int count = m_view->GetColumns()->Count();
    // With the grid focused the new column goes right after the current one
    if (gridFocused && currentRow >= 0)
        for (int index = count - 1; index > currentRow + 1; --index) m_access.MoveColumn(m_view, index, true);
    ColumnModel->Reload();
    tsgView->setEnabled(true);
    // Follows the same condition as the move above, so the row made current is the new column's:
    // row 3 in that example, or the last row if the grid had no focus.
    MakeCurrent(gridFocused && currentRow >= 0 ? currentRow + 1 : count - 1);
    // A page that is not visible does not take the focus.
    if (isVisible()) tsgView->setFocus();
}

void TfrmIBFEditorViewFrame::DeleteColumn() {
    if (!m_view || ColumnModel->rowCount() == 0) return;
    const QModelIndex current = tsgView->currentIndex();
    tsgView->setCurrentIndex(current);  // ends a cell edit
    IKLR_Column* column = current.isValid() ? ColumnModel->Column(current.row()) : nullptr;
    if (!column) return;
    // A new column is removed without a question, and so is one without dependants. Otherwise only
    // Yes goes on; No and Cancel leave the view unchanged.
    if (!column->IsNew() && IBColumnHasDependants(m_view, column->GetName()) &&
        Prompter().MessageDlg(QStringLiteral("Column \"%1\" has dependencies, deleting it will result into errors in other "
                                             "database objects. Are you sure you want to delete this column?")
                                  .arg(column->GetName()),
                              mtWarning, mbYesNoCancel) != mrYes)
        return;
    // The row number is copied because the reload makes the index unusable.
    const int row = current.row();
    m_view->RemoveColumn(column);
    ColumnModel->Reload();
    const int rows = ColumnModel->rowCount();
    tsgView->setEnabled(rows > 0);
    // The row that moved into the gap becomes current. After deleting the last of 5 rows, row 4 is
    // cut back to row 3, the new last one.
    if (rows > 0) MakeCurrent(std::min(row, rows - 1));
    // Also covers deleting the only column: no row is current then, and the memo is emptied.
    ShowDescription();
}

void TfrmIBFEditorViewFrame::MoveColumn(bool up) {
    if (!m_view) return;
    const QModelIndex current = tsgView->currentIndex();
    if (!current.isValid()) return;
    const int row = current.row();
    // The first column cannot go up and the last cannot go down: of 4 columns, row 0 refuses up
    // and row 3 refuses down. This also keeps the row computed after the move within the grid.
    if (up ? row == 0 : row >= m_view->GetColumns()->Count() - 1) return;
    m_access.MoveColumn(m_view, row, up);
    ColumnModel->Reload();
    // The index is made after the reload and follows the moved column, so the command can be
    // repeated to carry it further. The cell's own column is kept, where MakeCurrent would jump to
    // the name.
    const QModelIndex moved = ColumnModel->index(up ? row - 1 : row + 1, current.column());
    tsgView->setCurrentIndex(moved);
    tsgView->selectionModel()->select(moved, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
