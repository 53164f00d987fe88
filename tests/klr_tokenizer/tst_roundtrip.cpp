// For valid UTF-8 scripts with CR LF line breaks the token values concatenate to the input; the
// only change allowed is the end character an unterminated delimited identifier gets at the end.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "TestDialect.h"
#include "TokenCheck.h"

namespace {

// Fragments are valid UTF-8 and break their lines with CR LF. A line comment ended by a lone LF
// would come back with CR LF, so the joined values would no longer equal the script.
const std::vector<QByteArray>& Fragments() {
    // A hex escape takes in every hex digit that follows, so literals such as "\xC3\xA9" "1" are
    // split to keep the next character out of the escape.
    static const std::vector<QByteArray> f = {
        "SELECT", "from", "x1", "a_b", "_tmp", "T$1", "tbl.col", "12", "3.25", "-7", "0.", "1.2.3", "1..5",
        "'it''s'", "''", "'a\"b'", "'multi\r\nline'", "/* block\r\n comment */", "/**/", "-- line comment\r\n",
        "// note\r\n", "{ brace }", "(* star *)", "(", ")", ",", ";", "<=", ">=", "<>", "!=", "||", ":=", "=",
        "+", "*", "/", "-", "a - b", "x/2", "a-1", ":var", "#", "@", "?", "G\xC3\xB6\xC3\x9F" "e",
        "\xE5\x90\x8D\xE5\x89\x8D", "\xC3\xB1", "\xC3\xA9" "1", "\xF0\x9F\x98\x80", "\"My Table\"",
        "[Order Details]", "`my col`", "\"a.b c\"", "\t", "  ", "\r\n", "\r\n\r\n",
    };
    return f;
}

// The empty separator lets neighbours fuse into other tokens: "-" followed by "-7" becomes "--7",
// a line comment for the SQL tokenizer.
QByteArray Script(std::mt19937& rng, int fragments) {
    static const char* const separators[] = {"", " ", "\r\n", "  ", "\t"};
    // Both bounds are inclusive, hence size() - 1 here and 4 for the five separators.
    std::uniform_int_distribution<size_t> pick(0, Fragments().size() - 1);
    std::uniform_int_distribution<int> sep(0, 4);
    QByteArray s;
    for (int i = 0; i < fragments; ++i) {
        s += Fragments()[pick(rng)];
        s += separators[sep(rng)];
    }
    return s;
}

void CheckRoundTrip(const char* kind, const QByteArray& script) {
    auto tokenizer = klrtest::MakeTokenizer(kind, script);
    TTokenString tokens(*tokenizer, {});
    QByteArray joined;
    for (const TToken* t : tokens) joined += t->GetValueBytes();
    if (joined != script) {
        ASSERT_FALSE(tokens.IsEmpty()) << kind;
        const TToken* last = tokens.Get(tokens.Count() - 1);
        EXPECT_EQ(last->TokenType, TokenTypes::Ident) << kind << ": values differ from the input\n" << script.constData();
        // Only one extra byte is accepted, the last of the final token: "abc without its closing
        // quote may come back as "abc" and nothing else.
        EXPECT_EQ(joined, script + last->GetValueBytes().right(1)) << kind;
    }
    // The list has already read the first tokenizer to its end, so the position check needs a
    // fresh one.
    auto again = klrtest::MakeTokenizer(kind, script);
    EXPECT_EQ(klrtest::CheckTokens(script, *again), QString()) << kind << "\n" << script.constData();
}

TEST(RoundTrip, ValuesConcatenateToTheInput) {
    std::mt19937 rng(20240517);
    // Lengths run from 1 to 120 fragments, twice in full and then from 1 to 60.
    for (int n = 0; n < 300; ++n) {
        const QByteArray script = Script(rng, 1 + n % 120);
        ASSERT_TRUE(klrtest::IsValidUtf8(script));
        for (const char* kind : klrtest::TokenizerKinds()) {
            CheckRoundTrip(kind, script);
            // A fatal assertion in CheckRoundTrip leaves only that function, so the loop has to
            // stop itself.
            if (HasFailure()) return;
        }
    }
}

TEST(RoundTrip, ProcedureScript) {
    const QByteArray script =
        "SET TERM ^ ;\r\n"
        "CREATE PROCEDURE \"Get Orders\" (A_ID INTEGER)\r\n"
        "RETURNS (TOTAL NUMERIC(15, 2))\r\n"
        "AS\r\n"
        "DECLARE VARIABLE v_name VARCHAR(40) = 'O''Brien';\r\n"
        "BEGIN\r\n"
        "  /* sum of the orders,\r\n     \xE2\x82\xAC only */\r\n"
        "  SELECT SUM(o.amount) / 100.0 FROM orders o WHERE o.cust_id = :A_ID\r\n"
        "    AND o.note <> '' -- skip empty notes\r\n"
        "  INTO :TOTAL;\r\n"
        "  IF (TOTAL >= -1.5) THEN SUSPEND;\r\n"
        "END^\r\n"
        "SET TERM ; ^\r\n"
        "-- last line without a break";
    for (const char* kind : klrtest::TokenizerKinds()) CheckRoundTrip(kind, script);
}

}  // namespace
