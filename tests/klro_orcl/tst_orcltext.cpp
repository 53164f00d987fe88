// The search and replacement of a word in PL/SQL source outside comments and quoted text (the
// shared helpers with the Oracle dialect), and the dialect's tokenizer.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "uORCLTokenizer.h"
#include "uORCLModule.h"

using namespace klrorcl;

namespace {

struct OrclTok {
    QString type, value;
    bool operator==(const OrclTok& o) const { return type == o.type && value == o.value; }
};
void PrintTo(const OrclTok& t, std::ostream* os) { *os << t.type.toStdString() << ":" << t.value.toStdString(); }

template <class Tokenizer = TOracleSQLTokenizer>
std::vector<OrclTok> OrclTokens(const QString& text) {
    std::unique_ptr<Tokenizer> tokenizer = TTokenizer::Create<Tokenizer>(text);
    TTokenString tokens(*tokenizer, TTokenStringOptions{tsoSkipWhitespace, tsoSkipComment});
    std::vector<OrclTok> out;
    for (int i = 0; i < tokens.Count(); ++i) out.push_back({tokens[i]->GetTokenType(), tokens[i]->GetValue()});
    return out;
}

OrclTok OW(const char* v) { return {QStringLiteral("WORD"), QString::fromUtf8(v)}; }
OrclTok OQ(const char* v) { return {QStringLiteral("QUOTED"), QString::fromUtf8(v)}; }
OrclTok OS(const char* v) { return {QStringLiteral("SYMBOL"), QString::fromUtf8(v)}; }

}  // namespace

TEST(OrclSourceSearch, TheFirstOccurrenceOutsideCommentsAndQuotes) {
    const struct {
        const char* text;
        const char* word;
        int position;
    } cases[] = {
        // a line comment holding the word, then the word at the start of the next line
        {"-- PROCEDURE p\nPROCEDURE p IS", "PROCEDURE", 16},
        {"/* PROCEDURE */ PROCEDURE p", "PROCEDURE", 17},
        {"'PROCEDURE ' PROCEDURE p", "PROCEDURE", 14},
        {"\"PROCEDURE \" PROCEDURE p", "PROCEDURE", 14},
        // any case; the character before is not tested
        {"create or replace procedure p", "PROCEDURE", 19},
        {"MYPROCEDURE x", "PROCEDURE", 3},
        // what may follow: a blank, a tab, CR, LF, "("
        {"F(x) F\tx", "F", 1},
        {"F;F\rx", "F", 3},
        {"F\nx", "F", 1},
        {"P_CALC(a NUMBER)", "P_CALC", 1},
        {"P_CALC; P_CALCX P_CALC ", "P_CALC", 17},
        // the very end of the text has no delimiter after it
        {"END P_CALC", "P_CALC", -1},
        // unterminated comments and quotes hide the rest
        {"/* x PROCEDURE p", "PROCEDURE", -1},
        {"'x PROCEDURE p", "PROCEDURE", -1},
        {"\"x PROCEDURE p", "PROCEDURE", -1},
        // a doubled quote closes and opens again; a line comment ends at CR or LF
        {"'it''s PROCEDURE ' PROCEDURE p", "PROCEDURE", 20},
        {"-- x\rPROCEDURE p", "PROCEDURE", 6},
        // "#" starts no comment in this dialect
        {"# PROCEDURE p", "PROCEDURE", 3},
        {"nothing here", "PROCEDURE", -1},
        {"", "PROCEDURE", -1},
        {"PROCEDURE p", "", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindFirstNonCommentOccurence(QString::fromLatin1(c.text), QString::fromLatin1(c.word), TOrclModule::TextDialect()), c.position) << c.text;
}

TEST(OrclSourceSearch, OnlyTheFirstQualifyingOccurrenceIsReplaced) {
    const struct {
        const char* text;
        const char* expected;  // nullptr: unchanged, nothing replaced
    } cases[] = {
        {"PROCEDURE <name_will_be_replaced> (a NUMBER) IS", "PROCEDURE SCOTT.P_CALC (a NUMBER) IS"},
        {"procedure <name_will_be_replaced>(a number) is\n-- <name_will_be_replaced> \nbegin null; end;",
         "procedure SCOTT.P_CALC(a number) is\n-- <name_will_be_replaced> \nbegin null; end;"},
        // the lower-case word in the text matches; the rest keeps its case
        {"Function f_Total <name_will_be_replaced> x", "Function f_Total SCOTT.P_CALC x"},
        {"/* <name_will_be_replaced> */ '<name_will_be_replaced> ' <name_will_be_replaced> x <name_will_be_replaced> y",
         "/* <name_will_be_replaced> */ '<name_will_be_replaced> ' SCOTT.P_CALC x <name_will_be_replaced> y"},
        // no separator after it: copied like any other text
        {"<name_will_be_replaced>; <name_will_be_replaced>\tx", "<name_will_be_replaced>; SCOTT.P_CALC\tx"},
        {"PROCEDURE <name_will_be_replaced>", nullptr},
        {"-- <name_will_be_replaced> x", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const QString original = QString::fromLatin1(c.text);
        QString text = original;
        const bool replaced = ReplaceFirstNonCommentOccurence(text, QStringLiteral("<NAME_WILL_BE_REPLACED>"), QStringLiteral("SCOTT.P_CALC"),
                                                              TOrclModule::TextDialect());
        EXPECT_EQ(replaced, c.expected != nullptr) << c.text;
        EXPECT_EQ(text, c.expected ? QString::fromLatin1(c.expected) : original) << c.text;
    }
}

TEST(OrclTokenizer, ADoubleQuotedNameIsOneToken) {
    const struct {
        const char* text;
        std::vector<OrclTok> tokens;
    } cases[] = {
        {"\"MY TABLE\"", {OQ("\"MY TABLE\"")}},
        {"select * from scott.\"Order Lines\" t",
         {OW("select"), OS("*"), OW("from"), OW("scott."), OQ("\"Order Lines\""), OW("t")}},
        {"'it''s' \"x y\"", {OQ("'it''s'"), OQ("\"x y\"")}},
        // quotes inside comments are comments
        {"v_a := 1; -- \"x y\n/* \"z */ b", {OW("v_a"), OS(":="), {QStringLiteral("INT"), QStringLiteral("1")}, OS(";"), OW("b")}},
    };
    for (const auto& c : cases) EXPECT_EQ(OrclTokens(QString::fromUtf8(c.text)), c.tokens) << c.text;
    // the plain SQL tokenizer parts such a name
    EXPECT_GT(OrclTokens<TSQLTokenizer>(QStringLiteral("\"MY TABLE\"")).size(), 1u);
}
