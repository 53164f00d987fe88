/*
 * Keeps one constant row of rules per SQL dialect and derives from it the quoting, folding and
 * comparing of names, the keyword tests and a tokenizer. A provider holds a pointer to its row,
 * and the tokenizer and its factories refer to that same row, so a row has to outlive them; the
 * rows here last as long as the program. The tokenizer lets its base set up first and then sends
 * quotes, strings and comments to the factories that follow the row. Names and strings share one
 * skipping routine, and a token cut off by the end of the text is completed with its closing
 * character.
 */
#include "uVQBSyntaxProvider.h"

#include <algorithm>

#include "uSQLKeywords.h"
#include "uSQLTokenizer.h"

namespace {

// Name, keywords, quotes (write, read too), strings, case, limit, ROWS read, concat,
// procedures in FROM, parameter prefixes, longest name, "()" for no input, backslash escapes,
// the server's own comment rules, "_" first in a bare name
constexpr TVQBDialectRow kSQL92{"SQL-92", stODBC, '"', '"', "", "'", TVQBIdentCase::Upper,
                                TVQBLimitSyntax::None, false, "||", false, ":", 128, false, false, false, false};
// The values are positional and the last four are all bool, so a swapped pair still compiles: keep
// to the order of the struct's fields.
constexpr TVQBDialectRow kInterBase{"InterBase", stInterBase, '"', '"', "", "'", TVQBIdentCase::Upper,
                                    TVQBLimitSyntax::Rows, true, "||", true, ":", 31, false, false, false, false};
constexpr TVQBDialectRow kFirebird{"Firebird", stFirebird, '"', '"', "", "'", TVQBIdentCase::Upper,
                                   TVQBLimitSyntax::FirstSkip, true, "||", true, ":", 31, false, false, false, false};
// The double quote starts a string here, so it is not listed among the name quotes. The empty
// operator makes Concatenate write CONCAT(a, b).
constexpr TVQBDialectRow kMySQL{"MySQL", stMySQL, '`', '`', "", "'\"", TVQBIdentCase::AsIs,
                                TVQBLimitSyntax::LimitOffset, false, "", false, "", 64, false, true, true, true};
// Names are written in brackets, but a name in double quotes is read as well; CloseOf finds the
// closing character for each.
constexpr TVQBDialectRow kMSSQL{"MSSQL", stMSSQL, '[', ']', "\"", "'", TVQBIdentCase::AsIs,
                                TVQBLimitSyntax::Top, false, "+", true, "@", 128, true, false, false, true};
constexpr TVQBDialectRow kOracle{"Oracle", stOracle, '"', '"', "", "'", TVQBIdentCase::Upper,
                                 TVQBLimitSyntax::None, false, "||", false, ":", 30, false, false, false, false};

// Only "[" has a partner of its own; a quote or a backtick closes itself.
char CloseOf(char open) { return open == '[' ? ']' : open; }

// Both sides are compared as unsigned, because a plain char above 127 may be negative and would
// then not match. An empty list gives false.
bool Contains(const char* chars, unsigned char c) {
    for (const char* p = chars; *p; ++p)
        if (uchar(*p) == c) return true;
    return false;
}

// Moves the stream past the closing `close` of a delimited name or string, where a doubled
// `close` stands for one inside (and, with backslashes on, a backslash takes the byte after it
// along). False where the text ends first: the stream is then at the end.
bool SkipDelimited(TTokenStream& stream, char close, bool backslashes) {
    // The stream stands just behind the opening delimiter. With a""b" left to read, the first
    // quote is followed by another and both are passed; the last quote has no such follower, so
    // the stream ends up five bytes on.
    const char* d = stream.Data();
    const qsizetype n = stream.Size();
    qsizetype p = stream.Position();
    for (;;) {
        while (p < n && d[p] != close && !(backslashes && d[p] == '\\')) ++p;
        if (p >= n) {
            stream.SetPosition(n);
            return false;
        }
        if (d[p] == '\\') {
            // A backslash as the last byte would carry the position past the end; held at n, the
            // next turn reports the text as unterminated.
            p = std::min(p + 2, n);
            continue;
        }
        ++p;
        if (p < n && d[p] == close) {
            ++p;
            continue;
        }
        stream.SetPosition(p);
        return true;
    }
}

// Bare words go on to the base class; only a lead that opens a delimited name is read here.
class TVQBWordFactory : public TWordFactory {
public:
    TVQBWordFactory(TTokenizer* tokenizer, const TVQBDialectRow& row) : TWordFactory(tokenizer), m_row(row) {
        SetIdentifierStartEndChars(uchar(row.QuoteOpen), uchar(row.QuoteClose));
        for (const char* c = row.OtherQuotes; *c; ++c) SetIdentifierStartEndChars(uchar(*c), uchar(CloseOf(*c)));
        // Letters outside ASCII start words too (unquoted names of servers that allow them), and
        // so does "_" (quoted where the server takes no bare name starting with it)
        SetAllowedFirstChars(0xC0, 0xFF, true);
        SetAllowedFirstChars('_', '_', true);
        // In UTF-8 a letter such as é is C3 A9: the first byte lies in the range that may start a
        // word, the second only in this one.
        SetWordChars(0x80, 0xFF, true);
    }
    // A delimited name holds its closing delimiter doubled ("a""b", [x]]y])
    TToken* GetNextToken(TTokenStream& stream, unsigned char lead, int& column, int& line, TTokenizer* tokenizer) override {
        if (lead != uchar(m_row.QuoteOpen) && !Contains(m_row.OtherQuotes, lead))
            return TWordFactory::GetNextToken(stream, lead, column, line, tokenizer);
        const char close = lead == uchar(m_row.QuoteOpen) ? m_row.QuoteClose : CloseOf(char(lead));
        // The lead has been consumed already, so the token starts one byte back.
        const qsizetype start = stream.Position() - 1;
        // Backslashes are plain characters inside a name, even in a dialect whose strings use them
        // as escapes.
        const bool closed = SkipDelimited(stream, close, false);
        TToken* t = MakeToken(stream, start, TokenTypes::Ident, column, line);
        // unterminated: the token still gets its closing character, and the parser sees from
        // its size that the text ran out
        if (!closed) t->Value.push_back(close);
        return t;
    }

private:
    const TVQBDialectRow& m_row;
};

// String literals of the dialect: doubled quotes, and backslash escapes where the server reads them
class TVQBStringFactory : public TTokenFactory {
public:
    TVQBStringFactory(TTokenizer* tokenizer, bool backslashes) : TTokenFactory(tokenizer), m_backslashes(backslashes) {}
    TToken* GetNextToken(TTokenStream& stream, unsigned char lead, int& column, int& line, TTokenizer*) override {
        const qsizetype start = stream.Position() - 1;
        // A literal ends with the character that opened it: 'a"b' keeps its double quote as text,
        // also where both characters start strings.
        const bool closed = SkipDelimited(stream, char(lead), m_backslashes);
        TToken* t = MakeToken(stream, start, TokenTypes::Quoted, column, line);
        if (!closed) t->Value.push_back(char(lead));  // as for a name: the parser sees the text ran out
        return t;
    }

private:
    bool m_backslashes;
};

// Comments as the server reads them: "#" to the end of the line, "--" only before a space or a
// control character ("5--1" is 5 - -1); the rest as the SQL comment factory reads it
class TVQBHashCommentFactory : public TTokenFactory {
public:
    TVQBHashCommentFactory(TTokenizer* tokenizer, ITokenFactory* comments) : TTokenFactory(tokenizer), m_comments(comments) {}
    TToken* GetNextToken(TTokenStream& stream, unsigned char lead, int& column, int& line, TTokenizer* tokenizer) override {
        const qsizetype start = stream.Position() - 1;
        const char* d = stream.Data();
        const qsizetype n = stream.Size();
        if (lead == '#') {
            qsizetype p = stream.Position();
            while (p < n && d[p] != '\r' && d[p] != '\n') ++p;
            // The line break stays in the stream and is not part of the comment.
            stream.SetPosition(p);
            return MakeToken(stream, start, TokenTypes::Comment, column, line);
        }
        const qsizetype p = stream.Position();
        // In 5--1 the lead is the first minus, d[p] the second and d[p + 1] the digit, which is
        // above a space, so this is no comment. A single minus, or "--" at the end of the text,
        // goes on to the SQL comment factory.
        if (lead == '-' && p < n && d[p] == '-' && p + 1 < n && uchar(d[p + 1]) > ' ')
            return GetExceptionFactory()->GetNextToken(stream, lead, column, line, tokenizer);
        return m_comments->GetNextToken(stream, lead, column, line, tokenizer);
    }

private:
    // A plain pointer that keeps nothing alive: the factory passed in has to last as long as this
    // one.
    ITokenFactory* m_comments;
};

class TVQBTokenizer : public TSQLTokenizer {
public:
    TVQBTokenizer(TConstructKey key, const TVQBDialectRow& row) : TSQLTokenizer(key), m_row(row) {}
    IPtr<ITokenFactory> GetWordFactory() override { return IPtr<ITokenFactory>(new TVQBWordFactory(this, m_row)); }

protected:
    void Construct() override {
        // Has to come first, so that the entries set below replace those of the base.
        TSQLTokenizer::Construct();
        SetTokenFactory(uchar(m_row.QuoteOpen), WordFactory());
        for (const char* c = m_row.OtherQuotes; *c; ++c) SetTokenFactory(uchar(*c), WordFactory());
        m_strings = IPtr<ITokenFactory>(new TVQBStringFactory(this, m_row.BackslashEscapes));
        // Set after the name quotes, so a character found in both lists would start a string.
        for (const char* c = m_row.StringQuotes; *c; ++c) SetTokenFactory(uchar(*c), m_strings.get());
        SetTokenFactory(0xC0, 0xFF, WordFactory());
        SetTokenFactory('_', WordFactory());
        if (m_row.ServerComments) {
            m_hashComments = IPtr<ITokenFactory>(new TVQBHashCommentFactory(this, CommentFactory()));
            SetTokenFactory('#', m_hashComments.get());
            SetTokenFactory('-', m_hashComments.get());
        }
    }

private:
    const TVQBDialectRow& m_row;
    // These two members keep the factories alive while the tokenizer uses the raw pointers handed
    // to SetTokenFactory.
    IPtr<ITokenFactory> m_strings;
    IPtr<ITokenFactory> m_hashComments;
};

// A name written bare starts with a plain letter (or "_" where the dialect takes it)
bool IsPlainFirst(QChar c) { return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')); }
// Narrower than what the tokenizer takes for a word: a name with é can be read bare but is written
// quoted.
bool IsPlainNext(QChar c) { return IsPlainFirst(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') || c == QLatin1Char('$'); }

}  // namespace

// The comparison is exact, so the caller has to pass upper case; "from" would not be found.
bool VQBIsClauseWord(const QString& upper) {
    static const QStringList words = {
        "SELECT", "FROM", "WHERE", "GROUP", "HAVING", "ORDER", "BY", "JOIN", "INNER", "LEFT", "RIGHT", "FULL", "OUTER",
        "CROSS", "NATURAL", "ON", "USING", "UNION", "INTERSECT", "EXCEPT", "MINUS", "PLAN", "FOR", "INTO", "LIMIT",
        "ROWS", "AS", "WITH", "WINDOW", "OFFSET", "FETCH", "ASC", "DESC", "ASCENDING", "DESCENDING", "AND", "OR", "NOT",
        "PROCEDURE", "LOCK", "FIRST", "SKIP", "TOP", "TO"};
    return words.contains(upper);
}

bool VQBIsOperatorWord(const QString& upper) {
    static const QStringList words = {"IS", "IN", "LIKE", "BETWEEN", "ESCAPE", "COLLATE", "THEN", "ELSE", "WHEN",
                                      "END", "CASE", "DIV", "MOD", "XOR", "REGEXP", "RLIKE", "SIMILAR",
                                      "CONTAINING", "STARTING", "SOUNDS", "NULL", "DISTINCT", "OVER", "INTERVAL",
                                      "ALL", "ANY", "SOME", "EXISTS", "UNIQUE", "SINGULAR", "PERCENT", "TIES"};
    return words.contains(upper);
}

TVQBSyntaxProvider::TVQBSyntaxProvider() : m_row(&kSQL92) {}
TVQBSyntaxProvider::TVQBSyntaxProvider(const TVQBDialectRow& row) : m_row(&row) {}
TVQBSyntaxProvider::~TVQBSyntaxProvider() = default;

bool TVQBSyntaxProvider::IsKeyword(const QString& word) const {
    if (m_row->KeywordSchema == stODBC) return IsSQLKeyword(word);
    return IsReservedKeyword(m_row->KeywordSchema, word);
}

bool TVQBSyntaxProvider::NeedsQuotes(const QString& name) const {
    if (name.isEmpty() || !(IsPlainFirst(name.front()) || (m_row->UnderscoreFirst && name.front() == QLatin1Char('_')))) return true;
    for (QChar c : name)
        if (!IsPlainNext(c)) return true;
    // Written bare, Customer would be folded to CUSTOMER and mean another object, so only a name
    // already in upper case may go without quotes.
    if (m_row->Case == TVQBIdentCase::Upper && name != name.toUpper()) return true;
    const QString upper = name.toUpper();
    // The word lists are asked with the upper-case form, so a column named order is quoted in the
    // dialects that do not fold as well.
    return VQBIsClauseWord(upper) || VQBIsOperatorWord(upper) || IsKeyword(name);
}

// Only the closing delimiter is doubled: with brackets x]y becomes [x]]y], while an inner "["
// stays single.
QString TVQBSyntaxProvider::Quote(const QString& name) const {
    const QString close = QString(QLatin1Char(m_row->QuoteClose));
    QString inner = name;
    inner.replace(close, close + close);
    return QLatin1Char(m_row->QuoteOpen) + inner + close;
}

QString TVQBSyntaxProvider::QuoteIfNeeded(const QString& name) const { return NeedsQuotes(name) ? Quote(name) : name; }

QString TVQBSyntaxProvider::FoldUnquoted(const QString& word) const {
    return m_row->Case == TVQBIdentCase::Upper ? word.toUpper() : word;
}

bool TVQBSyntaxProvider::IsQuoteStart(QChar c) const {
    if (c == QLatin1Char(m_row->QuoteOpen)) return true;
    for (const char* o = m_row->OtherQuotes; *o; ++o)
        if (c == QLatin1Char(*o)) return true;
    return false;
}

// The closing character follows from the first character and not from the row, so "a""b" gives a"b
// also where names are written in brackets. The last character is dropped without a look, which
// fits tokens that the word factory has completed.
QString TVQBSyntaxProvider::Unquote(const QString& delimited) const {
    if (delimited.size() < 2) return delimited;
    const QString close = QString(QLatin1Char(CloseOf(delimited.front().toLatin1())));
    QString inner = delimited.mid(1, delimited.size() - 2);
    inner.replace(close + close, close);
    return inner;
}

// Where names are folded the comparison is exact, so both must be in stored form already, through
// FoldUnquoted or Unquote. Elsewhere ABC and abc are the same name.
bool TVQBSyntaxProvider::SameName(const QString& a, const QString& b) const {
    return m_row->Case == TVQBIdentCase::Upper ? a == b : a.compare(b, Qt::CaseInsensitive) == 0;
}

// The operands a and b give CONCAT(a, b) without an operator and a || b with "||". Operands are
// not put in parentheses, so the caller has to add those they need.
QString TVQBSyntaxProvider::Concatenate(const QStringList& operands) const {
    if (*m_row->Concat == 0) return QStringLiteral("CONCAT(") + operands.join(QStringLiteral(", ")) + QLatin1Char(')');
    return operands.join(QLatin1Char(' ') + QLatin1String(m_row->Concat) + QLatin1Char(' '));
}

// The "?" is not tested here, so a dialect with an empty list gives false for it too.
bool TVQBSyntaxProvider::IsParamPrefix(QChar c) const {
    for (const char* p = m_row->ParamPrefixes; *p; ++p)
        if (c == QLatin1Char(*p)) return true;
    return false;
}

std::unique_ptr<TTokenizer> TVQBSyntaxProvider::CreateTokenizer(const QString& text) const {
    return TTokenizer::Create<TVQBTokenizer>(text, *m_row);
}

TacIBSyntaxProvider::TacIBSyntaxProvider() : TVQBSyntaxProvider(kInterBase) {}
TacFirebirdSyntaxProvider::TacFirebirdSyntaxProvider(TacFirebirdVersion version) : TVQBSyntaxProvider(kFirebird), m_version(version) {}
TacMYSQLSyntaxProvider::TacMYSQLSyntaxProvider() : TVQBSyntaxProvider(kMySQL) {}
void TacMYSQLSyntaxProvider::SetServerVerion(const QString& version) {
    static const QStringList known = {QStringLiteral("4.0"), QStringLiteral("4.1"), QStringLiteral("5.0"), QStringLiteral("5.1")};
    // Keeping to the four known texts lets the version hooks compare strings without parsing them:
    // "5.5" is stored as "5.0".
    m_version = known.contains(version) ? version : QStringLiteral("5.0");
}
TacMSSQLSyntaxProvider::TacMSSQLSyntaxProvider(TacMSSQLVersion version) : TVQBSyntaxProvider(kMSSQL), m_version(version) {}
TacOracleSyntaxProvider::TacOracleSyntaxProvider(TacOracleVersion version) : TVQBSyntaxProvider(kOracle), m_version(version) {}
