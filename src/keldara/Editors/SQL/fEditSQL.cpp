/*
 * Builds the SQL editor window and governs its life: a page for single statements and a page for
 * scripts over one connection, with toolbars, result pages and a status bar. The window makes the
 * actions and widgets itself and leaves connection, script, results, page tabs and execution to
 * part objects that work on its members. A creator runs the constructor, Construct and
 * AfterConstruction in that order, then shows the window; a run asked for by a creator waits for
 * the first activation and arrives as a posted event. Closing asks its questions first and then
 * hands dataset, connection and transaction to a queued task. m_handedOver records that this is
 * done, so the destructor and a late activation leave those objects alone.
 */
#include "fEditSQL.h"

#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QMetaProperty>
#include <QtCore/QSaveFile>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QStatusTipEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSplitter>

#include <numeric>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "fMessage.h"
#include "fIBSFrame.h"
#include "fNavigator.h"
#include "uAlgemeen.h"
#include "uDSAMessage.h"
#include "uEditSQLConnectionBox.h"
#include "uEditSQLModel.h"
#include "uEditSQLThreads.h"
#include "uGeneral.h"
#include "uGeneralGUI.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DBObjects.h"
#include "uKLR_DataSetModel.h"
#include "uKLR_GUI.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_Session.h"
#include "uKLR_AccessObjects.h"
#include "uKLR_Statement.h"
#include "uMainWindowServices.h"
#include "uSourceMemoLink.h"
#include "uSyntaxEditor.h"
#include "uKLR_ErrorText.h"

// One set of hooks for the whole process, made at the first call and shared by the editor windows.
// The commands that use a hook test it first, so an empty hook makes the command do nothing.
TfrmEditSQL::TSeams& TfrmEditSQL::Seams() {
    static TSeams seams;
    return seams;
}

// ---- constructors ----------------------------------------------------------------------------

TfrmEditSQL::TfrmEditSQL(QWidget* owner) : TfrmIBSEditorForm(owner) {
    setObjectName(QStringLiteral("frmEditSQL"));
    // The pane gets a function instead of a pointer because ibqSingle has no statement yet at this
    // point; it is read anew at each call.
    m_params = new TEditSQLParamsPane(this, [this]() -> TKLR_Statement* { return ibqSingle; });
    m_conn = new TEditSQLConnectionPart(*this);
    m_scriptPart = new TEditSQLScriptPart(*this);
    m_results = new TEditSQLResultPages(*this);
    m_pages = new TEditSQLPageTabs(*this);
    m_exec = new TEditSQLExecution(*this);
    // The order matters: BuildControls lets the script and result parts build their pages, so the
    // parts must exist, and it puts the action pointers on toolbars and menus, so the actions must
    // be made before it.
    BuildActions();
    BuildControls();
}

// Makes the window but does not show it. The unique_ptr frees the half-built window when Construct
// or AfterConstruction throws; after release the caller holds a plain pointer.
TfrmEditSQL* TfrmEditSQL::CreateEditor(QWidget* owner, bool useConnectionDirectly, TKLR_Connection* connection) {
    std::unique_ptr<TfrmEditSQL> w(new TfrmEditSQL(owner));
    w->Construct(useConnectionDirectly, connection);
    w->AfterConstruction();
    return w.release();
}

// The window is already shown when this returns. The creators built on it therefore put their text
// into a visible editor.
TfrmEditSQL* TfrmEditSQL::CreateSQLEditor(QWidget* owner, bool useConnectionDirectly, TKLR_Connection* connection) {
    TfrmEditSQL* w = CreateEditor(owner, useConnectionDirectly, connection);
    w->m_captionBase = EDITSQL_SQL_CAPTION + w->m_connectionText;
    w->ShowWindow(false);
    return w;
}

TfrmEditSQL* TfrmEditSQL::CreateScriptEditor(QWidget* owner, TKLR_Connection* connection) {
    TfrmEditSQL* w = CreateEditor(owner, false, connection);
    w->m_captionBase = EDITSQL_SCRIPT_CAPTION + w->m_connectionText;
    w->ShowWindow(true);
    return w;
}

// A null relation skips the statement and leaves the memo as it is; the smaller statement pane and
// the request to run apply either way.
TfrmEditSQL* TfrmEditSQL::CreateBrowse(QWidget* owner, TKLR_Connection* connection, IKLR_SchemaObject* relation) {
    TfrmEditSQL* w = CreateSQLEditor(owner, false, connection);
    if (relation) {
        // Stays false unless the relation is a real table: the cast must succeed, the object type
        // must be otTable and the table must not be external.
        bool rowid = false;
        if (auto* table = dynamic_cast<IKLR_Table*>(relation))
            rowid = relation->GetObjectType() == otTable && table->GetTableType() != tabExternal;
        const TKLR_ConnectionType type = w->Connection() ? w->Connection()->GetConnectionType() : ctUndefined;
        const QString orderBy = GetQuickBrowseOrderBy(dynamic_cast<IKLR_Relation*>(relation));
        w->memSingle->setText(EDITSQL_BrowseStatement(type, relation->GetQualifiedDelimitedName(), rowid, orderBy));
        // Setting text reaches the textChanged handler, which marks the page as modified. The flag
        // is therefore cleared after the flush; in the other order an untouched browse window
        // would ask to be saved on closing.
        w->memSingle->FlushTextChanged();
        w->SetSQLModified(false);
    }
    // The statement pane starts small above the rows; its splitter still moves
    if (auto* splitter = qobject_cast<QSplitter*>(w->pnlTop->parentWidget())) {
        // With panes of 180, 300 and 90 the total is 570, so the new sizes are 90, 390 and 90: the
        // rows gain what the statement loses and the messages keep their height. The rows get at
        // least 100. A splitter without a layout yet reports a total of 0 and is left alone.
        QList<int> sizes = splitter->sizes();
        const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
        if (sizes.size() == 3 && total > 0) splitter->setSizes({90, qMax(100, total - 90 - sizes[2]), sizes[2]});
    }
    w->RunWhenActivated();
    return w;
}

// Goes through a line list so that CreateWithLines joins the text with CR LF, the same line ends
// as for a caller that has lines.
TfrmEditSQL* TfrmEditSQL::CreateWithText(QWidget* owner, bool autoRun, const QString& text, TKLR_Connection* connection) {
    KStringList lines;
    lines.SetText(text);
    return CreateWithLines(owner, autoRun, lines, connection);
}

// Keeps the order of CreateBrowse: text, flush, then the modified flag cleared. Without autoRun
// the text is shown and waits for the user.
TfrmEditSQL* TfrmEditSQL::CreateWithLines(QWidget* owner, bool autoRun, const KStringList& lines,
                                          TKLR_Connection* connection) {
    TfrmEditSQL* w = CreateSQLEditor(owner, false, connection);
    w->memSingle->setText(lines.Lines().join(QStringLiteral("\r\n")));
    w->memSingle->FlushTextChanged();
    w->SetSQLModified(false);
    if (autoRun) w->RunWhenActivated();
    return w;
}

// Does not go through CreateEditor, because the caller's transaction must be known before
// Construct, which asks for it when it sets up the connection boxes and the transaction. The
// connection is used directly, not cloned, since the transaction belongs to it. The transaction
// stays the caller's: on closing, the task is told not to free it.
TfrmEditSQL* TfrmEditSQL::CreateWithTransaction(QWidget* owner, TKLR_Transaction* transaction,
                                                TKLR_Connection* connection) {
    std::unique_ptr<TfrmEditSQL> w(new TfrmEditSQL(owner));
    w->m_conn->UseCallersTransaction(transaction);
    w->Construct(true, connection);
    w->AfterConstruction();
    TfrmEditSQL* raw = w.release();
    raw->m_captionBase = EDITSQL_SQL_CAPTION + raw->m_connectionText;
    // ibqSingle is tested because a window without a connection gets no dataset.
    if (raw->ibqSingle) {
        raw->ibqSingle->SetBLOBEditingEnabled(false);
        raw->ibqSingle->SetRequestLive(false);
    }
    // Cleared together with the dataset's own live flag, so that the menu and the dataset say the
    // same.
    raw->aOptionsRequestLive->setChecked(false);
    // The page is hidden, not removed, so tsScript stays valid. ShowWindow and CloseQuery ask
    // whether the tab is visible before they bring it to the front.
    raw->pcSQL->setTabVisible(raw->pcSQL->indexOf(raw->tsScript), false);
    raw->cbSelectConnection->setEnabled(false);
    raw->ShowWindow(false);
    return raw;
}

// For writing a script without a connection. Construct finds no schema to take editor settings
// from, so they are loaded here by server type. The try stands inside the loop: a failure for one
// memo does not keep the others from getting theirs.
TfrmEditSQL* TfrmEditSQL::CreateScriptEditorForServerType(QWidget* owner, TKLR_SchemaType schemaType) {
    TfrmEditSQL* w = CreateEditor(owner, false, nullptr);
    w->m_captionBase = EDITSQL_SCRIPT_CAPTION + EDITSQL_NO_CONNECTION;
    for (TSyntaxMemo* memo : {w->memSingle, w->memScript, w->memHistory}) {
        try {
            GetEditorSettings(schemaType, memo);
        } catch (const std::exception&) {
            // a type without settings keeps the memo's defaults
        }
    }
    w->ShowWindow(true);
    return w;
}

// Asking for the script page while its tab is hidden falls back to the single-statement page. When
// the main window gives no sub-window, the editor shows itself as a window of its own.
void TfrmEditSQL::ShowWindow(bool scriptPage) {
    pcSQL->setCurrentWidget(scriptPage && pcSQL->isTabVisible(pcSQL->indexOf(tsScript)) ? tsScript : tsSingleSQL);
    RefreshCaption();
    if (QWidget* sub = MainWindowServices().AddMDIChild(this)) {
        sub->show();
        // The whole window within the area, its status bar included, once the area has placed it
        QPointer<QMdiSubWindow> mdi(qobject_cast<QMdiSubWindow*>(sub));
        // Runs in the next turn of the event loop, when the area has set the size. The sub-window
        // may be closed or taken out of the area by then, hence the guarded pointer and the test
        // for an area.
        QTimer::singleShot(0, sub, [mdi] {
            if (!mdi || !mdi->mdiArea() || mdi->isMaximized()) return;
            const QSize room = mdi->mdiArea()->viewport()->size();
            // In an area of 800 by 600, a window of 700 by 700 at x 300 becomes 700 by 600, and
            // its x is limited to 100, the width left over. The minimum size wins over the area: a
            // window that cannot shrink far enough keeps its minimum and is placed at 0 in that
            // direction.
            const QSize fitted = mdi->size().boundedTo(room).expandedTo(mdi->minimumSizeHint());
            if (fitted == mdi->size()) return;
            mdi->resize(fitted);
            mdi->move(qBound(0, mdi->x(), qMax(0, room.width() - fitted.width())),
                      qBound(0, mdi->y(), qMax(0, room.height() - fitted.height())));
        });
    } else {
        show();
    }
    if (TSyntaxMemo* memo = ActiveMemo()) memo->setFocus();
}

// Takes the window from bare controls to a working editor. The connection comes first, because the
// settings read after it depend on its type. A null connection is allowed and leaves a window for
// editing text and files. With a connection but no navigator the dataset and executor are still
// made, while schema, editor settings and result frames are skipped.
void TfrmEditSQL::Construct(bool useConnectionDirectly, TKLR_Connection* connection) {
    // 3. and 4. the window's connection: the given one, or a clone made for the window
    TKLR_Connection* chosen = m_conn->Choose(useConnectionDirectly, connection);
    SetConnection(chosen);
    // 5. with a navigator: Fetch All, the connection boxes, the schema, settings and frames
    TfrmNavigator* navigator = MainWindowServices().GetActiveNavigator();
    if (navigator && chosen) {
        const TEditSQLFetchAll fetchAll = EDITSQL_FetchAll(m_conn->Type(), EDITSQL_ServerSetting(m_conn->Type(), QStringLiteral("FetchAll")));
        aOptionsFetchAll->setChecked(fetchAll.Checked);
        aOptionsFetchAll->setEnabled(fetchAll.Enabled);
        // Remembered for CloseQuery, which writes the Fetch All choice back to the settings only
        // when the user was able to change it.
        m_fetchAllEnabled = fetchAll.Enabled;
        TKLR_Session* session = chosen->GetSession();
        m_connectionText = session ? session->GetSessionIdentifier() : navigator->GetSessionIdentifier();
        for (QComboBox* box : {cbSelectConnection, cbSelectConnectionScript}) {
            box->clear();
            // The item carries the session as a void pointer, so a reader must cast it back to
            // TKLR_Session*. It may be null, in which case the text came from the navigator.
            box->addItem(m_connectionText, QVariant::fromValue(static_cast<void*>(session)));
            box->setCurrentIndex(0);
        }
        // A window on the caller's transaction is bound to the connection of that transaction, so
        // switching is not offered. The setting hides the boxes for other windows too; when it is
        // absent they are shown.
        if (m_conn->UsesCallersTransaction() || !EDITSQL_IntSetting(QStringLiteral("SQLEditorShowSwitchConnectionBox"), 1)) {
            for (QComboBox* box : {cbSelectConnection, cbSelectConnectionScript}) {
                box->setEnabled(false);
                box->setVisible(false);
            }
        }
        // Must be set before ApplyEditorSettings, which returns at once without a schema.
        m_schema = navigator->GetDefaultSchema();
        ApplyEditorSettings();
        m_results->CreateFrames();
    } else {
        m_connectionText = EDITSQL_NO_CONNECTION;
    }
    // 6. the objects on the connection, or the controls of a window without one
    if (chosen) {
        // Completion from the schema in both editors (drops are the memo's own)
        SyntaxEditorBindInsight(memSingle, [this]() { return m_schema; });
        // The schema is read when completion asks for it, so a later change of m_schema takes
        // effect without binding the memo again.
        SyntaxEditorBindInsight(memScript, [this]() { return m_schema; });
        // The order counts: the transaction is set up before the dataset and the script executor
        // that work in it, and the timeout and live option come last, when there is a dataset to
        // take them.
        m_conn->SetupTransaction();
        m_exec->CreateDataset();
        m_scriptPart->CreateExecutor();
        m_exec->SetupTimeoutAndLive();
    } else {
        // Without a connection nothing can be run or prepared. Commit and Rollback are not listed
        // because BuildActions has already disabled them; the page and file commands stay usable.
        for (QAction* a : {aRun, aRunAndFetchAll, aPrepare, aVisualQueryBuilder, aStartTransaction, aOptionsQueryTimeout})
            a->setEnabled(false);
        cbSingleAutoCommit->setEnabled(false);
        cbScriptAutoCommit->setEnabled(false);
    }
    // 7. one page in each tab set, the file names
    m_pages->Reset();
}

// ---- construction parts ----------------------------------------------------------------------

void TfrmEditSQL::ApplyEditorSettings() {
    // Called at construction and again after the settings dialog. A window without a schema has no
    // server type to look up and keeps the settings it has.
    if (!m_schema) return;
    for (TSyntaxMemo* memo : {memSingle, memScript, memHistory}) {
        try {
            GetEditorSettings(m_schema->GetSchemaType(), memo);
        } catch (const std::exception&) {
            // the memo keeps its defaults
        }
    }
    // Both settings must be on: completion in general, and its exclusion from scripts. Only the
    // pop-up that appears while typing in the script memo is turned off; the statement memo is not
    // touched.
    if (EDITSQL_IntSetting(QStringLiteral("EditorCodeCompletionOn"), 1) &&
        EDITSQL_IntSetting(QStringLiteral("SQLEditorNoCodeCompletionInScript"), 0))
        memScript->TimedPopup = false;
}

// The drop-down lists get a minimum width of 400 pixels, because the boxes themselves are sized
// for about 20 characters and a session text can be longer.
void TfrmEditSQL::FormCreate() {
    TfrmIBSEditorForm::FormCreate();
    AttachImageList(this);
    // 3.
    cbSelectConnection->view()->setMinimumWidth(400);
    cbSelectConnectionScript->view()->setMinimumWidth(400);
    // 6.
    m_results->ApplyGridFont();
    // 7.
    aOptionsEmptyLineSeparator->setChecked(EDITSQL_IntSetting(QStringLiteral("SQLEditorEmptyLineIsSeparator"), 0) != 0);
}

// Two ways lead here. After CloseQuery m_handedOver is set and the large block is skipped;
// otherwise that block does the hand-over itself, with commit false and without questions, since a
// window being destroyed can no longer be kept open.
TfrmEditSQL::~TfrmEditSQL() {
    m_closing = true;
    m_pages->SaveRecentFiles();
    m_conn->ForgetListenedConnections();
    if (m_exec->Running() && m_exec->SQLThread()) m_exec->CancelRun();
    // A window deleted without closing (its navigator went first) lets go of what it holds:
    // nothing is asked, an open transaction is rolled back
    if (!m_handedOver && Connection()) {
        m_closing = true;
        try {
            // The callback is cut before the dataset and transaction are wound up, so that their
            // change of state does not call into a window that is being destroyed.
            if (m_conn->Transaction()) m_conn->Transaction()->OnStatusChanged = nullptr;
            // The pointer is copied first: the window lets go of the dataset in the next step, but
            // the close still needs it.
            TKLR_Dataset* dataset = ibqSingle;
            m_exec->ReleaseDataset(false);
            m_scriptPart->FreeExecutor();
            // A clone belongs to this window alone, so a queued task can close it later at its own
            // pace. A shared connection stays with its owner, and the work on it must be finished
            // before the destructor returns.
            if (m_conn->IsClone()) {
                KLR_QueueTask<TCloseAndDisconnectTask>(dataset, Connection(), false, !m_conn->UsesCallersTransaction(),
                                                       m_conn->Transaction(), m_exec->TakeAbandonedThreads());
            } else {
                // The navigator's connection may go right after this window: a cancelled statement
                // (which makes no hand-over) ends here first, without events
                for (const std::shared_future<void>& f : m_exec->TakeAbandonedThreads()) f.wait();
                TCloseAndDisconnectTask::CloseStatement(dataset, m_conn->Transaction(), false, !m_conn->UsesCallersTransaction());
                // Gives back the reference this window counted on the shared connection. One that
                // was not counted must not be given back, or the count would fall below the number
                // of real users.
                if (m_conn->Counted()) Connection()->RefCountDec();
            }
        } catch (...) {
            // the window goes whatever the connection answered
        }
        // Set even when an exception was swallowed above: the release is tried once and not
        // repeated.
        m_handedOver = true;
    }
    m_schema = nullptr;
}

// ---- controls --------------------------------------------------------------------------------

void TfrmEditSQL::BuildActions() {
    // Makes one action and stores it in the member passed by reference. Adding it to the window
    // makes its shortcuts work even when it is on no toolbar. Without a hint the caption serves as
    // status tip, which eventFilter shows in the hint part of the status bar. A null handler is
    // for options whose check is read elsewhere and for Prepare, which is connected by hand.
    auto act = [this](QAction*& a, const char* name, const QString& caption, const QString& hint,
                      const QList<QKeySequence>& keys, std::function<void()> handler) {
        a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        if (!hint.isEmpty()) a->setToolTip(hint);
        a->setStatusTip(hint.isEmpty() ? caption : hint);
        if (!keys.isEmpty()) a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        if (handler) connect(a, &QAction::triggered, this, [handler]() { handler(); });
        addAction(a);
        aDefaultActions();
    };
    using K = QKeySequence;
    act(aRun, "aRun", QStringLiteral("Run"), QStringLiteral("Run Query or Continue Prepared Query"),
        {K(Qt::Key_F9), K(Qt::CTRL | Qt::Key_Return), K(Qt::CTRL | Qt::Key_Enter), K(Qt::CTRL | Qt::Key_E)},
        [this] { m_exec->Run(false); });
    act(aRunAndFetchAll, "aRunAndFetchAll", QStringLiteral("Run and Fetch All"), QStringLiteral("Run Query and Fetch All"),
        {K(Qt::SHIFT | Qt::Key_F9)}, [this] { m_exec->Run(true); });
    act(aPrepare, "aPrepare", QStringLiteral("Prepare Query"), QString(), {K(Qt::CTRL | Qt::Key_F9)}, nullptr);
    aPrepare->setCheckable(true);
    // The check follows the statement, not the click
    connect(aPrepare, &QAction::triggered, this, [this] {
        // Qt has already flipped a checkable action when triggered arrives. Flipping it back
        // restores the state before the click, and PrepareToggle then decides what is shown; a
        // prepare that fails thus does not leave a false check.
        aPrepare->setChecked(!aPrepare->isChecked());
        m_exec->PrepareToggle();
    });
    act(aCancel, "aCancel", QStringLiteral("Cancel"), QStringLiteral("Cancel Statement"), {}, [this] { m_exec->CancelRun(); });
    act(aNew, "aNew", QStringLiteral("New"), QString(), {}, [this] { m_pages->NewText(); });
    act(aOpen, "aOpen", QStringLiteral("Open"), QStringLiteral("Open"), {K(Qt::CTRL | Qt::Key_O)}, [this] { m_pages->OpenFiles(); });
    act(aSave, "aSave", QStringLiteral("Save"), QString(), {K(Qt::CTRL | Qt::Key_S)}, [this] { m_pages->SaveActivePage(false); });
    act(aSaveAs, "aSaveAs", QStringLiteral("Save As..."), QString(), {K(Qt::CTRL | Qt::ALT | Qt::Key_S)},
        [this] { m_pages->SaveActivePage(true); });
    act(aPrint, "aPrint", QStringLiteral("Print"), QStringLiteral("Print"), {}, [this] { PrintForm(); });
    act(aCommit, "aCommit", QStringLiteral("Commit"), QStringLiteral("Commit Active Transaction"),
        {K(Qt::CTRL | Qt::ALT | Qt::Key_C)}, [this] { m_conn->CommitTransaction(); });
    act(aRollback, "aRollback", QStringLiteral("Rollback"), QStringLiteral("Rollback Active Transaction"),
        {K(Qt::CTRL | Qt::ALT | Qt::Key_R)}, [this] { m_conn->RollbackTransaction(); });
    act(aStartTransaction, "aStartTransaction", QStringLiteral("Start Transaction"), QString(), {},
        [this] { m_conn->StartTransaction(); });
    // The page commands ask which page is in front at the moment they are triggered, so one set of
    // actions and shortcuts serves both tab sets.
    act(aPageAdd, "aPageAdd", QStringLiteral("Add Page"), QStringLiteral("Add New Page"), {K(Qt::CTRL | Qt::Key_N)},
        [this] { m_pages->AddPage(ScriptPageActive()); });
    act(aPageDelete, "aPageDelete", QStringLiteral("Delete Page"), QStringLiteral("Delete Current Page"),
        {K(Qt::CTRL | Qt::Key_D)}, [this] { m_pages->DeletePage(ScriptPageActive()); });
    act(aPageRename, "aPageRename", QStringLiteral("Rename Page"), QString(), {}, [this] { m_pages->RenamePage(ScriptPageActive()); });
    act(aPageSave, "aPageSave", QStringLiteral("Save Pages"), QString(), {K(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        [this] { m_pages->SavePages(false); });
    act(aPageLoad, "aPageLoad", QStringLiteral("Open Pages"), QStringLiteral("Open Pages"),
        {K(Qt::CTRL | Qt::SHIFT | Qt::Key_O)}, [this] { m_pages->OpenPages(); });
    act(aPageSaveAs, "aPageSaveAs", QStringLiteral("Save Pages As..."), QString(),
        {K(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_S)}, [this] { m_pages->SavePages(true); });
    act(aPageFirst, "aPageFirst", QStringLiteral("Goto First Page"), QString(), {}, [this] {
        QTabBar* bar = ScriptPageActive() ? tabScriptPages : tabSQLPages;
        if (bar->count() > 0) bar->setCurrentIndex(0);
    });
    act(aPageLast, "aPageLast", QStringLiteral("Goto Last Page"), QString(), {}, [this] {
        QTabBar* bar = ScriptPageActive() ? tabScriptPages : tabSQLPages;
        if (bar->count() > 0) bar->setCurrentIndex(bar->count() - 1);
    });
    act(aGotoLine, "aGotoLine", QStringLiteral("Goto Line Number"), QStringLiteral("Goto Line"), {},
        [this] { GotoLineNumber(); });
    act(aComment, "aComment", QStringLiteral("Comment Selected Block or Line"), QString(),
        {K(Qt::CTRL | Qt::SHIFT | Qt::Key_C)}, [this] { CommentSelection(); });
    act(aCaseUpper, "aCaseUpper", QStringLiteral("Convert to Uppercase"), QString(), {K(Qt::CTRL | Qt::ALT | Qt::Key_Up)},
        [this] { ChangeCase(0); });
    act(aCaseLower, "aCaseLower", QStringLiteral("Convert to Lowercase"), QString(),
        {K(Qt::CTRL | Qt::ALT | Qt::Key_Down)}, [this] { ChangeCase(1); });
    act(aCaseCapitalize, "aCaseCapitalize", QStringLiteral("Initial Capitalized"), QString(),
        {K(Qt::CTRL | Qt::ALT | Qt::Key_I)}, [this] { ChangeCase(2); });
    act(aVisualQueryBuilder, "aVisualQueryBuilder", QStringLiteral("Visual Query Builder"), QString(), {},
        [this] { RunVisualQueryBuilder(); });
    act(aOptionsFetchAll, "aOptionsFetchAll", QStringLiteral("Fetch All"), QStringLiteral("Fetch all rows when opening dataset"),
        {}, nullptr);
    aOptionsFetchAll->setCheckable(true);
    // Live is on by default. CreateWithTransaction switches it off again.
    act(aOptionsRequestLive, "aOptionsRequestLive", QStringLiteral("Live Query"), QString(), {}, nullptr);
    aOptionsRequestLive->setCheckable(true);
    aOptionsRequestLive->setChecked(true);
    act(aOptionsEmptyLineSeparator, "aOptionsEmptyLineSeparator", QStringLiteral("Empty line is statement separator"),
        QString(), {}, nullptr);
    aOptionsEmptyLineSeparator->setCheckable(true);
    // The timeout is stored only when ExecuteQueryTimeout returns true; otherwise the one in force
    // stays.
    act(aOptionsQueryTimeout, "aOptionsQueryTimeout", QStringLiteral("Query timeout:"), QString(), {}, [this] {
        int timeout = m_exec->QueryTimeout();
        if (m_exec->ExecuteQueryTimeout(timeout)) m_exec->SetQueryTimeout(timeout);
    });
    act(aPrintGrid, "aPrintGrid", QStringLiteral("Print..."), QStringLiteral("Print"), {}, [this] { m_results->GridPrint(); });
    act(aCreateSnippet, "aCreateSnippet", QStringLiteral("Create SQL Snippet"), QString(), {}, [this] { CreateSnippet(); });
    act(aEditorSettings, "aEditorSettings", QStringLiteral("Editor Settings..."), QString(), {},
        [this] { EditorSettingsDialog(); });
    act(btnStopOnError, "btnStopOnError", QStringLiteral("Stop On Error"), QString(), {}, nullptr);
    btnStopOnError->setCheckable(true);
    btnStopOnError->setChecked(true);
    act(btnCloseWithoutSaving, "btnCloseWithoutSaving", QStringLiteral("Close without saving"), QString(), {},
        [this] { CloseWithoutSaving(); });
    // The result commands
    act(aGridFirst, "aGridFirst", QStringLiteral("First Record"), QString(), {}, [this] { m_results->GridFirst(); });
    act(aGridPrior, "aGridPrior", QStringLiteral("Previous"), QString(), {}, [this] { m_results->GridPrior(); });
    act(aGridNext, "aGridNext", QStringLiteral("Next Record"), QString(), {}, [this] { m_results->GridNext(); });
    act(aGridLast, "aGridLast", QStringLiteral("Last Record"), QString(), {}, [this] { m_results->GridLast(); });
    act(aGridInsert, "aGridInsert", QStringLiteral("Insert Record"), QString(), {}, [this] { m_results->GridInsert(); });
    act(aGridDelete, "aGridDelete", QStringLiteral("Delete Record/Cancel Insert"), QString(), {},
        [this] { m_results->GridDeleteOrCancel(); });
    act(aGridRefresh, "aGridRefresh", QStringLiteral("Refresh"), QString(), {}, [this] { m_results->GridRefresh(); });
    act(aGridSetNull, "aGridSetNull", QStringLiteral("Set to NULL"), QString(), {}, [this] { m_results->GridSetNull(); });
    act(aGridExport, "aGridExport", QStringLiteral("Export Resultset..."), QStringLiteral("Export Resultset"), {},
        [this] { m_results->GridExport(); });
    act(aGridResizeHeader, "aGridResizeHeader", QStringLiteral("To Header"), QString(), {}, [this] { m_results->GridResize(0); });
    act(aGridResizeRow, "aGridResizeRow", QStringLiteral("To Current Row-data"), QString(), {}, [this] { m_results->GridResize(1); });
    act(aGridResizeBoth, "aGridResizeBoth", QStringLiteral("To Header or Current Row-data"), QString(), {},
        [this] { m_results->GridResize(2); });
    act(aGridBLOBEditor, "aGridBLOBEditor", QStringLiteral("BLOB Editor"), QString(), {}, [this] { m_results->GridBLOBEditor(); });
    // These depend on something a new window does not have yet, such as an open transaction or a
    // running statement, so they start disabled.
    for (QAction* a : {aCommit, aRollback, aStartTransaction, aPageDelete, aCancel, aPrintGrid}) a->setEnabled(false);
    // Short texts on the toolbars while no image list gives the buttons pictures
    aStartTransaction->setProperty("ImageIndex", 163);
    aCommit->setProperty("ImageIndex", 127);
    aRollback->setProperty("ImageIndex", 128);
}

// The pages are built and added before currentChanged is connected. Adding the first tab already
// changes the current page, and the handler would otherwise run while the status panels it writes
// to do not exist.
void TfrmEditSQL::BuildControls() {
    resize(900, 640);
    pcSQL = new QTabWidget(InnerWindow());
    pcSQL->setObjectName(QStringLiteral("pcSQL"));
    tsSingleSQL = BuildSinglePage();
    tsScript = m_scriptPart->BuildPage();
    pcSQL->addTab(tsSingleSQL, QStringLiteral("Single SQL"));
    pcSQL->addTab(tsScript, QStringLiteral("SQL Script"));
    InnerWindow()->setCentralWidget(pcSQL);
    stbMain = new QStatusBar(InnerWindow());
    stbMain->setObjectName(QStringLiteral("stbMain"));
    // Panel 0 holds the caret position and panel 1 the modified mark. The last panel has stretch 1
    // and takes the spare width.
    const int widths[4] = {60, 60, 100, 50};
    for (int i = 0; i < 4; ++i) {
        stbPanels[i] = new QLabel(stbMain);
        stbPanels[i]->setMinimumWidth(widths[i]);
        stbMain->addWidget(stbPanels[i], i == 3 ? 1 : 0);
    }
    stbHint = new QLabel(stbMain);
    stbHint->setObjectName(QStringLiteral("stbHint"));
    stbMain->addPermanentWidget(stbHint);
    InnerWindow()->setStatusBar(stbMain);
    // A hovered control's hint would hide the panels as a temporary message: it goes to its part
    InnerWindow()->installEventFilter(this);
    InnerWindow()->addAction(btnCloseWithoutSaving);

    // Page changes are refused while running
    connect(pcSQL, &QTabWidget::currentChanged, this, [this](int) {
        // The tab has already changed when the signal arrives, so a refusal means switching back;
        // with two pages, the one to return to is the one not in front. Switching back sends the
        // signal again, and the guard makes that nested call return. Without it the two pages
        // would keep replacing each other for as long as the statement runs.
        static bool guard = false;
        if (guard) return;
        if (m_exec->Running()) {
            guard = true;
            pcSQL->setCurrentWidget(ScriptPageActive() ? tsSingleSQL : tsScript);
            guard = false;
            return;
        }
        m_pages->RefreshTabTexts();
        RefreshCaption();
    });
    for (TSyntaxMemo* memo : {memSingle, memScript}) {
        connect(memo, &QsciScintilla::cursorPositionChanged, this, [this](int, int) { UpdateCaretPanel(); });
        connect(memo, &QsciScintilla::textChanged, this, [this, memo] {
            // Loading another page's text into the memo also reports a change. That is not an edit
            // and must not mark the page as modified or clear the plan.
            if (m_pages->Switching()) return;
            if (memo == memSingle) {
                SetSQLModified(true);
                // The plan shown belongs to the text as it was
                if (!m_results->ShownPlan().isEmpty()) m_results->ShowPlan(QString());
            } else {
                SetScriptModified(true);
            }
        });
    }
    UpdateCaretPanel();
    m_pages->ConnectCommands();
}

// The rows of a page's bars: the main toolbar (with a stretch) in `bars`, then below it the
// transaction toolbar (connection box, transaction commands, Autocommit) and the pages toolbar
void TfrmEditSQL::AddPageBars(QVBoxLayout* layout, QWidget* bars, QToolBar* mainBar, const QString& transactionName,
                              const QString& connectionName, const QString& autoCommitName, const QString& pagesName,
                              QToolBar*& transactionBar, QComboBox*& connectionBox, QCheckBox*& autoCommit,
                              QToolBar*& pagesBar) {
    // The bars, the box and the check are given back through reference parameters, so one routine
    // can fill the members of different pages.
    transactionBar = new QToolBar(bars);
    transactionBar->setObjectName(transactionName);
    auto* box = new TConnectionComboBox(transactionBar);
    // Construct puts a single entry in the box, the window's own session; opening the list calls
    // ConnectionDropDown.
    box->OnDropDown = [this] { m_conn->ConnectionDropDown(); };
    connectionBox = box;
    connectionBox->setObjectName(connectionName);
    connectionBox->setToolTip(QStringLiteral("Select Connection"));
    connectionBox->setMinimumContentsLength(20);
    transactionBar->addWidget(connectionBox);
    for (QAction* a : {aStartTransaction, aCommit, aRollback}) transactionBar->addAction(a);
    autoCommit = new QCheckBox(QStringLiteral("Autocommit"), transactionBar);
    autoCommit->setObjectName(autoCommitName);
    transactionBar->addWidget(autoCommit);
    pagesBar = new QToolBar(bars);
    pagesBar->setObjectName(pagesName);
    for (QAction* a : {aPageAdd, aPageDelete}) pagesBar->addAction(a);
    // The cast is not checked: the caller must give bars a QHBoxLayout before the call, as
    // BuildSinglePage does.
    auto* barsLayout = static_cast<QHBoxLayout*>(bars->layout());
    barsLayout->addWidget(mainBar);
    barsLayout->addStretch(1);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(transactionBar);
    row2->addWidget(pagesBar);
    row2->addStretch(1);
    layout->addWidget(bars);
    layout->addLayout(row2);
}

// Builds the statement page from top to bottom: two rows of bars, then a splitter with the editor,
// the result pages and the messages. The actions must exist already, since toolbars and pop-up
// menu are filled with them.
QWidget* TfrmEditSQL::BuildSinglePage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsSingleSQL"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bars = new QWidget(page);
    auto* barsLayout = new QHBoxLayout(bars);
    barsLayout->setContentsMargins(0, 0, 0, 0);
    tbSQLMain = new QToolBar(bars);
    tbSQLMain->setObjectName(QStringLiteral("tbSQLMain"));
    for (QAction* a : {aNew, aOpen, aSave}) tbSQLMain->addAction(a);
    tbSQLMain->addSeparator();
    for (QAction* a : {aRun, aRunAndFetchAll, aPrepare, aCancel, aVisualQueryBuilder}) tbSQLMain->addAction(a);
    tbSQLMain->addSeparator();
    tbSQLMain->addAction(aCreateSnippet);
    cbFetchAll = new QCheckBox(QStringLiteral("Fetch All"), tbSQLMain);
    cbFetchAll->setObjectName(QStringLiteral("cbFetchAll"));
    tbSQLMain->addWidget(cbFetchAll);
    auto* options = new QMenu(QStringLiteral("Options"), tbSQLMain);
    options->addActions({aOptionsFetchAll, aOptionsRequestLive, aOptionsEmptyLineSeparator, aOptionsQueryTimeout});
    tbSQLMain->addAction(options->menuAction());
    // Action and check box mirror each other. The action passes on its check through toggled and
    // its enabled state through changed, so when Construct disables the action the box follows.
    // The way back uses clicked, which Qt sends for a user's click but not for setChecked, so the
    // two do not call each other in a circle.
    connect(aOptionsFetchAll, &QAction::toggled, cbFetchAll, &QCheckBox::setChecked);
    connect(aOptionsFetchAll, &QAction::changed, cbFetchAll, [this] { cbFetchAll->setEnabled(aOptionsFetchAll->isEnabled()); });
    connect(cbFetchAll, &QCheckBox::clicked, aOptionsFetchAll, &QAction::setChecked);
    // Two rows, so no command hides behind a toolbar's extension button
    AddPageBars(layout, bars, tbSQLMain, QStringLiteral("tbSQLTransaction"), QStringLiteral("cbSelectConnection"),
                QStringLiteral("cbSingleAutoCommit"), QStringLiteral("tbSQLPages"), tbSQLTransaction, cbSelectConnection,
                cbSingleAutoCommit, tbSQLPages);

    auto* splitter = new QSplitter(Qt::Vertical, page);
    pnlTop = new QWidget(splitter);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto* topLayout = new QVBoxLayout(pnlTop);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    tabSQLPages = new QTabBar(pnlTop);
    tabSQLPages->setObjectName(QStringLiteral("tabSQLPages"));
    topLayout->addWidget(tabSQLPages);
    memSingle = new TSyntaxMemo(pnlTop);
    memSingle->setObjectName(QStringLiteral("memSingle"));
    memSingle->setToolTip(QStringLiteral("|Enter Statements - Highlight the Statement To Execute"));
    // With this policy the pop-up menu consists of the actions added to the memo, in the order
    // they are added at the end of this method.
    memSingle->setContextMenuPolicy(Qt::ActionsContextMenu);
    topLayout->addWidget(memSingle, 1);
    splitter->addWidget(pnlTop);

    // the bottom pages and the messages below them
    m_results->BuildPages(splitter);
    // When the window grows, editor and results share the extra height 2 to 3 and the messages
    // keep theirs. The indexes, and the test for three sizes in CreateBrowse, rely on BuildPages
    // adding exactly two panes after pnlTop.
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    splitter->setStretchFactor(2, 0);
    splitter->setSizes({180, 300, 90});
    layout->addWidget(splitter, 1);

    // The editor's pop-up menu
    QAction* separator = new QAction(memSingle);
    separator->setSeparator(true);
    memSingle->addActions({aRun, aCommit, aRollback, separator, aGotoLine, aComment, aCaseUpper, aCaseLower,
                           aCaseCapitalize, aPageAdd, aPageDelete, aEditorSettings});
    return page;
}

// ---- state shown -----------------------------------------------------------------------------

QString TfrmEditSQL::StatusText(int panel) const {
    // Panels are numbered 0 to 3; any other number gives an empty string.
    return panel >= 0 && panel < 4 ? stbPanels[panel]->text() : QString();
}

// Keeps three places in step: the window's flag that CloseQuery asks, the flag of the shown page,
// and the status panel. The panel belongs to the page in front, so it is written only when that is
// the statement page; RefreshCaption brings it up to date after a switch.
void TfrmEditSQL::SetSQLModified(bool value) {
    m_sqlModified = value;
    if (TSQLPage* page = m_pages->ShownPage(false)) page->Modified = value;
    if (!ScriptPageActive()) stbPanels[1]->setText(value ? FILE_MODIFIED : QString());
}

// The counterpart for the script page, with the panel written only while the script page is in
// front.
void TfrmEditSQL::SetScriptModified(bool value) {
    m_scriptModified = value;
    if (TSQLPage* page = m_pages->ShownPage(true)) page->Modified = value;
    if (ScriptPageActive()) stbPanels[1]->setText(value ? FILE_MODIFIED : QString());
}

// pcSQL is tested so that a call before BuildControls answers false instead of reading a null
// pointer.
bool TfrmEditSQL::ScriptPageActive() const { return pcSQL && pcSQL->currentWidget() == tsScript; }

TSyntaxMemo* TfrmEditSQL::ActiveMemo() const { return ScriptPageActive() ? memScript : memSingle; }

// Rebuilds what depends on the page in front: caption, modified mark, caret position and help
// context. It must run after a page switch or a change of file name or connection text. The focus
// goes to the memo as well, except during a run, when it stays where the user put it.
void TfrmEditSQL::RefreshCaption() {
    const bool script = ScriptPageActive();
    m_captionBase = (script ? EDITSQL_SCRIPT_CAPTION : EDITSQL_SQL_CAPTION) + m_connectionText;
    SetCaption(m_captionBase + QStringLiteral(" [") + m_pages->FileName(script) + QStringLiteral("]"));
    stbPanels[1]->setText((script ? m_scriptModified : m_sqlModified) ? FILE_MODIFIED : QString());
    UpdateCaretPanel();
    if (!m_exec->Running())
        if (TSyntaxMemo* memo = ActiveMemo()) memo->setFocus();
    setProperty("HelpContext", script ? 3015 : 3010);
}

void TfrmEditSQL::UpdateCaretPanel() {
    TSyntaxMemo* memo = ActiveMemo();
    if (!memo) return;
    int line = 0, col = 0;
    memo->getCursorPosition(&line, &col);
    stbPanels[0]->setText(QString::asprintf("%3d: %3d", line + 1, col + 1));
}

// ---- activation ------------------------------------------------------------------------------

void TfrmEditSQL::RunWhenActivated() {
    // A window already shown and activated (in its sub-window) runs at once, queued
    if (FirstActivated()) QCoreApplication::postEvent(this, new QEvent(QEvent::Type(QEvent::User + 5)));
    else m_runOnActivate = true;
}

// The flag is cleared before the event is posted, so a request gives one run. The run is posted,
// not called, so that the activation can finish first.
void TfrmEditSQL::FirstActivate() {
    RefreshCaption();
    if (m_runOnActivate) {
        m_runOnActivate = false;
        QCoreApplication::postEvent(this, new QEvent(QEvent::Type(QEvent::User + 5)));
    }
}

// User + 5 is this window's own event for "run now". RunWhenActivated and FirstActivate post the
// same number, so the three places must be changed together. The run follows the ordinary Run
// command, without fetching all rows.
bool TfrmEditSQL::event(QEvent* e) {
    if (e->type() == QEvent::Type(QEvent::User + 5)) {
        m_exec->Run(false);
        return true;
    }
    return TfrmIBSEditorForm::event(e);
}

QString TfrmEditSQL::ShownHint() const { return stbHint ? stbHint->text() : QString(); }

// Returning true for a status tip keeps the main window from showing it as a temporary message
// over the panels.
bool TfrmEditSQL::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::StatusTip && watched == InnerWindow() && stbHint) {
        stbHint->setText(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    // These keys are taken from the grid and do not reach its own handling. The modifiers must
    // match exactly: Ctrl+End goes to the last record, while Ctrl+Shift+End is passed on.
    if (watched == tsgResults && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_End) {
            m_results->GridLast();
            return true;
        }
        if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_Home) {
            m_results->GridFirst();
            return true;
        }
        if (key->modifiers() == Qt::ShiftModifier && key->key() == Qt::Key_Delete) {
            m_results->GridSetNull();
            return true;
        }
    }
    return TfrmIBSEditorForm::eventFilter(watched, e);
}

// ---- transaction controls --------------------------------------------------------------------

// ---- editing commands ------------------------------------------------------------------------

void TfrmEditSQL::CommentSelection() { SourceToggleComment(ActiveMemo()); }

// Mode 0 gives upper case, 1 lower case, and any other value initial capitals. Without a selection
// the word at the caret is selected first and then treated the same way; a caret that touches no
// word changes nothing.
void TfrmEditSQL::ChangeCase(int mode) {
    TSyntaxMemo* memo = ActiveMemo();
    if (memo->selectedText().isEmpty()) {
        int line = 0, col = 0;
        memo->getCursorPosition(&line, &col);
        // Scintilla counts positions in bytes while the memo's line and column count characters,
        // so the caret is converted on the way in and both word ends on the way back. With
        // characters beyond ASCII before the word, unconverted numbers would select the wrong
        // text.
        const long pos = memo->positionFromLineIndex(line, col);
        const long start = memo->SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, static_cast<unsigned long>(pos), 1L);
        const long end = memo->SendScintilla(QsciScintillaBase::SCI_WORDENDPOSITION, static_cast<unsigned long>(pos), 1L);
        if (end <= start) return;
        int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
        memo->lineIndexFromPosition(int(start), &l1, &c1);
        memo->lineIndexFromPosition(int(end), &l2, &c2);
        memo->setSelection(l1, c1, l2, c2);
    }
    QString text = memo->selectedText();
    if (mode == 0) text = text.toUpper();
    else if (mode == 1) text = text.toLower();
    else {
        // A letter is raised when the character before it is neither letter, digit nor underscore.
        // So "ORDER_ID of item" becomes "Order_id Of Item": the underscore does not start a new
        // word, the blank does.
        bool wordStart = true;
        for (QChar& c : text) {
            c = wordStart ? c.toUpper() : c.toLower();
            wordStart = !c.isLetterOrNumber() && c != QLatin1Char('_');
        }
    }
    memo->replaceSelectedText(text);
}

void TfrmEditSQL::GotoLineNumber() { KLR_MemoGotoLine(ActiveMemo()); }

void TfrmEditSQL::PrintForm() { KLR_PrintMemo(ActiveMemo(), this); }

// Works on the selection, or on the whole statement when nothing is selected, and puts the result
// back in the same place. A false answer from the builder leaves the memo untouched. Nothing
// happens during a run.
void TfrmEditSQL::RunVisualQueryBuilder() {
    if (!Seams().VisualQueryBuilder || m_exec->Running()) return;
    const bool selected = !memSingle->selectedText().isEmpty();
    QString sql = selected ? memSingle->selectedText() : memSingle->text();
    if (!Seams().VisualQueryBuilder(m_schema, sql)) return;
    if (selected) memSingle->replaceSelectedText(sql);
    else memSingle->setText(sql);
}

// Hands over the selected part of the statement memo, or its whole text when nothing is selected.
void TfrmEditSQL::CreateSnippet() {
    if (!Seams().AddCatalogItem) return;
    Seams().AddCatalogItem(memSingle->selectedText().isEmpty() ? memSingle->text() : memSingle->selectedText());
}

// When the dialog answers false the memos keep their settings; otherwise the settings are read
// again for the three memos.
void TfrmEditSQL::EditorSettingsDialog() {
    if (!Seams().EditorPreferences || !Seams().EditorPreferences(4)) return;
    ApplyEditorSettings();
}

// Taking the focus away and processing events lets late change notices arrive while the flags may
// still be set. Cleared before that, a flag could be raised again and CloseQuery would ask to save
// after all. The question about an open transaction does not depend on these flags and can still
// come. The container is closed, so a surrounding sub-window goes too.
void TfrmEditSQL::CloseWithoutSaving() {
    if (QWidget* focused = focusWidget()) focused->clearFocus();
    QCoreApplication::processEvents();
    m_sqlModified = m_scriptModified = false;
    KLR_ContainerOf(this)->close();
}

// Passes Given() and not Connection(): the latter may be a clone made for this window, which is
// disconnected when the window closes.
void TfrmEditSQL::OpenAnotherEditor() {
    const TSQLEditorOpening opening = ScriptPageActive() ? TSQLEditorOpening::Script : TSQLEditorOpening::SQL;
    KLR_ShowSQLEditor(KLR_SQLEditorRequest(opening, TfrmNavigator::OwnerOf(this), m_conn->Given()));
}

// ---- saving the page's text -------------------------------------------------------------------

// ---- closing ---------------------------------------------------------------------------------

bool TfrmEditSQL::CloseQuery() {
    // False from this method keeps the window open. A second call after the hand-over must neither
    // ask again nor queue the same objects twice.
    if (m_handedOver) return true;
    // 1. A statement still running is cancelled first: the window never waits for it
    if (m_scriptPart->Running()) {
        Prompter().MessageDlg(QStringLiteral("A statement is running. Cannot close this SQL/Script Editor."), mtError, mbOK, this);
        return false;
    }
    // A run that has an SQL thread can be cancelled. Running is asked again afterwards, because
    // the cancel may have ended the run or there may have been no thread to cancel.
    if (m_exec->Running() && m_exec->SQLThread()) m_exec->CancelRun();
    if (m_exec->Running()) return false;  // connecting: the connect thread cannot be stopped
    // 2.
    // A save that did not happen (cancelled, or the file could not be written) keeps the window
    if (m_sqlModified) {
        // The page is brought to the front first, both to show the user which text is meant and
        // because SaveActivePage saves the page in front. Answering No goes on without saving;
        // Cancel, or a save that did not happen, keeps the window.
        pcSQL->setCurrentWidget(tsSingleSQL);
        const int answer = DSAIdentsMessageDlg(QStringLiteral("SQL has been modified - do you want to save?"), mtConfirmation,
                                               mbYesNoCancel, 0, QStringLiteral("editor.sql.close"), mrYes, this);
        if (answer == mrCancel) return false;
        if (answer == mrYes && !m_pages->SaveActivePage(false)) return false;
    }
    if (m_scriptModified) {
        if (pcSQL->isTabVisible(pcSQL->indexOf(tsScript))) pcSQL->setCurrentWidget(tsScript);
        const int answer = DSAIdentsMessageDlg(QStringLiteral("Script has been modified - do you want to save?"),
                                               mtConfirmation, mbYesNoCancel, 0, QStringLiteral("editor.script.close"), mrYes, this);
        if (answer == mrCancel) return false;
        if (answer == mrYes && !m_pages->SaveActivePage(false)) return false;
    }
    // 3.
    if (!Connection()) {
        // There is nothing to hand over, but the flag is still set so that later calls and the
        // destructor treat the window as finished.
        m_handedOver = true;
        return true;
    }
    // 4.
    bool commit = false;
    // The last question. Cancel can still keep the window because nothing has been detached; No
    // leaves commit false, and the task closes without committing.
    if (m_exec->WorkWaitsForCommit(false)) {
        const int answer = Prompter().MessageDlg(
            QStringLiteral("There's an active transaction - do you want to commit your \r\nchanges?"), mtWarning, mbYesNoCancel, this);
        if (answer == mrCancel) return false;
        commit = answer == mrYes;
    }
    // 5. detach; nothing here waits or lets events in, so the window is whole to the end
    m_closing = true;
    // From here on there is no way back: the exits that return false all lie above. The grids are
    // unbound first so that they do not read from a dataset that is being released.
    m_results->UnbindDataSource();
    if (m_conn->Transaction()) m_conn->Transaction()->OnStatusChanged = nullptr;
    TKLR_Dataset* dataset = ibqSingle;
    // A row still being edited is not part of the transaction until it is posted, so this must
    // come before the dataset is released and the commit is queued. Without a commit the row is
    // dropped with the rest.
    if (commit && dataset) {
        try {
            m_results->PostPending();
        } catch (const std::exception& e) {
            // The row that cannot be posted is named; the rest of the work is committed
            Prompter().MessageDlg(KLR_ErrorText(e), mtError, mbOK, this);
        }
    }
    m_exec->ReleaseDataset(false);
    // 6.
    if (m_fetchAllEnabled) EDITSQL_WriteServerSetting(m_conn->Type(), QStringLiteral("FetchAll"), aOptionsFetchAll->isChecked());
    // The executor works on the connection and transaction, so it is freed before the task takes
    // them over.
    m_scriptPart->FreeExecutor();
    // 7. the task takes over what is left, after any statement a cancel left behind has ended
    const bool freeTransaction = !m_conn->UsesCallersTransaction();
    KLR_QueueTask<TCloseAndDisconnectTask>(dataset, Connection(), commit, freeTransaction, m_conn->Transaction(),
                                           m_exec->TakeAbandonedThreads());
    // Done after queueing, because the call above still reads the transaction from m_conn. From
    // here the window no longer holds it, and the task alone decides its end.
    m_conn->TakeTransaction();
    m_handedOver = true;
    return true;
}

void TfrmEditSQL::FormActivate() {
    // Closing gave the connection to the close task, which may have freed it already: a window
    // activated on its way out (another work-area window closed before it) makes nothing active
    if (m_handedOver) return;
    TfrmIBSEditorForm::FormActivate();
}

// ---- the SQL editor road's creator ------------------------------------------------------------

TfrmEditSQL* KLR_CreateSQLEditor(const TSQLEditorRequest& r) {
    // Which fields of the request count depends on Opening: Relation is read for Browse, Lines and
    // AutoRun for Statement, and ServerType for a script without a connection.
    switch (r.Opening) {
    case TSQLEditorOpening::SQL: return TfrmEditSQL::CreateSQLEditor(r.Owner, false, r.Connection);
    case TSQLEditorOpening::Script:
        // A given connection wins over the server type. With neither, the script window opens
        // without a connection and without settings for a server type.
        if (!r.Connection && r.ServerType) return TfrmEditSQL::CreateScriptEditorForServerType(r.Owner, *r.ServerType);
        return TfrmEditSQL::CreateScriptEditor(r.Owner, r.Connection);
    case TSQLEditorOpening::Browse: return TfrmEditSQL::CreateBrowse(r.Owner, r.Connection, r.Relation);
    case TSQLEditorOpening::Statement: return TfrmEditSQL::CreateWithLines(r.Owner, r.AutoRun, r.Lines, r.Connection);
    }
    // Reached for a value of Opening that the switch does not know; the caller gets null and no
    // window.
    return nullptr;
}

// Registers the creator behind KLR_ShowSQLEditor, so code that opens an editor needs the request
// type but not this window class. It must run before the first request.
void KLR_InstallSQLEditor() { KLR_SetSQLEditorCreator(KLR_CreateSQLEditor); }
