// The tokenizer set up for SQL: single-quoted literals, "--" line comments, "/*" block comments,
// the symbol ":=" and the underscore routed to the word factory.
//
// A dialect subclasses TSQLTokenizer: it overrides GetWordFactory to return a TWordFactory
// subclass that declares its delimited-identifier pairs (SetIdentifierStartEndChars) and any
// further first characters (SetAllowedFirstChars); in its Construct, after the inherited one, it
// binds each identifier delimiter to WordFactory() (an IDENT token) or QuotedFactory() (a QUOTED
// token); where it has comments of its own it overrides GetCommentFactory with a
// TSQLCommentFactory subclass that reuses GetSingleLineComment and GetMultiLineComment.
#pragma once

#include "uTokenizer.h"

class TSQLCommentFactory : public TCommentFactory {
public:
    using TCommentFactory::TCommentFactory;
    // "/*" starts a block comment, "--" a line comment; any other "-" is read by the number
    // factory (a negative number, or a lone minus as a symbol) and any other "/" is a symbol.
    TToken* GetNextToken(TTokenStream& stream, unsigned char lead, int& column, int& line,
                         TTokenizer* tokenizer) override;

protected:
    // The stream stands after the two-character opening marker, which began at `start`.
    // Up to and including "*/", or to the end of input.
    TToken* GetMultiLineComment(TTokenStream& stream, qsizetype start, int& column, int& line);
    // Up to the end of the line; a line break that ends it is consumed and the value ends in
    // CR LF whatever the break was.
    TToken* GetSingleLineComment(TTokenStream& stream, qsizetype start, int& column, int& line);
};

class TSQLTokenizer : public TTokenizer {
public:
    using TTokenizer::TTokenizer;
    IPtr<ITokenFactory> GetCommentFactory() override;

protected:
    void Construct() override;
};
