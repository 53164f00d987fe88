#include "fIBEditorProcedureFrame.h"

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
#include "uIBDebugProcedure.h"
#include "uIBEditorMasks.h"
#include "uIBEditorPage.h"
#include "uIBMultiColumnCombo.h"
#include "uIBProcSyntaxChecker.h"
#include "uIBProcedureParams.h"
#include "uIBSDatabase.h"
#include "uIBSDomain.h"
#include "uIBSProcedure.h"
#include "uIBSourcePage.h"
#include "uEditorDropTexts.h"
#include "uIBSField.h"
#include "uKLR_ColorNames.h"
#include <QtGui/QDropEvent>
#include "uKLR_DBInterfaces.h"
#include "uKLR_GUI.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_StringList.h"
#include "uSettings.h"
#include "uSyntaxEditor.h"

namespace {

const QString kUseGrids = QStringLiteral("IBProcEditorUseGrids");
const QString kShowDomains = QStringLiteral("ProcEditorShowDomains");
const QString kHeaderQuestion =
    QStringLiteral("The changes to the procedure header will be lost. Switch to the parameter grids?");

bool BoolSetting(const QString& name, bool fallback) {
    if (!SettingsAssigned()) return fallback;
    try {
        return Settings().SettingByName(name).AsBoolean();
    } catch (const ETVSettingNotFound&) {
        return fallback;
    }
}

QString TextSetting(const QString& name, const QString& fallback) {
    if (!SettingsAssigned()) return fallback;
    try {
        return Settings().SettingByName(name).AsString();
    } catch (const ETVSettingNotFound&) {
        return fallback;
    }
}

void WriteBoolSetting(const QString& name, bool value) {
    if (!SettingsAssigned()) return;
    try {
        Settings().SettingByName(name).SetAsBoolean(value);
    } catch (const ETVSettingNotFound&) {
    }
}

// The grids' editors: the name with the identifier mask, the type list (with domains), the
// integer mask for length and scale, the character sets
class TProcParamDelegate : public QStyledItemDelegate {
public:
    TProcParamDelegate(TfrmIBEditorProcedureFrame* page, QString nameMask) : QStyledItemDelegate(page), m_page(page), m_mask(std::move(nameMask)) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        switch (index.column()) {
        case TIBProcParamModel::colName:
        case TIBProcParamModel::colLength:
        case TIBProcParamModel::colScale: {
            auto* edit = new QLineEdit(parent);
            IBInstallMask(edit, index.column() == TIBProcParamModel::colName ? m_mask : QStringLiteral("maskInteger"));
            return edit;
        }
        case TIBProcParamModel::colType: {
            auto* box = new TIBMultiColumnCombo(parent);
            m_rows = IBProcedureTypeRows(m_page->ParameterTypes(), m_page->ShownDomains());
            box->SetRows(m_rows.Rows);
            box->PopupView()->verticalHeader()->setDefaultSectionSize(18);
            box->setMaxVisibleItems(20);
            return box;
        }
        case TIBProcParamModel::colCharset: {
            auto* box = new QComboBox(parent);
            if (IKLR_Schema* schema = m_page->GetSchema())
                if (TKLR_InterfaceList* sets = schema->GetCharactersets())
                    for (int i = 0; i < sets->Count(); ++i) box->addItem(sets->Get(i)->GetName());
            return box;
        }
        default: return QStyledItemDelegate::createEditor(parent, option, index);
        }
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const QString current = index.data(Qt::EditRole).toString();
        if (auto* multi = dynamic_cast<TIBMultiColumnCombo*>(editor)) {
            for (int r = 0; r < m_rows.TypeCount; ++r)
                if (m_rows.Rows.CellText(r) == current) multi->SetCurrentRow(r);
        } else if (auto* box = qobject_cast<QComboBox*>(editor)) {
            box->setCurrentIndex(box->findText(current));
        } else {
            QStyledItemDelegate::setEditorData(editor, index);
        }
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* params = static_cast<TIBProcParamModel*>(model);
        if (auto* multi = dynamic_cast<TIBMultiColumnCombo*>(editor)) {
            if (IBApplyTypeRow(params->Parameter(index.row()), m_rows, multi->currentIndex(), m_page->ShownDomains(),
                               m_page->GetSchema()))
                params->Reload();
        } else if (auto* box = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, box->currentText(), Qt::EditRole);
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            model->setData(index, edit->text(), Qt::EditRole);
        }
    }

private:
    TfrmIBEditorProcedureFrame* m_page;
    QString m_mask;
    mutable TIBProcTypeRows m_rows;
};

QTableView* ParamGrid(QWidget* parent, const char* name, TIBProcParamModel* model) {
    auto* grid = new QTableView(parent);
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
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    grid->setDragDropMode(QAbstractItemView::DropOnly);
    return grid;
}

}  // namespace

TfrmIBEditorProcedureFrame::TfrmIBEditorProcedureFrame(QWidget* owner, IKLR_Schema* schema) : TfrmIBSEditorFrame(owner, schema) {
    setObjectName(QStringLiteral("frmIBEditorProcedureFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitTop = new QSplitter(Qt::Vertical, this);
    splitTop->setObjectName(QStringLiteral("splitTop"));
    layout->addWidget(splitTop);
    pnlTop = new QWidget(splitTop);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto* top = new QHBoxLayout(pnlTop);
    top->setContentsMargins(0, 0, 0, 0);
    InputModel = new TIBProcParamModel(false, this);
    OutputModel = new TIBProcParamModel(true, this);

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
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        a->setEnabled(false);
        addAction(a);
    }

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
        bar->addAction(aParameterUp);
        bar->addAction(aParameterDown);
        head->addWidget(bar);
        v->addLayout(head);
        QTableView* grid = ParamGrid(p, output ? "grdOutput" : "grdInput", output ? OutputModel : InputModel);
        label->setBuddy(grid);
        v->addWidget(grid, 1);
        top->addWidget(p, output ? 1 : 0);
        if (!output) p->setMinimumWidth(381);
        return grid;
    };
    grdInput = panel("pnlInputParams", " &Input Parameters", false);
    grdOutput = panel("Panel2", " &Output Parameters", true);
    aParameterUp->setText(QStringLiteral("\u25B2"));
    aParameterDown->setText(QStringLiteral("\u25BC"));

    memProcedure = new TSyntaxMemo(splitTop);
    memProcedure->setObjectName(QStringLiteral("memProcedure"));
    memProcedure->setEnabled(false);
    splitTop->setStretchFactor(1, 1);
    splitTop->setSizes({129, 300});
    m_link = new TIBSourceMemoLink(this, memProcedure, 3, [this]() -> IKLR_BaseInterface* { return m_attached; });
    m_link->AcceptsDrags = [this] { return m_procedure != nullptr; };

    pnlToolbar = new QToolBar(this);
    pnlToolbar->setObjectName(QStringLiteral("pnlToolbar"));
    aGridOnOff = new QAction(QStringLiteral("Grids"), this);
    aGridOnOff->setObjectName(QStringLiteral("aGridOnOff"));
    aGridOnOff->setToolTip(QStringLiteral("Parameter Grids On/Off"));
    aGridOnOff->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    aGridOnOff->setCheckable(true);
    aGridOnOff->setChecked(true);
    pnlToolbar->addAction(aGridOnOff);
    addAction(aGridOnOff);

    pmEditor = new QMenu(this);
    pmEditor->setObjectName(QStringLiteral("pmEditor"));
    aInsertVariables = pmEditor->addAction(QStringLiteral("Insert Variables"));
    memProcedure->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(memProcedure, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmEditor->exec(memProcedure->mapToGlobal(at)); });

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
    connect(aGridOnOff, &QAction::triggered, this, [this](bool checked) {
        SetParamGridVisible(checked);
        aGridOnOff->setChecked(m_gridMode);
    });
    connect(aInsertVariables, &QAction::triggered, this, &TfrmIBEditorProcedureFrame::InsertVariables);
    connect(memProcedure, &QsciScintilla::textChanged, this, &TfrmIBEditorProcedureFrame::StoreSource);
    connect(memProcedure, &TSyntaxMemo::linesChanged, this, &TfrmIBEditorProcedureFrame::RefreshGutter);
    memProcedure->installEventFilter(this);
    for (QTableView* g : {grdInput, grdOutput}) {
        g->setAcceptDrops(true);
        g->viewport()->setAcceptDrops(true);
        g->viewport()->installEventFilter(this);
    }
}

TfrmIBEditorProcedureFrame::~TfrmIBEditorProcedureFrame() { WriteBoolSetting(kUseGrids, m_gridMode); }

void TfrmIBEditorProcedureFrame::AfterCreate() {
    TfrmIBSEditorFrame::AfterCreate();
    if (QMenu* standard = KLR_GetGUIStandardPopupMenu(0)) {
        pmEditor->addSeparator();
        for (QAction* a : standard->actions()) pmEditor->addAction(a);
    }
    IKLR_Schema* schema = GetSchema();
    TIBNameMaskInputs inputs;
    if (auto* ib = dynamic_cast<TIBSDatabase*>(schema)) {
        inputs.Dialect = ib->Dialect == d3 ? 3 : 1;
        inputs.LongIdentifiers = ib->SupportsFeature(1);
        inputs.Firebird = ib->ServerIsFirebird;
    }
    if (TKLR_AvailableDatabaseConnection* current = KLR_GetCurrentDatabase())
        inputs.UpperCaseIdentifiers = current->RegistrationOptions().Values(QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS")) == QLatin1String("1");
    for (TIBProcParamModel* m : {InputModel, OutputModel}) {
        m->OddColor = KLR_ColorTextToQColor(TextSetting(QStringLiteral("TableEditorColorGrid1"), QStringLiteral("$00FFFFFF")),
                                            QStringLiteral("$00FFFFFF"));
        m->EvenColor = KLR_ColorTextToQColor(TextSetting(QStringLiteral("TableEditorColorGrid2"), QStringLiteral("$00E0FFFF")),
                                             QStringLiteral("$00E0FFFF"));
    }
    auto* delegate = new TProcParamDelegate(this, IBChooseNameMask(inputs));
    grdInput->setItemDelegate(delegate);
    grdOutput->setItemDelegate(delegate);
    if (schema) GetEditorSettings(schema->GetSchemaType(), memProcedure);
    // The gutter shows the statement's line numbers
    memProcedure->setMarginType(0, QsciScintilla::TextMargin);
    memProcedure->setMarginWidth(0, QStringLiteral("00000"));
    m_gridMode = BoolSetting(kUseGrids, true);
    pnlTop->setVisible(m_gridMode);
    aGridOnOff->setChecked(m_gridMode);
    RefreshGutter();
}

QWidget* TfrmIBEditorProcedureFrame::GetSourceMemo() { return memProcedure; }

IKLR_SyntaxChecker* TfrmIBEditorProcedureFrame::GetSyntaxChecker() {
    return m_attached ? new TProcSyntaxChecker(m_attached) : nullptr;
}

void TfrmIBEditorProcedureFrame::AttachObject(IKLR_BaseInterface* object) {
    m_attached = nullptr;
    m_procedure = nullptr;
    InputModel->SetProcedure(nullptr);
    OutputModel->SetProcedure(nullptr);
    {
        QScopedValueRollback<bool> loading(m_loading, true);
        memProcedure->clear();
    }
    m_attached = IBAttachAs<IKLR_IBStoredProcedure>(object, "IKLR_IBStoredProcedure");
    m_procedure = dynamic_cast<TIBSProcedure*>(m_attached);
}

int TfrmIBEditorProcedureFrame::GutterNumber(int line) const { return line + 1 + (m_gridMode ? 2 : 1); }

void TfrmIBEditorProcedureFrame::RefreshGutter() {
    const int lines = memProcedure->lines();
    for (int i = 0; i < lines; ++i) memProcedure->setMarginText(i, QString::number(GutterNumber(i)), 0);
}

void TfrmIBEditorProcedureFrame::ObjectToGUI() {
    if (!m_procedure) return;
    QScopedValueRollback<bool> loading(m_loading, true);
    // The body as the procedure holds it now (in full text: without the header)
    QString body = m_procedure->GetSource();
    QString text = body;
    if (!m_gridMode) text = IBProcedureFullText(m_procedure, body);
    else {
        QStringList lines = body.split(u'\n');
        if (!lines.isEmpty() && lines.first().trimmed().isEmpty()) lines.removeFirst();
        text = lines.join(u'\n');
    }
    memProcedure->setText(text);
    m_headerLine = m_gridMode ? QString() : memProcedure->text(0);
    while (m_headerLine.endsWith(u'\n') || m_headerLine.endsWith(u'\r')) m_headerLine.chop(1);
    m_loadedHeader = m_gridMode ? QString() : IBProcedureHeader(text);
    // The pane's lines become the procedure's source without counting as a change
    const bool wasNew = m_procedure->IsNew();
    const bool wasChanged = m_procedure->IsChanged();
    KStringList lines;
    lines.SetText(text);
    if (!wasNew && !wasChanged) m_procedure->Loading();
    *m_procedure->GetProcedureSource() = lines;
    if (!wasNew && !wasChanged) m_procedure->Loaded();
    m_procedure->SetFullTextSource(!m_gridMode);
    InputModel->SetProcedure(m_procedure);
    OutputModel->SetProcedure(m_procedure);
    RefreshGutter();
}

void TfrmIBEditorProcedureFrame::StoreSource() {
    if (!m_procedure || m_loading || m_guarding) return;
    if (!m_gridMode && !m_headerLine.isEmpty()) {
        // Line 0 stays as shown
        QString first = memProcedure->text(0);
        while (first.endsWith(u'\n') || first.endsWith(u'\r')) first.chop(1);
        if (first != m_headerLine) {
            QScopedValueRollback<bool> guard(m_guarding, true);
            int line = 0, col = 0;
            memProcedure->getCursorPosition(&line, &col);
            memProcedure->setSelection(0, 0, 0, int(first.size()));
            memProcedure->replaceSelectedText(m_headerLine);
            memProcedure->setCursorPosition(line, line == 0 ? 0 : col);
            QApplication::beep();
        }
    }
    KStringList lines;
    lines.SetText(memProcedure->text());
    m_procedure->SetProcedureSource(lines);
}

bool TfrmIBEditorProcedureFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == memProcedure && event->type() == QEvent::FocusOut) StoreSource();
    for (QTableView* g : {grdInput, grdOutput}) {
        if (watched != g->viewport()) continue;
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDropEvent*>(event);
            const TEditorDragMimeData* payload = EDITORDRAGDROP_Payload(drag->mimeData());
            if (m_procedure && payload && payload->SourceTag == KLR_DRAGSOURCE_NAVIGATOR) drag->acceptProposedAction();
            else drag->ignore();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            if (DropParameters(g == grdOutput, drop->mimeData()) > 0) drop->acceptProposedAction();
            return true;
        }
    }
    return TfrmIBSEditorFrame::eventFilter(watched, event);
}

bool TfrmIBEditorProcedureFrame::GetParamGridVisible() const { return m_gridMode; }

bool TfrmIBEditorProcedureFrame::SetParamGridVisible(bool visible) {
    if (visible == m_gridMode) return m_gridMode;
    if (visible && m_procedure) {
        // Typed header changes do not reach the parameter objects: ask before losing them
        if (IBProcedureHeader(memProcedure->text()) != m_loadedHeader &&
            Prompter().MessageDlg(kHeaderQuestion, mtConfirmation, mbYesNo, this) != mrYes)
            return m_gridMode;
        StoreSource();
    }
    m_gridMode = visible;
    pnlTop->setVisible(visible);
    if (visible) splitTop->setSizes({100, std::max(100, splitTop->height() - 100)});
    aGridOnOff->setChecked(visible);
    WriteBoolSetting(kUseGrids, visible);
    if (m_procedure) ObjectToGUI();
    RefreshGutter();
    return m_gridMode;
}

QStringList TfrmIBEditorProcedureFrame::ParameterTypes() const {
    QStringList out;
    if (IKLR_Schema* schema = GetSchema())
        if (std::unique_ptr<KStringList> list = schema->GetSchemaOptions()->GetDatatypeList({dloRoutineParamTypes}))
            for (int i = 0; i < list->Count(); ++i) out << list->At(i);
    return out;
}

std::vector<TIBSDomain*> TfrmIBEditorProcedureFrame::ShownDomains() const {
    std::vector<TIBSDomain*> out;
    IKLR_Schema* schema = GetSchema();
    if (!schema || !BoolSetting(kShowDomains, true)) return out;
    if (TKLR_InterfaceList* domains = schema->GetDomains())
        for (int i = 0; i < domains->Count(); ++i)
            if (auto* d = dynamic_cast<TIBSDomain*>(domains->Get(i)->GetImplementor())) out.push_back(d);
    return out;
}

QTableView* TfrmIBEditorProcedureFrame::FocusedGrid() const {
    QWidget* focus = QApplication::focusWidget();
    for (QTableView* g : {grdInput, grdOutput})
        if (focus && (focus == g || g->isAncestorOf(focus))) return g;
    return nullptr;
}

TIBProcParamModel* TfrmIBEditorProcedureFrame::ModelOf(bool output) const { return output ? OutputModel : InputModel; }
QTableView* TfrmIBEditorProcedureFrame::GridOf(bool output) const { return output ? grdOutput : grdInput; }

void TfrmIBEditorProcedureFrame::NewParameter(bool output) {
    if (!m_procedure) return;
    auto* p = new TIBSProcedureParameter(m_procedure);
    p->New();
    p->SetParameterType(output ? rptOut : rptIn);
    m_procedure->AddParameter(p);
    TIBProcParamModel* model = ModelOf(output);
    model->Reload();
    const int row = model->rowCount() - 1;
    p->SetParameterNumber(row);
    QTableView* grid = GridOf(output);
    const QModelIndex name = model->index(row, TIBProcParamModel::colName);
    grid->setCurrentIndex(name);
    grid->scrollTo(name);
    if (isVisible()) grid->setFocus();
}

int TfrmIBEditorProcedureFrame::DropParameters(bool output, const QMimeData* data) {
    const TEditorDragMimeData* payload = EDITORDRAGDROP_Payload(data);
    if (!m_procedure || !payload || payload->SourceTag != KLR_DRAGSOURCE_NAVIGATOR || !payload->HasNode) return 0;
    std::vector<IKLR_BaseInterface*> items;
    auto addAll = [&](TKLR_InterfaceList* list) {
        for (int i = 0; list && i < list->Count(); ++i) items.push_back(list->Get(i));
    };
    if (payload->Node.Objects) addAll(payload->Node.Objects);
    else if (auto* relation = Supports<IKLR_Relation>(payload->Node.Object)) addAll(relation->GetColumns());
    else if (payload->Node.Object) items.push_back(payload->Node.Object);
    int added = 0;
    for (IKLR_BaseInterface* item : items) {
        auto* p = new TIBSProcedureParameter(m_procedure);
        p->New();
        p->SetParameterType(output ? rptOut : rptIn);
        if (auto* column = Supports<IKLR_Column>(item)) {
            p->SetDatatype(column->GetDatatype());
            p->SetName(column->GetName());
            p->SetLength(column->GetLength());
            p->SetScale(column->GetScale());
            if (auto* ib = Supports<IKLR_IBColumn>(item)) p->SetCharacterSet(ib->GetCharacterSet());
        } else if (auto* source = dynamic_cast<TIBSProcedureParameter*>(item->GetImplementor())) {
            p->SetDatatype(source->GetDatatype());
            p->SetName(source->GetName());
            p->SetLength(source->GetLength());
            p->SetScale(source->GetScale());
            p->SetCharacterSet(source->GetCharacterSet());
        } else {
            delete p;
            continue;
        }
        m_procedure->AddParameter(p);
        ++added;
    }
    TIBProcParamModel* model = ModelOf(output);
    model->Reload();
    // The new ones are numbered by their rows, as a parameter added with "+"
    for (int row = model->rowCount() - added; row < model->rowCount(); ++row)
        if (TIBSProcedureParameter* p = model->Parameter(row)) p->SetParameterNumber(row);
    return added;
}

void TfrmIBEditorProcedureFrame::DeleteParameter(bool output) {
    if (!m_procedure) return;
    QTableView* grid = GridOf(output);
    TIBProcParamModel* model = ModelOf(output);
    const QModelIndex current = grid->currentIndex();
    TIBSProcedureParameter* p = current.isValid() ? model->Parameter(current.row()) : nullptr;
    if (!p) return;
    grid->setCurrentIndex(current);  // ends a cell edit
    if (!p->IsNew() &&
        DSAIdentsMessageDlg(QStringLiteral("Parameter '%1' isn't new! Are you sure you want to delete it?").arg(p->GetName()),
                            mtWarning, mbYesNoCancel, 0, QStringLiteral("editor.procedure.paramdrop"), mrYes, this) != mrYes)
        return;
    m_procedure->RemoveParameter(p);
    model->Reload();
}

void TfrmIBEditorProcedureFrame::MoveParameter(bool output, bool up) {
    if (!m_procedure) return;
    QTableView* grid = GridOf(output);
    TIBProcParamModel* model = ModelOf(output);
    TIBSProcedureParameterList* list = model->List();
    const QModelIndex current = grid->currentIndex();
    const int index = current.isValid() ? current.row() : -1;
    const int to = up ? index - 1 : index + 1;
    if (!list || index < 0 || to < 0 || to >= list->Count()) return;
    TIBSProcedureParameter* moved = list->Get(index);
    TIBSProcedureParameter* other = list->Get(to);
    list->Put(to, moved);
    list->Put(index, other);
    moved->SetParameterNumber(to);
    model->Reload();
    const QModelIndex at = model->index(to, current.column());
    grid->setCurrentIndex(at);
    grid->scrollTo(at);
}

void TfrmIBEditorProcedureFrame::BeforeSave() {
    TfrmIBSEditorFrame::BeforeSave();
    // Moving the current cell commits and closes an open editor
    for (QTableView* g : {grdInput, grdOutput}) {
        const QModelIndex current = g->currentIndex();
        g->setCurrentIndex(QModelIndex());
        g->setCurrentIndex(current);
    }
    StoreSource();
}

void TfrmIBEditorProcedureFrame::CommentSourceText() { IBToggleComment(memProcedure); }
void TfrmIBEditorProcedureFrame::InsertSQLBuilderText(const QString& text) { IBInsertBuilderText(memProcedure, text); }

void TfrmIBEditorProcedureFrame::InsertVariables() {
    if (!m_procedure) return;
    TDebugProcedureIB parser;
    parser.SetSchema(GetSchema());
    parser.Reset();
    parser.AddParameters(m_attached);
    // The body: in full text the header is left out, as the parser reads declarations and a block
    QString source = memProcedure->text();
    if (!m_gridMode) {
        const QString header = IBProcedureHeader(source);
        source = source.mid(header.size());
    }
    parser.CreateExecutionTree(source);
    std::vector<const TDebugVariable*> variables;
    for (const auto& v : parser.Variables()) variables.push_back(v.get());
    int line = 0, col = 0;
    memProcedure->getCursorPosition(&line, &col);
    QStringList names;
    bool newLine = false, colon = false;
    bool ok = false;
    if (ChooseVariables) {
        ok = ChooseVariables(variables, col, names, newLine, colon);
    } else {
        std::unique_ptr<TfrmIBInsertVariables> dialog(KLR_CreateForm<TfrmIBInsertVariables>(variables, col, this));
        ok = Prompter().ExecDialog(*dialog) == mrOk;
        if (ok) {
            for (const TDebugVariable* v : dialog->GetSelectedVariables()) names << v->Name;
            newLine = dialog->cbVariableNewLine->isChecked();
            colon = dialog->cbPrefixWithColon->isChecked();
        }
    }
    if (ok && !names.isEmpty()) memProcedure->insert(IBInsertVariablesText(names, newLine, colon, col));
}

void TfrmIBEditorProcedureFrame::SetGUIEnabled(bool enabled) {
    memProcedure->setEnabled(enabled);
    for (QAction* a : {aNewParameter, aDeleteParameter, aParameterUp, aParameterDown}) a->setEnabled(enabled);
}
