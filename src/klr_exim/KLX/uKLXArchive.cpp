/*
 * Writes and reads the members of a zip archive through libzip, raising its reasons as exceptions.
 * The functions that add a member differ only in the source they build: each hands a callable to
 * one template that opens the archive, asks for the source, adds it and closes, and the source's
 * bytes are read at that close. For reading, an archive object keeps the zip handle open, and
 * streams made from it inflate one member piece by piece; reading a member whole is a loop over
 * such a stream.
 */
#include "uKLXArchive.h"

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "uKLR_Exceptions.h"

namespace {

// A failed zip_open gives a bare code and no archive to ask, so the code is wrapped in a
// zip_error_t to get its text.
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

// The level a source's bytes are deflated with already
constexpr int kDeflatedAlready = -2;

// Adds the member from the source made by `makeSource` (called with the open archive); `level`
// kDeflatedAlready: the source tells its own method
template <class MakeSource>
void AddMember(const QString& archive, const QString& entry, int level, MakeSource makeSource) {
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE, &code);
    if (!z) throw Exception(QStringLiteral("Cannot open the archive \"%1\": %2").arg(archive, ZipError(code)));
    zip_source_t* src = makeSource(z);
    if (!src) {
        const QString why = ZipError(z);
        // Drops the handle without writing, so the archive on disk stays as it was.
        zip_discard(z);
        throw Exception(QStringLiteral("Cannot add \"%1\" to the archive \"%2\": %3").arg(entry, archive, why));
    }
    // ZIP_FL_OVERWRITE replaces a member of the same name instead of failing. Once the call
    // succeeds the source belongs to the archive; only after a failure must it be freed here.
    const zip_int64_t index = zip_file_add(z, entry.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        const QString why = ZipError(z);
        zip_source_free(src);
        zip_discard(z);
        throw Exception(QStringLiteral("Cannot add \"%1\" to the archive \"%2\": %3").arg(entry, archive, why));
    }
    // libzip's flags: 0 is the default level
    if (level == 0) zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0);
    else if (level != kDeflatedAlready)
        zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_DEFLATE, level < 0 ? 0 : zip_uint32_t(level));
    // The source is read and the archive written here, so a source file that cannot be read may
    // show only now. A failed zip_close leaves the handle open, hence the discard.
    if (zip_close(z) != 0) {
        const QString why = ZipError(z);
        zip_discard(z);
        throw Exception(QStringLiteral("Cannot write the archive \"%1\": %2").arg(archive, why));
    }
}

// A file of deflated bytes read as a source that says so: libzip copies them as they are
struct TDeflatedFile {
    // Held by the source's own state, since the file is opened only while the archive is written,
    // after the adding lambda has returned.
    QByteArray Path;
    // Size counts the inflated bytes, DeflatedSize those of the file itself.
    zip_uint64_t Size = 0, DeflatedSize = 0;
    zip_uint32_t Crc = 0;
    time_t Made = 0;
    FILE* File = nullptr;
    zip_error_t Error;
};

// The callback libzip drives such a source with; `state` is the TDeflatedFile. A failing command
// keeps its reason in Error and returns -1, and libzip then fetches it with ZIP_SOURCE_ERROR.
zip_int64_t DeflatedFileCommand(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* f = static_cast<TDeflatedFile*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        f->File = std::fopen(f->Path.constData(), "rb");
        if (!f->File) {
            zip_error_set(&f->Error, ZIP_ER_OPEN, errno);
            return -1;
        }
        return 0;
    case ZIP_SOURCE_READ: {
        // Fewer bytes than asked for are an error only when ferror says so; otherwise the file's
        // end is near, and a later 0 tells libzip the data is over.
        const size_t got = std::fread(data, 1, size_t(length), f->File);
        if (got < length && std::ferror(f->File)) {
            zip_error_set(&f->Error, ZIP_ER_READ, errno);
            return -1;
        }
        return zip_int64_t(got);
    }
    case ZIP_SOURCE_CLOSE:
        if (f->File) std::fclose(f->File);
        f->File = nullptr;
        return 0;
    case ZIP_SOURCE_STAT: {
        // Gives null and sets Error when the buffer is too small for a zip_stat_t.
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &f->Error);
        if (!st) return -1;
        zip_stat_init(st);
        st->size = f->Size;
        st->comp_size = f->DeflatedSize;
        st->crc = f->Crc;
        // Without this method and its valid bit libzip would take the bytes for plain data and
        // deflate them a second time.
        st->comp_method = ZIP_CM_DEFLATE;
        st->encryption_method = ZIP_EM_NONE;
        st->mtime = f->Made;
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD |
                    ZIP_STAT_MTIME;
        return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&f->Error, data, length);
    // The state ends with its source and must not be touched afterwards.
    case ZIP_SOURCE_FREE:
        if (f->File) std::fclose(f->File);
        zip_error_fini(&f->Error);
        delete f;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Seeking is not offered, so the file is read only from start to end.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: zip_error_set(&f->Error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

}  // namespace

void KLX_AddDeflatedMemberFromFile(const QString& archive, const QString& entry, const QString& source, qint64 size,
                                   quint32 crc) {
    const QFileInfo info(source);
    if (!info.isFile()) throw Exception(QStringLiteral("Cannot add \"%1\" to the archive \"%2\": the file \"%3\" is gone.").arg(entry, archive, source));
    AddMember(archive, entry, kDeflatedAlready, [&](zip_t* z) -> zip_source_t* {
        auto* f = new TDeflatedFile;
        f->Path = QFile::encodeName(source);
        f->Size = zip_uint64_t(size);
        f->DeflatedSize = zip_uint64_t(info.size());
        f->Crc = crc;
        f->Made = std::time(nullptr);
        zip_error_init(&f->Error);
        zip_source_t* src = zip_source_function(z, DeflatedFileCommand, f);
        // No source was made, so no ZIP_SOURCE_FREE will come and the state is released here.
        if (!src) {
            zip_error_fini(&f->Error);
            delete f;
        }
        return src;
    });
}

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
    // An entry whose name libzip cannot give is left out, so positions in the list need not be
    // libzip's indexes.
    const zip_int64_t n = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        if (const char* name = zip_get_name(m_zip, zip_uint64_t(i), 0)) names << QString::fromUtf8(name);
    return names;
}

QByteArray TKLXArchiveReader::Read(const QString& entry) const {
    TKLXMemberStream stream(*this, entry);
    QByteArray bytes;
    // The stated size only spares reallocations: when it is unknown (-1) or 2 GiB and more nothing
    // is reserved, and the loop reads until 0 bytes come in either case.
    if (stream.Size() >= 0 && stream.Size() < qint64(1) << 31) bytes.reserve(qsizetype(stream.Size()));
    char buf[65536];
    while (const qint64 got = stream.Read(buf, sizeof buf)) bytes.append(buf, qsizetype(got));
    return bytes;
}

// The names are copied for messages, but m_file reads through the archive's handle, so the
// TKLXArchiveReader must outlive the stream.
TKLXMemberStream::TKLXMemberStream(const TKLXArchiveReader& archive, const QString& entry)
    : m_archive(archive.m_name), m_entry(entry) {
    const QByteArray name = entry.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (entry.isEmpty() || zip_stat(archive.m_zip, name.constData(), 0, &st) != 0)
        throw Exception(QStringLiteral("The archive \"%1\" has no member \"%2\".").arg(m_archive, entry));
    // A size of 2^62 or more leaves m_size at -1, so the cast to the signed type cannot turn
    // negative.
    if ((st.valid & ZIP_STAT_SIZE) && st.size < zip_uint64_t(1) << 62) m_size = qint64(st.size);
    m_file = zip_fopen(archive.m_zip, name.constData(), 0);
    if (!m_file)
        throw Exception(QStringLiteral("Cannot read \"%1\" of the archive \"%2\": %3").arg(entry, m_archive, ZipError(archive.m_zip)));
}

TKLXMemberStream::~TKLXMemberStream() {
    if (m_file) zip_fclose(m_file);
}

qint64 TKLXMemberStream::Read(char* buffer, qint64 size) {
    // A negative count also covers a checksum that does not match, which shows only at the
    // member's end. Earlier pieces have been handed out by then, so a caller must be able to undo
    // what it did with them.
    const zip_int64_t got = zip_fread(m_file, buffer, zip_uint64_t(size));
    if (got < 0)
        throw Exception(QStringLiteral("Cannot read \"%1\" of the archive \"%2\": %3")
                            .arg(m_entry, m_archive, QString::fromUtf8(zip_file_strerror(m_file))));
    return qint64(got);
}
