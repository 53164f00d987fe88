// The InterBase SQL tokenizer: double-quoted identifiers as one "IDENT" token, single-quoted
// strings as before, a missing closing quote added, tokens covering the input in order.
#include <gtest/gtest.h>

#include <memory>

#include "KlrTokenDump.h"
#include "uIBTokenizer.h"

#include "KlrQStringPrint.h"

namespace {

QString Tokens(const QString& text, QByteArray* joined = nullptr) { return klrtest::TokenDump<TIBSQLTokenizer>(text, joined); }

struct TTokCase {
    const char* Text;
    const char* Tokens;
};

TEST(IBTokenizer, DoubleQuotedNamesAreIdentifiers) {
    const std::vector<TTokCase> cases = {
        {"select \"My Table\".ID", "WORD:select|IDENT:\"My Table\"|SYMBOL:.|WORD:ID"},
        {"'it''s' \"x\"", "QUOTED:'it''s'|IDENT:\"x\""},
        {"select \"Ötzi Tab\" from T", "WORD:select|IDENT:\"Ötzi Tab\"|WORD:from|WORD:T"},
        // The closing quote ends the identifier; a doubled quote makes two adjacent identifiers
        {"\"a\"\"b\"", "IDENT:\"a\"|IDENT:\"b\""},
        {"select \"open rest", "WORD:select|IDENT:\"open rest\""},
        {"\"", "IDENT:\"\""},
    };
    for (const TTokCase& c : cases) EXPECT_EQ(Tokens(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Tokens)) << c.Text;
}

// A line comment's value ends in CR LF whatever the break was, so the text here uses CR LF
TEST(IBTokenizer, TokensCoverTheInputInOrder) {
    const QString text = QStringLiteral("select \"A B\", 'x' -- c\r\n/* d */ from \"T\" where a.b = 1.5");
    QByteArray joined;
    Tokens(text, &joined);
    EXPECT_EQ(QString::fromUtf8(joined), text);
}

}  // namespace
