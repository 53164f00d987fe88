// The SQL editor's execution (uEditSQLExecution.h): the statement text, preparing, running on the
// main thread or on a statement thread, cancelling, the completion handlers, errors, the dataset's
// events, connecting, the query timeout and the definitions followed.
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
#include "uEditSQLExecution.h"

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
#include "uKLR_ErrorText.h"

namespace {

bool IsInterBase(TKLR_ConnectionType type) { return type == ctInterBase || type == ctFirebird; }

// The plan of a prepared statement on a connection other than InterBase's, where the connection
// reads plans (feature 3: MySQL asks the server's EXPLAIN); empty elsewhere, and with the reason
// in `error` when it could not be read
QString PlanBeforeRun(TKLR_Connection* connection, TKLR_Dataset* statement, QString& error) {
    if (!connection || !statement || !connection->SupportsFeature(3)) return QString();
    try {
        return statement->GetPlan();
    } catch (const std::exception& e) {
        error = KLR_ErrorText(e);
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

TEditSQLExecution::TEditSQLExecution(TfrmEditSQL& window) : QObject(&window), m_w(window) {
    setObjectName(QStringLiteral("Execution"));
}

// ---- the statement text ----------------------------------------------------------------------

QString TEditSQLExecution::GetCurrentStatementText() const {
    int line = 0, col = 0;
    m_w.memSingle->getCursorPosition(&line, &col);
    return EDITSQL_CurrentStatementText(m_w.memSingle->GetLines(), m_w.memSingle->selectedText(), line,
                                        m_w.aOptionsEmptyLineSeparator->isChecked());
}

void TEditSQLExecution::PrepareStatementText() {
    // 1.
    if (m_w.ibqSingle->GetActive()) m_w.ibqSingle->Close();
    m_w.ibqSingle->Unprepare();
    m_w.stbPanels[2]->clear();
    m_w.m_results->SetLastPlan({});
    m_w.memMessages->clear();
    m_w.m_results->SetMessageColour(false);
    // 2.
    const QString text = GetCurrentStatementText();
    m_w.m_results->SelectBottomTab(TfrmEditSQL::btResult);
    // 3.
    if (text.trimmed() != m_w.ibqSingle->GetSQL().Text().trimmed() && !text.trimmed().isEmpty()) {
        m_w.m_pages->AddToHistory(text, m_w.m_conn->Type() == ctMySQL);
    }
    // 4. and 5.
    KStringList sql;
    sql.SetText(EDITSQL_PreparedText(text, m_w.m_conn->Type() == ctMSSQL));
    m_w.ibqSingle->SetSQL(sql);
    m_w.ibqSingle->SetRequestLive(!m_w.m_conn->ReadOnlySource() && (IsInterBase(m_w.m_conn->Type()) || m_w.aOptionsRequestLive->isChecked()));
}

// ---- running ---------------------------------------------------------------------------------

void TEditSQLExecution::Run(bool fetchAll) {
    if (!m_w.Connection() || m_running) return;
    // A completion list or one about to open has nothing more to offer the text that runs
    for (TSyntaxMemo* memo : {m_w.memSingle, m_w.memScript}) {
        memo->CodeCompletionTimer()->stop();
        memo->CloseCompletion();
    }
    if (!m_w.ibqSingle && !m_w.ScriptPageActive()) return;
    if (m_w.ScriptPageActive()) {
        m_w.ExecuteScript();
        return;
    }
    ExecuteCurrent(fetchAll || m_w.aOptionsFetchAll->isChecked());
}

void TEditSQLExecution::Unprepare(bool quiet) {
    try {
        m_w.ibqSingle->Unprepare();
    } catch (const std::exception&) {
        // nothing is prepared on a lost connection either
    }
    m_w.aPrepare->setChecked(false);
    if (!quiet) {
        m_w.stbPanels[3]->setText(QStringLiteral("Statement unprepared!"));
        m_w.m_results->SelectBottomTab(TfrmEditSQL::btResult);
    }
}

void TEditSQLExecution::ExecuteCurrent(bool fetchAll) {
    try {
        // 1. A prepared statement whose text changed is prepared anew; the text is compared after
        // the same rewriting it had when it was set
        if (m_w.aPrepare->isChecked()) {
            const QString now = EDITSQL_PreparedText(GetCurrentStatementText(), m_w.m_conn->Type() == ctMSSQL).trimmed();
            if (now != m_w.ibqSingle->GetSQL().Text().trimmed()) Unprepare(false);
        }
        if (m_w.aPrepare->isChecked()) {
            // 2. the prepared statement runs with the values of the parameter grid; a value
            // that cannot be used stops the run before anything executes
            m_runningPrepared = true;
            if (!SendParams()) return;
        } else {
            // 3.
            m_runningPrepared = false;
            ConnectIfNeeded();
            if (!m_w.ibqSingle) return;
            PrepareStatementText();
            if (m_w.ibqSingle->GetSQL().Text().trimmed().isEmpty()) return;
            // 4.
            PrepareLiveOrReadOnly();
            m_w.stbPanels[3]->setText(QStringLiteral("Prepared in %1").arg(m_prepareTimeText));
            // 5.
            if (m_w.ibqSingle->GetParamCount() > 0) {
                m_w.aPrepare->setChecked(true);
                QString planError;
                m_w.m_results->ShowPlan(IsInterBase(m_w.m_conn->Type()) ? m_w.ibqSingle->GetPlan() : PlanBeforeRun(m_w.Connection(), m_w.ibqSingle, planError));
                if (!planError.isEmpty()) m_w.pnlPlanAnalyzer->setText(planError);
                m_w.m_results->SelectBottomTab(TfrmEditSQL::btParameters);
                return;
            }
        }
        // 6.
        {
            TScreenWaitScope wait;
            if (m_w.ibqSingle->GetActive()) m_w.ibqSingle->Close();
            m_startTime = QDateTime::currentDateTime();
            m_runTimer.start();
            m_w.m_results->SetLastPlan(IsInterBase(m_w.m_conn->Type()) ? tvSplitLines(m_w.ibqSingle->GetPlan()) : QStringList());
        }
        if (m_w.ibqSingle->GetStatementType() == stSelect) OpenStatement(fetchAll);
        else ExecuteStatement();
    } catch (const std::exception& e) {
        // 8.
        if (m_running) LeaveRunningState();
        ShowStatementError(KLR_ErrorText(e));
    }
}

void TEditSQLExecution::PrepareLiveOrReadOnly() {
    m_w.tsgResults->setProperty("DataSetMode", 1);
    QElapsedTimer timer;
    timer.start();
    try {
        TScreenWaitScope wait;
        m_w.ibqSingle->Prepare();
        m_prepareTimeText = SQLSIMPLE_DurationText(timer.elapsed());
    } catch (const std::exception& e) {
        if (!KLR_ErrorText(e).toUpper().contains(QLatin1String("INVALID KEYLINKS"))) throw;
        // A result that cannot be edited (an aggregate, a join) is prepared read-only. The second
        // prepare is not timed: the time shown is the first one's
        m_prepareTimeText = SQLSIMPLE_DurationText(timer.elapsed());
        m_w.tsgResults->setProperty("DataSetMode", 3);
        m_w.ibqSingle->SetRequestLive(false);
        TScreenWaitScope wait;
        m_w.ibqSingle->Prepare();
    }
}

bool TEditSQLExecution::RunsOnThread() {
    return m_w.Connection() && EDITSQL_RunsOnThread(m_w.m_conn->Type(), m_w.m_conn->IsClone(), m_w.Connection()->GetThreadSafe());
}

void TEditSQLExecution::StartThread(int work, bool fetchAll, int rows) {
    EnterRunningState();
    // The grid goes on showing the rows it has while the next ones are read
    const bool more = work == TSQLThread::wkFetchMore;
    if (!more) m_w.m_results->UnbindDataSource();
    auto* thread = new TSQLThread(m_w.ibqSingle, TSQLThread::TWork(work), fetchAll, rows);
    QPointer<TEditSQLExecution> self(this);
    thread->StillCurrent = [self](TSQLThread* t) { return self && self->m_sqlThread.data() == t && self->m_running; };
    thread->BindDataSource = [self] {
        if (self) self->m_w.m_results->BindDataSource();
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

void TEditSQLExecution::ExecuteStatement() {
    // 1.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    struct TRestore {
        ~TRestore() { QApplication::restoreOverrideCursor(); }
    } restore;
    if (m_w.m_conn->Transaction() && !m_w.m_conn->Transaction()->GetInTransaction() && !m_w.m_conn->Transaction()->GetAutoCommit()) m_w.m_conn->Transaction()->StartTransaction();
    m_w.m_results->SetAllRowsFetched(false);
    // 2.
    if (RunsOnThread()) {
        StartThread(TSQLThread::wkExecute, false);
        return;
    }
    // 3.
    TKLR_Connection* c = m_w.ibqSingle->BoundConnection();
    if (c && !c->GetConnected()) c->Connect();
    m_w.ibqSingle->Execute();
    if (m_w.ibqSingle->GetHasResultset()) DatasetOpened(nullptr);
    else StatementExecuted(nullptr);
    RecordOnThisThread(m_w.ibqSingle);
}

void TEditSQLExecution::OpenStatement(bool fetchAll) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
    struct TRestore {
        ~TRestore() { QApplication::restoreOverrideCursor(); }
    } restore;
    m_w.m_results->SetAllRowsFetched(false);
    if (RunsOnThread()) {
        StartThread(TSQLThread::wkOpen, fetchAll, m_w.m_results->Model()->FetchBatch());
        return;
    }
    try {
        m_w.ibqSingle->Open(fetchAll);
    } catch (const std::exception& e) {
        if (m_w.ibqSingle->GetActive()) {
            DatasetOpened(&e);
            return;
        }
        // A statement that has a result set already ran on the server when its open failed: its
        // error is shown rather than running it a second time. Only a select that has nothing
        // to open is executed instead.
        bool hasResultset = true;
        try {
            hasResultset = m_w.ibqSingle->GetHasResultset();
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
    RecordOnThisThread(m_w.ibqSingle);
}

// ---- cancelling and the running state --------------------------------------------------------

void TEditSQLExecution::CancelRun() {
    if (m_w.m_scriptPart->Running()) {
        // The script stops after the statement running now
        m_w.m_scriptPart->Cancel();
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
    TKLR_Dataset* left = m_w.ibqSingle;
    ReleaseDataset(false);
    if (!thread->LeaveStatement() && left && left == thread->Statement()) delete left;
    m_sqlThread = nullptr;
    if (!m_w.m_closing) {
        try {
            CreateDataset();
        } catch (const std::exception& e) {
            ShowStatementError(KLR_ErrorText(e));
        }
    }
    m_w.aPrepare->setChecked(false);
    LeaveRunningState();
    m_w.stbPanels[3]->setText(QStringLiteral("Statement cancelled"));
}

void TEditSQLExecution::EnterRunningState() {
    m_running = true;
    m_sqlThread = nullptr;
    for (QAction* a : {m_w.aRun, m_w.aRunAndFetchAll, m_w.aPrepare, m_w.aVisualQueryBuilder}) a->setEnabled(false);
    m_w.cbSingleAutoCommit->setEnabled(false);
    m_w.cbSelectConnection->setEnabled(false);
    m_w.m_results->UpdateResultCommands();
    bool canCancel = false;
    try {
        canCancel = m_w.ibqSingle && m_w.ibqSingle->CanCancel();
    } catch (const std::exception&) {
    }
    m_w.aCancel->setEnabled(canCancel);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TEditSQLExecution::LeaveRunningState() {
    m_running = false;
    for (QAction* a : {m_w.aRun, m_w.aRunAndFetchAll, m_w.aPrepare, m_w.aVisualQueryBuilder}) a->setEnabled(true);
    m_w.cbSingleAutoCommit->setEnabled(true);
    m_w.cbSelectConnection->setEnabled(!m_w.m_conn->UsesCallersTransaction());
    m_w.m_results->UpdateResultCommands();
    m_w.aCancel->setEnabled(false);
    m_w.unsetCursor();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// ---- completion ------------------------------------------------------------------------------

void TEditSQLExecution::StatementExecuted(const std::exception* error) {
    // 1.
    LeaveRunningState();
    if (error) {
        ShowStatementError(KLR_ErrorText(*error));
        return;
    }
    try {
        // 2.
        m_endTime = QDateTime::currentDateTime();
        m_w.stbPanels[3]->setText(EDITSQL_ExecutedText(m_w.ibqSingle->GetRowsAffected(), m_prepareTimeText, m_runTimer.elapsed()));
        m_w.stbPanels[2]->clear();
        // 3.
        const TKLR_StatementType type = m_w.ibqSingle->GetStatementType();
        if (!m_runningPrepared && (type == stSelect || type == stInsert)) m_w.m_results->SelectBottomTab(TfrmEditSQL::btResult);
        // 4.
        if (m_w.m_conn->Type() == ctMSSQL) m_w.m_results->SetLastPlan(m_w.ibqSingle->GetMessages().Lines());
        m_w.m_results->ShowMessages();
    } catch (const std::exception& e) {
        ShowStatementError(KLR_ErrorText(e));
        return;
    }
    // 5.
    m_w.m_results->ShowPlanAndStatistics();
    // 6.
    m_w.memSingle->setFocus();
    m_w.m_conn->TransactionStatusChanged();
    // 7. the lists the statement touched follow it once its work is committed
    try {
        NoteDefinition(m_w.ibqSingle->GetSQL().Text(), m_w.ibqSingle->GetStatementType());
    } catch (const std::exception&) {
    }
    MarkCommittedDefinitions();
    FollowDefinitions(false);
}

void TEditSQLExecution::DatasetOpened(const std::exception* error) {
    // 1.
    LeaveRunningState();
    if (error) {
        ShowStatementError(KLR_ErrorText(*error));
        return;
    }
    try {
        // 2.
        m_endTime = QDateTime::currentDateTime();
        const int rows = m_w.ibqSingle->GetRowsAffected();
        m_w.stbPanels[3]->setText(EDITSQL_OpenedText(m_prepareTimeText, m_runTimer.elapsed(), rows));
        m_w.stbPanels[2]->setText(QStringLiteral("Fetched: %1").arg(rows));
        // 3.
        if (m_w.ibqSingle->GetActive()) {
            m_w.m_results->MakeColumnsEditable();
            m_w.m_results->ResizeResultColumns();
        }
        // The dataset's events seen while the statement ran on its thread
        if (m_countsStale) {
            m_countsStale = false;
            m_w.m_results->AfterScroll();
        }
        m_w.m_results->UpdateResultCommands();
        // 4.
        m_w.m_results->ShowMessages();
        m_w.m_results->SelectBottomTab(TfrmEditSQL::btResult);
    } catch (const std::exception& e) {
        ShowStatementError(KLR_ErrorText(e));
        return;
    }
    m_w.m_results->ShowPlanAndStatistics();
    m_w.memSingle->setFocus();
    m_w.m_conn->TransactionStatusChanged();
}

void TEditSQLExecution::ShowStatementError(const QString& message) {
    if (m_w.ibqSingle) Unprepare(true);
    // The timing of an earlier statement does not stand beside this one's error
    m_w.stbPanels[3]->clear();
    m_w.m_results->SelectBottomTab(TfrmEditSQL::btResult);
    m_w.m_results->SetLastPlan({});
    m_w.m_results->SetMessageColour(true);
    m_w.m_results->SetLastPlan(EDITSQL_ErrorLines(message));
    m_w.m_results->ShowMessages();
    m_w.m_results->SetMessageColour(true);
    m_w.m_results->UpdateResultCommands();
}

void TEditSQLExecution::PrepareToggle() {
    if (!m_w.pcSQL->isEnabled() || !m_w.ibqSingle || m_running) return;
    if (m_w.aPrepare->isChecked()) {
        Unprepare(false);
        m_w.m_params->Clear();
        return;
    }
    try {
        ConnectIfNeeded();
        PrepareStatementText();
        if (m_w.ibqSingle->GetSQL().Text().trimmed().isEmpty()) return;
        PrepareLiveOrReadOnly();
        m_w.aPrepare->setChecked(true);
        QString planError;
        const QString plan = IsInterBase(m_w.m_conn->Type()) ? m_w.ibqSingle->GetPlan() : PlanBeforeRun(m_w.Connection(), m_w.ibqSingle, planError);
        m_w.m_results->SetLastPlan(tvSplitLines(plan));
        // The plan page shows this statement's plan, not the one of the statement before
        m_w.m_results->ShowPlan(plan);
        if (!planError.isEmpty()) m_w.pnlPlanAnalyzer->setText(planError);
        m_w.stbPanels[3]->setText(QStringLiteral("Statement prepared!"));
        m_w.m_results->ShowMessages();
    } catch (const std::exception& e) {
        // Condensed by the same rule as a run's error: a one-line message is kept whole
        ShowStatementError(KLR_ErrorText(e));
    }
}

// ---- the dataset's events --------------------------------------------------------------------

void TEditSQLExecution::StatementEvent(IKLR_StatementEvent* event) {
    const TKLR_StatementEventType type = event->GetEventType();
    if (QThread::currentThread() != thread()) {
        // A statement thread's events: noted here, shown by the completion handler
        if (type == setAfterScroll || type == setOpen || type == setExecute) {
            QPointer<TEditSQLExecution> self(this);
            QMetaObject::invokeMethod(this, [self, type] {
                if (!self) return;
                if (self->m_running) {
                    self->m_countsStale = true;
                    return;
                }
                if (type == setAfterScroll) self->m_w.m_results->AfterScroll();
                else self->m_w.m_results->SetAllRowsFetched(false);
            }, Qt::QueuedConnection);
        }
        return;
    }
    if (type == setAfterScroll) {
        if (m_running) m_countsStale = true;
        else m_w.m_results->AfterScroll();
    } else if (type == setOpen || type == setExecute) {
        m_w.m_results->SetAllRowsFetched(false);
    }
}

// ---- connecting ------------------------------------------------------------------------------

void TEditSQLExecution::ConnectIfNeeded() {
    TKLR_Connection* c = m_w.Connection();
    if (!c || c->GetConnected() || m_connecting) return;
    m_connecting = true;
    QPointer<TEditSQLExecution> self(this);
    EnterRunningState();
    m_w.aCancel->setEnabled(false);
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

void TEditSQLExecution::SetQueryTimeout(int timeout) {
    m_w.aOptionsQueryTimeout->setText(EDITSQL_TimeoutCaption(timeout));
    const QString value = QString::number(timeout);
    if (m_w.ibqSingle) m_w.ibqSingle->SetProperty(QStringLiteral("TIMEOUT"), value);
    if (m_w.m_scriptPart->Executor()) m_w.m_scriptPart->Executor()->SetProperty(QStringLiteral("TIMEOUT"), value);
    m_queryTimeout = timeout;
}

bool TEditSQLExecution::ExecuteQueryTimeout(int& timeout) { return TfrmQueryTimeout::ExecuteQueryTimeout(timeout, &m_w); }

// ---- following definitions -----------------------------------------------------------------

void TEditSQLExecution::NoteDefinition(const QString& sql, TKLR_StatementType type) {
    if (type == stRollbackTrans) {
        ForgetDefinitions();
        return;
    }
    const TDDLTouch touch = EDITSQL_DDLTouch(sql, type);
    if (touch.Touches) m_touches.push_back(touch);
}

bool TEditSQLExecution::WorkCommitted() {
    if (!m_w.m_conn->Transaction()) return true;
    try {
        return m_w.m_conn->Transaction()->GetAutoCommit() || !m_w.m_conn->Transaction()->GetInTransaction();
    } catch (const std::exception&) {
        return false;
    }
}

bool TEditSQLExecution::WorkWaitsForCommit(bool unknown) {
    if (!m_w.m_conn->Transaction()) return false;
    try {
        return !m_w.m_conn->Transaction()->GetAutoCommit() && (m_w.m_conn->Transaction()->GetInTransaction() || m_w.m_conn->Transaction()->GetActive());
    } catch (const std::exception&) {
        return unknown;
    }
}

void TEditSQLExecution::MarkCommittedDefinitions() {
    if (WorkCommitted()) m_committedTouches = m_touches.size();
}

void TEditSQLExecution::FollowDefinitions(bool all) {
    const size_t count = all ? m_touches.size() : std::min(m_committedTouches, m_touches.size());
    std::vector<TDDLTouch> touches(m_touches.begin(), m_touches.begin() + qsizetype(count));
    m_touches.erase(m_touches.begin(), m_touches.begin() + qsizetype(count));
    m_committedTouches = 0;
    if (!m_w.m_schema || touches.empty()) return;
    // Each list once, in the order the statements ran; a kind not known reads every list
    auto* schema = m_w.m_schema->GetImplementor() ? dynamic_cast<TKLR_Schema*>(m_w.m_schema->GetImplementor()) : nullptr;
    std::vector<TKLR_ObjectType> followed;
    for (const TDDLTouch& t : touches) {
        const bool again = std::find(followed.begin(), followed.end(), t.Kind) != followed.end();
        if (again && !(t.Alters && !t.Name.isEmpty())) continue;
        followed.push_back(t.Kind);
        try {
            if (schema) schema->FollowDefinition(t.Kind, t.Name, t.Alters);
            else if (t.Kind != otUnknown) m_w.m_schema->RefreshObjectList(t.Kind);
        } catch (const std::exception&) {
            // The statement's work stands; the list shows it once it is read again (Refresh List)
        }
    }
}

void TEditSQLExecution::ClearDefinitions() {
    m_touches.clear();
    m_committedTouches = 0;
}

void TEditSQLExecution::ForgetDefinitions() {
    m_touches.resize(std::min(m_committedTouches, m_touches.size()));
}

// ---- the result grid -------------------------------------------------------------------------

void TEditSQLExecution::RestFetched(const std::exception* error) {
    LeaveRunningState();
    m_w.m_results->BindDataSource();
    if (error) {
        // The rows read before the failure stay; the message says why the rest is missing
        Prompter().MessageDlg(KLR_ErrorText(*error), mtError, mbOK, &m_w);
        m_w.m_results->UpdateResultCommands();
        return;
    }
    try {
        m_w.m_results->GoToLastRow();
        m_w.m_results->ResizeResultColumns();
    } catch (const std::exception& e) {
        Prompter().MessageDlg(KLR_ErrorText(e), mtError, mbOK, &m_w);
    }
    m_w.m_results->UpdateResultCommands();
}

void TEditSQLExecution::FetchRestOnThread() {
    m_runTimer.start();
    StartThread(TSQLThread::wkFetchAll, true);
}

bool TEditSQLExecution::FetchMoreOnThread(int rows) {
    if (!m_w.ibqSingle || !RunsOnThread()) return false;
    // Rows asked for again while a batch is on its way come with it
    if (m_running || m_fetchMorePending) return true;
    KDataSet* ds = m_w.ibqSingle->GetDataSet();
    if (!ds || !ds->Active() || ds->AllFetched() || ds->UniDirectional()) return false;
    m_fetchMorePending = true;
    QPointer<TEditSQLExecution> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, rows] {
            if (self) self->StartFetchMore(rows);
        },
        Qt::QueuedConnection);
    return true;
}

void TEditSQLExecution::StartFetchMore(int rows) {
    m_fetchMorePending = false;
    if (m_running || m_w.m_closing || !m_w.ibqSingle || !RunsOnThread()) return;
    KDataSet* ds = m_w.ibqSingle->GetDataSet();
    if (!ds || !ds->Active() || ds->AllFetched() || ds->UniDirectional() || m_w.m_results->Model()->DataSet() != ds) return;
    StartThread(TSQLThread::wkFetchMore, false, rows);
}

void TEditSQLExecution::MoreFetched(const std::exception* error) {
    LeaveRunningState();
    m_w.m_results->AfterScroll();
    // The rows read before a failure stay; the message says why no more came
    if (error) Prompter().MessageDlg(KLR_ErrorText(*error), mtError, mbOK, &m_w);
}

// ---- the parameters tab's steps of a run ---------------------------------------------------------

void TEditSQLExecution::ibqSingleAfterPrepare(TKLR_Statement* statement) {
    if (m_w.m_results->PlanFrame()) {
        try {
            m_w.m_results->PlanFrame()->AnalyzePlan(statement->GetPlan());
        } catch (const std::exception&) {
            // a plan the frame cannot read leaves it as it was
        }
    }
    if (m_w.m_params->TakePrepared(statement) > 0) m_w.m_results->SelectBottomTab(TfrmEditSQL::btParameters);
}

bool TEditSQLExecution::SendParams() {
    const QString error = m_w.m_params->Send(m_w.ibqSingle);
    if (error.isEmpty()) return true;
    TfrmMessage::Execute(error, mlError);
    m_w.stbPanels[3]->setText(error);
    return false;
}

void TEditSQLExecution::CreateDataset() {
    m_w.ibqSingle = KLR_GetDataset(m_w.Connection());
    m_w.ibqSingle->SetBLOBEditingName(QStringLiteral("SQL Editor"));
    m_w.ibqSingle->SetBLOBEditingEnabled(true);
    m_w.ibqSingle->SetServerOutputToConnection(true);
    m_w.ibqSingle->SetLibraryOption(true);
    m_w.ibqSingle->SetTransaction(m_w.m_conn->Transaction());
    // The parameter grid is filled by later work; here a prepared statement with parameters
    // shows the "Parameters" tab
    QPointer<TEditSQLExecution> self(this);
    m_w.ibqSingle->OnAfterPrepare = [self](TKLR_Statement* statement) {
        if (QThread::currentThread() != qApp->thread() || !self) return;
        try {
            self->ibqSingleAfterPrepare(statement);
        } catch (const std::exception&) {
        }
    };
    m_w.ibqSingle->RegisterListener(&m_w);
    m_listening = true;
    m_w.ibqSingle->SetRequestLive(!m_w.m_conn->ReadOnlySource());
    // Statistics of each run when a frame shows them
    if (m_w.m_results->StatisticsFrame()) m_w.ibqSingle->SetProperty(QStringLiteral("STATISTICS"), QStringLiteral("1"));
    if (m_queryTimeout != -1 || m_w.aOptionsQueryTimeout->isEnabled())
        m_w.ibqSingle->SetProperty(QStringLiteral("TIMEOUT"), QString::number(m_queryTimeout));
    m_w.m_results->BindDataSource();
}

void TEditSQLExecution::ReleaseDataset(bool freeIt) {
    if (!m_w.ibqSingle) return;
    m_w.m_results->UnbindDataSource();
    if (m_listening) m_w.ibqSingle->UnregisterListener(&m_w);
    m_listening = false;
    m_w.ibqSingle->OnAfterPrepare = nullptr;
    if (freeIt) delete m_w.ibqSingle;
    m_w.ibqSingle = nullptr;
}

void TEditSQLExecution::SetupTimeoutAndLive() {
    KLR_ASSERT(m_w.Connection(), "fEditSQL", "No connection for the timeout and live options");
    m_w.aOptionsQueryTimeout->setEnabled(m_w.Connection()->SupportsFeature(4));
    SetQueryTimeout(0);
    if (m_w.m_conn->Type() == ctNexusDB) {
        m_w.aOptionsRequestLive->setChecked(EDITSQL_IntSetting(QStringLiteral("NexusDBRequestLive"), 1) != 0);
        SetQueryTimeout(EDITSQL_IntSetting(QStringLiteral("NexusDBTimeout"), -1));
    }
    // A read-only source's results are never live
    m_w.aOptionsRequestLive->setEnabled(!m_w.m_conn->ReadOnlySource());
}

std::vector<std::shared_future<void>> TEditSQLExecution::TakeAbandonedThreads() {
    std::vector<std::shared_future<void>> ends;
    ends.swap(m_abandoned);
    return ends;
}

bool TEditSQLExecution::WaitForAbandonedThreads() {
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
    QPointer<TEditSQLExecution> self(this);
    const bool wasEnabled = m_w.pcSQL->isEnabled();
    m_w.pcSQL->setEnabled(false);
    while (self && pending()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
        QThread::msleep(5);
    }
    if (!self) return false;
    m_w.pcSQL->setEnabled(wasEnabled);
    m_abandoned.clear();
    return true;
}

TSQLThread* TEditSQLExecution::SQLThread() const { return m_sqlThread.data(); }
