#include "uMSSQLTokenizer.h"

TMSSQLWordFactory::TMSSQLWordFactory(TTokenizer* tokenizer) : TWordFactory(tokenizer) {
    SetIdentifierStartEndChars('"', '"');
    SetIdentifierStartEndChars('[', ']');
    SetDoubledEndCharsInIdentifier(true);
    // The SQL tokenizer hands these to the word factory: words of their own, not symbols
    SetAllowedFirstChars('_', '_', true);
    SetAllowedFirstChars(0xC0, 0xFF, true);
}

IPtr<ITokenFactory> TMSSQLSQLTokenizer::GetWordFactory() { return IPtr<ITokenFactory>(new TMSSQLWordFactory(this)); }

void TMSSQLSQLTokenizer::Construct() {
    TSQLTokenizer::Construct();
    SetTokenFactory('"', QuotedFactory());
    SetTokenFactory('[', WordFactory());
}
