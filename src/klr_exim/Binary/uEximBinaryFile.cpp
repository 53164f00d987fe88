/*
 * Collects output bytes in memory and hands them to a QFile in blocks of at least 64 KiB, with the
 * remainder going out on closing. Open must come first: both forms of writing raise when no file
 * is open. The free functions below build the byte sequences that the format writers append.
 */
#include "uEximBinaryFile.h"

#include <cstring>

#include "uKLR_Exceptions.h"

namespace {

constexpr qsizetype kFlushAt = 1 << 16;

}  // namespace

// After Close m_file is null, so only a file abandoned midway, for example by an exception, is
// written out here.
TEximBinaryFile::~TEximBinaryFile() {
    if (m_file) {
        m_file->write(m_buffer);
        m_file->close();
    }
}

void TEximBinaryFile::Open(const QString& fileName) {
    Close();
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::ReadWrite | QIODevice::Truncate))
        throw Exception(QStringLiteral("Cannot create the file \"%1\": %2").arg(fileName, file->errorString()));
    m_file = std::move(file);
    m_buffer.clear();
}

void TEximBinaryFile::Fail(const QString& what) const {
    throw Exception(QStringLiteral("Cannot write the file \"%1\": %2").arg(m_file ? m_file->fileName() : QString(), what));
}

void TEximBinaryFile::Flush() {
    if (m_buffer.isEmpty()) return;
    if (m_file->write(m_buffer) != m_buffer.size()) Fail(m_file->errorString());
    m_buffer.clear();
}

void TEximBinaryFile::Write(const char* data, qsizetype size) {
    if (!m_file) throw Exception(QStringLiteral("No output file is open."));
    m_buffer.append(data, size);
    if (m_buffer.size() >= kFlushAt) Flush();
}

void TEximBinaryFile::Write(const QByteArray& bytes) { Write(bytes.constData(), bytes.size()); }

// The buffer goes out first, so that the file position is the true end of the output and `offset`
// can refer to bytes that were still pending. The position is then put back, so later blocks
// append again.
void TEximBinaryFile::WriteAt(qint64 offset, const QByteArray& bytes) {
    if (!m_file) throw Exception(QStringLiteral("No output file is open."));
    Flush();
    const qint64 end = m_file->pos();
    if (!m_file->seek(offset) || m_file->write(bytes) != bytes.size() || !m_file->seek(end)) Fail(m_file->errorString());
}

void TEximBinaryFile::Close() {
    if (!m_file) return;
    // Taking the file out of the member first leaves the object closed even when this raises, so
    // the destructor does not write the same bytes again.
    std::unique_ptr<QFile> file = std::move(m_file);
    const bool written = file->write(m_buffer) == m_buffer.size() && file->flush();
    m_buffer.clear();
    // Read before close(), which can reset the error text.
    const QString error = file->errorString();
    file->close();
    if (!written) throw Exception(QStringLiteral("Cannot write the file \"%1\": %2").arg(file->fileName(), error));
}

void EximPut16(QByteArray& out, uint16_t value) {
    out += char(value & 0xFF);
    out += char(value >> 8);
}

// Shifting makes the byte order independent of the host: 0x12345678 is appended as 78 56 34 12.
void EximPut32(QByteArray& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out += char((value >> (8 * i)) & 0xFF);
}

void EximPutDouble(QByteArray& out, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) out += char((bits >> (8 * i)) & 0xFF);
}

bool EximHasWorksheetCell(TFieldType type) {
    switch (type) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd:
    case ftString: case ftDate: case ftTime: case ftDateTime: case ftTimeStamp: case ftMemo: case ftFixedChar:
    case ftWideString: return true;
    default: return false;
    }
}
