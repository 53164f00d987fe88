/*
 * Rows given through AddRow collect in m_block until a row or byte limit is reached; SendBlock
 * then sends them on the spot or queues them for the sender thread. Both ways end in Send, which
 * tries the block whole where the library can and otherwise goes through SendRows, one row at a
 * time. Sending only fills a TOutcome: written and failed counts change, and errors are raised or
 * reported, in TakeOutcome on the caller's thread. The queue, m_outcome, m_stopped and m_quit are
 * shared by the two threads under m_lock, and m_changed wakes either side.
 */
#include "uKLR_BatchInsert.h"

#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"

namespace {

// Values longer than this are cut in error texts
constexpr int kShownValueLength = 60;

// An Exception gives its own Message; for other types what() is read as UTF-8.
QString MessageOf(const std::exception& e) {
    if (const auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    return QString::fromUtf8(e.what());
}

// Text for error messages only, never for SQL. Strings come out quoted, so that the text 'NULL'
// can be told from a NULL; the other types come out bare.
QString ShownValue(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QStringLiteral("NULL");
    QString text;
    switch (v.typeId()) {
    case QMetaType::QByteArray: return QStringLiteral("<%1 bytes>").arg(v.toByteArray().size());
    case QMetaType::QString: text = v.toString(); break;
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    default: return v.toString();
    }
    // The size is taken before the assignment, so it is the full length: a text of 75 characters
    // shows its first 60, then "...(75 characters)".
    if (text.size() > kShownValueLength) text = text.left(kShownValueLength) + QStringLiteral("...(%1 characters)").arg(text.size());
    // Quotes are doubled after the cut, so a doubled pair is never split and the count above is
    // that of the original text.
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// An estimate that AddRow sums up against BlockBytes, not the exact size on the wire.
int64_t BytesOf(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QByteArray: return v.toByteArray().size();
    // One UTF-16 unit takes at most 3 bytes in UTF-8, so this is an upper bound: 100 characters
    // count as 300.
    case QMetaType::QString: return int64_t(v.toString().size()) * 3;
    default: return 8;
    }
}

const char* const kSavepointName = "KLR_ROW_BLOCK";

// Blocks handed to the sender thread at most: the one on its way and the next
constexpr size_t kQueuedBlocks = 2;

}  // namespace

// ------------------------------------------------------------------------------------- block

QVariant* TKLR_RowBlock::AddRow() {
    // Without columns there are no values to count rows by, so a counter stands in for them. The
    // null answer must not be written through; TKLR_BatchInserter::AddRow's copy loop runs zero
    // times in that case.
    if (m_columns == 0) {
        ++m_emptyRows;
        return nullptr;
    }
    // Growing may move the storage, so pointers from earlier AddRow or Row calls are no longer
    // valid after this.
    m_values.resize(m_values.size() + size_t(m_columns));
    return m_values.data() + m_values.size() - size_t(m_columns);
}

void TKLR_RowBlock::DropFront(int rows) {
    if (m_columns == 0) {
        m_emptyRows = std::max(0, m_emptyRows - rows);
        return;
    }
    // Capped at what is there, so dropping more rows than the block holds empties it.
    const size_t n = std::min(m_values.size(), size_t(rows) * size_t(m_columns));
    m_values.erase(m_values.begin(), m_values.begin() + ptrdiff_t(n));
}

void TKLR_RowBlock::Clear() {
    m_values.clear();
    m_emptyRows = 0;
}

QString TKLR_RowError::Text() const {
    QString text = QStringLiteral("Row %1: %2").arg(Row).arg(Message.trimmed());
    if (!Values.isEmpty()) text += QStringLiteral(" [") + Values.join(QStringLiteral(", ")) + QLatin1Char(']');
    return text;
}

// ------------------------------------------------------------------------------------ writer

TKLR_BatchInserter::TKLR_BatchInserter(TKLR_Connection* connection, TKLR_Transaction* transaction,
                                       const QString& insertSQL, const QStringList& columns,
                                       const std::vector<TFieldType>& types, TOptions options)
    : m_connection(connection),
      m_transaction(transaction),
      m_sql(insertSQL),
      m_columns(columns),
      m_types(types),
      m_options(std::move(options)),
      m_block(int(columns.size())) {
    // One type per column from here on: a short list is padded with ftUnknown and a longer one is
    // cut.
    m_types.resize(size_t(m_columns.size()), ftUnknown);
    if (m_options.BlockRows < 1) m_options.BlockRows = 1;
    m_owned.reset(KLR_GetStatement(m_connection, QStringLiteral("TKLR_BatchInserter")));
    m_statement = m_owned.get();
    m_statement->SetTransaction(m_transaction);
    m_statement->GetSQL().SetText(m_sql);
}

// m_owned stays empty here, which is how EnsurePrepared knows that the statement is the caller's
// and may be prepared already.
TKLR_BatchInserter::TKLR_BatchInserter(TKLR_Statement* statement, const QStringList& columns, TOptions options)
    : m_connection(statement->GetConnection()),
      m_transaction(statement->GetTransaction()),
      m_sql(statement->GetSQL().Text()),
      m_columns(columns),
      m_options(std::move(options)),
      m_statement(statement),
      m_block(int(columns.size())) {
    m_types.assign(size_t(m_columns.size()), ftUnknown);
    if (m_options.BlockRows < 1) m_options.BlockRows = 1;
}

// Waits for blocks already queued, but does not send the rows still in m_block and does not
// commit; the caller calls Flush or Commit before this. Errors found here are swallowed, since a
// destructor must not throw.
TKLR_BatchInserter::~TKLR_BatchInserter() {
    if (!m_sender.joinable()) return;
    try {
        // Comes before m_quit is set: SenderLoop returns on m_quit even when blocks are still
        // queued.
        Settle(false);
    } catch (...) {
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_quit = true;
    }
    m_changed.notify_all();
    m_sender.join();
}

// With columns ID and NAME, and the constant column CREATED with the value CURRENT_DATE, table T
// gives "insert into T (ID, NAME, CREATED) values (:p0, :p1, CURRENT_DATE)". Constants are spliced
// in as SQL expressions and take no parameter, so parameter i stays column i. Both constant lists
// need the same length.
QString TKLR_BatchInserter::InsertStatement(const QString& table, const QStringList& columns,
                                            const QStringList& constColumns, const QStringList& constValues) {
    QStringList names = columns, values;
    for (int i = 0; i < columns.size(); ++i) values << QStringLiteral(":p%1").arg(i);
    names << constColumns;
    values << constValues;
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(table, names.join(QLatin1String(", ")), values.join(QLatin1String(", ")));
}

void TKLR_BatchInserter::Prepare() { EnsurePrepared(); }

// Runs its steps once. m_prepared is set last, so a call that throws on the way is tried again in
// full by the next one.
void TKLR_BatchInserter::EnsurePrepared() {
    if (m_prepared) return;
    if (!m_transaction->GetInTransaction()) m_transaction->StartTransaction();
    if (m_owned || !m_statement->GetPrepared()) m_statement->Prepare();
    for (size_t i = 0; i < m_types.size(); ++i) {
        if (m_types[i] == ftUnknown) continue;
        try {
            m_statement->SetParamDataType(int(i), m_types[i]);
        } catch (const EAbstractError&) {
            // the library takes the type from each value
        }
    }
    // Asked only after Prepare. A capacity of 1 means row by row, and at least 1 is kept whatever
    // the library answers.
    m_capacity = std::max(1, m_statement->GetBatchCapacity());
    m_wholeBlocks = m_capacity > 1 && m_statement->GetBatchTakenBackWhole();
    m_prepared = true;
}

void TKLR_BatchInserter::AddRow(const QVariant* values, int64_t tag) {
    EnsurePrepared();
    // The commit waits for the row after the limit: with RowsPerCommit 1000, row 1001 first
    // commits the 1000 before it. A run of exactly 1000 rows therefore still needs the caller's
    // Commit.
    if (m_options.RowsPerCommit > 0 && m_sinceCommit >= m_options.RowsPerCommit) Commit(true);
    ++m_given;
    ++m_sinceCommit;
    // m_given has just been raised, so the first untagged row is number 1. m_tags gets one entry
    // per row and must stay parallel to the block, because errors look up their row by index.
    m_tags.push_back(tag < 0 ? m_given : tag);
    QVariant* row = m_block.AddRow();
    for (int c = 0; c < m_block.Columns(); ++c) {
        row[c] = values[c];
        m_blockBytes += BytesOf(values[c]);
    }
    // The byte limit is tested after the row went in, so a block may exceed it by its last row,
    // and a single huge row still goes out. With capacity 1 and no sender thread, each row is its
    // own block.
    if ((m_capacity <= 1 && !m_options.SendAside) || m_block.Rows() >= m_options.BlockRows ||
        m_blockBytes > m_options.BlockBytes)
        SendBlock();
}

// Settle runs even when no rows are waiting, because errors of blocks sent earlier may not have
// been delivered yet.
void TKLR_BatchInserter::Flush() {
    if (!m_block.IsEmpty()) {
        EnsurePrepared();
        SendBlock();
    }
    Settle(true);
}

void TKLR_BatchInserter::ClearBlock() {
    m_block.Clear();
    m_tags.clear();
    m_blockBytes = 0;
}

void TKLR_BatchInserter::SendBlock() {
    if (!m_options.SendAside) {
        TOutcome outcome;
        Send(m_block, m_tags, nullptr, outcome);
        outcome.Settled = m_block.Rows();
        // Emptied before TakeOutcome, which may throw: otherwise the same rows would be sent again
        // by the next call.
        ClearBlock();
        TakeOutcome(outcome);
        return;
    }
    // Made ready for sending here, while the blocks before it are on their way (the sender
    // thread would keep the server waiting while it converts); only blocks sent whole
    std::unique_ptr<TKLR_StagedBatch> staged;
    try {
        if (m_capacity > 1 && m_block.Rows() > 1 && (m_wholeBlocks || !m_noSavepoint))
            staged = m_statement->StageBatch(m_block, 0, m_block.Rows());
    } catch (...) {
        ClearBlock();
        throw;
    }
    TOutcome outcome;
    {
        // room for it: one block on its way and this one next, so that the sender goes from one
        // to the next without waiting for this thread
        std::unique_lock<std::mutex> lock(m_lock);
        // The block being sent stays in m_jobs until it is done, so the limit of 2 counts it as
        // well.
        m_changed.wait(lock, [&] { return m_jobs.size() < kQueuedBlocks; });
        // Results of earlier blocks are collected under the same lock that queues this one, so no
        // block can be queued behind a stop that the caller has not seen.
        outcome = TakeSent(lock);
        if (!outcome.Stopped) {
            TJob job;
            // the rows' values stay where they are (the blocks swap their storage), as the
            // staged block needs
            std::swap(job.Rows, m_block);
            std::swap(job.Tags, m_tags);
            job.Staged = std::move(staged);
            m_jobs.push_back(std::move(job));
        }
    }
    if (outcome.Stopped) {
        // a row that stopped the run stops this block too: it is dropped unsent with what was
        // made of it
        staged.reset();
        m_settled += m_block.Rows();
        ClearBlock();
    } else {
        // The swap left m_block with the job's default block, which has zero columns; it needs its
        // column count back before the next AddRow.
        m_block = TKLR_RowBlock(int(m_columns.size()));
        ClearBlock();
        // The thread starts with the first queued block. It cannot miss that block, since its wait
        // checks the queue before it sleeps.
        if (!m_sender.joinable()) m_sender = std::thread([this] { SenderLoop(); });
        m_changed.notify_all();
    }
    // Last, because it may throw or call OnRowError; by now the lock is released and the block is
    // either queued or dropped.
    TakeOutcome(outcome);
}

// The caller must hold m_lock. The stored outcome is reset so that no row is counted twice.
TKLR_BatchInserter::TOutcome TKLR_BatchInserter::TakeSent(std::unique_lock<std::mutex>& lock) {
    TOutcome outcome = std::move(m_outcome);
    m_outcome = TOutcome();
    if (m_stopped) {
        // the blocks after the one that stopped are dropped unsent: the run goes on (if the
        // caller goes on) once they are gone
        m_changed.wait(lock, [&] { return m_jobs.empty(); });
        outcome.Stopped = true;
        // Rows dropped during the wait were added to the fresh m_outcome. If the refused block had
        // 10 rows and one of 1000 was queued behind it, that adds the 1000 here.
        outcome.Settled += std::exchange(m_outcome.Settled, 0);
        m_stopped = false;
    }
    return outcome;
}

// Holds the lock except while a block is being sent. A job is popped only after its outcome is
// stored, so an empty queue means that nothing is on its way and all results are in m_outcome.
void TKLR_BatchInserter::SenderLoop() {
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [&] { return m_quit || !m_jobs.empty(); });
        if (m_quit) return;
        // references to the front stay valid while the caller adds behind it
        TJob& job = m_jobs.front();
        // After a stop the remaining jobs are only counted as settled, until TakeSent finds the
        // queue empty and clears m_stopped.
        if (m_stopped) {
            m_outcome.Settled += job.Rows.Rows();
        } else {
            // Unlocked during the server call, so that the caller can queue its next block
            // meanwhile.
            lock.unlock();
            TOutcome outcome;
            Send(job.Rows, job.Tags, job.Staged.get(), outcome);
            outcome.Settled = job.Rows.Rows();
            lock.lock();
            if (outcome.Fatal || (m_options.OnError == TKLR_RowErrorMode::Stop && !outcome.Errors.empty())) m_stopped = true;
            m_outcome.Written += outcome.Written;
            // A block that wrote nothing has no last tag and must not overwrite that of an earlier
            // block.
            if (outcome.Written > 0) m_outcome.LastTag = outcome.LastTag;
            m_outcome.Settled += outcome.Settled;
            for (TKLR_RowError& e : outcome.Errors) m_outcome.Errors.push_back(std::move(e));
            if (outcome.Fatal && !m_outcome.Fatal) m_outcome.Fatal = outcome.Fatal;
        }
        m_jobs.pop_front();
        // Wakes the caller whether it waits for room in the queue or for the queue to be empty.
        m_changed.notify_all();
    }
}

void TKLR_BatchInserter::Settle(bool deliver) {
    if (!m_sender.joinable()) return;
    TOutcome outcome;
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [&] { return m_jobs.empty(); });
        outcome = TakeSent(lock);
    }
    if (deliver) TakeOutcome(outcome);
    else m_settled += outcome.Settled;
}

// The counts are brought up to date first, since the lines below may throw. A fatal failure comes
// before row errors. Under Stop the first error ends the call, while LogAndContinue reports each
// one in order.
void TKLR_BatchInserter::TakeOutcome(TOutcome& outcome) {
    m_settled += outcome.Settled;
    m_written += outcome.Written;
    m_uncommitted += outcome.Written;
    if (outcome.Written > 0) m_lastTag = outcome.LastTag;
    m_failed += int64_t(outcome.Errors.size());
    if (outcome.Fatal) std::rethrow_exception(outcome.Fatal);
    for (const TKLR_RowError& error : outcome.Errors) {
        if (m_options.OnError == TKLR_RowErrorMode::Stop) throw ERowError(error);
        if (m_options.OnRowError) m_options.OnRowError(error);
    }
}

// Uses a statement of its own, so that the prepared INSERT keeps its text and parameters. The verb
// goes in front of the name, as in "ROLLBACK TO SAVEPOINT KLR_ROW_BLOCK".
void TKLR_BatchInserter::Savepoint(const char* verb) {
    if (!m_savepoint) {
        m_savepoint.reset(KLR_GetStatement(m_connection, QStringLiteral("TKLR_BatchInserter")));
        m_savepoint->SetTransaction(m_transaction);
    }
    m_savepoint->GetSQL().SetText(QString::fromLatin1(verb) + QLatin1Char(' ') + QString::fromLatin1(kSavepointName));
    m_savepoint->Execute();
}

// Reports failures through `outcome`, which SenderLoop passes on to the caller's thread. A block
// of one row skips the block paths: if it fails, the row at fault is already known.
void TKLR_BatchInserter::Send(const TKLR_RowBlock& block, const std::vector<int64_t>& tags, TKLR_StagedBatch* staged,
                              TOutcome& outcome) {
    const int rows = block.Rows();
    if (rows == 0) return;
    if (m_capacity > 1 && rows > 1 && m_wholeBlocks) {
        // The library takes a failed block back itself: no savepoint, one request per block
        try {
            m_statement->ExecuteStaged(staged, block, 0, rows);
            outcome.Written = rows;
            outcome.LastTag = tags[size_t(rows - 1)];
            return;
        } catch (const std::exception&) {
            // A server gone, or a transaction it took back with the block: the rows before the
            // block are not there any more, and no row is at fault
            if (!m_connection->GetConnected() || !m_transaction->GetInTransaction()) {
                outcome.Fatal = std::current_exception();
                return;
            }
        } catch (...) {
            outcome.Fatal = std::current_exception();
            return;
        }
    } else if (m_capacity > 1 && rows > 1 && !m_noSavepoint) {
        try {
            try {
                Savepoint("SAVEPOINT");
            } catch (const std::exception&) {
                if (!m_connection->GetConnected()) throw;
                // A data source without savepoints (reached through a generic library) cannot
                // take a block back: its rows go one by one from now on
                m_noSavepoint = true;
                SendRows(block, tags, outcome);
                return;
            }
            try {
                m_statement->ExecuteStaged(staged, block, 0, rows);
                outcome.Written = rows;
                outcome.LastTag = tags[size_t(rows - 1)];
                return;
            } catch (const std::exception&) {
                if (!m_connection->GetConnected()) throw;
                // taken back whole, then row by row to find the rows at fault
                Savepoint("ROLLBACK TO SAVEPOINT");
            }
        } catch (...) {
            outcome.Fatal = std::current_exception();
            return;
        }
    }
    SendRows(block, tags, outcome);
}

// Of five rows with the third refused, Stop gives Written 2 and LastTag 2; LogAndContinue gives
// Written 4 and LastTag 5.
void TKLR_BatchInserter::SendRows(const TKLR_RowBlock& block, const std::vector<int64_t>& tags, TOutcome& outcome) {
    for (int r = 0; r < block.Rows(); ++r) {
        const QVariant* values = block.Row(r);
        // Tells a value the library would not bind from a row that failed in Execute. A bind
        // failure is always put down to the row.
        bool atBind = true;
        try {
            for (int c = 0; c < block.Columns(); ++c) {
                // Every parameter is set for every row, NULLs included, as the statement is reused
                // and could otherwise carry over the previous row's value.
                if (values[c].isValid() && !values[c].isNull()) m_statement->SetParamAsVariant(c, values[c]);
                else m_statement->SetParamNull(c);
            }
            atBind = false;
            m_statement->Execute();
        } catch (const std::exception& e) {
            // A server that is gone fails every further row: no row is at fault, the run ends here
            if (!atBind && !m_connection->GetConnected()) {
                outcome.Fatal = std::current_exception();
                return;
            }
            TKLR_RowError error;
            error.Row = tags[size_t(r)];
            error.Message = MessageOf(e);
            error.AtBind = atBind;
            for (int c = 0; c < block.Columns(); ++c) {
                error.Values << m_columns[c] + QStringLiteral(" = ") + ShownValue(values[c]);
                error.RawValues.push_back(values[c]);
            }
            outcome.Errors.push_back(std::move(error));
            // under Stop nothing after the refused row is sent
            if (m_options.OnError == TKLR_RowErrorMode::Stop) return;
            continue;
        } catch (...) {
            outcome.Fatal = std::current_exception();
            return;
        }
        ++outcome.Written;
        outcome.LastTag = tags[size_t(r)];
    }
}

void TKLR_BatchInserter::Commit(bool restart) {
    // Must come first: it waits until the sender has left the connection. If it throws, nothing is
    // committed and the transaction is left as it is.
    Flush();
    if (m_transaction->GetInTransaction()) m_transaction->Commit();
    m_committed += m_uncommitted;
    m_uncommitted = 0;
    m_sinceCommit = 0;
    m_lastCommittedTag = m_lastTag;
    // Called before the restart, so the next transaction has not been started when the callback
    // runs.
    if (m_options.OnCommit) m_options.OnCommit(m_committed);
    if (restart) m_transaction->StartTransaction();
}

// Refused rows and failures not yet delivered are dropped silently, as their block is undone
// anyway. A pending stop is cleared with them.
void TKLR_BatchInserter::Rollback() {
    try {
        Settle(false);
    } catch (...) {
    }
    m_settled += m_block.Rows();
    ClearBlock();
    // Rows sent but not yet taken over never entered m_written, so subtracting the uncommitted
    // ones is enough.
    m_written -= m_uncommitted;
    m_uncommitted = 0;
    m_sinceCommit = 0;
    m_lastTag = m_lastCommittedTag;
    if (m_transaction->GetInTransaction()) m_transaction->Rollback();
}
