#include "uKLXDeflate.h"

#include <zlib.h>

#include <algorithm>

#include <QtCore/QThread>
#include <QtCore/QThreadPool>

#include "uKLR_Exceptions.h"
#include "uKLXArchive.h"

int KLX_DeflateLevel(int level) { return level >= 1 && level <= 9 ? level : Z_BEST_COMPRESSION; }

TKLXBlockDeflater::TKLXBlockDeflater(int level, TSink sink, int workers)
    : m_level(KLX_DeflateLevel(level)), m_sink(std::move(sink)), m_pool(std::make_unique<QThreadPool>()) {
    if (workers <= 0) workers = std::clamp(QThread::idealThreadCount() - 1, 1, 4);
    m_pool->setMaxThreadCount(workers);
    // each worker busy, as many more waiting their turn
    m_inFlight = size_t(workers) * 2;
}

TKLXBlockDeflater::~TKLXBlockDeflater() { m_pool->waitForDone(); }

TKLXBlockDeflater::TBlock TKLXBlockDeflater::Deflate(const QByteArray& raw, int level) {
    TBlock block;
    block.Size = raw.size();
    z_stream z{};
    // a raw stream: no header of its own, the archive's member has none either
    if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw Exception(QStringLiteral("Cannot start deflating an archive member: out of memory."));
    const auto* in = reinterpret_cast<const Bytef*>(raw.constData());
    qint64 left = raw.size();
    // the bound of the whole, and room for the flush's empty stored block
    block.Deflated.resize(qsizetype(deflateBound(&z, uLong(left)) + 16));
    int rc = Z_OK;
    while (rc == Z_OK) {
        const uInt take = uInt(std::min<qint64>(left, qint64(1) << 30));
        z.next_in = const_cast<Bytef*>(in);
        z.avail_in = take;
        if (z.total_out == uLong(block.Deflated.size())) block.Deflated.resize(block.Deflated.size() * 2);
        z.next_out = reinterpret_cast<Bytef*>(block.Deflated.data()) + z.total_out;
        z.avail_out = uInt(std::min<qint64>(block.Deflated.size() - qint64(z.total_out), qint64(1) << 30));
        const bool last = take == left;
        rc = deflate(&z, last ? Z_FULL_FLUSH : Z_NO_FLUSH);
        const qint64 used = qint64(take - z.avail_in);
        block.Crc = quint32(crc32(block.Crc, in, uInt(used)));
        in += used;
        left -= used;
        // done once everything is in and the flush left room unused (it wrote all it had), or a
        // flush asked again found nothing more to write
        if (left == 0 && (rc == Z_BUF_ERROR || (rc == Z_OK && z.avail_out > 0))) {
            rc = Z_OK;
            break;
        }
        if (rc == Z_BUF_ERROR) rc = Z_OK;  // no progress without more room: more is made above
    }
    const uLong written = z.total_out;
    deflateEnd(&z);
    if (rc != Z_OK) throw Exception(QStringLiteral("Cannot deflate an archive member (zlib error %1).").arg(rc));
    block.Deflated.resize(qsizetype(written));
    return block;
}

void TKLXBlockDeflater::Write(const char* bytes, qsizetype size) {
    m_sink(bytes, size);
    m_deflatedSize += size;
}

void TKLXBlockDeflater::WriteDone(bool all) {
    while (!m_pending.empty()) {
        std::future<TBlock>& front = m_pending.front();
        if (!all && front.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        // raises what the worker raised
        const TBlock block = front.get();
        m_pending.pop_front();
        Write(block.Deflated.constData(), block.Deflated.size());
        m_crc = m_rawSize == 0 ? block.Crc : quint32(crc32_combine(m_crc, block.Crc, z_off_t(block.Size)));
        m_rawSize += block.Size;
    }
}

void TKLXBlockDeflater::Add(QByteArray block) {
    if (m_finished) throw Exception(QStringLiteral("The deflate stream is finished; nothing more can be added."));
    if (block.isEmpty()) return;
    auto task = std::make_shared<std::packaged_task<TBlock()>>(
        [raw = std::move(block), level = m_level] { return Deflate(raw, level); });
    m_pending.push_back(task->get_future());
    m_pool->start([task] { (*task)(); });
    WriteDone(false);
    // memory bounded: the oldest block is waited for while too many are on their way
    while (m_pending.size() > m_inFlight) {
        m_pending.front().wait();
        WriteDone(false);
    }
}

void TKLXBlockDeflater::Finish() {
    if (m_finished) return;
    WriteDone(true);
    m_finished = true;
    // The last block: fixed codes, at once its end of block
    static const char kLastBlock[] = {0x03, 0x00};
    Write(kLastBlock, sizeof kLastBlock);
}
