/*
 * Checks that the tokens of an input cover it without gap or overlap and carry the right values,
 * lines and columns. CheckTokens first reads all tokens, then walks the input again slice by slice
 * with its own count of line, column and offset. It returns an empty string on success, otherwise
 * the first mismatch.
 */
#include "TokenCheck.h"

#include <memory>
#include <vector>

namespace klrtest {

namespace {

QString Show(const TToken& t) {
    return QStringLiteral("%1 '%2' at %3:%4 pos %5")
        .arg(t.TokenType, t.GetValue())
        .arg(t.Line)
        .arg(t.Column)
        .arg(t.Position);
}

// Two differences are let through: a comment value may end in "\r\n" where the input has only "\n"
// or "\r", and an identifier at the very end may repeat its last byte, as "abcc" for "abc".
bool ValueMatches(const TToken& tok, const QByteArray& slice, bool last) {
    const QByteArray value = tok.GetValueBytes();
    const TToken& t = tok;
    if (value == slice) return true;
    if (t.TokenType == TokenTypes::Comment && value.endsWith("\r\n")) {
        const QByteArray text = value.left(value.size() - 2);
        if (slice == text + "\r\n" || slice == text + "\n" || slice == text + "\r") return true;
    }
    if (last && t.TokenType == TokenTypes::Ident && !value.isEmpty() && value == slice + value.back()) return true;
    return false;
}

}  // namespace

QString CheckTokens(const QByteArray& input, TTokenizer& tokenizer) {
    std::vector<std::unique_ptr<TToken>> tokens;
    for (;;) {
        TToken* t = tokenizer.GetNextToken();
        // The end token is one shared object, so the loop leaves before a unique_ptr could take
        // and delete it.
        if (t->IsEndOfInput()) break;
        tokens.emplace_back(t);
        // Each token should use at least one byte; this stops a tokenizer that no longer advances.
        if (tokens.size() > size_t(input.size()) + 1) return QStringLiteral("more tokens than bytes");
    }
    const TToken* eof = TToken::EndOfInput();
    if (eof->Line != -1 || eof->Column != -1 || eof->Position != -1 || !eof->Value.empty() ||
        eof->TokenType != TokenTypes::Eof)
        return QStringLiteral("the end-of-input token changed");
    if (tokenizer.GetNextToken() != eof) return QStringLiteral("a second read after the end is not the end token");

    const bool utf8 = IsValidUtf8(input);
    int line = 1;
    int column = 1;
    qsizetype expected = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const TToken& t = *tokens[i];
        if (t.Position != expected)
            return QStringLiteral("token %1 (%2) starts at %3, expected %4").arg(i).arg(Show(t)).arg(expected);
        if (t.Line != line || t.Column != column)
            return QStringLiteral("token %1 (%2): expected line %3 column %4").arg(i).arg(Show(t)).arg(line).arg(column);
        // Bytes of the form 10xxxxxx continue a character, so no token may start on one. In input
        // that is not UTF-8 this means nothing.
        if (utf8 && (static_cast<unsigned char>(input[t.Position]) & 0xC0) == 0x80)
            return QStringLiteral("token %1 (%2) splits a character").arg(i).arg(Show(t));
        const qsizetype end = i + 1 < tokens.size() ? tokens[i + 1]->Position : input.size();
        if (end <= t.Position) return QStringLiteral("token %1 (%2) is empty").arg(i).arg(Show(t));
        const QByteArray slice = input.mid(t.Position, end - t.Position);
        if (!ValueMatches(t, slice, i + 1 == tokens.size()))
            return QStringLiteral("token %1 (%2) does not match the input '%3'").arg(i).arg(Show(t), QString::fromUtf8(slice));
        for (char ch : slice) {
            const auto c = static_cast<unsigned char>(ch);
            if (c == '\n') {
                ++line;
                column = 1;
            } else if (c == '\r') {
                // A lone '\r' resets the column but not the line.
                column = 1;
            } else if ((c & 0xC0) != 0x80) {
                // Columns count characters: a two-byte character adds one.
                ++column;
            }
        }
        expected = end;
    }
    // The last slice always ends at the input's end, so this catches input that gave no tokens.
    if (expected != input.size()) return QStringLiteral("the tokens end at %1 of %2").arg(expected).arg(input.size());
    return {};
}

bool IsValidUtf8(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* e = p + bytes.size();
    while (p < e) {
        const unsigned char c = *p;
        int more = 0;
        unsigned min = 0;
        unsigned cp = 0;
        if (c < 0x80) {
            ++p;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            more = 1, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        // The lead byte counts in e - p, so a three-byte character needs at least 3 left.
        if (e - p <= more) return false;
        for (int k = 1; k <= more; ++k) {
            if ((p[k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[k] & 0x3F);
        }
        // Refuses overlong forms, such as C0 80, which gives 0 where 0x80 is the least, and also
        // surrogates and values past the Unicode range.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        p += more + 1;
    }
    return true;
}

}  // namespace klrtest
