/*
 * Turns a query model into indented text, builds tokens and expressions for it, and announces
 * changes to the model being edited. The dump functions call one another down through nested
 * queries, appending finished lines to one shared string. In the query object, an edit changes
 * m_select at once and then goes through Touch, which either emits Changed or, inside a
 * BeginUpdate/EndUpdate pair, leaves a mark for the outermost EndUpdate. Links refer to sources by
 * position, so removing a source also rewrites the links.
 */
#include "uVQBQuery.h"

#include <algorithm>

namespace {

QString Indent(int level) { return QString(level * 2, QLatin1Char(' ')); }

QString KindName(TVQBTokenKind kind) {
    switch (kind) {
    case TVQBTokenKind::Keyword: return QStringLiteral("kw");
    case TVQBTokenKind::Ident: return QStringLiteral("id");
    case TVQBTokenKind::Symbol: return QStringLiteral("sym");
    case TVQBTokenKind::String: return QStringLiteral("str");
    case TVQBTokenKind::Number: return QStringLiteral("num");
    case TVQBTokenKind::Param: return QStringLiteral("par");
    case TVQBTokenKind::SubQuery: return QStringLiteral("sub");
    }
    // Reached only by a value outside the enumerators. With no default case, a compiler that warns
    // about unhandled enumerators points here when a kind is added.
    return {};
}

// Declared ahead because DumpExpr and DumpSelect call each other: an expression can hold a query,
// and a query holds expressions.
void DumpSelect(const TVQBSelect& s, int level, QString& out);

// A text between brackets: "]" doubled and line breaks as "\n", "\r", so that no name or literal
// reads as more of the dump
QString Esc(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char(']'), QStringLiteral("]]"));
    out.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    out.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return out;
}

// What follows an expression on its line goes before the nested queries the expression holds
QString WithTail(const QString& expr, const QString& tail) {
    // Esc has already turned line breaks inside tokens into visible text, so the first real one
    // marks where nested queries begin.
    const qsizetype nl = expr.indexOf(QLatin1Char('\n'));
    return nl < 0 ? expr + tail : expr.left(nl) + tail + expr.mid(nl);
}

// Returns the tokens on one line, followed by any nested queries on lines of their own, without a
// final line break because the callers add it.
QString DumpExpr(const TVQBExpression& e, int level) {
    QStringList parts;
    QString subs;
    for (const TVQBToken& t : e.Tokens) {
        if (t.Kind == TVQBTokenKind::SubQuery) {
            // The number is the token's 0-based place in the expression, not a count of
            // sub-queries: EXISTS followed by a query gives "kw[EXISTS] sub#1". The next line
            // subtracts 1 because the part has been appended by then, so label and heading agree.
            parts << QStringLiteral("sub#%1").arg(parts.size());
            subs += Indent(level + 1) + QStringLiteral("sub#%1:\n").arg(parts.size() - 1);
            if (t.Sub) DumpSelect(*t.Sub, level + 2, subs);
        } else {
            parts << KindName(t.Kind) + QLatin1Char('[') + Esc(t.Text) + QLatin1Char(']');
        }
    }
    QString text = parts.join(QLatin1Char(' '));
    // Each nested line ends in a line break; the last one is dropped here so that the caller's own
    // does not leave a blank line.
    if (!subs.isEmpty()) text += QLatin1Char('\n') + subs.chopped(1);
    return text;
}

// A predicate prints its expression and ignores Items; the other kinds print their name and then
// their items one level deeper. An And without items is not empty by IsEmpty, so it still prints
// "and".
void DumpCondition(const TVQBCondition& c, int level, QString& out) {
    switch (c.Kind) {
    case TVQBConditionKind::Predicate:
        out += Indent(level) + QStringLiteral("pred ") + DumpExpr(c.Predicate, level) + QLatin1Char('\n');
        return;
    case TVQBConditionKind::And: out += Indent(level) + QStringLiteral("and\n"); break;
    case TVQBConditionKind::Or: out += Indent(level) + QStringLiteral("or\n"); break;
    case TVQBConditionKind::Not: out += Indent(level) + QStringLiteral("not\n"); break;
    }
    for (const TVQBCondition& i : c.Items) DumpCondition(i, level + 1, out);
}

const char* JoinName(TVQBJoinType j) {
    switch (j) {
    case TVQBJoinType::Comma: return "comma";
    case TVQBJoinType::Inner: return "inner";
    case TVQBJoinType::Left: return "left";
    case TVQBJoinType::Right: return "right";
    case TVQBJoinType::Full: return "full";
    }
    return "";
}

const char* SourceKindName(TVQBSourceKind k) {
    switch (k) {
    case TVQBSourceKind::Table: return "table";
    case TVQBSourceKind::View: return "view";
    case TVQBSourceKind::Procedure: return "procedure";
    case TVQBSourceKind::Derived: return "derived";
    }
    return "";
}

QString NameText(const QStringList& parts) {
    QStringList out;
    for (const QString& p : parts) out << Esc(p);
    // The caller's format supplies the outer brackets, so the parts S and T come out as [S].[T].
    return out.join(QStringLiteral("].["));
}

// Lines come out in a fixed order, so equal models give equal text. Position is left out: moving a
// source on the diagram does not alter the dump.
void DumpSelect(const TVQBSelect& s, int level, QString& out) {
    const QString in = Indent(level);
    if (s.Distinct) out += in + QStringLiteral("distinct\n");
    if (s.Items.empty()) out += in + QStringLiteral("item *\n");
    for (const TVQBSelectItem& i : s.Items) {
        out += in + QStringLiteral("item ");
        if (!i.Aggregate.isEmpty()) out += i.Aggregate + QLatin1Char(' ');
        QString tail;
        if (!i.Alias.isEmpty()) tail += QStringLiteral(" as [") + Esc(i.Alias) + QLatin1Char(']');
        if (!i.Shown) tail += QStringLiteral(" hidden");
        out += WithTail(DumpExpr(i.Expression, level), tail) + QLatin1Char('\n');
    }
    for (size_t n = 0; n < s.Sources.size(); ++n) {
        const TVQBDataSource& d = s.Sources[n];
        // The three texts go in through a single arg call, which fills its places in one pass, so
        // a "%2" inside a source name is not taken for a placeholder. The printed n is the number
        // that the link lines refer to.
        out += in + QStringLiteral("source %1 %2 %3 [%4]").arg(n).arg(QLatin1String(JoinName(d.Join)),
                                                                 QLatin1String(SourceKindName(d.Kind)),
                                                                 NameText(d.Name));
        if (!d.Alias.isEmpty()) out += QStringLiteral(" as [") + Esc(d.Alias) + QLatin1Char(']');
        out += QLatin1Char('\n');
        for (const TVQBExpression& a : d.Arguments) out += in + QStringLiteral("  arg ") + DumpExpr(a, level + 1) + QLatin1Char('\n');
        if (d.Derived) DumpSelect(*d.Derived, level + 1, out);
    }
    for (const TVQBLink& l : s.Links)
        out += in + QStringLiteral("link %1.[%2] = %3.[%4]\n").arg(l.LeftSource).arg(Esc(l.LeftColumn)).arg(l.RightSource).arg(Esc(l.RightColumn));
    if (!s.Where.IsEmpty()) {
        out += in + QStringLiteral("where\n");
        DumpCondition(s.Where, level + 1, out);
    }
    for (const TVQBExpression& g : s.GroupBy) out += in + QStringLiteral("group ") + DumpExpr(g, level) + QLatin1Char('\n');
    if (!s.Having.IsEmpty()) {
        out += in + QStringLiteral("having\n");
        DumpCondition(s.Having, level + 1, out);
    }
    for (const TVQBOrderItem& o : s.OrderBy)
        out += in + QStringLiteral("order ") + WithTail(DumpExpr(o.Expression, level), o.Descending ? QStringLiteral(" desc") : QString()) + QLatin1Char('\n');
    // The default of -1 and 0 prints nothing. A limit of 0 is a real limit and is printed;
    // skipping 10 rows with no limit gives "limit -1 offset 10".
    if (s.Limit >= 0 || s.Offset > 0) out += in + QStringLiteral("limit %1 offset %2\n").arg(s.Limit).arg(s.Offset);
}

TVQBToken Make(TVQBTokenKind kind, const QString& text) {
    TVQBToken t;
    t.Kind = kind;
    t.Text = text;
    return t;
}

}  // namespace

QString TVQBSelect::Dump() const {
    QString out;
    DumpSelect(*this, 0, out);
    return out;
}

TVQBToken VQBIdent(const QString& name) { return Make(TVQBTokenKind::Ident, name); }
// Upper case here keeps the model's rule for keywords, so "and" and "AND" build the same token.
// Identifiers keep their case.
TVQBToken VQBKeyword(const QString& word) { return Make(TVQBTokenKind::Keyword, word.toUpper()); }
TVQBToken VQBSymbol(const QString& symbol) { return Make(TVQBTokenKind::Symbol, symbol); }
TVQBToken VQBNumber(const QString& number) { return Make(TVQBTokenKind::Number, number); }
// The text must already carry its quotes; none are added.
TVQBToken VQBString(const QString& quotedText) { return Make(TVQBTokenKind::String, quotedText); }
TVQBToken VQBSubQuery(const TVQBSelect& select) {
    TVQBToken t = Make(TVQBTokenKind::SubQuery, QString());
    // The select is copied into a new object, so later edits to the caller's value do not reach
    // the token. Copies of the token share that object.
    t.Sub = std::make_shared<TVQBSelect>(select);
    return t;
}

// T and ID give three tokens, T, "." and ID; an empty qualifier gives the column alone.
TVQBExpression VQBColumn(const QString& qualifier, const QString& column) {
    TVQBExpression e;
    if (!qualifier.isEmpty()) {
        e.Tokens.push_back(VQBIdent(qualifier));
        e.Tokens.push_back(VQBSymbol(QStringLiteral(".")));
    }
    e.Tokens.push_back(VQBIdent(column));
    return e;
}

TVQBExpression VQBExpr(std::initializer_list<TVQBToken> tokens) {
    TVQBExpression e;
    e.Tokens.assign(tokens.begin(), tokens.end());
    return e;
}

// ---- TVQBQuery --------------------------------------------------------------------------------

TVQBQuery::TVQBQuery(QObject* parent) : QObject(parent) {}

// Called after the model has changed. Inside an update it only records that a signal is due,
// however many edits follow.
void TVQBQuery::Touch() {
    if (m_updates > 0) {
        m_pending = true;
        return;
    }
    emit Changed();
}

void TVQBQuery::BeginUpdate() { ++m_updates; }

// Pairs may nest: only the call that brings the counter to 0 emits, and only if something changed.
// A call without a matching BeginUpdate does nothing.
void TVQBQuery::EndUpdate() {
    if (m_updates > 0 && --m_updates == 0 && m_pending) {
        // Cleared before emitting, so a slot that opens its own update starts without a leftover
        // mark.
        m_pending = false;
        emit Changed();
    }
}

// There is no comparison with the old value, so setting an equal select still signals.
void TVQBQuery::SetSelect(const TVQBSelect& select) {
    m_select = select;
    Touch();
}

int TVQBQuery::AddSource(const TVQBDataSource& source) {
    m_select.Sources.push_back(source);
    Touch();
    return int(m_select.Sources.size()) - 1;
}

int TVQBQuery::AddLink(const TVQBLink& link) {
    m_select.Links.push_back(link);
    Touch();
    return int(m_select.Links.size()) - 1;
}

int TVQBQuery::AddItem(const TVQBSelectItem& item) {
    m_select.Items.push_back(item);
    Touch();
    return int(m_select.Items.size()) - 1;
}

// An index out of range changes nothing and gives no signal. Expressions that name the removed
// source, in items or conditions, stay as they are.
void TVQBQuery::RemoveSource(int index) {
    if (index < 0 || index >= int(m_select.Sources.size())) return;
    m_select.Sources.erase(m_select.Sources.begin() + index);
    auto& links = m_select.Links;
    // Links of the removed source must go before the renumbering. With source 1 removed, link 0-1
    // is dropped and link 0-2 becomes 0-1; in the reverse order that second link would look like
    // one to the removed source and be lost.
    links.erase(std::remove_if(links.begin(), links.end(),
                               [index](const TVQBLink& l) { return l.LeftSource == index || l.RightSource == index; }),
                links.end());
    for (TVQBLink& l : links) {
        if (l.LeftSource > index) --l.LeftSource;
        if (l.RightSource > index) --l.RightSource;
    }
    // Removing source 0 moves the next one to the front, where a join type has nothing before it
    // to join.
    if (!m_select.Sources.empty()) m_select.Sources.front().Join = TVQBJoinType::Comma;
    Touch();
}

void TVQBQuery::SetPosition(int source, const QPoint& position) {
    if (source < 0 || source >= int(m_select.Sources.size())) return;
    m_select.Sources[size_t(source)].Position = position;
    Touch();
}

void TVQBQuery::SetDistinct(bool distinct) { m_select.Distinct = distinct; Touch(); }
void TVQBQuery::SetWhere(const TVQBCondition& where) { m_select.Where = where; Touch(); }
void TVQBQuery::SetHaving(const TVQBCondition& having) { m_select.Having = having; Touch(); }
void TVQBQuery::SetGroupBy(const std::vector<TVQBExpression>& groupBy) { m_select.GroupBy = groupBy; Touch(); }
void TVQBQuery::SetOrderBy(const std::vector<TVQBOrderItem>& orderBy) { m_select.OrderBy = orderBy; Touch(); }
// Both values are set before the single signal, so listeners do not see a new limit with an old
// offset.
void TVQBQuery::SetLimit(qint64 limit, qint64 offset) { m_select.Limit = limit; m_select.Offset = offset; Touch(); }
// Resets the model only; an open update stays open, and its signal still waits for EndUpdate.
void TVQBQuery::Clear() { m_select = TVQBSelect(); Touch(); }
