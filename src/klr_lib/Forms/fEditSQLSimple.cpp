/*
 * Runs SQL typed into a paged editor window and shows the result, the messages and the transaction
 * state. DoRun or DoPrepare starts the work, PrepareQuery loads the text into the one dataset, and
 * Execute opens a select or executes the statement, then reports. The pages share one memo:
 * StorePage and LoadPage move text, caret, file name and modified mark between it and m_pages. The
 * check of actPrepare tells whether a statement is prepared, and run, commit and rollback branch
 * on it. Closing goes through CloseQuery, which settles an open transaction first.
 */
#include "fEditSQLSimple.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtGui/QKeyEvent>
#include <QtGui/QValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "fMessage.h"
#include "tvSettings.h"
#include "tvTextFile.h"
#include "uDSAMessage.h"
#include "uGeneral.h"
#include "uGeneralGUI.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DataSetModel.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_GUI.h"
#include "uKLR_Statement.h"
#include "uResultGrid.h"
#include "uSettings.h"
#include "uSourceMemoLink.h"
#include "uSyntaxEditor.h"
#include "uKLR_ErrorText.h"

namespace {

// Falls back to 8 when there are no settings or the text is not a positive number: " 10 " gives
// 10, while "0" and "abc" give 8.
int GridFontSize() {
    if (!SettingsAssigned()) return 8;
    try {
        bool ok = false;
        const int size = Settings().GetSettingByName(QStringLiteral("EditorGridFontSize")).AsString().trimmed().toInt(&ok);
        return ok && size > 0 ? size : 8;
    } catch (const std::exception&) {
        return 8;  // the setting's default until the program declares it
    }
}

}  // namespace

// ---- construction ----------------------------------------------------------------------------

TfrmEditSQLSimple::TfrmEditSQLSimple(QWidget* owner, TKLR_Connection* connection, IKLR_Schema* schema, bool noClone)
    : TfrmIBSConnectionForm(owner, Qt::Window), m_given(connection), m_schema(schema) {
    KLR_ASSERT(connection, "fEditSQLSimple", "A connection is required");
    KLR_ASSERT(schema, "fEditSQLSimple", "A schema is required");
    setObjectName(QStringLiteral("frmEditSQLSimple"));
    setAttribute(Qt::WA_DeleteOnClose, false);  // freed by done() unless run by exec()
    // 1. A clone of its own when the connection allows it
    if (connection->GetCanClone() && !noClone) {
        // m_clone owns the copy, while m_conn is a plain pointer to whichever connection is in
        // use. Without a clone it points at the caller's connection, which then has to outlive
        // this form, since the transaction and the dataset are built on it.
        m_clone.reset(KLR_CloneConnection(connection, connection->GetConnected()));
        m_conn = m_clone.get();
    } else {
        m_conn = connection;
    }
    BuildControls();
    // 2. Editor settings of the connection's type, then of the schema's own
    m_captionPrefix = QStringLiteral("<no connection> ");
    try {
        GetEditorSettings(KLR_ConnectionTypeToSchemaType(m_conn->GetConnectionType()), memSQL);
        GetEditorSettings(KLR_ConnectionTypeToSchemaType(m_conn->GetConnectionType()), memHistory);
    } catch (const std::exception&) {
        // an unknown connection type keeps the memo's defaults
    }
    if (m_schema) {
        m_captionPrefix = QStringLiteral("SQL Editor: ") + m_conn->GetDatabaseName();
        GetEditorSettings(m_schema->GetSchemaType(), memSQL);
        GetEditorSettings(m_schema->GetSchemaType(), memHistory);
    }
    memHistory->setReadOnly(true);
    SetConnection(m_conn);
    // 3. The first page
    while (tabPages->count() > 0) tabPages->removeTab(0);
    AddPage();
    // 4. The transaction and the dataset
    m_transaction.reset(KLR_GetTransaction(m_conn, false));
    m_transaction->OnStatusChanged = [this](TKLR_Transaction*) { UpdateTransactionActions(); };
    m_dataset.reset(KLR_GetDataset(m_conn, QStringLiteral("SQL Editor")));
    m_dataset->SetBLOBEditingName(QStringLiteral("SQL Editor"));
    m_dataset->SetBLOBEditingEnabled(true);
    m_dataset->SetServerOutputToConnection(true);
    m_dataset->SetLibraryOption(true);
    m_dataset->SetTransaction(m_transaction.get());
    m_dataset->OnAfterPrepare = [this](TKLR_Statement* st) { ParamSetUp(st); };
    // Scroll events arrive in KLR_StatementEvent. m_listening records the registration so that it
    // is undone once, by done() or, when the form is freed without it, by the destructor.
    m_dataset->RegisterListener(this);
    m_listening = true;
    m_dataset->SetRequestLive(false);
    m_model->SetDataSet(m_dataset->GetDataSet());
    UpdateTransactionActions();
    UpdateNavigation(false);
    // 5. Unnamed
    m_fileName = FILE_UNNAMED;
    UpdateCaption();
    if (m_schema) SyntaxEditorBindInsight(memSQL, [this]() { return m_schema; });
}

// Callbacks are cut first so that closing cannot call into a form being destroyed, and the grid's
// model lets go of the dataset. Then the dataset is freed before its transaction, and the
// transaction before the cloned connection. A connection used without cloning is not freed here.
TfrmEditSQLSimple::~TfrmEditSQLSimple() {
    if (m_listening && m_dataset) m_dataset->UnregisterListener(this);
    if (m_transaction) m_transaction->OnStatusChanged = nullptr;
    if (m_model) m_model->SetDataSet(nullptr);
    try {
        if (m_dataset) m_dataset->Close();
    } catch (const std::exception&) {
        // a connection already gone has nothing to close
    }
    m_dataset.reset();
    m_transaction.reset();
    m_clone.reset();
}

void TfrmEditSQLSimple::BuildControls() {
    setWindowTitle(QStringLiteral("SQL Editor"));
    resize(900, 640);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Each action is added to the window itself too, so its shortcut works even when no button or
    // menu shows it, as with Run At Cursor.
    auto act = [this](QAction*& a, const QString& text, const QKeySequence& key, void (TfrmEditSQLSimple::*slot)()) {
        a = new QAction(text, this);
        if (!key.isEmpty()) a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, [this, slot]() { (this->*slot)(); });
        addAction(a);
    };
    act(actRun, QStringLiteral("Run"), QKeySequence(Qt::Key_F9), &TfrmEditSQLSimple::Run);
    actRun->setShortcuts({QKeySequence(Qt::Key_F9), QKeySequence(Qt::CTRL | Qt::Key_E)});
    act(actRunAtCursor, QStringLiteral("Run At Cursor"), QKeySequence(Qt::SHIFT | Qt::Key_F9), &TfrmEditSQLSimple::RunAtCursor);
    act(actPrepare, QStringLiteral("Prepare"), QKeySequence(Qt::CTRL | Qt::Key_F9), &TfrmEditSQLSimple::PrepareAction);
    actPrepare->setCheckable(true);
    // The check follows the statement, not the click
    disconnect(actPrepare, &QAction::triggered, this, nullptr);
    connect(actPrepare, &QAction::triggered, this, [this]() {
        // Qt has already flipped a checkable action when triggered arrives, so this flips it back
        // before DoPrepare reads Prepared(). From unprepared, a click checks the action, this line
        // unchecks it, DoPrepare sees false and prepares, and SetPrepared(true) checks it at the
        // end. setChecked does not emit triggered, so nothing recurses.
        actPrepare->setChecked(!actPrepare->isChecked());
        PrepareAction();
    });
    act(actPrepareAtCursor, QStringLiteral("Prepare Query At Cursor"), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F9),
        &TfrmEditSQLSimple::PrepareQueryAtCursor);
    act(actOpen, QStringLiteral("Open"), QKeySequence(Qt::CTRL | Qt::Key_O), &TfrmEditSQLSimple::OpenFile);
    // SaveFile returns a bool and does not fit the slot type of act, so a null slot is passed and
    // its connection removed before the real one is made; left in place it would call through a
    // null member pointer. Save As is wired the same way.
    act(actSave, QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S), nullptr);
    disconnect(actSave, &QAction::triggered, this, nullptr);
    connect(actSave, &QAction::triggered, this, [this]() { SaveFile(); });
    act(actSaveAs, QStringLiteral("Save As"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), nullptr);
    disconnect(actSaveAs, &QAction::triggered, this, nullptr);
    connect(actSaveAs, &QAction::triggered, this, [this]() { SaveFileAs(); });
    act(actNew, QStringLiteral("New"), QKeySequence(), &TfrmEditSQLSimple::NewSQL);
    act(actAddPage, QStringLiteral("Add Page"), QKeySequence(Qt::CTRL | Qt::Key_N), &TfrmEditSQLSimple::AddPage);
    act(actDeletePage, QStringLiteral("Delete Page"), QKeySequence(Qt::CTRL | Qt::Key_D), &TfrmEditSQLSimple::DeletePage);
    act(actRenamePage, QStringLiteral("Rename Page"), QKeySequence(), &TfrmEditSQLSimple::RenamePage);
    act(actGotoLine, QStringLiteral("Goto Line Number"), QKeySequence(), &TfrmEditSQLSimple::GotoLineNumber);
    act(actComment, QStringLiteral("Comment Selected Block or Line"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
        &TfrmEditSQLSimple::CommentSelection);
    act(actPrint, QStringLiteral("Print"), QKeySequence(), &TfrmEditSQLSimple::PrintForm);
    act(actStartTransaction, QStringLiteral("Start Transaction"), QKeySequence(), &TfrmEditSQLSimple::StartTransaction);
    act(actCommit, QStringLiteral("Commit Active Transaction"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C),
        &TfrmEditSQLSimple::CommitTransaction);
    act(actRollback, QStringLiteral("Rollback Active Transaction"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R),
        &TfrmEditSQLSimple::RollbackTransaction);
    // The toolbar shows short texts while no image list gives the buttons their pictures
    actComment->setIconText(QStringLiteral("Comment"));
    actStartTransaction->setIconText(QStringLiteral("Start"));
    actCommit->setIconText(QStringLiteral("Commit"));
    actRollback->setIconText(QStringLiteral("Rollback"));
    actStartTransaction->setProperty("ImageIndex", 163);
    actCommit->setProperty("ImageIndex", 127);
    actRollback->setProperty("ImageIndex", 128);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbMain"));
    auto* newButton = new QToolButton(bar);
    newButton->setDefaultAction(actNew);
    auto* newMenu = new QMenu(newButton);
    newMenu->addAction(actAddPage);
    newButton->setMenu(newMenu);
    newButton->setPopupMode(QToolButton::MenuButtonPopup);
    bar->addWidget(newButton);
    bar->addAction(actOpen);
    auto* saveButton = new QToolButton(bar);
    saveButton->setDefaultAction(actSave);
    auto* saveMenu = new QMenu(saveButton);
    saveMenu->addAction(actSaveAs);
    saveButton->setMenu(saveMenu);
    saveButton->setPopupMode(QToolButton::MenuButtonPopup);
    bar->addWidget(saveButton);
    bar->addSeparator();
    bar->addAction(actRun);
    bar->addAction(actPrepare);
    bar->addAction(actPrint);
    bar->addSeparator();
    bar->addAction(actAddPage);
    bar->addAction(actDeletePage);
    bar->addAction(actRenamePage);
    bar->addAction(actComment);
    bar->addSeparator();
    bar->addAction(actStartTransaction);
    bar->addAction(actCommit);
    bar->addAction(actRollback);
    layout->addWidget(bar);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    auto* top = new QWidget(splitter);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    memSQL = new TSyntaxMemo(top);
    memSQL->setObjectName(QStringLiteral("memSQL"));
    topLayout->addWidget(memSQL, 1);
    tabPages = new QTabBar(top);
    tabPages->setObjectName(QStringLiteral("tabPages"));
    tabPages->setShape(QTabBar::RoundedSouth);
    topLayout->addWidget(tabPages);
    splitter->addWidget(top);

    tabBottom = new QTabWidget(splitter);
    tabBottom->setObjectName(QStringLiteral("tabBottom"));
    // SwitchToResult selects this tab by index 0, so Result has to stay the first one added.
    tabBottom->addTab(BuildResultPanel(), QStringLiteral("Result"));
    tabBottom->addTab(BuildParamsPanel(), QStringLiteral("Parameters"));
    tabBottom->addTab(BuildHistoryPanel(), QStringLiteral("History"));
    splitter->addWidget(tabBottom);

    memMessages = new QPlainTextEdit(splitter);
    memMessages->setObjectName(QStringLiteral("memMessages"));
    memMessages->setReadOnly(true);
    splitter->addWidget(memMessages);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 3);
    splitter->setStretchFactor(2, 1);
    layout->addWidget(splitter, 1);

    auto* status = new QStatusBar(this);
    stbCaret = new QLabel(status);
    stbModified = new QLabel(status);
    stbRows = new QLabel(status);
    stbMessage = new QLabel(status);
    stbCaret->setMinimumWidth(80);
    stbModified->setMinimumWidth(70);
    stbRows->setMinimumWidth(110);
    status->addWidget(stbCaret);
    status->addWidget(stbModified);
    status->addWidget(stbRows);
    status->addWidget(stbMessage, 1);
    layout->addWidget(status);

    // Loading a page changes the text too; m_switchingPages keeps that from marking the page as
    // modified.
    connect(memSQL, &QsciScintilla::textChanged, this, [this]() {
        if (!m_switchingPages) SetModified(true);
    });
    connect(memSQL, &QsciScintilla::cursorPositionChanged, this, [this](int, int) { UpdateCaretPanel(); });
    connect(tabPages, &QTabBar::currentChanged, this, [this](int index) { PageChanged(index); });
    UpdateCaretPanel();
}

QWidget* TfrmEditSQLSimple::BuildResultPanel() {
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* nav = new QToolBar(panel);
    auto act = [this, nav](QAction*& a, const QString& text, void (TfrmEditSQLSimple::*slot)()) {
        a = new QAction(text, this);
        connect(a, &QAction::triggered, this, [this, slot]() { (this->*slot)(); });
        nav->addAction(a);
    };
    act(actFirst, QStringLiteral("First Record"), &TfrmEditSQLSimple::FirstRecord);
    act(actPrior, QStringLiteral("Previous"), &TfrmEditSQLSimple::PriorRecord);
    act(actNext, QStringLiteral("Next Record"), &TfrmEditSQLSimple::NextRecord);
    act(actLast, QStringLiteral("Last Record"), &TfrmEditSQLSimple::LastRecord);
    act(actInsert, QStringLiteral("Insert Record"), &TfrmEditSQLSimple::InsertRecord);
    act(actDelete, QStringLiteral("Delete Record/Cancel Insert"), &TfrmEditSQLSimple::DeleteOrCancelRecord);
    act(actRefresh, QStringLiteral("Refresh"), &TfrmEditSQLSimple::RefreshResult);
    layout->addWidget(nav);
    grdResult = new QTableView(panel);
    grdResult->setObjectName(QStringLiteral("grdResult"));
    m_model = new KDataSetModel(nullptr, this);
    grdResult->setModel(m_model);
    grdResult->setItemDelegate(new TDataSetCellDelegate(grdResult));
    // Rows the grid fetched as it scrolled are counted in the status bar too
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this]() { DatasetScrolled(); });
    grdResult->installEventFilter(this);
    actSetNull = new QAction(QStringLiteral("Set to NULL"), grdResult);
    actSetNull->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    // Shift+Delete acts while the grid or a child of it has the focus; elsewhere the key is left
    // to the focused control.
    actSetNull->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(actSetNull, &QAction::triggered, this, [this]() { SetCurrentFieldNull(); });
    grdResult->addAction(actSetNull);
    grdResult->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(grdResult, 1);
    return panel;
}

void TfrmEditSQLSimple::FormCreate() {
    TfrmIBSConnectionForm::FormCreate();
    AttachImageList(this);
    ApplyGridFonts();
}

// Gives the four grids one font and matching rows. The row height is the font height plus 3 and
// the header gets 1 more: a font 14 pixels high makes rows of 17 and headers of 18. The row header
// is at least six digits wide.
void TfrmEditSQLSimple::ApplyGridFonts() {
    int charset = 1;
    GetGridFont(charset);
    QFont font = grdResult->font();
    font.setPointSize(GridFontSize());
    const int rowHeight = QFontMetrics(font).height() + 3;
    for (QTableView* grid : {grdResult, static_cast<QTableView*>(grdParams), static_cast<QTableView*>(grdParamHistory),
                             static_cast<QTableView*>(grdHistory)}) {
        grid->setFont(font);
        grid->horizontalHeader()->setFont(font);
        grid->verticalHeader()->setDefaultSectionSize(rowHeight);
        grid->verticalHeader()->setMinimumSectionSize(rowHeight);
        grid->horizontalHeader()->setFixedHeight(rowHeight + 1);
        grid->verticalHeader()->setMinimumWidth(QFontMetrics(font).horizontalAdvance(QStringLiteral("000000")));
    }
}

int TfrmEditSQLSimple::exec() {
    // Set before the modal loop starts, as done() runs inside it and reads the flag to decide
    // whether the form frees itself.
    m_modal = true;
    return TfrmIBSConnectionForm::exec();
}

// ---- texts -----------------------------------------------------------------------------------

QString TfrmEditSQLSimple::GetCurrentSQL() const { return memSQL->text().trimmed(); }

void TfrmEditSQLSimple::SetCurrentSQL(const QString& text) {
    memSQL->setText(text);
    memSQL->FlushTextChanged();
}

QString TfrmEditSQLSimple::MessageText() const { return memMessages->toPlainText(); }
QString TfrmEditSQLSimple::LastMessage() const { return stbMessage->text(); }
QString TfrmEditSQLSimple::RowsMessage() const { return stbRows->text(); }
bool TfrmEditSQLSimple::Prepared() const { return actPrepare->isChecked(); }
int TfrmEditSQLSimple::CurrentPage() const { return tabPages->currentIndex(); }

// Picks what to run: the block around the caret line, or else the selection, or else the whole
// memo. A selection of blanks alone counts as none, so the whole text is taken.
QString TfrmEditSQLSimple::StatementText(bool atCursor) const {
    if (atCursor) {
        int line = 0, index = 0;
        memSQL->getCursorPosition(&line, &index);
        return SQLSIMPLE_BlockAtCaret(memSQL->GetLines(), line);
    }
    const QString selected = memSQL->selectedText();
    return (selected.trimmed().isEmpty() ? memSQL->text() : selected).trimmed();
}

// Turns the editor's text into the one the dataset gets; for ctMSSQL and ctMySQL the comments are
// removed. DoRun and PrepareQuery both rely on it: if they changed the text differently, a
// prepared statement could look edited when it was not.
QString TfrmEditSQLSimple::SentText(const QString& text) const {
    QString sent = text;
    ReCommentStatement(sent);
    const TKLR_ConnectionType type = m_conn->GetConnectionType();
    if (type == ctMSSQL || type == ctMySQL) RemoveCommentsFromStatement(sent);
    return sent;
}

void TfrmEditSQLSimple::SetLastMessage(const QString& text) { stbMessage->setText(text); }
void TfrmEditSQLSimple::SetRowsMessage(const QString& text) { stbRows->setText(text); }

void TfrmEditSQLSimple::SwitchToResult() { tabBottom->setCurrentIndex(0); }

void TfrmEditSQLSimple::SetPrepared(bool on) { actPrepare->setChecked(on); }

void TfrmEditSQLSimple::ShowMessages() {
    memMessages->setPlainText(m_messages.join(QLatin1Char('\n')));
}

void TfrmEditSQLSimple::SetPlanMessages() {
    const TKLR_ConnectionType type = m_conn->GetConnectionType();
    if (type == ctInterBase || type == ctFirebird) {
        m_messages = tvSplitLines(m_dataset->GetPlan());
    } else {
        m_messages.clear();
    }
}

// Common end of a failed run, prepare, refresh or transaction step. The statement is unprepared
// and the check cleared, so that the next run starts from the memo's text. A plan shown before is
// replaced, and the red text stays until PrepareQuery resets the palette.
void TfrmEditSQLSimple::ShowError(const QString& message) {
    try {
        m_dataset->Unprepare();
    } catch (const std::exception&) {
        // a lost connection has nothing left to unprepare
    }
    SetPrepared(false);
    SwitchToResult();
    m_messages = SQLSIMPLE_ErrorLines(message);
    QPalette p = memMessages->palette();
    p.setColor(QPalette::Text, Qt::red);
    memMessages->setPalette(p);
    m_messageIsError = true;
    ShowMessages();
}

// ---- run and prepare ------------------------------------------------------------------------

void TfrmEditSQLSimple::Run() { DoRun(false); }
void TfrmEditSQLSimple::RunAtCursor() { DoRun(true); }
void TfrmEditSQLSimple::PrepareAction() { DoPrepare(false); }
void TfrmEditSQLSimple::PrepareQueryAtCursor() { DoPrepare(true); }

// A statement with parameters takes two runs. For "select * from T where ID = :ID" the first run
// prepares, finds one parameter, checks actPrepare and returns; the second finds the text
// unchanged and executes with the grid's values. Without parameters one run does both. Exceptions
// from these steps end in ShowError.
void TfrmEditSQLSimple::DoRun(bool atCursor) {
    try {
        const QString text = StatementText(atCursor);
        // 2. A changed text unprepares: the run goes on from scratch. The text is compared as it
        // would be sent, after the same re-commenting and comment removal as when it was set.
        if (Prepared() && SentText(text).trimmed() != m_dataset->GetSQL().Text().trimmed()) DoPrepare(atCursor);
        if (Prepared()) {
            // 3. The prepared statement with the values of the parameters grid
            m_preparedRun = true;
            // An edit left open in the result is posted before the statement runs again. The
            // values join the history before Execute, so they are kept even when it fails.
            PostPending();
            ApplyParams();
            m_paramHistory.Add(m_params, SQLPARAM_SimpleEditorOptions());
            FillParamHistoryGrid();
            Execute();
            return;
        }
        // 4. Unprepared
        m_preparedRun = false;
        PrepareQuery(atCursor);
        if (m_dataset->GetSQL().Text().trimmed().isEmpty()) return;
        // Off until OpenDatasetReady turns them on for an opened result; after a failure they stay
        // off.
        actInsert->setEnabled(false);
        actDelete->setEnabled(false);
        actRefresh->setEnabled(false);
        m_dataset->SetRequestLive(true);
        QElapsedTimer timer;
        timer.start();
        {
            TScreenWaitScope wait;
            try {
                m_dataset->Prepare();
            } catch (const std::exception& e) {
                // A live result can fail on its key links. That one error, matched in the message
                // whatever its case, is answered by preparing again without the live request;
                // others are rethrown to the outer handler. The measured time covers both
                // attempts.
                if (!KLR_ErrorText(e).toUpper().contains(QLatin1String("INVALID KEYLINKS"))) throw;
                m_dataset->SetRequestLive(false);
                m_dataset->Prepare();
            }
        }
        m_prepareDuration = SQLSIMPLE_DurationText(timer.elapsed());
        SetLastMessage(QStringLiteral("Prepared in %1").arg(m_prepareDuration));
        // 5. Parameters: shown for the user to fill in, then the next run uses them
        if (m_dataset->GetParamCount() > 0) {
            SetPrepared(true);
            return;
        }
        Execute();
    } catch (const std::exception& e) {
        ShowError(KLR_ErrorText(e));
    }
}

// Resets the dataset and loads the text, but leaves the call to Prepare to DoRun and DoPrepare.
// The old result is closed and the error colour taken back first. RequestLive ends up false, so
// DoRun, which wants an editable result, sets it afterwards.
void TfrmEditSQLSimple::PrepareQuery(bool atCursor) {
    if (m_dataset->GetActive()) m_dataset->Close();
    m_dataset->Unprepare();
    SetRowsMessage(QString());
    m_messages.clear();
    memMessages->clear();
    memMessages->setPalette(QPalette());
    m_messageIsError = false;
    QString text = StatementText(atCursor);
    SwitchToResult();
    // Compared with the previous statement, so this has to come before SetSQL. The history gets
    // the text before SentText changes its comments.
    if (text.trimmed() != m_dataset->GetSQL().Text().trimmed() && !text.trimmed().isEmpty()) {
        m_history.Add(text, m_conn->GetConnectionType() == ctMySQL);
        FillHistoryGrid();
    }
    text = SentText(text);
    KStringList sql;
    sql.SetText(text);
    m_dataset->SetSQL(sql);
    m_dataset->SetRequestLive(false);
}

// A toggle: with a statement prepared it unprepares and returns without looking at atCursor or the
// memo, which is how DoRun, CommitTransaction and RollbackTransaction use it. Those callers test
// Prepared() first, as otherwise the call would prepare the memo's text.
void TfrmEditSQLSimple::DoPrepare(bool atCursor) {
    if (Prepared()) {
        try {
            m_dataset->Unprepare();
        } catch (const std::exception&) {
            // nothing is prepared on a lost connection either
        }
        SetLastMessage(QStringLiteral("Statement unprepared!"));
        SwitchToResult();
        SetPrepared(false);
        ClearParams();
        return;
    }
    try {
        PrepareQuery(atCursor);
        if (m_dataset->GetSQL().Text().trimmed().isEmpty()) return;
        {
            TScreenWaitScope wait;
            m_dataset->Prepare();
        }
        // Checked once Prepare has succeeded; if it throws, the check stays off.
        SetPrepared(true);
        SetPlanMessages();
        SetLastMessage(QStringLiteral("Statement prepared!"));
        ShowMessages();
    } catch (const std::exception& e) {
        ClearParams();
        ShowError(KLR_ErrorText(e));
    }
}

// Runs the statement the caller has prepared. An opened select is reported by OpenDatasetReady
// with the rows fetched, anything else by ExecuteStatementReady with the rows affected. An error
// from the final Execute is not caught here but in DoRun.
void TfrmEditSQLSimple::Execute() {
    TScreenWaitScope wait;
    m_started.start();
    SetPlanMessages();
    if (m_dataset->GetStatementType() == stSelect) {
        bool opened = false;
        try {
            m_dataset->Open();
            opened = true;
        } catch (const std::exception&) {
            // a select that cannot be opened is tried as an execution below
        }
        if (opened) {
            m_allFetched = false;
            OpenDatasetReady(nullptr);
            return;
        }
    }
    // A transaction already running is kept, so several statements can share it until Commit or
    // Rollback.
    if (!m_transaction->GetInTransaction()) m_transaction->StartTransaction();
    UpdateNavigation(false);
    actInsert->setEnabled(false);
    actRefresh->setEnabled(false);
    m_allFetched = false;
    m_dataset->Execute();
    ExecuteStatementReady(nullptr);
}

void TfrmEditSQLSimple::ExecuteStatementReady(const std::exception* error) {
    if (error) {
        ShowError(KLR_ErrorText(*error));
        return;
    }
    const QString rows = SQLSIMPLE_RowsAffectedText(m_dataset->GetRowsAffected());
    SetLastMessage(SQLSIMPLE_ExecutedText(rows, m_prepareDuration, m_started.elapsed()));
    SetRowsMessage(QString());
    const TKLR_StatementType type = m_dataset->GetStatementType();
    // PrepareQuery has already shown the Result tab in an unprepared run. A prepared run ending
    // here leaves the tab as it is, so the user can stay on Parameters, change values and run
    // again.
    if (!m_preparedRun && (type == stSelect || type == stInsert)) SwitchToResult();
    // SetPlanMessages left the list empty for this type, so the dataset's messages take the place
    // of a plan.
    if (m_conn->GetConnectionType() == ctMSSQL) m_messages = m_dataset->GetMessages().Lines();
    ShowMessages();
    memSQL->setFocus();
    UpdateTransactionActions();
}

void TfrmEditSQLSimple::OpenDatasetReady(const std::exception* error) {
    if (error) {
        ShowError(KLR_ErrorText(*error));
        return;
    }
    const QString processed = SQLSIMPLE_OpenedText(m_prepareDuration, m_started.elapsed());
    KDataSet* ds = m_dataset->GetDataSet();
    const int rows = ds ? ds->RecordCount() : 0;
    SetLastMessage(QStringLiteral("%1 - rows fetched: %2").arg(processed).arg(rows));
    SetRowsMessage(QStringLiteral("Fetched: %1").arg(rows));
    UpdateNavigation(true);
    const bool editable = ds && ds->CanModify();
    actInsert->setEnabled(editable);
    actDelete->setEnabled(editable);
    actRefresh->setEnabled(true);
    // Has to follow UpdateNavigation(true), which leaves this action alone. It depends on whether
    // a live result was requested, while Insert and Delete depend on what the dataset says it can
    // modify.
    actSetNull->setEnabled(m_dataset->GetRequestLive());
    ShowMessages();
    SwitchToResult();
    memSQL->setFocus();
    UpdateTransactionActions();
}

void TfrmEditSQLSimple::KLR_StatementEvent(IKLR_StatementEvent* event) {
    if (event->GetEventType() == setAfterScroll) DatasetScrolled();
}

// Called for dataset scrolling and for rows the model added. m_allFetched sticks once the end is
// seen: with 120 rows the panel says "All rows: 120" and still does after moving back up, when Eof
// is false again. Execute and RefreshResult reset it.
void TfrmEditSQLSimple::DatasetScrolled() {
    KDataSet* ds = m_dataset ? m_dataset->GetDataSet() : nullptr;
    if (!ds) return;
    if (ds->Eof() || ds->AllFetched()) m_allFetched = true;
    SetRowsMessage(QStringLiteral("%1: %2").arg(m_allFetched ? QStringLiteral("All rows") : QStringLiteral("Fetched"))
                       .arg(ds->RecordCount()));
}

// ---- result grid -----------------------------------------------------------------------------

void TfrmEditSQLSimple::UpdateNavigation(bool enabled) {
    for (QAction* a : {actFirst, actPrior, actNext, actLast}) a->setEnabled(enabled);
    if (!enabled) actSetNull->setEnabled(false);
}

void TfrmEditSQLSimple::PostPending() { KLR_PostPendingEdit(m_dataset ? m_dataset->GetDataSet() : nullptr); }

// Clears the field under the grid's cursor, taking the model's row as the record number and its
// column as the field index. Byte, array and blob fields are passed over silently. The change is
// not posted here; the record stays in edit state.
void TfrmEditSQLSimple::SetCurrentFieldNull() {
    KDataSet* ds = m_dataset->GetDataSet();
    const QModelIndex index = grdResult->currentIndex();
    if (!ds || !ds->Active() || !index.isValid() || index.column() >= ds->FieldCount()) return;
    KField* field = ds->Field(index.column());
    const TFieldType type = field->DataType();
    if (type == ftBytes || type == ftVarBytes || type == ftArray || field->IsBlob()) return;
    // Through the data set itself, so a read-only result answers with the library's own message
    const bool wasEditing = ds->State() == dsEdit || ds->State() == dsInsert;
    try {
        if (ds->RecNo() != index.row()) ds->SetRecNo(index.row());
        if (ds->State() == dsBrowse) ds->Edit();
        field->Clear();
    } catch (const std::exception& e) {
        // Cancels an edit begun by this call; one the user already had open is left alone.
        if (!wasEditing && (ds->State() == dsEdit || ds->State() == dsInsert)) ds->Cancel();
        Prompter().MessageDlg(KLR_ErrorText(e), mtError, mbOK, this);
    }
}

// Shared by the four navigation actions, which pass the dataset method to call. A pending edit is
// posted first, so if that throws, the error is shown and the step is not taken. The step moves
// the dataset, and KLR_GridFollowRow then brings the grid to the same record.
bool TfrmEditSQLSimple::RecordStep(void (TKLR_Dataset::*step)(), bool scroll) {
    try {
        PostPending();
        (m_dataset.get()->*step)();
        if (KDataSet* ds = m_dataset->GetDataSet()) KLR_GridFollowRow(grdResult, ds->RecNo(), scroll);
        return true;
    } catch (const std::exception& e) {
        Prompter().MessageDlg(KLR_ErrorText(e), mtError, mbOK, this);
        return false;
    }
}

void TfrmEditSQLSimple::FirstRecord() { RecordStep(&TKLR_Dataset::First); }

void TfrmEditSQLSimple::LastRecord() {
    TScreenWaitScope wait;
    if (RecordStep(&TKLR_Dataset::Last, true)) DatasetScrolled();
}

void TfrmEditSQLSimple::PriorRecord() { RecordStep(&TKLR_Dataset::Prior); }

void TfrmEditSQLSimple::NextRecord() { RecordStep(&TKLR_Dataset::Next); }

void TfrmEditSQLSimple::InsertRecord() {
    try {
        PostPending();
        KDataSet* ds = m_dataset->GetDataSet();
        m_dataset->Insert();
        // The grid's cursor goes to the first cell of the new record; a record number below 0 is
        // taken as row 0.
        if (ds) grdResult->setCurrentIndex(m_model->index(qMax(ds->RecNo(), 0), 0));
    } catch (const std::exception& e) {
        Prompter().MessageDlg(KLR_ErrorText(e), mtError, mbOK, this);
    }
}

void TfrmEditSQLSimple::DeleteOrCancelRecord() {
    try {
        KDataSet* ds = m_dataset->GetDataSet();
        // One action does two jobs: with an edit or insert open it drops those changes, otherwise
        // it deletes the current record.
        if (ds && (ds->State() == dsEdit || ds->State() == dsInsert)) m_dataset->Cancel();
        else m_dataset->Delete();
    } catch (const std::exception& e) {
        Prompter().MessageDlg(KLR_ErrorText(e), mtError, mbOK, this);
    }
}

void TfrmEditSQLSimple::RefreshResult() {
    try {
        TScreenWaitScope wait;
        // Posted before Close so that an edit in progress is part of what is read again; if
        // posting throws, Close and Open are skipped.
        PostPending();
        m_dataset->Close();
        m_dataset->Open();
        m_allFetched = false;
    } catch (const std::exception& e) {
        ShowError(KLR_ErrorText(e));
    }
}

bool TfrmEditSQLSimple::eventFilter(QObject* watched, QEvent* e) {
    if (watched == grdResult && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Returning true keeps the grid from handling the key itself, which would stop at the rows
        // the model holds so far. Ctrl has to be the one modifier: Ctrl+Shift+End still reaches
        // the grid.
        if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_End) {
            LastRecord();
            return true;
        }
        if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_Home) {
            FirstRecord();
            return true;
        }
    }
    return TfrmIBSConnectionForm::eventFilter(watched, e);
}

// ---- transactions ----------------------------------------------------------------------------

void TfrmEditSQLSimple::UpdateTransactionActions() {
    if (!m_transaction) return;
    bool active = false;
    try {
        // Either state counts as an open transaction. If asking throws, none is assumed, which
        // leaves Start as the one enabled button of the three.
        active = m_transaction->GetInTransaction() || m_transaction->GetActive();
    } catch (const std::exception&) {
        active = false;
    }
    actCommit->setEnabled(active);
    actRollback->setEnabled(active);
    actStartTransaction->setEnabled(!active);
}

void TfrmEditSQLSimple::StartTransaction() {
    try {
        m_transaction->StartTransaction();
    } catch (const std::exception& e) {
        ShowError(KLR_ErrorText(e));
    }
    UpdateTransactionActions();
}

void TfrmEditSQLSimple::CommitTransaction() {
    try {
        TScreenWaitScope wait;
        // Posting comes first so that the record being edited is part of the commit; if it throws,
        // Commit is not reached. The statement is unprepared before the transaction ends and has
        // to be prepared again afterwards.
        PostPending();
        if (Prepared()) DoPrepare(false);  // unprepares
        m_transaction->Commit();
    } catch (const std::exception& e) {
        ShowError(KLR_ErrorText(e));
    }
    UpdateTransactionActions();
}

void TfrmEditSQLSimple::RollbackTransaction() {
    try {
        TScreenWaitScope wait;
        KDataSet* ds = m_dataset->GetDataSet();
        // Where CommitTransaction posts the open edit, this drops it, as posting would send a
        // change that is about to be undone.
        if (ds && ds->Active() && (ds->State() == dsEdit || ds->State() == dsInsert)) ds->Cancel();
        if (Prepared()) DoPrepare(false);
        m_transaction->Rollback();
    } catch (const std::exception& e) {
        ShowError(KLR_ErrorText(e));
    }
    UpdateTransactionActions();
}

// ---- pages -----------------------------------------------------------------------------------

void TfrmEditSQLSimple::RenumberPages() {
    m_switchingPages = true;
    // Numbers follow the position: after the second of three pages is deleted, the third becomes
    // page 2.
    for (int i = 0; i < int(m_pages.size()); ++i) {
        m_pages[size_t(i)]->PageNumber = i + 1;
        tabPages->setTabText(i, m_pages[size_t(i)]->GetFullPageName());
    }
    m_switchingPages = false;
    actDeletePage->setEnabled(m_pages.size() > 1);
}

void TfrmEditSQLSimple::StorePage(int index) {
    if (index < 0 || index >= int(m_pages.size())) return;
    TSQLPage& page = *m_pages[size_t(index)];
    page.SQL.SetText(memSQL->text());
    int line = 0, col = 0;
    memSQL->getCursorPosition(&line, &col);
    page.CaretPoint = QPoint(col, line);
    int l1 = -1, c1 = -1, l2 = -1, c2 = -1;
    memSQL->getSelection(&l1, &c1, &l2, &c2);
    page.SelectionRect = QRect(QPoint(c1, l1), QPoint(c2, l2));
    page.SelectionType = int(memSQL->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONMODE));
    page.Modified = m_modified;
    page.FileName = m_fileName;
}

void TfrmEditSQLSimple::LoadPage(int index) {
    if (index < 0 || index >= int(m_pages.size())) return;
    const TSQLPage& page = *m_pages[size_t(index)];
    // The flag stays up until the text change has been delivered, otherwise the page just loaded
    // would be marked as modified. The mark and the file name are then taken from the page itself.
    m_switchingPages = true;
    memSQL->setText(page.SQL.Lines().join(QStringLiteral("\r\n")));
    memSQL->FlushTextChanged();
    memSQL->SendScintilla(QsciScintillaBase::SCI_SETSELECTIONMODE, static_cast<unsigned long>(page.SelectionType));
    if (page.SelectionRect.top() >= 0 && page.SelectionRect != QRect(QPoint(0, 0), QPoint(0, 0)) &&
        page.SelectionRect.topLeft() != page.SelectionRect.bottomRight())
        memSQL->setSelection(page.SelectionRect.top(), page.SelectionRect.left(), page.SelectionRect.bottom(),
                             page.SelectionRect.right());
    else
        memSQL->setCursorPosition(page.CaretPoint.y(), page.CaretPoint.x());
    memSQL->ensureLineVisible(page.CaretPoint.y());
    memSQL->SendScintilla(QsciScintillaBase::SCI_VERTICALCENTRECARET);
    m_switchingPages = false;
    m_fileName = page.FileName;
    m_modified = page.Modified;
    stbModified->setText(m_modified ? FILE_MODIFIED : QString());
    UpdateCaption();
}

void TfrmEditSQLSimple::PageChanged(int index) {
    if (m_switchingPages) return;
    // The page being left is the one whose number differs from the tab now shown
    const int left = property("klrCurrentPage").isValid() ? property("klrCurrentPage").toInt() : -1;
    if (left != index) StorePage(left);
    setProperty("klrCurrentPage", index);
    LoadPage(index);
}

void TfrmEditSQLSimple::AddPage() {
    if (!m_pages.empty()) StorePage(tabPages->currentIndex());
    auto page = std::make_unique<TSQLPage>();
    page->PageNumber = int(m_pages.size()) + 1;
    m_pages.push_back(std::move(page));
    m_switchingPages = true;
    const int at = tabPages->addTab(m_pages.back()->GetFullPageName());
    m_switchingPages = false;
    RenumberPages();
    setProperty("klrCurrentPage", QVariant());
    // Qt makes the first tab current by itself, but the flag held PageChanged back, so that page
    // is loaded directly. For a later tab the old index is recorded and setCurrentIndex triggers
    // PageChanged, which stores the page being left and loads the new one.
    if (tabPages->currentIndex() == at) {
        setProperty("klrCurrentPage", at);
        LoadPage(at);
    } else {
        setProperty("klrCurrentPage", tabPages->currentIndex());
        tabPages->setCurrentIndex(at);
    }
}

void TfrmEditSQLSimple::DeletePage() {
    if (m_pages.size() <= 1) return;
    const int index = tabPages->currentIndex();
    // The page is dropped without storing the memo. The flag then holds PageChanged back, which
    // would otherwise write the deleted page's text into another page.
    m_pages.erase(m_pages.begin() + index);
    m_switchingPages = true;
    tabPages->removeTab(index);
    // Shows the page that moved into the gap, or the new last one: of three pages, deleting index
    // 0 shows index 0, deleting index 2 shows index 1.
    const int show = qMin(index, int(m_pages.size()) - 1);
    tabPages->setCurrentIndex(show);
    m_switchingPages = false;
    RenumberPages();
    setProperty("klrCurrentPage", show);
    LoadPage(show);
}

void TfrmEditSQLSimple::RenamePage() {
    const int index = tabPages->currentIndex();
    if (index < 0 || index >= int(m_pages.size())) return;
    QString pattern = m_pages[size_t(index)]->NamePattern;
    if (!Prompter().InputQuery(QStringLiteral("Rename Page"), QStringLiteral("Enter new pagename (%d = page number): "),
                               pattern, this))
        return;
    if (pattern.isEmpty()) return;
    // The pattern is kept rather than the finished name, so that renumbering can rebuild the tab
    // text.
    m_pages[size_t(index)]->NamePattern = pattern;
    RenumberPages();
}

void TfrmEditSQLSimple::UpdateCaption() {
    SetCaption(m_captionPrefix + QStringLiteral(" [") + m_fileName + QStringLiteral("]"));
}

void TfrmEditSQLSimple::UpdateCaretPanel() {
    int line = 0, col = 0;
    memSQL->getCursorPosition(&line, &col);
    // Column first, counted from 0, then the line, counted from 1: the start of the text shows as
    // "  0:   1".
    stbCaret->setText(QString::asprintf("%3d: %3d", col, line + 1));
}

// Keeps the member, the current page's mark and the status panel in step. OpenFile and NewSQL call
// it with false after replacing the text, since the replacement itself sets the mark through
// textChanged.
void TfrmEditSQLSimple::SetModified(bool value) {
    m_modified = value;
    const int index = tabPages ? tabPages->currentIndex() : -1;
    if (index >= 0 && index < int(m_pages.size())) m_pages[size_t(index)]->Modified = value;
    stbModified->setText(value ? FILE_MODIFIED : QString());
}

// ---- files -----------------------------------------------------------------------------------

void TfrmEditSQLSimple::OpenFile() {
    const QString name = Prompter().GetOpenFileName(QStringLiteral("Open"), QString(), KLR_SQL_FILE_FILTER, this);
    if (name.isEmpty()) return;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        Prompter().MessageDlg(QStringLiteral("Cannot open \"%1\": %2").arg(name, file.errorString()), mtError, mbOK, this);
        return;
    }
    memSQL->setText(tvDecodeText(file.readAll()));
    memSQL->FlushTextChanged();
    m_fileName = name;
    SetModified(false);
    const int index = tabPages->currentIndex();
    if (index >= 0 && index < int(m_pages.size())) m_pages[size_t(index)]->FileName = name;
    UpdateCaption();
}

bool TfrmEditSQLSimple::SaveFile() {
    if (m_fileName == FILE_UNNAMED) return SaveFileAs();
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed or
    // short write leaves the old file as it was.
    QSaveFile file(m_fileName);
    const QByteArray bytes = memSQL->text().toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        Prompter().MessageDlg(QStringLiteral("Cannot save \"%1\": %2").arg(m_fileName, file.errorString()), mtError,
                              mbOK, this);
        return false;
    }
    SetModified(false);
    return true;
}

bool TfrmEditSQLSimple::SaveFileAs() {
    const QString offered = m_fileName == FILE_UNNAMED ? QString() : m_fileName;
    const QString name = Prompter().GetSaveFileName(QStringLiteral("Save As"), offered, KLR_SQL_FILE_FILTER,
                                                    QStringLiteral("sql"), this);
    if (name.isEmpty()) return false;
    const QString previous = m_fileName;
    // SaveFile writes to m_fileName, so the new name is set first and the old one put back on
    // failure; otherwise the next Save would go to a file that was not written.
    m_fileName = name;
    if (!SaveFile()) {
        m_fileName = previous;
        return false;
    }
    const int index = tabPages->currentIndex();
    if (index >= 0 && index < int(m_pages.size())) m_pages[size_t(index)]->FileName = name;
    UpdateCaption();
    return true;
}

void TfrmEditSQLSimple::NewSQL() {
    if (!memSQL->text().trimmed().isEmpty() &&
        DSAIdentsMessageDlg(QStringLiteral("Clear current SQL?"), mtConfirmation, mbYesNo, 0,
                            QStringLiteral("editor.sql.new"), mrYes, this) != mrYes)
        return;
    memSQL->clear();
    memSQL->FlushTextChanged();
    m_fileName = FILE_UNNAMED;
    SetModified(false);
    UpdateCaption();
}

// ---- editing ---------------------------------------------------------------------------------

void TfrmEditSQLSimple::GotoLineNumber() { KLR_MemoGotoLine(memSQL); }

void TfrmEditSQLSimple::CommentSelection() { SourceToggleComment(memSQL); }

void TfrmEditSQLSimple::PrintForm() { KLR_PrintMemo(memSQL, this); }

// ---- closing ---------------------------------------------------------------------------------

bool TfrmEditSQLSimple::CloseQuery() {
    // The return value tells whether the window may close. Without an open transaction it may at
    // once. Yes commits and holds the window open if that fails, No rolls back and lets it close
    // even if that fails, Cancel keeps both window and transaction.
    bool open = false;
    try {
        open = m_transaction->GetActive() || m_transaction->GetInTransaction();
    } catch (const std::exception&) {
        open = false;
    }
    if (!open) return true;
    const int answer = Prompter().MessageDlg(
        QStringLiteral("There's an active transaction - do you want to commit your \r\nchanges?"), mtWarning,
        mbYesNoCancel, this);
    if (answer == mrCancel) return false;
    if (answer == mrYes) {
        try {
            TScreenWaitScope wait;
            PostPending();
            m_transaction->Commit();
        } catch (const std::exception& e) {
            // Nothing is lost: the window stays open with the error shown
            ShowError(KLR_ErrorText(e));
            return false;
        }
        return true;
    }
    try {
        TScreenWaitScope wait;
        if (KDataSet* ds = m_dataset->GetDataSet(); ds && ds->Active() && (ds->State() == dsEdit || ds->State() == dsInsert)) ds->Cancel();
        m_transaction->Rollback();
    } catch (const std::exception&) {
        // a transaction the server already ended (a lost connection) has nothing to roll back
    }
    return true;
}

void TfrmEditSQLSimple::done(int result) {
    (void)result;
    if (m_closing) return;
    if (!CloseQuery()) return;
    // Set once CloseQuery has agreed: a repeated call during the shutdown does nothing, while a
    // refused close can be tried again.
    m_closing = true;
    // Cut before the dataset is closed, so that status changes during the shutdown do not touch
    // the buttons.
    m_transaction->OnStatusChanged = nullptr;
    {
        TScreenWaitScope wait;
        if (m_listening) m_dataset->UnregisterListener(this);
        m_listening = false;
        try {
            m_dataset->Close();
        } catch (const std::exception&) {
            // a lost connection has nothing to close
        }
    }
    // The result passed in is not used. The caller gets mrOk when the memo has text and the user
    // wants it as a data source, otherwise mrCancel; for a blank memo no question is asked.
    int modalResult = mrCancel;
    if (!memSQL->text().trimmed().isEmpty() &&
        Prompter().MessageDlg(QStringLiteral("Use the entered SQL as a source for data?"), mtConfirmation, mbYesNoCancel,
                              this) == mrYes)
        modalResult = mrOk;
    TfrmIBSConnectionForm::done(modalResult);
    // Deletion waits for the event loop, as this method is still running on the object. After
    // exec() the caller keeps the form and can still read the SQL from it.
    if (!m_modal) deleteLater();
}
