/*
 * Reads SQL comments and routes the lead bytes of SQL text to their factories. Construct fills the
 * inherited lookup table anew and sends "/" and "-" to TSQLCommentFactory, which looks one byte
 * ahead and then reads a comment, a number or a symbol.
 */
#include "uSQLTokenizer.h"

#include <cstring>

TToken* TSQLCommentFactory::GetNextToken(TTokenStream& stream, unsigned char lead, int& column, int& line,
                                         TTokenizer* tokenizer) {
    // The lead has been read already, so the token begins one byte back.
    const qsizetype start = stream.Position() - 1;
    const int next = PeekChar(stream);
    if (lead == '/' && next == '*') {
        MoveStream(stream, 1);
        return GetMultiLineComment(stream, start, column, line);
    }
    if (lead == '-' && next == '-') {
        MoveStream(stream, 1);
        return GetSingleLineComment(stream, start, column, line);
    }
    if (lead == '-') return GetNumberFactory()->GetNextToken(stream, lead, column, line, tokenizer);
    // A division sign: a symbol of its own, the number after it a token of its own
    return GetExceptionFactory()->GetNextToken(stream, lead, column, line, tokenizer);
}

TToken* TSQLCommentFactory::GetMultiLineComment(TTokenStream& stream, qsizetype start, int& column, int& line) {
    const char* d = stream.Data();
    const qsizetype n = stream.Size();
    qsizetype p = stream.Position();
    for (;;) {
        const void* hit = p + 1 < n ? std::memchr(d + p, '*', size_t(n - 1 - p)) : nullptr;
        if (!hit) {
            p = n;
            break;
        }
        const qsizetype i = static_cast<const char*>(hit) - d;
        if (d[i + 1] == '/') {
            p = i + 2;
            break;
        }
        p = i + 1;
    }
    stream.SetPosition(p);
    return MakeToken(stream, start, QStringLiteral("COMMENT"), column, line);
}

TToken* TSQLCommentFactory::GetSingleLineComment(TTokenStream& stream, qsizetype start, int& column, int& line) {
    const char* d = stream.Data();
    const qsizetype n = stream.Size();
    qsizetype p = stream.Position();
    while (p < n && d[p] != '\r' && d[p] != '\n') ++p;
    const qsizetype textEnd = p;
    if (p < n) {
        if (d[p] == '\r' && p + 1 < n && d[p + 1] == '\n')
            p += 2;
        else
            ++p;
    }
    stream.SetPosition(p);
    TToken* t = MakeToken(stream, start, QStringLiteral("COMMENT"), column, line);
    // Done after MakeToken, which has counted the real bytes of the source. "--a" with a lone LF
    // gets the value "--a" CR LF; at the end of input nothing is added.
    if (p > textEnd) {
        t->Value.resize(size_t(textEnd - start));
        t->Value.append("\r\n");
    }
    return t;
}

IPtr<ITokenFactory> TSQLTokenizer::GetCommentFactory() {
    return IPtr<ITokenFactory>(new TSQLCommentFactory(this));
}

void TSQLTokenizer::Construct() {
    // The inherited construction already takes its comment factory from GetCommentFactory
    TTokenizer::Construct();
    SymbolFactory()->AddMultiCharacterSymbol(":=");
    // The order matters: the whole range goes to symbols first, which undoes the inherited routes
    // of the double quote, "{" and "(", and the calls below then overwrite parts of it.
    SetTokenFactory(0, 255, SymbolFactory());
    SetTokenFactory(0, 32, WhiteSpaceFactory());
    SetTokenFactory('a', 'z', WordFactory());
    SetTokenFactory('A', 'Z', WordFactory());
    SetTokenFactory('_', WordFactory());
    SetTokenFactory(192, 255, WordFactory());
    SetTokenFactory('0', '9', NumberFactory());
    SetTokenFactory('\'', QuotedFactory());
    SetTokenFactory('/', CommentFactory());
    SetTokenFactory('-', CommentFactory());
}
