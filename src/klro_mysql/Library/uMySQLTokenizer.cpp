#include "uMySQLTokenizer.h"

#include <cstring>

TMyWordFactory::TMyWordFactory(TTokenizer* tokenizer) : TWordFactory(tokenizer) {
    SetIdentifierStartEndChars('`', '`');
    SetIdentifierStartEndChars('"', '"');
    SetDoubledEndCharsInIdentifier(true);
}

TToken* TMyQuotedFactory::GetNextToken(TTokenStream& stream, unsigned char lead, int& column, int& line,
                                       TTokenizer*) {
    const qsizetype start = stream.Position() - 1;
    const char* d = stream.Data();
    const qsizetype n = stream.Size();
    qsizetype p = stream.Position();
    while (p < n) {
        const unsigned char c = static_cast<unsigned char>(d[p]);
        if (c == '\\') {
            p = std::min(p + 2, n);  // the escaped character belongs to the literal
            continue;
        }
        ++p;
        if (c != lead) continue;
        if (p < n && static_cast<unsigned char>(d[p]) == lead) {
            ++p;  // a doubled quote stays in the value and the literal goes on
            continue;
        }
        break;
    }
    stream.SetPosition(p);
    return MakeToken(stream, start, QStringLiteral("QUOTED"), column, line);
}

IPtr<ITokenFactory> TMySQLTokenizer::GetWordFactory() { return IPtr<ITokenFactory>(new TMyWordFactory(this)); }

void TMySQLTokenizer::Construct() {
    TSQLTokenizer::Construct();
    SetTokenFactory('`', WordFactory());
    SetTokenFactory('"', WordFactory());
    m_quoted = IPtr<ITokenFactory>(new TMyQuotedFactory(this));
    SetTokenFactory('\'', m_quoted.get());
}
