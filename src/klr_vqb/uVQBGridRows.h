// The columns pane of the query builder as rows, without a widget: one row per select item
// (shown or hidden), then rows for what only sorts, groups or filters. Each row has its
// expression, alias, shown flag, aggregate, sort type and order, grouping and one criteria cell
// per column: the first column's cells are joined with AND, and each further ("Or") column is
// another such group, the groups joined with OR. A cell holds a whole condition; it shows the
// part after the row's expression where it starts with it. Rows of aggregates filter in HAVING.
#pragma once

#include <vector>

#include <QtCore/QString>

#include "uVQBQuery.h"

class TVQBGenerator;
class TVQBParser;
class TVQBSyntaxProvider;

enum class TVQBSortType { None, Ascending, Descending };

struct TVQBGridRow {
    int Item = -1;  // the select item the row shows; -1 for a row that only sorts, groups or filters
    TVQBExpression Expression;
    QString Alias;
    bool Shown = false;
    QString Aggregate;
    TVQBSortType Sort = TVQBSortType::None;
    int SortOrder = 0;                // 1-based place in ORDER BY; 0 when not sorted
    TVQBExpression OrderExpression;   // how ORDER BY names the row (a number, an alias); empty: its value
    bool Grouped = false;
    bool Having = false;              // its criteria filter groups
    std::vector<TVQBCondition> Criteria;  // per criteria column; empty conditions for empty cells

    // The expression with its aggregate around it: what criteria and sorting compare
    TVQBExpression Value() const;
    bool FiltersGroups() const { return Having || !Aggregate.isEmpty(); }
};

class TVQBGridRows {
public:
    static std::vector<TVQBGridRow> FromSelect(const TVQBSelect& select);
    // Items, WHERE, HAVING, GROUP BY and ORDER BY from the rows; the rest of the select stays
    static void ToSelect(const std::vector<TVQBGridRow>& rows, TVQBSelect& select);
    // The criteria columns in use
    static int CriteriaColumns(const std::vector<TVQBGridRow>& rows);

    // A cell's text, and a typed text into the cell (EVQBParseError with the position in the
    // typed text; the row stays as it was)
    static QString CellText(const TVQBGridRow& row, int column, const TVQBGenerator& g, const TVQBSyntaxProvider& s);
    static void SetCell(TVQBGridRow& row, int column, const QString& text, const TVQBParser& parser, const TVQBGenerator& g,
                        const TVQBSyntaxProvider& s);
    // A new expression (or aggregate) for the row; its criteria that start with the old value follow
    static void SetExpression(TVQBGridRow& row, const TVQBSelectItem& parsed);
    // Sorting set on a row goes last in ORDER BY; a new order moves the row's place there
    static void SetSort(std::vector<TVQBGridRow>& rows, int row, TVQBSortType sort);
    static void SetSortOrder(std::vector<TVQBGridRow>& rows, int row, int order);
};
