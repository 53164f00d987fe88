/*
 * Edits a select held as a plain value, in which expressions are token lists and links name their
 * sources by index into Sources. Expression edits build a source's qualifier with VQBQualifier,
 * find it in the tokens with QualifierAt, and then replace, collect or drop what matched. A join
 * type is stored on the later source of a linked pair, so the functions that change links, join
 * types or the source list finish with VQBNormalizeJoins. Nested queries hang on shared pointers:
 * VQBResolve walks them for reading, while VQBResolveForEdit copies them on the way down.
 */
#include "uVQBDiagramEdits.h"

#include <algorithm>

#include "uVQBGenerator.h"
#include "uVQBMetadata.h"
#include "uVQBSyntaxProvider.h"

namespace {

// Success is reported through `holder`, which the caller sets to null beforehand: it is left alone
// when an index is out of range or the token is no sub-query. The return value is null for a
// derived table even when the step was found, so it can't serve as the test. The holder may itself
// contain a null pointer, which callers check separately.
TVQBExpression* ItemSub(TVQBSelect& q, const TVQBNestStep& s, bool edit, std::shared_ptr<TVQBSelect>** holder) {
    (void)edit;
    if (s.Derived) {
        if (s.Index < 0 || s.Index >= int(q.Sources.size())) return nullptr;
        *holder = &q.Sources[size_t(s.Index)].Derived;
        return nullptr;
    }
    if (s.Index < 0 || s.Index >= int(q.Items.size())) return nullptr;
    TVQBExpression& e = q.Items[size_t(s.Index)].Expression;
    if (s.Token < 0 || s.Token >= int(e.Tokens.size()) || e.Tokens[size_t(s.Token)].Kind != TVQBTokenKind::SubQuery) return nullptr;
    *holder = &e.Tokens[size_t(s.Token)].Sub;
    return &e;
}

// Sub-queries are equal when their dumps are, so two separate copies of one query match; a token
// without its sub-query equals nothing, not even itself. Keywords ignore case, while identifiers,
// symbols and the rest compare exactly.
bool SameToken(const TVQBToken& a, const TVQBToken& b) {
    if (a.Kind != b.Kind) return false;
    if (a.Kind == TVQBTokenKind::SubQuery) return a.Sub && b.Sub && a.Sub->Dump() == b.Sub->Dump();
    if (a.Kind == TVQBTokenKind::Keyword) return a.Text.compare(b.Text, Qt::CaseInsensitive) == 0;
    return a.Text == b.Text;
}

bool IsDot(const TVQBToken& t) { return t.Kind == TVQBTokenKind::Symbol && t.Text == QLatin1String("."); }

// Where the qualifier and its dot start in the tokens (a qualifier is never itself after a dot)
std::vector<size_t> QualifierAt(const TVQBExpression& e, const TVQBExpression& qualifier) {
    std::vector<size_t> at;
    const size_t n = qualifier.Tokens.size();
    // The bound leaves room for the dot after the qualifier. For qualifier A (n = 1) in "A . X", i
    // = 0 matches because token 1 is the dot.
    for (size_t i = 0; i + n < e.Tokens.size(); ++i) {
        // In "S . A . X" the A at index 2 is a part of a longer name, so it must not count as the
        // qualifier A.
        if (i > 0 && IsDot(e.Tokens[i - 1])) continue;
        bool same = IsDot(e.Tokens[i + n]);
        for (size_t k = 0; same && k < n; ++k) same = SameToken(e.Tokens[i + k], qualifier.Tokens[k]);
        if (same) at.push_back(i);
    }
    return at;
}

bool Uses(const TVQBExpression& e, const TVQBExpression& qualifier) { return !QualifierAt(e, qualifier).empty(); }

// Swaps just the qualifier's tokens; the dot and the column after it stay.
void Requalify(TVQBExpression& e, const TVQBExpression& from, const TVQBExpression& to) {
    const std::vector<size_t> at = QualifierAt(e, from);
    // Runs from the last match to the first because the two qualifiers may differ in length. With
    // A becoming S.T in "A . X + A . Y", the matches are 0 and 4; replacing at 4 first leaves
    // index 0 valid.
    for (auto it = at.rbegin(); it != at.rend(); ++it) {
        e.Tokens.erase(e.Tokens.begin() + qsizetype(*it), e.Tokens.begin() + qsizetype(*it + from.Tokens.size()));
        e.Tokens.insert(e.Tokens.begin() + qsizetype(*it), to.Tokens.begin(), to.Tokens.end());
    }
}

void Requalify(TVQBCondition& c, const TVQBExpression& from, const TVQBExpression& to) {
    Requalify(c.Predicate, from, to);
    for (TVQBCondition& i : c.Items) Requalify(i, from, to);
}

TVQBExpression FieldExpression(const TVQBSelect& select, int source, const QString& field) {
    TVQBExpression e = VQBQualifier(select, source);
    e.Tokens.push_back(VQBSymbol(QStringLiteral(".")));
    // The star is a symbol and not an identifier; SameToken compares kinds, so a star built as an
    // identifier would never match one built here.
    e.Tokens.push_back(field == QLatin1String("*") ? VQBSymbol(field) : VQBIdent(field));
    return e;
}

// With a single source a bare column is unambiguous, so both "E.NAME" and "NAME" count as the
// field. With two or more sources the qualified form alone is accepted.
bool IsField(const TVQBSelect& select, int source, const QString& field, const TVQBExpression& e) {
    if (VQBSameExpression(e, FieldExpression(select, source, field))) return true;
    return select.Sources.size() == 1 && e.Tokens.size() == 1 &&
           SameToken(e.Tokens[0], field == QLatin1String("*") ? VQBSymbol(field) : VQBIdent(field));
}

void CollectColumns(const TVQBExpression& e, const TVQBExpression& qualifier, QStringList& out) {
    for (size_t i : QualifierAt(e, qualifier)) {
        // Skips the qualifier and its dot. For S.T in "S . T . X" the match is at 0 and the
        // qualifier has 3 tokens, so the column is token 4.
        const size_t c = i + qualifier.Tokens.size() + 1;
        // The kind test keeps the star of "q.*" out of the column names, and a column already in
        // the list is not added twice.
        if (c < e.Tokens.size() && e.Tokens[c].Kind == TVQBTokenKind::Ident && !out.contains(e.Tokens[c].Text)) out << e.Tokens[c].Text;
    }
    for (const TVQBToken& t : e.Tokens)
        if (t.Sub) {
            // a correlated sub-query names the outer source's columns too
            for (const TVQBSelectItem& i : t.Sub->Items) CollectColumns(i.Expression, qualifier, out);
        }
}

void CollectColumns(const TVQBCondition& c, const TVQBExpression& qualifier, QStringList& out) {
    CollectColumns(c.Predicate, qualifier, out);
    for (const TVQBCondition& i : c.Items) CollectColumns(i, qualifier, out);
}

}  // namespace

const TVQBSelect* VQBResolve(const TVQBSelect& root, const TVQBNestPath& path) {
    const TVQBSelect* q = &root;
    for (const TVQBNestStep& s : path) {
        std::shared_ptr<TVQBSelect>* holder = nullptr;
        // The const_cast serves to share ItemSub with the editing walk; the holder it yields is
        // only read here.
        ItemSub(const_cast<TVQBSelect&>(*q), s, false, &holder);
        if (!holder || !*holder) return nullptr;
        q = holder->get();
    }
    return q;
}

TVQBSelect* VQBResolveForEdit(TVQBSelect& root, const TVQBNestPath& path) {
    TVQBSelect* q = &root;
    for (const TVQBNestStep& s : path) {
        std::shared_ptr<TVQBSelect>* holder = nullptr;
        // The holder lies inside the value reached so far, which is `root` or a copy made one step
        // earlier. Replacing its pointer therefore changes that copy alone. The result points into
        // `root` and lives no longer than the holders on the path.
        ItemSub(*q, s, true, &holder);
        if (!holder || !*holder) return nullptr;
        *holder = std::make_shared<TVQBSelect>(**holder);
        q = holder->get();
    }
    return q;
}

bool VQBSameExpression(const TVQBExpression& a, const TVQBExpression& b) {
    if (a.Tokens.size() != b.Tokens.size()) return false;
    for (size_t i = 0; i < a.Tokens.size(); ++i)
        if (!SameToken(a.Tokens[i], b.Tokens[i])) return false;
    return true;
}

// An index out of range gives an expression without tokens. An alias hides the name completely;
// without one, the name parts S and T become the three tokens "S . T".
TVQBExpression VQBQualifier(const TVQBSelect& select, int source) {
    TVQBExpression e;
    if (source < 0 || source >= int(select.Sources.size())) return e;
    const TVQBDataSource& d = select.Sources[size_t(source)];
    if (!d.Alias.isEmpty()) {
        e.Tokens.push_back(VQBIdent(d.Alias));
        return e;
    }
    for (int i = 0; i < d.Name.size(); ++i) {
        if (i > 0) e.Tokens.push_back(VQBSymbol(QStringLiteral(".")));
        e.Tokens.push_back(VQBIdent(d.Name[i]));
    }
    return e;
}

QString VQBSourceCaption(const TVQBSelect& select, int source) {
    if (source < 0 || source >= int(select.Sources.size())) return QString();
    const TVQBDataSource& d = select.Sources[size_t(source)];
    if (d.Kind == TVQBSourceKind::Derived) return d.Alias.isEmpty() ? QStringLiteral("(derived table)") : d.Alias;
    const QString name = d.Name.join(QLatin1Char('.'));
    return d.Alias.isEmpty() ? name : name + QLatin1Char(' ') + d.Alias;
}

// The base is never returned bare: numbering starts at 1, so EMP gives EMP1, or EMP2 when EMP1 is
// in use in any letter case. The loop ends because the select has finitely many sources to occupy
// numbers.
QString VQBUniqueAlias(const TVQBSelect& select, const QString& base) {
    auto taken = [&](const QString& a) {
        for (const TVQBDataSource& d : select.Sources) {
            if (d.Alias.compare(a, Qt::CaseInsensitive) == 0) return true;
            if (d.Alias.isEmpty() && !d.Name.isEmpty() && d.Name.back().compare(a, Qt::CaseInsensitive) == 0) return true;
        }
        return false;
    };
    for (int n = 1;; ++n) {
        const QString a = base + QString::number(n);
        if (!taken(a)) return a;
    }
}

// The object must have at least one name part, since the last one is read without a check. The
// source is appended, which keeps the indices in existing links valid.
int VQBAddSource(TVQBSelect& select, const TVQBMetadataObject& object, const QPoint& position) {
    TVQBDataSource d;
    d.Kind = object.Kind;
    d.Name = object.NameParts();
    d.Position = position;
    bool again = false;
    // Compares the last name part only, so S1.EMP and S2.EMP clash as well and the second becomes
    // EMP1. A source with an alias clashes through that alias, not through its name.
    for (const TVQBDataSource& s : select.Sources) {
        if (s.Alias.isEmpty() && !s.Name.isEmpty() && s.Name.back().compare(d.Name.back(), Qt::CaseInsensitive) == 0) again = true;
        if (s.Alias.compare(d.Name.back(), Qt::CaseInsensitive) == 0) again = true;
    }
    if (again) d.Alias = VQBUniqueAlias(select, d.Name.back());
    select.Sources.push_back(d);
    return int(select.Sources.size()) - 1;
}

bool VQBAddLink(TVQBSelect& select, const TVQBLink& link) {
    const int n = int(select.Sources.size());
    if (link.LeftSource == link.RightSource || link.LeftSource < 0 || link.RightSource < 0 || link.LeftSource >= n ||
        link.RightSource >= n || link.LeftColumn.isEmpty() || link.RightColumn.isEmpty())
        return false;
    for (const TVQBLink& l : select.Links) {
        const bool same = l.LeftSource == link.LeftSource && l.LeftColumn == link.LeftColumn && l.RightSource == link.RightSource &&
                          l.RightColumn == link.RightColumn;
        // A link drawn from the other end is the same link: 0.ID to 1.REF equals 1.REF to 0.ID.
        const bool swapped = l.LeftSource == link.RightSource && l.LeftColumn == link.RightColumn &&
                             l.RightSource == link.LeftSource && l.RightColumn == link.LeftColumn;
        if (same || swapped) return false;
    }
    select.Links.push_back(link);
    // Turns the later source's Comma into Inner; a join type it already has through another link
    // is kept.
    VQBNormalizeJoins(select);
    return true;
}

// The indices come out in ascending order, which VQBRemoveLinks relies on.
std::vector<int> VQBLinksBetween(const TVQBSelect& select, int a, int b) {
    std::vector<int> out;
    for (int i = 0; i < int(select.Links.size()); ++i) {
        const TVQBLink& l = select.Links[size_t(i)];
        if ((l.LeftSource == a && l.RightSource == b) || (l.LeftSource == b && l.RightSource == a)) out.push_back(i);
    }
    return out;
}

void VQBRemoveLinks(TVQBSelect& select, int a, int b) {
    const std::vector<int> gone = VQBLinksBetween(select, a, b);
    // Erasing from the highest index down keeps the remaining indices right. Links 1 and 3 go as
    // 3, then 1; the other way round, 3 would by then name the link that used to be 4.
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) select.Links.erase(select.Links.begin() + *it);
    VQBNormalizeJoins(select);
}

TVQBJoinType VQBJoinType(const TVQBSelect& select, int a, int b) {
    // The join belongs to the later source and not to the link, so source 2 linked to both 0 and 1
    // has one type for both pairs.
    const int later = std::max(a, b);
    if (later <= 0 || later >= int(select.Sources.size())) return TVQBJoinType::Comma;
    return select.Sources[size_t(later)].Join;
}

void VQBSetJoinType(TVQBSelect& select, int a, int b, TVQBJoinType type) {
    const int later = std::max(a, b);
    // Comma is refused because it means "not joined", a state that comes from having no links. The
    // first source can't be a later one, so 0 is out too.
    if (later <= 0 || later >= int(select.Sources.size()) || type == TVQBJoinType::Comma) return;
    select.Sources[size_t(later)].Join = type;
    VQBNormalizeJoins(select);
}

void VQBNormalizeJoins(TVQBSelect& select) {
    for (int n = 0; n < int(select.Sources.size()); ++n) {
        bool linked = false;
        // A source counts as linked only where it is the later end. With the single link 0-2,
        // source 2 joins, while 0 and 1 stay Comma.
        for (const TVQBLink& l : select.Links) linked = linked || std::max(l.LeftSource, l.RightSource) == n;
        TVQBJoinType& j = select.Sources[size_t(n)].Join;
        // The first source has nothing before it to join to. On a linked source a type other than
        // Comma passes through untouched, so a chosen join type survives repeated calls.
        if (n == 0 || !linked)
            j = TVQBJoinType::Comma;
        else if (j == TVQBJoinType::Comma)
            j = TVQBJoinType::Inner;
    }
}

bool VQBFieldShown(const TVQBSelect& select, int source, const QString& field) {
    // An item with an aggregate is a computed value and not the field itself, so it doesn't count
    // as the field being shown.
    for (const TVQBSelectItem& i : select.Items)
        if (i.Shown && i.Aggregate.isEmpty() && IsField(select, source, field, i.Expression)) return true;
    return false;
}

void VQBSetFieldShown(TVQBSelect& select, int source, const QString& field, bool shown) {
    if (source < 0 || source >= int(select.Sources.size())) return;
    auto& items = select.Items;
    auto match = [&](const TVQBSelectItem& i) { return i.Aggregate.isEmpty() && IsField(select, source, field, i.Expression); };
    if (shown) {
        // An existing item is reused before a new one is added, so a hidden row returns with its
        // alias and its place in the list. Only the first match is shown.
        for (TVQBSelectItem& i : items)
            if (match(i)) {
                i.Shown = true;
                return;
            }
        TVQBSelectItem item;
        item.Expression = FieldExpression(select, source, field);
        items.push_back(item);
    } else {
        // Removes matches that are shown and have no alias. Rows that were hidden already are
        // spared, with or without an alias, and remain available for showing again.
        items.erase(std::remove_if(items.begin(), items.end(), [&](const TVQBSelectItem& i) { return i.Shown && i.Alias.isEmpty() && match(i); }),
                    items.end());
        // an item with an alias of its own stays as a hidden row of the grid
        for (TVQBSelectItem& i : items)
            if (match(i)) i.Shown = false;
    }
}

void VQBRenameSource(TVQBSelect& select, int source, const QString& alias) {
    if (source < 0 || source >= int(select.Sources.size())) return;
    // The old qualifier has to be read before the alias changes and the new one after it;
    // otherwise both would be equal and no expression would follow. An alias that is blank after
    // trimming brings back the name parts: "E.NAME" becomes "EMP.NAME". Links need no change, as
    // they hold indices.
    const TVQBExpression from = VQBQualifier(select, source);
    select.Sources[size_t(source)].Alias = alias.trimmed();
    const TVQBExpression to = VQBQualifier(select, source);
    for (TVQBSelectItem& i : select.Items) Requalify(i.Expression, from, to);
    Requalify(select.Where, from, to);
    Requalify(select.Having, from, to);
    for (TVQBExpression& g : select.GroupBy) Requalify(g, from, to);
    for (TVQBOrderItem& o : select.OrderBy) Requalify(o.Expression, from, to);
    // Arguments of every source are visited, since one source's arguments may name another source.
    for (TVQBDataSource& d : select.Sources)
        for (TVQBExpression& a : d.Arguments) Requalify(a, from, to);
}

void VQBRemoveSource(TVQBSelect& select, int source) {
    if (source < 0 || source >= int(select.Sources.size())) return;
    // Must be taken while the source is still in the list; after the erase this index names its
    // successor or nothing.
    const TVQBExpression q = VQBQualifier(select, source);
    auto& items = select.Items;
    // One mention is enough to drop the whole item: removing A also takes "A.X + B.Y".
    items.erase(std::remove_if(items.begin(), items.end(), [&](const TVQBSelectItem& i) { return Uses(i.Expression, q); }), items.end());
    auto& group = select.GroupBy;
    group.erase(std::remove_if(group.begin(), group.end(), [&](const TVQBExpression& e) { return Uses(e, q); }), group.end());
    auto& order = select.OrderBy;
    order.erase(std::remove_if(order.begin(), order.end(), [&](const TVQBOrderItem& o) { return Uses(o.Expression, q); }), order.end());
    select.Sources.erase(select.Sources.begin() + source);
    std::vector<TVQBLink> kept;
    // Works on a copy of the link, as the indices may be changed before it is kept.
    for (TVQBLink l : select.Links) {
        if (l.LeftSource == source || l.RightSource == source) continue;
        // Sources behind the removed one move down by one. After source 1 goes, a link 2-3 becomes
        // 1-2; without this it would point at the wrong boxes or past the end.
        if (l.LeftSource > source) --l.LeftSource;
        if (l.RightSource > source) --l.RightSource;
        kept.push_back(l);
    }
    select.Links = kept;
    // Needed even when no link was lost: the source now in first place may still carry a join
    // type, which has to become Comma.
    VQBNormalizeJoins(select);
}

// The lookup uses the full dotted name. A derived table has no object, and neither does a missing
// container or a bad index; all of these give nullptr.
TVQBMetadataObject* VQBSourceObject(const TVQBSelect& select, int source, TVQBMetadataContainer* container) {
    if (!container || source < 0 || source >= int(select.Sources.size())) return nullptr;
    const TVQBDataSource& d = select.Sources[size_t(source)];
    if (d.Kind == TVQBSourceKind::Derived) return nullptr;
    return container->Find(d.Name.join(QLatin1Char('.')));
}

QStringList VQBSourceFields(const TVQBSelect& select, int source, TVQBMetadataContainer* container,
                            TVQBMetadataProvider* provider, const TVQBSyntaxProvider& syntax) {
    QStringList out;
    if (source < 0 || source >= int(select.Sources.size())) return out;
    const TVQBDataSource& d = select.Sources[size_t(source)];
    if (d.Kind == TVQBSourceKind::Derived) {
        if (!d.Derived) return out;
        for (const TVQBSelectItem& i : d.Derived->Items) {
            if (!i.Shown) continue;
            QString name = i.Alias;
            // Without an alias a column takes its name from the last identifier, so "E.NAME" gives
            // NAME. An aggregate or an expression ending in another kind of token has no name to
            // offer and is left out.
            if (name.isEmpty() && i.Aggregate.isEmpty() && !i.Expression.Tokens.empty() && i.Expression.Tokens.back().Kind == TVQBTokenKind::Ident)
                name = i.Expression.Tokens.back().Text;
            if (!name.isEmpty() && !out.contains(name)) out << name;
        }
        return out;
    }
    if (TVQBMetadataObject* o = VQBSourceObject(select, source, container); o && provider) {
        // Builds a select from this source alone, whose SQL is handed to the container for finding
        // the fields. The source is copied so that clearing its alias and join doesn't touch the
        // caller's select; as the only source it must not be joined.
        TVQBSelect all;
        TVQBDataSource only = d;
        only.Alias.clear();
        only.Join = TVQBJoinType::Comma;
        all.Sources.push_back(only);
        QString sql;
        try {
            sql = TVQBGenerator().Generate(all, syntax);
        } catch (const EVQBGenerateError&) {
            // A source that can't be generated is no error here: the SQL stays empty, the
            // container isn't asked, and the columns named by the query fill the list.
            sql.clear();
        }
        if (!sql.isEmpty()) out = container->Fields(*o, *provider, sql);
    } else if (TVQBMetadataObject* known = VQBSourceObject(select, source, container); known && known->FieldsLoaded) {
        // Without a provider, only fields loaded earlier can be used.
        out = known->Fields;
    }
    // columns the query names that the metadata lacks (or all of them, where it knows nothing)
    const TVQBExpression q = VQBQualifier(select, source);
    // Links are matched by source index, expressions by qualifier.
    QStringList used;
    for (const TVQBLink& l : select.Links) {
        if (l.LeftSource == source && !used.contains(l.LeftColumn)) used << l.LeftColumn;
        if (l.RightSource == source && !used.contains(l.RightColumn)) used << l.RightColumn;
    }
    for (const TVQBSelectItem& i : select.Items) CollectColumns(i.Expression, q, used);
    CollectColumns(select.Where, q, used);
    CollectColumns(select.Having, q, used);
    for (const TVQBExpression& g : select.GroupBy) CollectColumns(g, q, used);
    for (const TVQBOrderItem& o : select.OrderBy) CollectColumns(o.Expression, q, used);
    // Bare identifiers can be assigned to a source only when there is just one. Only items
    // consisting of that single token are taken.
    if (select.Sources.size() == 1) {
        for (const TVQBSelectItem& i : select.Items)
            if (i.Expression.Tokens.size() == 1 && i.Expression.Tokens[0].Kind == TVQBTokenKind::Ident && !used.contains(i.Expression.Tokens[0].Text))
                used << i.Expression.Tokens[0].Text;
    }
    // The metadata's fields keep their order at the front; names found only in the query follow.
    for (const QString& c : used)
        if (!out.contains(c)) out << c;
    return out;
}
