// The SQL editor's work off the main thread: the statement thread that opens or executes the
// editor's dataset, the thread that connects the editor's connection while the window keeps
// processing events, and the job-queue task that finishes what a closing editor leaves behind.
//
// Threads: TSQLThread touches only its dataset and the statement recorder; every call into the
// window is a blocking hand-over on the main thread (KLR_SyncOnMainThread), and a hand-over
// from a thread that is no longer the window's current one (cancelled, or its window gone) does
// nothing. While the statement is at the server the thread marks its connection busy
// (KLR_CallLock): any other thread that calls into the connection meanwhile is told
// EDITSQL_BUSY_TEXT at once. The mark is gone before each hand-over, so the window reads the
// dataset freely in its handlers. A cancelled thread keeps its dataset and frees it when it
// ends; Ended() lets the close task wait for that without the main thread waiting. TConnectThread
// only connects. TCloseAndDisconnectTask runs on the job queue's worker.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QThread>

#include "uJobQueue.h"
#include "uKLR_DataSet.h"

class TKLR_Connection;
class TKLR_Dataset;
class TKLR_Transaction;

// What another window that needs a connection is told while an SQL editor's statement runs on it
extern const QString EDITSQL_BUSY_TEXT;

class TSQLThread : public QThread {
    Q_OBJECT
public:
    // A handler of the window, called on the main thread with the run's error or nil
    using THandler = std::function<void(const std::exception* error)>;
    // Open a result set (with fetchAll, else with its first `rows` rows), execute, fetch the rest
    // of an open result set, or read the next `rows` rows of it for the grid
    enum TWork { wkOpen, wkExecute, wkFetchAll, wkFetchMore };

    // The thread is started by the caller (Start) once the handlers are set, and frees itself
    // when it has finished. A fetch hands over through OnOpened. The next rows are read ahead of
    // the dataset's cache (the grid goes on showing it meanwhile) and appended to it on the main
    // thread at the hand-over, the rows read before an error too.
    TSQLThread(TKLR_Dataset* statement, TWork work, bool fetchAll = false, int rows = 0);
    ~TSQLThread() override;

    // The window's part, all run on the main thread. StillCurrent answers whether the thread is
    // still the window's running one (false once the window cancelled it or is gone).
    std::function<bool(TSQLThread*)> StillCurrent;
    std::function<void()> BindDataSource;
    THandler OnOpened;
    THandler OnExecuted;

    void Start();
    // Marks the thread cancelled and asks the dataset to cancel; from then on the thread makes no
    // hand-over. Answers what the dataset's cancel answered.
    bool Cancel();
    // The window lets go of the dataset (after it has stopped listening to it): the thread frees
    // it when it ends. False when the thread is done with it already: the caller frees it.
    bool LeaveStatement();
    bool Cancelled() const { return m_cancelled.load(); }
    TKLR_Dataset* Statement() const { return m_statement; }
    TWork Work() const { return m_work; }
    // Ready once the thread is done with its dataset and connection (a cancelled one has freed
    // the dataset by then); safe to wait on from any thread
    std::shared_future<void> Ended() const { return m_ended; }
    // The thread that ran the last hand-over (the main thread; tests compare)
    static QThread* LastHandOverThread();

    // Statement threads still running (a cancel leaves them to end on their own)
    static int Running();
    // Processes events until no statement thread runs (the program's close)
    static void WaitForAll();

protected:
    void run() override;

private:
    void HandOver(const std::function<void()>& f);
    static void Call(const THandler& handler, const std::exception_ptr& error);

    void RunWork();

    TKLR_Dataset* m_statement;
    TWork m_work;
    bool m_fetchAll;
    int m_rows;
    KDataSet::KReadAhead m_readAhead;
    std::promise<void> m_endPromise;
    std::shared_future<void> m_ended;
    std::mutex m_mutex;  // the cancel flags against freeing the dataset
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_freeStatement{false};
    bool m_statementDone = false;  // past the point where the thread frees a dataset left to it
    std::exception_ptr m_exception;
};

// Connects a connection unless it is connected; keeps the message of an error
class TConnectThread : public QThread {
    Q_OBJECT
public:
    explicit TConnectThread(TKLR_Connection* connection) : m_connection(connection) {}
    QString ErrorMessage() const { return m_error; }

protected:
    void run() override;

private:
    TKLR_Connection* m_connection;
    QString m_error;
};

// What a closing SQL editor hands to the job queue: its dataset, its transaction and, for a clone,
// its connection. The task first waits until the statement threads a cancel left behind have
// ended (they may still be at the server on this connection), then closes the dataset, commits or
// rolls back, frees the dataset (and the transaction when asked) and, for a clone, disconnects
// and frees it; for a shared connection it lowers the usage count the window raised. Nothing of
// it runs on the main thread, which therefore never waits for a statement to end.
class TCloseAndDisconnectTask : public TJobTask {
public:
    TCloseAndDisconnectTask(TKLR_Dataset* statement, TKLR_Connection* connection, bool commit, bool freeTransaction,
                            TKLR_Transaction* transaction = nullptr,
                            std::vector<std::shared_future<void>> waitFor = {});
    // A queue freed before the task ran (the program's end) frees what a clone's task owns
    ~TCloseAndDisconnectTask() override;
    void Execute() override;

    // The closing steps on a connection: close the dataset when the connection is connected
    // and the dataset active (errors ignored), commit or roll back, free the dataset and, when
    // asked, the transaction. Shared by the task and the window's main-thread path.
    static void CloseStatement(TKLR_Dataset* statement, TKLR_Transaction* transaction, bool commit,
                               bool freeTransaction);

private:
    TKLR_Dataset* m_statement;
    TKLR_Connection* m_connection;
    bool m_commit;
    bool m_freeTransaction;
    TKLR_Transaction* m_transaction;
    std::vector<std::shared_future<void>> m_waitFor;
    bool m_done = false;
};
