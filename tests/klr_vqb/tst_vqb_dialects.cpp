/*
 * Checks the SQL dialect providers: how names are quoted, folded and compared, which values a
 * dialect's row holds, and what syntax a server version allows. The table-driven tests look a
 * provider up by dialect name, while the version test builds providers directly. The last test
 * takes a text through parser and generator with no keyword lists at hand; it changes a folder
 * setting that outlives the test body, so it has to put it back.
 */
#include <gtest/gtest.h>

#include "VQBCases.h"

namespace {

// Name is the bare name without quotes, Written the SQL text expected for it in that dialect.
struct TQuoteCase {
    const char* Dialect;
    const char* Name;
    const char* Written;
};

// A name is written bare only where the server reads the bare word back as the same name
TEST(VQBDialects, NamesAreQuotedExactlyWhereTheServerNeedsIt) {
    // A closing quote character inside a name is doubled: A"B becomes "A""B", and a]b becomes
    // [a]]b].
    const TQuoteCase cases[] = {
        {"Firebird", "CUSTOMERS", "CUSTOMERS"},
        {"Firebird", "Customers", "\"Customers\""},
        {"Firebird", "ORDER", "\"ORDER\""},
        {"Firebird", "A\"B", "\"A\"\"B\""},
        {"Firebird", "GRÖSSE", "\"GRÖSSE\""},
        {"Firebird", "1ST", "\"1ST\""},
        {"Firebird", "MY$COL_1", "MY$COL_1"},
        {"Firebird", "TWO WORDS", "\"TWO WORDS\""},
        {"InterBase", "Mixed", "\"Mixed\""},
        {"SQL-92", "SELECT", "\"SELECT\""},
        {"MySQL", "Customers", "Customers"},
        {"MySQL", "order", "`order`"},
        {"MySQL", "a`b", "`a``b`"},
        {"MySQL", "größe", "`größe`"},
        {"MSSQL", "Customers", "Customers"},
        {"MSSQL", "a]b", "[a]]b]"},
        {"MSSQL", "select", "[select]"},
        {"Oracle", "EMP", "EMP"},
        {"Oracle", "emp", "\"emp\""},
        // a leading "_": bare only where the server takes it
        {"Firebird", "_X", "\"_X\""},
        {"Oracle", "_X", "\"_X\""},
        {"MySQL", "_utf8", "_utf8"},
        {"MSSQL", "_x", "_x"},
    };
    for (const TQuoteCase& c : cases) {
        auto d = vqbtest::Dialect(QString::fromLatin1(c.Dialect));
        // Names are decoded as UTF-8 because some hold letters such as Ö, which Latin-1 decoding
        // would split into two characters.
        EXPECT_EQ(d->QuoteIfNeeded(QString::fromUtf8(c.Name)), QString::fromUtf8(c.Written)) << c.Dialect << " " << c.Name;
        // Reading the quoted form gives the name back
        EXPECT_EQ(d->Unquote(d->Quote(QString::fromUtf8(c.Name))), QString::fromUtf8(c.Name)) << c.Dialect << " " << c.Name;
    }
}

TEST(VQBDialects, RowsCarryTheDialectValues) {
    struct TRowCase {
        const char* Dialect;
        TVQBLimitSyntax Limit;
        bool Procedures;
        const char* Concat;
    } cases[] = {
        {"SQL-92", TVQBLimitSyntax::None, false, "a || b"},
        {"InterBase", TVQBLimitSyntax::Rows, true, "a || b"},
        {"Firebird", TVQBLimitSyntax::FirstSkip, true, "a || b"},
        {"MySQL", TVQBLimitSyntax::LimitOffset, false, "CONCAT(a, b)"},
        {"MSSQL", TVQBLimitSyntax::Top, true, "a + b"},
        {"Oracle", TVQBLimitSyntax::None, false, "a || b"},
    };
    for (const TRowCase& c : cases) {
        auto d = vqbtest::Dialect(QString::fromLatin1(c.Dialect));
        EXPECT_EQ(d->Row().Limit, c.Limit) << c.Dialect;
        EXPECT_EQ(d->Row().ProceduresInFrom, c.Procedures) << c.Dialect;
        // The operands go in as a list, since MySQL wraps them in a function call where the others
        // put an operator between them.
        EXPECT_EQ(d->Concatenate({QStringLiteral("a"), QStringLiteral("b")}), QString::fromLatin1(c.Concat)) << c.Dialect;
    }
}

TEST(VQBDialects, VersionHooks) {
    // Derived tables start with Firebird 2, so 1 and 1.5 answer false. In the same way JOIN starts
    // with Oracle 9.
    EXPECT_FALSE(TacFirebirdSyntaxProvider(svFirebird1).SupportsDerivedTables());
    EXPECT_FALSE(TacFirebirdSyntaxProvider(svFirebird1_5).SupportsDerivedTables());
    EXPECT_TRUE(TacFirebirdSyntaxProvider(svFirebird2).SupportsDerivedTables());
    EXPECT_FALSE(TacIBSyntaxProvider().SupportsDerivedTables());
    EXPECT_FALSE(TacOracleSyntaxProvider(svOracle8).SupportsJoinSyntax());
    EXPECT_TRUE(TacOracleSyntaxProvider(svOracle9).SupportsJoinSyntax());

    TacMYSQLSyntaxProvider my;
    EXPECT_EQ(my.ServerVersion(), QStringLiteral("5.0"));
    my.SetServerVerion(QStringLiteral("4.0"));
    EXPECT_FALSE(my.SupportsSubQueries());
    my.SetServerVerion(QStringLiteral("4.1"));
    EXPECT_TRUE(my.SupportsSubQueries());
    // A version the provider does not take over gives the default again, not the value set before:
    // after 4.1, setting 10.11 reads back as 5.0.
    my.SetServerVerion(QStringLiteral("10.11"));
    EXPECT_EQ(my.ServerVersion(), QStringLiteral("5.0"));
}

// Unquoted words: upper-cased where the server folds them, kept where it does not
TEST(VQBDialects, UnquotedWordsFoldAsTheServerDoes) {
    EXPECT_EQ(vqbtest::Dialect("Firebird")->FoldUnquoted(QStringLiteral("cust")), QStringLiteral("CUST"));
    EXPECT_EQ(vqbtest::Dialect("Oracle")->FoldUnquoted(QStringLiteral("cust")), QStringLiteral("CUST"));
    EXPECT_EQ(vqbtest::Dialect("MySQL")->FoldUnquoted(QStringLiteral("Cust")), QStringLiteral("Cust"));
    // MySQL keeps the case of a word yet compares without it; Firebird compares names as stored,
    // so Cust and CUST are two names.
    EXPECT_TRUE(vqbtest::Dialect("MySQL")->SameName(QStringLiteral("Cust"), QStringLiteral("cust")));
    EXPECT_FALSE(vqbtest::Dialect("Firebird")->SameName(QStringLiteral("Cust"), QStringLiteral("CUST")));
}

}  // namespace

#include "KlrTestSupport.h"
#include "uSQLKeywords.h"
#include "uVQBGenerator.h"
#include "uVQBParser.h"

namespace {

// Without the keyword lists (a program whose data folder is not found) a name that is a clause
// word of the parser is still quoted, so the text still means the same
TEST(VQBDialects, ClauseWordsAreQuotedWithoutTheKeywordLists) {
    klrtest::TempDir empty;
    // The folder is empty, so no list can be loaded from it while the text is parsed and
    // generated.
    SQLKeywordsTesting::UseFolder(empty.Path());
    TacMYSQLSyntaxProvider my;
    // `Order Details` needs its quotes for the space alone, but `group` needs them only as a
    // clause word, which makes it the name under test.
    const TVQBSelect model = TVQBParser(my).Parse(QStringLiteral("select * from `Order Details` od where od.`group` = 1 limit 10"));
    const QString text = TVQBGenerator().Generate(model, my);
    // No guard object undoes the override, so it is reset here, before the checks and before the
    // temporary folder goes away.
    SQLKeywordsTesting::UseFolder(QString());
    EXPECT_TRUE(text.contains(QStringLiteral("od.`group` = 1"))) << text.toStdString();
    // Comparing dumps shows that the generated text parses to the same model, whatever its layout.
    EXPECT_EQ(TVQBParser(my).Parse(text).Dump(), model.Dump());
}

}  // namespace
