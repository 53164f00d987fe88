/*
 * Carries the rows of a transfer from the source cursor to the side that writes them. TPumpSource
 * calls TPumpRowReader::Read block by block, either on its own thread, with the blocks passing
 * through TPumpBlockQueue, or directly inside Next on the caller's thread. An exception on the
 * reading thread is stored by Finish and raised again in Pop, after the blocks queued before it.
 * The stop flag and the queue's Stop work together to end the reading thread, and the destructor
 * needs both.
 */
#include "uDataPumpRows.h"

#include <QtCore/QDateTime>
#include <QtCore/QThread>

#include "uDataPumpEngine.h"
#include "uKLR_Statement.h"

namespace {

QString RowsMessageOf(const std::exception& e) {
    if (const auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    return QString::fromUtf8(e.what());
}

bool IsDateTimeType(TFieldType t) { return t == ftDate || t == ftTime || t == ftDateTime || t == ftTimeStamp; }

bool IsTextType(TFieldType t) {
    return t == ftMemo || t == ftFmtMemo || t == ftString || t == ftFixedChar || t == ftWideString;
}

bool IsBinarySource(TFieldType t) { return t == ftBlob || t == ftBytes || t == ftVarBytes || t == ftGraphic; }

QByteArray BytesOf(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QByteArray) return v.toByteArray();
    return v.toString().toUtf8();
}

// An estimate for the block limit: a QString holds two bytes per UTF-16 unit, so ten characters
// count 20, while numbers, dates and nulls count 8.
qint64 SizeOf(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QByteArray: return v.toByteArray().size();
    case QMetaType::QString: return qint64(v.toString().size()) * 2;
    default: return 8;
    }
}

}  // namespace

// --------------------------------------------------------------------------------- reader

TPumpRowReader::TPumpRowReader(TKLR_Cursor* cursor, std::vector<int> fieldIndex, std::vector<TFieldType> destTypes,
                               bool lowPriority)
    : m_cursor(cursor), m_fieldIndex(std::move(fieldIndex)), m_destTypes(std::move(destTypes)), m_lowPriority(lowPriority) {
    for (const int f : m_fieldIndex) {
        m_srcTypes.push_back(m_cursor->GetFieldType(f));
        m_padded << TDataPumpEngine::PadRight(m_cursor->GetFieldName(f), 60);
    }
}

std::unique_ptr<TPumpBlock> TPumpRowReader::Read(const std::atomic<bool>& stop) {
    if (stop.load() || m_cursor->GetEof()) return nullptr;
    const int n = int(m_fieldIndex.size());
    auto block = std::make_unique<TPumpBlock>(n);
    std::vector<QVariant> values(static_cast<size_t>(n));
    qint64 bytes = 0;
    while (!m_cursor->GetEof() && block->Rows.Rows() < BlockRows && bytes < BlockBytes) {
        // Counted before the conversion, so a failed row uses up its number: when row 2 fails,
        // Numbers holds 1 and 3.
        ++m_read;
        try {
            // The value each parameter type takes, as the destination library reads it
            for (int i = 0; i < n; ++i) {
                const int f = m_fieldIndex[size_t(i)];
                const TFieldType src = m_srcTypes[size_t(i)];
                QVariant& v = values[size_t(i)];
                if (m_cursor->FieldIsNull(f)) {
                    v = QVariant();
                    continue;
                }
                switch (m_destTypes[size_t(i)]) {
                case ftSmallint:
                case ftInteger:
                case ftWord:
                case ftBoolean:
                case ftAutoInc: v = m_cursor->GetFieldAsInteger(f); break;
                case ftFloat:
                case ftCurrency: v = m_cursor->GetFieldAsFloat(f); break;
                case ftBCD:
                case ftFMTBcd:
                    // exact decimal text: a double would lose digits beyond 15
                    v = m_cursor->GetFieldAsString(f);
                    break;
                case ftDate:
                case ftTime:
                case ftDateTime:
                case ftTimeStamp: v = m_cursor->GetFieldAsDateTime(f); break;
                case ftLargeint: v = qlonglong(m_cursor->GetFieldAsInt64(f)); break;
                case ftString:
                case ftFixedChar:
                case ftMemo:
                case ftFmtMemo:
                case ftWideString:
                    // Dates become text in one fixed form down to milliseconds, so the result does
                    // not depend on the source library's own date format.
                    if (IsDateTimeType(src))
                        v = m_cursor->GetFieldAsDateTime(f).toString(QStringLiteral("yyyy/MM/dd hh:mm:ss:zzz"));
                    else if (IsBinarySource(src)) v = BytesOf(m_cursor->GetFieldAsVariant(f));
                    else v = m_cursor->GetFieldAsString(f);
                    break;
                case ftBytes:
                case ftVarBytes:
                case ftBlob:
                case ftGraphic:
                case ftTypedBinary:
                    if (IsTextType(src)) v = m_cursor->GetFieldAsString(f);
                    else v = BytesOf(m_cursor->GetFieldAsVariant(f));
                    break;
                default: v = m_cursor->GetFieldAsVariant(f); break;
                }
            }
        } catch (const std::exception& e) {
            TPumpRowFailure failure;
            // Three good rows followed by a bad one give Before 3, the place the next good row
            // will take.
            failure.Before = block->Rows.Rows();
            failure.Message = TDataPumpEngine::CleanMessage(RowsMessageOf(e)).trimmed();
            for (int i = 0; i < n; ++i) {
                const int f = m_fieldIndex[size_t(i)];
                QString value;
                // Reading the value as text may raise as well; the log line then shows an empty
                // value and the other fields are still listed.
                try {
                    value = m_cursor->FieldIsNull(f) ? QStringLiteral("NULL") : m_cursor->GetFieldAsString(f);
                } catch (...) {
                }
                failure.SourceValues << m_padded[i] + QStringLiteral(" = ") + value;
            }
            block->Failures.push_back(std::move(failure));
            // The cursor must move on here too, or the loop would meet the same row again.
            m_cursor->Next();
            continue;
        }
        // The row is added only once all its values are converted, so a failure leaves no
        // half-filled row in the block.
        QVariant* row = block->Rows.AddRow();
        for (int i = 0; i < n; ++i) {
            // Measured before the move, which may leave the source value empty.
            bytes += SizeOf(values[size_t(i)]);
            row[i] = std::move(values[size_t(i)]);
        }
        block->Numbers.push_back(m_read);
        m_cursor->Next();
        if (m_lowPriority) QThread::yieldCurrentThread();
        if (stop.load()) break;
    }
    return block;
}

// ---------------------------------------------------------------------------------- queue

bool TPumpBlockQueue::Push(std::unique_ptr<TPumpBlock> block) {
    std::unique_lock<std::mutex> lock(m_lock);
    // With a capacity of 4 the fifth block waits here until Pop takes one or Stop is called.
    m_changed.wait(lock, [&] { return m_stopped || m_blocks.size() < m_capacity; });
    if (m_stopped) return false;
    m_blocks.push_back(std::move(block));
    // Both sides wait on the same condition variable, so all waiters are woken and each tests its
    // own condition.
    m_changed.notify_all();
    return true;
}

std::unique_ptr<TPumpBlock> TPumpBlockQueue::Pop() {
    std::unique_lock<std::mutex> lock(m_lock);
    m_changed.wait(lock, [&] { return m_finished || !m_blocks.empty(); });
    if (m_blocks.empty()) {
        // The error stays stored, so a further call raises it again.
        if (m_error) std::rethrow_exception(m_error);
        return nullptr;
    }
    std::unique_ptr<TPumpBlock> block = std::move(m_blocks.front());
    m_blocks.pop_front();
    m_changed.notify_all();
    return block;
}

void TPumpBlockQueue::Finish(std::exception_ptr error) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_finished = true;
    m_error = error;
    m_changed.notify_all();
}

void TPumpBlockQueue::Stop() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_stopped = true;
    m_blocks.clear();
    m_changed.notify_all();
}

// --------------------------------------------------------------------------------- source

TPumpSource::TPumpSource(TPumpRowReader& reader, bool ownThread, std::function<bool()> cancelled)
    : m_reader(reader), m_cancelled(std::move(cancelled)), m_ownThread(ownThread) {
    if (!m_ownThread) return;
    // Started in the constructor's body, when the members the lambda uses are already initialised.
    m_thread = std::thread([this] {
        try {
            // a cancel ends the reading at the next block (the first block is always read)
            do {
                std::unique_ptr<TPumpBlock> block = m_reader.Read(m_stop);
                if (!block || !m_queue.Push(std::move(block))) break;
            } while (!m_cancelled());
            m_queue.Finish();
        } catch (...) {
            // An exception leaving a thread's function would end the program.
            m_queue.Finish(std::current_exception());
        }
    });
}

// The order matters: the flag ends a Read in progress, Stop releases a Push waiting on a full
// queue, and only then can join be sure to return.
TPumpSource::~TPumpSource() {
    m_stop = true;
    m_queue.Stop();
    if (m_thread.joinable()) m_thread.join();
}

std::unique_ptr<TPumpBlock> TPumpSource::Next() {
    if (m_ownThread) return m_queue.Pop();
    // The first call passes without asking for a cancel, just as the threaded loop reads its first
    // block.
    if (m_blocks++ > 0 && m_cancelled()) return nullptr;
    return m_reader.Read(m_stop);
}
