// The SQL text helpers with their dialect settings: the extra plain characters of a name, "#"
// line comments and backslash escapes inside quoted text; the standard form is the default.
#include <gtest/gtest.h>

#include "uSQLText.h"

namespace {
// A dialect with "#" and "@" in plain names, "#" comments and backslash escapes
const TSQLTextDialect kHashDialect{QStringLiteral("#@"), true, true};
}  // namespace

TEST(SQLText, PlainNameCharactersFollowTheDialect) {
    const struct {
        const char* name;
        bool standard;  // HasExtraOrdinaryCharacters in the standard form
        bool hash;      // and with "#" and "@" as plain characters
    } cases[] = {{"EMP_NO$1", false, false}, {"EMP#NO", true, false}, {"A@B", true, false},
                 {"A B", true, true},        {"Zürich", true, true},  {"", false, false}};
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(HasExtraOrdinaryCharacters(name), c.standard) << c.name;
        EXPECT_EQ(HasExtraOrdinaryCharacters(name, kHashDialect), c.hash) << c.name;
    }
    EXPECT_TRUE(StartsWithAlpha(QStringLiteral("   ")));
    EXPECT_FALSE(StartsWithAlpha(QStringLiteral("#A")));
}

TEST(SQLText, CommentsAndQuotesFollowTheDialect) {
    const struct {
        const char* text;
        int standard;
        int hash;
    } cases[] = {
        // "#" starts a comment only in the hash dialect
        {"# BEGIN\nBEGIN x", 3, 9},
        // a backslash escapes the quote only in the hash dialect
        {"'a\\' BEGIN ' BEGIN x", 6, 14},
        {"\"a\\\" BEGIN \" BEGIN x", 6, 14},
        // comments and quotes both dialects know
        {"-- BEGIN\n/* BEGIN */ 'BEGIN ' BEGIN x", 31, 31},
        {"no word here", -1, -1},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(FindFirstNonCommentOccurence(text, QStringLiteral("BEGIN")), c.standard) << c.text;
        EXPECT_EQ(FindFirstNonCommentOccurence(text, QStringLiteral("begin"), kHashDialect), c.hash) << c.text;
    }
    // The whole-word search passes over a word inside a longer name in both dialects
    EXPECT_EQ(FindFirstNonCommentWord(QStringLiteral("V_BEGIN = 1; # BEGIN\nBEGIN x"), QStringLiteral("BEGIN"), kHashDialect), 22);
    EXPECT_EQ(FindFirstNonCommentWord(QStringLiteral("V_BEGIN = 1; # BEGIN\nBEGIN x"), QStringLiteral("BEGIN")), 16);
}

TEST(SQLText, NamesStartingWithTheSpecialPlainCharacters) {
    EXPECT_TRUE(StartsWithNonDelimitedSpecial(QString()));
    for (const char* name : {"#t", "@v", "_x"}) EXPECT_TRUE(StartsWithNonDelimitedSpecial(QString::fromLatin1(name))) << name;
    for (const char* name : {"$a", "1a", "a", " _"}) EXPECT_FALSE(StartsWithNonDelimitedSpecial(QString::fromLatin1(name))) << name;
}

TEST(SQLText, ReplacesTheFirstOccurrenceOutsideCommentsOnly) {
    const struct {
        const char* text;
        const char* expected;  // nullptr: unchanged, nothing replaced
    } cases[] = {
        {"/* CREATE */ CREATE PROCEDURE p", "/* CREATE */ ALTER PROCEDURE p"},
        {"create proc a create proc b", "ALTER proc a create proc b"},
        {"-- CREATE x\n'CREATE ' \"CREATE \" x", nullptr},
        // the word at the very end has no delimiter after it
        {"x CREATE", nullptr},
        {"CREATEX (CREATE(", "CREATEX (ALTER("},
    };
    for (const auto& c : cases) {
        QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(ReplaceFirstNonCommentOccurence(text, QStringLiteral("CREATE"), QStringLiteral("ALTER")), c.expected != nullptr)
            << c.text;
        EXPECT_EQ(text, QString::fromUtf8(c.expected ? c.expected : c.text)) << c.text;
    }
}
