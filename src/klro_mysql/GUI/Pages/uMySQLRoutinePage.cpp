/*
 * Edits a MySQL routine's characteristics, parameters and source, writing straight into the
 * attached routine. AttachObject picks the routine up; ObjectToGUI then fills the controls and
 * hands the routine to the grid model, and from there on the control handlers, the model's setData
 * and the toolbar commands write back. m_routine doubles as the switch for those handlers: while
 * it is null they do nothing. The model holds no copy of the parameters but asks the routine for
 * each cell, so a command that adds, removes or moves parameters calls Reload afterwards.
 * Subclasses supply the reading and writing of the source text.
 */
#include "uMySQLRoutinePage.h"

#include <QtCore/QEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include "uColumnGrid.h"
#include "uDCPropStore.h"
#include "uEditorDropTexts.h"
#include "uEditorMasks.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_StringList.h"
#include "uMySQLColumn.h"
#include "uMySQLRoutineParameter.h"
#include "uMySQLSourcePages.h"
#include "uObjectTemplates.h"
#include "uSourceMemoLink.h"
#include "uSyntaxEditor.h"

// ---- the grid's rows

void TMySQLRoutineParamModel::SetRoutine(IKLR_Routine* routine) {
    // The reset brackets the swap because the row count depends on which pointer is set. At most
    // one of the two is non-null, as m_function, fixed at construction, picks the interface asked
    // for; a null routine leaves both null and the grid empty.
    beginResetModel();
    m_procedure = routine && !m_function ? Supports<IKLR_StoredProcedure>(routine) : nullptr;
    m_storedFunction = routine && m_function ? Supports<IKLR_StoredFunction>(routine) : nullptr;
    endResetModel();
}

// A function has one row more than it has inputs, for its result: three inputs give four rows.
int TMySQLRoutineParamModel::Count() const {
    if (m_procedure) return m_procedure->GetParamCount();
    if (m_storedFunction) return m_storedFunction->GetInputCount() + 1;
    return 0;
}

// Turns a grid row into a parameter. In a function row 0 is the result and row n is input n - 1,
// so row 3 is input parameter 2. A row out of range, such as the -1 of an invalid index, gives
// null; data, flags and setData rely on that instead of checking the index themselves.
IKLR_RoutineParameter* TMySQLRoutineParamModel::ParameterAt(int row) const {
    if (row < 0 || row >= Count()) return nullptr;
    if (m_procedure) return m_procedure->GetParameter(row);
    if (m_storedFunction) return row == 0 ? m_storedFunction->GetResult() : m_storedFunction->GetInputParameter(row - 1);
    return nullptr;
}

// The function's result (row 0) stays where it is; the parameters move among themselves
bool TMySQLRoutineParamModel::CanDelete(int row) const { return row >= (m_function ? 1 : 0) && row < Count(); }
// The first row that can move up is 1 in a procedure and 2 in a function, whose row 1 has only the
// result above it. With two inputs (rows 0 to 2) only row 2 can move up.
bool TMySQLRoutineParamModel::CanMoveUp(int row) const { return row >= (m_function ? 2 : 1) && row < Count(); }
// The last row has nothing below it to change places with, hence Count() - 1: in a function with
// two inputs only row 1 can move down.
bool TMySQLRoutineParamModel::CanMoveDown(int row) const { return row >= (m_function ? 1 : 0) && row < Count() - 1; }

// The model is a flat table: a valid parent is a cell, and a cell has no children.
int TMySQLRoutineParamModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 6; }

QVariant TMySQLRoutineParamModel::data(const QModelIndex& index, int role) const {
    IKLR_RoutineParameter* p = ParameterAt(index.row());
    if (!p) return {};
    // The number column, and every role but display and edit, is left to the base model; only the
    // text of the parameter cells is answered below.
    if (index.column() == colNumber || (role != Qt::DisplayRole && role != Qt::EditRole)) return TRoutineParamModel::data(index, role);
    switch (index.column()) {
    case colType: {
        const int type = int(p->GetParameterType());
        // The enum value serves as an index into PARAMETERTYPE_STR, so one outside the table shows
        // as empty text instead of being read past the end.
        return type >= 0 && type < int(PARAMETERTYPE_STR.size()) ? QString::fromLatin1(PARAMETERTYPE_STR[size_t(type)]) : QString();
    }
    case colName: return p->GetName();
    case colDatatype: return p->GetDatatypeString();
    case colLength: return p->GetLength();
    case colScale: return p->GetScale();
    default: return {};
    }
}

QVariant TMySQLRoutineParamModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    static const char* const titles[] = {"", "Type", "Parameter", "Datatype", "Length", "Scale"};
    return section >= 0 && section < 6 ? QString::fromLatin1(titles[section]) : QVariant();
}

// Which cells open depends on the row as well as the column: length and scale follow the
// parameter's datatype, so choosing another datatype can open or close them. The direction is open
// in a procedure only, and a function's result has no editable name.
Qt::ItemFlags TMySQLRoutineParamModel::flags(const QModelIndex& index) const {
    IKLR_RoutineParameter* p = ParameterAt(index.row());
    if (!p) return Qt::NoItemFlags;
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    bool editable = false;
    switch (index.column()) {
    case colType: editable = !m_function; break;
    case colName: editable = !(m_function && index.row() == 0); break;
    case colDatatype: editable = true; break;
    case colLength: editable = MyCol_LengthEditable(p->GetDatatype()); break;
    case colScale: editable = MyCol_ScaleEditable(p->GetDatatype()); break;
    default: break;
    }
    return editable ? base | Qt::ItemIsEditable : base;
}

bool TMySQLRoutineParamModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    IKLR_RoutineParameter* p = ParameterAt(index.row());
    // Editability is asked again through flags, so that a setData call made by code, without an
    // editor, cannot write a read-only cell either. On false the routine is untouched.
    if (!p || !RoutineParamWritable(value, role) || !(flags(index) & Qt::ItemIsEditable)) return false;
    const QString text = value.toString();
    switch (index.column()) {
    case colType: p->SetParameterType(MySQLRoutineParamType(text)); break;
    case colName: p->SetName(text); break;
    case colDatatype: p->SetDatatypeString(text); break;
    case colLength: p->SetLength(text); break;
    case colScale: p->SetScale(text); break;
    default: return false;
    }
    // The row is announced rather than the one cell, since a new datatype also changes which of
    // its other cells may be edited.
    RowChanged(index.row());
    return true;
}

// ---- the grid's editors

namespace {

// IN, and any value that is neither OUT nor INOUT, gets the right arrow.
QIcon DirectionIcon(int type) {
    QStyle* style = QApplication::style();
    switch (type) {
    case rptOut: return style->standardIcon(QStyle::SP_ArrowLeft);
    case rptInOut: return style->standardIcon(QStyle::SP_BrowserReload);
    default: return style->standardIcon(QStyle::SP_ArrowRight);
    }
}

// Indexed by the parameter type, so the order must follow the values of rptIn, rptOut and
// rptInOut. createEditor stores these names as the item data of the direction list.
const char* const kDirectionImages[] = {"klr_input", "klr_output", "klr_inout"};

// Makes the grid's cell editors and carries values between them and the model. The drop-downs have
// load and store paths of their own and write as soon as an entry is picked; the line edits take
// Qt's standard path, which writes when the edit ends.
class TRoutineParamDelegate : public QStyledItemDelegate {
public:
    // The page is the QObject parent, which deletes the delegate, and also the source of the
    // datatype list.
    TRoutineParamDelegate(TfrmMySQLEditorRoutineFrame* page, int nameLength) : QStyledItemDelegate(page), m_page(page), m_nameLength(nameLength) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        switch (index.column()) {
        case TMySQLRoutineParamModel::colType: {
            auto* box = new QComboBox(parent);
            box->setObjectName(QStringLiteral("cbDirection"));
            for (int t : {int(rptIn), int(rptOut), int(rptInOut)})
                box->addItem(DirectionIcon(t), QString::fromLatin1(PARAMETERTYPE_STR[size_t(t)]), QString::fromLatin1(kDirectionImages[t]));
            // the open list shows "INOUT" whole, however narrow the column
            box->view()->setMinimumWidth(box->view()->sizeHintForColumn(0) + box->iconSize().width() + 16);
            Commit(box);
            return box;
        }
        case TMySQLRoutineParamModel::colDatatype: {
            auto* box = new QComboBox(parent);
            box->setObjectName(QStringLiteral("cbDatatype"));
            box->setMaxVisibleItems(24);
            // The list is asked for anew each time an editor opens, so it follows the page's
            // schema.
            box->addItems(m_page->ParameterTypes());
            Commit(box);
            return box;
        }
        case TMySQLRoutineParamModel::colName: {
            auto* edit = new QLineEdit(parent);
            // The limit is fixed when the delegate is built, so it has to be known by then; see
            // AfterCreate.
            edit->setMaxLength(m_nameLength);
            return edit;
        }
        case TMySQLRoutineParamModel::colLength:
        case TMySQLRoutineParamModel::colScale: {
            auto* edit = new QLineEdit(parent);
            KLR_InstallMask(edit, QStringLiteral("maskInteger"));
            return edit;
        }
        default: return QStyledItemDelegate::createEditor(parent, option, index);
        }
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            const QSignalBlocker block(box);
            // MatchFixedString ignores case, so "varchar" finds "VARCHAR". A text that is not in
            // the list gives index -1, which setModelData recognises.
            box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString(), Qt::MatchFixedString));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // With no entry chosen nothing is written, so opening and leaving the editor on a
            // datatype the list lacks keeps that datatype instead of blanking it.
            if (box->currentIndex() >= 0) model->setData(index, box->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    // A row chosen in a drop-down is written at once
    void Commit(QComboBox* box) const {
        // activated comes only from a user's choice, not from the setCurrentIndex in
        // setEditorData, so loading a cell never writes it back. The cast is needed because
        // createEditor is const while emitting a signal is not.
        connect(box, &QComboBox::activated, this, [this, box](int) { emit const_cast<TRoutineParamDelegate*>(this)->commitData(box); });
    }
    TfrmMySQLEditorRoutineFrame* m_page;
    int m_nameLength;
};

// Starts without a selection, so no characteristic looks set before a routine is shown.
QComboBox* Choice(QWidget* parent, const char* name, const QStringList& items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    box->setCurrentIndex(-1);
    // wide enough for its longest entry ("Modifies SQL Data")
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

}  // namespace

// ---- the page

TfrmMySQLEditorRoutineFrame::TfrmMySQLEditorRoutineFrame(QWidget* owner, IKLR_Schema* schema, bool function)
    : TfrmIBSEditorFrame(owner, schema) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* characteristics = new QHBoxLayout;
    layout->addLayout(characteristics);
    // The order of the entries is part of the mapping to the routine's enums: entry i stands for
    // value i + 1, so "Invoker", entry 1, is stored as 2. ObjectToGUI takes the 1 off again, and a
    // value of 0 becomes -1, no selection. Reordering the entries would store a different
    // characteristic.
    cbSQLSecurity = Choice(this, "cbSQLSecurity", {QStringLiteral("Definer"), QStringLiteral("Invoker")});
    cbSQLIndication = Choice(this, "cbSQLIndication",
                             {QStringLiteral("Contains SQL"), QStringLiteral("Reads SQL Data"), QStringLiteral("Modifies SQL Data")});
    chkDeterministic = new QCheckBox(QStringLiteral("Deterministic?"), this);
    chkDeterministic->setObjectName(QStringLiteral("chkDeterministic"));
    for (auto [caption, box] : {std::pair{"SQL Security", cbSQLSecurity}, std::pair{"SQL Indication", cbSQLIndication}}) {
        auto* label = new QLabel(QLatin1String(caption), this);
        label->setBuddy(box);
        characteristics->addWidget(label);
        characteristics->addWidget(box);
    }
    characteristics->addWidget(chkDeterministic);
    characteristics->addStretch(1);

    splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splParameters"));
    layout->addWidget(splitter, 1);
    pnlParameters = new QWidget(splitter);
    pnlParameters->setObjectName(QStringLiteral("pnlParameters"));
    auto* outer = new QVBoxLayout(pnlParameters);
    outer->setContentsMargins(0, 0, 0, 0);
    splParamsInner = new QSplitter(Qt::Horizontal, pnlParameters);
    splParamsInner->setObjectName(QStringLiteral("splParamsInner"));
    outer->addWidget(splParamsInner);
    pnlParamsInner = new QWidget(splParamsInner);
    pnlParamsInner->setObjectName(QStringLiteral("pnlParamsInner"));
    // The space beside the inner panel when the user narrows it
    auto* beside = new QWidget(splParamsInner);
    beside->setObjectName(QStringLiteral("pnlParamsBeside"));
    // The inner panel cannot be dragged shut, while the empty one beside it starts at width 0, so
    // at first the grid has the full width.
    splParamsInner->setCollapsible(0, false);
    splParamsInner->setStretchFactor(0, 1);
    splParamsInner->setSizes({1000, 0});
    auto* params = new QVBoxLayout(pnlParamsInner);
    params->setContentsMargins(2, 2, 2, 2);
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral(" &Parameters"), pnlParamsInner);
    head->addWidget(title, 1);
    auto* bar = new QToolBar(pnlParamsInner);
    bar->setObjectName(QStringLiteral("tbParameters"));
    bar->setIconSize(QSize(16, 16));
    head->addWidget(bar);
    params->addLayout(head);

    // Each action is added to the page as well as to the toolbar: with this shortcut context the
    // key works while the focus is on the page or one of its children, not merely on the toolbar.
    // Actions start disabled until SetGUIEnabled turns them on.
    auto action = [this, bar](const char* name, const char* caption, QKeySequence key) {
        auto* a = new QAction(QLatin1String(caption), this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        a->setEnabled(false);
        addAction(a);
        bar->addAction(a);
        return a;
    };
    aNewParameter = action("aNewParameter", "New Parameter", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
    aDeleteParameter = action("aDeleteParameter", "Delete Parameter", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D));
    aParameterUp = action("aParameterUp", "Move Up", QKeySequence(Qt::CTRL | Qt::Key_Up));
    aParameterDown = action("aParameterDown", "Move Down", QKeySequence(Qt::CTRL | Qt::Key_Down));

    ParamModel = new TMySQLRoutineParamModel(function, this);
    grdParameters = new TRoutineParamGrid(pnlParamsInner);
    grdParameters->setObjectName(QStringLiteral("grdParameters"));
    grdParameters->setModel(ParamModel);
    grdParameters->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdParameters->setSelectionMode(QAbstractItemView::SingleSelection);
    // With all triggers on, a cell opens its editor as soon as it becomes current. An edit is
    // therefore often open when a command starts, which is why DeleteParameter and BeforeSave end
    // it first.
    grdParameters->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grdParameters->verticalHeader()->hide();
    grdParameters->verticalHeader()->setDefaultSectionSize(TFrozenColumnGrid::RowHeight);
    grdParameters->horizontalHeader()->setStretchLastSection(true);
    // Widths come after setModel, since a header without a model has no sections to size.
    grdParameters->setColumnWidth(TMySQLRoutineParamModel::colNumber, 28);
    grdParameters->setColumnWidth(TMySQLRoutineParamModel::colType, 70);
    grdParameters->setColumnWidth(TMySQLRoutineParamModel::colName, 160);
    grdParameters->setColumnWidth(TMySQLRoutineParamModel::colDatatype, 120);
    // The number, the direction and the name stay in place when the grid scrolls sideways
    grdParameters->SetFrozenColumns(TMySQLRoutineParamModel::colName + 1);
    grdParameters->AcceptDrops(this);
    title->setBuddy(grdParameters);
    params->addWidget(grdParameters, 1);

    memSource = new TSyntaxMemo(splitter);
    memSource->setObjectName(QStringLiteral("memSource"));
    memSource->setEnabled(false);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({140, 300});
    // The parameters' panel keeps its height, and its inner panel its width, from one run to the next
    DCPropStore()->AddProp(QStringLiteral("splParameters.State"));
    DCPropStore()->AddProp(QStringLiteral("splParamsInner.State"));
    // The link gets a callback instead of a pointer, so it follows each later AttachObject and
    // sees null while no routine is attached.
    m_link = new TSourceMemoLink(this, memSource, 2, [this]() -> IKLR_BaseInterface* { return m_routine; });
    m_link->Declarations = MySQLSourceDeclarations();
    m_link->AcceptsDrags = [this] { return m_routine != nullptr; };
    // From an object list the selected columns and routine parameters are declared
    m_link->DropColumns = [fallback = m_link->DropColumns](const QMimeData* data) {
        const TEditorDragMimeData* payload = EDITORDRAGDROP_Payload(data);
        if (!payload || payload->SourceTag != KLR_DRAGSOURCE_OBJECTLIST) return fallback(data);
        std::vector<TSourceMemoLink::TDropColumn> out;
        for (IKLR_BaseInterface* o : payload->Objects) {
            // Null entries and objects of other kinds are passed over, so the result can be
            // shorter than the selection.
            if (!o) continue;
            if (auto* c = o->GetObjectType() == otColumn ? Supports<IKLR_Column>(o) : nullptr)
                out.push_back({c->GetName(), c->GetDatatypeStringFull()});
            else if (auto* p = o->GetObjectType() == otRoutineParameter ? Supports<IKLR_RoutineParameter>(o) : nullptr)
                out.push_back({p->GetName(), p->GetDatatypeStringFull()});
        }
        return out;
    };

    connect(aNewParameter, &QAction::triggered, this, &TfrmMySQLEditorRoutineFrame::NewParameter);
    connect(aDeleteParameter, &QAction::triggered, this, &TfrmMySQLEditorRoutineFrame::DeleteParameter);
    connect(aParameterUp, &QAction::triggered, this, [this] { MoveParameter(true); });
    connect(aParameterDown, &QAction::triggered, this, [this] { MoveParameter(false); });
    // activated fires for a user's choice alone, so setting the index in ObjectToGUI does not come
    // through here.
    connect(cbSQLSecurity, &QComboBox::activated, this, [this](int i) {
        if (m_routine && i >= 0) m_routine->SetSQLSecurity(TKLR_RoutineSQLSecurity(i + 1));
    });
    connect(cbSQLIndication, &QComboBox::activated, this, [this](int i) {
        if (m_routine && i >= 0) m_routine->SetSQLIndication(TKLR_RoutineSQLIndication(i + 1));
    });
    // Unlike activated, toggled also fires when code changes the box. While ObjectToGUI fills it,
    // only the null m_routine keeps this handler from writing.
    connect(chkDeterministic, &QCheckBox::toggled, this, [this](bool on) {
        if (m_routine) m_routine->SetDeterministic(on);
    });
    connect(memSource, &QsciScintilla::textChanged, this, &TfrmMySQLEditorRoutineFrame::StoreSource);
}

void TfrmMySQLEditorRoutineFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    IKLR_Schema* schema = GetSchema();
    // Without a schema or its options the default length of 64 stands.
    if (schema)
        if (IKLR_SchemaOptions* options = schema->GetSchemaOptions()) m_nameLength = options->GetMaxIdentifierLength(otRoutineParameter);
    const TGridRowColours colours = KLR_ReadGridRowColours();
    ParamModel->OddColor = colours.Odd;
    ParamModel->EvenColor = colours.Even;
    // The delegates are made here and not in the constructor because they take the name length as
    // a fixed number, which has just been read from the schema.
    grdParameters->SetDelegates(new TRoutineParamDelegate(this, m_nameLength), new TRoutineParamDelegate(this, m_nameLength));
    if (schema) GetEditorSettings(schema->GetSchemaType(), memSource);
    // If there is no standard menu, the memo keeps its own context menu.
    if (QMenu* menu = KLR_GetGUIStandardPopupMenu(0)) {
        memSource->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(memSource, &QWidget::customContextMenuRequested, this,
                [this, menu](const QPoint& at) { menu->exec(memSource->mapToGlobal(at)); });
    }
}

QStringList TfrmMySQLEditorRoutineFrame::ParameterTypes() const {
    QStringList out;
    // A missing schema, missing options or a missing list each end in an empty result, and so in
    // an empty drop-down. The list belongs to this method and is freed once its strings have been
    // copied.
    if (IKLR_Schema* schema = GetSchema())
        if (IKLR_SchemaOptions* options = schema->GetSchemaOptions())
            if (std::unique_ptr<KStringList> list = options->GetDatatypeList({dloRoutineParamTypes}))
                for (int i = 0; i < list->Count(); ++i) out << list->At(i);
    return out;
}

QWidget* TfrmMySQLEditorRoutineFrame::GetSourceMemo() { return memSource; }

// The routine being left is let go before the pane is cleared, so that emptying the pane cannot
// write an empty source into it. The grid stays empty until ObjectToGUI hands the new routine to
// the model. Attached runs only when the object turned out to be a routine.
void TfrmMySQLEditorRoutineFrame::AttachObject(IKLR_BaseInterface* object) {
    m_routine = nullptr;
    ParamModel->SetRoutine(nullptr);
    memSource->clear();
    m_routine = object ? Supports<IKLR_Routine>(object) : nullptr;
    if (m_routine) Attached();
}

void TfrmMySQLEditorRoutineFrame::ObjectToGUI() {
    // Detached while the controls are filled, so that their handlers write nothing
    IKLR_Routine* routine = m_routine;
    if (!routine) return;
    KStringList lines;
    // The source is read before the routine is detached: RoutineSourceText takes no argument, so a
    // subclass has only the page's state to go by.
    lines.SetText(RoutineSourceText());
    m_routine = nullptr;
    chkDeterministic->setChecked(routine->GetDeterministic());
    cbSQLSecurity->setCurrentIndex(int(routine->GetSQLSecurity()) - 1);
    cbSQLIndication->setCurrentIndex(int(routine->GetSQLIndication()) - 1);
    // At most one line goes, and one holding only spaces counts as blank: of "", "", "BEGIN" the
    // pane shows "", "BEGIN".
    if (lines.Count() > 0 && lines.At(0).trimmed().isEmpty()) lines.Delete(0);
    QStringList shown;
    for (int i = 0; i < lines.Count(); ++i) shown << lines.At(i);
    memSource->setText(shown.join(QStringLiteral("\r\n")));
    // A text change still waiting to be announced has to go out here, while m_routine is null.
    // Coming after the routine is attached again, it would reach StoreSource and count as the
    // user's edit.
    memSource->FlushTextChanged();
    // Attached again before SetRoutineSource, which is given only the lines and so has to find the
    // routine in m_routine.
    m_routine = routine;
    // Taking the blank first line away is no change of a stored routine (one the user has
    // changed already keeps its mark: the loading state is entered only from a clean one)
    const bool quiet = !routine->IsNew() && routine->IsClean();
    if (quiet) routine->Loading();
    SetRoutineSource(lines);
    // Loaded closes the state that Loading opened, and is left out if the routine is no longer in
    // it. The grid gets the routine only after that.
    if (quiet && routine->IsLoading()) routine->Loaded();
    ParamModel->SetRoutine(routine);
}

// Runs on each text change and hands over the whole text, not the difference.
void TfrmMySQLEditorRoutineFrame::StoreSource() {
    if (!m_routine) return;
    KStringList lines;
    lines.SetText(memSource->text());
    SetRoutineSource(lines);
}

void TfrmMySQLEditorRoutineFrame::NewParameter() {
    if (!m_routine) return;
    IKLR_RoutineParameter* p = m_routine->CreateParameter(rptIn);
    p->New();
    // Set after New as well as passed to CreateParameter, so the parameter is IN whatever New
    // leaves in that field.
    p->SetParameterType(rptIn);
    m_routine->AddParameter(p);
    ParamModel->Reload();
    // The last row is taken to be the new parameter, which relies on AddParameter appending. The
    // name column is chosen because the name is what the user fills in first.
    RoutineParamGridGoTo(grdParameters, ParamModel->rowCount() - 1, TMySQLRoutineParamModel::colName, isVisible());
}

// A vector of column pointers does not convert to one of base pointers, so each pointer is
// converted on its own. Nulls stay null and are skipped by DropObjects.
int TfrmMySQLEditorRoutineFrame::DropColumns(const std::vector<IKLR_Column*>& columns) {
    return DropObjects(std::vector<IKLR_BaseInterface*>(columns.begin(), columns.end()));
}

// Copies datatype, length and scale from each source into a new IN parameter; the sources
// themselves are not changed. Given two columns, a table and a null, it adds two parameters and
// answers 2.
int TfrmMySQLEditorRoutineFrame::DropObjects(const std::vector<IKLR_BaseInterface*>& objects) {
    if (!m_routine) return 0;
    int added = 0;
    for (IKLR_BaseInterface* o : objects) {
        if (!o) continue;
        TKLR_Datatype datatype{};
        QString length, scale;
        if (auto* c = o->GetObjectType() == otColumn ? Supports<IKLR_Column>(o) : nullptr) {
            datatype = c->GetDatatype();
            length = c->GetLength();
            scale = c->GetScale();
        } else if (auto* source = o->GetObjectType() == otRoutineParameter ? Supports<IKLR_RoutineParameter>(o) : nullptr) {
            datatype = source->GetDatatype();
            length = source->GetLength();
            scale = source->GetScale();
        } else {
            continue;
        }
        IKLR_RoutineParameter* p = m_routine->CreateParameter(rptIn);
        p->New();
        p->SetParameterType(rptIn);
        p->SetDatatype(datatype);
        p->SetName(GetNewParameterName(GetSchema(), o->GetName(), rptIn));
        p->SetLength(length);
        p->SetScale(scale);
        m_routine->AddParameter(p);
        ++added;
    }
    // One reload after the loop serves all the added rows. The current cell moves only if
    // something was added, so a drop without usable objects leaves the user's place alone.
    ParamModel->Reload();
    if (added) RoutineParamGridGoTo(grdParameters, ParamModel->rowCount() - 1, TMySQLRoutineParamModel::colName, false);
    return added;
}

void TfrmMySQLEditorRoutineFrame::DeleteParameter() {
    if (!m_routine) return;
    // Without a current cell the row is -1, which CanDelete turns down.
    const int row = grdParameters->currentIndex().row();
    if (!ParamModel->CanDelete(row)) return;
    // The edit ends before the parameter is removed, so that an open editor cannot write its text
    // into the row that moves up into the gap.
    RoutineParamGridEndEdit(grdParameters);
    IKLR_RoutineParameter* p = ParamModel->ParameterAt(row);
    if (!RoutineParamDeleteConfirmed(p, u'"', this)) return;
    m_routine->RemoveParameter(p);
    ParamModel->Reload();
}

void TfrmMySQLEditorRoutineFrame::MoveParameter(bool up) {
    if (!m_routine) return;
    const QModelIndex current = grdParameters->currentIndex();
    const int row = current.row();
    if (up ? !ParamModel->CanMoveUp(row) : !ParamModel->CanMoveDown(row)) return;
    // The checks above have bounded the row, so ParameterAt is not null here. The routine moves a
    // parameter by name, not by row.
    const QString name = ParamModel->ParameterAt(row)->GetName();
    if (auto* procedure = Supports<IKLR_StoredProcedure>(m_routine)) procedure->MoveParameter(name, up ? dirUp : dirDown);
    else if (auto* function = Supports<IKLR_StoredFunction>(m_routine)) function->MoveParameter(name, up ? dirUp : dirDown);
    ParamModel->Reload();
    // The cursor follows the parameter and keeps its column: moving row 3 up ends on row 2, and
    // the command can be repeated at once.
    RoutineParamGridGoTo(grdParameters, up ? row - 1 : row + 1, current.column(), false);
}

// Drag events over the grid's viewport are offered to the object-grid helper first, together with
// whether a routine is attached to take the drop. What it does not handle goes on to the base
// class.
bool TfrmMySQLEditorRoutineFrame::eventFilter(QObject* watched, QEvent* event) {
    if (grdParameters->IsDropViewport(watched) &&
        KLR_ObjectGridDragEvent(event, m_routine != nullptr, [this](const std::vector<IKLR_BaseInterface*>& objects) { DropObjects(objects); }))
        return true;
    return TfrmIBSEditorFrame::eventFilter(watched, event);
}

void TfrmMySQLEditorRoutineFrame::BeforeSave() {
    TfrmIBSEditorFrame::BeforeSave();
    // Saving works on the routine, not on the grid, so an edit still open in a cell has to be
    // ended first.
    RoutineParamGridEndEdit(grdParameters);
}

void TfrmMySQLEditorRoutineFrame::CommentSourceText() { SourceToggleComment(memSource); }

void TfrmMySQLEditorRoutineFrame::InsertSQLBuilderText(const QString& text) {
    TfrmIBSEditorFrame::InsertSQLBuilderText(text);
    SourceInsertBuilderText(memSource, text);
}

// The actions are switched together whatever row is current. The commands check the row
// themselves, so Move Up on the first row is enabled but does nothing.
void TfrmMySQLEditorRoutineFrame::SetGUIEnabled(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{cbSQLSecurity, cbSQLIndication, chkDeterministic, grdParameters, memSource})
        w->setEnabled(enabled);
    for (QAction* a : {aNewParameter, aDeleteParameter, aParameterUp, aParameterDown}) a->setEnabled(enabled);
}
