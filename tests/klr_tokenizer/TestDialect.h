// Dialect tokenizers built from a table row, the way each object module configures its own:
// which lead characters go to the word factory (IDENT) or the quoted factory (QUOTED), the
// delimited-identifier pairs, extra first characters of words, and "//" line comments.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QtCore/QByteArray>

#include "uSQLTokenizer.h"

namespace klrtest {

struct TDialect {
    const char* Name;
    QByteArray IdentLeads;   // bound to the word factory
    QByteArray QuotedLeads;  // bound to the quoted factory
    std::vector<std::pair<char, char>> IdentifierPairs;
    QByteArray ExtraFirstChars;
    bool SlashSlashComments;
};

// InterBase, Firebird, MSSQL, Oracle, MySQL, NexusDB
const std::vector<TDialect>& Dialects();
const TDialect& DialectNamed(const char* name);

class TDialectWordFactory : public TWordFactory {
public:
    TDialectWordFactory(TTokenizer* tokenizer, const TDialect& dialect);
};

class TDialectCommentFactory : public TSQLCommentFactory {
public:
    using TSQLCommentFactory::TSQLCommentFactory;
    TToken* GetNextToken(TTokenStream& stream, unsigned char lead, int& column, int& line,
                         TTokenizer* tokenizer) override;
};

class TDialectTokenizer : public TSQLTokenizer {
public:
    TDialectTokenizer(TConstructKey key, const TDialect& dialect) : TSQLTokenizer(key), m_dialect(dialect) {}
    IPtr<ITokenFactory> GetWordFactory() override;
    IPtr<ITokenFactory> GetCommentFactory() override;

protected:
    void Construct() override;

private:
    const TDialect& m_dialect;
};

// The tokenizer of a kind: "base" (the plain tokenizer), "SQL", or a dialect name
std::unique_ptr<TTokenizer> MakeTokenizer(const char* kind, const QByteArray& text);
// Every kind, in a fixed order
std::vector<const char*> TokenizerKinds();

}  // namespace klrtest
