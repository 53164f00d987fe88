/*
 * Builds the completion list for the caret position in an SQL editor, narrows it as the user
 * types, and works out the text that a chosen entry puts into the statement. TSQLInsightFactory
 * drives this: it reads the memo, gets the TSQLInsight object for the schema type, lets that
 * object fill the items, and later filters, ranks and inserts them. TSQLInsight holds the shared
 * tools for such objects: token tests around the caret, the scan for table aliases, and the adding
 * of tables, columns and joins. An item text has the form "~insert~rest", and most steps rely on
 * those two marks. The factory keeps the lines, the caret and the current insight object from the
 * last GetCodeInsightItems call, so filtering and inserting belong after that call and refer to
 * its state.
 */
#include "uSQLInsight.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <algorithm>
#include <numeric>

#include "uGeneral.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_InterfaceList.h"
#include "uTokenizer.h"

// ---------------------------------------------------------------------------------------------
// Items

QStringList TSQLInsightItems::Texts() const {
    QStringList out;
    out.reserve(m_items.size());
    for (const TSQLInsightItem& i : m_items) out.append(i.Text);
    return out;
}

// Sorts a list of indexes and leaves m_items untouched until the end, so the indexes handed to
// compare stay valid during the whole sort. The sort is stable: entries that compare as 0 keep
// their order.
void TSQLInsightItems::CustomSort(const TCompare& compare) {
    std::vector<int> order(size_t(m_items.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
    QList<TSQLInsightItem> sorted;
    sorted.reserve(m_items.size());
    for (int i : order) sorted.append(m_items.at(i));
    m_items = std::move(sorted);
}

// ---------------------------------------------------------------------------------------------
// Free functions

QString GetPartAfter(QChar separator, const QString& text) {
    // Without the separator the whole text comes back, not an empty one. With "~" the text
    // "~EMP~x" gives "EMP~x", as the cut is at the first separator.
    const qsizetype p = text.indexOf(separator);
    return p < 0 ? text : text.mid(p + 1);
}

QString GetPartBefore(QChar separator, const QString& text) {
    const qsizetype p = text.indexOf(separator);
    return p < 0 ? text : text.left(p);
}

namespace {

// The insert part of an item text: between the first "~" and the next; empty without the second
QString InsertPart(const QString& text) {
    // "~E.ID~|INTEGER" gives "E.ID"; what follows the second mark never reaches the editor through
    // this function.
    const qsizetype first = text.indexOf(QLatin1Char('~'));
    if (first < 0) return QString();
    const qsizetype second = text.indexOf(QLatin1Char('~'), first + 1);
    if (second < 0) return QString();
    return text.mid(first + 1, second - first - 1);
}

// Two items by the names they insert (a name before a longer one it begins: "~" sorts after
// "_"), then by their whole texts
int CompareItemNames(const QString& a, const QString& b) {
    const int byName = InsertPart(a).compare(InsertPart(b), Qt::CaseInsensitive);
    return byName != 0 ? byName : a.compare(b, Qt::CaseInsensitive);
}

IKLR_BaseInterface* BaseOf(IInterface* object) { return object ? Supports<IKLR_BaseInterface>(object) : nullptr; }

// Prefers the column objects and falls back on the plain names when that list is null or empty.
// Null entries are left out, so the result can be shorter than the list; with neither source it is
// empty.
QStringList ColumnNames(TKLR_InterfaceList* columns, KStringList* names) {
    QStringList out;
    if (columns && columns->Count() > 0) {
        for (int i = 0; i < columns->Count(); ++i)
            if (IKLR_BaseInterface* c = columns->Get(i)) out.append(c->GetName());
        return out;
    }
    if (names) out = names->Lines();
    return out;
}

// Ties the busy cursor to a scope, so the cursor is restored on an early return and also when an
// exception passes through.
struct TBusy {
    explicit TBusy(ISQLInsightMemo& memo) : m_memo(memo) { m_memo.SetBusyCursor(true); }
    ~TBusy() { m_memo.SetBusyCursor(false); }
    ISQLInsightMemo& m_memo;
};

}  // namespace

// Puts schemas first, then groups the other objects by the numeric order of their type, and sorts
// by name within a type. When either item has no base interface there is no type to compare, and
// the names decide.
int SQLInsightResultSort(const TSQLInsightItems& items, int i, int j) {
    IKLR_BaseInterface* a = BaseOf(items.Objects(i));
    IKLR_BaseInterface* b = BaseOf(items.Objects(j));
    const int byText = CompareItemNames(items.Strings(i), items.Strings(j));
    if (!a || !b) return byText;
    const TKLR_ObjectType ta = a->GetObjectType();
    const TKLR_ObjectType tb = b->GetObjectType();
    if (ta != tb) {
        if (ta == otSchema) return -1;
        if (tb == otSchema) return 1;
        return int(ta) < int(tb) ? -1 : 1;
    }
    return byText;
}

// Replays the text from the start up to the caret through a small state machine and answers the
// state it ends in. The whole text before the caret is needed, because a block comment or a quoted
// text can have begun many lines earlier.
TCaretTextState KLR_ScanCaretState(const QStringList& lines, QPoint caret, bool withBrackets) {
    QString text;
    // A caret below the last line is clamped to the line count; then all the lines are taken in
    // full and no partial line is added.
    const int caretLine = qBound(0, caret.y(), int(lines.size()));
    for (int i = 0; i < caretLine; ++i) {
        text += lines.at(i);
        // The separator needs two characters because the loop does not examine the last one. For
        // "--x" with the caret at the start of the next line, the "\n" is still examined and ends
        // the line comment; with a lone "\n" the caret would count as inside it.
        text += QStringLiteral("\n\r");
    }
    if (caretLine < lines.size()) text += lines.at(caretLine).left(qMax(0, caret.x()));
    TCaretTextState state = TCaretTextState::Normal;
    const qsizetype n = text.size();
    // Each step may look one character ahead; the last character is no position of its own
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const QChar c = text.at(i);
        const QChar next = text.at(i + 1);
        switch (state) {
        case TCaretTextState::Normal:
            if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
                state = TCaretTextState::BlockComment;
                ++i;
            } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
                state = TCaretTextState::LineComment;
                ++i;
            } else if (c == QLatin1Char('"')) {
                state = TCaretTextState::DoubleQuoted;
            } else if (c == QLatin1Char('\'')) {
                state = TCaretTextState::SingleQuoted;
            } else if (withBrackets && c == QLatin1Char('[')) {
                // Without withBrackets a "[" is ordinary text and the quotes and comment marks
                // after it keep their meaning.
                state = TCaretTextState::Bracketed;
            }
            break;
        case TCaretTextState::BlockComment:
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                state = TCaretTextState::Normal;
                ++i;
            }
            break;
        case TCaretTextState::LineComment:
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) state = TCaretTextState::Normal;
            break;
        case TCaretTextState::DoubleQuoted:
            // A doubled quote needs no case of its own: the first one closes the name and the
            // second opens it again, so the text after it is still seen as quoted.
            if (c == QLatin1Char('"')) state = TCaretTextState::Normal;
            break;
        case TCaretTextState::SingleQuoted:
            if (c == QLatin1Char('\'')) state = TCaretTextState::Normal;
            break;
        case TCaretTextState::Bracketed:
            if (c == QLatin1Char(']')) state = TCaretTextState::Normal;
            break;
        }
    }
    return state;
}

bool KLR_CaretInComment(const QStringList& lines, QPoint caret) {
    const TCaretTextState s = KLR_ScanCaretState(lines, caret, false);
    return s == TCaretTextState::BlockComment || s == TCaretTextState::LineComment;
}

// ---------------------------------------------------------------------------------------------
// TSQLInsight

TSQLInsight::TSQLInsight() = default;
TSQLInsight::~TSQLInsight() = default;

// False tells the factory that the text was not handled, and it then applies its own rules. An
// override that returns true has the last word on the text.
bool TSQLInsight::InsertHint(QString&, IInterface*) { return false; }

bool TSQLInsight::TokenCouldBeIdentifier(const TToken* token) {
    if (!token) return false;
    const QString type = token->GetTokenType();
    return type == TokenTypes::Word || type == TokenTypes::Ident;
}

void TSQLInsight::SetTokenToPreFilter(const TToken* token, QString& preFilter, QPoint& position,
                                      TSetPrefilterMode mode) {
    const QString value = token->GetValue();
    preFilter = value.isEmpty() ? QString() : RemovePrefilterQuotes(value);
    // If quotes were removed, the filter text begins one character further right, after the
    // opening quote. For "Emp" in double quotes at column 8 the position is therefore 8 instead of
    // 7.
    int column = preFilter == value ? token->Column - 1 : token->Column;
    if (mode == spmCutFirstChar) {
        preFilter = preFilter.mid(1);
        // The start moves along with the character cut off, so that position still points at the
        // first character of preFilter.
        ++column;
    }
    position = QPoint(column, token->Line - 1);
}

QString TSQLInsight::RemovePrefilterQuotes(const QString& text) {
    QString s = DequoteStr(text, QLatin1Char('"'));
    // An identifier that is still being typed has an opening quote but no closing one; a quote
    // left at the front is removed here so that the rest can match names.
    if (s.startsWith(QLatin1Char('"'))) s.remove(0, 1);
    return s;
}

// True when the token ends before the caret with at least one character between them. FROM at
// column 10 ends at 13 counted from 0: with the caret at 13 the word may still be growing and the
// answer is false, at 14 it is true. CaretPos must be set before this is asked.
bool TSQLInsight::HasDistanceFromCurrent(const TToken* token) const {
    if (!token) return false;
    const int line = token->Line - 1;
    if (line < CaretPos.y()) return true;
    if (line > CaretPos.y()) return false;
    const int end = token->Column - 1 + int(token->GetValue().size());
    return end < CaretPos.x();
}

bool TSQLInsight::IsEqualAndHasDistanceFromCurrent(const TToken* token, const QStringList& words) const {
    return token && token->EqualToAny(words, false) && HasDistanceFromCurrent(token);
}

bool TSQLInsight::IsAfter(const TTokenString& tokens, const QString& word, int start,
                          const QStringList& stopWords) const {
    // Walks back from start to a stop word, which limits the search to the current statement. An
    // occurrence that touches the caret or lies behind it does not count, but the walk goes on to
    // earlier ones. A start beyond the last token is clamped.
    const QString upper = word.toUpper();
    for (int i = qMin(start, tokens.Count() - 1); i >= 0; --i) {
        const TToken* t = tokens.Get(i);
        if (t->GetValueUpperCase() == upper && HasDistanceFromCurrent(t)) return true;
        if (t->EqualToAny(stopWords, false)) return false;
    }
    return false;
}

bool TSQLInsight::IsBefore(const TTokenString& tokens, const QString& word, int start, const QStringList& stopWords,
                           bool orEnd) const {
    for (int i = qMax(0, start + 1); i < tokens.Count(); ++i) {
        const TToken* t = tokens.Get(i);
        if (t->EqualToAny(stopWords, false)) return orEnd;
        if (t->EqualTo(word, false)) continue;
        return true;
    }
    return orEnd;
}

// A null token matches nothing, so callers can pass the previous token without a test when the
// caret is on the first one.
bool TokenIs(const TToken* token, const QStringList& words) { return token && token->EqualToAny(words, false); }
bool TokenIs(const TToken* token, const char* word) { return token && token->EqualTo(QLatin1String(word), false); }
bool TokenStartsWith(const TToken* token, const char* prefix) {
    return token && token->GetValue().startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

namespace {
const QStringList kStatementEnd = {QStringLiteral(";")};
}  // namespace

bool TSQLInsight::TCaretContext::After(const char* word) const {
    return Insight->IsAfter(*Tokens, QLatin1String(word), Index, kStatementEnd);
}

bool TSQLInsight::TCaretContext::AfterAny(const QStringList& words) const {
    for (const QString& w : words)
        if (Insight->IsAfter(*Tokens, w, Index, kStatementEnd)) return true;
    return false;
}

bool TSQLInsight::TCaretContext::Before(const char* word, bool orEnd) const {
    return Insight->IsBefore(*Tokens, QLatin1String(word), Index, kStatementEnd, orEnd);
}

bool TSQLInsight::TCaretContext::BeforeAny(const QStringList& words, bool orEnd) const {
    for (const QString& w : words)
        if (Insight->IsBefore(*Tokens, w, Index, kStatementEnd, orEnd)) return true;
    return false;
}

bool TSQLInsight::TCaretContext::CaretOrPrevious(const QStringList& words) const {
    return TokenIs(Caret, words) || TokenIs(Previous, words);
}

// True when the caret's own token is the word and a gap follows it, as after "FROM " with nothing
// typed yet.
bool TSQLInsight::TCaretContext::Distance(const char* word) const {
    return Insight->IsEqualAndHasDistanceFromCurrent(Caret, {QLatin1String(word)});
}

void TSQLInsight::TCaretContext::PreFilterCaret() const { Insight->SetTokenToPreFilter(Caret, *PreFilter, *PreFilterPos, spmNormal); }

bool TSQLInsight::CaretContext(IKLR_Database* database, TTokenString* tokens, TSQLInsightItems& items, QPoint caret,
                               QString& preFilter, QPoint& preFilterPos, IKLR_BaseInterface* object, TCaretContext& r) {
    // Collects what the place tests need into one record. The record holds pointers to the
    // caller's objects, so it must not outlive them. False means there is no token at the caret,
    // and r is then left as it was.
    const TTokenString& t = *tokens;
    const int index = t.TokenIndexAtPos(caret);
    if (index < 0) return false;
    r.Insight = this;
    r.Schema = database ? database->GetDefaultSchema() : nullptr;
    r.Tokens = tokens;
    r.Items = &items;
    r.PreFilter = &preFilter;
    r.PreFilterPos = &preFilterPos;
    r.Object = object;
    r.Index = index;
    r.Caret = t[index];
    // The neighbours stay null at the start of the text; the TokenIs helpers accept that.
    r.Previous = index > 0 ? t[index - 1] : nullptr;
    r.BeforePrevious = index > 1 ? t[index - 2] : nullptr;
    return true;
}

// Offers what can stand in a FROM list: the relations of the schema and the stored procedures that
// can be selected from.
void TSQLInsight::AddFromListItems(IKLR_Schema* schema, TSQLInsightItems& items) {
    if (schema) {
        AddObjectItems(schema->GetRelations(), items);
        if (TKLR_InterfaceList* procedures = schema->GetStoredProcedures())
            for (int i = 0; i < procedures->Count(); ++i) {
                auto* p = Supports<IKLR_StoredProcedure>(procedures->Get(i));
                // The first 40 characters of the definition stand after the second "~", so they
                // belong to the entry but are not inserted with the name.
                if (p && p->GetIsSelectable()) items.Add(u'~' + p->GetQualifiedName() + u'~' + p->GetProcedureDef(false).left(40), p);
            }
    }
    SortItemsByText(items);
}

bool TSQLInsight::FromListPlace(const TCaretContext& r, bool inFromList) {
    // Recognizes a place for a table name in a SELECT: on or just after a comma, or after FROM or
    // JOIN. The caller decides through inFromList whether the caret is in the list at all, since a
    // comma alone could also separate columns.
    const TToken* previous = r.Previous;
    if (!(r.After("FROM") && r.After("SELECT") && inFromList &&
          (TokenIs(r.Caret, ",") || r.Distance("JOIN") || r.Distance("FROM") || TokenIs(previous, {",", "JOIN", "FROM"}))))
        return false;
    // With a keyword or comma before it, the caret's token is a name being typed: in "FROM EM" the
    // filter becomes EM. If the caret's token is the keyword itself and a space follows, nothing
    // is typed yet and the filter stays unchanged.
    if (TokenIs(previous, {",", "JOIN", "FROM", "INTO"})) r.PreFilterCaret();
    return true;
}

bool TSQLInsight::OfferFromList(const TCaretContext& r, bool inFromList, TSQLInsightItems& items) {
    // The result says whether the place was recognized, not whether anything was added; with a
    // null schema it is true and the list gets no new items.
    if (!FromListPlace(r, inFromList)) return false;
    AddFromListItems(r.Schema, items);
    return true;
}

bool TSQLInsight::StatementTablePlace(const TCaretContext& r) {
    const TToken* previous = r.Previous;
    // INTO and FROM count here just with INSERT or DELETE earlier in the same statement, while
    // UPDATE is directly followed by its table and needs no second word.
    if (!((r.After("INSERT") && (r.Distance("INTO") || TokenIs(previous, "INTO"))) ||
          (r.After("DELETE") && (r.Distance("FROM") || TokenIs(previous, "FROM"))) || r.Distance("UPDATE") ||
          TokenIs(previous, "UPDATE")))
        return false;
    if (TokenIs(previous, {"INTO", "FROM", "UPDATE"})) r.PreFilterCaret();
    return true;
}

bool TSQLInsight::OfferStatementTable(const TCaretContext& r, TSQLInsightItems& items) {
    if (!StatementTablePlace(r)) return false;
    if (r.Schema) AddObjectItems(r.Schema->GetRelations(), items);
    SortItemsByText(items);
    return true;
}

void TSQLInsight::AddColumnItem(TSQLInsightItems& items, const QString& qualifier, const QString& name, const QString& datatype,
                                IInterface* object) {
    // With qualifier E, name ID and type INTEGER the text is "~E.ID~|INTEGER". The type stays
    // outside the insert part, and without a qualifier the dot goes too.
    items.Add(u'~' + (qualifier.isEmpty() ? QString() : qualifier + u'.') + name + QStringLiteral("~|") + datatype, object);
}

IKLR_Relation* TSQLInsight::AliasRelation(IKLR_Schema* schema, const QString& table) {
    TKLR_InterfaceList* relations = schema ? schema->GetRelations() : nullptr;
    // Null covers a missing schema, a missing list and a name that is no relation. AddAliasColumns
    // relies on this to pass over such entries.
    return relations ? Supports<IKLR_Relation>(relations->ByName(table, QString(), true)) : nullptr;
}

// Judges by the first word, or the first two for INSERT INTO, so a text that begins with anything
// else, such as WITH, is stUnknown.
TKLR_StatementType TSQLInsight::StatementTypeOfText(const TTokenString& t) {
    if (t.Count() == 0) return stUnknown;
    if (TokenIs(t[0], "SELECT")) return stSelect;
    if (TokenIs(t[0], "DELETE")) return stDelete;
    if (t.Count() > 1 && TokenIs(t[0], "INSERT") && TokenIs(t[1], "INTO")) return stInsert;
    if (TokenIs(t[0], "UPDATE")) return stUpdate;
    return stUnknown;
}

QString TSQLInsight::AliasQualifier(const QString& alias, const QString& quotes) { return DequoteIdentifier(alias, quotes); }

QString TSQLInsight::JoinReferencedName(IKLR_ForeignKeyConstraint* foreignKey) { return foreignKey->GetRefRelationName(); }

const TSQLInsight::TAliasScanWords& TSQLInsight::StandardAliasScanWords() {
    // Built once, at the first call; the reference returned stays valid for the rest of the
    // program.
    static const TAliasScanWords words = [] {
        TAliasScanWords w;
        // A word that ends the FROM list is never an alias ("FROM T UNION SELECT ...")
        w.NextStops = {"LEFT", "RIGHT", "FULL", "OUTER", "INNER", "JOIN", ",", "WHERE", "ORDER", "GROUP", "HAVING", "ON", ";", "INTO", "UNION"};
        w.CommaStops = w.NextStops;
        w.CommaStops.removeAll(QStringLiteral("ON"));
        w.JoinWords = {"LEFT", "RIGHT", "FULL", "OUTER", "INNER", "JOIN", "(", ")"};
        w.JoinStops = {"LEFT", "RIGHT", "FULL", "OUTER", "INNER", "JOIN", ",", "WHERE", "ORDER", "GROUP", "HAVING", "(", ")", "ON", ";"};
        w.ListEnd = {"WHERE", "ORDER", "HAVING", "GROUP", "UNION", ";", "INTO"};
        return w;
    }();
    return words;
}

// quotes is a set of characters, each of which may enclose a name. The same character must stand
// at both ends, so a name in square brackets comes back unchanged. Doubled quotes inside become
// single ones. Texts under two characters are left alone, as a lone quote would otherwise pass as
// both ends.
QString TSQLInsight::DequoteIdentifier(const QString& text, const QString& quotes) {
    if (text.size() < 2) return text;
    const QChar q = text.front();
    if (!quotes.contains(q) || text.back() != q) return text;
    return text.mid(1, text.size() - 2).replace(QString(2, q), QString(q));
}

// Fills the alias list with alias and table pairs from each FROM list of the statement. "SELECT *
// FROM EMP E, DEPT D WHERE" gives E for EMP and D for DEPT: the entry at EMP consumes E, the comma
// loop goes on to DEPT and consumes D, and WHERE ends the list. The caller clears the list
// beforehand.
void TSQLInsight::ScanAliases(const TTokenString& t, int start, const TAliasScanWords& words, const QString& quotes) {
    KStringList* aliases = AliasList();
    // The table at index i and its alias; answers the index of the last token consumed
    auto entry = [&](int i, const QStringList& stops) {
        const QString table = DequoteIdentifier(t[i]->GetValue(), quotes);
        // A table without an alias is stored under its own name, so that it can be looked up like
        // the others.
        QString alias = table;
        if (i + 1 < t.Count() && !TokenIs(t[i + 1], stops) && TokenCouldBeIdentifier(t[i + 1])) {
            alias = DequoteIdentifier(t[i + 1]->GetValue(), quotes);
            ++i;
        }
        aliases->SetValue(alias, table);
        return i;
    };
    int from = start;
    while (from < t.Count()) {
        int f = -1;
        // The ";" the scan starts at is the end of the statement before
        for (int i = from; i < t.Count(); ++i) {
            if (t[i]->EqualTo(QLatin1String("FROM"), false)) {
                f = i;
                break;
            }
            if (t[i]->EqualTo(QLatin1String(";"), false) && i > from) break;
        }
        if (f < 0) return;
        int i = f + 1;
        // Stays -1 when the tokens run out before a word ends the list; there is then nothing left
        // to scan.
        int restart = -1;
        while (i < t.Count()) {
            if (TokenIs(t[i], words.ListEnd)) {
                restart = i;
                break;
            }
            // The tokens after FROM are tried as tables until a list end, so words of an ON
            // condition can enter the list as well. They name no relation and AddAliasColumns
            // ignores them.
            i = entry(i, words.NextStops);
            while (i + 2 < t.Count() && t[i + 1]->EqualTo(QLatin1String(","), false)) i = entry(i + 2, words.CommaStops);
            if (i + 1 < t.Count() && TokenIs(t[i + 1], words.JoinWords)) {
                // Moves over a whole run such as LEFT OUTER JOIN, including parentheses, to reach
                // the table. If the text ends in that run, no table has been typed yet.
                int j = i + 1;
                while (j < t.Count() && TokenIs(t[j], words.JoinWords)) ++j;
                if (j >= t.Count()) return;
                i = entry(j, words.JoinStops);
            }
            ++i;
        }
        // The scan starts again at the token that ended the list (a later FROM of a union or a
        // subquery); a ";" ends the statement and the scan
        if (restart < 0 || t[restart]->EqualTo(QLatin1String(";"), false)) return;
        // restart lies behind the FROM just read, so each round moves forward and the loop comes
        // to an end.
        from = restart;
    }
}

// Turns the alias list into items: joins between the listed tables if asked for, then the columns
// of each alias. False means that no entry names a known relation, and nothing has been added.
bool TSQLInsight::AddAliasColumns(IKLR_Schema* schema, bool joins, TSQLInsightItems& items, const QString& quotes) {
    KStringList* aliases = AliasList();
    // Holds each relation once, even if a self join lists it under two aliases; otherwise its
    // foreign keys would be offered twice. The column loop further down goes by alias instead, so
    // both aliases get their columns.
    QList<IKLR_Relation*> gathered;
    for (int i = aliases->Count() - 1; i >= 0; --i)
        if (IKLR_Relation* rel = AliasRelation(schema, aliases->ValueFromIndex(i)))
            if (!gathered.contains(rel)) gathered.append(rel);
    if (gathered.isEmpty()) return false;

    if (joins) {
        auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
        for (IKLR_Relation* rel : gathered) {
            auto* table = Supports<IKLR_Table>(rel);
            TKLR_InterfaceList* keys = table ? table->GetForeignKeyConstraints() : nullptr;
            if (!keys) continue;
            for (int k = 0; k < keys->Count(); ++k) {
                auto* fk = Supports<IKLR_ForeignKeyConstraint>(keys->Get(k));
                if (!fk) continue;
                const QString referenced = JoinReferencedName(fk);
                bool referencedGathered = false;
                for (IKLR_Relation* other : gathered) {
                    auto* so = Supports<IKLR_SchemaObject>(other);
                    // The key may give the referenced table by its plain name or by its search
                    // name, so both are compared, without regard to case.
                    referencedGathered = referencedGathered || same(other->GetName(), referenced) || (so && same(so->GetSearchName(), referenced));
                }
                // A join makes sense just when both tables are in the statement. A key that refers
                // to its own table passes, since that table is in the list.
                if (!referencedGathered) continue;
                const KStringList* referring = fk->GetReferringColumnNames();
                // A key from EMP to DEPT over DEPT_ID reads "~EMP -> DEPT ~| (DEPT_ID)". This text
                // is for display: the key goes along as the object, and InsertHint builds the
                // condition from it. Passing the names to one arg() call keeps a "%" in a name
                // from being replaced again.
                items.Add(u'~' + QStringLiteral("%1 -> %2 ~| (%3)").arg(rel->GetName(), referenced,
                                                                         referring ? referring->Lines().join(u',') : QString()),
                          fk);
            }
        }
    }

    for (int i = 0; i < aliases->Count(); ++i) {
        IKLR_Relation* rel = AliasRelation(schema, aliases->ValueFromIndex(i));
        if (!rel) continue;
        const QString alias = aliases->Names(i);
        // A single table without an alias needs no prefix: FROM EMP offers "ID", while FROM EMP E
        // offers "E.ID". With two or more entries the prefix is added even to tables without an
        // alias, as a bare name could be ambiguous.
        const QString prefix = aliases->Count() == 1 && alias == aliases->ValueFromIndex(i) ? QString() : AliasQualifier(alias, quotes);
        if (TKLR_InterfaceList* columns = rel->GetColumns())
            for (int c = 0; c < columns->Count(); ++c)
                if (auto* column = Supports<IKLR_Column>(columns->Get(c)))
                    AddColumnItem(items, prefix, column->GetName(), column->GetDatatypeStringFull(), column);
    }
    items.CustomSort(SQLInsightResultSort);
    return true;
}

void TSQLInsight::AddTriggerColumns(IKLR_Trigger* trigger, const TToken* caret, TSQLInsightItems& items, QString& preFilter,
                                    QPoint& preFilterPos) {
    if (!trigger) return;
    // The whole token, with its "OLD." or "NEW.", becomes the filter, because the item texts begin
    // with the same prefix.
    if (caret && (caret->GetValue().startsWith(QLatin1String("OLD."), Qt::CaseInsensitive) ||
                  caret->GetValue().startsWith(QLatin1String("NEW."), Qt::CaseInsensitive)))
        SetTokenToPreFilter(caret, preFilter, preFilterPos, spmNormal);
    if (IKLR_Relation* relation = trigger->GetRelation())
        if (TKLR_InterfaceList* columns = relation->GetColumns())
            for (int i = 0; i < columns->Count(); ++i)
                if (auto* c = Supports<IKLR_Column>(columns->Get(i))) {
                    // Both entries carry the same column object, so the object cannot tell them
                    // apart; InsertHint takes the prefix from the text.
                    items.Add(QStringLiteral("~NEW.") + c->GetName() + QStringLiteral("~|") + c->GetDatatypeStringFull(), c);
                    items.Add(QStringLiteral("~OLD.") + c->GetName() + QStringLiteral("~|") + c->GetDatatypeStringFull(), c);
                }
    items.CustomSort(SQLInsightResultSort);
}

void TSQLInsight::AliasColumnsThenPrefilter(TCaretContext& r, bool fromBegin, bool joins, const QString& quotes,
                                            const QStringList& previousWords) {
    // The list outlives this call, because InsertHint later reads it for join conditions. It must
    // be emptied first or the aliases of an earlier statement would remain.
    AliasList()->Clear();
    int start = 0;
    // Looks back from the caret for the start of its statement, or of its block if fromBegin is
    // set; without either the scan starts at 0. ScanAliases then reads forward past the caret,
    // since in "SELECT ... FROM EMP E" the tables come after the column being typed.
    for (int i = r.Index; i >= 0; --i)
        if (TokenIs((*r.Tokens)[i], ";") || (fromBegin && TokenIs((*r.Tokens)[i], "BEGIN"))) {
            start = i;
            break;
        }
    ScanAliases(*r.Tokens, start, AliasScanWords(), quotes);
    // (no alias: the schema's relations are not asked for)
    if (AliasList()->Count() == 0) return;
    // no relation of the list is known: the prefilter stays as it is
    if (!AddAliasColumns(r.Schema, joins, *r.Items, quotes)) return;
    SetColumnPreFilter(r.Caret, r.Previous, previousWords, *r.PreFilter, *r.PreFilterPos);
}

void TSQLInsight::SetColumnPreFilter(const TToken* caret, const TToken* previous, const QStringList& previousWords,
                                     QString& preFilter, QPoint& preFilterPos) {
    // The caret's token is a filter when it follows one of the expected words, as NA does in
    // "WHERE NA". A keyword or symbol there is part of the statement and would filter out the
    // columns.
    if (caret && TokenIs(previous, previousWords) && !TokenIs(caret, {"SELECT", "WHERE", "BY", "AND", "OR", "BETWEEN"}) &&
        caret->GetTokenType() != TokenTypes::Symbol)
        SetTokenToPreFilter(caret, preFilter, preFilterPos, spmNormal);
}

void TSQLInsight::AddObjectItems(TKLR_InterfaceList* list, TSQLInsightItems& items) {
    if (!list) return;
    // The closing "~" is needed although nothing follows it: without a second mark InsertPart
    // answers an empty text.
    for (int i = 0; i < list->Count(); ++i)
        if (auto* o = Supports<IKLR_SchemaObject>(list->Get(i))) items.Add(u'~' + o->GetQualifiedName() + u'~', o);
}

void TSQLInsight::SortItemsByText(TSQLInsightItems& items) {
    items.CustomSort([](const TSQLInsightItems& l, int i, int j) { return CompareItemNames(l.Strings(i), l.Strings(j)); });
}

// ---------------------------------------------------------------------------------------------
// TSQLInsightFactory

TSQLInsightFactory::~TSQLInsightFactory() { Clear(); }

// One instance serves all callers, so the lines, caret and current insight object it remembers are
// those of the last memo that asked. It is created at the first call.
TSQLInsightFactory& SQLInsight() {
    static TSQLInsightFactory instance;
    return instance;
}

void TSQLInsightFactory::Clear() {
    // m_current points to an object in the cache and must not survive it.
    m_current = nullptr;
    for (auto& slot : m_cache) {
        // release() takes the object out of its slot first, so that FreeObject alone destroys it.
        TSQLInsight* object = slot.release();
        if (object) FreeObject(object);
    }
}

TSQLInsight* TSQLInsightFactory::GetSQLInsightClass(TKLR_SchemaType schemaType) {
    // The unsigned cast lets one comparison also refuse negative values, which turn into very
    // large ones; this guards the array access below.
    if (unsigned(schemaType) >= unsigned(KLR_SCHEMA_TYPE_COUNT)) return nullptr;
    if (m_cache[schemaType]) return m_cache[schemaType].get();
    TObject* object = KLR_GetGUIFunctionality(schemaType, GUICategory::Functionality, GUIFunctionality::CodeCompletion);
    // A missing object is not remembered, so the next call asks the GUI factory again.
    if (!object) return nullptr;
    auto* insight = dynamic_cast<TSQLInsight*>(object);
    if (!insight) {
        // The name has to be read before the object is freed, as the message needs it afterwards.
        // The slot stays empty in this case.
        const QString name = object->ClassName();
        FreeObject(object);
        throw Exception(QStringLiteral("The code completion object of schema type %1 is a %2, not a TSQLInsight")
                            .arg(int(schemaType))
                            .arg(name));
    }
    // From here the cache owns the object; callers get a plain pointer that is valid until Clear.
    m_cache[schemaType].reset(insight);
    return insight;
}

void TSQLInsightFactory::GetCodeInsightItems(ISQLInsightMemo& memo, IKLR_Schema* schema, TSQLInsightItems& items,
                                             bool& allowPopup, TPopupType& popupType, QString& startText,
                                             QPoint& position, IKLR_BaseInterface* object) {
    startText.clear();
    // Kept beyond this call: RankItems reads the lines, and CaretInDelimitedIdentifier uses both
    // when an entry is inserted.
    m_lines = memo.GetLines();
    m_caret = memo.GetCaretPos();
    if (!schema) {
        allowPopup = false;
        return;
    }
    if (KLR_CaretInComment(m_lines, m_caret)) {
        allowPopup = false;
        return;
    }
    // For a blank text nothing is offered, and allowPopup and popupType keep the values the caller
    // gave them.
    if (m_lines.join(QString()).trimmed().isEmpty()) return;
    TBusy busy(memo);
    TSQLInsight* insight = GetSQLInsightClass(schema->GetSchemaType());
    // Stored even when null, so that later filtering does not use the insight object of another
    // schema type.
    m_current = insight;
    if (!insight) {
        allowPopup = false;
        return;
    }
    // The distance tests read CaretPos during the call below, so it has to be set first.
    // StatementType is reset because the object is cached and would otherwise still hold the type
    // of an earlier statement.
    insight->CaretPos = position;
    insight->StatementType = stUnknown;
    bool listKind = true;
    IKLR_DatabaseSession* session = schema->GetSession();
    IKLR_Database* database = session ? session->GetDatabase() : nullptr;
    // The caret is passed on counted from 1, like token positions, while position itself counts
    // from 0: (7, 0) becomes (8, 1).
    insight->DoGetCodeInsightItems(database, m_lines, items, QPoint(position.x() + 1, position.y() + 1), allowPopup,
                                   listKind, startText, position, object);
    // The items decide: whatever the insight object left in allowPopup is overwritten, so an empty
    // list never opens.
    allowPopup = !items.IsEmpty();
    popupType = listKind ? ptListBox : ptHint;
}

void TSQLInsightFactory::GetCodeInsightItems(ISQLInsightMemo& memo, IKLR_Schema* schema, TSQLInsightItems& items,
                                             bool& allowPopup, TPopupType& popupType, IKLR_BaseInterface* relation) {
    // For callers that need just the items; the start text and the changed position are dropped.
    QString startText;
    QPoint position = memo.GetCaretPos();
    GetCodeInsightItems(memo, schema, items, allowPopup, popupType, startText, position, relation);
}

// Removes the items that do not match the typed text, then ranks the rest and selects the first.
// An empty filter changes nothing, and index also keeps its value if no item is left.
void TSQLInsightFactory::FindStringInList(TSQLInsightItems& items, const QString& preFilter, int& index) {
    QString filter = m_current ? m_current->RemovePrefilterQuotes(preFilter) : preFilter;
    filter = filter.trimmed();
    if (filter.isEmpty()) return;
    // With a dot in the filter a schema object is compared by its qualified name, so "HR.EM" finds
    // HR.EMP. Without a dot the object's own name is enough, so "NA" finds the column offered as
    // "E.NAME".
    const bool dotted = filter.contains(QLatin1Char('.'));
    // Runs from the end because Delete moves the later items down; the indexes still to be visited
    // stay right.
    for (int i = items.Count() - 1; i >= 0; --i) {
        const QString text = GetPartAfter(QLatin1Char('~'), items.Strings(i));
        IInterface* object = items.Objects(i);
        bool match;
        IKLR_SchemaObject* schemaObject = object ? Supports<IKLR_SchemaObject>(object) : nullptr;
        IKLR_BaseInterface* base = BaseOf(object);
        if (dotted && schemaObject)
            match = StartsWith(schemaObject->GetQualifiedName(), filter, true);
        else if (dotted || !base)
            match = StartsWith(text, filter, true);
        else
            match = StartsWith(base->GetName(), filter, true) || StartsWith(GetAfterDot(text), filter, true);
        if (!match) items.Delete(i);
    }
    RankItems(items, filter);
    if (!items.IsEmpty()) index = 0;
}

void TSQLInsightFactory::RankItems(TSQLInsightItems& items, const QString& filter) const {
    // The schema's objects first, then the words the statement already uses, then the rest
    // (keywords and functions); within each group the name the filter matches exactly first,
    // the rest in the order they came (sorted by name: of two names one begins, the shorter first)
    QSet<QString> words;
    // Splits at dots as well, so "E.NAME" yields E and NAME. The lines include the word being
    // typed, which therefore counts as used too.
    static const QRegularExpression wordPattern(QStringLiteral("[\\w$]+"));
    for (const QString& line : m_lines)
        for (auto it = wordPattern.globalMatch(line); it.hasNext();) words.insert(it.next().captured().toUpper());
    auto rank = [&](int i) {
        if (BaseOf(items.Objects(i))) return 0;
        QString name = GetPartAfter(QLatin1Char('~'), items.Strings(i));
        if (name.contains(QLatin1Char('~'))) name = GetPartBefore(QLatin1Char('~'), name);
        return words.contains(name.trimmed().toUpper()) ? 1 : 2;
    };
    auto name = [&](int i) {
        QString n = InsertPart(items.Strings(i));
        if (n.isEmpty()) n = GetPartAfter(QLatin1Char('~'), items.Strings(i));
        // Quotes are removed as they were from the filter, so a quoted name can still be an exact
        // match.
        return m_current ? m_current->RemovePrefilterQuotes(n) : n;
    };
    auto exact = [&](int i) {
        const QString n = name(i);
        // The part after the dot counts as well: with filter NAME the entry "E.NAME" is exact.
        return n.compare(filter, Qt::CaseInsensitive) == 0 || GetAfterDot(n).compare(filter, Qt::CaseInsensitive) == 0;
    };
    // With filter EMP, an object EMP goes before an object EMPLOYEE, and both go before a keyword.
    // Ending on i - j keeps the earlier order for the rest; this works because CustomSort passes
    // the indexes of the unsorted list.
    items.CustomSort([&](const TSQLInsightItems&, int i, int j) {
        const int ri = rank(i), rj = rank(j);
        if (ri != rj) return ri - rj;
        const bool ei = exact(i), ej = exact(j);
        if (ei != ej) return ei ? -1 : 1;
        return i - j;
    });
}

bool TSQLInsightFactory::CaretInDelimitedIdentifier() const {
    // Judges by the lines and caret stored when the items were collected, not by the memo's
    // present state.
    const TCaretTextState s = KLR_ScanCaretState(m_lines, m_caret, true);
    return s == TCaretTextState::DoubleQuoted || s == TCaretTextState::Bracketed;
}

QString TSQLInsightFactory::ObjectName(IKLR_BaseInterface* object, bool qualified) const {
    // The opening quote is already in the text here, so a delimited name would put a second one
    // after it; the bare name, without schema, goes in.
    if (CaretInDelimitedIdentifier()) return object->GetName();
    if (IKLR_SchemaObject* so = Supports<IKLR_SchemaObject>(object))
        return qualified ? so->GetQualifiedDelimitedName() : so->GetDelimitedName();
    return object->GetDelimitedName();
}

void TSQLInsightFactory::InsertHint(ISQLInsightMemo& memo, IKLR_Schema* schema, QString& text, IInterface* object) {
    (void)memo;
    TSQLInsight* insight = schema ? GetSQLInsightClass(schema->GetSchemaType()) : nullptr;
    // The insight object of the schema type comes first; the general rules below apply when it
    // declines. They use the statement type and aliases left from the last collection of items.
    if (insight && insight->InsertHint(text, object)) return;
    InsertHint(insight ? insight->StatementType : stUnknown, text, object, insight ? insight->AliasList() : nullptr);
}

// Replaces the item text by what goes into the statement, chosen by the interfaces of the object.
// An object may support more than one of them and the first branch that fits wins, so the special
// kinds must stay ahead of IKLR_SchemaObject and the base interface.
void TSQLInsightFactory::InsertHint(TKLR_StatementType statementType, QString& text, IInterface* object,
                                    KStringList* aliasList) {
    if (!object) {
        text = InsertPart(text);
        return;
    }
    IKLR_BaseInterface* base = BaseOf(object);
    IKLR_Schema* schema = base ? base->GetCurrentSchema() : nullptr;
    // -1 equals no schema type, so an object without a schema takes none of the branches that
    // depend on one.
    const int schemaType = schema ? int(schema->GetSchemaType()) : -1;
    // A DDL statement names the object and does not call it, so the additions for a call, such as
    // an opening parenthesis, are left out.
    const bool ddl = statementType == stDDL;
    auto routineName = [&]() {
        bool qualified = true;
        if (schemaType == stMSSQL) {
            IKLR_SchemaOptions* options = schema->GetSchemaOptions();
            // On SQL Server the schema is written just when the options say that several schemas
            // are supported; for the other types the name is always qualified.
            qualified = options && options->SupportsGeneralFeature(feMultipleSchemas);
        }
        return ObjectName(base, qualified);
    };
    if (auto* procedure = Supports<IKLR_StoredProcedure>(object)) {
        text = routineName();
        if (!ddl && procedure->GetInputCount() > 0 && schemaType != stMSSQL) text += QStringLiteral(" (");
        return;
    }
    if (auto* function = Supports<IKLR_StoredFunction>(object)) {
        text = routineName();
        if (!ddl && function->GetInputCount() > 0 && schemaType != stMSSQL) text += QStringLiteral(" (");
        return;
    }
    if (Supports<IKLR_Sequence>(object) && (schemaType == stInterBase || schemaType == stFirebird)) {
        text = ObjectName(base, true);
        // Completes a generator call whose beginning is already typed: after "GEN_ID(" the name
        // SEQ gives "GEN_ID(SEQ, 1)".
        if (!ddl) text += QStringLiteral(", 1)");
        return;
    }
    if (Supports<IKLR_Exception>(object)) {
        text = ObjectName(base, true);
        if (!ddl) text += QStringLiteral(";");
        return;
    }
    if (Supports<IKLR_ExternalFunction>(object)) {
        text = ObjectName(base, true);
        if (!ddl) text += QStringLiteral("(");
        return;
    }
    if (auto* fk = Supports<IKLR_ForeignKeyConstraint>(object)) {
        QString referringAlias, referredAlias;
        // Both sides are written with the alias used in the statement; a table without an entry in
        // the list keeps its own name.
        GetAliasForTable(fk->GetRelationName(), aliasList, referringAlias, schema);
        GetAliasForTable(fk->GetRefRelationName(), aliasList, referredAlias, schema);
        const QStringList referring = ColumnNames(fk->GetReferringColumns(), fk->GetReferringColumnNames());
        const QStringList referred = ColumnNames(fk->GetReferredColumns(), fk->GetReferredColumnNames());
        QString join;
        // The two lists are paired by position, and the shorter one sets the limit if they differ
        // in length.
        for (int i = 0; i < qMin(referring.size(), referred.size()); ++i) {
            const QString pair = referringAlias + QLatin1Char('.') + referring.at(i) + QStringLiteral(" = ") +
                                 referredAlias + QLatin1Char('.') + referred.at(i);
            join = join.isEmpty() ? pair : join + QStringLiteral(" AND ") + pair;
            // The parentheses go around the result of each round. One column gives "(E.A = D.A)",
            // two give "((E.A = D.A) AND E.B = D.B)". Without any column the text is empty.
            join = QLatin1Char('(') + join + QLatin1Char(')');
        }
        text = join;
        return;
    }
    if (auto* s = Supports<IKLR_Schema>(object)) {
        // The dot is added so that the user can go straight on with the name of an object in that
        // schema.
        text = s->GetName() + QLatin1Char('.');
        return;
    }
    if (Supports<IKLR_SchemaObject>(object)) {
        text = ObjectName(base, true);
        return;
    }
    if (Supports<IKLR_Column>(object)) {
        // The item is the column's name, alone or after an alias (or NEW. and OLD.) as the
        // statement writes it: the name goes in quoted by the dialect where it needs it
        text = InsertPart(text);
        const QString name = base->GetName();
        // The replacement needs the text to end in the exact column name. Inside an open quote the
        // name stays as it is, since the delimiter is already typed.
        if (name.isEmpty() || !text.endsWith(name) || CaretInDelimitedIdentifier()) return;
        const QString prefix = text.left(text.size() - name.size());
        // Guards against a chance match at the end of a longer word: "GRID" ends in "ID" but has
        // no dot before it. For "E.Name" the prefix is "E." and just the name after it is replaced
        // by its delimited form.
        if (!prefix.isEmpty() && !prefix.endsWith(QLatin1Char('.'))) return;
        text = prefix + base->GetDelimitedName();
        return;
    }
    if (base) {
        text = base->GetDelimitedName();
        return;
    }
    throw Exception(QStringLiteral("Unhandled item in SQLInsight.InsertHint"));
}

void TSQLInsightFactory::GetAliasForTable(const QString& tableName, KStringList* aliasList, QString& alias,
                                          IKLR_Schema* schema) {
    // The table name is the answer when nothing matches. The loop does not stop at a match, so of
    // several aliases for one table the last in the list is taken.
    alias = tableName;
    if (!aliasList) return;
    const QString afterDot = GetAfterDot(tableName);
    auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    for (int i = 0; i < aliasList->Count(); ++i) {
        const QString name = aliasList->Names(i);
        const QString value = aliasList->ValueFromIndex(i);
        if (same(value, tableName) || same(value, afterDot)) {
            alias = name;
        } else if (schema && same(value, schema->GetName() + QLatin1Char('.') + tableName)) {
            // The entry holds the table with its schema, and its alias may be that same qualified
            // name when the statement gives none. Just the part after the dot is used, so S.EMP is
            // addressed as EMP.
            alias = GetAfterDot(name);
        } else if (schema && (same(value, schema->GetObjectDelimitedName(tableName, false)) ||
                              same(value, schema->GetObjectDelimitedName(afterDot, false)))) {
            // The statement may write the name in its quoted form, so the delimited spellings are
            // compared as well, with and without the part before the dot.
            alias = name;
        } else if (same(GetAfterDot(value), tableName)) {
            alias = name;
        }
    }
}
