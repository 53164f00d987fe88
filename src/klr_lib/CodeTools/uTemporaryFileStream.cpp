/*
 * Wraps one QFile that stays open for the life of the stream, with a single position shared by
 * reads, writes and seeks. The constructor lets QTemporaryFile create the file and then opens it
 * again by name; the destructor closes and removes it. Read and Write turn a failure into 0 bytes,
 * while WriteAll, Seek and SetSize throw.
 */
#include "uTemporaryFileStream.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryFile>

TTemporaryFileStream::TTemporaryFileStream(const QByteArray& initialData) {
    // The system makes a unique name and creates the file (owner-only access)
    QTemporaryFile maker(QDir(QDir::tempPath()).filePath(QStringLiteral("klrXXXXXX")));
    // Otherwise the maker would delete the file when it goes out of scope at the end of the
    // constructor.
    maker.setAutoRemove(false);
    if (!maker.open())
        throw EFCreateError(QStringLiteral("Cannot create a temporary file in \"%1\": %2").arg(QDir::tempPath(), maker.errorString()));
    m_fileName = maker.fileName();
    maker.close();
    m_file.setFileName(m_fileName);
    if (!m_file.open(QIODevice::ReadWrite)) {
        const QString error = m_file.errorString();
        // A constructor that throws gets no destructor call, so the file has to be removed here.
        QFile::remove(m_fileName);
        throw EFCreateError(QStringLiteral("Cannot open the temporary file \"%1\": %2").arg(m_fileName, error));
    }
    if (!initialData.isEmpty()) WriteAll(initialData.constData(), initialData.size());
}

TTemporaryFileStream::~TTemporaryFileStream() {
    m_file.close();
    QFile::remove(m_fileName);
}

void TTemporaryFileStream::WriteAll(const char* data, qint64 count) {
    if (m_file.write(data, count) != count)
        throw Exception(QStringLiteral("Cannot write the temporary file \"%1\": %2").arg(m_fileName, m_file.errorString()));
}

qint64 TTemporaryFileStream::Read(char* buffer, qint64 count) {
    const qint64 n = m_file.read(buffer, count);
    // QFile answers -1 on an error; callers see 0 and cannot tell it from the end of the file.
    return n < 0 ? 0 : n;
}

qint64 TTemporaryFileStream::Write(const char* buffer, qint64 count) {
    const qint64 n = m_file.write(buffer, count);
    return n < 0 ? 0 : n;
}

qint64 TTemporaryFileStream::Seek(qint64 offset, TSeekOrigin origin) {
    // With a size of 100, offset -10 from the end gives 90, while -10 from the beginning throws.
    qint64 target = offset;
    if (origin == soFromCurrent) target += m_file.pos();
    if (origin == soFromEnd) target += m_file.size();
    if (target < 0 || !m_file.seek(target))
        throw Exception(QStringLiteral("Cannot seek the temporary file \"%1\" to %2").arg(m_fileName).arg(target));
    return m_file.pos();
}

void TTemporaryFileStream::SetSize(qint64 size) {
    // Taken before the resize: position 80 becomes 50 when the file is cut to 50, and stays 80
    // when it grows to 200.
    const qint64 pos = m_file.pos();
    if (!m_file.resize(size))
        throw Exception(QStringLiteral("Cannot set the size of the temporary file \"%1\": %2").arg(m_fileName, m_file.errorString()));
    // As a file stream does: the position never stays beyond the end
    m_file.seek(std::min(pos, size));
}

qint64 TTemporaryFileStream::Size() const { return m_file.size(); }
qint64 TTemporaryFileStream::Position() const { return m_file.pos(); }

QByteArray TTemporaryFileStream::GetDataString() {
    m_file.seek(0);
    const QByteArray data = m_file.readAll();
    m_file.seek(0);
    return data;
}

void TTemporaryFileStream::SetDataString(const QByteArray& data) {
    m_file.seek(0);
    // Bytes beyond the new data survive: "xy" written over "abcdef" leaves "xycdef".
    WriteAll(data.constData(), data.size());
    m_file.flush();
    m_file.seek(0);
}

void TTemporaryFileStream::ClearContents() { SetSize(0); }
