/*
 * Merges archives in three passes: open the sources and check their headers, turn their page
 * tables into one list with new numbers and offsets, then write header, entries and page data. The
 * first two passes finish before the destination is opened, so a bad header or page table stops
 * the merge before output starts. RenumberPage patches the variables inside one page and can
 * change its length, which is why Execute then writes the offsets a second time. The search
 * functions locate the text to patch.
 */
#include "xjRAFMerge.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QtEndian>

#include "uReportArchive.h"

namespace {

const QByteArray kMergeSignature = QByteArrayLiteral("TPF0");
const QByteArray kPageVar = QByteArrayLiteral("VTPAGE");
const QByteArray kMergeTextHeader = QByteArrayLiteral("TEXT\x06");

QString MergeInvalidFile(const QString& fileName) { return fileName + QStringLiteral(" is not a valid RAF file."); }

// Reads exactly 4 bytes at `pos` as an unsigned little-endian number; false when they are not there
bool ReadUInt32At(QFile& file, qint64 pos, quint32& value) {
    // The bounds are tested in 64 bits, so a position near the 32-bit limit cannot wrap round and
    // pass.
    if (pos < 0 || pos + 4 > file.size() || !file.seek(pos)) return false;
    char b[4];
    if (file.read(b, 4) != 4) return false;
    value = qFromLittleEndian<quint32>(b);
    return true;
}

QByteArray UInt32Bytes(quint32 v) {
    char b[4];
    qToLittleEndian<quint32>(v, b);
    return QByteArray(b, 4);
}

// Letters share a class with their other case, and 26 stands for every other byte. Sharing a class
// can only shorten a shift, so no match is skipped.
int ShiftClass(char c) {
    const char u = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    return (u >= 'A' && u <= 'Z') ? u - 'A' : 26;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool SameAt(const QByteArray& pattern, const QByteArray& text, int pos) {
    const int m = int(pattern.size());
    if (pos < 0 || pos + m > text.size()) return false;
    for (int i = 0; i < m; ++i)
        if (Upper(text[pos + i]) != Upper(pattern[i])) return false;
    return true;
}

}  // namespace

int QuickSearch(const QByteArray& pattern, const QByteArray& text, int start) {
    const int m = int(pattern.size());
    const int n = int(text.size());
    if (m == 0) return -1;
    int shift[27];
    for (int& s : shift) s = m + 1;
    // Later positions overwrite earlier ones, so the last occurrence decides. For VTPAGE the
    // shifts are V 6, T 5, P 4, A 3, G 2, E 1, and 7 for other bytes.
    for (int j = 0; j < m; ++j) shift[ShiftClass(pattern[j])] = m - j;
    int pos = start < 0 ? 0 : start;
    while (pos < n - m) {
        if (SameAt(pattern, text, pos)) return pos;
        // The byte just behind the window chooses the step: it is lined up with its last
        // occurrence in the pattern, or jumped over when it has none. The loop condition keeps pos
        // + m inside the text.
        pos += shift[ShiftClass(text[pos + m])];
    }
    return -1;
}

int SearchBack(const QByteArray& pattern, const QByteArray& text, int start) {
    if (pattern.isEmpty()) return -1;
    for (int pos = start; pos >= 0; --pos)
        if (SameAt(pattern, text, pos)) return pos;
    return -1;
}

// Expects header, length byte, text, possibly more bytes, identifier and zero byte in that order.
// Positions refer to the old page throughout, so a longer or shorter new text does not disturb the
// search.
QByteArray TxjRAFMerge::RenumberPage(const QByteArray& page, int newPageNo, int totalPages) {
    QByteArray out;
    out.reserve(page.size() + 32);
    int last = 0;  // end of the previous replacement
    int p = QuickSearch(kPageVar, page, 0);
    while (p >= 0) {
        const int zero = page.indexOf('\0', p);
        // Starts 5 bytes back, the header's length, so that header and identifier cannot overlap.
        const int header = SearchBack(kMergeTextHeader, page, p - 5);
        // The stored text lies between the length byte and the identifier; a hit whose parts
        // do not fit inside the page (or overlap the previous replacement) stays as it is
        if (zero >= 0 && header >= last) {
            const int lengthPos = header + int(kMergeTextHeader.size());
            // With the header at 100 the length byte is at 105, and a length of 2 puts oldEnd at
            // 108. The page is copied up to and including 104, the new length and text follow, and
            // copying resumes at 108.
            const int oldEnd = lengthPos + 1 + quint8(page[lengthPos]);
            if (lengthPos < p && oldEnd <= p) {
                const QString kind = QString::fromLatin1(page.mid(p, zero - p));
                // The length must fit in one byte, hence the cut at 255 characters.
                const QByteArray text = KLR_PageVariableText(kind, newPageNo, totalPages).toLatin1().left(255);
                out.append(page.constData() + last, lengthPos - last);
                out.append(char(quint8(text.size())));
                out.append(text);
                // A second identifier behind the same header is now ignored, because that header
                // lies before last.
                last = oldEnd;
            }
        }
        p = QuickSearch(kPageVar, page, p + 12);
    }
    out.append(page.constData() + last, page.size() - last);
    return out;
}

// Constructor and destructor are defined here because the header only declares QFile, and
// destroying the unique_ptr members needs the complete type.
TxjRAFMerge::TxjRAFMerge() = default;
TxjRAFMerge::~TxjRAFMerge() = default;

void TxjRAFMerge::SetStatus(const QString& text) {
    m_statusText = text;
    Report();
}

void TxjRAFMerge::Advance() {
    if (m_progressPosition < m_progressMax) ++m_progressPosition;
    Report();
}

void TxjRAFMerge::Report() {
    if (OnProgress) OnProgress(this);
}

int TxjRAFMerge::Execute() {
    m_streams.clear();
    m_pages.clear();
    m_lastPages.clear();
    m_totalBytes = 0;
    m_totalPages = 0;
    std::vector<qint64> dataStart;  // H of each kept stream
    std::vector<QString> names;

    // Whatever happens, the streams and the page list go and the progress is complete
    struct Finish {
        TxjRAFMerge* self;
        ~Finish() {
            // This also runs on a throw, so after a failure Pages() shows the list as far as it
            // was built.
            self->m_lastPages = std::move(self->m_pages);
            self->m_pages.clear();
            self->m_streams.clear();
            self->m_progressPosition = self->m_progressMax;
            self->Report();
        }
    } finish{this};

    // A provisional maximum, since the page count is unknown until the headers have been read.
    m_progressMax = int(SourceFiles.size()) + 90;
    m_progressPosition = 1;
    SetStatus(QStringLiteral("Reading file headers."));
    for (const QString& source : SourceFiles) {
        const QString fileName = source.trimmed();
        if (fileName.isEmpty()) continue;
        auto file = std::make_unique<QFile>(fileName);
        if (!file->open(QIODevice::ReadOnly))
            throw ERAFMergeError(QStringLiteral("Cannot open the report archive \"%1\": %2").arg(fileName, file->errorString()));
        const qint64 size = file->size();
        m_totalBytes += size;
        quint32 h = 0;
        quint32 unused = 0;
        // The number read at h is not used; the call proves that four bytes exist there. It moves
        // the file position, so a second seek comes before the signature is read. Even an archive
        // without pages needs the signature at H.
        if (!ReadUInt32At(*file, 0, h) || h < 4 || !ReadUInt32At(*file, h, unused) || !file->seek(h) ||
            file->read(4) != kMergeSignature)
            throw ERAFMergeError(MergeInvalidFile(fileName));
        m_totalPages += int((h - 4) / 8);
        dataStart.push_back(h);
        names.push_back(fileName);
        m_streams.push_back(std::move(file));
        Advance();
    }

    // Matches the steps exactly: the starting 1, two per file and one per page. Two files with 5
    // pages together give 10.
    m_progressMax = 2 * int(m_streams.size()) + m_totalPages + 1;
    SetStatus(QStringLiteral("Formatting output file."));
    int newPageNo = 0;
    qint64 newOffset = 0;
    for (size_t f = 0; f < m_streams.size(); ++f) {
        QFile& file = *m_streams[f];
        const qint64 h = dataStart[f];
        const qint64 size = file.size();
        const int n = h < 12 ? 0 : int((h - 4) / 8);
        for (int i = 1; i <= n; ++i) {
            quint32 rel = 0;
            // Entry i starts at byte 8i - 4, so page 1 has its offset at 4 and page 2 at 12.
            if (!ReadUInt32At(file, qint64(i) * 8 - 4, rel)) throw ERAFMergeError(MergeInvalidFile(names[f]));
            const qint64 offset = h + rel;
            qint64 end = size;
            if (i < n) {
                quint32 nextRel = 0;
                if (!ReadUInt32At(file, qint64(i) * 8 + 4, nextRel)) throw ERAFMergeError(MergeInvalidFile(names[f]));
                end = h + nextRel;
            }
            // Equal offsets pass and give an empty page. With H = 20, entries 0 and 300 and a file
            // of 1020 bytes, page 1 covers 20 to 320 and page 2 covers 320 to 1020.
            if (offset > size || end > size || end < offset) throw ERAFMergeError(MergeInvalidFile(names[f]));
            TRBPage page;
            page.FileIndex = int(f);
            page.PageNo = i;
            page.Offset = offset;
            page.Size = end - offset;
            page.NewPageNo = ++newPageNo;
            page.NewOffset = newOffset;
            newOffset += page.Size;
            m_pages.push_back(page);
        }
        Advance();
    }

    SetStatus(QStringLiteral("Writing output file."));
    SetStatus(QStringLiteral("Opening output file."));
    QSaveFile out(DestinationFile);
    if (!out.open(QIODevice::WriteOnly))
        throw ERAFMergeError(QStringLiteral("Cannot create the report archive \"%1\": %2").arg(DestinationFile, out.errorString()));
    const int total = int(m_pages.size());
    auto write = [&](const QByteArray& bytes) {
        if (out.write(bytes) != bytes.size())
            throw ERAFMergeError(QStringLiteral("Cannot write the report archive \"%1\": %2").arg(DestinationFile, out.errorString()));
    };
    // The new H counts its own 4 bytes plus 8 per page, so three pages give 28.
    write(UInt32Bytes(quint32(total) * 8 + 4));
    SetStatus(QStringLiteral("Writing header."));
    for (const TRBPage& page : m_pages) {
        // These offsets rest on the source sizes. They are final when pages are copied unchanged
        // and placeholders when pages are renumbered.
        write(UInt32Bytes(quint32(page.NewOffset)));
        write(UInt32Bytes(quint32(page.NewPageNo)));
    }
    SetStatus(QStringLiteral("Writing pages."));
    qint64 written = 0;
    for (TRBPage& page : m_pages) {
        QFile& file = *m_streams[page.FileIndex];
        if (!file.seek(page.Offset)) throw ERAFMergeError(MergeInvalidFile(names[page.FileIndex]));
        QByteArray bytes = file.read(page.Size);
        if (bytes.size() != page.Size) throw ERAFMergeError(MergeInvalidFile(names[page.FileIndex]));
        if (RenumberPages) bytes = RenumberPage(bytes, page.NewPageNo, total);
        page.Size = bytes.size();
        page.NewOffset = written;
        written += bytes.size();
        write(bytes);
        Advance();
    }
    if (RenumberPages) {
        for (int k = 0; k < total; ++k) {
            // Here k counts from 0, so page 3 has its offset at byte 20. Only that field is
            // overwritten; the page number behind it stands.
            if (!out.seek(qint64(k) * 8 + 4))
                throw ERAFMergeError(QStringLiteral("Cannot write the report archive \"%1\": %2").arg(DestinationFile, out.errorString()));
            write(UInt32Bytes(quint32(m_pages[k].NewOffset)));
        }
    }
    // Must follow the last write, because QSaveFile moves its temporary file to the destination
    // here.
    if (!out.commit())
        throw ERAFMergeError(QStringLiteral("Cannot write the report archive \"%1\": %2").arg(DestinationFile, out.errorString()));
    SetStatus(QStringLiteral("Done."));
    return total;
}
