/*
 * Tests the parser and generator against each other and against fixed results. Round trips parse a
 * statement, generate it again in some format and parse that text, comparing the Dump() of both
 * models; they show that nothing is lost, but not that the first reading was right, which the
 * table of expected dumps pins down. A further table holds statements that must be refused, with
 * the exact token and place of the error. The last test covers parsing straight into a live
 * TVQBQuery, where a failure must leave no trace. Dialects are made by name, because the same text
 * can read differently under each.
 */
#include <functional>

#include <gtest/gtest.h>

#include "VQBCases.h"
#include "uVQBGenerator.h"
#include "uVQBParser.h"

namespace {

using vqbtest::kCorpus;
using vqbtest::TStatement;

// Each entry pairs a label for failure messages with a function that changes a generator still at
// its defaults. Settings here may change only layout and the case of keywords, never the meaning,
// which is why one model must come back from all of them. A new format switch needs an entry here
// to be covered by the round trip.
std::vector<std::pair<QString, std::function<void(TVQBGenerator&)>>> Variants() {
    std::vector<std::pair<QString, std::function<void(TVQBGenerator&)>>> v;
    v.push_back({"default", [](TVQBGenerator&) {}});
    v.push_back({"keyword case 0", [](TVQBGenerator& g) { g.KeywordFormat = kfFirstUpper; }});
    v.push_back({"keyword case 2", [](TVQBGenerator& g) { g.KeywordFormat = kfLower; }});
    // The narrow margin makes the generator wrap lines by length, at places that no format switch
    // chooses, so it tries breaks between tokens that the other entries may not reach.
    v.push_back({"margin 20", [](TVQBGenerator& g) { g.RightMargin = 20; }});
    // Applies one change to the formats of the main query, of sub-queries in expressions and of
    // sub-queries in FROM alike, so nested statements are laid out the same way as the outer one.
    // The inner lambda holds f by value because it is called after this helper has returned; a
    // reference would dangle by then.
    auto each = [&](const char* name, std::function<void(TVQBFormat&)> f) {
        v.push_back({QString::fromLatin1(name), [f](TVQBGenerator& g) {
                         f(g.MainQueryFormat);
                         f(g.ExpressionsSubQueryFormat);
                         f(g.FromSubQueryFormat);
                     }});
    };
    each("global indent", [](TVQBFormat& f) { f.IndentGlobal = 4; });
    each("part indent", [](TVQBFormat& f) { f.IndentInPart = 0; });
    each("parts on one line", [](TVQBFormat& f) { f.MainPartsFromNewLine = false; });
    each("no new line after keywords", [](TVQBFormat& f) { f.NewLineAfterPartKeywords = false; });
    each("select items inline", [](TVQBFormat& f) { f.SelectNewLineAfterItems = false; });
    each("from items inline", [](TVQBFormat& f) { f.FromNewLineAfterItems = false; });
    each("new line after join", [](TVQBFormat& f) { f.FromNewLineAfterJoin = true; });
    each("where nlNone", [](TVQBFormat& f) { f.WhereFormat.NewLineAfter = nlNone; });
    each("where nlTopmost", [](TVQBFormat& f) { f.WhereFormat.NewLineAfter = nlTopmostLogical; });
    each("group inline", [](TVQBFormat& f) { f.GroupByNewLineAfterItems = false; });
    each("having nlNone", [](TVQBFormat& f) { f.HavingFormat.NewLineAfter = nlNone; });
    // Turns the line break switches off together. With a single switch off, a break from a
    // neighbouring part can still separate two words; here the generator has to put a blank
    // between them itself.
    each("everything on one line", [](TVQBFormat& f) {
        f.MainPartsFromNewLine = f.NewLineAfterPartKeywords = f.SelectNewLineAfterItems = f.FromNewLineAfterItems = false;
        f.GroupByNewLineAfterItems = false;
        f.WhereFormat.NewLineAfter = f.HavingFormat.NewLineAfter = nlNone;
    });
    return v;
}

// Generate then parse gives the same model, under every format and keyword case
TEST(VQBParser, GeneratedTextParsesToTheSameModel) {
    for (const TStatement& s : kCorpus) {
        auto d = vqbtest::Dialect(QString::fromLatin1(s.Dialect));
        TVQBParser parser(*d);
        TVQBSelect model;
        // A corpus text that does not parse ends the whole test, since there is no model to
        // generate from. Failures further down are recorded per format and the loops go on.
        ASSERT_NO_THROW(model = parser.Parse(QString::fromUtf8(s.Text))) << s.Dialect << ": " << s.Text;
        for (const auto& [name, apply] : Variants()) {
            // A fresh generator for each variant keeps the settings of one entry from carrying
            // over into the next.
            TVQBGenerator g;
            apply(g);
            const QString text = g.Generate(model, *d);
            TVQBSelect again;
            try {
                // Caught here rather than left to escape, so that the message can show the
                // generated text next to the line and column the parser stopped at.
                again = parser.Parse(text);
            } catch (const EVQBParseError& e) {
                ADD_FAILURE() << s.Dialect << " " << name.toStdString() << ": " << e.what() << " at " << e.Line << ":" << e.Column
                              << "\n" << text.toStdString();
                continue;
            }
            // The models are compared, not the texts: the generated text may differ from the
            // source in layout, keyword case and comments.
            EXPECT_EQ(again.Dump(), model.Dump()) << s.Dialect << " " << name.toStdString() << "\n" << text.toStdString();
        }
    }
}

// Text and Dump are UTF-8, while Dialect is read as Latin-1 and names the syntax provider to parse
// with. Dump is the complete expected output, including the indentation and the final line break.
struct TDumpCase {
    const char* Dialect;
    const char* Text;
    const char* Dump;
};

TEST(VQBParser, TextToModel) {
    // Row limits are reduced to a count and an offset: "rows 3 to 7" gives 7 - 3 + 1 = 5 rows
    // after skipping 3 - 1 = 2, and MySQL's "limit 2, 4" has the offset first, so it reads as
    // limit 4 offset 2. The largest 64-bit count reads as limit -1, with its offset kept. Bare
    // names are folded to upper case for Firebird but kept as typed for MySQL. A sub-query is
    // numbered by its place in its expression, counted from zero: sub#2 follows id[X] and sym[=].
    const TDumpCase cases[] = {
        {"Firebird", "select c.name, \"Größe\" g from customers c",
         "item id[C] sym[.] id[NAME]\nitem id[Größe] as [G]\nsource 0 comma table [CUSTOMERS] as [C]\n"},
        {"MySQL", "select count(*) from Orders o left join Items i on i.order_id = o.id where o.x = 1 or o.y = 2 and not o.z = 3 limit 2, 4",
         "item COUNT sym[*]\nsource 0 comma table [Orders] as [o]\nsource 1 left table [Items] as [i]\n"
         "link 1.[order_id] = 0.[id]\nwhere\n  or\n    pred id[o] sym[.] id[x] sym[=] num[1]\n    and\n"
         "      pred id[o] sym[.] id[y] sym[=] num[2]\n      not\n        pred id[o] sym[.] id[z] sym[=] num[3]\nlimit 4 offset 2\n"},
        {"Firebird", "select * from p(1, :a) where x = (select first 1 y from u)",
         "item *\nsource 0 comma procedure [P]\n  arg num[1]\n  arg par[:a]\nwhere\n  pred id[X] sym[=] sub#2\n"
         "    sub#2:\n      item id[Y]\n      source 0 comma table [U]\n      limit 1 offset 0\n"},
        {"InterBase", "select * from t rows 3 to 7", "item *\nsource 0 comma table [T]\nlimit 5 offset 2\n"},
        {"MSSQL", "select top (3) * from [dbo].[My Table]", "item *\nsource 0 comma table [dbo].[My Table]\nlimit 3 offset 0\n"},
        {"MySQL", "select * from t limit 18446744073709551615 offset 4", "item *\nsource 0 comma table [t]\nlimit -1 offset 4\n"},
        // A doubled closing bracket stays inside the name; two names side by side are a name and its alias
        {"MSSQL", "select o.[x]]y], [a][b] from [Order]]s] o",
         "item id[o] sym[.] id[x]]y]\nitem id[a] as [b]\nsource 0 comma table [Order]]s] as [o]\n"},
        {"MSSQL", "select \"a\"\"b\" from t", "item id[a\"b]\nsource 0 comma table [t]\n"},
        // Backslash escapes in MySQL strings, as the server reads them
        {"MySQL", "select 'it\\'s', \"a\\\"b\", 'x\\\\' y, 'p''q' from t",
         "item str['it\\'s']\nitem str[\"a\\\"b\"]\nitem str['x\\\\'] as [y]\nitem str['p''q']\nsource 0 comma table [t]\n"},
        {"Firebird", "select 'x\\' a, _b from t", "item str['x\\'] as [A]\nitem id[_B]\nsource 0 comma table [T]\n"},
        // MySQL comments: "#" to the end of the line, "--" only before a space ("5--1" is 5 - -1)
        {"MySQL", "select 5--1 x, a # note\nfrom t -- end", "item num[5] sym[-] num[-1] as [x]\nitem id[a]\nsource 0 comma table [t]\n"},
        {"Firebird", "select 5--1\nfrom t", "item num[5]\nsource 0 comma table [T]\n"},
        // An item's alias stands before the sub-query it holds; line breaks in a literal are escaped
        {"Firebird", "select (select a from t) x, 'l1\nl2' from u order by (select b from t) desc",
         "item sub#0 as [X]\n  sub#0:\n    item id[A]\n    source 0 comma table [T]\nitem str['l1\\nl2']\nsource 0 comma table [U]\n"
         "order sub#0 desc\n  sub#0:\n    item id[B]\n    source 0 comma table [T]\n"},
        // Literals in pieces: exponents, hex, prefixed strings
        {"MySQL", "select 1e5, 2.5E-3, 1e+2 x, 0x1F, N'abc', x'41' y, t.x'z' from t",
         "item num[1e5]\nitem num[2.5E-3]\nitem num[1e+2] as [x]\nitem num[0x1F]\nitem str[N'abc']\nitem str[x'41'] as [y]\n"
         "item id[t] sym[.] id[x] str['z']\nsource 0 comma table [t]\n"},
    };
    for (const TDumpCase& c : cases) {
        auto d = vqbtest::Dialect(QString::fromLatin1(c.Dialect));
        TVQBSelect m;
        try {
            m = TVQBParser(*d).Parse(QString::fromUtf8(c.Text));
        } catch (const EVQBParseError& e) {
            // A refused text is reported and skipped, so one broken case does not hide the results
            // of those after it.
            ADD_FAILURE() << c.Text << ": " << e.what();
            continue;
        }
        // Compared as UTF-8 bytes, which is how the expected text, with names such as Größe, is
        // stored.
        EXPECT_EQ(m.Dump().toStdString(), c.Dump) << c.Text;
    }
}

// Token must match the whole text the error reports, not a part of it. It is empty when the
// statement ends too early, and for an unterminated name or literal it runs from the opening quote
// to the end of the text.
struct TErrorCase {
    const char* Dialect;
    const char* Text;
    const char* Token;
    // Line and Column count from 1, and Column starts again after a line break. Characters are
    // counted, not UTF-8 bytes: in "select Größe, a b c from t" the c is at column 19, where bytes
    // would give 21. At the end of the text the column is one past the last character, so the 13
    // characters of "select a from" give 14.
    int Line;
    int Column;
    const char* Message;  // part of the message
};

TEST(VQBParser, RefusedAndBrokenTextIsAnErrorWithTokenLineAndColumn) {
    // The reported place is the word at fault, not where reading stopped: "a + from" points at the
    // operator that lacks its right operand, and "between 2" without AND points at "between". For
    // a bad number it is the tail after the leading digits, so "1e5e" reports "e5e" at column 9.
    // An ON clause has to break down into links, so ">", "or", an unqualified column and an
    // unknown source are each refused at their own token. Dialect names with a version matter too:
    // derived tables are refused for Firebird1.5 and sub-queries for MySQL4.0.
    const TErrorCase cases[] = {
        {"Firebird", "with x as (select 1 from t) select * from x", "with", 1, 1, "WITH"},
        {"Firebird", "select a from t\nunion select b from u", "union", 2, 1, "Set operations"},
        {"Firebird", "select a from t plan (t natural)", "plan", 1, 17, "PLAN"},
        {"Firebird", "select a from t\n  for update", "for", 2, 3, "FOR UPDATE"},
        {"MySQL", "select a from t for update", "for", 1, 17, "FOR UPDATE"},
        {"Firebird", "select a, row_number() over (order by a) from t", "over", 1, 24, "Window functions"},
        {"MySQL", "select a into @x from t", "into", 1, 10, "INTO"},
        {"Firebird", "select a from t cross join u", "cross", 1, 17, "CROSS"},
        {"Firebird", "select a + from t", "+", 1, 10, "right operand"},
        {"MySQL", "select a from t where a >= order by a", ">=", 1, 25, "right operand"},
        {"Firebird", "select * from t join u on t.a > u.b", ">", 1, 31, "links"},
        {"Firebird", "select * from t join u on t.a = u.b or t.c = u.d", "or", 1, 37, "links"},
        {"Firebird", "select * from t join u on a = b", "a", 1, 27, "qualified"},
        {"Firebird", "select * from t join u on t.a = x.b", "x", 1, 33, "no data source"},
        {"Firebird", "select a from", "", 1, 14, "end of the statement"},
        {"Firebird", "select a from t where", "", 1, 22, "end of the statement"},
        {"Firebird", "select a from t where (a = 1", "", 1, 29, "end of the statement"},
        {"Firebird", "select \"open from t", "\"open from t", 1, 8, "Unterminated"},
        {"Firebird", "select 'open from t", "'open from t", 1, 8, "Unterminated"},
        {"Firebird", "select Größe, a b c from t", "c", 1, 19, "Unexpected"},
        {"Firebird", "update t set a = 1", "update", 1, 1, "Unexpected"},
        {"Firebird1.5", "select * from (select a from t) d", "(", 1, 15, "Derived tables"},
        {"MySQL4.0", "select * from t where a in (select b from u)", "select", 1, 29, "Sub-queries"},
        {"Oracle8", "select * from emp e join dept d on d.deptno = e.deptno", "join", 1, 21, "Joins"},
        {"MySQL", "select * from p(1)", "(", 1, 16, "Procedures"},
        {"MSSQL", "select top 10 percent * from t", "percent", 1, 15, "PERCENT"},
        {"Firebird", "select first :n * from t", ":", 1, 14, "row count"},
        {"Firebird", "select a from t; select b from u", "select", 1, 18, "Unexpected"},
        // Found by the fuzz target: a second operand that would read back as an alias, "()" the
        // server refuses and a bare name would read back as a table, escapes that run past the end
        {"MSSQL", "select o top.x from t o", "top", 1, 10, "Unexpected"},
        {"Firebird", "select 1 is.x from t", "is", 1, 10, "Unexpected"},
        {"InterBase", "select * from get_items() g", ")", 1, 25, "without parentheses"},
        {"Firebird", "select * from get_items()", ")", 1, 25, "without parentheses"},
        {"MySQL", "select 'open\\' from t", "'open\\' from t", 1, 8, "Unterminated"},
        {"Firebird", "select 'open'' from t", "'open'' from t", 1, 8, "Unterminated"},
        {"MSSQL", "select [open]] from t", "[open]] from t", 1, 8, "Unterminated"},
        {"MySQL", "select /*!50000 a, */ b from t", "/*!50000 a, */", 1, 8, "Comments the server runs"},
        {"Firebird", "select 1abc from t", "abc", 1, 9, "cannot follow a number"},
        {"Firebird", "select 1.5.6 from t", "1", 1, 8, "more than one decimal point"},
        // a first item that would read back as the quantifier or the row limit
        {"SQL-92", "select all all first :n from t", "all", 1, 12, "Unexpected"},
        {"Firebird", "select first 1 all skip 2 a from t", "skip", 1, 20, "Unexpected"},
        {"Firebird", "select all first :n a from t", "first", 1, 12, "Unexpected"},
        {"MSSQL", "select all top 1 a from t", "top", 1, 12, "Unexpected"},
        {"MSSQL", "select top 10 all percent * from t", "percent", 1, 19, "Unexpected"},
        {"SQL-92", "select * from t where a = b between 2", "between", 1, 29, "BETWEEN without its AND"},
        {"MySQL", "select 1e5e from t", "e5e", 1, 9, "cannot follow a number"},
        {"MySQL", "select a from t\n/*M!100000 where a = 1 */", "/*M!100000 where a = 1 */", 2, 1, "Comments the server runs"},
    };
    for (const TErrorCase& c : cases) {
        auto d = vqbtest::Dialect(QString::fromLatin1(c.Dialect));
        try {
            TVQBParser(*d).Parse(QString::fromUtf8(c.Text));
            // Reached only when Parse returned without throwing, which is itself the failure here.
            ADD_FAILURE() << "parsed: " << c.Text;
        } catch (const EVQBParseError& e) {
            EXPECT_EQ(e.Token, QString::fromUtf8(c.Token)) << c.Text;
            EXPECT_EQ(e.Line, c.Line) << c.Text;
            EXPECT_EQ(e.Column, c.Column) << c.Text;
            // The fragment has to match in upper and lower case as well; only the wording around
            // it is free to change.
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.Message))) << c.Text << ": " << e.what();
        }
    }
}

// Texts the fuzz target found written back as another statement: each now reads back as the
// same model under the default format and under a narrow margin with the parts on one line
TEST(VQBParser, FoundTextsReadBackAsTheSameModel) {
    // Bytes outside ASCII are written as hex escapes in some texts. The "e" after \x9f has to be
    // \x65, because a hex escape takes in every hex digit that follows and would swallow a plain
    // "e".
    const TStatement cases[] = {
        // a line broken inside "O._NAME": "_NAME" alone read as "_" and "NAME"
        {"SQL-92", "select c.NAME from CUSTOMER c, ORDERS o where o._name_of_a.city = c.ID and o.x_y = 1"},
        // a name starting with "_" written bare
        {"Firebird", "select \"_X\", t.\"_Y\" from \"_T\" t"},
        // "]]" and '""' inside delimited names, split at the first closing delimiter
        {"MSSQL", "select g.[N\xc3\xa9]]me], [Wer*t] from [Gr\xc3\xb6\xc3\x9f\x65 \"Q\"] g where g.[a]]b] like '%'"},
        {"MSSQL", "select \"Select]\", t.\"a\"\"b\" from \"Order\" o, T t"},
        {"Firebird", "select t.\"a\"\"b\" from \"Order \"\"x\"\"\" t"},
        // a bare procedure without input
        {"InterBase", "select * from get_items g"},
        // backslash escapes
        {"MySQL", "select 'it\\'s' a, \"q\\\"\" from t where t.x = 'a\\\\' or t.y like 'b\\%'"},
        // line breaks and trailing spaces inside literals and names of nested queries, which the
        // generator indented or trimmed
        {"Firebird", "select (select 'a\n  b  ' from t) x, 'c   \nd' from (select \"e  \nf\" from u) v"},
        // "between" as a name does not take the AND after it
        {"SQL-92", "select ID from ORDERS where AMOUNT.between = 50 and 100 = ID"},
        {"SQL-92", "select ID from ORDERS where AMOUNT between 50 and. 100 and ID = 1 or t.or = 2 and x.and = 3"},
        // only a dot right beside a word makes it a name part
        {"SQL-92", "select * from t where (a = 2) and .5 < b and (c for .5 = d) and t.for = 1"},
        {"MySQL", "select t.from, user . x from t where (a for .5 t = 3)"},
        // a BETWEEN without its AND in parentheses stays a predicate of its own
        {"SQL-92", "select * from t where (a = 1 exists b = between 2) and not c = 3"},
        {"Firebird", "select distinct all first 1 from t"},
        // literals in pieces, and a charset introducer before a string
        {"MySQL", "select 1e5 a, 2E-3, 0x1F, N'x', _utf8'y', _z from _t"},
        {"Firebird", "select 1e5 a, 2E-3, x'1F' from t"},
    };
    TVQBGenerator plain;
    TVQBGenerator narrow;
    // The margin of 16 is shorter than these statements, and with the breaks between parts and
    // conditions switched off the wrapping by length has to split the main query. That is where a
    // name or literal could be cut in two. Only the main query's format is changed; nested queries
    // keep theirs, though the margin belongs to the generator as a whole.
    narrow.RightMargin = 16;
    narrow.MainQueryFormat.MainPartsFromNewLine = narrow.MainQueryFormat.NewLineAfterPartKeywords = false;
    narrow.MainQueryFormat.WhereFormat.NewLineAfter = nlNone;
    for (const TStatement& s : cases) {
        auto d = vqbtest::Dialect(QString::fromLatin1(s.Dialect));
        const TVQBParser parser(*d);
        TVQBSelect model;
        try {
            model = parser.Parse(QString::fromUtf8(s.Text));
        } catch (const EVQBParseError& e) {
            ADD_FAILURE() << s.Dialect << ": " << s.Text << ": " << e.what();
            // Without a model there is nothing to generate, so the case is skipped and the next
            // one still runs.
            continue;
        }
        for (const TVQBGenerator* g : {&plain, &narrow}) {
            const QString text = g->Generate(model, *d);
            try {
                // A throw from this second Parse leaves the comparison and lands in the handler
                // below, so a text that cannot be read and a text that reads differently are
                // reported apart, both with the generated statement.
                EXPECT_EQ(parser.Parse(text).Dump(), model.Dump()) << s.Dialect << "\n" << text.toStdString();
            } catch (const EVQBParseError& e) {
                ADD_FAILURE() << s.Dialect << ": " << e.what() << "\n" << text.toStdString();
            }
        }
    }
}

// A text that fails leaves the query as it was and gives no change signal
TEST(VQBParser, FailedParseKeepsTheModel) {
    auto d = vqbtest::Dialect("Firebird");
    TVQBParser parser(*d);
    TVQBQuery q;
    // This overload stores the result in the query instead of returning it, which gives the test a
    // model to lose.
    parser.Parse(QStringLiteral("select a from t"), q);
    const QString before = q.Select().Dump();
    int changes = 0;
    // Connected after the first parse, whose own change must not be counted, so the counter covers
    // the failing call alone.
    QObject::connect(&q, &TVQBQuery::Changed, [&] { ++changes; });
    // The refusal comes at "union", when a complete SELECT has already been read. The parser must
    // therefore hold its result back until the whole text is accepted, and not hand it to the
    // query part by part.
    EXPECT_THROW(parser.Parse(QStringLiteral("select a from t union select b from u"), q), EVQBParseError);
    EXPECT_EQ(q.Select().Dump(), before);
    EXPECT_EQ(changes, 0);
}

}  // namespace
