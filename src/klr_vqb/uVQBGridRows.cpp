/*
 * Converts a TVQBSelect to the rows of a grid and back, and applies edits to those rows. Each
 * criteria column is one alternative of a top-level OR, and the cells down a column are joined by
 * AND. FromSelect starts with one row per select item, then hangs grouping, sorting and criteria
 * on rows with a matching value, adding rows where none fits. ToSelect rebuilds items, WHERE,
 * HAVING, GROUP BY and ORDER BY and leaves the rest of the select untouched. The edit functions
 * keep cells and sort positions in step with the row they belong to.
 */
#include "uVQBGridRows.h"

#include <algorithm>

#include "uVQBDiagramEdits.h"
#include "uVQBGenerator.h"
#include "uVQBParser.h"

namespace {

// True only if something follows the prefix, so callers that cut the prefix off keep at least one
// token. An empty prefix never matches.
bool StartsWith(const TVQBExpression& e, const TVQBExpression& prefix) {
    if (prefix.Tokens.empty() || e.Tokens.size() <= prefix.Tokens.size()) return false;
    TVQBExpression head;
    head.Tokens.assign(e.Tokens.begin(), e.Tokens.begin() + qsizetype(prefix.Tokens.size()));
    return VQBSameExpression(head, prefix);
}

// The first comparison of a predicate outside parentheses: what stands before it is the value
// the predicate tests; -1 when there is none
int OperatorAt(const TVQBExpression& e) {
    static const QStringList symbols = {"=", "<>", "!=", "<", ">", "<=", ">=", "!<", "!>", "^="};
    static const QStringList words = {"LIKE", "IN", "IS", "BETWEEN", "NOT", "CONTAINING", "STARTING", "SIMILAR"};
    int depth = 0;
    for (int i = 0; i < int(e.Tokens.size()); ++i) {
        const TVQBToken& t = e.Tokens[size_t(i)];
        if (t.Kind == TVQBTokenKind::Symbol && t.Text == QLatin1String("(")) ++depth;
        if (t.Kind == TVQBTokenKind::Symbol && t.Text == QLatin1String(")")) --depth;
        // Comparisons inside parentheses belong to an argument or a sub-query. In SUM ( A ) > 10
        // the result is 4, the index of ">". In A NOT LIKE 'x' it is 1, because NOT is in the list
        // too.
        if (depth != 0) continue;
        if ((t.Kind == TVQBTokenKind::Symbol && symbols.contains(t.Text)) ||
            (t.Kind == TVQBTokenKind::Keyword && words.contains(t.Text.toUpper())))
            return i;
    }
    return -1;
}

// Splits only a top-level OR. Anything else is a single alternative and fills one column.
std::vector<TVQBCondition> Columns(const TVQBCondition& c) {
    if (c.IsEmpty()) return {};
    if (c.Kind == TVQBConditionKind::Or) return c.Items;
    return {c};
}

// An OR inside the AND is not taken apart: A = 1 AND (B = 2 OR C = 3) gives two terms, the second
// being the whole group.
std::vector<TVQBCondition> Terms(const TVQBCondition& c) {
    if (c.Kind == TVQBConditionKind::And) return c.Items;
    return {c};
}

TVQBCondition Combine(TVQBConditionKind kind, std::vector<TVQBCondition> items) {
    if (items.empty()) return TVQBCondition();
    // A single condition is returned bare; wrapped in a group it would gain parentheses when
    // written inside another one.
    if (items.size() == 1) return items.front();
    TVQBCondition c;
    c.Kind = kind;
    c.Items = std::move(items);
    return c;
}

// Grows the row's criteria up to the column when needed, so the returned reference holds only
// until the next growth. CellEmpty is the way to look without growing.
TVQBCondition& Cell(TVQBGridRow& row, int column) {
    if (int(row.Criteria.size()) <= column) row.Criteria.resize(size_t(column) + 1);
    return row.Criteria[size_t(column)];
}

bool CellEmpty(const TVQBGridRow& row, int column) { return column >= int(row.Criteria.size()) || row.Criteria[size_t(column)].IsEmpty(); }

void PlaceCriteria(std::vector<TVQBGridRow>& rows, const TVQBCondition& clause, bool having) {
    const std::vector<TVQBCondition> columns = Columns(clause);
    for (int c = 0; c < int(columns.size()); ++c) {
        for (const TVQBCondition& term : Terms(columns[size_t(c)])) {
            TVQBExpression value;
            if (term.Kind == TVQBConditionKind::Predicate) {
                const int op = OperatorAt(term.Predicate);
                // An index of 0 means the predicate starts with the operator word, as with a
                // leading NOT, so like -1 it leaves no value to match a row by.
                if (op > 0) value.Tokens.assign(term.Predicate.Tokens.begin(), term.Predicate.Tokens.begin() + op);
            }
            TVQBGridRow* target = nullptr;
            for (TVQBGridRow& r : rows) {
                // A cell holds one term. For A > 1 AND A < 5 the first term takes the row of A,
                // and the second finds that cell filled and gets a new row with the same
                // expression.
                if (r.FiltersGroups() != having || !CellEmpty(r, c)) continue;
                if (value.IsEmpty() ? (r.Item < 0 && r.Expression.IsEmpty()) : VQBSameExpression(r.Value(), value)) {
                    target = &r;
                    break;
                }
            }
            if (!target) {
                TVQBGridRow r;
                r.Expression = value;
                r.Having = having;
                rows.push_back(r);
                // Taken again after push_back, which may have moved the rows.
                target = &rows.back();
            }
            Cell(*target, c) = term;
        }
    }
}

}  // namespace

// Gives what the row stands for in the query, with the aggregate written out as tokens. A row with
// SUM and A can thus be compared with the left side of SUM(A) > 10.
TVQBExpression TVQBGridRow::Value() const {
    if (Aggregate.isEmpty()) return Expression;
    TVQBExpression e;
    e.Tokens.push_back(VQBKeyword(Aggregate));
    e.Tokens.push_back(VQBSymbol(QStringLiteral("(")));
    e.Tokens.insert(e.Tokens.end(), Expression.Tokens.begin(), Expression.Tokens.end());
    e.Tokens.push_back(VQBSymbol(QStringLiteral(")")));
    return e;
}

std::vector<TVQBGridRow> TVQBGridRows::FromSelect(const TVQBSelect& select) {
    std::vector<TVQBGridRow> rows;
    for (int i = 0; i < int(select.Items.size()); ++i) {
        const TVQBSelectItem& it = select.Items[size_t(i)];
        TVQBGridRow r;
        r.Item = i;
        r.Expression = it.Expression;
        r.Alias = it.Alias;
        r.Shown = it.Shown;
        r.Aggregate = it.Aggregate;
        rows.push_back(r);
    }
    for (const TVQBExpression& g : select.GroupBy) {
        // Rows with an aggregate are passed over, since grouping by A is not grouping by SUM(A).
        // Rows already grouped are passed over too, so a repeated item gets its own row.
        auto it = std::find_if(rows.begin(), rows.end(),
                               [&](const TVQBGridRow& r) { return !r.Grouped && r.Aggregate.isEmpty() && VQBSameExpression(r.Expression, g); });
        if (it != rows.end()) {
            it->Grouped = true;
        } else {
            TVQBGridRow r;
            r.Expression = g;
            r.Grouped = true;
            rows.push_back(r);
        }
    }
    for (int k = 0; k < int(select.OrderBy.size()); ++k) {
        const TVQBOrderItem& o = select.OrderBy[size_t(k)];
        TVQBGridRow* target = nullptr;
        bool named = false;
        if (o.Expression.Tokens.size() == 1 && o.Expression.Tokens[0].Kind == TVQBTokenKind::Number) {
            // ORDER BY n: the n-th column of the result
            bool ok = false;
            const int n = o.Expression.Tokens[0].Text.toInt(&ok);
            // Counts shown items only, as hidden ones have no column in the result. With the
            // second of three items hidden, ORDER BY 2 means the third.
            int shown = 0;
            for (TVQBGridRow& r : rows)
                if (ok && r.Item >= 0 && r.Shown && ++shown == n) target = &r;
            named = target != nullptr;
        } else if (o.Expression.Tokens.size() == 1 && o.Expression.Tokens[0].Kind == TVQBTokenKind::Ident) {
            for (TVQBGridRow& r : rows)
                if (!target && r.Item >= 0 && r.Shown && r.Alias == o.Expression.Tokens[0].Text) target = &r;
            named = target != nullptr;
        }
        if (!target)
            for (TVQBGridRow& r : rows)
                if (!target && r.Sort == TVQBSortType::None && VQBSameExpression(r.Value(), o.Expression)) target = &r;
        // A row holds one sort, so a repeated sort on the same column moves to a row of its own
        // rather than overwriting the first.
        if (target && target->Sort != TVQBSortType::None) target = nullptr;
        if (!target) {
            TVQBGridRow r;
            r.Expression = o.Expression;
            rows.push_back(r);
            target = &rows.back();
        }
        target->Sort = o.Descending ? TVQBSortType::Descending : TVQBSortType::Ascending;
        target->SortOrder = k + 1;
        // Remembers that the sort was given by number or alias, so ToSelect can write it that way
        // again.
        if (named) target->OrderExpression = o.Expression;
    }
    PlaceCriteria(rows, select.Where, false);
    PlaceCriteria(rows, select.Having, true);
    return rows;
}

// Gives the last column in use plus one, so empty cells at the end of a row's criteria do not
// count.
int TVQBGridRows::CriteriaColumns(const std::vector<TVQBGridRow>& rows) {
    int n = 0;
    for (const TVQBGridRow& r : rows)
        for (int c = 0; c < int(r.Criteria.size()); ++c)
            if (!r.Criteria[size_t(c)].IsEmpty()) n = std::max(n, c + 1);
    return n;
}

void TVQBGridRows::ToSelect(const std::vector<TVQBGridRow>& rows, TVQBSelect& select) {
    select.Items.clear();
    // Position of each row in the result, counted from 1; 0 marks a row that is not shown.
    std::vector<int> resultColumn(rows.size(), 0);
    int shown = 0;
    for (size_t k = 0; k < rows.size(); ++k) {
        const TVQBGridRow& r = rows[k];
        // Rows that exist only for grouping, sorting or criteria add no item. A hidden row that
        // came from an item stays in the list with Shown off.
        if (r.Item < 0 && !r.Shown) continue;
        if (r.Expression.IsEmpty()) continue;
        TVQBSelectItem it;
        it.Expression = r.Expression;
        it.Alias = r.Alias;
        it.Shown = r.Shown;
        it.Aggregate = r.Aggregate;
        select.Items.push_back(it);
        if (r.Shown) resultColumn[k] = ++shown;
    }
    const int columns = CriteriaColumns(rows);
    std::vector<TVQBCondition> where, having;
    for (int c = 0; c < columns; ++c) {
        std::vector<TVQBCondition> w, h;
        for (const TVQBGridRow& r : rows)
            if (!CellEmpty(r, c)) (r.FiltersGroups() ? h : w).push_back(r.Criteria[size_t(c)]);
        // A column without cells for a clause adds no alternative to it.
        if (!w.empty()) where.push_back(Combine(TVQBConditionKind::And, w));
        if (!h.empty()) having.push_back(Combine(TVQBConditionKind::And, h));
    }
    select.Where = Combine(TVQBConditionKind::Or, where);
    select.Having = Combine(TVQBConditionKind::Or, having);
    select.GroupBy.clear();
    for (const TVQBGridRow& r : rows)
        if (r.Grouped && !r.Expression.IsEmpty()) select.GroupBy.push_back(r.Expression);
    std::vector<size_t> sorted;
    for (size_t k = 0; k < rows.size(); ++k)
        if (rows[k].Sort != TVQBSortType::None && !rows[k].Value().IsEmpty()) sorted.push_back(k);
    // Stable, so rows with equal SortOrder keep their order in the grid.
    std::stable_sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) { return rows[a].SortOrder < rows[b].SortOrder; });
    select.OrderBy.clear();
    for (size_t k : sorted) {
        const TVQBGridRow& r = rows[k];
        TVQBOrderItem o;
        o.Descending = r.Sort == TVQBSortType::Descending;
        o.Expression = r.Value();
        const auto& named = r.OrderExpression.Tokens;
        // The number is computed afresh: if the row has moved from the second to the third shown
        // column, ORDER BY 2 becomes ORDER BY 3. An alias is reused only while it is still the
        // row's alias; otherwise the row's value is written.
        if (named.size() == 1 && named[0].Kind == TVQBTokenKind::Number && resultColumn[k] > 0)
            o.Expression = VQBExpr({VQBNumber(QString::number(resultColumn[k]))});  // the row's column now
        else if (named.size() == 1 && named[0].Kind == TVQBTokenKind::Ident && resultColumn[k] > 0 && named[0].Text == r.Alias)
            o.Expression = r.OrderExpression;
        select.OrderBy.push_back(o);
    }
}

QString TVQBGridRows::CellText(const TVQBGridRow& row, int column, const TVQBGenerator& g, const TVQBSyntaxProvider& s) {
    if (CellEmpty(row, column)) return QString();
    const TVQBCondition& c = row.Criteria[size_t(column)];
    const TVQBExpression value = row.Value();
    // The row already shows its value, so a cell of row A holding A > 10 reads "> 10". Conditions
    // that do not start with the value are shown in full.
    if (c.Kind == TVQBConditionKind::Predicate && StartsWith(c.Predicate, value)) {
        TVQBExpression rest;
        rest.Tokens.assign(c.Predicate.Tokens.begin() + qsizetype(value.Tokens.size()), c.Predicate.Tokens.end());
        return g.GenerateExpression(rest, s);
    }
    return g.GenerateCondition(c, s);
}

void TVQBGridRows::SetCell(TVQBGridRow& row, int column, const QString& text, const TVQBParser& parser, const TVQBGenerator& g,
                           const TVQBSyntaxProvider& s) {
    if (text.trimmed().isEmpty()) {
        // Clearing a cell that does not exist must not grow the criteria, hence the check first.
        if (!CellEmpty(row, column)) Cell(row, column) = TVQBCondition();
        return;
    }
    const TVQBExpression value = row.Value();
    TVQBCondition c;
    if (value.IsEmpty()) {
        c = parser.ParseCondition(text);
    } else {
        // the row's value on a line of its own, so the positions of errors are those of the cell
        try {
            c = parser.ParseCondition(g.GenerateExpression(value, s) + QLatin1Char('\n') + text);
        } catch (const EVQBParseError& e) {
            throw EVQBParseError(e.Message(), e.Token, std::max(1, e.Line - 1), e.Column);
        }
    }
    // Reached only after a successful parse, so a failed one leaves the old condition in the cell.
    Cell(row, column) = c;
}

void TVQBGridRows::SetExpression(TVQBGridRow& row, const TVQBSelectItem& parsed) {
    // Has to be read before the fields change, because the criteria still start with the old
    // value.
    const TVQBExpression old = row.Value();
    row.Expression = parsed.Expression;
    row.Aggregate = parsed.Aggregate;
    if (!parsed.Alias.isEmpty()) row.Alias = parsed.Alias;
    const TVQBExpression now = row.Value();
    for (TVQBCondition& c : row.Criteria) {
        // With the row changed from A to B, A > 1 becomes B > 1. Groups, NOT conditions and
        // predicates that start otherwise are left as they are.
        if (c.Kind != TVQBConditionKind::Predicate || !StartsWith(c.Predicate, old)) continue;
        c.Predicate.Tokens.erase(c.Predicate.Tokens.begin(), c.Predicate.Tokens.begin() + qsizetype(old.Tokens.size()));
        c.Predicate.Tokens.insert(c.Predicate.Tokens.begin(), now.Tokens.begin(), now.Tokens.end());
    }
    // The remembered number or alias is dropped, so from now on the sort is written as the row's
    // value.
    row.OrderExpression = TVQBExpression();
}

void TVQBGridRows::SetSort(std::vector<TVQBGridRow>& rows, int row, TVQBSortType sort) {
    if (row < 0 || row >= int(rows.size())) return;
    TVQBGridRow& r = rows[size_t(row)];
    if (sort == TVQBSortType::None) {
        // Positions behind the removed one move up: of 1, 2 and 3, removing 2 turns 3 into 2.
        const int gone = r.SortOrder;
        r.Sort = sort;
        r.SortOrder = 0;
        for (TVQBGridRow& o : rows)
            if (o.SortOrder > gone && gone > 0) --o.SortOrder;
        return;
    }
    // A newly sorted row goes last; a mere change of direction keeps its position.
    if (r.Sort == TVQBSortType::None) {
        int last = 0;
        for (const TVQBGridRow& o : rows) last = std::max(last, o.SortOrder);
        r.SortOrder = last + 1;
    }
    r.Sort = sort;
}

void TVQBGridRows::SetSortOrder(std::vector<TVQBGridRow>& rows, int row, int order) {
    if (row < 0 || row >= int(rows.size()) || rows[size_t(row)].Sort == TVQBSortType::None) return;
    std::vector<int> sorted;
    for (int k = 0; k < int(rows.size()); ++k)
        if (rows[size_t(k)].Sort != TVQBSortType::None && k != row) sorted.push_back(k);
    std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) { return rows[size_t(a)].SortOrder < rows[size_t(b)].SortOrder; });
    // The upper limit counts the moved row too: with three sorted rows an order of 9 becomes 3.
    order = std::clamp(order, 1, int(sorted.size()) + 1);
    sorted.insert(sorted.begin() + (order - 1), row);
    // Renumbers all sorted rows from 1, which also closes gaps and resolves duplicates. Moving the
    // third of three to position 1 makes the former first and second 2 and 3.
    for (int k = 0; k < int(sorted.size()); ++k) rows[size_t(sorted[size_t(k)])].SortOrder = k + 1;
}
