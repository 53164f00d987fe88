/*
 * Fills token lists from short texts and checks what they answer about text, phrases and caret
 * positions. The Tokens helper builds a tokenizer, lets the list read it to the end and hands back
 * the list alone. The options decide which tokens are kept, and with them the indexes that the
 * searches return. The last test covers changes to a list, which takes over the tokens given to it
 * and refuses the shared end token.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TestDialect.h"
#include "uSQLTokenizer.h"

using klrtest::MakeTokenizer;

namespace {

std::unique_ptr<TTokenString> Tokens(const QByteArray& text, TTokenStringOptions options,
                                     const char* kind = "SQL") {
    // The tokenizer is destroyed on return, so the list must have read all it needs in its
    // constructor.
    auto tokenizer = MakeTokenizer(kind, text);
    return std::make_unique<TTokenString>(*tokenizer, options);
}

TEST(TokenString, EmptyInputGivesAnEmptyList) {
    auto list = Tokens("", {});
    EXPECT_EQ(list->Count(), 0);
    EXPECT_TRUE(list->AsString().isEmpty());
    EXPECT_EQ(list->TokenIndexAtPos(QPoint(1, 1)), -1);
    EXPECT_EQ(list->TokenAtPos(QPoint(1, 1)), nullptr);
}

TEST(TokenString, OptionsDropWhiteSpaceAndComments) {
    const QByteArray text = "select /* c */ a,\r\n  b -- x\r\nfrom t";
    auto all = Tokens(text, {});
    EXPECT_EQ(all->AsString(), QString::fromUtf8(text));

    // Once white space is dropped, AsString puts one blank between tokens, hence "a ," with a gap.
    // The CR LF still seen is part of the line comment's value.
    auto noWhite = Tokens(text, {tsoSkipWhitespace});
    EXPECT_EQ(noWhite->AsString(), QStringLiteral("select /* c */ a , b -- x\r\n from t"));

    auto neither = Tokens(text, {tsoSkipWhitespace, tsoSkipComment});
    QStringList values;
    for (TToken* t : *neither) {
        EXPECT_FALSE(t->IsEndOfInput());
        values << t->GetValue();
    }
    EXPECT_EQ(values, QStringList({"select", "a", ",", "b", "from", "t"}));
    EXPECT_EQ(neither->AsString(), QStringLiteral("select a , b from t"));

    // White space is kept here, so values are joined as they are: two blanks remain where the
    // block comment stood, and the break after b goes with its comment.
    auto noComment = Tokens(text, {tsoSkipComment});
    EXPECT_EQ(noComment->AsString(), QStringLiteral("select  a,\r\n  b from t"));
}

TEST(TokenString, HoldsPhrase) {
    auto list = Tokens("insert into T values", {tsoSkipWhitespace});
    EXPECT_TRUE(list->HoldsPhrase(0, {"INSERT", "INTO"}, false));
    EXPECT_FALSE(list->HoldsPhrase(0, {"INSERT", "INTO"}, true));
    EXPECT_TRUE(list->HoldsPhrase(0, {"insert", "into"}, true));
    EXPECT_TRUE(list->HoldsPhrase(2, {"t", "VALUES"}, false));
    EXPECT_FALSE(list->HoldsPhrase(3, {"values", "x"}, false));  // the list ends first
    // The phrase must start exactly at the given index; there is no search, and index 1 holds
    // "into".
    EXPECT_FALSE(list->HoldsPhrase(1, {"insert"}, false));
    EXPECT_FALSE(list->HoldsPhrase(9, {"x"}, false));
    EXPECT_FALSE(list->HoldsPhrase(-1, {"x"}, false));
    try {
        // An empty phrase is a caller's error and asserts, while an index out of range merely
        // gives false.
        list->HoldsPhrase(0, {}, false);
        FAIL() << "an empty phrase was accepted";
    } catch (const EAssertionFailed& e) {
        EXPECT_TRUE(e.Message().startsWith("Assertion failure")) << e.Message().toStdString();
    }
}

TEST(TokenString, TokenIndexFor) {
    auto list = Tokens("select a from b where a = 1", {tsoSkipWhitespace});
    EXPECT_EQ(list->TokenIndexFor("A", 0, false), 1);
    // The search includes its start index and moves forward: from 2 it passes "from", "b" and
    // "where" and finds the second "a" at 5.
    EXPECT_EQ(list->TokenIndexFor("A", 2, false), 5);
    EXPECT_EQ(list->TokenIndexFor("A", 0, true), -1);
    EXPECT_EQ(list->TokenIndexFor("a", 0, true), 1);
    EXPECT_EQ(list->TokenIndexFor("missing", 0, false), -1);
    // The list has 8 tokens, so 8 is just past the end; like -1 it gives no match instead of being
    // moved into range.
    EXPECT_EQ(list->TokenIndexFor("a", 8, false), -1);
    EXPECT_EQ(list->TokenIndexFor("a", -1, false), -1);
}

// The answer is the last token that starts left of the caret on its line. Failing that, it is a
// token starting exactly at the caret, then the last token of an earlier line, and -1 if there is
// none.
TEST(TokenString, TokenIndexAtPos) {
    // line 1: "select ab, c"   line 2: "from t"   line 3: empty   line 4: "  where"   line 5: empty
    auto list = Tokens("select ab, c\r\nfrom t\r\n\r\n  where\r\n", {tsoSkipWhitespace});
    ASSERT_EQ(list->Count(), 7);  // select ab , c from t where
    struct {
        int x, y, index;
        const char* why;
    } cases[] = {
        {1, 1, 0, "caret at the start of the first word"},
        {7, 1, 0, "caret right after a word gives that word"},
        {8, 1, 0, "caret at the start of a word gives the one before"},
        {9, 1, 1, "caret inside a word"},
        {10, 1, 1, "caret right after ab"},
        {11, 1, 2, "caret right after the comma"},
        {40, 1, 3, "caret far to the right of the last token of the line"},
        {1, 2, 4, "token starting exactly at the caret"},
        {1, 3, 5, "empty line gives the last token of an earlier line"},
        {2, 4, 5, "caret before the first token of its line"},
        {3, 4, 6, "first token of the line starts at the caret"},
        {1, 5, 6, "caret on an empty line after the last token"},
        {1, 99, 6, "caret below the text"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(list->TokenIndexAtPos(QPoint(c.x, c.y)), c.index) << c.why;
        // Get throws for -1, so positions without a token are checked separately below.
        EXPECT_EQ(list->TokenAtPos(QPoint(c.x, c.y)), list->Get(c.index)) << c.why;
    }
    auto late = Tokens("\r\n  x", {tsoSkipWhitespace});
    EXPECT_EQ(late->TokenIndexAtPos(QPoint(1, 1)), -1);  // no token before the caret
    EXPECT_EQ(late->TokenIndexAtPos(QPoint(1, 2)), -1);
    EXPECT_EQ(late->TokenAtPos(QPoint(1, 2)), nullptr);
}

TEST(TokenString, OwnershipAndIndexChecks) {
    auto list = Tokens("a b c", {tsoSkipWhitespace});
    list->RemoveLastToken();
    EXPECT_EQ(list->AsString(), QStringLiteral("a b"));
    list->Put(0, new TToken("z", 1, 1, 0, QStringLiteral("WORD")));
    list->Add(new TToken("y", 5, 1, 4, QStringLiteral("WORD")));
    EXPECT_EQ(list->AsString(), QStringLiteral("z b y"));
    EXPECT_THROW(list->Get(3), EListError);
    EXPECT_THROW(list->Get(-1), EListError);
    // Accepting the end token would make the list an owner of an object that all tokenizers share.
    EXPECT_THROW(list->Add(TToken::EndOfInput()), EAssertionFailed);
    EXPECT_THROW(list->Put(0, TToken::EndOfInput()), EAssertionFailed);
    // Exactly three removals empty the list, which shows that the refused Add left nothing behind.
    list->RemoveLastToken();
    list->RemoveLastToken();
    list->RemoveLastToken();
    EXPECT_THROW(list->RemoveLastToken(), EListError);
    EXPECT_EQ(list->Count(), 0);
}

}  // namespace
