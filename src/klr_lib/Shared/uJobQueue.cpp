/*
 * Runs queued tasks one after another on a single worker thread and completes each on the main
 * thread. AddTask appends to a list guarded by the queue's mutex; Run takes the front task and
 * RunTask carries it through execution, completion, listeners and deletion. The mutex is held for
 * short list and flag changes and not while task code or listeners run. A second, global mutex
 * guards the pointer to the program's queue.
 */
#include "uJobQueue.h"

#include <exception>

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtCore/QtDebug>

#include "uKLR_AccessObjects.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Exceptions.h"
#include "uKLR_Statement.h"

namespace {

// Rethrowing is how the type behind an exception_ptr is found; the last handler gives a fixed text
// for anything thrown that is no exception class.
QString MessageOf(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const Exception& x) {
        return x.Message();
    } catch (const std::exception& x) {
        return QString::fromLocal8Bit(x.what());
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}

std::mutex g_queueMutex;
TJobQueue* g_queue = nullptr;

}  // namespace

void KLR_SyncOnMainThread(const std::function<void()>& f) {
    QCoreApplication* app = QCoreApplication::instance();
    // The direct call is required on the main thread: a blocking queued call to one's own thread
    // would wait for itself forever.
    if (!app || QThread::currentThread() == app->thread()) {
        f();
        return;
    }
    std::exception_ptr error;
    QMetaObject::invokeMethod(
        app,
        [&] {
            // An exception must not pass through Qt's event loop, so it is carried back and
            // rethrown on the calling thread. Capturing the locals by reference holds because the
            // caller is blocked until the lambda has ended.
            try {
                f();
            } catch (...) {
                error = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (error) std::rethrow_exception(error);
}

// ---------------------------------------------------------------------------------------------

TJobQueryTask::TJobQueryTask(TKLR_Connection* connection) : m_connection(connection) {}

// The statement and transaction go before the connection they were made on. A task that never
// prepared its connection has null pointers here, which delete ignores.
TJobQueryTask::~TJobQueryTask() {
    delete m_statement;
    delete m_transaction;
    if (m_ownsConnection) delete m_workConnection;
}

void TJobQueryTask::CreateDBConnection() {
    if (!m_connection) throw Exception(QStringLiteral("The query task has no connection"));
    if (m_connection->GetThreadSafe()) {
        m_workConnection = m_connection;
        m_ownsConnection = false;
    } else {
        m_workConnection = KLR_CloneConnection(m_connection, false);
        // Ownership is noted before Connect, so that the destructor frees the clone even when
        // connecting raises.
        m_ownsConnection = true;
        m_workConnection->Connect();
    }
    m_statement = KLR_GetStatement(m_workConnection, QString());
    m_transaction = KLR_GetTransaction(m_workConnection, false);
    m_statement->SetTransaction(m_transaction);
}

// ---------------------------------------------------------------------------------------------

TJobQueue::TJobQueue() {
    m_worker = QThread::create([this] { Run(); });
    m_worker->start(QThread::LowPriority);
}

TJobQueue::~TJobQueue() {
    // Run looks at this flag between tasks only, so a task already begun is finished.
    m_stop = true;
    // The running task may still complete on the main thread: keep serving it
    const bool onMain = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    // The worker may be blocked until the main thread runs SyncAfterExecute; a plain wait on the
    // main thread would then never end.
    while (!m_worker->wait(10))
        if (onMain) QCoreApplication::processEvents();
    delete m_worker;
    std::vector<TJobTask*> left;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        left.swap(m_tasks);
    }
    for (TJobTask* t : left) delete t;
}

void TJobQueue::AddTask(TJobTask* task) {
    if (!task) return;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        for (TJobTask* t : m_tasks)
            if (t == task) return;
        m_tasks.push_back(task);
    }
    if (TTaskNotifyEvent h = Handler(m_onTaskAdded)) h(this, task);
}

bool TJobQueue::HasTasks() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return !m_tasks.empty();
}

bool TJobQueue::Idle() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return !m_running && m_tasks.empty();
}

void TJobQueue::SetOnTaskAdded(TTaskNotifyEvent handler) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_onTaskAdded = std::move(handler);
}

void TJobQueue::SetOnAfterExecuteTask(TTaskNotifyEvent handler) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_onAfterExecuteTask = std::move(handler);
}

void TJobQueue::SetOnTaskRemoved(TTaskNotifyEvent handler) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_onTaskRemoved = std::move(handler);
}

// Hands out a copy made under the lock, so the handler is called without it. The mutex is not
// recursive, and a handler that called AddTask or HasTasks under it would deadlock.
TTaskNotifyEvent TJobQueue::Handler(const TTaskNotifyEvent& which) const {
    std::lock_guard<std::mutex> g(m_mutex);
    return which;
}

void TJobQueue::Run() {
    while (!m_stop) {
        TJobTask* task = nullptr;
        {
            std::lock_guard<std::mutex> g(m_mutex);
            // The task stays at the front while it runs, so HasTasks counts it and AddTask refuses
            // to queue it a second time.
            if (!m_tasks.empty()) task = m_tasks.front();
            m_running = task != nullptr;
        }
        if (!task) {
            QThread::msleep(10);
            continue;
        }
        RunTask(task);
    }
}

void TJobQueue::RunTask(TJobTask* task) {
    try {
        task->Execute();
        task->AfterExecute();
    } catch (...) {
        // Kept on the task: its completion sees it, and it is reported
        task->m_failed = true;
        task->m_errorMessage = MessageOf(std::current_exception());
        qWarning().noquote() << "Job queue:" << task->ClassName() << "failed:" << task->m_errorMessage;
    }
    // A separate try, so that completion also runs after a failed worker part. An error raised
    // here is logged but not recorded on the task.
    try {
        KLR_SyncOnMainThread([task] { task->SyncAfterExecute(); });
    } catch (...) {
        qWarning().noquote() << "Job queue: completing" << task->ClassName()
                             << "failed:" << MessageOf(std::current_exception());
    }
    auto notify = [&](const TTaskNotifyEvent& which) {
        if (TTaskNotifyEvent h = Handler(which)) {
            try {
                h(this, task);
            } catch (...) {
                qWarning().noquote() << "Job queue: a task listener failed:" << MessageOf(std::current_exception());
            }
        }
    };
    notify(m_onAfterExecuteTask);
    {
        std::lock_guard<std::mutex> g(m_mutex);
        if (!m_tasks.empty() && m_tasks.front() == task) m_tasks.erase(m_tasks.begin());
    }
    notify(m_onTaskRemoved);
    // Deletion comes before m_running is cleared; the list may already be empty, and Idle must
    // stay false until the destructor is through.
    delete task;
    std::lock_guard<std::mutex> g(m_mutex);
    m_running = false;
}

// ---------------------------------------------------------------------------------------------

TJobQueue* JobQueue() {
    std::lock_guard<std::mutex> g(g_queueMutex);
    if (!g_queue) g_queue = new TJobQueue;
    return g_queue;
}

void JobQueueDestroy() {
    TJobQueue* q;
    {
        std::lock_guard<std::mutex> g(g_queueMutex);
        q = g_queue;
        g_queue = nullptr;
    }
    // Deleted outside the lock, because the destructor waits for the running task, and that task
    // would block if it called JobQueue meanwhile.
    delete q;
}

void KLR_DrainJobQueue() {
    QCoreApplication::processEvents();
    TJobQueue* q;
    {
        // Reads the pointer directly, since JobQueue would create a queue just to drain it.
        std::lock_guard<std::mutex> g(g_queueMutex);
        q = g_queue;
    }
    if (q) {
        // Run this on the main thread: processEvents is what lets each task's completion through,
        // and without it the queue would never become idle.
        while (!q->Idle()) {
            QThread::msleep(10);
            QCoreApplication::processEvents();
        }
    }
    JobQueueDestroy();
}
