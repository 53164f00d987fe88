// The SQL tokenizer of the SQL Server dialect: text between double quotes is one "QUOTED" token
// (a doubled double quote inside stays in it), as a single-quoted literal is; text between
// square brackets is one name ("IDENT", the brackets included), in which a doubled "]" stands
// for one and does not end it, so [Order Details] and [a]]b] are one token each. Everything
// else is the SQL tokenizer's: words (also those starting with "_" or a letter beyond ASCII),
// numbers, "--" and "/* */" comments. The reserved words of
// the dialect are the keyword file's (kw_mssql.txt), not the tokenizer's.
#pragma once

#include "uSQLTokenizer.h"

// The word factory of the dialect: the delimited names between double quotes and between
// square brackets, a doubled end character staying inside
class TMSSQLWordFactory : public TWordFactory {
public:
    explicit TMSSQLWordFactory(TTokenizer* tokenizer);
};

class TMSSQLSQLTokenizer : public TSQLTokenizer {
public:
    using TSQLTokenizer::TSQLTokenizer;
    // A new TMSSQLWordFactory for this tokenizer
    IPtr<ITokenFactory> GetWordFactory() override;

protected:
    // The SQL tokenizer's table, then the double quote to the literal factory and "[" to the
    // word factory
    void Construct() override;
};

// A definition as the catalogue stores it (a view, trigger, procedure or function), split at
// its header. The comment is the text before "CREATE <kind>" (trimmed; empty where CREATE is
// the first token or fewer than two tokens follow it). The body is the text after the first AS
// token, where an AS right after EXECUTE belongs to an EXECUTE AS clause of the header and ends
// nothing; HasHeader is false and the body the whole text when no such AS is found. Comments and
// quoted texts are single tokens: an AS or CREATE inside them is never taken.
struct TMSSQLDefinitionParts {
    QString Comment;
    QString Body;
    bool HasHeader = false;
};
TMSSQLDefinitionParts MSSQLSplitDefinition(const QString& text, const QString& kindWord);
