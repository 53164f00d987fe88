/*
 * Runs short inputs through the tokenizer kinds and compares type, value, line, column and byte
 * position of what comes out. Tokenize pulls tokens until the end token appears and turns them
 * into text with ShowToken; the table's expected tokens take the same route, so a mismatch prints
 * as readable lines. The remaining tests look at what the table can't show: which factory serves a
 * character, the shared end token, reuse of a tokenizer with new data, and failures on misuse. A
 * token belongs to whoever fetched it and has to be deleted, except for the end token.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestDialect.h"
#include "uSQLTokenizer.h"

using klrtest::MakeTokenizer;

namespace {

// Lines and columns start at 1, positions at 0. Columns count characters and positions count
// bytes: after one three-byte character the next token is at column 2, position 3.
struct Tok {
    const char* type;
    QByteArray value;
    int line;
    int column;
    int position;
};

// The end token isn't listed, so empty input expects an empty vector.
struct Case {
    const char* kind;  // "base", "SQL" or a dialect
    const char* what;
    QByteArray input;
    std::vector<Tok> tokens;
};

std::string ShowToken(const QString& type, const QByteArray& value, int line, int column, int position) {
    QByteArray v = value;
    // Line breaks are made visible on a copy, which keeps a token on one output line and tells a
    // CR LF from a lone LF.
    v.replace("\r", "\\r").replace("\n", "\\n");
    return QStringLiteral("%1 '%2' %3:%4@%5")
        .arg(type, QString::fromUtf8(v))
        .arg(line)
        .arg(column)
        .arg(position)
        .toStdString();
}

// Returns the tokens as text, so no token outlives the call and callers have nothing to free.
std::vector<std::string> Tokenize(const char* kind, const QByteArray& input) {
    auto tokenizer = MakeTokenizer(kind, input);
    std::vector<std::string> out;
    for (;;) {
        TToken* t = tokenizer->GetNextToken();
        // The test comes before the delete because the end token is shared by the tokenizers;
        // deleting it would leave the others with a dangling pointer.
        if (t->IsEndOfInput()) break;
        out.push_back(ShowToken(t->TokenType, t->GetValueBytes(), t->Line, t->Column, t->Position));
        delete t;
    }
    return out;
}

// These strings are compared with the TokenType that the tokens report, so they must match it
// letter for letter.
const char* W = "WORD";
const char* S = "SYMBOL";
const char* I = "INT";
const char* F = "FLOAT";
const char* Q = "QUOTED";
const char* C = "COMMENT";
const char* WH = "WHITE";
const char* ID = "IDENT";

// Several inputs recur under different kinds because the result depends on the kind: a
// double-quoted name is five tokens for SQL, one IDENT for InterBase and one QUOTED for Oracle.
// Positions follow the input, not the values: in "-- note\nSELECT" the comment's value has 9 bytes
// after its LF became CR LF, yet SELECT is at 8, where it stands in the input.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        // the plain tokenizer
        {"base", "empty input", "", {}},
        {"base", "longest symbol wins", "a<=b", {{W, "a", 1, 1, 0}, {S, "<=", 1, 2, 1}, {W, "b", 1, 4, 3}}},
        {"base", "look-ahead given back", "a<b", {{W, "a", 1, 1, 0}, {S, "<", 1, 2, 1}, {W, "b", 1, 3, 2}}},
        {"base", "second decimal point", "1.2.3", {{S, "1", 1, 1, 0}, {S, ".", 1, 2, 1}, {F, "2.3", 1, 3, 2}}},
        {"base", "two points in a row", "1..5",
         {{S, "1", 1, 1, 0}, {S, ".", 1, 2, 1}, {S, ".", 1, 3, 2}, {I, "5", 1, 4, 3}}},
        {"base", "trailing point is a float", "12.", {{F, "12.", 1, 1, 0}}},
        {"base", "minus between words", "a-b", {{W, "a", 1, 1, 0}, {S, "-", 1, 2, 1}, {W, "b", 1, 3, 2}}},
        {"base", "minus before digits", "3-1", {{I, "3", 1, 1, 0}, {I, "-1", 1, 2, 1}}},
        {"base", "doubled quote", "'it''s'", {{Q, "'it''s'", 1, 1, 0}}},
        {"base", "quote right after the opening one", "'''a' b",
         {{Q, "'''a'", 1, 1, 0}, {WH, " ", 1, 6, 5}, {W, "b", 1, 7, 6}}},
        {"base", "unterminated literal", "'open", {{Q, "'open", 1, 1, 0}}},
        {"base", "double quote is a literal", "\"x y\"", {{Q, "\"x y\"", 1, 1, 0}}},
        {"base", "CR LF", "ab\r\ncd", {{W, "ab", 1, 1, 0}, {WH, "\r\n", 1, 3, 2}, {W, "cd", 2, 1, 4}}},
        {"base", "lone CR only resets the column", "a\rb", {{W, "a", 1, 1, 0}, {WH, "\r", 1, 2, 1}, {W, "b", 1, 1, 2}}},
        {"base", "underscore does not start a word", "_ab", {{S, "_", 1, 1, 0}, {W, "ab", 1, 2, 1}}},
        {"base", "non-ASCII character starting a word", "\xC3\xA9" "a",
         {{S, "\xC3\xA9", 1, 1, 0}, {W, "a", 1, 2, 2}}},
        {"base", "non-ASCII character inside a word", "a\xC3\xA9 b",
         {{W, "a\xC3\xA9", 1, 1, 0}, {WH, " ", 1, 3, 3}, {W, "b", 1, 4, 4}}},
        {"base", "three-byte characters are whole symbols", "\xE6\x97\xA5\xE6\x9C\xAC",
         {{S, "\xE6\x97\xA5", 1, 1, 0}, {S, "\xE6\x9C\xAC", 1, 2, 3}}},
        {"base", "brace comment", "{x}y", {{C, "{x}", 1, 1, 0}, {W, "y", 1, 4, 3}}},
        {"base", "parenthesis-star comment", "(* c *)x", {{C, "(* c *)", 1, 1, 0}, {W, "x", 1, 8, 7}}},
        {"base", "double-slash comment leaves the break", "// c\r\nx",
         {{C, "// c", 1, 1, 0}, {WH, "\r\n", 1, 5, 4}, {W, "x", 2, 1, 6}}},
        {"base", "plain parenthesis", "(a", {{S, "(", 1, 1, 0}, {W, "a", 1, 2, 1}}},
        {"base", "plain slash", "a/b", {{W, "a", 1, 1, 0}, {S, "/", 1, 2, 1}, {W, "b", 1, 3, 2}}},
        {"base", "unterminated brace comment", "{ open", {{C, "{ open", 1, 1, 0}}},
        {"base", "unterminated parenthesis-star comment", "(* open *", {{C, "(* open *", 1, 1, 0}}},

        // the SQL tokenizer
        {"SQL", "line comment then CR LF", "-- note\r\nSELECT",
         {{C, "-- note\r\n", 1, 1, 0}, {W, "SELECT", 2, 1, 9}}},
        {"SQL", "line comment ended by LF gets CR LF", "-- note\nSELECT",
         {{C, "-- note\r\n", 1, 1, 0}, {W, "SELECT", 2, 1, 8}}},
        {"SQL", "line comment on the last line", "x -- last",
         {{W, "x", 1, 1, 0}, {WH, " ", 1, 2, 1}, {C, "-- last", 1, 3, 2}}},
        {"SQL", "block comment over two lines", "/* a\r\nb */c", {{C, "/* a\r\nb */", 1, 1, 0}, {W, "c", 2, 5, 10}}},
        {"SQL", "unterminated block comment", "/* open *", {{C, "/* open *", 1, 1, 0}}},
        {"SQL", "slash-star-slash does not close", "/*/ x", {{C, "/*/ x", 1, 1, 0}}},
        {"SQL", "assignment", "x:=1", {{W, "x", 1, 1, 0}, {S, ":=", 1, 2, 1}, {I, "1", 1, 4, 3}}},
        {"SQL", "negative number after a word", "a-1", {{W, "a", 1, 1, 0}, {I, "-1", 1, 2, 1}}},
        {"SQL", "minus with blanks", "a - b",
         {{W, "a", 1, 1, 0}, {WH, " ", 1, 2, 1}, {S, "-", 1, 3, 2}, {WH, " ", 1, 4, 3}, {W, "b", 1, 5, 4}}},
        {"SQL", "lone minus", "-", {{S, "-", 1, 1, 0}}},
        {"SQL", "division before a number", "a/2", {{W, "a", 1, 1, 0}, {S, "/", 1, 2, 1}, {I, "2", 1, 3, 2}}},
        {"SQL", "division before a float", "/2.5", {{S, "/", 1, 1, 0}, {F, "2.5", 1, 2, 1}}},
        {"SQL", "lone slash", "/", {{S, "/", 1, 1, 0}}},
        {"SQL", "double slash is no comment", "//x", {{S, "/", 1, 1, 0}, {S, "/", 1, 2, 1}, {W, "x", 1, 3, 2}}},
        {"SQL", "underscore does not start a word", "_ab", {{S, "_", 1, 1, 0}, {W, "ab", 1, 2, 1}}},
        {"SQL", "underscore inside a word", "a_b", {{W, "a_b", 1, 1, 0}}},
        {"SQL", "double-quoted name", "\"My Table\"",
         {{S, "\"", 1, 1, 0}, {W, "My", 1, 2, 1}, {WH, " ", 1, 4, 3}, {W, "Table", 1, 5, 4}, {S, "\"", 1, 10, 9}}},
        {"SQL", "braces are symbols", "{x}", {{S, "{", 1, 1, 0}, {W, "x", 1, 2, 1}, {S, "}", 1, 3, 2}}},
        {"SQL", "doubled quote", "'it''s'", {{Q, "'it''s'", 1, 1, 0}}},
        {"SQL", "multi-byte word", "a\xE6\x97\xA5\xE6\x9C\xAC x",
         {{W, "a\xE6\x97\xA5\xE6\x9C\xAC", 1, 1, 0}, {WH, " ", 1, 4, 7}, {W, "x", 1, 5, 8}}},
        {"SQL", "non-ASCII character starting a word", "\xC3\xA4" "b", {{S, "\xC3\xA4", 1, 1, 0}, {W, "b", 1, 2, 2}}},

        // the dialects: a double-quoted name, and what each dialect adds
        {"InterBase", "double-quoted name", "\"My Table\".ID",
         {{ID, "\"My Table\"", 1, 1, 0}, {S, ".", 1, 11, 10}, {W, "ID", 1, 12, 11}}},
        {"InterBase", "unterminated identifier gets its quote", "\"abc", {{ID, "\"abc\"", 1, 1, 0}}},
        {"InterBase", "single quotes stay a literal", "'a\"b'", {{Q, "'a\"b'", 1, 1, 0}}},
        {"Firebird", "double-quoted name", "\"My Table\".ID",
         {{ID, "\"My Table\"", 1, 1, 0}, {S, ".", 1, 11, 10}, {W, "ID", 1, 12, 11}}},
        {"Firebird", "colon starts a word", ":var=1", {{W, ":var", 1, 1, 0}, {S, "=", 1, 5, 4}, {I, "1", 1, 6, 5}}},
        {"MSSQL", "double-quoted name is a literal", "\"Order Details\"", {{Q, "\"Order Details\"", 1, 1, 0}}},
        {"MSSQL", "bracketed name", "[Order Details].x",
         {{ID, "[Order Details]", 1, 1, 0}, {S, ".", 1, 16, 15}, {W, "x", 1, 17, 16}}},
        {"MSSQL", "unterminated bracket", "[a b", {{ID, "[a b]", 1, 1, 0}}},
        {"Oracle", "double-quoted name is a literal", "\"My Table\".ID",
         {{Q, "\"My Table\"", 1, 1, 0}, {S, ".", 1, 11, 10}, {W, "ID", 1, 12, 11}}},
        {"MySQL", "back ticks and double quotes", "SELECT `my col` FROM \"t\"",
         {{W, "SELECT", 1, 1, 0},
          {WH, " ", 1, 7, 6},
          {ID, "`my col`", 1, 8, 7},
          {WH, " ", 1, 16, 15},
          {W, "FROM", 1, 17, 16},
          {WH, " ", 1, 21, 20},
          {ID, "\"t\"", 1, 22, 21}}},
        {"MySQL", "each delimiter ends only itself", "`a\"b`\"c`d\"",
         {{ID, "`a\"b`", 1, 1, 0}, {ID, "\"c`d\"", 1, 6, 5}}},
        {"MySQL", "identifier over a line break", "`a\nb` c", {{ID, "`a\nb`", 1, 1, 0}, {WH, " ", 2, 3, 5}, {W, "c", 2, 4, 6}}},
        {"MySQL", "unterminated back tick", "`open", {{ID, "`open`", 1, 1, 0}}},
        {"MySQL", "hash is a symbol", "#x", {{S, "#", 1, 1, 0}, {W, "x", 1, 2, 1}}},
        {"NexusDB", "double-quoted name", "\"MY.TABLE x\"", {{ID, "\"MY.TABLE x\"", 1, 1, 0}}},
        {"NexusDB", "underscore starts a word", "select _a",
         {{W, "select", 1, 1, 0}, {WH, " ", 1, 7, 6}, {W, "_a", 1, 8, 7}}},
        {"NexusDB", "double-slash line comment", "x // note\r\ny",
         {{W, "x", 1, 1, 0}, {WH, " ", 1, 2, 1}, {C, "// note\r\n", 1, 3, 2}, {W, "y", 2, 1, 11}}},
        {"NexusDB", "slash between words", "a/b", {{W, "a", 1, 1, 0}, {S, "/", 1, 2, 1}, {W, "b", 1, 3, 2}}},
        {"NexusDB", "block and dash comments still work", "/* c */--d",
         {{C, "/* c */", 1, 1, 0}, {C, "--d", 1, 8, 7}}},
    };
    return cases;
}

// EXPECT_EQ lets the loop go on after a mismatch, so one run reports all failing rows, each with
// its kind and description.
TEST(Tokenizer, TableOfCases) {
    for (const Case& c : Cases()) {
        // Expected tokens go through ShowToken as well; a change to its format therefore affects
        // both sides alike.
        std::vector<std::string> expected;
        for (const Tok& t : c.tokens)
            expected.push_back(ShowToken(QString::fromLatin1(t.type), t.value, t.line, t.column, t.position));
        EXPECT_EQ(Tokenize(c.kind, c.input), expected) << c.kind << ": " << c.what;
    }
}

// The end token is one object for all tokenizers, whatever their kind, and asking again after the
// end returns it again. Its line, column and position are -1, so code must check IsEndOfInput
// before using them as a place in the text.
TEST(Tokenizer, EndOfInputTokenIsSharedAndFixed) {
    auto tokenizer = MakeTokenizer("SQL", "a");
    TToken* a = tokenizer->GetNextToken();
    // An ordinary token is the caller's to free, unlike the two end tokens fetched next.
    delete a;
    TToken* eof1 = tokenizer->GetNextToken();
    TToken* eof2 = tokenizer->GetNextToken();
    auto other = MakeTokenizer("base", "");
    EXPECT_EQ(eof1, eof2);
    EXPECT_EQ(eof1, other->GetNextToken());
    EXPECT_EQ(eof1, TToken::EndOfInput());
    EXPECT_EQ(eof1->TokenType, QStringLiteral("EOF"));
    EXPECT_TRUE(eof1->Value.empty());
    EXPECT_EQ(eof1->Line, -1);
    EXPECT_EQ(eof1->Column, -1);
    EXPECT_EQ(eof1->Position, -1);
}

// A C++ base constructor can't reach a subclass's overrides, so this checks that a finished
// tokenizer really has the factories of its own kind. A factory of another type makes the
// dynamic_cast yield null and fails the expectation.
TEST(Tokenizer, ConstructionRunsTheSubclassesFactories) {
    auto nexus = MakeTokenizer("NexusDB", "");
    EXPECT_NE(dynamic_cast<klrtest::TDialectWordFactory*>(nexus->WordFactory()), nullptr);
    EXPECT_NE(dynamic_cast<klrtest::TDialectCommentFactory*>(nexus->CommentFactory()), nullptr);
    // the word factory's first characters are bound after the whole chain has run
    EXPECT_EQ(nexus->TokenFactory('_'), nexus->WordFactory());
    // In this dialect the word factory also reads double-quoted names, which is how "MY.TABLE x"
    // comes out as a single IDENT in the table above.
    EXPECT_EQ(nexus->TokenFactory('"'), nexus->WordFactory());

    auto sql = MakeTokenizer("SQL", "");
    EXPECT_NE(dynamic_cast<TSQLCommentFactory*>(sql->CommentFactory()), nullptr);
    // A slash may open a block comment, so it goes to the comment factory, which must also deliver
    // the plain "/" of "a/2".
    EXPECT_EQ(sql->TokenFactory('/'), sql->CommentFactory());
    // With the quote bound to the symbol factory, "My Table" falls apart into quote, word, blank,
    // word and quote.
    EXPECT_EQ(sql->TokenFactory('"'), sql->GetSymbolFactory());

    auto base = MakeTokenizer("base", "");
    EXPECT_NE(dynamic_cast<TBraceComment*>(base->CommentFactory()), nullptr);
    // The same character starts a literal here, so "x y" in double quotes stays one QUOTED token.
    EXPECT_EQ(base->TokenFactory('"'), base->QuotedFactory());
}

// The exceptions are caught by hand because EXPECT_THROW would check the type but not the message.
// FAIL covers the case where nothing is thrown and leaves the test at once.
TEST(Tokenizer, AssertionsOnMisuse) {
    try {
        // An empty pointer stands for the absent stream; the failure must come while building, not
        // at the first GetNextToken.
        TTokenizer::Create<TSQLTokenizer>(std::unique_ptr<TTokenStream>());
        FAIL() << "a tokenizer without a stream was built";
    } catch (const EAssertionFailed& e) {
        EXPECT_TRUE(e.Message().startsWith("No data available - was the right constructor used to create the object?"))
            << e.Message().toStdString();
    }
    try {
        TNumberFactory factory(nullptr);
        FAIL() << "a factory without a tokenizer was built";
    } catch (const EAssertionFailed& e) {
        // Only the start of the message is compared, so the text after it may change without
        // breaking the test.
        EXPECT_TRUE(e.Message().startsWith("Assertion failure")) << e.Message().toStdString();
    }
}

// New data must reset line, column and position but keep the factories already set up.
TEST(Tokenizer, SetCurrentDataStartsOverWithTheSameTable) {
    auto tokenizer = MakeTokenizer("InterBase", "a\r\nb");
    for (TToken* t = tokenizer->GetNextToken(); !t->IsEndOfInput(); t = tokenizer->GetNextToken()) delete t;
    ITokenFactory* words = tokenizer->WordFactory();
    tokenizer->SetCurrentData(QStringLiteral("\"x\""));
    // The new input isn't empty, so this is an ordinary token that the unique_ptr may own, not the
    // shared end token.
    std::unique_ptr<TToken> t(tokenizer->GetNextToken());
    EXPECT_EQ(t->TokenType, TokenTypes::Ident);
    EXPECT_EQ(t->Line, 1);
    EXPECT_EQ(t->Column, 1);
    EXPECT_EQ(t->Position, 0);
    // The same pointer as before means the word factory was kept, not replaced by another.
    EXPECT_EQ(tokenizer->WordFactory(), words);
}

// A symbol can be added to a tokenizer that is already built, and a longer one must not hide a
// shorter one with the same beginning.
TEST(Tokenizer, MultiCharacterSymbolsOfAnyLength) {
    auto tokenizer = MakeTokenizer("SQL", "a<=>b<=c");
    // "<=>" extends "<=". At "<=c" the third character doesn't fit, so the tokenizer has to fall
    // back to "<=" and leave the c for the next word.
    tokenizer->SymbolFactory()->AddMultiCharacterSymbol("<=>");
    std::vector<QByteArray> values;
    for (TToken* t = tokenizer->GetNextToken(); !t->IsEndOfInput(); t = tokenizer->GetNextToken()) {
        values.push_back(t->GetValueBytes());
        delete t;
    }
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(values, (std::vector<QByteArray>{"a", "<=>", "b", "<=", "c"}));
}

// The last argument switches case sensitivity on. The accented letter shows that folding works on
// characters: changing only ASCII letters would leave it in lower case and the comparison would
// fail.
TEST(Token, Comparisons) {
    TToken t("S\xC3\xA4lect", 1, 1, 0, QStringLiteral("WORD"));
    EXPECT_EQ(t.GetValue(), QString::fromUtf8("S\xC3\xA4lect"));
    EXPECT_EQ(t.GetValueUpperCase(), QString::fromUtf8("S\xC3\x84LECT"));
    EXPECT_TRUE(t.EqualTo(QString::fromUtf8("s\xC3\x84LECT"), false));
    EXPECT_FALSE(t.EqualTo(QString::fromUtf8("s\xC3\x84LECT"), true));
    EXPECT_TRUE(t.EqualTo(QString::fromUtf8("S\xC3\xA4lect"), true));
    EXPECT_TRUE(t.EqualToAny({"from", QString::fromUtf8("S\xC3\x84LECT")}, false));
    EXPECT_FALSE(t.EqualToAny({"from", "where"}, false));
    // An empty list of candidates matches nothing.
    EXPECT_FALSE(t.EqualToAny({}, false));
}

}  // namespace
