#include "uEditSQLThreads.h"

#include <QtCore/QCoreApplication>

#include "uKLR_CallLock.h"
#include "uKLR_Connection.h"
#include "uKLR_DataSet.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"
#include "uRecorder.h"

namespace {

std::atomic<int> g_running{0};
std::atomic<QThread*> g_lastHandOver{nullptr};

void EditSQLThreadsRecord(TKLR_Dataset* statement) {
    try {
        if (TKLR_Connection* c = statement->BoundConnection())
            RecorderManager()->RecordStatement(c, statement->GetSQL(), statement->GetStatementType(), true);
    } catch (const std::exception&) {
        // a recorder that cannot write does not undo a statement that ran
    }
}

}  // namespace

const QString EDITSQL_BUSY_TEXT = QStringLiteral("The connection is busy with a statement of the SQL editor.");

// ---- TSQLThread -----------------------------------------------------------------------------

TSQLThread::TSQLThread(TKLR_Dataset* statement, TWork work, bool fetchAll, int rows)
    : m_statement(statement), m_work(work), m_fetchAll(fetchAll), m_rows(rows), m_ended(m_endPromise.get_future().share()) {
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TSQLThread::~TSQLThread() { wait(); }

void TSQLThread::Start() {
    ++g_running;
    start();
}

bool TSQLThread::Cancel() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cancelled = true;
    try {
        return m_statement && m_statement->CancelStatement();
    } catch (const std::exception&) {
        return false;
    }
}

bool TSQLThread::LeaveStatement() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_statementDone) return false;
    m_freeStatement = true;
    return true;
}

QThread* TSQLThread::LastHandOverThread() { return g_lastHandOver.load(); }
int TSQLThread::Running() { return g_running.load(); }

void TSQLThread::WaitForAll() {
    while (g_running.load() > 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TSQLThread::Call(const THandler& handler, const std::exception_ptr& error) {
    if (!handler) return;
    if (!error) {
        handler(nullptr);
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        handler(&e);
    } catch (...) {
        const Exception unknown(QStringLiteral("Unknown error"));
        handler(&unknown);
    }
}

void TSQLThread::HandOver(const std::function<void()>& f) {
    KLR_SyncOnMainThread([this, &f] {
        g_lastHandOver = QThread::currentThread();
        if (m_cancelled.load() || (StillCurrent && !StillCurrent(this))) return;
        f();
    });
}

void TSQLThread::RunWork() {
    // The connection is this thread's while the statement is at the server
    TKLR_Connection* connection = m_statement->BoundConnection();
    KLR_BusyScope busy(connection ? connection->GetCallLock() : nullptr, EDITSQL_BUSY_TEXT);
    switch (m_work) {
    case wkOpen:
        m_statement->Open(m_fetchAll);
        // The grid's first rows come with the open, so that it shows a full page at once
        // instead of asking for them the moment it is bound
        if (!m_fetchAll && m_rows > 0)
            if (KDataSet* ds = m_statement->GetDataSet(); ds && ds->Active() && !ds->UniDirectional())
                ds->FetchMore(m_rows);
        break;
    case wkExecute:
        m_statement->Execute();
        break;
    case wkFetchAll:
        if (KDataSet* ds = m_statement->GetDataSet()) ds->FetchAll();
        break;
    case wkFetchMore:
        if (KDataSet* ds = m_statement->GetDataSet()) ds->ReadAhead(m_readAhead, m_rows);
        break;
    }
}

void TSQLThread::run() {
    std::exception_ptr error;
    bool ran = false;
    try {
        m_exception = nullptr;
        // A cancel that came before the statement reached the server leaves nothing to run
        if (m_cancelled.load()) throw Exception(QStringLiteral("Statement cancelled"));
        RunWork();
        ran = true;
    } catch (...) {
        error = std::current_exception();
    }
    bool handOver = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        handOver = !m_cancelled.load();
    }
    if (handOver) {
        try {
            if (m_work == wkFetchMore) {
                // The rows read, before an error too, join the cache the grid shows
                m_exception = error;
                HandOver([this] {
                    if (KDataSet* ds = m_statement->GetDataSet()) ds->TakeReadAhead(m_readAhead);
                    Call(OnOpened, m_exception);
                });
            } else if (ran) {
                // Recorded while the statement is still this thread's: once handed over, the
                // window may free it. A fetch ran no new statement.
                if (m_work != wkFetchAll) EditSQLThreadsRecord(m_statement);
                // The data source is bound on the main thread before the handler sees the rows
                if (m_work == wkFetchAll || m_statement->GetHasResultset()) {
                    HandOver([this] {
                        if (BindDataSource) BindDataSource();
                        Call(OnOpened, nullptr);
                    });
                } else {
                    HandOver([this] { Call(OnExecuted, nullptr); });
                }
            } else {
                m_exception = error;
                HandOver([this] { Call(m_work == wkExecute ? OnExecuted : OnOpened, m_exception); });
            }
        } catch (...) {
            // a handler's own failure is the window's to show; the thread only ends
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_freeStatement.load()) {
            delete m_statement;
            m_statement = nullptr;
        }
        m_statementDone = true;
    }
    m_endPromise.set_value();
    --g_running;
}

// ---- TConnectThread -------------------------------------------------------------------------

void TConnectThread::run() {
    try {
        if (m_connection && !m_connection->GetConnected()) m_connection->Connect();
    } catch (const Exception& e) {
        m_error = e.Message();
    } catch (const std::exception& e) {
        m_error = QString::fromUtf8(e.what());
    }
}

// ---- TCloseAndDisconnectTask ----------------------------------------------------------------

TCloseAndDisconnectTask::TCloseAndDisconnectTask(TKLR_Dataset* statement, TKLR_Connection* connection, bool commit,
                                                 bool freeTransaction, TKLR_Transaction* transaction,
                                                 std::vector<std::shared_future<void>> waitFor)
    : m_statement(statement),
      m_connection(connection),
      m_commit(commit),
      m_freeTransaction(freeTransaction),
      m_transaction(transaction ? transaction : statement ? statement->BoundTransaction() : nullptr),
      m_waitFor(std::move(waitFor)) {}

TCloseAndDisconnectTask::~TCloseAndDisconnectTask() {
    if (m_done || !m_connection) return;
    for (const std::shared_future<void>& f : m_waitFor) f.wait();
    delete m_statement;
    if (m_freeTransaction) delete m_transaction;
    if (m_connection->GetIsClone()) delete m_connection;
    else m_connection->RefCountDec();
}

void TCloseAndDisconnectTask::CloseStatement(TKLR_Dataset* statement, TKLR_Transaction* transaction, bool commit,
                                             bool freeTransaction) {
    TKLR_Connection* connection = statement ? statement->BoundConnection() : nullptr;
    if (!connection && transaction) connection = transaction->BoundConnection();
    bool connected = false;
    try {
        connected = connection && connection->GetConnected();
    } catch (const std::exception&) {
        connected = false;
    }
    if (connected && statement) {
        try {
            if (statement->GetActive()) statement->Close();
        } catch (const std::exception&) {
            // a statement the server no longer knows is freed all the same
        }
    }
    if (connected && transaction) {
        try {
            if (commit) transaction->Commit();
            else transaction->Rollback();
        } catch (const std::exception&) {
            // an ended attachment has nothing left to end
        }
    }
    delete statement;
    if (freeTransaction) delete transaction;
}

void TCloseAndDisconnectTask::Execute() {
    TJobTask::Execute();
    m_done = true;
    if (!m_connection) return;
    // A cancelled statement still at the server ends before its transaction does
    for (const std::shared_future<void>& f : m_waitFor) f.wait();
    m_waitFor.clear();
    CloseStatement(m_statement, m_transaction, m_commit, m_freeTransaction);
    m_statement = nullptr;
    m_transaction = nullptr;
    if (!m_connection->GetIsClone()) {
        m_connection->RefCountDec();
        return;
    }
    try {
        if (m_connection->GetConnected()) m_connection->Disconnect();
    } catch (const std::exception&) {
        // the clone goes whether or not the server still answered
    }
    delete m_connection;
    m_connection = nullptr;
}
