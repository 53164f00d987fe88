// The rows of one data pump transfer on their way from the source cursor to the batch writer.
// The source side (TPumpRowReader) reads the cursor into blocks of rows whose values are
// converted for the destination's parameter types; a row whose value cannot be converted is
// kept as a failure at its place in the block. The blocks go through a bounded queue
// (TPumpBlockQueue) to the destination side, so that neither side waits for the other longer
// than a few blocks and the table is never held whole in memory.
//
// Threads: TPumpSource runs the reader on a thread of its own (the source cursor and its
// connection are used by that thread alone while it runs), or on the caller's thread when both
// sides share one connection. Its destructor stops the reader and waits for its thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_BatchInsert.h"
#include "uKLR_FieldTypes.h"

class TKLR_Cursor;

// A source row whose values could not be converted: not a processed row, an error
struct TPumpRowFailure {
    int Before = 0;           // the index in the block of the row that follows it
    QString Message;          // the conversion's message
    QStringList SourceValues;  // "<field padded to 60> = <value>" per mapped field
};

struct TPumpBlock {
    explicit TPumpBlock(int columns) : Rows(columns) {}
    TKLR_RowBlock Rows;
    std::vector<qint64> Numbers;  // each row's number in the source (from 1)
    std::vector<TPumpRowFailure> Failures;
};

class TPumpRowReader {
public:
    // `fieldIndex`: the cursor field of each parameter; `destTypes` the parameter types
    TPumpRowReader(TKLR_Cursor* cursor, std::vector<int> fieldIndex, std::vector<TFieldType> destTypes, bool lowPriority);
    // The next block (at most BlockRows rows or BlockBytes of text and binary values); nullptr
    // when the cursor has no row left or `stop` is set
    std::unique_ptr<TPumpBlock> Read(const std::atomic<bool>& stop);
    // The mapped source fields, padded as the log shows them
    const QStringList& PaddedNames() const { return m_padded; }

    static constexpr int BlockRows = 1000;
    static constexpr qint64 BlockBytes = 4 * 1024 * 1024;

private:
    TKLR_Cursor* m_cursor;
    std::vector<int> m_fieldIndex;
    std::vector<TFieldType> m_destTypes, m_srcTypes;
    QStringList m_padded;
    bool m_lowPriority;
    qint64 m_read = 0;
};

class TPumpBlockQueue {
public:
    explicit TPumpBlockQueue(size_t capacity) : m_capacity(capacity) {}
    // Waits while the queue is full; false when the queue was stopped
    bool Push(std::unique_ptr<TPumpBlock> block);
    // Waits for a block; nullptr once the source side finished and every block was taken.
    // Raises what ended the source side, after the blocks read before it.
    std::unique_ptr<TPumpBlock> Pop();
    // The source side is done (with the exception that ended it, if any)
    void Finish(std::exception_ptr error = {});
    // The destination side goes no further: a waiting Push returns false
    void Stop();

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<TPumpBlock>> m_blocks;
    size_t m_capacity;
    bool m_finished = false, m_stopped = false;
    std::exception_ptr m_error;
};

class TPumpSource {
public:
    TPumpSource(TPumpRowReader& reader, bool ownThread, std::function<bool()> cancelled);
    ~TPumpSource();
    TPumpSource(const TPumpSource&) = delete;
    TPumpSource& operator=(const TPumpSource&) = delete;
    // The next block; nullptr at the end. Raises what the source side raised.
    std::unique_ptr<TPumpBlock> Next();

private:
    TPumpRowReader& m_reader;
    std::function<bool()> m_cancelled;
    std::atomic<bool> m_stop{false};
    TPumpBlockQueue m_queue{4};
    std::thread m_thread;
    bool m_ownThread;
    int m_blocks = 0;
};
