/*
 * Checks the SQL text functions as plain string-to-value calls; no connection is opened and no
 * state is shared, so the tests can run in any order. One group turns named parameters into
 * question marks, another cuts a script into statements, and the last prints scaled integers.
 * Expected values are written out in full, so a change in spacing, letter case or line counting
 * shows up as a failure.
 */
#include <gtest/gtest.h>

#include "uFB_Client.h"
#include "uFB_SQLText.h"

namespace {

struct ParamCase {
    const char* sql;
    const char* text;
    QStringList names;
};

// Names come back in upper case, one per placeholder and in text order, so a repeated name is
// listed twice: :v, :id, :v gives V, ID, V. A bare ? gets an empty name. In routine definitions a
// colon marks a variable, so the text stays untouched; EXECUTE BLOCK has only its header
// parameters replaced, and the :x after AS stays.
TEST(FbSqlText, NamedParametersOutsideLiteralsCommentsAndRoutineBodies) {
    const ParamCase cases[] = {
        {"select * from t where a = :A and b = :b_2", "select * from t where a = ? and b = ?", {"A", "B_2"}},
        {"select ':x', \":y\" from t where c = :c", "select ':x', \":y\" from t where c = ?", {"C"}},
        {"select 'it''s :no' from t where d = :d", "select 'it''s :no' from t where d = ?", {"D"}},
        {"select 1 -- :no\nfrom t /* :no */ where e = ?", "select 1 -- :no\nfrom t /* :no */ where e = ?", {""}},
        {"update t set a = :v where id = :id and b = :v", "update t set a = ? where id = ? and b = ?", {"V", "ID", "V"}},
        {"create procedure p (a int) as begin select 1 from t where x = :a into :a; end",
         "create procedure p (a int) as begin select 1 from t where x = :a into :a; end", {}},
        {"  /* c */ CREATE OR ALTER TRIGGER tr for t before insert as begin new.a = :x; end",
         "  /* c */ CREATE OR ALTER TRIGGER tr for t before insert as begin new.a = :x; end", {}},
        {"recreate function f returns int as begin return :z; end", "recreate function f returns int as begin return :z; end", {}},
        {"execute block (x int = :x, y varchar(10) = :Y) as declare v int; begin v = :x; end",
         "execute block (x int = ?, y varchar(10) = ?) as declare v int; begin v = :x; end", {"X", "Y"}},
    };
    for (const ParamCase& c : cases) {
        const KFB_ParsedSQL r = KFB_ParseParams(QString::fromUtf8(c.sql));
        EXPECT_EQ(r.Text.toStdString(), c.text) << c.sql;
        EXPECT_EQ(r.Names, c.names) << c.sql;
    }
}

TEST(FbSqlText, SplitsScriptsAtChangingTerminators) {
    const QString script = QStringLiteral(
        "create table t (a int, s varchar(20));\n"
        "-- a comment; with a semicolon\n"
        "insert into t values (1, 'x;y');\n"
        "SET TERM ^ ;\n"
        "create procedure p as begin insert into t values (2, 'z'); end^\n"
        "set term ; ^\n"
        "/* block ; comment */ insert into t values (3, '\"');\n"
        "  ;\n"
        "commit");
    const auto st = KFB_SplitScript(script);
    // An ASSERT, because the checks below index st[0] to st[4]. The two SET TERM lines and the
    // lone ";" produce no statement.
    ASSERT_EQ(st.size(), 5);
    EXPECT_EQ(st[0].Text, QStringLiteral("create table t (a int, s varchar(20))"));
    EXPECT_EQ(st[0].Line, 0);
    EXPECT_EQ(st[1].Text, QStringLiteral("-- a comment; with a semicolon\ninsert into t values (1, 'x;y')"));
    EXPECT_EQ(st[1].Line, 2);
    EXPECT_EQ(st[2].Text, QStringLiteral("create procedure p as begin insert into t values (2, 'z'); end"));
    EXPECT_EQ(st[2].Line, 4);
    EXPECT_EQ(st[3].Text, QStringLiteral("/* block ; comment */ insert into t values (3, '\"')"));
    EXPECT_EQ(st[3].Line, 6);
    EXPECT_EQ(st[4].Text, QStringLiteral("commit"));
    EXPECT_EQ(st[4].Line, 8);
}

// A terminator of another length than the one it replaces: the splitter steps over the old one
// (with "SET TERM ; ^^" it stepped two characters and left a "^" before the next statement)
TEST(FbSqlText, TerminatorsOfDifferentLengthsSplitCleanly) {
    const struct {
        const char* script;
        std::vector<const char*> statements;
    } cases[] = {
        {"SET TERM ^^ ;\ncreate procedure p as begin end^^\nSET TERM ; ^^\ncommit;\nselect 1 from rdb$database;",
         {"create procedure p as begin end", "commit", "select 1 from rdb$database"}},
        {"set term !! ;\nexecute block as begin end!!\nset term ^ !!\nexecute block as begin end^\nset term ; ^\ncommit;",
         {"execute block as begin end", "execute block as begin end", "commit"}},
    };
    // Each SET TERM ends with the terminator it replaces; the second script goes from ; to !! to ^
    // and back, so the length both grows and shrinks.
    for (const auto& c : cases) {
        const auto st = KFB_SplitScript(QString::fromUtf8(c.script));
        ASSERT_EQ(st.size(), qsizetype(c.statements.size())) << c.script;
        for (size_t i = 0; i < c.statements.size(); ++i) EXPECT_EQ(st[qsizetype(i)].Text.toStdString(), c.statements[i]) << c.script;
    }
}

TEST(FbSqlText, ScaledIntegersAsExactText) {
    const struct {
        int64_t v;
        int scale;
        const char* text;
    } cases[] = {{-1230, -2, "-12.30"}, {5, -3, "0.005"}, {-5, -3, "-0.005"}, {0, -2, "0.00"}, {42, 0, "42"},
                 {INT64_MIN, -4, "-922337203685477.5808"}, {INT64_MAX, -18, "9.223372036854775807"}};
    // A negative scale is the number of decimals: 5 at -3 is padded to 0.005, and -1230 at -2
    // keeps its last zero. INT64_MIN has no positive counterpart in 64 bits, and INT64_MAX has
    // more digits than a double can hold.
    for (const auto& c : cases) EXPECT_EQ(KFB_ScaledToString(c.v, c.scale).toStdString(), c.text);
}

}  // namespace
