/*
 * Turns prepared pages into byte streams and back, and packs the streams into one archive file.
 * Writing encodes the pages in order and puts a header of offsets in front of the joined streams;
 * reading checks the header, cuts the file at those offsets and decodes each piece through Reader.
 * Encoder and decoder mirror each other field by field, so a change to one needs the same change
 * in the other and, as the decoder takes just one version, a new kVersion. Malformed data that is
 * detected ends in EReportArchiveError, with no partial result returned.
 */
#include "uReportArchive.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QtEndian>

namespace {

const QByteArray kSignature = QByteArrayLiteral("TPF0");
const QByteArray kTextHeader = QByteArrayLiteral("TEXT\x06");
constexpr quint8 kVersion = 1;
constexpr quint32 kNumberMax = 0xFFFFFF;

QString InvalidFile(const QString& fileName) { return fileName + QStringLiteral(" is not a valid RAF file."); }

void PutByte(QByteArray& out, quint8 b) { out.append(char(b)); }

// 4 little-endian bytes whose top byte is zero
void PutNumber(QByteArray& out, qint64 v) {
    // Values outside 0..0xFFFFFF are clamped, not refused: -5 is stored as 0, while 720 (0x2D0)
    // becomes the bytes D0 02 00 00. Reader::Number refuses a number whose top byte is not zero.
    const quint32 n = v < 0 ? 0 : (v > kNumberMax ? kNumberMax : quint32(v));
    char b[4];
    qToLittleEndian<quint32>(n, b);
    out.append(b, 4);
}

// UTF-8 bytes, each followed by a zero byte
void PutWideText(QByteArray& out, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // The count is of UTF-8 bytes, neither characters nor stored bytes: "Ab" gives 2, then 41 00
    // 62 00, so the reader takes twice the count.
    PutNumber(out, utf8.size());
    for (char c : utf8) {
        out.append(c);
        out.append('\0');
    }
}

// Walks through one stream from front to back. The reads check the remaining length and raise
// through Fail, so the decoder needs no checks of its own for truncated data. The data is held by
// reference and must outlive the Reader.
class Reader {
public:
    Reader(const QByteArray& data, const QString& source) : m_data(data), m_source(source) {}
    [[noreturn]] void Fail() const { throw EReportArchiveError(InvalidFile(m_source)); }
    bool AtEnd() const { return m_pos >= m_data.size(); }
    quint8 Byte() {
        if (m_pos + 1 > m_data.size()) Fail();
        return quint8(m_data[m_pos++]);
    }
    int Number() {
        if (m_pos + 4 > m_data.size()) Fail();
        const quint32 v = qFromLittleEndian<quint32>(m_data.constData() + m_pos);
        m_pos += 4;
        if (v > kNumberMax) Fail();
        return int(v);
    }
    QByteArray Bytes(int n) {
        // The bound is tested first because mid would return a shorter piece without complaint.
        if (n < 0 || m_pos + n > m_data.size()) Fail();
        const QByteArray b = m_data.mid(m_pos, n);
        m_pos += n;
        return b;
    }
    QString WideText() {
        const int n = Number();
        // Number gives at most 0xFFFFFF, so 2 * n fits an int, and Bytes confirms that the data is
        // there before the second buffer is allocated.
        const QByteArray wide = Bytes(2 * n);
        QByteArray utf8(n, '\0');
        for (int i = 0; i < n; ++i) {
            if (wide[2 * i + 1] != '\0') Fail();
            utf8[i] = wide[2 * i];
        }
        return QString::fromUtf8(utf8);
    }
    QByteArray UntilZero() {
        const int z = int(m_data.indexOf('\0', m_pos));
        if (z < 0) Fail();
        const QByteArray b = m_data.mid(m_pos, z - m_pos);
        m_pos = z + 1;
        return b;
    }

private:
    const QByteArray& m_data;
    QString m_source;
    qint64 m_pos = 0;
};

struct Entry {
    qint64 offset;
    qint64 size;
};

}  // namespace

bool KLR_IsPageVariable(const QString& kind) {
    // These names must match the ones KLR_PageVariableText handles; a kind listed only here would
    // be shown as a space.
    for (const char* k : {"vtPageNo", "vtPageNoDesc", "vtPageSet", "vtPageSetDesc", "vtPageCount"})
        if (kind.compare(QLatin1String(k), Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString KLR_PageVariableText(const QString& kind, int pageNo, int pageCount) {
    auto is = [&](const char* k) { return kind.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; };
    if (is("vtPageNo")) return QString::number(pageNo);
    if (is("vtPageNoDesc")) return QStringLiteral("Page %1").arg(pageNo);
    if (is("vtPageSet")) return QStringLiteral("%1 of %2").arg(pageNo).arg(pageCount);
    if (is("vtPageSetDesc")) return QStringLiteral("Page %1 of %2").arg(pageNo).arg(pageCount);
    if (is("vtPageCount")) return QString::number(pageCount);
    return QStringLiteral(" ");
}

QByteArray KLR_EncodeReportPage(const TReportPage& page) {
    QByteArray out;
    out.reserve(64 + int(page.Items.size()) * 48);
    out.append(kSignature);
    PutByte(out, kVersion);
    PutNumber(out, page.Width);
    PutNumber(out, page.Height);
    for (const TReportPageItem& item : page.Items) {
        PutByte(out, quint8(item.Kind));
        PutNumber(out, item.Rect.x());
        PutNumber(out, item.Rect.y());
        PutNumber(out, item.Rect.width());
        PutNumber(out, item.Rect.height());
        // Bit 0 is bold, bit 1 mono, bits 2 and 3 the alignment and bit 4 checked. A bold,
        // right-aligned, checked item gives 1 + 8 + 16 = 25.
        PutByte(out, quint8((item.Bold ? 1 : 0) | (item.Mono ? 2 : 0) | (quint8(item.Align) << 2) | (item.Checked ? 16 : 0)));
        PutNumber(out, item.FontSize10);
        PutNumber(out, item.Color);
        if (item.Kind == TReportItemKind::Text) {
            PutWideText(out, item.Text);
        } else if (item.Kind == TReportItemKind::PageVar) {
            // The length is stored in one byte, so the text is cut to 255 bytes before its size is
            // taken.
            const QByteArray text = item.Text.toLatin1().left(255);
            out.append(kTextHeader);
            PutByte(out, quint8(text.size()));
            out.append(text);
            out.append(item.VarKind.toLatin1());
            out.append('\0');
        }
    }
    PutByte(out, quint8(TReportItemKind::End));
    return out;
}

TReportPage KLR_DecodeReportPage(const QByteArray& data, const QString& source) {
    Reader r(data, source);
    if (r.Bytes(4) != kSignature || r.Byte() != kVersion) r.Fail();
    TReportPage page;
    page.Width = r.Number();
    page.Height = r.Number();
    for (;;) {
        const quint8 kind = r.Byte();
        if (kind == quint8(TReportItemKind::End)) break;
        if (kind > quint8(TReportItemKind::PageVar)) r.Fail();
        TReportPageItem item;
        item.Kind = TReportItemKind(kind);
        // Initializers in one declaration run from left to right. Four Number() calls as arguments
        // of QRect would leave the order of the reads open.
        const int x = r.Number(), y = r.Number(), w = r.Number(), h = r.Number();
        item.Rect = QRect(x, y, w, h);
        const quint8 flags = r.Byte();
        item.Bold = flags & 1;
        item.Mono = flags & 2;
        const quint8 align = (flags >> 2) & 3;
        // Two bits can also hold 3, for which TReportAlign has no value, so it is refused before
        // the cast.
        if (align > quint8(TReportAlign::Right)) r.Fail();
        item.Align = TReportAlign(align);
        item.Checked = flags & 16;
        item.FontSize10 = r.Number();
        item.Color = quint32(r.Number());
        if (item.Kind == TReportItemKind::Text) {
            item.Text = r.WideText();
        } else if (item.Kind == TReportItemKind::PageVar) {
            if (r.Bytes(int(kTextHeader.size())) != kTextHeader) r.Fail();
            item.Text = QString::fromLatin1(r.Bytes(r.Byte()));
            item.VarKind = QString::fromLatin1(r.UntilZero());
        }
        page.Items.push_back(std::move(item));
    }
    return page;
}

void KLR_WriteReportArchive(const QString& fileName, const std::vector<TReportPage>& pages) {
    std::vector<QByteArray> streams;
    streams.reserve(pages.size());
    for (const TReportPage& page : pages) streams.push_back(KLR_EncodeReportPage(page));
    QByteArray header;
    char b[4];
    // The first number is the size of the whole header, itself included: 4 bytes plus 8 per page,
    // so 20 for two pages. Offsets count from the end of the header; pages of 100 and 150 bytes
    // get 0 and 100.
    qToLittleEndian<quint32>(quint32(streams.size()) * 8 + 4, b);
    header.append(b, 4);
    quint32 offset = 0;
    for (size_t i = 0; i < streams.size(); ++i) {
        qToLittleEndian<quint32>(offset, b);
        header.append(b, 4);
        qToLittleEndian<quint32>(quint32(i + 1), b);
        header.append(b, 4);
        offset += quint32(streams[i].size());
    }
    // QSaveFile writes to a temporary file and replaces the target in commit. After a failed write
    // commit is skipped, so an existing archive stays as it was.
    QSaveFile file(fileName);
    bool ok = file.open(QIODevice::WriteOnly) && file.write(header) == header.size();
    for (size_t i = 0; ok && i < streams.size(); ++i) ok = file.write(streams[i]) == streams[i].size();
    if (!ok || !file.commit())
        throw EReportArchiveError(QStringLiteral("Cannot write the report archive \"%1\": %2").arg(fileName, file.errorString()));
}

std::vector<TReportPage> KLR_ReadReportArchive(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EReportArchiveError(QStringLiteral("Cannot open the report archive \"%1\": %2").arg(fileName, file.errorString()));
    const QByteArray data = file.readAll();
    const qint64 size = data.size();
    if (size < 4) throw EReportArchiveError(InvalidFile(fileName));
    const qint64 h = qFromLittleEndian<quint32>(data.constData());
    // h is 64 bits wide, so h + 4 cannot wrap whatever number the file holds. The first page's
    // signature must follow the header directly.
    if (h < 4 || h + 4 > size || data.mid(h, 4) != kSignature) throw EReportArchiveError(InvalidFile(fileName));
    const int n = h < 12 ? 0 : int((h - 4) / 8);
    std::vector<Entry> entries;
    for (int i = 1; i <= n; ++i) {
        // Entry i, counted from 1, has its offset at byte 8 * i - 4, and the next entry's is at 8
        // * i + 4. A page ends where the next begins, the last at the end of the file: a 20-byte
        // header, offsets 0 and 100 and a file of 270 bytes give bytes 20 to 119 and 120 to 269.
        // The page number beside each offset is not read.
        const qint64 offset = h + qFromLittleEndian<quint32>(data.constData() + i * 8 - 4);
        const qint64 end = i < n ? h + qFromLittleEndian<quint32>(data.constData() + i * 8 + 4) : size;
        if (offset > size || end > size || end < offset) throw EReportArchiveError(InvalidFile(fileName));
        entries.push_back({offset, end - offset});
    }
    std::vector<TReportPage> pages;
    pages.reserve(entries.size());
    for (const Entry& e : entries) pages.push_back(KLR_DecodeReportPage(data.mid(e.offset, e.size), fileName));
    return pages;
}
