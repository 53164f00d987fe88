/*
 * Reads the text of a SELECT into the query model, or throws EVQBParseError with the place of the
 * error. Lex runs the dialect's tokenizer and Literals joins what it splits; then recursive
 * functions walk the finished list with one shared index, and Select is entered again from Expr
 * and Source for nested queries. Expressions stay flat lists of tokens, while AND, OR and NOT
 * between predicates become a tree. The entry points for an item, a list of expressions or a
 * condition wrap the typed text into a small statement, parse that and move error positions back
 * into the typed text.
 */
#include "uVQBParser.h"

#include <memory>

#include <QtCore/QRegularExpression>
#include <vector>

#include "uTokenizer.h"
#include "uVQBSyntaxProvider.h"

namespace {

bool IsStructural(const QString& upper) { return VQBIsClauseWord(upper); }

enum class TLexKind { Word, Name, String, Number, Symbol, End };

// Two lexemes touch when Position + Size of the first equals Position of the second; joining
// literals, finding name parts and reading parameters depend on it. Column counts characters while
// Position counts UTF-8 bytes, so the two drift apart after a non-ASCII name.
struct TLex {
    TLexKind Kind;
    QString Text;  // as in the input
    int Line;
    int Column;
    int Position;  // byte offset
    int Size;      // bytes
};


// Constructs the model does not hold, each with its message
QString RefusedMessage(const QString& upper) {
    if (upper == QLatin1String("WITH")) return QStringLiteral("Common table expressions (WITH) are not supported by the query builder");
    if (upper == QLatin1String("UNION") || upper == QLatin1String("INTERSECT") || upper == QLatin1String("EXCEPT") || upper == QLatin1String("MINUS"))
        return QStringLiteral("Set operations (%1) are not supported by the query builder").arg(upper);
    if (upper == QLatin1String("PLAN")) return QStringLiteral("A PLAN clause is not supported by the query builder");
    if (upper == QLatin1String("FOR") || upper == QLatin1String("LOCK")) return QStringLiteral("Locking clauses (FOR UPDATE) are not supported by the query builder");
    if (upper == QLatin1String("INTO")) return QStringLiteral("SELECT ... INTO is not supported by the query builder");
    if (upper == QLatin1String("OVER") || upper == QLatin1String("WINDOW")) return QStringLiteral("Window functions are not supported by the query builder");
    if (upper == QLatin1String("CROSS") || upper == QLatin1String("NATURAL") || upper == QLatin1String("USING"))
        return QStringLiteral("%1 joins are not supported by the query builder").arg(upper);
    // An empty result sends Unexpected to its general message.
    return {};
}

class TParser {
public:
    // The whole text is split here, so a bad literal throws from the constructor, before the
    // grammar is looked at.
    TParser(const TVQBSyntaxProvider& s, const QString& text) : S(s) { Lex(text); }

    // One closing semicolon is accepted. Whatever else is left over is refused here, including a
    // clause that Select did not take because it was out of order.
    TVQBSelect Statement() {
        TVQBSelect q = Select();
        if (IsSym(";")) ++I;
        if (Cur().Kind != TLexKind::End) Unexpected();
        return q;
    }

private:
    // ---- tokens
    void Lex(const QString& text) {
        // Token positions are byte offsets, so the length of the text has to be measured in UTF-8
        // as well.
        const QByteArray bytes = text.toUtf8();
        std::unique_ptr<TTokenizer> tok = S.CreateTokenizer(text);
        for (;;) {
            TToken* t = tok->GetNextToken();
            if (!t || t->IsEndOfInput()) break;
            std::unique_ptr<TToken> own(t);
            const QString type = t->GetTokenType();
            if (type == TokenTypes::Comment && S.Row().ServerComments && (t->Value.rfind("/*!", 0) == 0 || t->Value.rfind("/*M!", 0) == 0))
                // the server runs what such a comment holds: dropping it would change the statement
                throw EVQBParseError(QStringLiteral("Comments the server runs (/*! ... */) are not supported by the query builder"),
                                     t->GetValue(), t->Line, t->Column);
            // Skipped text leaves a gap between the positions of its neighbours, so two symbols
            // with a blank or a comment between them do not count as touching.
            if (type == TokenTypes::White || type == TokenTypes::Comment) continue;
            TLex l{TLexKind::Symbol, t->GetValue(), t->Line, t->Column, t->Position, int(t->Value.size())};
            if (type == TokenTypes::Word) l.Kind = TLexKind::Word;
            else if (type == TokenTypes::Ident) l.Kind = TLexKind::Name;
            else if (type == TokenTypes::Quoted) l.Kind = TLexKind::String;
            else if (type == TokenTypes::Int || type == TokenTypes::Float) l.Kind = TLexKind::Number;
            // The added closing delimiter makes an unterminated token run past the text. In
            // "SELECT 'ab" (10 bytes) the string starts at 7 and its value 'ab' has 4 bytes, and 7
            // + 4 = 11 is more than 10. The other two tests catch a token too short to hold both
            // delimiters and a string that ends in another character than it began with.
            if ((l.Kind == TLexKind::Name || l.Kind == TLexKind::String) &&
                (l.Position + l.Size > bytes.size() || l.Text.size() < 2 ||
                 (l.Kind == TLexKind::String && l.Text.back() != l.Text.front())))
            {
                // the token as in the text, without the closing delimiter the tokenizer adds
                const QString token = l.Position + l.Size > bytes.size() ? l.Text.chopped(1) : l.Text;
                throw EVQBParseError(l.Kind == TLexKind::Name ? QStringLiteral("Unterminated quoted name") : QStringLiteral("Unterminated string"),
                                     token, l.Line, l.Column);
            }
            // The tokenizer gives the first digit of "1.5.6" as a symbol of its own
            if (l.Kind == TLexKind::Symbol && !l.Text.isEmpty() && l.Text.front().isDigit())
                throw EVQBParseError(QStringLiteral("A number with more than one decimal point"), l.Text, l.Line, l.Column);
            if (!L.empty()) {
                TLex& p = L.back();
                const bool adjacent = p.Position + p.Size == l.Position;
                static const QStringList pairs = {"<=", ">=", "<>", "!=", "||", "!<", "!>", "^="};
                // Two symbols become one operator when they touch: "<" and "=" give "<=", while "<
                // =" stays two lexemes. The size grows with the text, otherwise the next lexeme
                // would no longer seem to touch this one.
                if (adjacent && p.Kind == TLexKind::Symbol && l.Kind == TLexKind::Symbol && pairs.contains(p.Text + l.Text)) {
                    p.Text += l.Text;
                    p.Size += l.Size;
                    continue;
                }
            }
            if (l.Kind == TLexKind::Word && l.Text.contains(QLatin1Char('.'))) {
                // The word factory reads "a.b.c" as one word: one word per part, dots between
                const QStringList parts = l.Text.split(QLatin1Char('.'));
                // Each part gets its own place, so an error points at the part and the touching
                // test still works. "a.b" at column 5 gives a at 5, the dot at 6 and b at 7. An
                // empty part, as after the dot in "t.", gives no word, just the dot.
                int col = l.Column, pos = l.Position;
                for (int k = 0; k < parts.size(); ++k) {
                    if (k > 0) {
                        L.push_back(TLex{TLexKind::Symbol, QStringLiteral("."), l.Line, col, pos, 1});
                        ++col;
                        ++pos;
                    }
                    const int bytes = int(parts[k].toUtf8().size());
                    if (!parts[k].isEmpty()) L.push_back(TLex{TLexKind::Word, parts[k], l.Line, col, pos, bytes});
                    col += int(parts[k].size());
                    pos += bytes;
                }
                continue;
            }
            L.push_back(l);
        }
        // Joining runs on the complete list because it looks up to three lexemes ahead.
        Literals();
        // The End lexeme gives Cur and At something to return at the end of the text and carries
        // the place for errors there.
        L.push_back(TLex{TLexKind::End, QString(), tok->CurrentLine(), tok->CurrentColumn(), int(bytes.size()), 0});
    }

    // Literals the tokenizer gives in pieces, joined: a number with its exponent ("1e5", "2.5E-3")
    // or in hex ("0x1F"), a string with its prefix (N'..', X'..', B'..'). A name run into a
    // number is refused: the text would read back as a number and an alias.
    void Literals() {
        // The digits may be absent, so a lone "e" matches too; its sign and digits are then looked
        // for in the lexemes after it.
        static const QRegularExpression exponent(QStringLiteral("^[eE][0-9]*$"));
        static const QRegularExpression hex(QStringLiteral("^[xX][0-9A-Fa-f]+$"));
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        auto adjacent = [&](size_t a, size_t b) { return b < L.size() && L[a].Position + L[a].Size == L[b].Position; };
        // Folds the lexemes after k up to last into L[k]. The erase moves the rest of the list
        // down, so references to later lexemes, such as w below, must not be used after a join.
        auto join = [&](size_t k, size_t last, TLexKind kind) {
            for (size_t j = k + 1; j <= last; ++j) L[k].Text += L[j].Text;
            L[k].Size = L[last].Position + L[last].Size - L[k].Position;
            L[k].Kind = kind;
            L.erase(L.begin() + qsizetype(k) + 1, L.begin() + qsizetype(last) + 1);
        };
        for (size_t k = 0; k < L.size(); ++k) {
            if (L[k].Kind == TLexKind::Number && adjacent(k, k + 1) && L[k + 1].Kind == TLexKind::Word) {
                const QString& w = L[k + 1].Text;
                // A number that already has its exponent cannot take a second one.
                const bool plain = !L[k].Text.contains(QLatin1Char('e')) && !L[k].Text.contains(QLatin1Char('E'));
                // "1e5" comes as 1 and e5, "2.5E-3" as 2.5, E and -3, "1e+5" as 1, e, + and 5; the
                // three branches join two, three and four lexemes. A lone "e" with no digits after
                // it falls through to the error. With a blank, as in "1 e", nothing is joined and
                // e can be an alias.
                if (plain && exponent.match(w).hasMatch() && w.size() > 1) {
                    join(k, k + 1, TLexKind::Number);
                } else if (plain && w.size() == 1 && exponent.match(w).hasMatch() && adjacent(k + 1, k + 2) &&
                           L[k + 2].Kind == TLexKind::Number && L[k + 2].Text.startsWith(QLatin1Char('-')) &&
                           digits.match(L[k + 2].Text.mid(1)).hasMatch()) {
                    join(k, k + 2, TLexKind::Number);
                } else if (plain && w.size() == 1 && exponent.match(w).hasMatch() && adjacent(k + 1, k + 2) &&
                           L[k + 2].Kind == TLexKind::Symbol && L[k + 2].Text == QLatin1String("+") && adjacent(k + 2, k + 3) &&
                           L[k + 3].Kind == TLexKind::Number && digits.match(L[k + 3].Text).hasMatch()) {
                    join(k, k + 3, TLexKind::Number);
                } else if ((L[k].Text == QLatin1String("0") || L[k].Text == QLatin1String("-0")) && hex.match(w).hasMatch()) {
                    join(k, k + 1, TLexKind::Number);
                } else {
                    Fail(QStringLiteral("A name cannot follow a number directly"), L[k + 1]);
                }
            } else if (L[k].Kind == TLexKind::Word && adjacent(k, k + 1) && L[k + 1].Kind == TLexKind::String &&
                       L[k].Text.size() == 1 && QStringLiteral("nNxXbB").contains(L[k].Text) &&
                       !(k > 0 && adjacent(k - 1, k) && L[k - 1].Kind == TLexKind::Symbol && L[k - 1].Text == QLatin1String("."))) {
                // N and 'abc' become the single string N'abc', so the prefix is not taken for a
                // column name. Right after a dot the letter is the last part of a name and stays a
                // word.
                join(k, k + 1, TLexKind::String);
            }
        }
    }

    const TLex& Cur() const { return L[size_t(I)]; }
    // A word with a dot right beside it ("t.and", "and.x") is a part of a name, never a keyword
    bool NamePartAt(int k) const {
        if (k < 0 || k >= int(L.size()) || L[size_t(k)].Kind != TLexKind::Word) return false;
        const TLex& w = L[size_t(k)];
        auto dot = [&](int j) { return j >= 0 && j < int(L.size()) && L[size_t(j)].Kind == TLexKind::Symbol && L[size_t(j)].Text == QLatin1String("."); };
        // Standing next to the dot in the list is not enough, the two must touch: in "t . and" the
        // word is still the operator.
        return (dot(k - 1) && L[size_t(k - 1)].Position + L[size_t(k - 1)].Size == w.Position) ||
               (dot(k + 1) && w.Position + w.Size == L[size_t(k + 1)].Position);
    }
    // An index past the end gives the End lexeme, so looking ahead needs no bounds check in the
    // callers.
    const TLex& At(int k) const { return L[size_t(k < 0 ? int(L.size()) - 1 : std::min<int>(k, int(L.size()) - 1))]; }
    // Empty for what is not a bare word, so a quoted name spelled like a keyword is not taken for
    // one.
    QString Upper(const TLex& l) const { return l.Kind == TLexKind::Word ? l.Text.toUpper() : QString(); }
    // A negative k stands for the current lexeme, here and in IsSym. Dots beside the word are not
    // looked at; NamePartAt answers that.
    bool IsWord(const char* w, int k = -1) const {
        const TLex& l = k < 0 ? Cur() : At(k);
        return l.Kind == TLexKind::Word && l.Text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool IsSym(const char* s, int k = -1) const {
        const TLex& l = k < 0 ? Cur() : At(k);
        return l.Kind == TLexKind::Symbol && l.Text == QLatin1String(s);
    }
    [[noreturn]] void Fail(const QString& message, const TLex& at) const {
        throw EVQBParseError(message, at.Text, at.Line, at.Column);
    }
    [[noreturn]] void Unexpected() const {
        const TLex& c = Cur();
        if (c.Kind == TLexKind::End) Fail(QStringLiteral("Unexpected end of the statement"), c);
        const QString refused = RefusedMessage(Upper(c));
        Fail(refused.isEmpty() ? QStringLiteral("Unexpected \"%1\"").arg(c.Text) : refused, c);
    }
    void ExpectWord(const char* w) {
        if (!IsWord(w)) Unexpected();
        ++I;
    }
    void ExpectSym(const char* s) {
        if (!IsSym(s)) Unexpected();
        ++I;
    }

    // A name part: a word that is no clause word, or a quoted name
    bool AtNamePart() const {
        const TLex& c = Cur();
        return c.Kind == TLexKind::Name || (c.Kind == TLexKind::Word && !IsStructural(Upper(c)));
    }
    // Quoted names lose their quotes and bare words are folded by the dialect, so the model holds
    // names in one form however they were written.
    QString NamePart() {
        const TLex& c = Cur();
        if (!AtNamePart()) Unexpected();
        ++I;
        return c.Kind == TLexKind::Name ? S.Unquote(c.Text) : S.FoldUnquoted(c.Text);
    }
    // A bare alias: a quoted name, or a word that is neither a clause word nor one that goes on
    // an expression
    bool AtAlias() const {
        // Stricter than AtNamePart, because without AS an operator word has to continue the
        // expression. After AS the reader uses NamePart, which accepts such words.
        const TLex& c = Cur();
        return c.Kind == TLexKind::Name || (c.Kind == TLexKind::Word && !IsStructural(Upper(c)) && !VQBIsOperatorWord(Upper(c)));
    }

    qint64 Count() {
        const TLex& c = Cur();
        bool ok = false;
        const qint64 v = c.Text.toLongLong(&ok);
        if (c.Kind != TLexKind::Number || !ok || v < 0) {
            // This value is beyond the range of qint64, so toLongLong fails and the text itself is
            // compared. It gives -1, and a negative Limit is how the model says that there is
            // none.
            if (c.Kind == TLexKind::Number && c.Text == QLatin1String("18446744073709551615")) {
                ++I;
                return -1;
            }
            Fail(QStringLiteral("A row count must be a whole number"), c);
        }
        ++I;
        return v;
    }

    // ---- expressions
    enum TStop { StopComma = 1, StopAlias = 2, StopLogical = 4, StopAs = 8, StopOrder = 16 };

    // Tells whether an operand is complete with this token, so that a word after it can be an
    // alias. After "+" or "(" it is not, and the word belongs to the expression. END closes a CASE
    // and NULL is a value, hence the two keywords.
    bool OperandEnd(const TVQBToken& t) const {
        switch (t.Kind) {
        case TVQBTokenKind::Ident:
        case TVQBTokenKind::Number:
        case TVQBTokenKind::String:
        case TVQBTokenKind::Param:
        case TVQBTokenKind::SubQuery: return true;
        case TVQBTokenKind::Symbol: return t.Text == QLatin1String(")") || t.Text == QLatin1String("*");
        case TVQBTokenKind::Keyword: return t.Text == QLatin1String("END") || t.Text == QLatin1String("NULL");
        }
        return false;
    }

    bool ClauseStop(int depth) const {
        // Inside parentheses a clause word belongs to the call, as FROM does in EXTRACT(YEAR FROM
        // d), so nothing stops there.
        if (depth > 0) return false;
        const TLex& c = Cur();
        // At depth 0 a ")" was opened by the caller: it closes a sub-query, an argument list or a
        // group of conditions.
        if (c.Kind == TLexKind::End || IsSym(";") || IsSym(")")) return true;
        if (c.Kind != TLexKind::Word || NamePartAt(I)) return false;
        const QString u = Upper(c);
        static const QStringList stops = {"FROM", "WHERE", "GROUP", "HAVING", "ORDER", "JOIN", "INNER", "FULL", "CROSS",
                                          "NATURAL", "ON", "USING", "UNION", "INTERSECT", "EXCEPT", "MINUS", "PLAN",
                                          "FOR", "INTO", "LIMIT", "OFFSET", "WINDOW", "FETCH", "LOCK", "PROCEDURE"};
        if (stops.contains(u)) return true;
        // LEFT and RIGHT are also functions, as in LEFT(name, 3), so they end the expression just
        // before JOIN or OUTER.
        if ((u == QLatin1String("LEFT") || u == QLatin1String("RIGHT")) && (IsWord("JOIN", I + 1) || IsWord("OUTER", I + 1))) return true;
        if (u == QLatin1String("ROWS") && S.Row().RowsClause) return true;
        return false;
    }

    TVQBExpression Expr(int stops) {
        TVQBExpression e;
        int depth = 0;
        bool between = false;
        int betweenAt = 0;
        for (;;) {
            const TLex& c = Cur();
            if (ClauseStop(depth)) break;
            // Reached with a parenthesis still open; outside parentheses ClauseStop has already
            // ended the loop.
            if (c.Kind == TLexKind::End) Unexpected();
            // A word beside a dot is a name part ("t.and", "between.x"), never an operator
            const QString u = NamePartAt(I) ? QString() : Upper(c);
            // A SELECT that opens a sub-query is taken together with its "(" further down, so one
            // met here has no parenthesis before it. These words are refused at any depth, since
            // Token would otherwise store them as ordinary tokens.
            if (u == QLatin1String("OVER") || u == QLatin1String("INTO") || u == QLatin1String("SELECT"))
                Unexpected();
            if (depth == 0) {
                if ((stops & StopComma) && IsSym(",")) break;
                if ((stops & StopAs) && u == QLatin1String("AS")) break;
                if ((stops & StopOrder) && (u == QLatin1String("ASC") || u == QLatin1String("DESC") || u == QLatin1String("ASCENDING") || u == QLatin1String("DESCENDING"))) break;
                if (stops & StopLogical) {
                    // "t.between" is a name, not the operator
                    if (u == QLatin1String("BETWEEN")) {
                        // The AND of a BETWEEN is part of the predicate. In "a BETWEEN 1 AND 5 AND
                        // b = 2" the first AND clears the flag and is stored as a token, and the
                        // second ends the expression and is left for And. The place is kept for
                        // the error when no AND comes.
                        betweenAt = I;
                        between = true;
                    }
                    if (u == QLatin1String("AND") && between) {
                        between = false;
                    } else if (u == QLatin1String("AND") || u == QLatin1String("OR")) {
                        break;
                    }
                }
                // A clause word before a dot is a name part ("top.x"); right after an operand it
                // would be a second operand the text can only give back as an alias
                if ((stops & StopAlias) && !e.Tokens.empty() && OperandEnd(e.Tokens.back()) && c.Kind == TLexKind::Word &&
                    !AtAlias() && NamePartAt(I))
                    Unexpected();
                // In "price p" the operand is complete after price, so p is left for Items to read
                // as the alias. In "a + b" the last token is an operator, so b is read on as an
                // operand.
                if ((stops & StopAlias) && !e.Tokens.empty() && OperandEnd(e.Tokens.back()) && AtAlias() &&
                    !(e.Tokens.back().Kind == TVQBTokenKind::Symbol && e.Tokens.back().Text == QLatin1String("*") && e.Tokens.size() == 1))
                    break;
            }
            // This has to come before Token, which would take the "(" as a plain symbol and leave
            // SELECT to be refused in the next round. The parentheses are not stored, the SubQuery
            // token stands for them, so depth does not change.
            if (IsSym("(") && IsWord("SELECT", I + 1)) {
                if (!S.SupportsSubQueries()) Fail(QStringLiteral("Sub-queries are not supported by this server version"), At(I + 1));
                ++I;
                TVQBToken t;
                t.Kind = TVQBTokenKind::SubQuery;
                t.Sub = std::make_shared<TVQBSelect>(Select());
                ExpectSym(")");
                e.Tokens.push_back(t);
                continue;
            }
            e.Tokens.push_back(Token());
            // Token has moved on, so the lexeme just taken is at I - 1. Depth cannot fall below
            // zero, because at depth 0 a ")" ends the loop before it gets here.
            if (IsSym("(", I - 1)) ++depth;
            if (IsSym(")", I - 1)) --depth;
        }
        if (e.Tokens.empty()) Unexpected();
        // An operator needs its right operand ("a +", "= "): the text is cut short
        const TVQBToken& last = e.Tokens.back();
        static const QStringList binary = {"+", "-", "/", "||", "=", "<", ">", "<=", ">=", "<>", "!=", "^=", "!<", "!>", "*"};
        if (last.Kind == TVQBTokenKind::Symbol && binary.contains(last.Text)) {
            const TVQBToken* before = e.Tokens.size() > 1 ? &e.Tokens[e.Tokens.size() - 2] : nullptr;
            // "*" alone, "t.*" and "(*" are all the columns, not a product
            const bool star = last.Text == QLatin1String("*") &&
                              (!before || (before->Kind == TVQBTokenKind::Symbol && (before->Text == QLatin1String(".") || before->Text == QLatin1String("(") ||
                                                                                      before->Text == QLatin1String(","))));
            if (!star) Fail(QStringLiteral("An operator without its right operand"), At(I - 1));
        }
        // Written before an AND it would take that AND
        if (between) Fail(QStringLiteral("BETWEEN without its AND"), At(betweenAt));
        return e;
    }

    // The current token as a model token
    TVQBToken Token() {
        const TLex& c = Cur();
        TVQBToken t;
        ++I;
        switch (c.Kind) {
        case TLexKind::Word: {
            const bool dotted = NamePartAt(I - 1);
            const QString upper = c.Text.toUpper();
            // Keywords are stored in upper case whatever the typing, and Expr compares their text
            // in that form. A word that touches a dot is a name even if it is reserved: in
            // "t.order" the second part becomes an Ident.
            if (!dotted && (VQBIsClauseWord(upper) || VQBIsOperatorWord(upper) || S.IsKeyword(c.Text))) {
                t.Kind = TVQBTokenKind::Keyword;
                t.Text = c.Text.toUpper();
            } else {
                t.Kind = TVQBTokenKind::Ident;
                t.Text = S.FoldUnquoted(c.Text);
            }
            break;
        }
        case TLexKind::Name: t.Kind = TVQBTokenKind::Ident; t.Text = S.Unquote(c.Text); break;
        // Unlike a name, a string keeps its quotes and prefix, so its text can be written out
        // again as it stands.
        case TLexKind::String: t.Kind = TVQBTokenKind::String; t.Text = c.Text; break;
        case TLexKind::Number: t.Kind = TVQBTokenKind::Number; t.Text = c.Text; break;
        case TLexKind::Symbol:
            // ":id" is one parameter because the mark and the word touch. In ": id" the mark stays
            // a symbol and the word is read on its own.
            if ((c.Text == QLatin1String(":") || c.Text == QLatin1String("@")) && Cur().Kind == TLexKind::Word && c.Position + c.Size == Cur().Position) {
                t.Kind = TVQBTokenKind::Param;
                t.Text = c.Text + Cur().Text;
                ++I;
            } else if (c.Text == QLatin1String("?")) {
                t.Kind = TVQBTokenKind::Param;
                t.Text = c.Text;
            } else {
                t.Kind = TVQBTokenKind::Symbol;
                t.Text = c.Text;
            }
            break;
        // Back to the End lexeme first: Unexpected reads the current one, and the index is already
        // past the list.
        case TLexKind::End: --I; Unexpected();
        }
        return t;
    }

    // ---- conditions
    bool ConditionEnds() const {
        // Tells whether a whole condition can stop here. Not uses it after a ")" to tell a group
        // of conditions from an expression that happens to start with a parenthesis.
        return IsWord("AND") || IsWord("OR") || ClauseStop(0);
    }

    // The lowest level: Or calls And, And calls Not, so "a OR b AND c" gives Or(a, And(b, c)). A
    // single condition comes back without an Or around it, so an Or node made here has at least
    // two items.
    TVQBCondition Or() {
        TVQBCondition first = And();
        if (!IsWord("OR")) return first;
        TVQBCondition c;
        c.Kind = TVQBConditionKind::Or;
        auto add = [&](TVQBCondition&& i) {
            // An Or inside an Or is merged: "(a OR b) OR c" gives one node with three items, which
            // means the same and spares readers of the model a level.
            if (i.Kind == TVQBConditionKind::Or)
                for (TVQBCondition& j : i.Items) c.Items.push_back(std::move(j));
            else
                c.Items.push_back(std::move(i));
        };
        add(std::move(first));
        while (IsWord("OR")) {
            ++I;
            add(And());
        }
        return c;
    }

    TVQBCondition And() {
        TVQBCondition first = Not();
        if (!IsWord("AND")) return first;
        TVQBCondition c;
        c.Kind = TVQBConditionKind::And;
        auto add = [&](TVQBCondition&& i) {
            // An inner And is merged in the same way, while an inner Or stays an item of its own,
            // since taking it apart would change the condition: "a AND (b OR c)" gives And(a,
            // Or(b, c)).
            if (i.Kind == TVQBConditionKind::And)
                for (TVQBCondition& j : i.Items) c.Items.push_back(std::move(j));
            else
                c.Items.push_back(std::move(i));
        };
        add(std::move(first));
        while (IsWord("AND")) {
            ++I;
            add(Not());
        }
        return c;
    }

    // Binds tighter than AND: "NOT a = 1 AND b = 2" gives And(Not(a = 1), b = 2). A NOT in the
    // middle, as in "a NOT IN (1, 2)", is met by Expr and stays a token of the predicate.
    TVQBCondition Not() {
        if (IsWord("NOT")) {
            ++I;
            TVQBCondition c;
            c.Kind = TVQBConditionKind::Not;
            c.Items.push_back(Not());
            return c;
        }
        if (IsSym("(") && !IsWord("SELECT", I + 1)) {
            const int save = I;
            try {
                ++I;
                TVQBCondition inner = Or();
                if (IsSym(")")) {
                    ++I;
                    if (ConditionEnds()) return inner;
                }
            } catch (const EVQBParseError&) {
            }
            I = save;
        }
        TVQBCondition c;
        c.Predicate = Expr(StopLogical);
        return c;
    }

    // ---- statement
    TVQBSelect Select() {
        if (IsWord("WITH")) Unexpected();
        // The clauses are taken in the order written below. One out of place is not read and makes
        // the caller fail: Statement where it wants the end, a sub-query or derived table where it
        // wants ")".
        ExpectWord("SELECT");
        TVQBSelect q;
        const TVQBLimitSyntax limit = S.Row().Limit;
        // FIRST and SKIP can be column names, so they count as a row limit when something like a
        // count follows: "FIRST 10 a" is a limit, "FIRST, a" a column. Count then takes a plain
        // number, so "FIRST ?" ends in an error.
        auto counted = [&](const char* w) {
            const TLex& n = At(I + 1);
            return IsWord(w) && (n.Kind == TLexKind::Number || IsSym("(", I + 1) || IsSym(":", I + 1) || IsSym("?", I + 1));
        };
        if (limit == TVQBLimitSyntax::FirstSkip) {
            if (counted("FIRST")) {
                ++I;
                q.Limit = Count();
            }
            if (counted("SKIP")) {
                ++I;
                q.Offset = Count();
            }
        }
        if (limit == TVQBLimitSyntax::Top && IsWord("TOP")) {
            ++I;
            // Both "TOP 10" and "TOP (10)" are read; an opened parenthesis must be closed.
            const bool paren = IsSym("(");
            if (paren) ++I;
            q.Limit = Count();
            if (paren) ExpectSym(")");
            // Limit holds a fixed number of rows, which can express neither a share of the result
            // nor extra rows for ties.
            if (IsWord("PERCENT") || (IsWord("WITH") && IsWord("TIES", I + 1)))
                Fail(QStringLiteral("TOP with PERCENT or WITH TIES is not supported by the query builder"), Cur());
        }
        if (IsWord("DISTINCT")) {
            q.Distinct = true;
            ++I;
        } else if (IsWord("ALL")) {
            // ALL is the default, so it leaves no trace in the model.
            ++I;
        }
        // Without DISTINCT the items come right after the row limit: a first item that starts
        // with a word read there would read back as part of the limit or as the quantifier
        if (!q.Distinct && !NamePartAt(I) &&
            (IsWord("DISTINCT") || IsWord("ALL") || (limit == TVQBLimitSyntax::FirstSkip && (counted("FIRST") || counted("SKIP"))) ||
             (limit == TVQBLimitSyntax::Top && (IsWord("TOP") || IsWord("PERCENT") || IsWord("WITH")))))
            Unexpected();
        Items(q);
        ExpectWord("FROM");
        Sources(q);
        if (IsWord("WHERE")) {
            ++I;
            q.Where = Or();
        }
        if (IsWord("GROUP")) {
            ++I;
            ExpectWord("BY");
            for (;;) {
                q.GroupBy.push_back(Expr(StopComma));
                if (!IsSym(",")) break;
                ++I;
            }
        }
        if (IsWord("HAVING")) {
            ++I;
            q.Having = Or();
        }
        if (IsWord("ORDER")) {
            ++I;
            ExpectWord("BY");
            for (;;) {
                TVQBOrderItem o;
                // The direction word ends the expression and is read here; without one the order
                // is ascending.
                o.Expression = Expr(StopComma | StopOrder);
                if (IsWord("DESC") || IsWord("DESCENDING")) {
                    o.Descending = true;
                    ++I;
                } else if (IsWord("ASC") || IsWord("ASCENDING")) {
                    ++I;
                }
                q.OrderBy.push_back(o);
                if (!IsSym(",")) break;
                ++I;
            }
        }
        if (S.Row().RowsClause && IsWord("ROWS")) {
            const TLex& at = Cur();
            ++I;
            const qint64 from = Count();
            qint64 to = from;
            bool range = false;
            if (IsWord("TO")) {
                ++I;
                to = Count();
                range = true;
            }
            // The error is shown at ROWS, since it is the pair of numbers that does not fit. Past
            // this check the computation below gives a Limit of at least 1 and an Offset of at
            // least 0.
            if (from < 1 || to < from) Fail(QStringLiteral("ROWS needs 1 <= first <= last"), at);
            // "ROWS 11 TO 20" gives Limit 20 - 11 + 1 = 10 and Offset 11 - 1 = 10. "ROWS 5" gives
            // Limit 5 and Offset 0.
            q.Limit = range ? to - from + 1 : from;
            q.Offset = range ? from - 1 : 0;
            if (!range) q.Offset = 0;
        }
        if (limit == TVQBLimitSyntax::LimitOffset && IsWord("LIMIT")) {
            ++I;
            // What the first number means is known after the next lexeme: "LIMIT 20, 10" and
            // "LIMIT 10 OFFSET 20" both give Limit 10 and Offset 20.
            const qint64 a = Count();
            if (IsSym(",")) {
                ++I;
                q.Offset = a;
                q.Limit = Count();
            } else {
                q.Limit = a;
                if (IsWord("OFFSET")) {
                    ++I;
                    q.Offset = Count();
                }
            }
        }
        return q;
    }

    void Items(TVQBSelect& q) {
        // A lone "*" leaves Items empty, which stands for all the columns. In "*, a" a comma
        // follows instead of FROM, so the star becomes an item of its own in the loop below.
        if (IsSym("*") && (IsWord("FROM", I + 1))) {
            ++I;
            return;
        }
        for (;;) {
            TVQBSelectItem item;
            item.Expression = Expr(StopComma | StopAlias | StopAs);
            if (IsWord("AS")) {
                ++I;
                if (!AtNamePart() && Cur().Kind != TLexKind::Word) Unexpected();
                item.Alias = NamePart();
            } else if (AtAlias()) {
                item.Alias = NamePart();
            }
            Aggregate(item);
            q.Items.push_back(item);
            if (!IsSym(",")) break;
            ++I;
        }
    }

    // Splits an item that is one aggregate call: "SUM(price)" becomes the aggregate SUM and the
    // expression price, and "COUNT(DISTINCT x)" becomes COUNT and DISTINCT x. Other items stay as
    // they are.
    static void Aggregate(TVQBSelectItem& item) {
        auto& t = item.Expression.Tokens;
        if (t.size() < 3) return;
        static const QStringList aggregates = {"COUNT", "SUM", "AVG", "MIN", "MAX"};
        const QString name = t.front().Text.toUpper();
        if ((t.front().Kind != TVQBTokenKind::Keyword && t.front().Kind != TVQBTokenKind::Ident) || !aggregates.contains(name)) return;
        if (t.front().Kind == TVQBTokenKind::Ident && t.front().Text != name && t.front().Text.toUpper() != name) return;
        if (t[1].Kind != TVQBTokenKind::Symbol || t[1].Text != QLatin1String("(")) return;
        int depth = 0;
        for (size_t n = 1; n < t.size(); ++n) {
            if (t[n].Kind != TVQBTokenKind::Symbol) continue;
            if (t[n].Text == QLatin1String("(")) ++depth;
            // The first parenthesis must close at the last token. In "SUM(a) + SUM(b)" it closes
            // at token 3 of 9, so the item is not a single call and is left whole.
            if (t[n].Text == QLatin1String(")") && --depth == 0 && n != t.size() - 1) return;
        }
        item.Aggregate = name;
        t.erase(t.end() - 1);
        t.erase(t.begin(), t.begin() + 2);
    }

    // Reads a table, a procedure with its arguments or a derived table, with its alias. The way it
    // is joined is set by Sources, which has seen the words before it.
    TVQBDataSource Source() {
        TVQBDataSource d;
        if (IsSym("(")) {
            // Without SELECT this would be a group of joins in parentheses, which is refused.
            if (!IsWord("SELECT", I + 1)) Unexpected();
            if (!S.SupportsDerivedTables()) Fail(QStringLiteral("Derived tables are not supported by this server version"), Cur());
            ++I;
            d.Kind = TVQBSourceKind::Derived;
            d.Derived = std::make_shared<TVQBSelect>(Select());
            ExpectSym(")");
        } else {
            // The parts are kept apart and without quotes, the form in which the metadata
            // container joins them with dots to find the object.
            d.Name << NamePart();
            while (IsSym(".")) {
                ++I;
                d.Name << NamePart();
            }
            if (IsSym("(")) {
                if (!S.Row().ProceduresInFrom) Fail(QStringLiteral("Procedures cannot be data sources in this dialect"), Cur());
                // Where a procedure without input goes without "()" the server refuses them, and
                // the bare name would read back as a table
                if (IsSym(")", I + 1) && !S.Row().EmptyArgumentParens)
                    Fail(QStringLiteral("A procedure without input is written without parentheses in this dialect"), At(I + 1));
                d.Kind = TVQBSourceKind::Procedure;
                ++I;
                if (!IsSym(")")) {
                    for (;;) {
                        d.Arguments.push_back(Expr(StopComma));
                        if (!IsSym(",")) break;
                        ++I;
                    }
                }
                ExpectSym(")");
            }
        }
        if (IsWord("AS")) {
            ++I;
            d.Alias = NamePart();
        } else if (AtAlias()) {
            d.Alias = NamePart();
        }
        return d;
    }

    // Gives the index of the source a qualifier names, among sources 0 to last. An alias hides the
    // name: after "orders o" the qualifier orders finds nothing. Without an alias the parts are
    // compared from the right, so orders and sales.orders both fit the source sales.orders, while
    // hr.orders does not. A derived table without an alias has no name parts and cannot match.
    int Resolve(const TVQBSelect& q, const QStringList& qualifier, int last, const TLex& at) const {
        int found = -1;
        for (int k = 0; k <= last; ++k) {
            const TVQBDataSource& d = q.Sources[size_t(k)];
            bool match = false;
            if (!d.Alias.isEmpty()) {
                match = qualifier.size() == 1 && S.SameName(qualifier.front(), d.Alias);
            } else if (qualifier.size() <= d.Name.size()) {
                match = true;
                for (int p = 0; p < qualifier.size(); ++p)
                    match = match && S.SameName(qualifier[qualifier.size() - 1 - p], d.Name[d.Name.size() - 1 - p]);
            }
            if (match) {
                // The search goes on after a match, so a qualifier that fits two sources is an
                // error instead of meaning the first one.
                if (found >= 0) Fail(QStringLiteral("\"%1\" names more than one data source").arg(at.Text), at);
                found = k;
            }
        }
        if (found < 0) Fail(QStringLiteral("\"%1\" names no data source joined so far").arg(at.Text), at);
        return found;
    }

    // table.column (the qualifier may have several parts)
    std::pair<int, QString> ColumnRef(const TVQBSelect& q, int last) {
        const TLex at = Cur();
        QStringList parts;
        parts << NamePart();
        while (IsSym(".")) {
            ++I;
            parts << NamePart();
        }
        // A link holds the index of a source, and the parser has no column lists to find the
        // source of a bare column. Of "sales.orders.id" the last part is the column and the rest
        // is the qualifier.
        if (parts.size() < 2) Fail(QStringLiteral("A join condition needs qualified columns"), at);
        const QString column = parts.takeLast();
        return {Resolve(q, parts, last, at), column};
    }

    void Sources(TVQBSelect& q) {
        q.Sources.push_back(Source());
        for (;;) {
            TVQBJoinType join = TVQBJoinType::Comma;
            // A copy of the place where the join starts, for the version check made after the join
            // words have been read.
            const TLex at = Cur();
            if (IsSym(",")) {
                ++I;
            } else if (IsWord("JOIN") || IsWord("INNER")) {
                if (IsWord("INNER")) ++I;
                ExpectWord("JOIN");
                join = TVQBJoinType::Inner;
            } else if (IsWord("LEFT") || IsWord("RIGHT") || IsWord("FULL")) {
                join = IsWord("LEFT") ? TVQBJoinType::Left : IsWord("RIGHT") ? TVQBJoinType::Right : TVQBJoinType::Full;
                ++I;
                if (IsWord("OUTER")) ++I;
                ExpectWord("JOIN");
            } else if (IsWord("CROSS") || IsWord("NATURAL")) {
                Unexpected();
            } else {
                break;
            }
            // Comma joins pass regardless of the server version.
            if (join != TVQBJoinType::Comma && !S.SupportsJoinSyntax())
                Fail(QStringLiteral("Joins are not supported by this server version"), at);
            TVQBDataSource d = Source();
            d.Join = join;
            q.Sources.push_back(d);
            // A comma join has no ON; its condition, if there is one, is in WHERE and stays there.
            if (join == TVQBJoinType::Comma) continue;
            // The new source is already in the list, so its own columns resolve; n is its index
            // and the last one the condition may name.
            const int n = int(q.Sources.size()) - 1;
            if (IsWord("USING")) Unexpected();
            ExpectWord("ON");
            // One pair of parentheses around the whole condition is accepted. With "ON (a.x = b.x)
            // AND (a.y = b.y)" the first ")" ends the reading and the AND after it is refused
            // below.
            const bool paren = IsSym("(");
            if (paren) ++I;
            for (;;) {
                const TLex left = Cur();
                const auto [ls, lc] = ColumnRef(q, n);
                if (!IsSym("=")) Fail(QStringLiteral("This join condition cannot be shown as links"), Cur());
                ++I;
                const auto [rs, rc] = ColumnRef(q, n);
                // Exactly one side must be the new source. When c is joined to a and b, "a.id =
                // c.aid" is a link, while "a.id = b.id" and "c.x = c.y" are refused.
                if (!((ls == n) != (rs == n))) Fail(QStringLiteral("A link must join the new data source to one before it"), left);
                q.Links.push_back(TVQBLink{ls, lc, rs, rc});
                if (!IsWord("AND")) break;
                ++I;
            }
            if (paren) ExpectSym(")");
            // Something other than the next source or clause means that the condition goes on, for
            // instance with OR or with arithmetic, and dropping that part would change the result.
            // LEFT and RIGHT are listed because ClauseStop accepts them just before JOIN or OUTER.
            if (!ClauseStop(0) && !IsSym(",") && !IsWord("LEFT") && !IsWord("RIGHT") && !IsWord("WHERE"))
                Fail(QStringLiteral("This join condition cannot be shown as links"), Cur());
        }
    }

    // Held by reference, so the provider must outlive the parser.
    const TVQBSyntaxProvider& S;
    std::vector<TLex> L;
    int I = 0;
};

}  // namespace

// Each call has its own TParser, so nothing is carried from one text to the next.
TVQBSelect TVQBParser::Parse(const QString& text) const {
    TParser p(m_syntax, text);
    return p.Statement();
}

namespace {

// Parses `head` + "\n" + piece + "\n" + `tail` and gives the positions of errors in the piece
TVQBSelect ParsePiece(const TVQBParser& parser, const QString& head, const QString& piece, const QString& tail) {
    try {
        // The piece starts on a line of its own, so its columns need no correction and its lines
        // are off by one. The line break after it also ends a line comment at its end, which would
        // otherwise hide the tail.
        return parser.Parse(head + QLatin1Char('\n') + piece + QLatin1Char('\n') + tail);
    } catch (const EVQBParseError& e) {
        const QStringList lines = piece.split(QLatin1Char('\n'));
        if (e.Line >= 2 && e.Line <= lines.size() + 1) {
            // a token running past the piece (an unterminated string) is shown as far as the piece goes
            QString rest = lines.mid(e.Line - 2).join(QLatin1Char('\n')).mid(e.Column - 1);
            const QString token = e.Token.size() > rest.size() && e.Token.startsWith(rest) ? rest : e.Token;
            throw EVQBParseError(e.Message(), token, e.Line - 1, e.Column);
        }
        // in the words around the piece: the piece ends too early
        throw EVQBParseError(e.Message(), QString(), int(lines.size()), int(lines.back().size()) + 1);
    }
}

[[noreturn]] void PieceError(const QString& message, const QString& piece) {
    const QStringList lines = piece.split(QLatin1Char('\n'));
    throw EVQBParseError(message, QString(), int(lines.size()), int(lines.back().size()) + 1);
}

// Refuses a piece that parsed well because it brought clauses of its own: "DISTINCT a" or a row
// limit in front of an item, "a = 1 ORDER BY b" as a condition. The select items are not looked
// at; the callers check them.
bool OnlyColumns(const TVQBSelect& q) {
    return !q.Distinct && q.Where.IsEmpty() && q.GroupBy.empty() && q.Having.IsEmpty() && q.OrderBy.empty() && q.Limit < 0 &&
           q.Offset == 0 && q.Sources.size() == 1 && q.Links.empty();
}

}  // namespace

TVQBSelectItem TVQBParser::ParseItem(const QString& text) const {
    const TVQBSelect q = ParsePiece(*this, QStringLiteral("SELECT"), text, QStringLiteral("FROM D"));
    // "a, b" gives two items and a lone "*" gives none, so both are refused. An alias and an
    // aggregate are allowed and come back in the item.
    if (!OnlyColumns(q) || q.Items.size() != 1) PieceError(QStringLiteral("One expression is expected"), text);
    return q.Items.front();
}

std::vector<TVQBExpression> TVQBParser::ParseExpressionList(const QString& text) const {
    std::vector<TVQBExpression> out;
    // An empty text is a valid, empty list, as for a procedure without arguments; wrapped into a
    // statement it would be an error.
    if (text.trimmed().isEmpty()) return out;
    const TVQBSelect q = ParsePiece(*this, QStringLiteral("SELECT"), text, QStringLiteral("FROM D"));
    if (!OnlyColumns(q) || q.Items.empty()) PieceError(QStringLiteral("A list of expressions is expected"), text);
    for (const TVQBSelectItem& i : q.Items) {
        // The result has no place for an alias or an aggregate. Aggregate() has already taken
        // SUM(x) apart, so adding the expression alone would turn it into x.
        if (!i.Alias.isEmpty() || !i.Aggregate.isEmpty()) PieceError(QStringLiteral("A list of expressions is expected"), text);
        out.push_back(i.Expression);
    }
    return out;
}

TVQBCondition TVQBParser::ParseCondition(const QString& text) const {
    const TVQBSelect q = ParsePiece(*this, QStringLiteral("SELECT 1 FROM D WHERE"), text, QString());
    // The check is made on a copy without WHERE, since OnlyColumns refuses a select that has one.
    TVQBSelect bare = q;
    bare.Where = TVQBCondition();
    if (!OnlyColumns(bare) || q.Where.IsEmpty()) PieceError(QStringLiteral("A condition is expected"), text);
    return q.Where;
}
