// One deflate stream made of blocks deflated side by side on worker threads. Each block is
// deflated alone (a raw deflate stream of its own that ends on a full flush, at a byte boundary,
// with no last block in it), so the blocks written one after the other make one valid deflate
// stream once Finish adds an empty last block; the CRC-32 of the whole is combined from the
// blocks'. The blocks go out in order through the sink, on the thread that adds them; a few at
// most are in flight, so memory stays bounded whatever the stream's length.
#pragma once

#include <deque>
#include <functional>
#include <future>
#include <memory>

#include <QtCore/QByteArray>

class QThreadPool;

// The deflate level of an archive member of the level asked for (uKLXArchive.h): 1 to 9 as
// they are, kKLXDefaultCompression the level libzip has always deflated with, 9
int KLX_DeflateLevel(int level);

class TKLXBlockDeflater {
public:
    // Takes the stream's bytes in order; raises to stop the stream
    using TSink = std::function<void(const char* bytes, qsizetype size)>;
    // `level` 1 to 9; `workers` threads (0: as many as the machine offers, at most 4)
    TKLXBlockDeflater(int level, TSink sink, int workers = 0);
    // Waits for the blocks in flight; what they made is dropped
    ~TKLXBlockDeflater();
    TKLXBlockDeflater(const TKLXBlockDeflater&) = delete;
    TKLXBlockDeflater& operator=(const TKLXBlockDeflater&) = delete;

    // Deflates the block (an empty one adds nothing); raises what zlib or the sink raised, for
    // this block or an earlier one
    void Add(QByteArray block);
    // Writes every block in flight and the stream's end; nothing may be added afterwards
    void Finish();

    // Of the bytes added, and of the stream written
    quint32 Crc() const { return m_crc; }
    qint64 RawSize() const { return m_rawSize; }
    qint64 DeflatedSize() const { return m_deflatedSize; }

private:
    struct TBlock {
        QByteArray Deflated;
        quint32 Crc = 0;
        qint64 Size = 0;
    };
    static TBlock Deflate(const QByteArray& raw, int level);
    // Writes the blocks done at the front, in order; `all`: waits for every block
    void WriteDone(bool all);
    void Write(const char* bytes, qsizetype size);

    int m_level;
    TSink m_sink;
    std::unique_ptr<QThreadPool> m_pool;
    size_t m_inFlight;  // blocks at most on their way
    std::deque<std::future<TBlock>> m_pending;
    quint32 m_crc = 0;
    qint64 m_rawSize = 0, m_deflatedSize = 0;
    bool m_finished = false;
};
