// The SQL editor's bottom pages: the result grid and its commands, the plan and statistics
// frames, and the messages pane.
#include <QtGui/QAction>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uEditSQLResultPages.h"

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
#include "uKLR_ErrorText.h"
#include "uResultGrid.h"

namespace {

// Shown on the plan and statistics labels until CreateFrames places a frame there, and again when
// RecreateFrames takes the frame away.
const QString kNotSupported = QStringLiteral("[ not supported for this database engine ]");

// Cells of bytes, BLOBs and arrays are not edited in the grid; other edits go through the data
// set, and a refused one shows the library's message
class TResultDelegate : public TDataSetCellDelegate {
public:
    using TDataSetCellDelegate::TDataSetCellDelegate;
    // Refuses by the field's type, before any editor exists. Other cells get Qt's standard editor
    // directly, past the createEditor of TDataSetCellDelegate; a model of another class or a
    // column beyond the fields gets it too.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        auto* model = qobject_cast<const KDataSetModel*>(index.model());
        KDataSet* ds = model ? model->DataSet() : nullptr;
        if (ds && index.column() < ds->FieldCount()) {
            const TFieldType t = ds->Field(index.column())->DataType();
            if (t == ftBytes || t == ftVarBytes || t == ftBlob || t == ftArray) return nullptr;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
};

}  // namespace

// Owned by the window and working on the window's own widgets through the reference, so it must
// not be used after the window has gone.
TEditSQLResultPages::TEditSQLResultPages(TfrmEditSQL& window) : QObject(&window), m_w(window) {
    setObjectName(QStringLiteral("ResultPages"));
}

// Fills the splitter with the tabbed pages and, after them, the messages memo. The window's
// actions, m_params and m_pages must exist before this call, as the pages are built from them.
void TEditSQLResultPages::BuildPages(QSplitter* splitter) {
    auto* bottom = new QWidget(splitter);
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(0);
    m_w.tsBottom = new QTabBar(bottom);
    m_w.tsBottom->setObjectName(QStringLiteral("tsBottom"));
    // The tab's index is also the page's index in pnlBottom: 0 is Result, 3 Parameters, 4 History.
    // A new tab needs its page at the same place in the list below.
    for (const char* t : {"Result", "Plan Analysis", "Statistics", "Parameters", "History"}) m_w.tsBottom->addTab(QString::fromLatin1(t));
    bottomLayout->addWidget(m_w.tsBottom);
    m_w.pnlBottom = new QStackedWidget(bottom);
    m_w.pnlResults = BuildResultPanel();
    m_w.pnlPlanAnalyzer = new QLabel(kNotSupported, m_w.pnlBottom);
    m_w.pnlPlanAnalyzer->setObjectName(QStringLiteral("pnlPlanAnalyzer"));
    m_w.pnlPlanAnalyzer->setAlignment(Qt::AlignCenter);
    m_w.pnlStatistics = new QLabel(kNotSupported, m_w.pnlBottom);
    m_w.pnlStatistics->setObjectName(QStringLiteral("pnlStatistics"));
    m_w.pnlStatistics->setAlignment(Qt::AlignCenter);
    m_w.pnlParameters = m_w.m_params->Build();
    m_w.pnlHistory = m_w.m_pages->BuildHistoryPanel();
    for (QWidget* w : {m_w.pnlResults, static_cast<QWidget*>(m_w.pnlPlanAnalyzer), static_cast<QWidget*>(m_w.pnlStatistics),
                       m_w.pnlParameters, m_w.pnlHistory})
        m_w.pnlBottom->addWidget(w);
    bottomLayout->addWidget(m_w.pnlBottom, 1);
    splitter->addWidget(bottom);
    // Connected after the tabs are added, because adding the first one already emits
    // currentChanged. The handler writes to memMessages, which is created just below, so no tab
    // may be changed before that.
    connect(m_w.tsBottom, &QTabBar::currentChanged, this, [this](int index) {
        m_w.pnlBottom->setCurrentIndex(index);
        ShowMessages();
    });

    m_w.memMessages = new TSyntaxMemo(splitter);
    m_w.memMessages->setObjectName(QStringLiteral("memMessages"));
    m_w.memMessages->setReadOnly(true);
    // Width 0 hides the editor's margins, leaving plain text.
    m_w.memMessages->setMarginWidth(0, 0);
    m_w.memMessages->setMarginWidth(1, 0);
    splitter->addWidget(m_w.memMessages);
}

// Brings both panels back to their starting state and asks for frames again, for use when the
// window's schema has changed. On a first call the frames are null, and deleting null does
// nothing.
void TEditSQLResultPages::RecreateFrames() {
    for (auto [frame, panel] : {std::pair<QWidget*, QLabel*>{m_planFrame, m_w.pnlPlanAnalyzer},
                                std::pair<QWidget*, QLabel*>{m_statisticsFrame, m_w.pnlStatistics}}) {
        delete frame;
        // place gives the panel a new layout, and Qt does not replace a layout that is still set,
        // so the old one has to go first.
        delete panel->layout();
        panel->setText(kNotSupported);
    }
    // Cleared before CreateFrames, which returns early without a schema; the members would
    // otherwise still point to the deleted frames.
    m_planFrame = nullptr;
    m_statisticsFrame = nullptr;
    CreateFrames();
}

// Builds the toolbar and the grid from the window's actions. The panel has no parent until
// BuildPages adds it to the stack.
QWidget* TEditSQLResultPages::BuildResultPanel() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("pnlResults"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_w.tbResults = new QToolBar(panel);
    m_w.tbResults->setObjectName(QStringLiteral("tbResults"));
    for (QAction* a : {m_w.aGridFirst, m_w.aGridPrior, m_w.aGridNext, m_w.aGridLast, m_w.aGridInsert, m_w.aGridDelete, m_w.aGridRefresh}) m_w.tbResults->addAction(a);
    m_w.tbResults->addSeparator();
    m_w.tbResults->addAction(m_w.aGridExport);
    m_w.tbResults->addAction(m_w.aPrintGrid);
    auto* resize = new QMenu(QStringLiteral("Resize Columns"), m_w.tbResults);
    resize->addActions({m_w.aGridResizeHeader, m_w.aGridResizeRow, m_w.aGridResizeBoth});
    m_w.tbResults->addAction(resize->menuAction());
    layout->addWidget(m_w.tbResults);
    m_w.tsgResults = new QTableView(panel);
    m_w.tsgResults->setObjectName(QStringLiteral("tsgResults"));
    // the window's child, as the grid is: it goes after the grid
    m_model = new KDataSetModel(nullptr, &m_w);
    // When the view scrolls to the end of the rows read, the model asks here for more, and the
    // request goes to the statement thread's side.
    m_model->SetFetchMoreHandler([this](int rows) { return m_w.m_exec->FetchMoreOnThread(rows); });
    m_w.tsgResults->setModel(m_model);
    m_w.tsgResults->setItemDelegate(new TResultDelegate(m_w.tsgResults));
    // The window sees the grid's events before the grid does.
    m_w.tsgResults->installEventFilter(&m_w);
    // Makes the actions added to the grid its context menu.
    m_w.tsgResults->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_w.tsgResults->addActions({m_w.aGridSetNull, m_w.aGridExport, m_w.aGridBLOBEditor});
    connect(m_w.tsgResults, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // While a statement runs, the data set is treated as absent, so a double click does not
        // touch it during the run.
        KDataSet* ds = m_w.ibqSingle && !m_w.m_exec->Running() ? m_w.ibqSingle->GetDataSet() : nullptr;
        if (!ds || !ds->Active() || index.column() >= ds->FieldCount()) return;
        // These types open the BLOB editor on a double click; in other cells the double click is
        // left to the grid's own editing.
        const TFieldType type = ds->Field(index.column())->DataType();
        if (type == ftBlob || type == ftMemo || type == ftOraBlob || type == ftOraClob) GridBLOBEditor();
    });
    // Rows the grid fetched as it scrolled are counted too
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] {
        // AfterScroll asks the data set for its state and count, so it waits until no run is going
        // on.
        if (!m_w.m_exec->Running()) AfterScroll();
    });
    layout->addWidget(m_w.tsgResults, 1);
    return panel;
}

// Asks the GUI factory for the schema's plan and statistics frames and puts each on its label.
// Both requests share one try, so an exception for the plan skips the statistics as well, and its
// label keeps the text it had.
void TEditSQLResultPages::CreateFrames() {
    if (!m_w.m_schema) return;
    // Hands the frame to the label, which then owns and sizes it, and empties the label's text so
    // that it does not show behind. Answers false for a null frame.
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
        QWidget* plan = KLR_GetGUIComponent(&m_w, m_w.m_schema, 100, 1);
        m_planFrame = qobject_cast<TfrmIBSPlanalyzerFrame*>(plan);
        // The cast gives null for a widget of another class. Such a widget has no place here and
        // is deleted; if the factory answered null, the delete does nothing.
        if (!place(m_planFrame, m_w.pnlPlanAnalyzer)) delete plan;
        QWidget* stats = KLR_GetGUIComponent(&m_w, m_w.m_schema, 100, 2);
        m_statisticsFrame = qobject_cast<TfrmIBSStatisticsFrame*>(stats);
        if (!place(m_statisticsFrame, m_w.pnlStatistics)) delete stats;
    } catch (const std::exception&) {
        // without a factory for the schema type the panels say the feature is not there
    }
}

void TEditSQLResultPages::ApplyGridFont() {
    int charset = 1;
    GetGridFont(charset);
    QFont font = m_w.tsgResults->font();
    // Zero or a negative setting falls back to 8, because QFont accepts only sizes above 0.
    int size = EDITSQL_IntSetting(QStringLiteral("EditorGridFontSize"), 8);
    if (size <= 0) size = 8;
    font.setPointSize(size);
    // Rows follow the font with 3 pixels to spare: a font height of 13 gives rows of 16 and a
    // header of 17. The minimum equals the default, so rows cannot be dragged lower than one line
    // of text.
    const int rowHeight = QFontMetrics(font).height() + 3;
    m_w.tsgResults->setFont(font);
    m_w.tsgResults->horizontalHeader()->setFont(font);
    m_w.tsgResults->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_w.tsgResults->verticalHeader()->setMinimumSectionSize(rowHeight);
    m_w.tsgResults->horizontalHeader()->setFixedHeight(rowHeight + 1);
}

QString TEditSQLResultPages::MessageText() const { return m_w.memMessages->text(); }

// The tab bar emits currentChanged only when the index really changes. Setting the page and the
// messages here as well keeps them right when the tab was already the current one.
void TEditSQLResultPages::SelectBottomTab(int tab) {
    m_w.tsBottom->setCurrentIndex(tab);
    m_w.pnlBottom->setCurrentIndex(tab);
    ShowMessages();
}

// Writes the lines of m_lastPlan again, whichever tab is shown; text put into the memo by other
// means is replaced at the next tab change.
void TEditSQLResultPages::ShowMessages() { m_w.memMessages->setText(m_lastPlan.join(QLatin1Char('\n'))); }

void TEditSQLResultPages::SetMessageColour(bool error) {
    m_messageIsError = error;
    m_w.memMessages->setColor(error ? QColor(Qt::red) : m_w.palette().color(QPalette::WindowText));
    // Text already styled keeps its style's own colour, so each style from 0 to 127 is set too.
    // Scintilla reads the lowest byte as red, which makes 0x0000FF the error colour.
    for (int style = 0; style < 128; ++style)
        m_w.memMessages->SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, style,
                                   error ? 0x0000FFL : long(m_w.palette().color(QPalette::WindowText).rgb() & 0xFFFFFF));
}

// To be called whenever a run starts or ends or the result is opened or closed. During a run the
// data set counts as absent, which switches off all these commands.
void TEditSQLResultPages::UpdateResultCommands() {
    KDataSet* ds = m_w.ibqSingle && !m_w.m_exec->Running() ? m_w.ibqSingle->GetDataSet() : nullptr;
    const bool active = ds && ds->Active();
    for (QAction* a : {m_w.aGridFirst, m_w.aGridPrior, m_w.aGridNext, m_w.aGridLast, m_w.aGridRefresh, m_w.aGridExport, m_w.aPrintGrid, m_w.aGridResizeHeader,
                       m_w.aGridResizeRow, m_w.aGridResizeBoth, m_w.aGridBLOBEditor})
        a->setEnabled(active);
    // Setting a NULL edits the row: only where the rows can be changed
    const bool editable = active && ds->CanModify();
    for (QAction* a : {m_w.aGridInsert, m_w.aGridDelete, m_w.aGridSetNull}) a->setEnabled(editable);
}

void TEditSQLResultPages::ShowPlan(const QString& plan) {
    // Kept even when there is no frame to show the plan in.
    m_shownPlan = plan;
    if (!m_planFrame) return;
    // A frame that fails shows its error in its own panel; the run's result stays
    try {
        m_planFrame->AnalyzePlan(plan);
        m_planFrame->show();
        m_w.pnlPlanAnalyzer->setText(QString());
    } catch (const std::exception& e) {
        m_planFrame->hide();
        // If the analysis of an empty plan fails, the panel stays blank, as there was no plan to
        // report on.
        m_w.pnlPlanAnalyzer->setText(plan.isEmpty() ? QString() : KLR_ErrorText(e));
    }
}

// Expects ibqSingle to be set. The statistics have a try of their own, so a failure there leaves
// the plan panel as it is.
void TEditSQLResultPages::ShowPlanAndStatistics() {
    if (m_planFrame && m_w.Connection() && m_w.Connection()->SupportsFeature(3)) {
        QString plan;
        try {
            plan = m_w.ibqSingle->GetPlan();
        } catch (const std::exception& e) {
            m_w.pnlPlanAnalyzer->setText(KLR_ErrorText(e));
        }
        ShowPlan(plan);
    }
    if (m_statisticsFrame) {
        try {
            const QString statistics = m_w.ibqSingle->Statistics();
            m_statisticsFrame->ShowStatistics(statistics);
            m_statisticsFrame->show();
            m_w.pnlStatistics->setText(QString());
        } catch (const std::exception& e) {
            m_statisticsFrame->hide();
            m_w.pnlStatistics->setText(KLR_ErrorText(e));
        }
    }
}

// Updates the row count in the status bar, for example "Fetched: 50" and later "All rows: 120".
// m_allRowsFetched is only switched on here, so moving back from the end keeps "All rows"; a
// reopened result must reset it first, as GridRefresh does.
void TEditSQLResultPages::AfterScroll() {
    KDataSet* ds = m_w.ibqSingle ? m_w.ibqSingle->GetDataSet() : nullptr;
    if (!ds) return;
    if (ds->Eof() || ds->AllFetched()) m_allRowsFetched = true;
    m_w.stbPanels[2]->setText(QStringLiteral("%1: %2")
                              .arg(m_allRowsFetched ? QStringLiteral("All rows") : QStringLiteral("Fetched"))
                              .arg(ds->RecordCount()));
}

// Without a dataset the model gets null and the grid shows nothing. Enabling the grid undoes what
// GridExport switched off.
void TEditSQLResultPages::BindDataSource() {
    m_model->SetDataSet(m_w.ibqSingle ? m_w.ibqSingle->GetDataSet() : nullptr);
    m_w.tsgResults->setEnabled(true);
}

void TEditSQLResultPages::UnbindDataSource() { m_model->SetDataSet(nullptr); }

void TEditSQLResultPages::MakeColumnsEditable() {
    // Every column of a live result is editable through the grid (a read-only result refuses
    // in the data set itself); bytes, BLOBs and arrays are refused by the grid's cell editor
    m_w.tsgResults->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
}

void TEditSQLResultPages::ResizeResultColumns() {
    // A stored mode outside the enum's range, such as -1, becomes rsMaxHeaderOrRow before the
    // cast.
    const int mode = EDITSQL_IntSetting(QStringLiteral("EditorGridResizeMode"), int(rsMaxHeaderOrRow));
    ResizeColumns(m_w.tsgResults, TKLR_GridColumnResizeMode(mode >= rsNone && mode <= rsMaxHeaderOrRow ? mode : rsMaxHeaderOrRow));
}

// Called before a command moves to another row, so that an unfinished edit is posted first. The
// callers run it inside their try: if posting throws, the move is skipped and the message is
// shown.
void TEditSQLResultPages::PostPending() { KLR_PostPendingEdit(m_w.ibqSingle ? m_w.ibqSingle->GetDataSet() : nullptr); }

// Like the other grid commands, does nothing while a statement runs or when no dataset is there.
void TEditSQLResultPages::GridFirst() {
    if (m_w.m_exec->Running() || !m_w.ibqSingle) return;
    try {
        TScreenWaitScope wait;
        PostPending();
        m_w.ibqSingle->First();
        KLR_GridFollowRow(m_w.tsgResults, 0);
    } catch (const std::exception& e) {
        Prompter().MessageDlg(KLR_ErrorText(e), mtError, mbOK, &m_w);
    }
}

void TEditSQLResultPages::GridLast() {
    if (m_w.m_exec->Running() || !m_w.ibqSingle) return;
    try {
        PostPending();
        // The rest of the result comes on the statement thread, as a run's rows do
        KDataSet* rest = m_w.ibqSingle->GetDataSet();
        // With rows still to come and a thread to run on, this only starts the fetch and returns
        // without moving. A result that is fully read or unidirectional, or a run without the
        // thread, goes on to the direct way below.
        if (rest && rest->Active() && !rest->AllFetched() && !rest->UniDirectional() && m_w.m_exec->RunsOnThread()) {
            m_w.m_exec->FetchRestOnThread();
            return;
        }
        TScreenWaitScope wait;
        GoToLastRow();
    } catch (const std::exception& e) {
        Prompter().MessageDlg(KLR_ErrorText(e), mtError, mbOK, &m_w);
    }
}

// Moves to the last row read, keeping the column, and shows it
void TEditSQLResultPages::GoToLastRow() {
        // RecNo is read after Last, so it is the new position, and AfterScroll comes at the end to
        // count the rows that Last brought in. Exceptions are left to the caller, as GridLast
        // handles them.
        m_w.ibqSingle->Last();
        KDataSet* ds = m_w.ibqSingle->GetDataSet();
        if (ds) KLR_GridFollowRow(m_w.tsgResults, ds->RecNo(), true);
        AfterScroll();
}

void TEditSQLResultPages::GridNext() { GridStep(&TKLR_Dataset::Next); }

void TEditSQLResultPages::GridPrior() { GridStep(&TKLR_Dataset::Prior); }

// Shared by GridNext and GridPrior, which pass the member function that moves. The grid then
// follows the record number the data set reports, so a step at either end simply shows the row it
// stayed on.
void TEditSQLResultPages::GridStep(void (TKLR_Dataset::*step)()) {
    if (m_w.m_exec->Running() || !m_w.ibqSingle) return;
    try {
        PostPending();
        (m_w.ibqSingle->*step)();
        if (KDataSet* ds = m_w.ibqSingle->GetDataSet()) KLR_GridFollowRow(m_w.tsgResults, ds->RecNo());
    } catch (const std::exception& e) {
        Prompter().MessageDlg(KLR_ErrorText(e), mtError, mbOK, &m_w);
    }
}

void TEditSQLResultPages::GridInsert() {
    if (m_w.m_exec->Running() || !m_w.ibqSingle) return;
    try {
        PostPending();
        m_w.ibqSingle->Insert();
        if (KDataSet* ds = m_w.ibqSingle->GetDataSet()) {
            // RecNo can be below 0 when there is no current record; qMax then selects row 0.
            const QModelIndex at = m_model->index(qMax(ds->RecNo(), 0), 0);
            m_w.tsgResults->setCurrentIndex(at);
            m_w.tsgResults->scrollTo(at);
        }
    } catch (const std::exception& e) {
        Prompter().MessageDlg(KLR_ErrorText(e), mtError, mbOK, &m_w);
    }
}

// One command with two meanings, by state: a row being edited or inserted is given up, a row at
// rest is deleted, and other states do nothing. PostPending is left out on purpose, since it would
// post the very edit that is to be cancelled.
void TEditSQLResultPages::GridDeleteOrCancel() {
    if (m_w.m_exec->Running() || !m_w.ibqSingle) return;
    try {
        // Despite its name, the value is used as the data set's state.
        const TDataSetState state = m_w.ibqSingle->GetBof();
        if (state == dsEdit || state == dsInsert) m_w.ibqSingle->Cancel();
        else if (state == dsBrowse) m_w.ibqSingle->Delete();
    } catch (const std::exception& e) {
        Prompter().MessageDlg(KLR_ErrorText(e), mtError, mbOK, &m_w);
    }
}

// Closes the result and opens it again. A failure goes to ShowStatementError, as for a statement,
// and not to a message box.
void TEditSQLResultPages::GridRefresh() {
    if (m_w.m_exec->Running() || !m_w.ibqSingle) return;
    try {
        TScreenWaitScope wait;
        m_w.ibqSingle->Close();
        m_w.ibqSingle->Open(false);
        MakeColumnsEditable();
        ResizeResultColumns();
        // Reset before AfterScroll, which does not switch the flag off itself; the label would
        // otherwise still say "All rows" for a partly read result.
        m_allRowsFetched = false;
        AfterScroll();
    } catch (const std::exception& e) {
        m_w.m_exec->ShowStatementError(KLR_ErrorText(e));
    }
    // Runs after a failure too, when the result may have stayed closed and the commands must be
    // switched off.
    UpdateResultCommands();
}

// Empties the current cell's field and leaves the row in edit state; a later PostPending or the
// user's own move posts it.
void TEditSQLResultPages::GridSetNull() {
    if (m_w.m_exec->Running() || !m_w.ibqSingle) return;
    KDataSet* ds = m_w.ibqSingle->GetDataSet();
    const QModelIndex index = m_w.tsgResults->currentIndex();
    if (!ds || !ds->Active() || !index.isValid() || index.column() >= ds->FieldCount()) return;
    KField* field = ds->Field(index.column());
    // Noted before anything changes, so that the error path can tell the user's edit from one
    // begun here.
    const bool wasEditing = ds->State() == dsEdit || ds->State() == dsInsert;
    try {
        // The grid's current row and the data set's record can differ; the record is moved first,
        // or the NULL would go into another row.
        if (ds->RecNo() != index.row()) ds->SetRecNo(index.row());
        if (ds->State() == dsBrowse) ds->Edit();
        field->Clear();
        // The field was changed directly in the data set, not through the model, so the grid is
        // told to repaint.
        m_w.tsgResults->viewport()->update();
    } catch (const std::exception& e) {
        // Gives up only an edit that this command began; earlier changes of the user in the row
        // are kept.
        if (!wasEditing && (ds->State() == dsEdit || ds->State() == dsInsert)) ds->Cancel();
        Prompter().MessageDlg(KLR_ErrorText(e), mtError, mbOK, &m_w);
    }
}

void TEditSQLResultPages::GridExport() {
    if (m_w.m_exec->Running() || !m_w.ibqSingle || !m_w.Seams().ExportData) return;
    KDataSet* ds = m_w.ibqSingle->GetDataSet();
    if (!ds || !ds->Active()) return;
    // The grid lets go of the dataset while the export reads it, and takes it back after
    m_w.tsgResults->setEnabled(false);
    UnbindDataSource();
    // The window stops listening while the export moves through the rows. The same Listening test
    // below pairs the two calls.
    if (m_w.m_exec->Listening()) m_w.ibqSingle->UnregisterListener(&m_w);
    TKLR_Dataset* source = m_w.ibqSingle;
    try {
        // The export gets the SQL text and a callback that copies the parameter values, by name
        // and as strings, into the statement it passes in. The callback holds a plain pointer to
        // the dataset, so it must not be called after the dataset is gone.
        m_w.Seams().ExportData(m_w.ibqSingle->GetSQL().Text(), m_w.m_schema, m_w.ibqSingle, [source](TKLR_Statement* target) {
            for (int i = 0; i < source->GetParamCount(); ++i)
                target->SetParamAsStringByName(source->GetParamName(i), source->GetParamAsString(i));
        });
    } catch (const std::exception& e) {
        Prompter().MessageDlg(KLR_ErrorText(e), mtError, mbOK, &m_w);
    }
    // The exception was caught above, so listener, data source and column widths are restored
    // after a failed export as well.
    if (m_w.m_exec->Listening()) m_w.ibqSingle->RegisterListener(&m_w);
    BindDataSource();
    ResizeResultColumns();
}

// Hands over the grid itself, not the data set; nothing happens unless the result is open and a
// print function is set.
void TEditSQLResultPages::GridPrint() {
    if (m_w.m_exec->Running() || !m_w.ibqSingle || !m_w.Seams().PrintGrid) return;
    if (KDataSet* ds = m_w.ibqSingle->GetDataSet(); ds && ds->Active()) m_w.Seams().PrintGrid(m_w.tsgResults);
}

void TEditSQLResultPages::GridResize(int mode) {
    // The index is the command's mode: 0 fits the header, 1 the current row's data, 2 the wider of
    // the two. Other values are ignored.
    static const TKLR_GridColumnResizeMode modes[3] = {rsToHeader, rsToCurrentRowData, rsMaxHeaderOrRow};
    if (mode >= 0 && mode < 3) ResizeColumns(m_w.tsgResults, modes[mode]);
}

void TEditSQLResultPages::GridBLOBEditor() {
    if (m_w.m_exec->Running() || !m_w.ibqSingle || !m_w.Seams().BLOBEditor) return;
    const QModelIndex index = m_w.tsgResults->currentIndex();
    // -1 tells the editor that no cell is current.
    m_w.Seams().BLOBEditor(m_w.ibqSingle, index.isValid() ? index.column() : -1);
}
