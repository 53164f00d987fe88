// The SELECT parser of the query builder: text to model, on the dialect's tokenizer. It reads
// what the model holds; anything else is refused with the message, the offending token and its
// 1-based line and column, and the caller's model stays as it was.
#pragma once

#include <QtCore/QString>

#include "uKLR_Exceptions.h"
#include "uVQBQuery.h"

class TVQBSyntaxProvider;

class EVQBParseError : public Exception {
public:
    EVQBParseError(const QString& message, const QString& token, int line, int column)
        : Exception(message), Token(token), Line(line), Column(column) {}
    Exception* Clone() const override { return new EVQBParseError(*this); }
    [[noreturn]] void Raise() const override { throw *this; }

    QString Token;  // as in the text; empty at the end of the text
    int Line;       // 1-based
    int Column;     // 1-based, in characters
};

class TVQBParser {
public:
    explicit TVQBParser(const TVQBSyntaxProvider& syntax) : m_syntax(syntax) {}

    // EVQBParseError for text it does not take
    TVQBSelect Parse(const QString& text) const;
    // The query gets the parsed model (one change signal); on an error it is left untouched
    void Parse(const QString& text, TVQBQuery& query) const { query.SetSelect(Parse(text)); }

    // Pieces of a statement as the grids and popups edit them; errors give the line and column in
    // the piece. One select item (an aggregate call fills Aggregate); a comma-separated list of
    // expressions (a procedure's arguments; empty text gives none); a condition.
    TVQBSelectItem ParseItem(const QString& text) const;
    std::vector<TVQBExpression> ParseExpressionList(const QString& text) const;
    TVQBCondition ParseCondition(const QString& text) const;

private:
    const TVQBSyntaxProvider& m_syntax;
};
