#include "uMySQLTokenizer.h"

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
