// The SQL editor's Single SQL page at work: the statement text, preparing, running on the main
// thread or on a statement thread, cancelling, the completion handlers, errors, the dataset's
// events, connecting, the query timeout and the result grid's commands.
#include <algorithm>

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTableView>

#include "KPrompter.h"
#include "fEditSQL.h"
#include "fIBSFrame.h"
#include "fMessage.h"
#include "fQueryTimeout.h"
#include "tvTextFile.h"
#include "uEditSQLModel.h"
#include "uEditSQLSimpleModel.h"
#include "uEditSQLThreads.h"
#include "uGeneral.h"
#include "uGeneralGUI.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DataSetModel.h"
#include "uKLR_Schema.h"
#include "uKLR_AccessObjects.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"
#include "uRecorder.h"
#include "uSyntaxEditor.h"

namespace {

// The wait cursor for one piece of work on the main thread

QString EditSQLExecuteErrorText(const std::exception& e) {
    if (const auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    return QString::fromUtf8(e.what());
}

bool IsInterBase(TKLR_ConnectionType type) { return type == ctInterBase || type == ctFirebird; }

// The plan of a prepared statement on a connection other than InterBase's, where the connection
// reads plans (feature 3: MySQL asks the server's EXPLAIN); empty elsewhere, and with the reason
// in `error` when it could not be read
QString PlanBeforeRun(TKLR_Connection* connection, TKLR_Dataset* statement, QString& error) {
    if (!connection || !statement || !connection->SupportsFeature(3)) return QString();
    try {
        return statement->GetPlan();
    } catch (const std::exception& e) {
        error = EditSQLExecuteErrorText(e);
        return QString();
    }
}

void RecordOnThisThread(TKLR_Dataset* statement) {
    try {
        if (TKLR_Connection* c = statement->BoundConnection())
            RecorderManager()->RecordStatement(c, statement->GetSQL(), statement->GetStatementType(), true);
    } catch (const std::exception&) {
        // a recorder that cannot write does not undo a statement that ran
    }
}

}  // namespace

// ---- the statement text ----------------------------------------------------------------------

QString TfrmEditSQL::GetCurrentStatementText() const {
    int line = 0, col = 0;
    memSingle->getCursorPosition(&line, &col);
    return EDITSQL_CurrentStatementText(memSingle->GetLines(), memSingle->selectedText(), line,
                                        aOptionsEmptyLineSeparator->isChecked());
}

void TfrmEditSQL::PrepareStatementText() {
    // 1.
    if (ibqSingle->GetActive()) ibqSingle->Close();
    ibqSingle->Unprepare();
    stbPanels[2]->clear();
    m_results->SetLastPlan({});
    memMessages->clear();
    m_results->SetMessageColour(false);
    // 2.
    const QString text = GetCurrentStatementText();
    m_results->SelectBottomTab(btResult);
    // 3.
    if (text.trimmed() != ibqSingle->GetSQL().Text().trimmed() && !text.trimmed().isEmpty()) {
        if (m_history.Add(text, m_conn->Type() == ctMySQL)) FillHistoryGrid();
    }
    // 4. and 5.
    KStringList sql;
    sql.SetText(EDITSQL_PreparedText(text, m_conn->Type() == ctMSSQL));
    ibqSingle->SetSQL(sql);
    ibqSingle->SetRequestLive(!m_conn->ReadOnlySource() && (IsInterBase(m_conn->Type()) || aOptionsRequestLive->isChecked()));
}

// ---- running ---------------------------------------------------------------------------------

void TfrmEditSQL::Run(bool fetchAll) {
    if (!Connection() || m_running) return;
    // A completion list or one about to open has nothing more to offer the text that runs
    for (TSyntaxMemo* memo : {memSingle, memScript}) {
        memo->CodeCompletionTimer()->stop();
        memo->CloseCompletion();
    }
    if (!ibqSingle && !ScriptPageActive()) return;
    if (ScriptPageActive()) {
        ExecuteScript();
        return;
    }
    ExecuteCurrent(fetchAll || aOptionsFetchAll->isChecked());
}

void TfrmEditSQL::Unprepare(bool quiet) {
    try {
        ibqSingle->Unprepare();
    } catch (const std::exception&) {
        // nothing is prepared on a lost connection either
    }
    aPrepare->setChecked(false);
    if (!quiet) {
        stbPanels[3]->setText(QStringLiteral("Statement unprepared!"));
        m_results->SelectBottomTab(btResult);
    }
}

void TfrmEditSQL::ExecuteCurrent(bool fetchAll) {
    try {
        // 1. A prepared statement whose text changed is prepared anew; the text is compared after
        // the same rewriting it had when it was set
        if (aPrepare->isChecked()) {
            const QString now = EDITSQL_PreparedText(GetCurrentStatementText(), m_conn->Type() == ctMSSQL).trimmed();
            if (now != ibqSingle->GetSQL().Text().trimmed()) Unprepare(false);
        }
        if (aPrepare->isChecked()) {
            // 2. the prepared statement runs with the values of the parameter grid; a value
            // that cannot be used stops the run before anything executes
            m_runningPrepared = true;
            if (!SendParams()) return;
        } else {
            // 3.
            m_runningPrepared = false;
            ConnectIfNeeded();
            if (!ibqSingle) return;
            PrepareStatementText();
            if (ibqSingle->GetSQL().Text().trimmed().isEmpty()) return;
            // 4.
            PrepareLiveOrReadOnly();
            stbPanels[3]->setText(QStringLiteral("Prepared in %1").arg(m_prepareTimeText));
            // 5.
            if (ibqSingle->GetParamCount() > 0) {
                aPrepare->setChecked(true);
                QString planError;
                m_results->ShowPlan(IsInterBase(m_conn->Type()) ? ibqSingle->GetPlan() : PlanBeforeRun(Connection(), ibqSingle, planError));
                if (!planError.isEmpty()) pnlPlanAnalyzer->setText(planError);
                m_results->SelectBottomTab(btParameters);
                return;
            }
        }
        // 6.
        {
            TScreenWaitScope wait;
            if (ibqSingle->GetActive()) ibqSingle->Close();
            m_startTime = QDateTime::currentDateTime();
            m_runTimer.start();
            m_results->SetLastPlan(IsInterBase(m_conn->Type()) ? tvSplitLines(ibqSingle->GetPlan()) : QStringList());
        }
        if (ibqSingle->GetStatementType() == stSelect) OpenStatement(fetchAll);
        else ExecuteStatement();
    } catch (const std::exception& e) {
        // 8.
        if (m_running) LeaveRunningState();
        ShowStatementError(EditSQLExecuteErrorText(e));
    }
}

void TfrmEditSQL::PrepareLiveOrReadOnly() {
    tsgResults->setProperty("DataSetMode", 1);
    QElapsedTimer timer;
    timer.start();
    try {
        TScreenWaitScope wait;
        ibqSingle->Prepare();
        m_prepareTimeText = SQLSIMPLE_DurationText(timer.elapsed());
    } catch (const std::exception& e) {
        if (!EditSQLExecuteErrorText(e).toUpper().contains(QLatin1String("INVALID KEYLINKS"))) throw;
        // A result that cannot be edited (an aggregate, a join) is prepared read-only. The second
        // prepare is not timed: the time shown is the first one's
        m_prepareTimeText = SQLSIMPLE_DurationText(timer.elapsed());
        tsgResults->setProperty("DataSetMode", 3);
        ibqSingle->SetRequestLive(false);
        TScreenWaitScope wait;
        ibqSingle->Prepare();
    }
}

bool TfrmEditSQL::RunsOnThread() {
    return Connection() && EDITSQL_RunsOnThread(m_conn->Type(), m_conn->IsClone(), Connection()->GetThreadSafe());
}

void TfrmEditSQL::StartThread(int work, bool fetchAll, int rows) {
    EnterRunningState();
    // The grid goes on showing the rows it has while the next ones are read
    const bool more = work == TSQLThread::wkFetchMore;
    if (!more) m_results->UnbindDataSource();
    auto* thread = new TSQLThread(ibqSingle, TSQLThread::TWork(work), fetchAll, rows);
    QPointer<TfrmEditSQL> self(this);
    thread->StillCurrent = [self](TSQLThread* t) { return self && self->m_sqlThread.data() == t && self->m_running; };
    thread->BindDataSource = [self] {
        if (self) self->m_results->BindDataSource();
    };
    const bool fetch = work == TSQLThread::wkFetchAll;
    thread->OnOpened = [self, fetch, more](const std::exception* e) {
        if (!self) return;
        if (fetch) self->RestFetched(e);
        else if (more) self->MoreFetched(e);
        else self->DatasetOpened(e);
    };
    thread->OnExecuted = [self](const std::exception* e) {
        if (self) self->StatementExecuted(e);
    };
    m_sqlThread = thread;
    thread->Start();
}

void TfrmEditSQL::ExecuteStatement() {
    // 1.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    struct TRestore {
        ~TRestore() { QApplication::restoreOverrideCursor(); }
    } restore;
    if (m_conn->Transaction() && !m_conn->Transaction()->GetInTransaction() && !m_conn->Transaction()->GetAutoCommit()) m_conn->Transaction()->StartTransaction();
    m_results->SetAllRowsFetched(false);
    // 2.
    if (RunsOnThread()) {
        StartThread(TSQLThread::wkExecute, false);
        return;
    }
    // 3.
    TKLR_Connection* c = ibqSingle->BoundConnection();
    if (c && !c->GetConnected()) c->Connect();
    ibqSingle->Execute();
    if (ibqSingle->GetHasResultset()) DatasetOpened(nullptr);
    else StatementExecuted(nullptr);
    RecordOnThisThread(ibqSingle);
}

void TfrmEditSQL::OpenStatement(bool fetchAll) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
    struct TRestore {
        ~TRestore() { QApplication::restoreOverrideCursor(); }
    } restore;
    m_results->SetAllRowsFetched(false);
    if (RunsOnThread()) {
        StartThread(TSQLThread::wkOpen, fetchAll, m_results->Model()->FetchBatch());
        return;
    }
    try {
        ibqSingle->Open(fetchAll);
    } catch (const std::exception& e) {
        if (ibqSingle->GetActive()) {
            DatasetOpened(&e);
            return;
        }
        // A statement that has a result set already ran on the server when its open failed: its
        // error is shown rather than running it a second time. Only a select that has nothing
        // to open is executed instead.
        bool hasResultset = true;
        try {
            hasResultset = ibqSingle->GetHasResultset();
        } catch (const std::exception&) {
        }
        if (hasResultset) {
            DatasetOpened(&e);
            return;
        }
        ExecuteStatement();
        return;
    }
    DatasetOpened(nullptr);
    RecordOnThisThread(ibqSingle);
}

// ---- cancelling and the running state --------------------------------------------------------

void TfrmEditSQL::CancelRun() {
    if (m_scriptPart->Running()) {
        // The script stops after the statement running now
        m_scriptPart->Cancel();
        return;
    }
    if (!m_running || !m_sqlThread) return;
    TScreenWaitScope wait;
    TSQLThread* thread = m_sqlThread.data();
    // The thread may still be inside Open or Execute whatever the cancel answered: the window
    // stops listening to the dataset first, then leaves it to the thread, which frees it when it
    // ends (or the window frees it here, when the thread is done with it already); the window
    // goes on with a new one
    thread->Cancel();
    m_abandoned.push_back(thread->Ended());
    TKLR_Dataset* left = ibqSingle;
    ReleaseDataset(false);
    if (!thread->LeaveStatement() && left && left == thread->Statement()) delete left;
    m_sqlThread = nullptr;
    if (!m_closing) {
        try {
            CreateDataset();
        } catch (const std::exception& e) {
            ShowStatementError(EditSQLExecuteErrorText(e));
        }
    }
    aPrepare->setChecked(false);
    LeaveRunningState();
    stbPanels[3]->setText(QStringLiteral("Statement cancelled"));
}

void TfrmEditSQL::EnterRunningState() {
    m_running = true;
    m_sqlThread = nullptr;
    for (QAction* a : {aRun, aRunAndFetchAll, aPrepare, aVisualQueryBuilder}) a->setEnabled(false);
    cbSingleAutoCommit->setEnabled(false);
    cbSelectConnection->setEnabled(false);
    m_results->UpdateResultCommands();
    bool canCancel = false;
    try {
        canCancel = ibqSingle && ibqSingle->CanCancel();
    } catch (const std::exception&) {
    }
    aCancel->setEnabled(canCancel);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmEditSQL::LeaveRunningState() {
    m_running = false;
    for (QAction* a : {aRun, aRunAndFetchAll, aPrepare, aVisualQueryBuilder}) a->setEnabled(true);
    cbSingleAutoCommit->setEnabled(true);
    cbSelectConnection->setEnabled(!m_conn->UsesCallersTransaction());
    m_results->UpdateResultCommands();
    aCancel->setEnabled(false);
    unsetCursor();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// ---- completion ------------------------------------------------------------------------------

void TfrmEditSQL::StatementExecuted(const std::exception* error) {
    // 1.
    LeaveRunningState();
    if (error) {
        ShowStatementError(EditSQLExecuteErrorText(*error));
        return;
    }
    try {
        // 2.
        m_endTime = QDateTime::currentDateTime();
        stbPanels[3]->setText(EDITSQL_ExecutedText(ibqSingle->GetRowsAffected(), m_prepareTimeText, m_runTimer.elapsed()));
        stbPanels[2]->clear();
        // 3.
        const TKLR_StatementType type = ibqSingle->GetStatementType();
        if (!m_runningPrepared && (type == stSelect || type == stInsert)) m_results->SelectBottomTab(btResult);
        // 4.
        if (m_conn->Type() == ctMSSQL) m_results->SetLastPlan(ibqSingle->GetMessages().Lines());
        m_results->ShowMessages();
    } catch (const std::exception& e) {
        ShowStatementError(EditSQLExecuteErrorText(e));
        return;
    }
    // 5.
    m_results->ShowPlanAndStatistics();
    // 6.
    memSingle->setFocus();
    m_conn->TransactionStatusChanged();
    // 7. the lists the statement touched follow it once its work is committed
    try {
        NoteDefinition(ibqSingle->GetSQL().Text(), ibqSingle->GetStatementType());
    } catch (const std::exception&) {
    }
    MarkCommittedDefinitions();
    FollowDefinitions(false);
}

void TfrmEditSQL::DatasetOpened(const std::exception* error) {
    // 1.
    LeaveRunningState();
    if (error) {
        ShowStatementError(EditSQLExecuteErrorText(*error));
        return;
    }
    try {
        // 2.
        m_endTime = QDateTime::currentDateTime();
        const int rows = ibqSingle->GetRowsAffected();
        stbPanels[3]->setText(EDITSQL_OpenedText(m_prepareTimeText, m_runTimer.elapsed(), rows));
        stbPanels[2]->setText(QStringLiteral("Fetched: %1").arg(rows));
        // 3.
        if (ibqSingle->GetActive()) {
            m_results->MakeColumnsEditable();
            m_results->ResizeResultColumns();
        }
        // The dataset's events seen while the statement ran on its thread
        if (m_countsStale) {
            m_countsStale = false;
            m_results->AfterScroll();
        }
        m_results->UpdateResultCommands();
        // 4.
        m_results->ShowMessages();
        m_results->SelectBottomTab(btResult);
    } catch (const std::exception& e) {
        ShowStatementError(EditSQLExecuteErrorText(e));
        return;
    }
    m_results->ShowPlanAndStatistics();
    memSingle->setFocus();
    m_conn->TransactionStatusChanged();
}

void TfrmEditSQL::ShowStatementError(const QString& message) {
    if (ibqSingle) Unprepare(true);
    // The timing of an earlier statement does not stand beside this one's error
    stbPanels[3]->clear();
    m_results->SelectBottomTab(btResult);
    m_results->SetLastPlan({});
    m_results->SetMessageColour(true);
    m_results->SetLastPlan(EDITSQL_ErrorLines(message));
    m_results->ShowMessages();
    m_results->SetMessageColour(true);
    m_results->UpdateResultCommands();
}

void TfrmEditSQL::PrepareToggle() {
    if (!pcSQL->isEnabled() || !ibqSingle || m_running) return;
    if (aPrepare->isChecked()) {
        Unprepare(false);
        m_params->Clear();
        return;
    }
    try {
        ConnectIfNeeded();
        PrepareStatementText();
        if (ibqSingle->GetSQL().Text().trimmed().isEmpty()) return;
        PrepareLiveOrReadOnly();
        aPrepare->setChecked(true);
        QString planError;
        const QString plan = IsInterBase(m_conn->Type()) ? ibqSingle->GetPlan() : PlanBeforeRun(Connection(), ibqSingle, planError);
        m_results->SetLastPlan(tvSplitLines(plan));
        // The plan page shows this statement's plan, not the one of the statement before
        m_results->ShowPlan(plan);
        if (!planError.isEmpty()) pnlPlanAnalyzer->setText(planError);
        stbPanels[3]->setText(QStringLiteral("Statement prepared!"));
        m_results->ShowMessages();
    } catch (const std::exception& e) {
        // Condensed by the same rule as a run's error: a one-line message is kept whole
        ShowStatementError(EditSQLExecuteErrorText(e));
    }
}

// ---- the dataset's events --------------------------------------------------------------------

void TfrmEditSQL::KLR_StatementEvent(IKLR_StatementEvent* event) {
    const TKLR_StatementEventType type = event->GetEventType();
    if (QThread::currentThread() != thread()) {
        // A statement thread's events: noted here, shown by the completion handler
        if (type == setAfterScroll || type == setOpen || type == setExecute) {
            QPointer<TfrmEditSQL> self(this);
            QMetaObject::invokeMethod(this, [self, type] {
                if (!self) return;
                if (self->m_running) {
                    self->m_countsStale = true;
                    return;
                }
                if (type == setAfterScroll) self->m_results->AfterScroll();
                else self->m_results->SetAllRowsFetched(false);
            }, Qt::QueuedConnection);
        }
        return;
    }
    if (type == setAfterScroll) {
        if (m_running) m_countsStale = true;
        else m_results->AfterScroll();
    } else if (type == setOpen || type == setExecute) {
        m_results->SetAllRowsFetched(false);
    }
}

// ---- connecting ------------------------------------------------------------------------------

void TfrmEditSQL::ConnectIfNeeded() {
    TKLR_Connection* c = Connection();
    if (!c || c->GetConnected() || m_connecting) return;
    m_connecting = true;
    QPointer<TfrmEditSQL> self(this);
    EnterRunningState();
    aCancel->setEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    std::unique_ptr<TConnectThread> thread(new TConnectThread(c));
    thread->start();
    // Polled often enough that the program never stands still for long while the server answers
    while (!thread->isFinished()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        thread->wait(10);
    }
    QApplication::restoreOverrideCursor();
    const QString error = thread->ErrorMessage();
    thread.reset();
    if (!self) return;
    if (!error.isEmpty()) TfrmMessage::Execute(error, mlError);
    LeaveRunningState();
    m_connecting = false;
}

// ---- query timeout ---------------------------------------------------------------------------

void TfrmEditSQL::SetQueryTimeout(int timeout) {
    aOptionsQueryTimeout->setText(EDITSQL_TimeoutCaption(timeout));
    const QString value = QString::number(timeout);
    if (ibqSingle) ibqSingle->SetProperty(QStringLiteral("TIMEOUT"), value);
    if (m_scriptPart->Executor()) m_scriptPart->Executor()->SetProperty(QStringLiteral("TIMEOUT"), value);
    m_queryTimeout = timeout;
}

bool TfrmEditSQL::ExecuteQueryTimeout(int& timeout) { return TfrmQueryTimeout::ExecuteQueryTimeout(timeout, this); }

// ---- following definitions -----------------------------------------------------------------

void TfrmEditSQL::NoteDefinition(const QString& sql, TKLR_StatementType type) {
    if (type == stRollbackTrans) {
        ForgetDefinitions();
        return;
    }
    const TDDLTouch touch = EDITSQL_DDLTouch(sql, type);
    if (touch.Touches) m_touches.push_back(touch);
}

bool TfrmEditSQL::WorkCommitted() {
    if (!m_conn->Transaction()) return true;
    try {
        return m_conn->Transaction()->GetAutoCommit() || !m_conn->Transaction()->GetInTransaction();
    } catch (const std::exception&) {
        return false;
    }
}

bool TfrmEditSQL::WorkWaitsForCommit(bool unknown) {
    if (!m_conn->Transaction()) return false;
    try {
        return !m_conn->Transaction()->GetAutoCommit() && (m_conn->Transaction()->GetInTransaction() || m_conn->Transaction()->GetActive());
    } catch (const std::exception&) {
        return unknown;
    }
}

void TfrmEditSQL::MarkCommittedDefinitions() {
    if (WorkCommitted()) m_committedTouches = m_touches.size();
}

void TfrmEditSQL::FollowDefinitions(bool all) {
    const size_t count = all ? m_touches.size() : std::min(m_committedTouches, m_touches.size());
    std::vector<TDDLTouch> touches(m_touches.begin(), m_touches.begin() + qsizetype(count));
    m_touches.erase(m_touches.begin(), m_touches.begin() + qsizetype(count));
    m_committedTouches = 0;
    if (!m_schema || touches.empty()) return;
    // Each list once, in the order the statements ran; a kind not known reads every list
    auto* schema = m_schema->GetImplementor() ? dynamic_cast<TKLR_Schema*>(m_schema->GetImplementor()) : nullptr;
    std::vector<TKLR_ObjectType> followed;
    for (const TDDLTouch& t : touches) {
        const bool again = std::find(followed.begin(), followed.end(), t.Kind) != followed.end();
        if (again && !(t.Alters && !t.Name.isEmpty())) continue;
        followed.push_back(t.Kind);
        try {
            if (schema) schema->FollowDefinition(t.Kind, t.Name, t.Alters);
            else if (t.Kind != otUnknown) m_schema->RefreshObjectList(t.Kind);
        } catch (const std::exception&) {
            // The statement's work stands; the list shows it once it is read again (Refresh List)
        }
    }
}

void TfrmEditSQL::ForgetDefinitions() {
    m_touches.resize(std::min(m_committedTouches, m_touches.size()));
}

// ---- the result grid -------------------------------------------------------------------------

void TfrmEditSQL::RestFetched(const std::exception* error) {
    LeaveRunningState();
    m_results->BindDataSource();
    if (error) {
        // The rows read before the failure stay; the message says why the rest is missing
        Prompter().MessageDlg(EditSQLExecuteErrorText(*error), mtError, mbOK, this);
        m_results->UpdateResultCommands();
        return;
    }
    try {
        m_results->GoToLastRow();
        m_results->ResizeResultColumns();
    } catch (const std::exception& e) {
        Prompter().MessageDlg(EditSQLExecuteErrorText(e), mtError, mbOK, this);
    }
    m_results->UpdateResultCommands();
}

bool TfrmEditSQL::FetchMoreOnThread(int rows) {
    if (!ibqSingle || !RunsOnThread()) return false;
    // Rows asked for again while a batch is on its way come with it
    if (m_running || m_fetchMorePending) return true;
    KDataSet* ds = ibqSingle->GetDataSet();
    if (!ds || !ds->Active() || ds->AllFetched() || ds->UniDirectional()) return false;
    m_fetchMorePending = true;
    QPointer<TfrmEditSQL> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, rows] {
            if (self) self->StartFetchMore(rows);
        },
        Qt::QueuedConnection);
    return true;
}

void TfrmEditSQL::StartFetchMore(int rows) {
    m_fetchMorePending = false;
    if (m_running || m_closing || !ibqSingle || !RunsOnThread()) return;
    KDataSet* ds = ibqSingle->GetDataSet();
    if (!ds || !ds->Active() || ds->AllFetched() || ds->UniDirectional() || m_results->Model()->DataSet() != ds) return;
    StartThread(TSQLThread::wkFetchMore, false, rows);
}

void TfrmEditSQL::MoreFetched(const std::exception* error) {
    LeaveRunningState();
    m_results->AfterScroll();
    // The rows read before a failure stay; the message says why no more came
    if (error) Prompter().MessageDlg(EditSQLExecuteErrorText(*error), mtError, mbOK, this);
}

// ---- the parameters tab's steps of a run ---------------------------------------------------------

void TfrmEditSQL::ibqSingleAfterPrepare(TKLR_Statement* statement) {
    if (m_results->PlanFrame()) {
        try {
            m_results->PlanFrame()->AnalyzePlan(statement->GetPlan());
        } catch (const std::exception&) {
            // a plan the frame cannot read leaves it as it was
        }
    }
    if (m_params->TakePrepared(statement) > 0) m_results->SelectBottomTab(btParameters);
}

bool TfrmEditSQL::SendParams() {
    const QString error = m_params->Send(ibqSingle);
    if (error.isEmpty()) return true;
    TfrmMessage::Execute(error, mlError);
    stbPanels[3]->setText(error);
    return false;
}

void TfrmEditSQL::CreateDataset() {
    ibqSingle = KLR_GetDataset(Connection());
    ibqSingle->SetBLOBEditingName(QStringLiteral("SQL Editor"));
    ibqSingle->SetBLOBEditingEnabled(true);
    ibqSingle->SetServerOutputToConnection(true);
    ibqSingle->SetLibraryOption(true);
    ibqSingle->SetTransaction(m_conn->Transaction());
    // The parameter grid is filled by later work; here a prepared statement with parameters
    // shows the "Parameters" tab
    QPointer<TfrmEditSQL> self(this);
    ibqSingle->OnAfterPrepare = [self](TKLR_Statement* statement) {
        if (QThread::currentThread() != qApp->thread() || !self) return;
        try {
            self->ibqSingleAfterPrepare(statement);
        } catch (const std::exception&) {
        }
    };
    ibqSingle->RegisterListener(this);
    m_listening = true;
    ibqSingle->SetRequestLive(!m_conn->ReadOnlySource());
    // Statistics of each run when a frame shows them
    if (m_results->StatisticsFrame()) ibqSingle->SetProperty(QStringLiteral("STATISTICS"), QStringLiteral("1"));
    if (m_queryTimeout != -1 || aOptionsQueryTimeout->isEnabled())
        ibqSingle->SetProperty(QStringLiteral("TIMEOUT"), QString::number(m_queryTimeout));
    m_results->BindDataSource();
}

void TfrmEditSQL::ReleaseDataset(bool freeIt) {
    if (!ibqSingle) return;
    m_results->UnbindDataSource();
    if (m_listening) ibqSingle->UnregisterListener(this);
    m_listening = false;
    ibqSingle->OnAfterPrepare = nullptr;
    if (freeIt) delete ibqSingle;
    ibqSingle = nullptr;
}

void TfrmEditSQL::SetupTimeoutAndLive() {
    KLR_ASSERT(Connection(), "fEditSQL", "No connection for the timeout and live options");
    aOptionsQueryTimeout->setEnabled(Connection()->SupportsFeature(4));
    SetQueryTimeout(0);
    if (m_conn->Type() == ctNexusDB) {
        aOptionsRequestLive->setChecked(EDITSQL_IntSetting(QStringLiteral("NexusDBRequestLive"), 1) != 0);
        SetQueryTimeout(EDITSQL_IntSetting(QStringLiteral("NexusDBTimeout"), -1));
    }
    // A read-only source's results are never live
    aOptionsRequestLive->setEnabled(!m_conn->ReadOnlySource());
}

std::vector<std::shared_future<void>> TfrmEditSQL::TakeAbandonedThreads() {
    std::vector<std::shared_future<void>> ends;
    ends.swap(m_abandoned);
    return ends;
}

bool TfrmEditSQL::WaitForAbandonedThreads() {
    // A statement a cancel left still works on the connection: it ends before the connection
    // goes. Events go on meanwhile, with the window's commands closed to them; the window may be
    // gone when the wait ends.
    auto pending = [this] {
        for (const std::shared_future<void>& f : m_abandoned)
            if (f.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return true;
        return false;
    };
    if (!pending()) {
        m_abandoned.clear();
        return true;
    }
    QPointer<TfrmEditSQL> self(this);
    const bool wasEnabled = pcSQL->isEnabled();
    pcSQL->setEnabled(false);
    while (self && pending()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
        QThread::msleep(5);
    }
    if (!self) return false;
    pcSQL->setEnabled(wasEnabled);
    m_abandoned.clear();
    return true;
}

TSQLThread* TfrmEditSQL::SQLThread() const { return m_sqlThread.data(); }
