/*
 * Adapts the SQL tokenizer by replacing its word and comment factories and routing the double
 * quote to the former.
 */
#include "uNXDBTokenizer.h"

namespace klrnxdb {

TNXDBWordFactory::TNXDBWordFactory(TTokenizer* tokenizer) : TWordFactory(tokenizer) {
    SetAllowedFirstChars('_', '_', true);
    SetIdentifierStartEndChars('"', '"');
    SetDoubledEndCharsInIdentifier(true);
}

TToken* TNXDBCommentFactory::GetNextToken(TTokenStream& stream, unsigned char lead, int& column, int& line, TTokenizer* tokenizer) {
    if (lead == '/' && PeekChar(stream) == '/') {
        // The lead slash is already consumed, so one step back gives the comment's first
        // character. The second was only peeked at and is skipped next.
        const qsizetype start = stream.Position() - 1;
        MoveStream(stream, 1);
        return GetSingleLineComment(stream, start, column, line);
    }
    return TSQLCommentFactory::GetNextToken(stream, lead, column, line, tokenizer);
}

IPtr<ITokenFactory> TNXDBSQLTokenizer::GetWordFactory() { return IPtr<ITokenFactory>(new TNXDBWordFactory(this)); }

IPtr<ITokenFactory> TNXDBSQLTokenizer::GetCommentFactory() { return IPtr<ITokenFactory>(new TNXDBCommentFactory(this)); }

void TNXDBSQLTokenizer::Construct() {
    TSQLTokenizer::Construct();
    // Has to follow the base's Construct, which fills the table.
    SetTokenFactory('"', WordFactory());
}

}  // namespace klrnxdb
