/*
 * Edits a stored procedure in one of two forms: parameter grids above the body, or the full
 * statement in the memo alone, as m_gridMode says. AttachObject empties the page and stores the
 * procedure, and ObjectToGUI must follow to load the memo and both models. Memo edits go back
 * through StoreSource, which m_loading and m_guarding hold off while the page itself changes the
 * text. Grid edits go through the models and the access object, followed by a Reload where rows
 * were added, removed or moved. BeforeSave closes open cell editors and stores the memo before a
 * save.
 */
#include "fIBFEditorProcedureFrame.h"

#include <QtCore/QEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "fIBInsertVariables.h"
#include "tvSettings.h"
#include "uDSAMessage.h"
#include "uDebugBase.h"
#include "uDebugProcedure.h"
#include "uIBEditorMasks.h"
#include "uIBEditorPage.h"
#include "uIBMultiColumnCombo.h"
#include "uIBFProcedureParams.h"
#include "uSourceMemoLink.h"
#include "uEditorDropTexts.h"
#include "uKLR_ColorNames.h"
#include <QtGui/QDropEvent>
#include "uKLR_DBInterfaces.h"
#include "uKLR_GUI.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_StringList.h"
#include "uIBFTableOptions.h"
#include "uSettings.h"
#include "uSyntaxEditor.h"

namespace {

const QString kShowDomains = QStringLiteral("ProcEditorShowDomains");
const QString kHeaderQuestion =
    QStringLiteral("The changes to the procedure header will be lost. Switch to the parameter grids?");

// The grids' editors: the name with the identifier mask, the type list (with domains), the
// integer mask for length and scale, the character sets
class TProcParamDelegate : public QStyledItemDelegate {
public:
    // The page is the delegate's QObject parent, which deletes it, and also the source of types,
    // domains, defaults and schema for its editors.
    TProcParamDelegate(TfrmIBFEditorProcedureFrame* page, QString nameMask) : QStyledItemDelegate(page), m_page(page), m_mask(std::move(nameMask)) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        switch (index.column()) {
        case TIBFProcParamModel::colName:
        case TIBFProcParamModel::colLength:
        case TIBFProcParamModel::colScale: {
            auto* edit = new QLineEdit(parent);
            IBInstallMask(edit, index.column() == TIBFProcParamModel::colName ? m_mask : QStringLiteral("maskInteger"));
            return edit;
        }
        case TIBFProcParamModel::colType: {
            auto* box = new TIBMultiColumnCombo(parent);
            // The rows are rebuilt each time a type editor opens and kept in m_rows, because
            // setEditorData and setModelData interpret row numbers against the list on screen. The
            // member is mutable because createEditor is const.
            m_rows = IBFProcedureTypeRows(m_page->ParameterTypes(), m_page->ShownDomainRows());
            box->SetRows(m_rows.Rows);
            box->PopupView()->verticalHeader()->setDefaultSectionSize(18);
            box->setMaxVisibleItems(20);
            return box;
        }
        case TIBFProcParamModel::colCharset: {
            auto* box = new QComboBox(parent);
            if (IKLR_Schema* schema = m_page->GetSchema())
                if (TKLR_InterfaceList* sets = schema->GetCharactersets())
                    for (int i = 0; i < sets->Count(); ++i) box->addItem(sets->Get(i)->GetName());
            return box;
        }
        case TIBFProcParamModel::colDefault: {
            auto* box = new QComboBox(parent);
            // A default may be typed freely; the list just offers common ones.
            box->setEditable(true);
            box->addItems(m_page->ParameterDefaults());
            return box;
        }
        default: return QStyledItemDelegate::createEditor(parent, option, index);
        }
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const QString current = index.data(Qt::EditRole).toString();
        // The type editor is tested before the general combo so that its rows are handled by row
        // number and not by text.
        if (auto* multi = dynamic_cast<TIBMultiColumnCombo*>(editor)) {
            // The search covers the first TypeCount rows, so a row after them is not preselected
            // even when its text equals the cell's.
            for (int r = 0; r < m_rows.TypeCount; ++r)
                if (m_rows.Rows.CellText(r) == current) multi->SetCurrentRow(r);
        } else if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // An editable combo takes text that is not in its list. A fixed one shows nothing when
            // findText returns -1.
            if (box->isEditable()) box->setEditText(current);
            else box->setCurrentIndex(box->findText(current));
        } else {
            QStyledItemDelegate::setEditorData(editor, index);
        }
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        // The cast holds because the delegates are installed on the two grids made by ParamGrid,
        // which are given a TIBFProcParamModel.
        auto* params = static_cast<TIBFProcParamModel*>(model);
        if (auto* multi = dynamic_cast<TIBMultiColumnCombo*>(editor)) {
            // The grid is reloaded once the cell editor is closed: a reset while the view commits
            // would take the editor from the view before the delegate tells it to close it
            if (IBFApplyTypeRow(params->Access(), params->ParameterAt(index.row()), m_rows, multi->currentIndex(),
                                m_page->ShownDomainRows(), m_page->GetSchema()))
                QMetaObject::invokeMethod(params, &TIBFProcParamModel::Reload, Qt::QueuedConnection);
        } else if (auto* box = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, box->currentText(), Qt::EditRole);
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            model->setData(index, edit->text(), Qt::EditRole);
        }
    }

private:
    TfrmIBFEditorProcedureFrame* m_page;
    QString m_mask;
    mutable TIBProcTypeRows m_rows;
};

// Makes the grid for either direction. The widths belong to logical columns, so they stay with
// their column when a section is moved.
TRoutineParamGrid* ParamGrid(QWidget* parent, const char* name, TIBFProcParamModel* model) {
    auto* grid = new TRoutineParamGrid(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setModel(model);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->setColumnWidth(0, 19);
    grid->setColumnWidth(1, 110);
    grid->setColumnWidth(2, 90);
    grid->setColumnWidth(3, 44);
    grid->setColumnWidth(4, 38);
    grid->horizontalHeader()->setStretchLastSection(true);
    // Typing in a selected cell opens its editor, as do a double click, the edit key and a click
    // on a cell already selected.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // The grid takes drops but starts no drags. What a drop means is decided in the page's
    // eventFilter.
    grid->setDragDropMode(QAbstractItemView::DropOnly);
    // The number, the name and the type stay in place when the grid scrolls sideways
    grid->SetFrozenColumns(3);
    return grid;
}

}  // namespace

TfrmIBFEditorProcedureFrame::TfrmIBFEditorProcedureFrame(QWidget* owner, IKLR_Schema* schema, const TIBFProcedureAccess& access,
                                                         TIBFProcedurePageValues values)
    : TfrmIBSEditorFrame(owner, schema), m_access(access), m_values(std::move(values)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitTop = new QSplitter(Qt::Vertical, this);
    splitTop->setObjectName(QStringLiteral("splitTop"));
    layout->addWidget(splitTop);
    pnlTop = new QWidget(splitTop);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto* top = new QHBoxLayout(pnlTop);
    top->setContentsMargins(0, 0, 0, 0);
    // The second argument marks the output side. The default column can be switched on for the
    // input parameters and is always off for the output ones.
    InputModel = new TIBFProcParamModel(access, false, m_values.DefaultColumn, this);
    OutputModel = new TIBFProcParamModel(access, true, false, this);

    aNewParameter = new QAction(QStringLiteral("New Parameter"), this);
    aNewParameter->setObjectName(QStringLiteral("aNewParameter"));
    aNewParameter->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
    aDeleteParameter = new QAction(QStringLiteral("Delete Parameter"), this);
    aDeleteParameter->setObjectName(QStringLiteral("aDeleteParameter"));
    aDeleteParameter->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D));
    aParameterUp = new QAction(QStringLiteral("aParameterUp"), this);
    aParameterUp->setObjectName(QStringLiteral("aParameterUp"));
    aParameterUp->setToolTip(QStringLiteral("Move Up"));
    aParameterUp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    aParameterDown = new QAction(QStringLiteral("aParameterDown"), this);
    aParameterDown->setObjectName(QStringLiteral("aParameterDown"));
    aParameterDown->setToolTip(QStringLiteral("Move Down"));
    aParameterDown->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    for (QAction* a : {aNewParameter, aDeleteParameter, aParameterUp, aParameterDown}) {
        // The shortcuts work while the focus is inside this page, so another page in the same
        // window can use the same keys without a clash.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        a->setEnabled(false);
        // A shortcut with this context is tied to the widgets that hold the action, so the page
        // itself must hold it too.
        addAction(a);
    }

    // Builds one side with its caption, toolbar and grid. The button lambdas capture output by
    // value because they outlive this call.
    auto panel = [&](const char* name, const char* title, bool output) {
        auto* p = new QWidget(pnlTop);
        p->setObjectName(QLatin1String(name));
        auto* v = new QVBoxLayout(p);
        v->setContentsMargins(2, 2, 2, 2);
        auto* head = new QHBoxLayout;
        auto* label = new QLabel(QLatin1String(title), p);
        head->addWidget(label, 1);
        auto* bar = new QToolBar(p);
        bar->setIconSize(QSize(16, 16));
        // New and Delete act on their own grid; Up and Down on the focused one, as the actions
        bar->addAction(QStringLiteral("+"), this, [this, output] { NewParameter(output); })->setToolTip(QStringLiteral("New Parameter"));
        bar->addAction(QStringLiteral("-"), this, [this, output] { DeleteParameter(output); })->setToolTip(QStringLiteral("Delete Parameter"));
        // Both toolbars share the Up and Down actions, which find their grid through FocusedGrid.
        // This works because clicking a toolbar button leaves the keyboard focus in the grid.
        bar->addAction(aParameterUp);
        bar->addAction(aParameterDown);
        head->addWidget(bar);
        v->addLayout(head);
        TRoutineParamGrid* grid = ParamGrid(p, output ? "grdOutput" : "grdInput", output ? OutputModel : InputModel);
        label->setBuddy(grid);
        v->addWidget(grid, 1);
        top->addWidget(p, output ? 1 : 0);
        if (!output) p->setMinimumWidth(381);
        return grid;
    };
    grdInput = panel("pnlInputParams", " &Input Parameters", false);
    grdOutput = panel("Panel2", " &Output Parameters", true);
    // "Default" stands before "Characterset" in the input grid
    if (InputModel->HasDefaultColumn()) grdInput->horizontalHeader()->moveSection(TIBFProcParamModel::colDefault, TIBFProcParamModel::colCharset);
    aParameterUp->setText(QStringLiteral("\u25B2"));
    aParameterDown->setText(QStringLiteral("\u25BC"));

    memProcedure = new TSyntaxMemo(splitTop);
    memProcedure->setObjectName(QStringLiteral("memProcedure"));
    memProcedure->setEnabled(false);
    splitTop->setStretchFactor(1, 1);
    splitTop->setSizes({129, 300});
    // The link asks for the procedure through a function each time it needs it, so it follows
    // AttachObject without being told.
    m_link = new TSourceMemoLink(this, memProcedure, 3, [this]() -> IKLR_BaseInterface* { return m_procedure; });
    m_link->AcceptsDrags = [this] { return m_procedure != nullptr; };

    pnlToolbar = new QToolBar(this);
    pnlToolbar->setObjectName(QStringLiteral("pnlToolbar"));
    aGridOnOff = new QAction(QStringLiteral("Grids"), this);
    aGridOnOff->setObjectName(QStringLiteral("aGridOnOff"));
    aGridOnOff->setToolTip(QStringLiteral("Parameter Grids On/Off"));
    aGridOnOff->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    aGridOnOff->setCheckable(true);
    // Matches the initial m_gridMode until AfterCreate reads the saved choice.
    aGridOnOff->setChecked(true);
    pnlToolbar->addAction(aGridOnOff);
    pnlToolbar->hide();  // shown where the window docks it
    addAction(aGridOnOff);

    pmEditor = new QMenu(this);
    pmEditor->setObjectName(QStringLiteral("pmEditor"));
    aInsertVariables = pmEditor->addAction(QStringLiteral("Insert Variables"));
    memProcedure->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(memProcedure, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmEditor->exec(memProcedure->mapToGlobal(at)); });

    // The shared actions do nothing when neither grid has the focus, since there is then no
    // telling which side is meant.
    connect(aNewParameter, &QAction::triggered, this, [this] {
        if (QTableView* g = FocusedGrid()) NewParameter(g == grdOutput);
    });
    connect(aDeleteParameter, &QAction::triggered, this, [this] {
        if (QTableView* g = FocusedGrid()) DeleteParameter(g == grdOutput);
    });
    connect(aParameterUp, &QAction::triggered, this, [this] {
        if (QTableView* g = FocusedGrid()) MoveParameter(g == grdOutput, true);
    });
    connect(aParameterDown, &QAction::triggered, this, [this] {
        if (QTableView* g = FocusedGrid()) MoveParameter(g == grdOutput, false);
    });
    // The triggered signal is used because setChecked does not raise it. Setting the check mark
    // from SetParamGridVisible therefore does not start another switch.
    connect(aGridOnOff, &QAction::triggered, this, [this](bool checked) {
        SetParamGridVisible(checked);
        // Qt has already flipped the check mark by now. If the user declined the switch, this puts
        // it back to the mode still in use.
        aGridOnOff->setChecked(m_gridMode);
    });
    connect(aInsertVariables, &QAction::triggered, this, &TfrmIBFEditorProcedureFrame::InsertVariables);
    connect(memProcedure, &QsciScintilla::textChanged, this, &TfrmIBFEditorProcedureFrame::StoreSource);
    // The gutter texts are set line by line, so lines that were added or removed need a new pass.
    connect(memProcedure, &TSyntaxMemo::linesChanged, this, &TfrmIBFEditorProcedureFrame::RefreshGutter);
    memProcedure->installEventFilter(this);
    for (TRoutineParamGrid* g : {grdInput, grdOutput}) g->AcceptDrops(this);
}

// AfterCreate reads the same setting, so the next page opens in the form this one closed with.
TfrmIBFEditorProcedureFrame::~TfrmIBFEditorProcedureFrame() { IBFWriteSettingBool(m_values.UseGridsSetting, m_gridMode); }

void TfrmIBFEditorProcedureFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    if (QMenu* standard = KLR_GetGUIStandardPopupMenu(0)) {
        pmEditor->addSeparator();
        // The standard menu's actions are shared, not copied. addAction takes no ownership, so
        // deleting pmEditor leaves them alive.
        for (QAction* a : standard->actions()) pmEditor->addAction(a);
    }
    IKLR_Schema* schema = GetSchema();
    // Stays false when there is no current database connection.
    bool upperCase = false;
    if (TKLR_AvailableDatabaseConnection* current = KLR_GetCurrentDatabase())
        upperCase = current->RegistrationOptions().Values(QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS")) == QLatin1String("1");
    const TIBNameMaskInputs inputs = m_access.NameMaskInputs(schema, upperCase);
    for (TIBFProcParamModel* m : {InputModel, OutputModel}) {
        // The row colours come from the table editor's settings, with the second text as the value
        // for a missing setting. The same text is also the fallback for the colour conversion.
        m->OddColor = KLR_ColorTextToQColor(IBFSettingText(QStringLiteral("TableEditorColorGrid1"), QStringLiteral("$00FFFFFF")),
                                            QStringLiteral("$00FFFFFF"));
        m->EvenColor = KLR_ColorTextToQColor(IBFSettingText(QStringLiteral("TableEditorColorGrid2"), QStringLiteral("$00E0FFFF")),
                                             QStringLiteral("$00E0FFFF"));
    }
    // A delegate each: a delegate tells every view it serves of an editor it commits or closes
    const QString mask = IBChooseNameMask(inputs);
    for (TRoutineParamGrid* grid : {grdInput, grdOutput})
        grid->SetDelegates(new TProcParamDelegate(this, mask), new TProcParamDelegate(this, mask));
    if (schema) GetEditorSettings(schema->GetSchemaType(), memProcedure);
    // The gutter shows the statement's line numbers
    memProcedure->setMarginType(0, QsciScintilla::TextMargin);
    // Wide enough for a number of five digits.
    memProcedure->setMarginWidth(0, QStringLiteral("00000"));
    // The mode is set directly here. SetParamGridVisible would return at once for an unchanged
    // mode and otherwise write the setting back.
    m_gridMode = IBFSettingBool(m_values.UseGridsSetting, true);
    pnlTop->setVisible(m_gridMode);
    aGridOnOff->setChecked(m_gridMode);
    // Column numbers are logical, so the right column is hidden although the constructor moved its
    // section.
    if (InputModel->HasDefaultColumn()) grdInput->setColumnHidden(TIBFProcParamModel::colDefault, !DefaultColumnShown());
    RefreshGutter();
}

bool TfrmIBFEditorProcedureFrame::DefaultColumnShown() const {
    IKLR_Schema* schema = GetSchema();
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    // numbered feature 11: default values of procedure parameters
    return InputModel->HasDefaultColumn() && options && options->SupportsFeature(11);
}

QStringList TfrmIBFEditorProcedureFrame::ParameterDefaults() const {
    QStringList out;
    if (IKLR_Schema* schema = GetSchema())
        if (std::unique_ptr<KStringList> list = schema->GetSchemaOptions()->GetDefaultList({dfloRoutineParamDefaults}))
            for (int i = 0; i < list->Count(); ++i) out << list->At(i);
    return out;
}

QWidget* TfrmIBFEditorProcedureFrame::GetSourceMemo() { return memProcedure; }

IKLR_SyntaxChecker* TfrmIBFEditorProcedureFrame::GetSyntaxChecker() {
    return m_procedure ? m_access.SyntaxChecker(m_procedure) : nullptr;
}

void TfrmIBFEditorProcedureFrame::AttachObject(IKLR_BaseInterface* object) {
    // The old procedure is let go before the memo is cleared. Otherwise the change signal could
    // store an empty text in the procedure that is leaving.
    m_procedure = nullptr;
    InputModel->SetProcedure(nullptr);
    OutputModel->SetProcedure(nullptr);
    {
        QScopedValueRollback<bool> loading(m_loading, true);
        memProcedure->clear();
    }
    // Attached last, once the models and the memo no longer show anything of the previous
    // procedure.
    m_procedure = m_access.Attach(object);
}

// Turns a memo line counted from 0 into the number shown beside it. The first line shows 3 with
// the grids on (0 + 1 + 2) and 2 in full text (0 + 1 + 1).
int TfrmIBFEditorProcedureFrame::GutterNumber(int line) const { return line + 1 + (m_gridMode ? 2 : 1); }

void TfrmIBFEditorProcedureFrame::RefreshGutter() {
    const int lines = memProcedure->lines();
    // Each number is stored as text of its line, so a change of mode also needs this pass to
    // renumber them.
    for (int i = 0; i < lines; ++i) memProcedure->setMarginText(i, QString::number(GutterNumber(i)), 0);
}

void TfrmIBFEditorProcedureFrame::ObjectToGUI() {
    if (!m_procedure) return;
    // The texts set below raise change signals that must not be stored. The flag is put back when
    // the function is left, even by an exception.
    QScopedValueRollback<bool> loading(m_loading, true);
    // The body as the procedure holds it now (in full text: without the header)
    QString body = m_access.Body(m_procedure);
    QString text = body;
    if (!m_gridMode) text = m_access.FullText(m_procedure, body);
    else {
        QStringList lines = body.split(u'\n');
        // One blank first line is dropped, so a body of "\nbegin\nend" is shown as "begin\nend".
        // Further blank lines stay.
        if (!lines.isEmpty() && lines.first().trimmed().isEmpty()) lines.removeFirst();
        text = lines.join(u'\n');
    }
    memProcedure->setText(text);
    // In full text the first line is remembered, and StoreSource restores it when it is edited.
    // With the grids on the string is empty, which switches that check off.
    m_headerLine = m_gridMode ? QString() : memProcedure->text(0);
    while (m_headerLine.endsWith(u'\n') || m_headerLine.endsWith(u'\r')) m_headerLine.chop(1);
    // Kept for SetParamGridVisible, which compares it with the memo's header to find out whether
    // the user changed it.
    m_loadedHeader = m_gridMode ? QString() : IBProcedureHeader(text);
    // The pane's lines become the procedure's source without counting as a change
    m_access.LoadSource(m_procedure, text, !m_gridMode);
    // Setting the procedure again brings both grids up to date with its present parameters.
    InputModel->SetProcedure(m_procedure);
    OutputModel->SetProcedure(m_procedure);
    RefreshGutter();
}

void TfrmIBFEditorProcedureFrame::StoreSource() {
    // Besides a missing procedure, two states stop the store: loading, when the text came from the
    // procedure, and guarding, when the text is being put right below.
    if (!m_procedure || m_loading || m_guarding) return;
    if (!m_gridMode && !m_headerLine.isEmpty()) {
        // Line 0 stays as shown
        QString first = memProcedure->text(0);
        while (first.endsWith(u'\n') || first.endsWith(u'\r')) first.chop(1);
        if (first != m_headerLine) {
            // Replacing the text raises the change signal again. The guard stops that inner call,
            // and the outer one goes on to store the corrected text.
            QScopedValueRollback<bool> guard(m_guarding, true);
            int line = 0, col = 0;
            memProcedure->getCursorPosition(&line, &col);
            // The selection leaves out the line ending, so the lines below stay where they are.
            memProcedure->setSelection(0, 0, 0, int(first.size()));
            memProcedure->replaceSelectedText(m_headerLine);
            // The caret returns to its place, except on the first line. There its old column may
            // no longer fit the restored text, so it goes to the start.
            memProcedure->setCursorPosition(line, line == 0 ? 0 : col);
            QApplication::beep();
        }
    }
    KStringList lines;
    // The whole memo is stored: just the body with the grids on, the statement with its header in
    // full text.
    lines.SetText(memProcedure->text());
    if (auto* procedure = Supports<IKLR_StoredProcedure>(m_procedure)) procedure->SetProcedureSource(lines);
}

bool TfrmIBFEditorProcedureFrame::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the memo stores its text once more, so an edit is not lost if its change signal has
    // not arrived yet.
    if (watched == memProcedure && event->type() == QEvent::FocusOut) StoreSource();
    for (TRoutineParamGrid* g : {grdInput, grdOutput}) {
        if (!g->IsDropViewport(watched)) continue;
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // Drag enter and drag move events derive from QDropEvent in Qt, so one cast serves
            // both.
            auto* drag = static_cast<QDropEvent*>(event);
            const TEditorDragMimeData* payload = EDITORDRAGDROP_Payload(drag->mimeData());
            // Accepts objects dragged from the navigator while a procedure is attached; any other
            // drag is refused.
            if (m_procedure && payload && payload->SourceTag == KLR_DRAGSOURCE_NAVIGATOR) drag->acceptProposedAction();
            else drag->ignore();
            // The event ends here, so the view's own drag handling cannot overrule the answer.
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            // The drop counts as accepted only when at least one parameter came of it.
            if (DropParameters(g == grdOutput, drop->mimeData()) > 0) drop->acceptProposedAction();
            return true;
        }
    }
    return TfrmIBSEditorFrame::eventFilter(watched, event);
}

bool TfrmIBFEditorProcedureFrame::GetParamGridVisible() const { return m_gridMode; }

bool TfrmIBFEditorProcedureFrame::SetParamGridVisible(bool visible) {
    // Asking for the present mode changes nothing and does not reload the memo, so the caret stays
    // put.
    if (visible == m_gridMode) return m_gridMode;
    if (visible && m_procedure) {
        // Typed header changes do not reach the parameter objects: ask before losing them
        if (IBProcedureHeader(memProcedure->text()) != m_loadedHeader &&
            Prompter().MessageDlg(kHeaderQuestion, mtConfirmation, mbYesNo, this) != mrYes)
            return m_gridMode;
        // Stored while m_gridMode is still false, because StoreSource goes by the mode to treat
        // the text as a full statement and to guard its first line.
        StoreSource();
    }
    m_gridMode = visible;
    pnlTop->setVisible(visible);
    // The grids get 100 pixels and the memo the rest, but not less than 100. A height of 500 gives
    // 100 and 400, a height of 150 gives 100 and 100.
    if (visible) splitTop->setSizes({100, std::max(100, splitTop->height() - 100)});
    aGridOnOff->setChecked(visible);
    IBFWriteSettingBool(m_values.UseGridsSetting, visible);
    // The memo still holds the text in the old form, so it is loaded again in the new one.
    if (m_procedure) ObjectToGUI();
    RefreshGutter();
    return m_gridMode;
}

QStringList TfrmIBFEditorProcedureFrame::ParameterTypes() const {
    QStringList out;
    if (IKLR_Schema* schema = GetSchema())
        if (std::unique_ptr<KStringList> list = schema->GetSchemaOptions()->GetDatatypeList({dloRoutineParamTypes}))
            for (int i = 0; i < list->Count(); ++i) out << list->At(i);
    return out;
}

std::vector<TIBFDomainRow> TfrmIBFEditorProcedureFrame::ShownDomainRows() const {
    IKLR_Schema* schema = GetSchema();
    // The setting is read on each call, so a change takes effect the next time a type list opens.
    // Without a stored value the domains are shown.
    if (!schema || !IBFSettingBool(kShowDomains, true)) return {};
    return m_access.Domains(schema);
}

// While a cell is being edited the focus lies in the editor inside the grid, so descendants of the
// grid count as well. Returns null when the focus is elsewhere.
QTableView* TfrmIBFEditorProcedureFrame::FocusedGrid() const {
    QWidget* focus = QApplication::focusWidget();
    for (QTableView* g : {grdInput, grdOutput})
        if (focus && (focus == g || g->isAncestorOf(focus))) return g;
    return nullptr;
}

TIBFProcParamModel* TfrmIBFEditorProcedureFrame::ModelOf(bool output) const { return output ? OutputModel : InputModel; }
QTableView* TfrmIBFEditorProcedureFrame::GridOf(bool output) const { return output ? grdOutput : grdInput; }

void TfrmIBFEditorProcedureFrame::NewParameter(bool output) {
    if (!m_procedure) return;
    IKLR_RoutineParameter* p = m_access.NewParameter(m_procedure, output);
    TIBFProcParamModel* model = ModelOf(output);
    // The model learns of the new parameter by reloading, and the row count is right only after
    // that.
    model->Reload();
    // The new parameter is taken to be the last row. With three present the count becomes 4, so
    // both its row and its number are 3.
    const int row = model->rowCount() - 1;
    m_access.SetParameterNumber(p, row);
    RoutineParamGridGoTo(GridOf(output), row, TIBFProcParamModel::colName, isVisible());
}

// Adds parameters made from the dragged objects and returns how many were added. A dragged list
// gives all its objects, a single relation gives its columns, and any other single object stands
// for itself.
int TfrmIBFEditorProcedureFrame::DropParameters(bool output, const QMimeData* data) {
    const TEditorDragMimeData* payload = EDITORDRAGDROP_Payload(data);
    if (!m_procedure || !payload || payload->SourceTag != KLR_DRAGSOURCE_NAVIGATOR || !payload->HasNode) return 0;
    std::vector<IKLR_BaseInterface*> items;
    auto addAll = [&](TKLR_InterfaceList* list) {
        // A null list simply adds nothing, as the loop condition tests it first.
        for (int i = 0; list && i < list->Count(); ++i) items.push_back(list->Get(i));
    };
    if (payload->Node.Objects) addAll(payload->Node.Objects);
    else if (auto* relation = Supports<IKLR_Relation>(payload->Node.Object)) addAll(relation->GetColumns());
    else if (payload->Node.Object) items.push_back(payload->Node.Object);
    // Counts the objects that really gave a parameter, because the count also marks the rows to
    // number. With two parameters present and three added, rows 2, 3 and 4 are numbered.
    int added = 0;
    for (IKLR_BaseInterface* item : items)
        if (m_access.ParameterFrom(m_procedure, output, item)) ++added;
    TIBFProcParamModel* model = ModelOf(output);
    model->Reload();
    // The new ones are numbered by their rows, as a parameter added with "+"
    for (int row = model->rowCount() - added; row < model->rowCount(); ++row)
        if (IKLR_RoutineParameter* p = model->ParameterAt(row)) m_access.SetParameterNumber(p, row);
    return added;
}

void TfrmIBFEditorProcedureFrame::DeleteParameter(bool output) {
    if (!m_procedure) return;
    QTableView* grid = GridOf(output);
    TIBFProcParamModel* model = ModelOf(output);
    const QModelIndex current = grid->currentIndex();
    // No current cell means no parameter to delete, and the method then ends without asking.
    IKLR_RoutineParameter* p = current.isValid() ? model->ParameterAt(current.row()) : nullptr;
    if (!p) return;
    grid->setCurrentIndex(current);  // ends a cell edit
    // The user is asked before anything is removed, so declining leaves the procedure and the grid
    // as they were.
    if (!RoutineParamDeleteConfirmed(p, u'\'', this)) return;
    // The model must be reloaded straight after this, since its rows still refer to the removed
    // parameter.
    m_access.RemoveParameter(m_procedure, p);
    model->Reload();
}

void TfrmIBFEditorProcedureFrame::MoveParameter(bool output, bool up) {
    if (!m_procedure) return;
    QTableView* grid = GridOf(output);
    TIBFProcParamModel* model = ModelOf(output);
    const QModelIndex current = grid->currentIndex();
    const int index = current.isValid() ? current.row() : -1;
    const int to = up ? index - 1 : index + 1;
    // Moves past either end are ignored: up from row 0 would give -1, and down from the last row
    // would give Count().
    if (index < 0 || to < 0 || to >= model->Count()) return;
    // Fetched before the swap, while index still leads to the parameter being moved.
    IKLR_RoutineParameter* moved = model->ParameterAt(index);
    m_access.Swap(m_procedure, output, index, to);
    m_access.SetParameterNumber(moved, to);
    model->Reload();
    // The current cell follows the parameter and keeps its column, so pressing the key again moves
    // the same parameter further.
    RoutineParamGridGoTo(grid, to, current.column(), false);
}

void TfrmIBFEditorProcedureFrame::BeforeSave() {
    TfrmIBSEditorFrame::BeforeSave();
    // Moving the current cell commits and closes an open editor
    for (QTableView* g : {grdInput, grdOutput}) RoutineParamGridEndEdit(g);
    // Stored last, so the procedure has the memo's present text even if a change signal is still
    // due.
    StoreSource();
}

void TfrmIBFEditorProcedureFrame::CommentSourceText() { SourceToggleComment(memProcedure); }
void TfrmIBFEditorProcedureFrame::InsertSQLBuilderText(const QString& text) { SourceInsertBuilderText(memProcedure, text); }

void TfrmIBFEditorProcedureFrame::InsertVariables() {
    if (!m_procedure) return;
    // The variable pointers collected below belong to the parser, so it has to live until the
    // choice is made and the names are copied.
    std::unique_ptr<TDebugProcedure> parser = m_access.Parser(GetSchema(), m_procedure);
    // The body: in full text the header is left out, as the parser reads declarations and a block
    QString source = memProcedure->text();
    // The header stands at the front of the text, so skipping its length leaves the declarations
    // and the block.
    if (!m_gridMode) {
        const QString header = IBProcedureHeader(source);
        source = source.mid(header.size());
    }
    // The memo's present text is parsed, so a variable just typed is offered before the procedure
    // is saved.
    parser->CreateExecutionTree(source);
    std::vector<const TDebugVariable*> variables;
    for (const auto& v : parser->Variables()) variables.push_back(v.get());
    int line = 0, col = 0;
    // The caret's column goes to the chooser and to the text builder, which gets it along with the
    // choice of one name per line.
    memProcedure->getCursorPosition(&line, &col);
    QStringList names;
    bool newLine = false, colon = false;
    bool ok = false;
    // When this function is set it makes the choice in place of the dialog and fills in the names
    // and both options itself.
    if (ChooseVariables) {
        ok = ChooseVariables(variables, col, names, newLine, colon);
    } else {
        std::unique_ptr<TfrmIBInsertVariables> dialog(NewInsertVariables(variables, col));
        ok = Prompter().ExecDialog(*dialog) == mrOk;
        if (ok) {
            // The names are copied as text, since the dialog is gone by the time they are
            // inserted.
            for (const TDebugVariable* v : dialog->GetSelectedVariables()) names << v->Name;
            newLine = dialog->cbVariableNewLine->isChecked();
            colon = dialog->cbPrefixWithColon->isChecked();
        }
    }
    // The text goes in at the caret. A cancelled dialog or an empty choice leaves the memo
    // untouched.
    if (ok && !names.isEmpty()) memProcedure->insert(IBInsertVariablesText(names, newLine, colon, col));
}

// Switches the memo and the shared parameter actions. The "+" and "-" buttons are separate
// actions, whose methods do nothing without a procedure, and the grid switch stays usable.
void TfrmIBFEditorProcedureFrame::SetGUIEnabled(bool enabled) {
    memProcedure->setEnabled(enabled);
    for (QAction* a : {aNewParameter, aDeleteParameter, aParameterUp, aParameterDown}) a->setEnabled(enabled);
}
