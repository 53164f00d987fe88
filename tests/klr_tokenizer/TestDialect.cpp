/*
 * Builds tokenizers whose lead characters, identifier pairs and comment rules come from a table
 * row. MakeTokenizer finds the row, Construct adds its lead characters to those of the SQL
 * tokenizer, and the two Get methods supply factories that follow the row. The tokenizers keep a
 * reference to their row, so the table has to outlive them.
 */
#include "TestDialect.h"

#include <cstring>
#include <stdexcept>

namespace klrtest {

// Built once and never changed, which keeps references to its rows valid.
const std::vector<TDialect>& Dialects() {
    static const std::vector<TDialect> table = {
        {"InterBase", "\"", "", {{'"', '"'}}, "", false},
        {"Firebird", "\"", "", {{'"', '"'}}, ":", false},
        {"MSSQL", "[", "\"", {{'"', '"'}, {'[', ']'}}, "", false},
        {"Oracle", "", "\"", {}, "", false},
        {"MySQL", "\"`", "", {{'`', '`'}, {'"', '"'}}, "", false},
        {"NexusDB", "\"", "", {{'"', '"'}}, "_", true},
    };
    return table;
}

// Compares case-sensitively; an unknown name throws instead of falling back to some dialect.
const TDialect& DialectNamed(const char* name) {
    for (const TDialect& d : Dialects())
        if (std::strcmp(d.Name, name) == 0) return d;
    throw std::invalid_argument(name);
}

TDialectWordFactory::TDialectWordFactory(TTokenizer* tokenizer, const TDialect& dialect) : TWordFactory(tokenizer) {
    for (const auto& [start, end] : dialect.IdentifierPairs)
        SetIdentifierStartEndChars(static_cast<unsigned char>(start), static_cast<unsigned char>(end));
    // A range whose start and end are the same allows one single character, such as ':' for
    // Firebird.
    for (char c : dialect.ExtraFirstChars)
        SetAllowedFirstChars(static_cast<unsigned char>(c), static_cast<unsigned char>(c), true);
}

TToken* TDialectCommentFactory::GetNextToken(TTokenStream& stream, unsigned char lead, int& column, int& line,
                                             TTokenizer* tokenizer) {
    if (lead == '/' && PeekChar(stream) == '/') {
        const qsizetype start = stream.Position() - 1;
        MoveStream(stream, 1);
        return GetSingleLineComment(stream, start, column, line);
    }
    return TSQLCommentFactory::GetNextToken(stream, lead, column, line, tokenizer);
}

IPtr<ITokenFactory> TDialectTokenizer::GetWordFactory() {
    return IPtr<ITokenFactory>(new TDialectWordFactory(this, m_dialect));
}

IPtr<ITokenFactory> TDialectTokenizer::GetCommentFactory() {
    if (m_dialect.SlashSlashComments) return IPtr<ITokenFactory>(new TDialectCommentFactory(this));
    return TSQLTokenizer::GetCommentFactory();
}

void TDialectTokenizer::Construct() {
    // Comes first, so that the row's bindings are made last.
    TSQLTokenizer::Construct();
    for (char c : m_dialect.IdentLeads) SetTokenFactory(static_cast<unsigned char>(c), WordFactory());
    for (char c : m_dialect.QuotedLeads) SetTokenFactory(static_cast<unsigned char>(c), QuotedFactory());
}

std::unique_ptr<TTokenizer> MakeTokenizer(const char* kind, const QByteArray& text) {
    if (std::strcmp(kind, "base") == 0) return TTokenizer::Create(text);
    if (std::strcmp(kind, "SQL") == 0) return TTokenizer::Create<TSQLTokenizer>(text);
    // Any kind other than the two above has to be a dialect name, or DialectNamed throws.
    return TTokenizer::Create<TDialectTokenizer>(text, DialectNamed(kind));
}

std::vector<const char*> TokenizerKinds() {
    std::vector<const char*> kinds = {"base", "SQL"};
    for (const TDialect& d : Dialects()) kinds.push_back(d.Name);
    return kinds;
}

}  // namespace klrtest
