#include "uMSSQLTokenizer.h"

TMSSQLWordFactory::TMSSQLWordFactory(TTokenizer* tokenizer) : TWordFactory(tokenizer) {
    SetIdentifierStartEndChars('"', '"');
    SetIdentifierStartEndChars('[', ']');
    SetDoubledEndCharsInIdentifier(true);
}

IPtr<ITokenFactory> TMSSQLSQLTokenizer::GetWordFactory() { return IPtr<ITokenFactory>(new TMSSQLWordFactory(this)); }

void TMSSQLSQLTokenizer::Construct() {
    TSQLTokenizer::Construct();
    SetTokenFactory('"', QuotedFactory());
    SetTokenFactory('[', WordFactory());
}
