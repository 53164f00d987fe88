// The SQL tokenizer of the MySQL dialect: text between backquotes and text between double quotes
// is a name (one "IDENT" token, its delimiters included, one added where the text ends first);
// a delimiter written twice stays inside the name, as the schema writes names with a backquote.
// Text between single quotes is a literal ("QUOTED") in which a backslash takes the next
// character as it stands, so 'it\'s' is one literal; a doubled quote goes on as in the SQL
// tokenizer. "#" is a symbol here: code that must pass over "#" comments uses the comment-aware
// search of the SQL text helpers. Its word factory is a TMyWordFactory (uMySQLTokenizer.cpp).
#pragma once

#include <vector>

#include "uSQLTokenizer.h"

class TMySQLTokenizer : public TSQLTokenizer {
public:
    using TSQLTokenizer::TSQLTokenizer;
    // A new TMyWordFactory: words as in the SQL tokenizer, names in backquotes or double quotes
    IPtr<ITokenFactory> GetWordFactory() override;

protected:
    void Construct() override;
};

// One token of MySQL code as the catalogue readers walk it: a name (an IDENT token) carries the
// name itself, its delimiters removed and a doubled delimiter standing for one
struct TMyCodeToken {
    QString Value;
    bool Ident = false;
    // The value is `word` in any case, and no name
    bool Is(QLatin1String word) const { return !Ident && Value.compare(word, Qt::CaseInsensitive) == 0; }
};
// The tokens of the text without white space and comments
std::vector<TMyCodeToken> MySQLCodeTokens(const QString& text);
// The name inside a backquoted or double-quoted token; any other text unchanged
QString MySQLDequoted(const QString& token);
