#include "uIBTokenizer.h"

TIBWordFactory::TIBWordFactory(TTokenizer* tokenizer) : TWordFactory(tokenizer) {
    SetIdentifierStartEndChars('"', '"');
}

IPtr<ITokenFactory> TIBSQLTokenizer::GetWordFactory() { return IPtr<ITokenFactory>(new TIBWordFactory(this)); }

void TIBSQLTokenizer::Construct() {
    TSQLTokenizer::Construct();
    SetTokenFactory('"', WordFactory());
}
