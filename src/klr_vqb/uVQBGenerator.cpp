/*
 * Turns a TVQBSelect model into SQL text, laid out by a TVQBFormat and worded for the dialect that
 * a TVQBSyntaxProvider describes. Generate hands the model to a TGen, whose Query writes the
 * clauses in order into a TWriter; the writer holds the lines and decides on spaces, wrapping and
 * indentation. A nested query runs Query again with a writer of its own, and its finished text is
 * pasted into the outer one. Failed checks throw EVQBGenerateError, so no partial text is
 * returned. Single expressions and conditions take the same path through a copy of the generator
 * set to break no lines.
 */
#include "uVQBGenerator.h"

#include <array>
#include <functional>

#include "tvSettings.h"
#include "uSettings.h"
#include "uVQBSyntaxProvider.h"

namespace {

// The setting keys, their defaults for n = 1, 2, 3 and where each goes
struct TFormatKey {
    // Stored without the "VQB" prefix and the format number, which LoadFromSettings adds:
    // "GeneralGlobalIndent" for format 2 is read as "VQBGeneralGlobalIndent2".
    const char* Key;
    // These repeat the initial values of TVQBFormat and the TVQBGenerator constructor, so a change
    // to one has to be made in the other, or loading from an empty store would alter the layout.
    std::array<int, 3> Defaults;
    // Every setting arrives as an integer; for a bool field the function takes any nonzero value
    // as true.
    std::function<void(TVQBFormat&, int)> Apply;
};

const std::vector<TFormatKey>& FormatKeys() {
    static const std::vector<TFormatKey> keys = {
        {"GeneralGlobalIndent", {0, 2, 2}, [](TVQBFormat& f, int v) { f.IndentGlobal = v; }},
        {"GeneralPartIndent", {2, 2, 2}, [](TVQBFormat& f, int v) { f.IndentInPart = v; }},
        {"GeneralStartPartsFromNewLines", {1, 1, 1}, [](TVQBFormat& f, int v) { f.MainPartsFromNewLine = v != 0; }},
        {"GeneralInsertNewLineAfterPartKeywords", {1, 1, 1}, [](TVQBFormat& f, int v) { f.NewLineAfterPartKeywords = v != 0; }},
        {"SelectInsertNewLineAfterItems", {1, 1, 1}, [](TVQBFormat& f, int v) { f.SelectNewLineAfterItems = v != 0; }},
        {"FromInsertNewLineAfterItems", {1, 1, 1}, [](TVQBFormat& f, int v) { f.FromNewLineAfterItems = v != 0; }},
        {"FromInsertNewLineAfterJoin", {0, 0, 0}, [](TVQBFormat& f, int v) { f.FromNewLineAfterJoin = v != 0; }},
        {"WhereIndentForNested", {1, 1, 1}, [](TVQBFormat& f, int v) { f.WhereFormat.IndentNestedConditions = v; }},
        {"GroupByInsertNewLineAfterItems", {1, 1, 1}, [](TVQBFormat& f, int v) { f.GroupByNewLineAfterItems = v != 0; }},
        {"HavingIndentForNested", {0, 0, 0}, [](TVQBFormat& f, int v) { f.HavingFormat.IndentNestedConditions = v; }},
    };
    return keys;
}

// Gives the fallback in three cases: no settings object is assigned, the name lookup throws, or
// the value does not convert to an integer. Loading therefore goes on past a bad key and the other
// keys still take effect.
int ReadSetting(const QString& name, int fallback) {
    if (!SettingsAssigned()) return fallback;
    try {
        return Settings().GetSettingByName(name).AsInteger();
    } catch (const std::exception&) {
        return fallback;
    }
}

// Folds two yes/no settings into one mode. Without `items` the second flag has no effect; with
// `items` alone only the outermost AND or OR breaks lines, and with both the nested ones do too.
TVQBNewLineAfter NewLineAfter(bool items, bool rest) {
    if (!items) return nlNone;
    return rest ? nlAllLogical : nlTopmostLogical;
}

// Tells the keywords that are glued to a following parenthesis, "COUNT(", from those that keep a
// space, as in "IN (". The comparison is case sensitive against upper-case words.
bool IsFunctionWord(const QString& w) {
    static const QStringList words = {"COUNT", "SUM", "AVG", "MIN", "MAX", "CAST", "EXTRACT", "SUBSTRING", "UPPER",
                                      "LOWER", "TRIM", "COALESCE", "NULLIF", "CHAR_LENGTH", "POSITION", "CONCAT"};
    return words.contains(w);
}

// The text being written, line by line. Lines start `base` spaces in (a nested query starts where
// its parentheses are), and only the writer's own spaces are ever added or taken away: a string
// or a quoted name with line breaks or trailing spaces in it is written as it stands.
class TWriter {
public:
    // A margin of 0 turns wrapping off. The margin counts from the real start of the line, so the
    // `base` spaces of a nested query use up part of it.
    TWriter(int margin, int base) : m_margin(margin), m_base(base) {}

    // The indent is relative to the writer's base, while Break takes the full number of spaces.
    void NewLine(int indent) { Break(m_base + indent); }
    // Sets up the first line without pushing anything to m_lines; calling NewLine here instead
    // would leave an empty line at the top of the text.
    void Start(int indent) {
        m_cur = QString(m_base + indent, QLatin1Char(' '));
        m_fresh = true;
    }
    // Appends one unbreakable piece. With a margin of 80, a line of 75 characters and a piece of 5
    // need 75 + 1 + 5 = 81, so the piece moves to a new line, two spaces deeper than the line it
    // left. A piece longer than the margin still goes out whole, because a fresh line is not
    // broken again.
    void Put(const QString& text, bool space) {
        // A line breaks only where a space would go: between glued tokens ("T.COL", "F(") a
        // break would make them read as other tokens
        if (space && !m_fresh && m_margin > 0 && m_cur.size() + 1 + text.size() > m_margin) Break(LeadingSpaces() + 2);
        if (space && !m_fresh) m_cur += QLatin1Char(' ');
        m_cur += text;
        m_fresh = false;
    }
    // A nested query's text: its first line continues the current line, the others stand as
    // they are (the nested query was written with its own base)
    void Block(const QString& text, bool space) {
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            if (i == 0) {
                if (space && !m_fresh) m_cur += QLatin1Char(' ');
                int lead = 0;
                while (lead < lines[i].size() && lines[i][lead] == QLatin1Char(' ')) ++lead;
                // The nested query indented its first line for itself; here that line follows an
                // opening parenthesis, so its leading spaces are dropped.
                m_cur += lines[i].mid(lead);
            } else {
                // The finished line goes out as it is and the nested line replaces it, indentation
                // included. After the loop the last nested line is the current one, and later Put
                // calls continue it.
                m_lines << m_cur;
                m_cur = lines[i];
            }
            m_fresh = false;
        }
    }
    // Measures the indentation of the current line in full, base included, which is why the result
    // can serve as the base of a nested query or be given to Break, but not to NewLine.
    int LeadingSpaces() const {
        int n = 0;
        while (n < m_cur.size() && m_cur[n] == QLatin1Char(' ')) ++n;
        return n;
    }
    QString Text() const {
        QStringList all = m_lines;
        // The unfinished line is added to a copy of the list, so reading the text does not change
        // the writer.
        all << (m_fresh ? QString() : m_cur);
        return all.join(QLatin1Char('\n'));
    }

private:
    // A line that holds only its indentation is left empty
    void Break(int indent) {
        m_lines << (m_fresh ? QString() : m_cur);
        m_cur = QString(indent, QLatin1Char(' '));
        m_fresh = true;
    }

    int m_margin;
    int m_base;
    QStringList m_lines;
    QString m_cur;
    // True while the current line holds nothing but indentation. It suppresses the separating
    // space at the start of a line and keeps Put from wrapping a line that has no text yet.
    bool m_fresh = true;
};

class TGen {
public:
    TGen(const TVQBGenerator& g, const TVQBSyntaxProvider& s) : G(g), S(s) {}

    // `base`: the spaces every line of the text starts with
    QString Query(const TVQBSelect& q, const TVQBFormat& f, int base = 0) const;
    QString ExprText(const TVQBExpression& e) const {
        TWriter w(0, 0);
        Expr(e, w, false);
        return w.Text();
    }
    QString CondText(const TVQBCondition& c) const {
        TWriter w(0, 0);
        // The format given here governs only this condition's own lines. Queries nested in it take
        // their layout from the generator, which is why GenerateCondition passes a flattened copy.
        Cond(c, TVQBConditionFormat{nlNone, 0}, 0, 0, w, false);
        return w.Text();
    }

private:
    QString Kw(const QString& w) const { return G.FormatKeyword(w); }
    // Quotes each part on its own before joining, so the dots stay outside the quotes and still
    // separate the parts.
    QString Name(const QStringList& parts) const {
        QStringList out;
        for (const QString& p : parts) out << S.QuoteIfNeeded(p);
        return out.join(QLatin1Char('.'));
    }
    // `firstSpace` is false where the expression follows an opening parenthesis or starts the
    // text; it affects the first token only.
    void Expr(const TVQBExpression& e, TWriter& w, bool firstSpace = true) const;
    // `depth` counts the enclosing groups and drives both line breaks and extra indentation;
    // `indent` is the clause's own indentation and is passed down unchanged.
    void Cond(const TVQBCondition& c, const TVQBConditionFormat& cf, int depth, int indent, TWriter& w, bool firstSpace = true) const;
    void Part(const QString& keyword, const TVQBFormat& f, bool first, TWriter& w) const;
    void Source(const TVQBSelect& q, int n, TWriter& w) const;
    // Must give the name under which Source introduces the data source: the alias if there is one,
    // otherwise the full name. The index has to be valid, which Query checks before it uses a
    // link.
    QString Qualifier(const TVQBSelect& q, int n) const {
        const TVQBDataSource& d = q.Sources[size_t(n)];
        return d.Alias.isEmpty() ? Name(d.Name) : S.QuoteIfNeeded(d.Alias);
    }

    // Both are held by reference, so the generator and the syntax provider have to outlive the
    // TGen; the one-line functions keep their generator copy in a local variable for that reason.
    const TVQBGenerator& G;
    const TVQBSyntaxProvider& S;
};

// Writes the tokens with one space between neighbours unless the pair is to be glued. For SUM ( T
// . COL , 1 ) the result is "SUM(T.COL, 1)": the parenthesis joins the function word, the dot
// joins both names, and the comma joins only what precedes it.
void TGen::Expr(const TVQBExpression& e, TWriter& w, bool firstSpace) const {
    const TVQBToken* prev = nullptr;
    for (const TVQBToken& t : e.Tokens) {
        bool space = prev || firstSpace;
        if (prev) {
            // A dot is glued only between the parts of a name ("T.COL", "T.*"): beside a parameter
            // or a number the joined text would read as other tokens (":n.3", ".3")
            const bool dot = t.Kind == TVQBTokenKind::Symbol && t.Text == QLatin1String(".");
            const bool prevDot = prev->Kind == TVQBTokenKind::Symbol && prev->Text == QLatin1String(".");
            // (a keyword glued to a dot would read back as a name)
            const bool nameAfterDot = t.Kind == TVQBTokenKind::Ident || (t.Kind == TVQBTokenKind::Symbol && t.Text == QLatin1String("*"));
            const bool nameBeforeDot = prev->Kind == TVQBTokenKind::Ident;
            const bool prevOpen = (prev->Kind == TVQBTokenKind::Symbol && prev->Text == QLatin1String("(")) || (prevDot && nameAfterDot);
            const bool closeLike = (t.Kind == TVQBTokenKind::Symbol && (t.Text == QLatin1String(")") || t.Text == QLatin1String(","))) ||
                                   (dot && nameBeforeDot);
            // An identifier before "(" is taken as a function name. A keyword counts only if it is
            // in the function list, so "AND (" and "IN (" keep their space.
            const bool call = t.Kind == TVQBTokenKind::Symbol && t.Text == QLatin1String("(") &&
                              (prev->Kind == TVQBTokenKind::Ident || (prev->Kind == TVQBTokenKind::Keyword && IsFunctionWord(prev->Text)));
            if (prevOpen || closeLike || call) space = false;
        }
        switch (t.Kind) {
        case TVQBTokenKind::Keyword: w.Put(Kw(t.Text), space); break;
        case TVQBTokenKind::Ident: w.Put(S.QuoteIfNeeded(t.Text), space); break;
        case TVQBTokenKind::SubQuery:
            if (!S.SupportsSubQueries()) throw EVQBGenerateError(QStringLiteral("Sub-queries are not supported by this server version"));
            w.Put(QStringLiteral("("), space);
            // The indentation is read after the parenthesis is put, because that Put may have
            // wrapped to a deeper line. With the line at 2 spaces and IndentGlobal 2, the later
            // clauses of the sub-query start at 4.
            w.Block(Query(*t.Sub, G.ExpressionsSubQueryFormat, w.LeadingSpaces()) + QLatin1Char(')'), false);
            break;
        default: w.Put(t.Text, space); break;
        }
        prev = &t;
    }
}

// Writes a condition tree recursively. An AND or OR inside another group is put in parentheses
// even where precedence would not need them, so the text keeps the grouping of the model.
void TGen::Cond(const TVQBCondition& c, const TVQBConditionFormat& cf, int depth, int indent, TWriter& w, bool firstSpace) const {
    if (c.Kind == TVQBConditionKind::Predicate) {
        Expr(c.Predicate, w, firstSpace);
        return;
    }
    if (c.Kind == TVQBConditionKind::Not) {
        w.Put(Kw(QStringLiteral("NOT")), firstSpace);
        if (c.Items.empty()) throw EVQBGenerateError(QStringLiteral("NOT without a condition"));
        const TVQBCondition& i = c.Items.front();
        // A plain predicate follows NOT directly; anything else, a second NOT included, is wrapped
        // in parentheses so that the NOT covers all of it.
        if (i.Kind == TVQBConditionKind::Predicate) {
            Expr(i.Predicate, w);
        } else {
            w.Put(QStringLiteral("("), true);
            Cond(i, cf, depth + 1, indent, w, false);
            w.Put(QStringLiteral(")"), false);
        }
        return;
    }
    if (c.Items.empty()) throw EVQBGenerateError(QStringLiteral("AND or OR without conditions"));
    const QString op = Kw(c.Kind == TVQBConditionKind::And ? QStringLiteral("AND") : QStringLiteral("OR"));
    // Under nlTopmostLogical only depth 0 breaks, so a group in parentheses stays on one line
    // unless the margin wraps it.
    const bool breaks = cf.NewLineAfter == nlAllLogical || (cf.NewLineAfter == nlTopmostLogical && depth == 0);
    // With a clause indentation of 2 and IndentNestedConditions 1, lines at depth 0 start at 2, at
    // depth 1 at 3 and at depth 2 at 4.
    const int lineIndent = indent + (depth > 0 ? cf.IndentNestedConditions * depth : 0);
    for (size_t n = 0; n < c.Items.size(); ++n) {
        const TVQBCondition& i = c.Items[n];
        const bool space = n > 0 || firstSpace;
        if (n > 0) {
            // The operator goes before the break, so it ends the old line and the next condition
            // starts the new one.
            w.Put(op, true);
            if (breaks) w.NewLine(lineIndent);
        }
        if (i.Kind == TVQBConditionKind::And || i.Kind == TVQBConditionKind::Or) {
            w.Put(QStringLiteral("("), space);
            Cond(i, cf, depth + 1, indent, w, false);
            w.Put(QStringLiteral(")"), false);
        } else {
            Cond(i, cf, depth + 1, indent, w, space);
        }
    }
}

// Starts a clause. With MainPartsFromNewLine off the keyword simply follows on the same line, and
// the space asked of Put separates it from the previous clause.
void TGen::Part(const QString& keyword, const TVQBFormat& f, bool first, TWriter& w) const {
    if (first)
        w.Start(f.IndentGlobal);
    else if (f.MainPartsFromNewLine)
        w.NewLine(f.IndentGlobal);
    w.Put(Kw(keyword), true);
}

void TGen::Source(const TVQBSelect& q, int n, TWriter& w) const {
    const TVQBDataSource& d = q.Sources[size_t(n)];
    if (d.Kind == TVQBSourceKind::Derived) {
        if (!S.SupportsDerivedTables()) throw EVQBGenerateError(QStringLiteral("Derived tables are not supported by this server version"));
        if (!d.Derived) throw EVQBGenerateError(QStringLiteral("A derived table without its query"));
        w.Put(QStringLiteral("("), true);
        w.Block(Query(*d.Derived, G.FromSubQueryFormat, w.LeadingSpaces()) + QLatin1Char(')'), false);
    } else {
        w.Put(Name(d.Name), true);
        if (d.Kind == TVQBSourceKind::Procedure) {
            if (!S.Row().ProceduresInFrom) throw EVQBGenerateError(QStringLiteral("Procedures cannot be data sources in this dialect"));
            // A procedure without arguments gets "()" only where the dialect's row asks for it;
            // with arguments the parentheses are always written.
            if (!d.Arguments.empty() || S.Row().EmptyArgumentParens) {
                w.Put(QStringLiteral("("), false);
                for (size_t a = 0; a < d.Arguments.size(); ++a) {
                    if (a > 0) w.Put(QStringLiteral(","), false);
                    Expr(d.Arguments[a], w, a > 0);
                }
                w.Put(QStringLiteral(")"), false);
            }
        }
    }
    if (!d.Alias.isEmpty()) w.Put(S.QuoteIfNeeded(d.Alias), true);
}

QString TGen::Query(const TVQBSelect& q, const TVQBFormat& f, int base) const {
    if (q.Sources.empty()) throw EVQBGenerateError(QStringLiteral("The query has no data source"));
    const TVQBLimitSyntax limit = S.Row().Limit;
    // A negative Limit means no limit, so a Limit of 0 still counts as one. An Offset of 0 or less
    // skips nothing.
    const bool limited = q.Limit >= 0 || q.Offset > 0;
    if (limited) {
        if (limit == TVQBLimitSyntax::None) throw EVQBGenerateError(QStringLiteral("Row limits are not supported by this dialect"));
        // These checks run before any text is written, and the code for TOP and ROWS below relies
        // on them: once they have passed, Limit is not negative there and TOP has no offset to
        // lose.
        if ((limit == TVQBLimitSyntax::Top || limit == TVQBLimitSyntax::Rows) && q.Offset > 0 && q.Limit < 0)
            throw EVQBGenerateError(QStringLiteral("Skipping rows needs a row count in this dialect"));
        if (limit == TVQBLimitSyntax::Top && q.Offset > 0) throw EVQBGenerateError(QStringLiteral("Skipping rows is not supported by this dialect"));
    }
    TWriter w(G.RightMargin, base);
    const int partIndent = f.IndentGlobal + f.IndentInPart;
    auto afterKeyword = [&] {
        if (f.NewLineAfterPartKeywords) w.NewLine(partIndent);
    };
    auto list = [&](bool newLines) {
        w.Put(QStringLiteral(","), false);
        if (newLines) w.NewLine(partIndent);
    };

    Part(QStringLiteral("SELECT"), f, true, w);
    if (limited && limit == TVQBLimitSyntax::FirstSkip) {
        // Keyword and number go out as one piece, so wrapping cannot part them. A Limit of 10 with
        // an Offset of 20 gives "FIRST 10 SKIP 20".
        if (q.Limit >= 0) w.Put(Kw(QStringLiteral("FIRST")) + QLatin1Char(' ') + QString::number(q.Limit), true);
        if (q.Offset > 0) w.Put(Kw(QStringLiteral("SKIP")) + QLatin1Char(' ') + QString::number(q.Offset), true);
    }
    if (limited && limit == TVQBLimitSyntax::Top) w.Put(Kw(QStringLiteral("TOP")) + QLatin1Char(' ') + QString::number(q.Limit), true);
    if (q.Distinct) w.Put(Kw(QStringLiteral("DISTINCT")), true);
    // Comes after the row limit and DISTINCT, which thereby stay on the line of SELECT.
    afterKeyword();
    bool any = false;
    for (const TVQBSelectItem& i : q.Items) {
        if (!i.Shown) continue;
        // The comma depends on whether an item has been written, not on the index, since hidden
        // items before this one leave no text.
        if (any) list(f.SelectNewLineAfterItems);
        any = true;
        if (!i.Aggregate.isEmpty()) {
            w.Put(Kw(i.Aggregate), true);
            w.Put(QStringLiteral("("), false);
            Expr(i.Expression, w, false);
            w.Put(QStringLiteral(")"), false);
        } else {
            Expr(i.Expression, w);
        }
        if (!i.Alias.isEmpty()) {
            w.Put(Kw(QStringLiteral("AS")), true);
            w.Put(S.QuoteIfNeeded(i.Alias), true);
        }
    }
    if (!any) w.Put(QStringLiteral("*"), true);

    Part(QStringLiteral("FROM"), f, false, w);
    afterKeyword();
    for (int n = 0; n < int(q.Sources.size()); ++n) {
        const TVQBDataSource& d = q.Sources[size_t(n)];
        std::vector<const TVQBLink*> links;
        for (const TVQBLink& l : q.Links) {
            if (l.LeftSource < 0 || l.RightSource < 0 || l.LeftSource >= int(q.Sources.size()) || l.RightSource >= int(q.Sources.size()))
                throw EVQBGenerateError(QStringLiteral("A link names a data source that does not exist"));
            // A link belongs to the later of its two sources, because only there have both been
            // named. A link between sources 0 and 2 is thus written in the ON part of source 2.
            if (std::max(l.LeftSource, l.RightSource) == n) links.push_back(&l);
        }
        const bool join = n > 0 && d.Join != TVQBJoinType::Comma;
        if (n > 0 && !join && !links.empty())
            throw EVQBGenerateError(QStringLiteral("A link to a data source that is not joined"));
        // Every join written here has an ON part built from links, so a join with none could not
        // be completed.
        if (join && links.empty()) throw EVQBGenerateError(QStringLiteral("A join without a link"));
        if (join && !S.SupportsJoinSyntax()) throw EVQBGenerateError(QStringLiteral("Joins are not supported by this server version"));
        if (n > 0 && !join) {
            list(f.FromNewLineAfterItems);
        } else if (join) {
            if (f.FromNewLineAfterItems) w.NewLine(partIndent);
            // Indexed by the numeric value of d.Join, so the order has to match TVQBJoinType.
            static const char* const names[] = {"", "INNER JOIN", "LEFT OUTER JOIN", "RIGHT OUTER JOIN", "FULL OUTER JOIN"};
            w.Put(Kw(QLatin1String(names[int(d.Join)])), true);
        }
        Source(q, n, w);
        if (join) {
            // ON goes one step deeper than the sources: with IndentGlobal 0 and IndentInPart 2 the
            // sources start at 2 and ON at 4.
            if (f.FromNewLineAfterJoin) w.NewLine(partIndent + f.IndentInPart);
            w.Put(Kw(QStringLiteral("ON")), true);
            for (size_t k = 0; k < links.size(); ++k) {
                if (k > 0) w.Put(Kw(QStringLiteral("AND")), true);
                const TVQBLink& l = *links[k];
                // The qualified column is one piece, so it stays whole when the line wraps.
                w.Put(Qualifier(q, l.LeftSource) + QLatin1Char('.') + S.QuoteIfNeeded(l.LeftColumn), true);
                w.Put(QStringLiteral("="), true);
                w.Put(Qualifier(q, l.RightSource) + QLatin1Char('.') + S.QuoteIfNeeded(l.RightColumn), true);
            }
        }
    }
    if (!q.Where.IsEmpty()) {
        Part(QStringLiteral("WHERE"), f, false, w);
        afterKeyword();
        Cond(q.Where, f.WhereFormat, 0, partIndent, w);
    }
    if (!q.GroupBy.empty()) {
        Part(QStringLiteral("GROUP BY"), f, false, w);
        afterKeyword();
        for (size_t n = 0; n < q.GroupBy.size(); ++n) {
            if (n > 0) list(f.GroupByNewLineAfterItems);
            Expr(q.GroupBy[n], w);
        }
    }
    if (!q.Having.IsEmpty()) {
        Part(QStringLiteral("HAVING"), f, false, w);
        afterKeyword();
        Cond(q.Having, f.HavingFormat, 0, partIndent, w);
    }
    if (!q.OrderBy.empty()) {
        Part(QStringLiteral("ORDER BY"), f, false, w);
        afterKeyword();
        for (size_t n = 0; n < q.OrderBy.size(); ++n) {
            // Sort items have no line-break setting of their own; only the right margin spreads
            // them over several lines.
            if (n > 0) list(false);
            Expr(q.OrderBy[n].Expression, w);
            if (q.OrderBy[n].Descending) w.Put(Kw(QStringLiteral("DESC")), true);
        }
    }
    if (limited && limit == TVQBLimitSyntax::Rows) {
        Part(QStringLiteral("ROWS"), f, false, w);
        // The range is inclusive and counts from 1: an Offset of 20 with a Limit of 10 gives "ROWS
        // 21 TO 30".
        w.Put(QString::number(q.Offset + 1), true);
        w.Put(Kw(QStringLiteral("TO")), true);
        w.Put(QString::number(q.Offset + q.Limit), true);
    }
    if (limited && limit == TVQBLimitSyntax::LimitOffset) {
        Part(QStringLiteral("LIMIT"), f, false, w);
        // The server's own idiom for "all the rest"
        w.Put(q.Limit >= 0 ? QString::number(q.Limit) : QStringLiteral("18446744073709551615"), true);
        if (q.Offset > 0) {
            w.Put(Kw(QStringLiteral("OFFSET")), true);
            w.Put(QString::number(q.Offset), true);
        }
    }
    return w.Text();
}

}  // namespace

TVQBGenerator::TVQBGenerator() {
    // Puts the clauses of a nested query two spaces to the right of the line that opens its
    // parenthesis; the main query keeps 0.
    ExpressionsSubQueryFormat.IndentGlobal = 2;
    FromSubQueryFormat.IndentGlobal = 2;
}

void TVQBGenerator::LoadFromSettings() {
    // A wrapped text keeps to the margin; unwrapped text has none
    RightMargin = ReadSetting(QStringLiteral("VQBWordWrapEnabled"), 1) != 0 ? ReadSetting(QStringLiteral("VQBWordWrapAt"), 80) : 0;
    const int kc = ReadSetting(QStringLiteral("VQBKeywordCase"), 1);
    // Any value other than 0 and 2 falls back to upper case.
    KeywordFormat = kc == 0 ? kfFirstUpper : kc == 2 ? kfLower : kfUpper;
    // The order is tied to the key suffixes 1, 2 and 3 and to the columns of TFormatKey::Defaults.
    TVQBFormat* formats[] = {&MainQueryFormat, &ExpressionsSubQueryFormat, &FromSubQueryFormat};
    for (int n = 1; n <= 3; ++n) {
        TVQBFormat& f = *formats[n - 1];
        const QString suffix = QString::number(n);
        for (const TFormatKey& k : FormatKeys())
            k.Apply(f, ReadSetting(QStringLiteral("VQB") + QLatin1String(k.Key) + suffix, k.Defaults[size_t(n - 1)]));
        auto rd = [&](const char* key) { return ReadSetting(QStringLiteral("VQB") + QLatin1String(key) + suffix, 1) != 0; };
        f.WhereFormat.NewLineAfter = NewLineAfter(rd("WhereInsertNewLineAfterItems"), rd("WhereInsertNewLineAfterRest"));
        f.HavingFormat.NewLineAfter = NewLineAfter(rd("HavingInsertNewLineAfterItems"), rd("HavingInsertNewLineAfterRest"));
    }
}

QString TVQBGenerator::Generate(const TVQBSelect& select, const TVQBSyntaxProvider& syntax) const {
    return TGen(*this, syntax).Query(select, MainQueryFormat);
}

namespace {

// The generator with its nested queries on one line too
TVQBGenerator OneLine(const TVQBGenerator& g) {
    TVQBGenerator one = g;
    one.RightMargin = 0;
    for (TVQBFormat* f : {&one.ExpressionsSubQueryFormat, &one.FromSubQueryFormat}) {
        f->IndentGlobal = 0;
        f->MainPartsFromNewLine = f->NewLineAfterPartKeywords = f->SelectNewLineAfterItems = f->FromNewLineAfterItems = false;
        f->FromNewLineAfterJoin = f->GroupByNewLineAfterItems = false;
        f->WhereFormat.NewLineAfter = f->HavingFormat.NewLineAfter = nlNone;
    }
    return one;
}

}  // namespace

QString TVQBGenerator::GenerateExpression(const TVQBExpression& expression, const TVQBSyntaxProvider& syntax) const {
    const TVQBGenerator one = OneLine(*this);
    return TGen(one, syntax).ExprText(expression);
}

QString TVQBGenerator::GenerateCondition(const TVQBCondition& condition, const TVQBSyntaxProvider& syntax) const {
    // Returns before Cond is reached, which throws for a group without conditions.
    if (condition.IsEmpty()) return QString();
    const TVQBGenerator one = OneLine(*this);
    return TGen(one, syntax).CondText(condition);
}

QString TVQBGenerator::FormatKeyword(const QString& words) const {
    switch (KeywordFormat) {
    case kfUpper: return words.toUpper();
    case kfLower: return words.toLower();
    case kfFirstUpper: {
        QString out = words.toLower();
        bool start = true;
        for (QChar& c : out) {
            if (start && c.isLetter()) c = c.toUpper();
            // A letter is raised only at the start of a word, and an underscore does not end a
            // word: "LEFT OUTER JOIN" becomes "Left Outer Join", but "CHAR_LENGTH" becomes
            // "Char_length".
            start = !c.isLetterOrNumber() && c != QLatin1Char('_');
        }
        return out;
    }
    }
    return words;
}
