// The MySQL tokenizer: backquoted and double-quoted names, literals with backslash escapes, and
// the dialects that must not change with it.
#include <gtest/gtest.h>

#include <vector>
#include <memory>
#include <ostream>

#include "uMySQLTokenizer.h"
#include "uSQLTokenizer.h"

namespace {

// Runs SQL texts through a tokenizer class and compares what comes out, blanks left aside, with
// hand-written lists of type, text and line. Tokens drains the tokenizer into Tok values, and the
// one-letter builders make the expected ones. A table of texts pins down the MySQL reading, and a
// second test feeds the standard tokenizer texts that it has to read differently.
struct Tok {
    QString type, value;
    int line = 0;
    bool operator==(const Tok& o) const { return type == o.type && value == o.value && line == o.line; }
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Tok;
// without it a failure would show raw bytes.
void PrintTo(const Tok& t, std::ostream* os) { *os << t.type.toStdString() << ":" << t.value.toStdString() << "@" << t.line; }

template <class T>
std::vector<Tok> Tokens(const QString& text) {
    std::unique_ptr<T> tokenizer = TTokenizer::Create<T>(text);
    std::vector<Tok> out;
    for (;;) {
        TToken* t = tokenizer->GetNextToken();
        if (t->IsEndOfInput()) break;
        // White tokens are dropped here but still deleted below, so the expected lists never
        // mention blanks.
        if (t->GetTokenType() != TokenTypes::White) out.push_back({t->GetTokenType(), t->GetValue(), t->Line});
        delete t;
    }
    return out;
}

Tok W(const char* v, int line = 1) { return {QStringLiteral("WORD"), QString::fromUtf8(v), line}; }
Tok I(const char* v, int line = 1) { return {QStringLiteral("IDENT"), QString::fromUtf8(v), line}; }
Tok Q(const char* v, int line = 1) { return {QStringLiteral("QUOTED"), QString::fromUtf8(v), line}; }
Tok S(const char* v, int line = 1) { return {QStringLiteral("SYMBOL"), QString::fromUtf8(v), line}; }
Tok C(const char* v, int line = 1) { return {QStringLiteral("COMMENT"), QString::fromUtf8(v), line}; }

}  // namespace

TEST(MySQLTokenizer, NamesLiteralsAndCommentsOfTheDialect) {
    struct Case {
        const char* text;
        std::vector<Tok> tokens;
    };
    const Case cases[] = {
        {"SELECT `my col` FROM \"t\"", {W("SELECT"), I("`my col`"), W("FROM"), I("\"t\"")}},
        {"'it''s' x", {Q("'it''s'"), W("x")}},
        {"'it\\'s' x", {Q("'it\\'s'"), W("x")}},
        {"'a\\\\' b", {Q("'a\\\\'"), W("b")}},
        {"`a\"b` \"c`d\"", {I("`a\"b`"), I("\"c`d\"")}},
        {"`a``b` c", {I("`a``b`"), W("c")}},
        {"````", {I("````")}},
        {"\"a\"\"b\"", {I("\"a\"\"b\"")}},
        {"x `unterminated", {W("x"), I("`unterminated`")}},
        {"`a\nb` c", {I("`a\nb`"), W("c", 2)}},
        {"`Zürich` x", {I("`Zürich`"), W("x")}},
        {"# not a comment", {S("#"), W("not"), W("a"), W("comment")}},
        {"-- line\n/* block */ y := 1", {C("-- line\r\n"), C("/* block */", 2), W("y", 2), S(":=", 2), {QStringLiteral("INT"), QStringLiteral("1"), 2}}},
        {"'unterminated \\' x", {Q("'unterminated \\' x")}},
    };
    for (const Case& c : cases) EXPECT_EQ(Tokens<TMySQLTokenizer>(QString::fromUtf8(c.text)), c.tokens) << c.text;
}

TEST(MySQLTokenizer, OtherDialectsKeepTheirReading) {
    // The standard SQL tokenizer: double quotes delimit literals, a backslash is plain text and a
    // doubled delimiter is no name
    EXPECT_EQ(Tokens<TSQLTokenizer>(QStringLiteral("'a\\' b'")), (std::vector<Tok>{Q("'a\\'"), W("b"), Q("'")}));
    // The backquote is a symbol of its own here, so one MySQL name becomes three tokens.
    EXPECT_EQ(Tokens<TSQLTokenizer>(QStringLiteral("`a`")), (std::vector<Tok>{S("`"), W("a"), S("`")}));
}
