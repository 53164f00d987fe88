// The data pump engine: runs a data pump project (uDataPumpProject.h) on a thread of its own.
// For each transfer in project order it reads the source rows through a cursor on the source
// connection and inserts each row through one prepared, parameterised statement on the
// destination connection; around this it can switch destination triggers, constraints and user
// indices off and on again, empty the destination tables first, commit every so many rows or
// once for the whole project, and roll back when rows failed.
//
// Ownership: the engine connects nothing and owns neither connection nor the project; the two
// connections and the project must not be used by another thread while it runs.
//
// Threads: Execute runs on the engine's thread and calls the log sink and the callback from
// there, so both must accept calls from that thread (the window forwards to its own thread by a
// queued call; the console prints). Cancelling is the owner calling Terminate(): an atomic flag
// the run looks at every 100 processed or 100 failed rows and after each transfer; the rows not
// yet committed are rolled back. An owner that asks the user first calls Hold(): the run stops
// at its next checkpoint (every 100 rows, and at each transfer's end before its commit), calls
// the hold sink once and waits there, committing nothing, until Terminate() or Resume(); a run
// that passed its last checkpoint ends without holding, and the sink is not called.
// ClearCallback may be called from any thread while the run lasts.
// With FreeOnTerminate (the default) the engine deletes itself through deleteLater when the
// thread has finished (the owner's thread must run an event loop); the console program clears
// it, waits for the thread and deletes the engine itself.
// Priorities: the thread starts one step above normal (QThread::HighPriority), and runs at
// normal priority with a yield after every row (LowPriority) or at the highest priority without
// yielding. On Linux under the default scheduler the kernel ignores these thread priorities, so
// only the yield makes a difference there.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <QtCore/QMutex>
#include <QtCore/QString>
#include <QtCore/QThread>

#include "uDataPumpProject.h"
#include "uKLR_FieldTypes.h"

class TKLR_Connection;
class TKLR_Cursor;
class TKLR_Statement;
class TKLR_Transaction;
class TDataPumpEngine;

using TDataPumpCallback = std::function<void(TDataPumpEngine* sender, TDataPumpProject* project,
                                             const QString& srcTable, const QString& destTable,
                                             qint64 recCnt, qint64 recErrors, bool finished)>;
// Receives the run's log lines, on the engine's thread
using TDataPumpLog = std::function<void(const QString& line)>;
// Told on the engine's thread that the run holds at a checkpoint, as Hold() asked
using TDataPumpHeld = std::function<void()>;

enum TPumpOption : uint8_t {
    poDisableTriggers = 0,
    poDisableConstraints = 1,
    poDisableUserIndices = 2,
    poEmptyTables = 3,
    poNeverCommitOnErrors = 4,
    poSingleTransactionForProject = 5,
};
// A set of TPumpOption by bit
using TPumpOptions = uint8_t;

enum TActionTiming { atBefore, atAfter };

// Why rows the destination had been given were not committed, from the mildest to the gravest
enum class TPumpRollback : uint8_t { None, RowsFailed, Cancelled, Aborted, CommitFailed, ConnectionLost };

// What one transfer came to. Its processed rows are committed, rolled back or refused by the
// destination; Errors also counts the source rows that could not be read.
struct TDataPumpTransferResult {
    QString SrcTable, DestTable;
    qint64 Processed = 0;
    qint64 Committed = 0;
    // Given to the destination and not committed: taken back by a rollback, by a commit that
    // failed or by the server when the connection was lost, or never sent
    qint64 RolledBack = 0;
    qint64 Errors = 0;
    // Set where rows are rolled back, and where a commit failed or the destination was lost
    TPumpRollback Reason = TPumpRollback::None;
    // Rows waiting for the project's one commit (single transaction), not yet counted above
    qint64 Pending = 0;
    // "processed 230 records, transferred 230 records, 0 errors"; with rows rolled back
    // "processed 300 records, 0 records committed, 299 rolled back because rows failed, 1 errors"
    QString Counts() const;
};

// What a run came to, over the transfers that ran
struct TDataPumpResult {
    std::vector<TDataPumpTransferResult> Transfers;
    // A commit raised, or the destination's connection was lost during the run
    bool CommitFailed = false;
    bool ConnectionLost = false;
    // The run stopped at a cancel (Terminate) before its end
    bool Cancelled = false;
    // The run stopped at a transfer whose insert could not be prepared; the transfers after it
    // did not run
    bool Aborted = false;

    qint64 Processed() const;
    qint64 Committed() const;
    qint64 RolledBack() const;
    qint64 Errors() const;
    // The gravest reason among the transfers' with rows rolled back; None when there are none
    TPumpRollback Reason() const;
    // Every commit made and the destination there to the end. Refused rows, rows rolled back
    // because the project never commits after errors, and a cancel (the owner asked for it) are
    // no failure of the run.
    bool Succeeded() const { return !CommitFailed && !ConnectionLost; }
    // "350 records committed, 0 errors", or with rows rolled back "0 records committed, 80000
    // rolled back when the connection to the destination was lost, 0 errors"; a run that lost
    // its destination, failed a commit, stopped at an error or was cancelled with no row rolled
    // back says so after the counts
    QString Summary() const;
    // " when the connection to the destination was lost" and the like; empty for None
    static QString ReasonText(TPumpRollback reason);
};

class TDataPumpEngine : public QThread {
public:
    TDataPumpEngine();
    ~TDataPumpEngine() override;

    // Options from the project's "OPT_..." flags ("1" is on); RowsPerCommit is set by the caller
    void SetOptions(const KStringList& options);
    bool HasOption(TPumpOption o) const { return (Options >> o) & 1; }
    // Stores the arguments and starts the thread; once per engine
    void RunProject(TKLR_Connection* srcConnection, TKLR_Connection* destConnection, TDataPumpProject* project,
                    TDataPumpCallback callback, TDataPumpLog log, bool lowPriority);

    void Report(const QString& msg);
    void DoCallback(TDataPumpEngine* sender, TDataPumpProject* project, const QString& srcTable,
                    const QString& destTable, qint64 recCnt, qint64 recErrors, bool finished);
    // Unsets the callback, the log and the hold sink, for an owner that goes away while the
    // thread runs
    void ClearCallback();
    // Name quoted by the side's delimiter; inner quote characters are doubled. A name delimited
    // already (as a schema hands out its objects' names) is used as it stands.
    QString MakeDelimited(const QString& name, bool isSource) const;
    // Whether the name is written delimited: it begins and ends with a pair of identifier quotes
    // ("...", [...] or `...`), a qualified name's parts each quoted included
    static bool IsDelimitedName(const QString& name);
    // A delimited name as the data source keeps it: without its quotes, doubled closing quotes
    // made single; a name not delimited unchanged
    static QString UndelimitedName(const QString& name);

    // Cancelling: sets the flag the run checks at its checkpoints (and ends a hold)
    void Terminate();
    bool Terminated() const { return m_terminated.load(); }
    // Asks the run to hold at its next checkpoint; `held` is told once it does (any thread)
    void Hold(TDataPumpHeld held);
    // The run goes on from its hold, or no longer holds at its next checkpoint
    void Resume();
    bool Holding() const;
    bool FreeOnTerminate() const { return m_freeOnTerminate; }
    void SetFreeOnTerminate(bool on);
    // The exception that left Execute, when one did (empty otherwise)
    QString FatalException() const;
    // What the run came to so far; whole once the thread has finished
    TDataPumpResult Result() const;

    // Destination preparation
    void DisableTriggers(const QString& table);
    void EnableTriggers(const QString& table);
    void DisableConstraints(const QString& table);
    void EnableConstraints(const QString& table);
    void DisableUserIndices(const QString& table);
    void EnableUserIndices(const QString& table);
    void SetIdentityInsert(const QString& table, TActionTiming timing);
    void EmptyTables(bool single, TKLR_Transaction* transaction);
    void DisableDestObjects(TDataPumpTransfer* transfer);
    void EnableDestObjects(TDataPumpTransfer* transfer);
    // Starts `transaction` on the destination as a writing one. Where the connection holds one
    // transaction at a time, the connectivity library sees that a writer never joins a read-only
    // transaction another object left open there (MySQL's ends it first).
    void StartDestTransaction(TKLR_Transaction* transaction);

    static QString PadRight(const QString& s, int width);
    static TFieldType MapFieldType(TFieldType type);
    // The server message without the client library's prefix and the statement text
    static QString CleanMessage(const QString& message);

    TKLR_Connection* SrcConnection = nullptr;
    TKLR_Connection* DestConnection = nullptr;
    TDataPumpProject* Project = nullptr;
    TDataPumpTransfer* CurrentTransfer = nullptr;
    std::atomic<qint64> RecCnt{0};
    std::atomic<qint64> RecErrors{0};
    std::atomic<qint64> RecTransferred{0};
    bool LowPriority = false;
    TPumpOptions Options = 0;
    qint64 RowsPerCommit = 10000;
    bool TruncateLargeValues = false;

protected:
    void run() override;
    virtual void Execute();

private:
    enum class TEnableKind { Triggers, Constraints, Indices };
    void SwitchObjects(TEnableKind kind, const QString& table, bool enable);
    // A checkpoint: waits there while a hold is asked, until Resume or Terminate
    void HoldPoint();
    bool DestIsFirebird();

    QMutex m_sinkLock;
    TDataPumpCallback m_callback;
    TDataPumpLog m_log;
    std::atomic<bool> m_terminated{false};
    // The hold asked by the owner, its sink, and whether the run waits in it (under m_holdLock)
    mutable std::mutex m_holdLock;
    std::condition_variable m_holdChanged;
    bool m_holdAsked = false;
    bool m_holding = false;
    TDataPumpHeld m_held;
    bool m_freeOnTerminate = true;
    // Execute hands over what the run came to so far
    void Publish(const TDataPumpResult& result);

    mutable QMutex m_fatalLock;
    QString m_fatal;
    TDataPumpResult m_result;  // under m_fatalLock
    QThread::Priority m_priority = QThread::HighPriority;
};
