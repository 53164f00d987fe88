// The SQL tokenizer of the InterBase dialect: a double quote delimits an identifier (dialect 3),
// so a double-quoted name is one "IDENT" token, blanks and all, ending in its closing quote (one
// is added where the text ends first). Single quotes still delimit strings.
#pragma once

#include "uSQLTokenizer.h"

class TIBWordFactory : public TWordFactory {
public:
    explicit TIBWordFactory(TTokenizer* tokenizer);
};

class TIBSQLTokenizer : public TSQLTokenizer {
public:
    using TSQLTokenizer::TSQLTokenizer;
    IPtr<ITokenFactory> GetWordFactory() override;

protected:
    void Construct() override;
};
