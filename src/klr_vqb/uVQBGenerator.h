// The SQL generator of the query builder: writes a model as formatted SELECT text in a dialect.
// Three formats: the main query, sub-queries in expressions, derived tables in FROM.
#pragma once

#include <QtCore/QString>

#include "uKLR_Exceptions.h"
#include "uVQBQuery.h"

class TVQBSyntaxProvider;

KLR_EXCEPTION_CLASS(EVQBGenerateError, Exception);

enum TVQBNewLineAfter { nlNone, nlTopmostLogical, nlAllLogical };
enum TVQBKeywordFormat { kfFirstUpper = 0, kfUpper = 1, kfLower = 2 };

struct TVQBConditionFormat {
    TVQBNewLineAfter NewLineAfter = nlAllLogical;
    int IndentNestedConditions = 1;
};

struct TVQBFormat {
    int IndentGlobal = 0;
    int IndentInPart = 2;
    bool MainPartsFromNewLine = true;
    bool NewLineAfterPartKeywords = true;
    bool SelectNewLineAfterItems = true;   // SelectListFormat
    bool FromNewLineAfterItems = true;     // FromClauseFormat: each data source
    bool FromNewLineAfterJoin = false;     // FromClauseFormat: the ON part of each join
    TVQBConditionFormat WhereFormat;
    bool GroupByNewLineAfterItems = true;  // GroupByFormat
    TVQBConditionFormat HavingFormat{nlAllLogical, 0};
};

class TVQBGenerator {
public:
    TVQBGenerator();

    int RightMargin = 0;  // 0: lines are never wrapped
    TVQBKeywordFormat KeywordFormat = kfUpper;
    TVQBFormat MainQueryFormat;
    TVQBFormat ExpressionsSubQueryFormat;
    TVQBFormat FromSubQueryFormat;

    // Fills every property from the program's settings ("VQB..." keys); a key the store lacks
    // keeps its default
    void LoadFromSettings();

    // EVQBGenerateError for a model the dialect cannot write (a row limit it has no syntax for,
    // an outer join without a link, ...)
    QString Generate(const TVQBSelect& select, const TVQBSyntaxProvider& syntax) const;

    // One expression or condition on one line (as a grid cell shows it)
    QString GenerateExpression(const TVQBExpression& expression, const TVQBSyntaxProvider& syntax) const;
    QString GenerateCondition(const TVQBCondition& condition, const TVQBSyntaxProvider& syntax) const;

    // A keyword (or several words) in the keyword format
    QString FormatKeyword(const QString& words) const;
};
