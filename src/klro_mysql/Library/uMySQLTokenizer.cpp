#include "uMySQLTokenizer.h"

#include <memory>

// The word factory of the MySQL tokenizer: its names are between backquotes or double quotes,
// and a doubled delimiter stays inside them
class TMyWordFactory : public TWordFactory {
public:
    explicit TMyWordFactory(TTokenizer* tokenizer) : TWordFactory(tokenizer) {
        SetIdentifierStartEndChars('`', '`');
        SetIdentifierStartEndChars('"', '"');
        SetDoubledEndCharsInIdentifier(true);
    }
};

IPtr<ITokenFactory> TMySQLTokenizer::GetWordFactory() { return IPtr<ITokenFactory>(new TMyWordFactory(this)); }

void TMySQLTokenizer::Construct() {
    TSQLTokenizer::Construct();
    SetTokenFactory('`', WordFactory());
    SetTokenFactory('"', WordFactory());
    // the tokenizer's own literal factory, which reads only single-quoted text here
    if (auto* quoted = dynamic_cast<TQuotedFactory*>(QuotedFactory())) quoted->SetBackslashEscapes(true);
}

QString MySQLDequoted(const QString& token) {
    if (token.size() >= 2 && (token.front() == QLatin1Char('`') || token.front() == QLatin1Char('"')) && token.back() == token.front()) {
        const QChar q = token.front();
        return token.mid(1, token.size() - 2).replace(QString(2, q), QString(q));
    }
    return token;
}

std::vector<TMyCodeToken> MySQLCodeTokens(const QString& text) {
    std::unique_ptr<TMySQLTokenizer> tokenizer = TTokenizer::Create<TMySQLTokenizer>(text);
    std::vector<TMyCodeToken> tokens;
    for (;;) {
        // The end token stays the tokenizer's
        TToken* next = tokenizer->GetNextToken();
        if (next->IsEndOfInput()) break;
        std::unique_ptr<TToken> t(next);
        const QString type = t->GetTokenType();
        if (type == TokenTypes::White || type == TokenTypes::Comment) continue;
        const bool ident = type == TokenTypes::Ident;
        tokens.push_back({ident ? MySQLDequoted(t->GetValue()) : t->GetValue(), ident});
    }
    return tokens;
}
