// The SQL tokenizer of the NexusDB dialect: the SQL tokenizer with a word that may start with
// "_" (_TMP is one word), a name between double quotes as one "IDENT" token (its quotes in its
// value, blanks, line breaks and points inside it, a doubled double quote standing inside as the
// schema writes one; where the text ends first, the token still ends with a double quote), and
// "//" starting a comment to the end of the line as "--" does (its value ends with CR LF where a
// line break ended it). Everything else is the SQL tokenizer's: numbers, quoted strings,
// symbols, "--" and "/* */" comments, a slash of its own as a symbol.
#pragma once

#include "uSQLTokenizer.h"

namespace klrnxdb {

// The word factory of the dialect: "_" may start a word; the delimited names between double
// quotes
class TNXDBWordFactory : public TWordFactory {
public:
    explicit TNXDBWordFactory(TTokenizer* tokenizer);
};

// The comment factory of the dialect: "//" reads as "--"; every other case as the SQL
// tokenizer's
class TNXDBCommentFactory : public TSQLCommentFactory {
public:
    using TSQLCommentFactory::TSQLCommentFactory;
    TToken* GetNextToken(TTokenStream& stream, unsigned char lead, int& column, int& line, TTokenizer* tokenizer) override;
};

class TNXDBSQLTokenizer : public TSQLTokenizer {
public:
    using TSQLTokenizer::TSQLTokenizer;
    // A new TNXDBWordFactory, a new TNXDBCommentFactory for this tokenizer
    IPtr<ITokenFactory> GetWordFactory() override;
    IPtr<ITokenFactory> GetCommentFactory() override;

protected:
    // The SQL tokenizer's table, then the double quote to the word factory
    void Construct() override;
};

}  // namespace klrnxdb
