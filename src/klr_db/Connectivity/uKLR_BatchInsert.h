// The one writer of rows into a table: every bulk path (the CSV and KLX imports, the data pump,
// the test data fill) hands its rows to a TKLR_BatchInserter, which prepares one INSERT for the
// destination table once, binds each row's values by column, and sends the rows in blocks:
// - a library that takes many rows in one request (GetBatchCapacity above 1: MariaDB's array
//   binding, ODBC drivers with parameter arrays) gets a whole block at once, inside a
//   savepoint, so that a block that fails can be taken back and sent again row by row to find
//   the row at fault; a data source that refuses the savepoint gets its rows one by one; a
//   library whose failed block leaves none of its rows (GetBatchTakenBackWhole: MariaDB, one
//   statement per block) needs no savepoint, and a failure that took the transaction back
//   with it ends the run;
// - every other library (Firebird, ODBC drivers without arrays) runs the one prepared statement
//   per row inside the caller's transaction, a block's rows one after the other; a failing row there leaves the
//   rows before it in place.
// A failing row is either the end of the run (TKLR_RowErrorMode::Stop: the rows before it stay,
// none after it is sent, ERowError names the row and its values) or logged through OnRowError
// and skipped (LogAndContinue).
//
// Commits: with RowsPerCommit above 0 the writer commits the transaction after every so many
// rows given (the block being sent first) and starts it again; Commit() and Rollback() end it
// for the caller, so that the rows committed are counted in one place (CommittedRows,
// LastCommittedRow). Rows are numbered from 1 in the order given, or carry the caller's tag (a
// file line, a source row) which the errors name instead.
//
// Ownership and threads: the writer owns the statement it makes (a caller's statement stays the
// caller's); the connection and the transaction belong to the caller and must outlive the
// writer. One thread uses a writer at a time. With SendAside (the default) a block may still be
// on its way while AddRow returns: the caller leaves the connection alone until Flush, Commit or
// Rollback, which wait for it. Each block is made ready for sending (the library's StageBatch)
// on the caller's thread while the one before it is on its way, and queued behind it (one
// block on its way, one next); the caller waits only when both places are taken. A block that
// stops the run (a row refused under Stop, the server gone) drops the blocks queued after it
// unsent, and the error reaches the caller at its next AddRow, Flush or Commit.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "uKLR_Exceptions.h"
#include "uKLR_FieldTypes.h"

class TKLR_Connection;
class TKLR_Statement;
class TKLR_StagedBatch;
class TKLR_Transaction;

// Rows of values, by row then column; the unit a statement's ExecuteBatch takes
class TKLR_RowBlock {
public:
    explicit TKLR_RowBlock(int columns = 0) : m_columns(columns) {}
    int Columns() const { return m_columns; }
    int Rows() const { return m_columns ? int(m_values.size() / size_t(m_columns)) : m_emptyRows; }
    bool IsEmpty() const { return Rows() == 0; }
    // A new row of NULLs at the end; answers its first value
    QVariant* AddRow();
    QVariant& Value(int row, int column) { return m_values[size_t(row) * size_t(m_columns) + size_t(column)]; }
    const QVariant& Value(int row, int column) const {
        return m_values[size_t(row) * size_t(m_columns) + size_t(column)];
    }
    const QVariant* Row(int row) const { return m_values.data() + size_t(row) * size_t(m_columns); }
    // Keeps the rows from `row` on (they move to the front)
    void DropFront(int rows);
    void Clear();

private:
    int m_columns = 0;
    int m_emptyRows = 0;
    std::vector<QVariant> m_values;
};

enum class TKLR_RowErrorMode { Stop, LogAndContinue };

// A row the server refused
struct TKLR_RowError {
    int64_t Row = 0;      // the row's number (from 1) or the caller's tag
    QString Message;      // the server's message
    QStringList Values;   // "COLUMN = value" per bound column, NULL as NULL, long texts cut
    std::vector<QVariant> RawValues;  // the row's values as given
    bool AtBind = false;  // refused by the library while its values were bound, before the server saw it
    // "Row 7: <message> [ID = 7, NAME = 'x']"
    QString Text() const;
};

// The run ends at a refused row (TKLR_RowErrorMode::Stop); the rows before it were sent
class ERowError : public Exception {
public:
    ERowError() = default;
    explicit ERowError(const TKLR_RowError& error) : Exception(error.Text()), Error(error) {}
    Exception* Clone() const override { return new ERowError(*this); }
    [[noreturn]] void Raise() const override { throw *this; }
    TKLR_RowError Error;
};

class TKLR_BatchInserter {
public:
    struct TOptions {
        // Rows per block sent in one request (libraries that take blocks)
        int BlockRows = 1000;
        // Bytes of text and binary values per block; a block is sent once it holds more
        int64_t BlockBytes = 8 * 1024 * 1024;
        // 0: the writer never commits by itself
        int64_t RowsPerCommit = 0;
        TKLR_RowErrorMode OnError = TKLR_RowErrorMode::Stop;
        // Each refused row under LogAndContinue
        std::function<void(const TKLR_RowError&)> OnRowError;
        // After every commit of the writer's, with the rows committed so far
        std::function<void(int64_t committedRows)> OnCommit;
        // Blocks go to the server on a thread of the writer's own while the caller fills the
        // next one; false when the caller uses the connection meanwhile (then every row of a
        // library without blocks is sent at once)
        bool SendAside = true;
    };

    // `insertSQL` has one parameter per bound column in order (":p0", ":p1", ...; none for an
    // INSERT of constants only); `columns` are the names the errors show; `types` the field type of each parameter where known
    // (ftUnknown: the library decides by the value). The transaction is started when it is not.
    TKLR_BatchInserter(TKLR_Connection* connection, TKLR_Transaction* transaction, const QString& insertSQL,
                       const QStringList& columns, const std::vector<TFieldType>& types, TOptions options);
    // Sends through the caller's statement, which holds the INSERT (prepared or not) and stays
    // the caller's; the connection and transaction are the statement's
    TKLR_BatchInserter(TKLR_Statement* statement, const QStringList& columns, TOptions options);
    TKLR_BatchInserter(const TKLR_BatchInserter&) = delete;
    TKLR_BatchInserter& operator=(const TKLR_BatchInserter&) = delete;
    ~TKLR_BatchInserter();

    // "insert into <table> (<c0>, <c1>, ...) values (:p0, :p1, ..., <constant>...)": the names
    // as given (already delimited), then the constant columns with their value expressions
    static QString InsertStatement(const QString& table, const QStringList& columns,
                                   const QStringList& constColumns = {}, const QStringList& constValues = {});

    // Prepares the statement now (it is prepared at the first row otherwise); raises as the
    // library does
    void Prepare();
    // A row: one value per column (an invalid QVariant is NULL). `tag` is what the errors name
    // as the row (its number from 1 when negative). Sends the block once it is full; a library
    // that takes no blocks gets the row at once, so its errors come from this call.
    void AddRow(const QVariant* values, int64_t tag = -1);
    // Sends the rows waiting
    void Flush();
    // Flush, then commit the transaction (started again when `restart`)
    void Commit(bool restart = false);
    // Drops the rows waiting and rolls the transaction back
    void Rollback();

    // Rows given, rows the server took (committed or not), rows refused and skipped
    int64_t RowsGiven() const { return m_given; }
    int64_t RowsWritten() const { return m_written; }
    int64_t RowsFailed() const { return m_failed; }
    int64_t RowsPending() const { return m_block.Rows(); }
    // Rows given whose end is known to the caller: written, refused (their errors delivered) or
    // dropped unsent; the rows after them are pending or on their way
    int64_t RowsSettled() const { return m_settled; }
    // Rows committed by Commit or the writer's own commits, and the last committed row's number
    // or tag (0 before the first commit)
    int64_t CommittedRows() const { return m_committed; }
    int64_t LastCommittedRow() const { return m_lastCommittedTag; }
    // Whether rows go in blocks of many (the library's batch capacity above 1)
    bool SendsBlocks() const { return m_capacity > 1; }
    TKLR_Statement* Statement() const { return m_statement; }
    const QString& InsertSQL() const { return m_sql; }

private:
    // What sending one block came to; the caller's thread takes it over (TakeOutcome)
    struct TOutcome {
        int64_t Written = 0, LastTag = 0;
        std::vector<TKLR_RowError> Errors;
        std::exception_ptr Fatal;  // the server gone, or the like: no row is at fault
        int64_t Settled = 0;       // rows sent or dropped
        bool Stopped = false;      // the run was stopped: the blocks after were dropped unsent
    };
    // A block handed to the sender thread
    struct TJob {
        TKLR_RowBlock Rows;
        std::vector<int64_t> Tags;
        std::unique_ptr<TKLR_StagedBatch> Staged;  // what the library made of it ahead (may be null)
    };
    void EnsurePrepared();
    // Hands the block over: sent at once by a library without blocks, else on the sender
    // thread while the caller fills the next block
    void SendBlock();
    // On the sending thread: the block whole (in a savepoint), else or after a failure row by row;
    // `staged` is what the library made of the block ahead (may be null)
    void Send(const TKLR_RowBlock& block, const std::vector<int64_t>& tags, TKLR_StagedBatch* staged, TOutcome& outcome);
    void SendRows(const TKLR_RowBlock& block, const std::vector<int64_t>& tags, TOutcome& outcome);
    void Savepoint(const char* verb);
    // Waits for the blocks on their way; with `deliver` their refused rows go to OnRowError (or
    // raise ERowError under Stop) and their failure is raised
    void Settle(bool deliver);
    // Under the lock: what the sender made of the blocks sent since the last call (after a stop
    // once the blocks after it are dropped)
    TOutcome TakeSent(std::unique_lock<std::mutex>& lock);
    void TakeOutcome(TOutcome& outcome);
    void ClearBlock();
    void SenderLoop();

    TKLR_Connection* m_connection;
    TKLR_Transaction* m_transaction;
    QString m_sql;
    QStringList m_columns;
    std::vector<TFieldType> m_types;
    TOptions m_options;
    std::unique_ptr<TKLR_Statement> m_owned;
    TKLR_Statement* m_statement = nullptr;
    std::unique_ptr<TKLR_Statement> m_savepoint;
    TKLR_RowBlock m_block;
    std::vector<int64_t> m_tags;
    int64_t m_blockBytes = 0;
    int m_capacity = 1;
    // The library takes a failed block back whole (no savepoint needed)
    bool m_wholeBlocks = false;
    // Set on the sending side when the data source refused the block's savepoint
    std::atomic<bool> m_noSavepoint{false};
    bool m_prepared = false;
    int64_t m_given = 0, m_written = 0, m_failed = 0;
    int64_t m_committed = 0, m_uncommitted = 0, m_lastTag = 0, m_lastCommittedTag = 0;
    int64_t m_sinceCommit = 0;
    int64_t m_settled = 0;

    // The sender thread: the blocks handed to it, the first on its way; what it made of those
    // it sent since the caller last looked; set once a block stopped the run, until the caller
    // took the stop over
    std::thread m_sender;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_quit = false;
    std::deque<TJob> m_jobs;
    TOutcome m_outcome;
    bool m_stopped = false;
};
