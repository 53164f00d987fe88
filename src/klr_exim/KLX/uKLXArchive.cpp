#include "uKLXArchive.h"

#include <zip.h>

#include <QtCore/QFile>

#include "uKLR_Exceptions.h"

namespace {

QString ZipError(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    return text;
}

QString ZipError(zip_t* z) { return QString::fromUtf8(zip_strerror(z)); }

}  // namespace

namespace {

// Adds the member from the source made by `makeSource` (called with the open archive)
template <class MakeSource>
void AddMember(const QString& archive, const QString& entry, int level, MakeSource makeSource) {
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE, &code);
    if (!z) throw Exception(QStringLiteral("Cannot open the archive \"%1\": %2").arg(archive, ZipError(code)));
    zip_source_t* src = makeSource(z);
    if (!src) {
        const QString why = ZipError(z);
        zip_discard(z);
        throw Exception(QStringLiteral("Cannot add \"%1\" to the archive \"%2\": %3").arg(entry, archive, why));
    }
    const zip_int64_t index = zip_file_add(z, entry.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        const QString why = ZipError(z);
        zip_source_free(src);
        zip_discard(z);
        throw Exception(QStringLiteral("Cannot add \"%1\" to the archive \"%2\": %3").arg(entry, archive, why));
    }
    // libzip's flags: 0 is the default level
    if (level == 0) zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0);
    else zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_DEFLATE, level < 0 ? 0 : zip_uint32_t(level));
    if (zip_close(z) != 0) {
        const QString why = ZipError(z);
        zip_discard(z);
        throw Exception(QStringLiteral("Cannot write the archive \"%1\": %2").arg(archive, why));
    }
}

}  // namespace

void KLX_AddMember(const QString& archive, const QString& entry, const QByteArray& bytes, int level) {
    // The buffer is read at zip_close, while `bytes` still lives
    AddMember(archive, entry, level, [&](zip_t* z) { return zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0); });
}

void KLX_AddMemberFromFile(const QString& archive, const QString& entry, const QString& source, int level) {
    const QByteArray name = QFile::encodeName(source);
    AddMember(archive, entry, level, [&](zip_t* z) { return zip_source_file(z, name.constData(), 0, 0); });
}

TKLXArchiveReader::TKLXArchiveReader(const QString& archive) : m_name(archive) {
    int code = 0;
    m_zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!m_zip)
        throw Exception(QStringLiteral("The file \"%1\" is not a readable KLX archive: %2").arg(archive, ZipError(code)));
}

TKLXArchiveReader::~TKLXArchiveReader() {
    if (m_zip) zip_discard(m_zip);
}

QStringList TKLXArchiveReader::Members() const {
    QStringList names;
    const zip_int64_t n = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        if (const char* name = zip_get_name(m_zip, zip_uint64_t(i), 0)) names << QString::fromUtf8(name);
    return names;
}

QByteArray TKLXArchiveReader::Read(const QString& entry) const {
    TKLXMemberStream stream(*this, entry);
    QByteArray bytes;
    if (stream.Size() >= 0 && stream.Size() < qint64(1) << 31) bytes.reserve(qsizetype(stream.Size()));
    char buf[65536];
    while (const qint64 got = stream.Read(buf, sizeof buf)) bytes.append(buf, qsizetype(got));
    return bytes;
}

TKLXMemberStream::TKLXMemberStream(const TKLXArchiveReader& archive, const QString& entry)
    : m_archive(archive.m_name), m_entry(entry) {
    const QByteArray name = entry.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (entry.isEmpty() || zip_stat(archive.m_zip, name.constData(), 0, &st) != 0)
        throw Exception(QStringLiteral("The archive \"%1\" has no member \"%2\".").arg(m_archive, entry));
    if ((st.valid & ZIP_STAT_SIZE) && st.size < zip_uint64_t(1) << 62) m_size = qint64(st.size);
    m_file = zip_fopen(archive.m_zip, name.constData(), 0);
    if (!m_file)
        throw Exception(QStringLiteral("Cannot read \"%1\" of the archive \"%2\": %3").arg(entry, m_archive, ZipError(archive.m_zip)));
}

TKLXMemberStream::~TKLXMemberStream() {
    if (m_file) zip_fclose(m_file);
}

qint64 TKLXMemberStream::Read(char* buffer, qint64 size) {
    const zip_int64_t got = zip_fread(m_file, buffer, zip_uint64_t(size));
    if (got < 0)
        throw Exception(QStringLiteral("Cannot read \"%1\" of the archive \"%2\": %3")
                            .arg(m_entry, m_archive, QString::fromUtf8(zip_file_strerror(m_file))));
    return qint64(got);
}
