// The SQL tokenizer of the Firebird dialect: the InterBase module's rules (a double-quoted name is
// one "IDENT" token, blanks and all, ending in its closing quote, which is added where the text
// ends first) and one of its own: a colon may begin a word, so a procedure-language variable
// reference such as ":V_NAME" is one word token.
#pragma once

#include "uIBTokenizer.h"

class TFbWordFactory : public TIBWordFactory {
public:
    explicit TFbWordFactory(TTokenizer* tokenizer);
};

class TFbSQLTokenizer : public TIBSQLTokenizer {
public:
    using TIBSQLTokenizer::TIBSQLTokenizer;
    IPtr<ITokenFactory> GetWordFactory() override;
};
