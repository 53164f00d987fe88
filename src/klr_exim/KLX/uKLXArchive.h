// The zip container of the KLX format over libzip: documents are added from memory under bare
// entry names, deflated; each addition opens the archive, adds and closes it, so the archive on
// disk grows by one complete member at a time and no source outlives its call.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

struct zip;

// The compression level of the members when none is chosen: libzip's default for deflate, which
// is zlib's best (9)
constexpr int kKLXDefaultCompression = -1;

// Adds (or replaces) the member `entry` of the archive `archive`, creating the archive when it
// does not exist; raises with libzip's reason. `level`: 0 stores the member, 1 to 9 deflate it
// at that level, kKLXDefaultCompression at libzip's default.
void KLX_AddMember(const QString& archive, const QString& entry, const QByteArray& bytes, int level = kKLXDefaultCompression);
// The same with the member's bytes read from the file `source` while the archive is written
// (never whole in memory)
void KLX_AddMemberFromFile(const QString& archive, const QString& entry, const QString& source,
                           int level = kKLXDefaultCompression);
// The same with the file `source` holding the member's bytes deflated already (a raw deflate
// stream, as TKLXBlockDeflater writes it): they go into the archive as they are, with the size
// and CRC-32 of the bytes they inflate to
void KLX_AddDeflatedMemberFromFile(const QString& archive, const QString& entry, const QString& source, qint64 size,
                                   quint32 crc);

// An archive open for reading, checked for consistency when opened
class TKLXArchiveReader {
public:
    // Raises "The file "<name>" is not a readable KLX archive: <reason>"
    explicit TKLXArchiveReader(const QString& archive);
    ~TKLXArchiveReader();
    TKLXArchiveReader(const TKLXArchiveReader&) = delete;
    TKLXArchiveReader& operator=(const TKLXArchiveReader&) = delete;

    QStringList Members() const;
    // The bytes of a member; raises when the archive has none of that name or it cannot be read
    QByteArray Read(const QString& entry) const;
    const QString& Name() const { return m_name; }

private:
    friend class TKLXMemberStream;
    QString m_name;
    zip* m_zip = nullptr;
};

struct zip_file;

// One member of an open archive read from its start in pieces, inflated as it is read; the
// member's checksum is checked when its end is reached. Raises as Read does.
class TKLXMemberStream {
public:
    TKLXMemberStream(const TKLXArchiveReader& archive, const QString& entry);
    ~TKLXMemberStream();
    TKLXMemberStream(const TKLXMemberStream&) = delete;
    TKLXMemberStream& operator=(const TKLXMemberStream&) = delete;

    // Up to `size` bytes into `buffer`; 0 at the member's end
    qint64 Read(char* buffer, qint64 size);
    // The member's size as the archive states it; -1 when it does not
    qint64 Size() const { return m_size; }

private:
    QString m_archive, m_entry;
    zip_file* m_file = nullptr;
    qint64 m_size = -1;
};
