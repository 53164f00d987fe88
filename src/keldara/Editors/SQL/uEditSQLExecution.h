// The SQL editor's execution, a part the window owns: the statement text at the caret, preparing,
// running on the main thread or on a statement thread (TSQLThread, uEditSQLThreads), fetching the
// rest of a result or the grid's next rows, cancelling, the completion handlers and their errors,
// the dataset's events, connecting, the query timeout, and the definitions the navigator's lists
// follow once their work is committed.
//
// Threads: the part and its handlers run on the main thread. A statement runs on a thread on a
// clone, on a thread-safe connection, and on a shared connection of a client library that may be
// used from any thread one call at a time (EDITSQL_RunsOnThread); its completion reaches the part
// through the thread's blocking hand-overs, guarded by a QPointer to the part (which goes with its
// window); the shared connection is marked busy for the run, so other windows are told so at once
// rather than waiting. Dataset events that arrive on another thread are forwarded by a queued
// call. A cancel leaves the dataset to its thread and goes on with a new one; the ends of the
// statements it left are waited for before the connection goes (WaitForAbandonedThreads, or the
// close task).
//
// The dataset itself is the window's (ibqSingle: the parameters, the grid and the connection
// switch use it too); the part makes and releases it (CreateDataset, ReleaseDataset) and the
// window listens to it. The part asks the user only through the prompter, over the window.
#pragma once

#include <future>
#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include "uEditSQLModel.h"
#include "uKLR_Types.h"

class IKLR_StatementEvent;
class TfrmEditSQL;
class TKLR_Statement;
class TSQLThread;

class TEditSQLExecution : public QObject {
    Q_OBJECT
public:
    explicit TEditSQLExecution(TfrmEditSQL& window);

    // ---- the dataset ----
    void CreateDataset();
    void ReleaseDataset(bool freeIt);
    // The timeout and live options by the connection's abilities and type
    void SetupTimeoutAndLive();

    // ---- running ----
    QString GetCurrentStatementText() const;
    void PrepareStatementText();
    // The Run command: the script on the script page, else the statement at the caret
    void Run(bool fetchAll = false);
    void ExecuteCurrent(bool fetchAll);
    void ExecuteStatement();
    void OpenStatement(bool fetchAll);
    void PrepareToggle();
    void Unprepare(bool quiet);
    void CancelRun();
    void ConnectIfNeeded();
    bool Running() const { return m_running; }
    void EnterRunningState();
    void LeaveRunningState();
    TSQLThread* SQLThread() const;
    void ShowStatementError(const QString& message);
    // A dataset event (any thread)
    void StatementEvent(IKLR_StatementEvent* event);

    // ---- the query timeout ----
    int QueryTimeout() const { return m_queryTimeout; }
    void SetQueryTimeout(int timeout);
    bool ExecuteQueryTimeout(int& timeout);

    // ---- fetching ----
    // The grid wants `rows` more rows as it scrolls: where statements run on the thread, they
    // come there (started from the event loop, not from inside the view's scrolling); answers
    // whether the request was taken
    bool FetchMoreOnThread(int rows);
    // Starts the statement thread on the dataset (TSQLThread::TWork); a fetch of the rest hands
    // over to RestFetched, the grid's next rows to MoreFetched, the others to the completion
    // handlers
    void StartThread(int work, bool fetchAll, int rows = 0);
    bool RunsOnThread();
    // The rest of the result on the statement thread (Last)
    void FetchRestOnThread();
    // The window listens to the dataset
    bool Listening() const { return m_listening; }

    // ---- the definitions the navigator's lists follow ----
    // A statement noted as it ran (its library's type, stUnknown for a script's), the noted ones
    // known committed where the transaction holds no work (autocommit, a server that commits a
    // definition as it runs it, a COMMIT statement), followed on Commit, forgotten on Rollback
    void NoteDefinition(const QString& sql, TKLR_StatementType type);
    // Whether the editor's transaction holds work that Commit or Rollback would end: never under
    // autocommit, where each statement's work is committed as it runs (a reading cursor may keep
    // the transaction open there with nothing in it to commit). A transaction that cannot tell
    // answers `unknown`
    bool WorkWaitsForCommit(bool unknown);
    void MarkCommittedDefinitions();
    void FollowDefinitions(bool all);
    void ForgetDefinitions();
    // The old connection's definitions, followed or forgotten with it: none left
    void ClearDefinitions();

    // ---- statements a cancel left ----
    // Waits, with events and with the page control disabled, until the statements a cancel left
    // have ended; false when the window went meanwhile (touch nothing of it then)
    bool WaitForAbandonedThreads();
    // The ends of the statements a cancel left behind, for the close task to wait on
    std::vector<std::shared_future<void>> TakeAbandonedThreads();

private:
    bool WorkCommitted();
    void PrepareLiveOrReadOnly();
    void StartFetchMore(int rows);
    void MoreFetched(const std::exception* error);
    void RestFetched(const std::exception* error);
    void StatementExecuted(const std::exception* error);
    void DatasetOpened(const std::exception* error);
    void ibqSingleAfterPrepare(TKLR_Statement* statement);
    // The parameter step of a prepared run: false when a value cannot be used (shown)
    bool SendParams();

    TfrmEditSQL& m_w;
    bool m_listening = false;  // the window listens to the dataset
    QElapsedTimer m_runTimer;
    QDateTime m_startTime, m_endTime;
    QString m_prepareTimeText;
    bool m_runningPrepared = false;
    // The definitions run and not yet followed; the first m_committedTouches of them are committed
    std::vector<TDDLTouch> m_touches;
    size_t m_committedTouches = 0;
    bool m_countsStale = false;
    bool m_running = false;
    bool m_connecting = false;
    bool m_fetchMorePending = false;  // the grid's next rows are about to be read on the thread
    QPointer<TSQLThread> m_sqlThread;
    std::vector<std::shared_future<void>> m_abandoned;
    int m_queryTimeout = -1;
};
