// The SQL editor's bottom pages: the result grid and its commands, the plan and statistics
// frames, and the messages pane.
#include <QtCore/QMetaProperty>
#include <QtGui/QAction>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "fEditSQL.h"
#include "fIBSFrame.h"
#include "uEditSQLModel.h"
#include "uEditSQLThreads.h"
#include "uGeneral.h"
#include "uGeneralGUI.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DataSetModel.h"
#include "uKLR_GUI.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_AccessObjects.h"
#include "uKLR_Statement.h"
#include "uSyntaxEditor.h"

namespace {

QString EditSQLResultsErrorText(const std::exception& e) {
    if (const auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    return QString::fromUtf8(e.what());
}

// Cells of bytes, BLOBs and arrays are not edited in the grid; other edits go through the data
// set, and a refused one shows the library's message
class TResultDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        auto* model = qobject_cast<const KDataSetModel*>(index.model());
        KDataSet* ds = model ? model->DataSet() : nullptr;
        if (ds && index.column() < ds->FieldCount()) {
            const TFieldType t = ds->Field(index.column())->DataType();
            if (t == ftBytes || t == ftVarBytes || t == ftBlob || t == ftArray) return nullptr;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        const QByteArray property = editor->metaObject()->userProperty().name();
        const QVariant value = editor->property(property.isEmpty() ? "text" : property.constData());
        if (!model->setData(index, value, Qt::EditRole))
            if (auto* m = qobject_cast<KDataSetModel*>(model); m && !m->LastError().isEmpty())
                Prompter().MessageDlg(m->LastError(), mtError, mbOK, editor->window());
    }
};

}  // namespace

QWidget* TfrmEditSQL::BuildResultPanel() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("pnlResults"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tbResults = new QToolBar(panel);
    tbResults->setObjectName(QStringLiteral("tbResults"));
    for (QAction* a : {aGridFirst, aGridPrior, aGridNext, aGridLast, aGridInsert, aGridDelete, aGridRefresh}) tbResults->addAction(a);
    tbResults->addSeparator();
    tbResults->addAction(aGridExport);
    tbResults->addAction(aPrintGrid);
    auto* resize = new QMenu(QStringLiteral("Resize Columns"), tbResults);
    resize->addActions({aGridResizeHeader, aGridResizeRow, aGridResizeBoth});
    tbResults->addAction(resize->menuAction());
    layout->addWidget(tbResults);
    tsgResults = new QTableView(panel);
    tsgResults->setObjectName(QStringLiteral("tsgResults"));
    m_model = new KDataSetModel(nullptr, this);
    m_model->SetFetchMoreHandler([this](int rows) { return FetchMoreOnThread(rows); });
    tsgResults->setModel(m_model);
    tsgResults->setItemDelegate(new TResultDelegate(tsgResults));
    tsgResults->installEventFilter(this);
    tsgResults->setContextMenuPolicy(Qt::ActionsContextMenu);
    tsgResults->addActions({aGridSetNull, aGridExport, aGridBLOBEditor});
    connect(tsgResults, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        KDataSet* ds = ibqSingle && !m_running ? ibqSingle->GetDataSet() : nullptr;
        if (!ds || !ds->Active() || index.column() >= ds->FieldCount()) return;
        const TFieldType type = ds->Field(index.column())->DataType();
        if (type == ftBlob || type == ftMemo || type == ftOraBlob || type == ftOraClob) GridBLOBEditor();
    });
    // Rows the grid fetched as it scrolled are counted too
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] {
        if (!m_running) AfterScroll();
    });
    layout->addWidget(tsgResults, 1);
    return panel;
}

void TfrmEditSQL::CreateFrames() {
    if (!m_schema) return;
    auto place = [](QWidget* frame, QLabel* panel) {
        if (!frame) return false;
        frame->setParent(panel);
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(frame);
        panel->setText(QString());
        frame->show();
        return true;
    };
    try {
        QWidget* plan = KLR_GetGUIComponent(this, m_schema, 100, 1);
        m_planFrame = qobject_cast<TfrmIBSPlanalyzerFrame*>(plan);
        if (!place(m_planFrame, pnlPlanAnalyzer)) delete plan;
        QWidget* stats = KLR_GetGUIComponent(this, m_schema, 100, 2);
        m_statisticsFrame = qobject_cast<TfrmIBSStatisticsFrame*>(stats);
        if (!place(m_statisticsFrame, pnlStatistics)) delete stats;
    } catch (const std::exception&) {
        // without a factory for the schema type the panels say the feature is not there
    }
}

void TfrmEditSQL::ApplyGridFont() {
    int charset = 1;
    GetGridFont(charset);
    QFont font = tsgResults->font();
    int size = EDITSQL_IntSetting(QStringLiteral("EditorGridFontSize"), 8);
    if (size <= 0) size = 8;
    font.setPointSize(size);
    const int rowHeight = QFontMetrics(font).height() + 3;
    tsgResults->setFont(font);
    tsgResults->horizontalHeader()->setFont(font);
    tsgResults->verticalHeader()->setDefaultSectionSize(rowHeight);
    tsgResults->verticalHeader()->setMinimumSectionSize(rowHeight);
    tsgResults->horizontalHeader()->setFixedHeight(rowHeight + 1);
}

QString TfrmEditSQL::MessageText() const { return memMessages->text(); }

void TfrmEditSQL::SelectBottomTab(int tab) {
    tsBottom->setCurrentIndex(tab);
    pnlBottom->setCurrentIndex(tab);
    ShowMessages();
}

void TfrmEditSQL::ShowMessages() { memMessages->setText(m_lastPlan.join(QLatin1Char('\n'))); }

void TfrmEditSQL::SetMessageColour(bool error) {
    m_messageIsError = error;
    memMessages->setColor(error ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    for (int style = 0; style < 128; ++style)
        memMessages->SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, style,
                                   error ? 0x0000FFL : long(palette().color(QPalette::WindowText).rgb() & 0xFFFFFF));
}

void TfrmEditSQL::UpdateResultCommands() {
    KDataSet* ds = ibqSingle && !m_running ? ibqSingle->GetDataSet() : nullptr;
    const bool active = ds && ds->Active();
    for (QAction* a : {aGridFirst, aGridPrior, aGridNext, aGridLast, aGridRefresh, aGridExport, aPrintGrid, aGridResizeHeader,
                       aGridResizeRow, aGridResizeBoth, aGridBLOBEditor})
        a->setEnabled(active);
    // Setting a NULL edits the row: only where the rows can be changed
    const bool editable = active && ds->CanModify();
    for (QAction* a : {aGridInsert, aGridDelete, aGridSetNull}) a->setEnabled(editable);
}

void TfrmEditSQL::ShowPlan(const QString& plan) {
    m_shownPlan = plan;
    if (!m_planFrame) return;
    // A frame that fails shows its error in its own panel; the run's result stays
    try {
        m_planFrame->AnalyzePlan(plan);
        m_planFrame->show();
        pnlPlanAnalyzer->setText(QString());
    } catch (const std::exception& e) {
        m_planFrame->hide();
        pnlPlanAnalyzer->setText(plan.isEmpty() ? QString() : EditSQLResultsErrorText(e));
    }
}

void TfrmEditSQL::ShowPlanAndStatistics() {
    if (m_planFrame && Connection() && Connection()->SupportsFeature(3)) {
        QString plan;
        try {
            plan = ibqSingle->GetPlan();
        } catch (const std::exception& e) {
            pnlPlanAnalyzer->setText(EditSQLResultsErrorText(e));
        }
        ShowPlan(plan);
    }
    if (m_statisticsFrame) {
        try {
            const QString statistics = ibqSingle->Statistics();
            m_statisticsFrame->ShowStatistics(statistics);
            m_statisticsFrame->show();
            pnlStatistics->setText(QString());
        } catch (const std::exception& e) {
            m_statisticsFrame->hide();
            pnlStatistics->setText(EditSQLResultsErrorText(e));
        }
    }
}

void TfrmEditSQL::AfterScroll() {
    KDataSet* ds = ibqSingle ? ibqSingle->GetDataSet() : nullptr;
    if (!ds) return;
    if (ds->Eof() || ds->AllFetched()) m_allRowsFetched = true;
    stbPanels[2]->setText(QStringLiteral("%1: %2")
                              .arg(m_allRowsFetched ? QStringLiteral("All rows") : QStringLiteral("Fetched"))
                              .arg(ds->RecordCount()));
}

void TfrmEditSQL::BindDataSource() {
    m_model->SetDataSet(ibqSingle ? ibqSingle->GetDataSet() : nullptr);
    tsgResults->setEnabled(true);
}

void TfrmEditSQL::UnbindDataSource() { m_model->SetDataSet(nullptr); }

void TfrmEditSQL::MakeColumnsEditable() {
    // Every column of a live result is editable through the grid (a read-only result refuses
    // in the data set itself); bytes, BLOBs and arrays are refused by the grid's cell editor
    tsgResults->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
}

void TfrmEditSQL::ResizeResultColumns() {
    const int mode = EDITSQL_IntSetting(QStringLiteral("EditorGridResizeMode"), int(rsMaxHeaderOrRow));
    ResizeColumns(tsgResults, TKLR_GridColumnResizeMode(mode >= rsNone && mode <= rsMaxHeaderOrRow ? mode : rsMaxHeaderOrRow));
}

void TfrmEditSQL::PostPending() {
    KDataSet* ds = ibqSingle ? ibqSingle->GetDataSet() : nullptr;
    if (ds && ds->Active() && (ds->State() == dsEdit || ds->State() == dsInsert)) ds->Post();
}

void TfrmEditSQL::GridFirst() {
    if (m_running || !ibqSingle) return;
    try {
        TScreenWaitScope wait;
        PostPending();
        ibqSingle->First();
        tsgResults->setCurrentIndex(m_model->index(0, qMax(tsgResults->currentIndex().column(), 0)));
    } catch (const std::exception& e) {
        Prompter().MessageDlg(EditSQLResultsErrorText(e), mtError, mbOK, this);
    }
}

void TfrmEditSQL::GridLast() {
    if (m_running || !ibqSingle) return;
    try {
        PostPending();
        // The rest of the result comes on the statement thread, as a run's rows do
        KDataSet* rest = ibqSingle->GetDataSet();
        if (rest && rest->Active() && !rest->AllFetched() && !rest->UniDirectional() && RunsOnThread()) {
            m_runTimer.start();
            StartThread(TSQLThread::wkFetchAll, true);
            return;
        }
        TScreenWaitScope wait;
        GoToLastRow();
    } catch (const std::exception& e) {
        Prompter().MessageDlg(EditSQLResultsErrorText(e), mtError, mbOK, this);
    }
}

// Moves to the last row read, keeping the column, and shows it
void TfrmEditSQL::GoToLastRow() {
        ibqSingle->Last();
        KDataSet* ds = ibqSingle->GetDataSet();
        if (ds && ds->RecNo() >= 0) {
            const QModelIndex at = m_model->index(ds->RecNo(), qMax(tsgResults->currentIndex().column(), 0));
            tsgResults->setCurrentIndex(at);
            tsgResults->scrollTo(at);
        }
        AfterScroll();
}

void TfrmEditSQL::GridNext() { GridStep(&TKLR_Dataset::Next); }

void TfrmEditSQL::GridPrior() { GridStep(&TKLR_Dataset::Prior); }

void TfrmEditSQL::GridStep(void (TKLR_Dataset::*step)()) {
    if (m_running || !ibqSingle) return;
    try {
        PostPending();
        (ibqSingle->*step)();
        if (KDataSet* ds = ibqSingle->GetDataSet())
            tsgResults->setCurrentIndex(m_model->index(ds->RecNo(), qMax(tsgResults->currentIndex().column(), 0)));
    } catch (const std::exception& e) {
        Prompter().MessageDlg(EditSQLResultsErrorText(e), mtError, mbOK, this);
    }
}

void TfrmEditSQL::GridInsert() {
    if (m_running || !ibqSingle) return;
    try {
        PostPending();
        ibqSingle->Insert();
        if (KDataSet* ds = ibqSingle->GetDataSet()) {
            const QModelIndex at = m_model->index(qMax(ds->RecNo(), 0), 0);
            tsgResults->setCurrentIndex(at);
            tsgResults->scrollTo(at);
        }
    } catch (const std::exception& e) {
        Prompter().MessageDlg(EditSQLResultsErrorText(e), mtError, mbOK, this);
    }
}

void TfrmEditSQL::GridDeleteOrCancel() {
    if (m_running || !ibqSingle) return;
    try {
        const TDataSetState state = ibqSingle->GetBof();
        if (state == dsEdit || state == dsInsert) ibqSingle->Cancel();
        else if (state == dsBrowse) ibqSingle->Delete();
    } catch (const std::exception& e) {
        Prompter().MessageDlg(EditSQLResultsErrorText(e), mtError, mbOK, this);
    }
}

void TfrmEditSQL::GridRefresh() {
    if (m_running || !ibqSingle) return;
    try {
        TScreenWaitScope wait;
        ibqSingle->Close();
        ibqSingle->Open(false);
        MakeColumnsEditable();
        ResizeResultColumns();
        m_allRowsFetched = false;
        AfterScroll();
    } catch (const std::exception& e) {
        ShowStatementError(EditSQLResultsErrorText(e));
    }
    UpdateResultCommands();
}

void TfrmEditSQL::GridSetNull() {
    if (m_running || !ibqSingle) return;
    KDataSet* ds = ibqSingle->GetDataSet();
    const QModelIndex index = tsgResults->currentIndex();
    if (!ds || !ds->Active() || !index.isValid() || index.column() >= ds->FieldCount()) return;
    KField* field = ds->Field(index.column());
    const bool wasEditing = ds->State() == dsEdit || ds->State() == dsInsert;
    try {
        if (ds->RecNo() != index.row()) ds->SetRecNo(index.row());
        if (ds->State() == dsBrowse) ds->Edit();
        field->Clear();
        tsgResults->viewport()->update();
    } catch (const std::exception& e) {
        if (!wasEditing && (ds->State() == dsEdit || ds->State() == dsInsert)) ds->Cancel();
        Prompter().MessageDlg(EditSQLResultsErrorText(e), mtError, mbOK, this);
    }
}

void TfrmEditSQL::GridExport() {
    if (m_running || !ibqSingle || !Seams().ExportData) return;
    KDataSet* ds = ibqSingle->GetDataSet();
    if (!ds || !ds->Active()) return;
    // The grid lets go of the dataset while the export reads it, and takes it back after
    tsgResults->setEnabled(false);
    UnbindDataSource();
    if (m_listening) ibqSingle->UnregisterListener(this);
    TKLR_Dataset* source = ibqSingle;
    try {
        Seams().ExportData(ibqSingle->GetSQL().Text(), m_schema, ibqSingle, [source](TKLR_Statement* target) {
            for (int i = 0; i < source->GetParamCount(); ++i)
                target->SetParamAsStringByName(source->GetParamName(i), source->GetParamAsString(i));
        });
    } catch (const std::exception& e) {
        Prompter().MessageDlg(EditSQLResultsErrorText(e), mtError, mbOK, this);
    }
    if (m_listening) ibqSingle->RegisterListener(this);
    BindDataSource();
    ResizeResultColumns();
}

void TfrmEditSQL::GridPrint() {
    if (m_running || !ibqSingle || !Seams().PrintGrid) return;
    if (KDataSet* ds = ibqSingle->GetDataSet(); ds && ds->Active()) Seams().PrintGrid(tsgResults);
}

void TfrmEditSQL::GridResize(int mode) {
    static const TKLR_GridColumnResizeMode modes[3] = {rsToHeader, rsToCurrentRowData, rsMaxHeaderOrRow};
    if (mode >= 0 && mode < 3) ResizeColumns(tsgResults, modes[mode]);
}

void TfrmEditSQL::GridBLOBEditor() {
    if (m_running || !ibqSingle || !Seams().BLOBEditor) return;
    const QModelIndex index = tsgResults->currentIndex();
    Seams().BLOBEditor(ibqSingle, index.isValid() ? index.column() : -1);
}
