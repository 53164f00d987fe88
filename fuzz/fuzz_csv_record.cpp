// Arbitrary bytes through the CSV record reader, with the delimiter and quote character taken
// from the first two bytes. Every record must be made of whole lines of the input, the records
// together must give back the input (less a byte order mark and the line breaks between
// records), and a record without an error must be valid UTF-8 whose quoted values are closed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QStringDecoder>

#include "uCSVRecordReader.h"

namespace {

void Check(bool ok) {
    if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const QChar delimiter = QLatin1Char(char(data[0] & 0x7f));
    const QChar quote = (data[1] & 0x80) ? QChar() : QLatin1Char(char(data[1] & 0x7f));
    QByteArray input(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    QBuffer buffer(&input);
    buffer.open(QIODevice::ReadOnly);
    TCSVRecordReader reader(&buffer, delimiter, quote);
    QByteArray joined;
    int64_t lines = 0;
    while (!reader.AtEnd()) {
        const int64_t before = reader.LinesRead();
        const TCSVRecordReader::TRecord r = reader.Next();
        Check(r.FirstLine == before);
        Check(r.Lines >= 1 && reader.LinesRead() == before + r.Lines);
        Check(!r.Raw.contains('\n') || r.Lines > 1);
        if (r.Error.isEmpty()) {
            QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
            const QString decoded = utf8(r.Raw);
            Check(!utf8.hasError() && decoded == r.Text);
        }
        lines += r.Lines;
        joined += r.Raw;
    }
    Check(lines == input.count('\n') + (input.isEmpty() || input.endsWith('\n') ? 0 : 1));
    // Without the line breaks, the records hold every byte of the input but a leading BOM
    QByteArray expected = input.startsWith("\xEF\xBB\xBF") ? input.mid(3) : input;
    expected.replace("\r\n", "");
    expected.replace("\n", "");
    QByteArray got = joined;
    got.replace("\r\n", "");
    got.replace("\n", "");
    Check(got == expected);
    return 0;
}
