// The SQL tokenizer of the Oracle dialect: text between double quotes is one "QUOTED" token, as
// a single-quoted literal is, so a delimited name with blanks in it ("MY TABLE") stays whole.
// Everything else is the SQL tokenizer's: ":=" one symbol, "--" and "/* */" comments, words
// starting with a letter. The reserved words of the dialect are the keyword file's
// (kw_oracle.txt), not the tokenizer's.
#pragma once

#include "uSQLTokenizer.h"

namespace klrorcl {

class TOracleSQLTokenizer : public TSQLTokenizer {
public:
    using TSQLTokenizer::TSQLTokenizer;

protected:
    // The SQL tokenizer's table, then the double quote to the literal factory
    void Construct() override;
};

}  // namespace klrorcl
