/*
 * Checks the text the generator writes for a query model: its layout under each setting, row
 * limits per dialect, models it must refuse, and formats loaded from the settings store. Most
 * cases start as SQL text, which the parser turns into a model and the generator writes out again
 * in the same dialect. The refusal test builds its models by hand, so that it can hold states such
 * as a link to a source that does not exist. Expected texts are compared whole, so one changed
 * space or line break fails a case.
 */
#include <functional>

#include <gtest/gtest.h>

#include "VQBCases.h"
#include "tvSettings.h"
#include "uSettings.h"
#include "uVQBGenerator.h"
#include "uVQBParser.h"

namespace {

// One query with something for each setting to act on: an explicit join beside a comma source, a
// nested OR, and two items each in select, group by and having.
const char* kQuery =
    "select c.name, count(*) from customers c inner join orders o on o.cust = c.id, regions r "
    "where c.a = 1 and (c.b = 2 or c.b = 3) group by c.name, c.city having count(*) > 1 and sum(o.x) > 2 order by c.name desc";

// Each call gets a fresh generator, so a setting changed by one case cannot reach the next. The
// apply callback has to run before Generate, which reads the formats. With Firebird, unquoted
// names come out in upper case because they are folded, whatever the keyword case is.
QString Generate(const std::function<void(TVQBGenerator&)>& apply, const char* text = kQuery, const char* dialect = "Firebird") {
    auto d = vqbtest::Dialect(QString::fromLatin1(dialect));
    TVQBGenerator g;
    apply(g);
    return g.Generate(TVQBParser(*d).Parse(QString::fromUtf8(text)), *d);
}

// Apply changes only what the case is about; the rest of the generator keeps its defaults.
struct TFormatCase {
    const char* Name;
    std::function<void(TVQBGenerator&)> Apply;
    const char* Expected;
};

// The default format, then each setting changed alone
TEST(VQBGenerator, EachSettingShapesTheText) {
    const TFormatCase cases[] = {
        {"default", [](TVQBGenerator&) {},
         "SELECT\n  C.NAME,\n  COUNT(*)\nFROM\n  CUSTOMERS C\n  INNER JOIN ORDERS O ON O.CUST = C.ID,\n  REGIONS R\n"
         "WHERE\n  C.A = 1 AND\n  (C.B = 2 OR\n   C.B = 3)\nGROUP BY\n  C.NAME,\n  C.CITY\nHAVING\n  COUNT(*) > 1 AND\n"
         "  SUM(O.X) > 2\nORDER BY\n  C.NAME DESC"},
        {"keyword case 0", [](TVQBGenerator& g) { g.KeywordFormat = kfFirstUpper; },
         "Select\n  C.NAME,\n  Count(*)\nFrom\n  CUSTOMERS C\n  Inner Join ORDERS O On O.CUST = C.ID,\n  REGIONS R\n"
         "Where\n  C.A = 1 And\n  (C.B = 2 Or\n   C.B = 3)\nGroup By\n  C.NAME,\n  C.CITY\nHaving\n  Count(*) > 1 And\n"
         "  Sum(O.X) > 2\nOrder By\n  C.NAME Desc"},
        {"keyword case 2", [](TVQBGenerator& g) { g.KeywordFormat = kfLower; },
         "select\n  C.NAME,\n  count(*)\nfrom\n  CUSTOMERS C\n  inner join ORDERS O on O.CUST = C.ID,\n  REGIONS R\n"
         "where\n  C.A = 1 and\n  (C.B = 2 or\n   C.B = 3)\ngroup by\n  C.NAME,\n  C.CITY\nhaving\n  count(*) > 1 and\n"
         "  sum(O.X) > 2\norder by\n  C.NAME desc"},
        {"one line", [](TVQBGenerator& g) {
             TVQBFormat& f = g.MainQueryFormat;
             // Line breaks come from separate flags, so all of these have to go off before the
             // query fits on one line; a flag left on would still break its own part.
             f.MainPartsFromNewLine = f.NewLineAfterPartKeywords = f.SelectNewLineAfterItems = f.FromNewLineAfterItems = false;
             f.GroupByNewLineAfterItems = false;
             f.WhereFormat.NewLineAfter = f.HavingFormat.NewLineAfter = nlNone;
         },
         "SELECT C.NAME, COUNT(*) FROM CUSTOMERS C INNER JOIN ORDERS O ON O.CUST = C.ID, REGIONS R WHERE C.A = 1 AND "
         "(C.B = 2 OR C.B = 3) GROUP BY C.NAME, C.CITY HAVING COUNT(*) > 1 AND SUM(O.X) > 2 ORDER BY C.NAME DESC"},
        {"where topmost only", [](TVQBGenerator& g) { g.MainQueryFormat.WhereFormat.NewLineAfter = nlTopmostLogical; },
         "SELECT\n  C.NAME,\n  COUNT(*)\nFROM\n  CUSTOMERS C\n  INNER JOIN ORDERS O ON O.CUST = C.ID,\n  REGIONS R\n"
         "WHERE\n  C.A = 1 AND\n  (C.B = 2 OR C.B = 3)\nGROUP BY\n  C.NAME,\n  C.CITY\nHAVING\n  COUNT(*) > 1 AND\n"
         "  SUM(O.X) > 2\nORDER BY\n  C.NAME DESC"},
        {"nested indent 4, global indent 2, part indent 4, join on a new line", [](TVQBGenerator& g) {
             TVQBFormat& f = g.MainQueryFormat;
             // The indents add up: 2 global plus 4 in the part puts conditions at column 6, and 4
             // more for nesting puts the second half of the OR at 10. By default it is 0 + 2 + 1 =
             // 3, which lines it up behind the opening bracket.
             f.WhereFormat.IndentNestedConditions = 4;
             f.IndentGlobal = 2;
             f.IndentInPart = 4;
             f.FromNewLineAfterJoin = true;
         },
         "  SELECT\n      C.NAME,\n      COUNT(*)\n  FROM\n      CUSTOMERS C\n      INNER JOIN ORDERS O\n          ON O.CUST = C.ID,\n"
         "      REGIONS R\n  WHERE\n      C.A = 1 AND\n      (C.B = 2 OR\n          C.B = 3)\n  GROUP BY\n      C.NAME,\n      C.CITY\n"
         "  HAVING\n      COUNT(*) > 1 AND\n      SUM(O.X) > 2\n  ORDER BY\n      C.NAME DESC"},
        {"margin 30", [](TVQBGenerator& g) {
             // The join line would take 39 characters with its comma, so it breaks after ON and
             // goes on with a deeper indent. The select line has 23 and stays whole. GROUP BY
             // breaks although it is short, because its own line break flag is still on.
             g.RightMargin = 30;
             g.MainQueryFormat.NewLineAfterPartKeywords = false;
             g.MainQueryFormat.SelectNewLineAfterItems = false;
         },
         "SELECT C.NAME, COUNT(*)\nFROM CUSTOMERS C\n  INNER JOIN ORDERS O ON\n    O.CUST = C.ID,\n  REGIONS R\nWHERE C.A = 1 AND\n"
         "  (C.B = 2 OR\n   C.B = 3)\nGROUP BY C.NAME,\n  C.CITY\nHAVING COUNT(*) > 1 AND\n  SUM(O.X) > 2\nORDER BY C.NAME DESC"},
    };
    // Converting to std::string makes a failed case print as readable text.
    for (const TFormatCase& c : cases) EXPECT_EQ(Generate(c.Apply).toStdString(), c.Expected) << c.Name;
}

// Sub-queries take their own formats: expressions the second, derived tables the third
TEST(VQBGenerator, SubQueriesUseTheirOwnFormat) {
    // The derived table's FROM lands at column 8, the 2 of the outer part plus the global 6 set
    // here, and its items at 10. The sub-query in WHERE keeps its default global indent of 2, so
    // its FROM lands at 2 + 2 = 4.
    const QString text = Generate([](TVQBGenerator& g) {
        g.ExpressionsSubQueryFormat.NewLineAfterPartKeywords = false;
        g.FromSubQueryFormat.IndentGlobal = 6;
    }, "select a from (select b from u) d where a = (select max(c) from v)");
    EXPECT_EQ(text.toStdString(),
              "SELECT\n  A\nFROM\n  (SELECT\n          B\n        FROM\n          U) D\nWHERE\n  A = (SELECT MAX(C)\n    FROM V)");
}

struct TLimitCase {
    const char* Dialect;
    const char* Text;
    const char* Expected;
};

TEST(VQBGenerator, RowLimitsPerDialect) {
    // Two flags are enough here, as each query has a single column and a single source and so no
    // breaks between items.
    auto oneLine = [](TVQBGenerator& g) {
        TVQBFormat& f = g.MainQueryFormat;
        f.MainPartsFromNewLine = f.NewLineAfterPartKeywords = false;
    };
    // Limits are held as a count and an offset, whatever form they were read in. ROWS 3 TO 4 is 4
    // - 3 + 1 = 2 rows after skipping 3 - 1 = 2, hence FIRST 2 SKIP 2, and InterBase turns that
    // back into 3 TO 4. In MySQL's comma form the offset comes first. 18446744073709551615 is 2^64
    // - 1, beyond a signed 64-bit integer, and must still come out digit for digit.
    const TLimitCase cases[] = {
        {"Firebird", "select first 3 skip 2 a from t", "SELECT FIRST 3 SKIP 2 A FROM T"},
        {"Firebird", "select a from t rows 3 to 4", "SELECT FIRST 2 SKIP 2 A FROM T"},
        {"Firebird", "select skip 2 a from t", "SELECT SKIP 2 A FROM T"},
        {"InterBase", "select a from t rows 3 to 4", "SELECT A FROM T ROWS 3 TO 4"},
        {"MySQL", "select a from t limit 2, 3", "SELECT a FROM t LIMIT 3 OFFSET 2"},
        {"MySQL", "select a from t limit 18446744073709551615 offset 2", "SELECT a FROM t LIMIT 18446744073709551615 OFFSET 2"},
        {"MSSQL", "select top 3 a from t", "SELECT TOP 3 a FROM t"},
    };
    for (const TLimitCase& c : cases) EXPECT_EQ(Generate(oneLine, c.Text, c.Dialect).toStdString(), c.Expected) << c.Text;
}

// What a dialect cannot write is refused, never written as something else
TEST(VQBGenerator, ModelsTheDialectCannotWriteAreRefused) {
    // A model with one source and no columns is the base for the copies below; it can be generated
    // as it is, so a throw comes from what each block adds.
    TVQBSelect q;
    TVQBDataSource t;
    t.Name = QStringList{QStringLiteral("T")};
    q.Sources.push_back(t);
    TVQBGenerator g;
    {
        TVQBSelect l = q;
        l.Limit = 5;
        EXPECT_THROW(g.Generate(l, TacOracleSyntaxProvider()), EVQBGenerateError);
        EXPECT_THROW(g.Generate(l, TVQBSyntaxProvider()), EVQBGenerateError);
        l.Offset = 2;
        // TOP can give a count but has no place for an offset.
        EXPECT_THROW(g.Generate(l, TacMSSQLSyntaxProvider()), EVQBGenerateError);
        // A limit of -1 stands for no limit, which leaves an offset alone. ROWS needs an end row
        // and cannot express that, while Firebird can write SKIP by itself.
        l.Limit = -1;
        EXPECT_THROW(g.Generate(l, TacIBSyntaxProvider()), EVQBGenerateError);
    }
    {
        TVQBSelect j = q;
        TVQBDataSource u;
        u.Name = QStringList{QStringLiteral("U")};
        u.Join = TVQBJoinType::Left;
        j.Sources.push_back(u);
        EXPECT_THROW(g.Generate(j, TacFirebirdSyntaxProvider()), EVQBGenerateError);  // a join without a link
        // A link names its two sources by their index in Sources, here 0 for T and 1 for U.
        j.Links.push_back(TVQBLink{0, QStringLiteral("A"), 1, QStringLiteral("B")});
        EXPECT_NO_THROW(g.Generate(j, TacFirebirdSyntaxProvider()));
        // The model is the one just accepted; only the server version, which has no JOIN syntax,
        // makes it fail.
        EXPECT_THROW(g.Generate(j, TacOracleSyntaxProvider(svOracle8)), EVQBGenerateError);
        // Index 5 points past the two sources and has to be caught before it is used, even though
        // the first link is good.
        j.Links.push_back(TVQBLink{0, QStringLiteral("A"), 5, QStringLiteral("B")});
        EXPECT_THROW(g.Generate(j, TacFirebirdSyntaxProvider()), EVQBGenerateError);
    }
    EXPECT_THROW(g.Generate(TVQBSelect(), TacFirebirdSyntaxProvider()), EVQBGenerateError);
}

// The formats come from the program's settings: every key with its default, and a changed value
TEST(VQBGenerator, FormatsAreReadFromTheSettings) {
    TVQBGenerator defaults;
    defaults.LoadFromSettings();  // no store: the defaults
    EXPECT_EQ(defaults.RightMargin, 80);
    EXPECT_EQ(defaults.KeywordFormat, kfUpper);
    EXPECT_EQ(defaults.MainQueryFormat.IndentGlobal, 0);
    EXPECT_EQ(defaults.ExpressionsSubQueryFormat.IndentGlobal, 2);
    EXPECT_EQ(defaults.FromSubQueryFormat.IndentGlobal, 2);
    EXPECT_EQ(defaults.MainQueryFormat.WhereFormat.NewLineAfter, nlAllLogical);
    EXPECT_EQ(defaults.MainQueryFormat.WhereFormat.IndentNestedConditions, 1);
    EXPECT_EQ(defaults.MainQueryFormat.HavingFormat.IndentNestedConditions, 0);
    EXPECT_FALSE(defaults.MainQueryFormat.FromNewLineAfterJoin);

    TtvSettings store;
    // The digit at the end of a name picks the format: 1 the main query, 2 sub-queries in
    // expressions, 3 derived tables. Names without one apply to the whole generator.
    store.Declare({
        SettingKey("VQB", 0, 1),
        SettingValue("VQBWordWrapEnabled", 1, 2, "0"),
        SettingValue("VQBKeywordCase", 1, 3, "2"),
        SettingValue("VQBGeneralGlobalIndent2", 1, 4, "5"),
        SettingValue("VQBWhereInsertNewLineAfterItems1", 1, 5, "1"),
        SettingValue("VQBWhereInsertNewLineAfterRest1", 1, 6, "0"),
        SettingValue("VQBHavingInsertNewLineAfterItems3", 1, 7, "0"),
        SettingValue("VQBFromInsertNewLineAfterJoin1", 1, 8, "1"),
    });
    SetSettings(&store);
    TVQBGenerator g;
    g.LoadFromSettings();
    // The store is a local object and SetSettings was given its address, so the pointer is cleared
    // before the test ends.
    SetSettings(nullptr);
    // With word wrap off the margin is 0 instead of the default 80.
    EXPECT_EQ(g.RightMargin, 0);
    EXPECT_EQ(g.KeywordFormat, kfLower);
    EXPECT_EQ(g.ExpressionsSubQueryFormat.IndentGlobal, 5);
    EXPECT_EQ(g.MainQueryFormat.IndentGlobal, 0);
    // Two settings make up this one value: breaks after items on and after the rest off give
    // topmost only. For the derived tables' HAVING below, items off gives no breaks.
    EXPECT_EQ(g.MainQueryFormat.WhereFormat.NewLineAfter, nlTopmostLogical);
    EXPECT_EQ(g.FromSubQueryFormat.HavingFormat.NewLineAfter, nlNone);
    // The 0 was stored for format 3 only, so the main query keeps its default.
    EXPECT_EQ(g.MainQueryFormat.HavingFormat.NewLineAfter, nlAllLogical);
    EXPECT_TRUE(g.MainQueryFormat.FromNewLineAfterJoin);
}

}  // namespace
