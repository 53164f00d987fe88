/*
 * Reduces text to Windows-1252 bytes and rewrites it for SQL literals, hexadecimal fields and
 * one-line records. The functions share no state and leave their input unchanged. EximAnsiBytes
 * walks the UTF-16 units and hands each whole character to AnsiByte, which answers with exactly
 * one byte.
 */
#include "uEximEncoding.h"

namespace {

// Windows-1252 bytes 0x80 to 0x9F; 0 where the code page has no character
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The index in kHigh gives the byte: U+20AC is entry 0 and becomes 0x80, U+2122 is entry 25 and
// becomes 0x99. The zero entries are skipped, so U+0081 becomes "?".
char AnsiByte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return char(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] && kHigh[i] == c) return char(0x80 + i);
    return '?';
}

}  // namespace

QByteArray EximAnsiBytes(QStringView text, qsizetype maxBytes) {
    QByteArray out;
    out.reserve(maxBytes >= 0 ? std::min(maxBytes, text.size()) : text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (maxBytes >= 0 && out.size() >= maxBytes) break;
        char32_t c = text[i].unicode();
        // A pair is joined first so that it costs one byte; a lone surrogate goes on as it is and
        // ends as "?".
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        out += AnsiByte(c);
    }
    return out;
}

QString EximHexText(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

QString EximDoubled(const QString& text, QChar quote) {
    if (!text.contains(quote)) return text;
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        out += c;
        if (c == quote) out += c;
    }
    return out;
}

QString EximOneLine(const QString& text) {
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'))) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            // Skipping the LF here makes CR LF one blank, while LF CR gives two.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
            out += QLatin1Char(' ');
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1Char(' ');
        } else {
            out += c;
        }
    }
    return out;
}
