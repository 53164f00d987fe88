/*
 * Turns raw plan text into a node tree: a parse method takes the text still to be read and returns
 * what it left over. ParsePlan loops over the clauses, ParsePlanExpression picks the form,
 * ParsePlanJoin adds a join node and calls it back, and ParsePlanItem reads a parenthesised list
 * through ParseTableSpecifier, which returns to ParsePlanJoin for nested joins. The step budget
 * and the list of used indices are shared by the whole run and reset by ParsePlan. Positions
 * handed between the methods are 1-based, while Qt's indexOf, mid and at count from 0.
 */
#include "uIBFPlanParser.h"

#include <algorithm>

namespace {

const QString kPlan = QStringLiteral("PLAN");
const QString kJoin = QStringLiteral("JOIN");
const QString kHash = QStringLiteral("HASH");
const QString kSort = QStringLiteral("SORT");
const QString kMerge = QStringLiteral("MERGE");
const QString kSortMerge = QStringLiteral("SORT MERGE");
const QString kParen = QStringLiteral("(");
const QString kNatural = QStringLiteral("NATURAL");
const QString kIndex = QStringLiteral("INDEX");
const QString kOrder = QStringLiteral("ORDER");

// 1-based character access; anything outside the text is the null character, which matches
// nothing the parser looks for
QChar At(const QString& s, int pos) {
    if (pos < 1 || pos > s.size()) return QChar();
    return s.at(pos - 1);
}

// The text from a 1-based position to the end (positions below 1 count as 1)
QString From(const QString& s, int pos) {
    if (pos < 1) pos = 1;
    if (pos > s.size()) return QString();
    return s.mid(pos - 1);
}

// `count` characters from a 1-based position
QString Copy(const QString& s, int pos, int count) {
    // The count is not shortened when the position is raised: ParsePlan passes -4 for a clause
    // without PLAN and still gets the full count from the first character.
    if (pos < 1) pos = 1;
    if (count <= 0 || pos > s.size()) return QString();
    return s.mid(pos - 1, count);
}

// Leading and trailing blanks and control characters removed
QString TrimControls(const QString& s) {
    int b = 0, e = int(s.size());
    while (b < e && s.at(b).unicode() <= ' ') ++b;
    while (e > b && s.at(e - 1).unicode() <= ' ') --e;
    return s.mid(b, e - b);
}

// Characters that may stand beside a word for it to count as a word of its own; a tab or a digit
// does not.
bool IsDelimiter(QChar c) {
    return c == u'\n' || c == u'\r' || c == u' ' || c == u'(' || c == u')' || c == u',';
}

// FindToken drops a half-matched word when the next character fails this test, so lower case text
// never matches the upper case words.
bool IsScanChar(QChar c) { return c == u'(' || c == u',' || (c >= u'A' && c <= u'Z'); }

// Line breaks count as part of a name, so an index name broken over two lines is read in one
// piece. The null character, which At gives behind the end, is refused and so ends the loops over
// names.
bool IsNameChar(QChar c) {
    if (c.isNull()) return false;
    return c.isLetter() || (c >= u'0' && c <= u'9') || c == u'$' || c == u'_' || c == u'\r' || c == u'\n';
}

// Sorted without regard to case, duplicates (without regard to case) ignored
void InsertSorted(QStringList& list, const QString& s) {
    auto less = [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; };
    auto it = std::lower_bound(list.begin(), list.end(), s, less);
    // The spelling met first stays: after "Idx_A", "IDX_A" adds nothing. The binary search relies
    // on the list having been filled only through this function.
    if (it != list.end() && QString::compare(*it, s, Qt::CaseInsensitive) == 0) return;
    list.insert(it, s);
}

// "HASH" is a join word only where a blank and "(" follow it; `pos` is the position behind it
bool HashJoinAt(const QString& text, int pos) { return At(text, pos) == u' ' && At(text, pos + 1) == u'('; }

// Firebird 3 writes "SORT (T NATURAL)" where older servers write "SORT ((T NATURAL))": after the
// first "(" comes a table name, not a nested expression
bool BeginsWithExpression(const QString& s) {
    const QString t = TrimControls(s);
    if (t.startsWith(u'(')) return true;
    // Whole words only: a table named JOINS is not taken for JOIN, because "S" is no delimiter.
    for (const QString& w : {kJoin, kHash, kSort, kMerge})
        if (t.startsWith(w) && (t.size() == w.size() || IsDelimiter(t.at(w.size())))) return true;
    return false;
}

}  // namespace

TPlanNodes::~TPlanNodes() { Clear(); }

void TPlanNodes::Add(TPlanNode* node) { m_items.emplace_back(node); }

void TPlanNodes::Clear() {
    // Detached first, so a node's destructor never sees a half-cleared list
    std::vector<std::unique_ptr<TPlanNode>> items;
    items.swap(m_items);
    items.clear();
}

// An index outside the list makes at() throw std::out_of_range; a negative one does too, since it
// becomes a huge size_t.
void TPlanNodes::SetItem(int index, TPlanNode* node) { m_items.at(size_t(index)).reset(node); }

// The root has no parent and level 0, a clause below it level 1. Parent does not own; ownership
// runs only through the parent's Nodes.
TPlanNode::TPlanNode(TPlanNode* parent) : Level(parent ? parent->Level + 1 : 0), Parent(parent) {}

QString PlanParserExcessiveRecursionText() {
    return QStringLiteral(
        "Too much recursion in PLAN parser.  This is most likely caused by a bug in the parser, but it "
        "could conceivably be the result of a really complex PLAN.  Try increasing the \"Maximum parser "
        "recursion depth\" setting on the \"Advanced\" tab of the Options dialog.  If that does not fix the "
        "problem, it's probably a bug.  In case, please file a bug report.");
}

QString StripCRLF(const QString& text, bool toBlank) {
    QString r;
    r.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\r' || c == u'\n') {
            // A CR LF pair becomes two blanks, so the length of the text is kept in this mode.
            if (toBlank) r += u' ';
        } else {
            r += c;
        }
    }
    return r;
}

TIBFPlanParser::TIBFPlanParser(TPlanCombinedForm combined)
    : m_combined(combined), m_root(std::make_unique<TPlanStatementNode>(nullptr)) {}

TIBFPlanParser::~TIBFPlanParser() = default;

// Steps are not given back when a method returns, so the budget limits the total work of one
// ParsePlan run, not just its depth. With 200, 199 steps pass and the 200th throws.
void TIBFPlanParser::DecRecursionDepth() {
    if (--m_steps <= 0) throw EPlanParserExcessiveRecursionError(PlanParserExcessiveRecursionText());
}

void TIBFPlanParser::AddIndexUsed(const QString& name) { InsertSorted(m_indicesUsed, name); }

// The leftmost match in the text wins, whatever the order of the words in the list.
QString TIBFPlanParser::FindToken(const QStringList& words, const QString& text, int& position) {
    m_searchWords.clear();
    for (const QString& w : words)
        if (!w.isEmpty()) InsertSorted(m_searchWords, w);
    position = -1;
    const int n = int(text.size());
    int i = 0;  // 0-based scan position
    while (i < n && !IsScanChar(text.at(i))) ++i;
    int word = -1, matched = 0, start = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (word < 0) {
            // A word can start only at the beginning of the text or behind a delimiter; this holds
            // for "(" too.
            if (i == 0 || IsDelimiter(text.at(i - 1))) {
                for (int w = 0; w < m_searchWords.size(); ++w) {
                    // Only the first word with a fitting initial is tried, so the words of one
                    // call need different initials.
                    if (m_searchWords.at(w).at(0) == c) {
                        word = w;
                        matched = 1;
                        start = i;
                        break;
                    }
                }
            }
        } else if (c == m_searchWords.at(word).at(matched)) {
            ++matched;
        } else {
            word = -1;
            // After a mismatch the scan resumes one character behind the start of the failed
            // attempt, so a word beginning inside it is not skipped.
            i = start + 1;
            continue;
        }
        const bool complete = word >= 0 && matched == m_searchWords.at(word).size();
        // "(" is complete by itself; other words need a delimiter or the end of the text behind
        // them.
        if (complete && (i + 1 == n || m_searchWords.at(word) == kParen || IsDelimiter(text.at(i + 1)))) {
            // `i` is the 0-based index of the last matched character: for PLAN at the start of the
            // text it is 3, which gives 5, the 1-based position behind the word.
            position = i + 2;
            return m_searchWords.at(word);
        }
        if (i + 1 < n && !IsScanChar(text.at(i + 1))) {
            word = -1;
            ++i;
            continue;
        }
        if (complete) {
            word = -1;
            i = start + 1;
            continue;
        }
        ++i;
    }
    return QString();
}

void TIBFPlanParser::ParsePlan() {
    m_steps = MaxRecursionDepth;
    m_indicesUsed.clear();
    // The root itself survives, so a pointer from GetRootNode stays valid across runs, while
    // pointers to nodes below it do not.
    m_root->Nodes.Clear();
    m_root->Text = StatementText;
    QString rest = PlanText;
    while (!rest.isEmpty()) {
        // Charged in each round, so a remainder that does not shrink ends in the exception instead
        // of an endless loop.
        DecRecursionDepth();
        int pos = -1;
        const QString word = FindToken({kPlan, kParen, kMerge, kJoin, kSort}, rest, pos);
        if (word.isEmpty()) break;
        // Without PLAN the expression starts with the word just found, so position 0 makes From
        // below keep the whole remainder.
        if (word != kPlan) pos = 0;
        auto* clause = new TPlanExpressionNode(m_root.get());
        m_root->Nodes.Add(clause);
        const QString old = rest;
        rest = ParsePlanExpression(clause, From(old, pos + 1));
        // The consumed length is the difference of the two remainders. For "PLAN (T NATURAL)" pos
        // is 5, so the copy starts at 1 and takes 16 characters.
        clause->Text = StripCRLF(Copy(old, pos - 4, int(old.size() - rest.size())), true);
    }
}

QString TIBFPlanParser::ParsePlanExpression(TPlanNode* node, const QString& text) {
    DecRecursionDepth();
    int pos = -1;
    QString word = FindToken({kJoin, kSort, kMerge, kParen, kHash}, text, pos);
    // HASH without " (" behind it may be a plain name; the search is then repeated from the start
    // without that word.
    if (word == kHash && !HashJoinAt(text, pos)) word = FindToken({kJoin, kSort, kMerge, kParen}, text, pos);
    QString rest;
    if (word == kJoin || word == kHash || word == kMerge) {
        rest = ParsePlanJoin(node, word, From(text, pos + 1));
    } else if (word == kSort) {
        const int open = int(text.indexOf(u'('));
        QString cut = text.mid(open + 1);
        int mpos = -1;
        if (!FindToken({kMerge}, cut, mpos).isEmpty()) {
            cut = cut.mid(cut.indexOf(u'(') + 1);
            rest = ParsePlanJoin(node, kSortMerge, cut);
        } else {
            // For "SORT (T NATURAL)" the cut gives "T NATURAL)", so the "(" is put back, which
            // ParsePlanItem insists on. For "SORT ((T NATURAL))" the cut already begins with the
            // inner "(".
            if (open >= 0 && !BeginsWithExpression(cut)) cut = text.mid(open);
            rest = ParsePlanJoin(node, kSort, cut);
        }
    } else if (word == kParen) {
        // pos lies behind the "(", so pos - 1 hands it over together with the list.
        rest = ParsePlanItem(node, From(text, pos - 1));
    } else {
        throw EPlanParserError(QStringLiteral("Unrecognized token after PLAN: ") + text);
    }
    // Takes the outer ")" of forms like "SORT ((T NATURAL))", where ParsePlanItem has removed only
    // the inner one.
    if (rest.startsWith(u')')) rest.remove(0, 1);
    return rest;
}

QString TIBFPlanParser::ParsePlanJoin(TPlanNode* node, const QString& joinWord, const QString& text) {
    DecRecursionDepth();
    auto* join = new TPlanJoinTypeNode(node);
    // Added before anything below it is parsed, so the tree already owns the node if a later step
    // throws.
    node->Nodes.Add(join);
    join->Text = joinWord;
    if (joinWord == kJoin || joinWord == kHash)
        join->JoinType = pjtJoin;
    else if (joinWord == kSort)
        join->JoinType = pjtSort;
    else if (joinWord == kSortMerge || joinWord == kMerge)
        join->JoinType = pjtMerge;
    else
        throw EPlanParserError(QStringLiteral("TPlanParser.ParsePlanJoin: Unrecognized Text: \"%1\"").arg(joinWord));
    // The join becomes the parent of what follows, so the table reads and joins in its parentheses
    // turn into its children.
    return ParsePlanExpression(join, text);
}

QString TIBFPlanParser::ParsePlanItem(TPlanNode* node, const QString& text) {
    DecRecursionDepth();
    if (At(text, 1) != u'(')
        throw EPlanParserError(QStringLiteral("TPlanParser.ParsePlanItem: Plan expression must be in parentheses."));
    QString rest = ParseTableSpecifier(node, From(text, 2));
    while (!rest.isEmpty() && rest.at(0) == u',') rest = ParseTableSpecifier(node, rest);
    // A missing ")" is no error, since a nested last entry may have taken it: in "(A NATURAL,JOIN
    // (B NATURAL,C NATURAL))" the inner join's ParsePlanItem and ParsePlanExpression remove both.
    if (rest.startsWith(u')')) rest.remove(0, 1);
    return rest;
}

QString TIBFPlanParser::ParseTableSpecifier(TPlanNode* node, const QString& text) {
    DecRecursionDepth();
    // Entries after the first arrive with their separating comma, which is skipped here.
    const int start = At(text, 1) == u',' ? 2 : 1;
    QString name;
    QString word;
    int pos = -1;
    if (At(text, start) == u'"') {
        const int close = int(text.indexOf(u'"', start));  // 0-based: searches behind the quote
        name = close < 0 ? From(text, start + 1) : text.mid(start, close - start);
        word = FindToken({kNatural, kIndex, kOrder}, text, pos);
    } else {
        // Only the first six characters are searched for a nested join, enough for a comma and
        // MERGE, so that a join further along the list is not taken for this entry.
        const QString head = text.left(6);
        word = FindToken({kJoin, kSort, kMerge, kParen, kHash}, head, pos);
        // The test reads the full text: in ",HASH (" the "(" is the seventh character and no
        // longer in `head`.
        if (word == kHash && !HashJoinAt(text, pos)) word = FindToken({kJoin, kSort, kMerge, kParen}, head, pos);
        if (!word.isEmpty()) return ParsePlanJoin(node, word, From(text, pos));
        word = FindToken({kNatural, kIndex, kOrder}, text, pos);
        if (word.isEmpty())
            throw EPlanParserError(QStringLiteral("TPlanParser.ParsePlanItem: Unrecognized PLAN syntax -- \"NATURAL\", "
                                                  "\"INDEX\" or \"ORDER\" not found after alias: ") + text);
        // For ",B INDEX (X)" pos is 9 and the word starts at 4, so one character from position 2
        // is copied: "B", without the blank before INDEX.
        const int wordStart = pos - int(word.size());
        name = Copy(text, start, wordStart - 1 - start);
    }
    auto* table = new TPlanTableSpecifier(node);
    node->Nodes.Add(table);
    table->Text = name;
    if (word == kNatural) {
        table->AccessType = ptatNatural;
        return From(text, pos);
    }
    if (word == kIndex) {
        table->AccessType = ptatIndex;
        const int open = int(text.indexOf(u'(', pos - 1));
        const QString rest = ParseIndexEntries(table, open < 0 ? QString() : From(text, open + 2));
        if (m_combined == TPlanCombinedForm::Flat) return rest;
        // "T INDEX (Y, ...) ORDER X": the ORDER index in a read of its own inside this one
        const QString trimmed = TrimControls(rest);
        // Trimming lets ParsePlanItem see a "," or ")" that follows blanks, since it looks at the
        // first character only.
        if (trimmed.left(5).compare(kOrder, Qt::CaseInsensitive) != 0) return trimmed;
        return TrimControls(ParseOrderIndex(CombinedRead(table, ptatOrder), TrimControls(trimmed.mid(5))));
    }
    if (word == kOrder) {
        table->AccessType = ptatOrder;
        const QString rest = ParseOrderIndex(table, At(text, pos) == u' ' ? From(text, pos + 1) : From(text, pos));
        // Firebird 3: "T ORDER X INDEX (Y, ...)", the index list read with the same table
        int r = 0;
        auto skipBlanks = [&] {
            while (r < rest.size() && (rest.at(r) == u' ' || rest.at(r) == u'\r' || rest.at(r) == u'\n')) ++r;
        };
        skipBlanks();
        // `r` moves over `rest` without changing it, so if no "(" follows the word, the text
        // behind the ORDER index is returned with nothing consumed.
        if (rest.mid(r, 5).compare(kIndex, m_combined == TPlanCombinedForm::Flat ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0) {
            r += 5;
            skipBlanks();
            if (r < rest.size() && rest.at(r) == u'(') {
                const QString after = ParseIndexEntries(CombinedRead(table, ptatIndex), rest.mid(r + 1));
                return m_combined == TPlanCombinedForm::Flat ? after : TrimControls(after);
            }
        }
        return m_combined == TPlanCombinedForm::Flat ? rest : TrimControls(rest);
    }
    // Reached by a quoted name with none of the three words behind it; the unquoted branch has
    // already thrown in that case.
    throw EPlanParserError(QStringLiteral("TPlanParser.ParseTableSpecifier: Unknown token \"") + word);
}

QString TIBFPlanParser::ParseOrderIndex(TPlanNode* table, const QString& text) {
    QString index;
    QString rest;
    if (At(text, 1) == u'"') {
        const int close = int(text.indexOf(u'"', 1));
        index = close < 0 ? From(text, 2) : text.mid(1, close - 1);
        // `close` is 0-based, so close + 2 is the 1-based position behind the closing quote.
        rest = close < 0 ? QString() : From(text, close + 2);
    } else {
        int q = 1;
        while (IsNameChar(At(text, q))) ++q;
        index = Copy(text, 1, q - 1);
        rest = From(text, q);
    }
    auto* idx = new TPlanTableIndex(table);
    table->Nodes.Add(idx);
    idx->Text = index;
    AddIndexUsed(index);
    return rest;
}

TPlanNode* TIBFPlanParser::CombinedRead(TPlanTableSpecifier* table, TPlanTableAccessType access) {
    if (m_combined == TPlanCombinedForm::Flat) return table;
    auto* nested = new TPlanTableSpecifier(table);
    table->Nodes.Add(nested);
    // The name is repeated so that the nested read can be understood without its parent.
    nested->Text = table->Text;
    nested->AccessType = access;
    return nested;
}

QString TIBFPlanParser::ParseIndexEntries(TPlanNode* table, const QString& text) {
    QString rest = text;
    // Text without a ")" never meets the exit condition; ParseIndexList charges a step in each
    // round, so the budget ends the loop with an exception.
    do {
        rest = ParseIndexList(table, rest);
    } while (!rest.startsWith(u')'));
    return rest.mid(1);
}

QString TIBFPlanParser::ParseIndexList(TPlanNode* node, const QString& text) {
    DecRecursionDepth();
    const int start = At(text, 1) == u',' ? 2 : 1;
    int q = start;
    while (IsNameChar(At(text, q))) ++q;
    // Removes the line breaks that IsNameChar let through, so a broken name is recorded as one
    // word.
    const QString name = StripCRLF(Copy(text, start, q - start), false);
    auto* idx = new TPlanTableIndex(node);
    node->Nodes.Add(idx);
    idx->Text = name;
    AddIndexUsed(name);
    // "Y,Z)" leaves "Z)". With a blank before the comma, the comma stays in front after trimming
    // and the next call skips it through `start`.
    if (At(text, q) == u',') ++q;
    return TrimControls(From(text, q));
}
