// Parameter parsing, script splitting, statement kinds and name quoting
#include <gtest/gtest.h>

#include "uMY_SQLText.h"
#include "uKLR_PasswordMask.h"

namespace {

// One row of the table: Sql goes in and Sent is the text expected back with its markers as "?".
// Placeholders has one entry per marker, an index into Names. A name used twice is listed once,
// while two "?" markers take two empty names.
struct ParamCase {
    const char* Sql;
    const char* Sent;
    QStringList Names;
    std::vector<int> Placeholders;
};

TEST(MySQLText, ParametersOutsideStringsNamesAndComments) {
    const ParamCase cases[] = {
        {"select :a, :b", "select ?, ?", {"a", "b"}, {0, 1}},
        {"select :a + :A", "select ? + ?", {"a"}, {0, 0}},
        {"select ':a', \":b\", `:c`", "select ':a', \":b\", `:c`", {}, {}},
        {"select 'it\\'s :x', :y", "select 'it\\'s :x', ?", {"y"}, {0}},
        {"select 'a''b :x' , \"q\\\" :z\"", "select 'a''b :x' , \"q\\\" :z\"", {}, {}},
        {"select `we``ird :n` from t where id = :id", "select `we``ird :n` from t where id = ?", {"id"}, {0}},
        {"set @x := 1", "set @x := 1", {}, {}},
        {"select x::int", "select x::int", {}, {}},
        {"select 1 -- :a\n, :b", "select 1 -- :a\n, ?", {"b"}, {0}},
        {"select 1 # :a\n, /* :c */ :d", "select 1 # :a\n, /* :c */ ?", {"d"}, {0}},
        {"select 1--:a", "select 1--?", {"a"}, {0}},  // "--" without a blank is no comment
        // "?" markers are positional parameters, each with an empty name
        {"update t set a = ? where id = ?", "update t set a = ? where id = ?", {"", ""}, {0, 1}},
        {"select '?', `?`, \"?\" /* ? */, ? # ?\n", "select '?', `?`, \"?\" /* ? */, ? # ?\n", {""}, {0}},
    };
    for (const ParamCase& c : cases) {
        SCOPED_TRACE(c.Sql);
        const KMY_ParsedSQL p = KMY_ParseParams(QString::fromUtf8(c.Sql));
        EXPECT_EQ(p.Text, QString::fromUtf8(c.Sent));
        EXPECT_EQ(p.Names, c.Names);
        // For "select :a + :A" this expects {0, 0}: names match without regard to case, so both
        // markers share entry 0, and the first spelling is the one kept.
        EXPECT_EQ(p.Placeholders, c.Placeholders);
    }
}

// The refusal comes back in Error rather than as an exception, and Placeholders stays empty, so a
// caller has to look at Error before binding values.
TEST(MySQLText, PositionalAndNamedParametersInOneTextAreRefused) {
    const KMY_ParsedSQL p = KMY_ParseParams(QStringLiteral("update t set a = ? where id = :id"));
    EXPECT_FALSE(p.Error.isEmpty());
    EXPECT_TRUE(p.Placeholders.empty());
    // A marker inside quotes is plain text, so neither this text nor the next one mixes the two
    // forms.
    EXPECT_TRUE(KMY_ParseParams(QStringLiteral("select ':a', ?")).Error.isEmpty());
    EXPECT_TRUE(KMY_ParseParams(QStringLiteral("select '?', :a")).Error.isEmpty());
}

TEST(MySQLText, ScriptSplitsAtTerminatorAndFollowsDelimiter) {
    const QString script = QStringLiteral(
        "create table t (a varchar(5));\n"
        "insert into t values (';'), ('x');  -- a comment; not a statement\n"
        "-- only a comment\n"
        ";\n"
        "DELIMITER //\n"
        "create procedure p() begin select 1; select 2; end//\n"
        "delimiter ;\n"
        "call p();\n"
        "select '//' /* ; */");
    const auto st = KMY_SplitScript(script);
    // Nine script lines give five statements. The piece that holds a comment and a lone ";" gives
    // none, and the two DELIMITER lines change the terminator without becoming statements.
    ASSERT_EQ(st.size(), 5u);
    EXPECT_EQ(st[0].Text, QStringLiteral("create table t (a varchar(5))"));
    EXPECT_EQ(st[1].Text, QStringLiteral("insert into t values (';'), ('x')"));
    // While "//" is in force the semicolons of the body are ordinary text, and the "//" itself is
    // cut off.
    EXPECT_EQ(st[2].Text, QStringLiteral("create procedure p() begin select 1; select 2; end"));
    EXPECT_EQ(st[3].Text, QStringLiteral("call p()"));
    // The last statement has no terminator and ends with the script. Its comment stays in the
    // text, and the ";" inside that comment splits nothing.
    EXPECT_EQ(st[4].Text, QStringLiteral("select '//' /* ; */"));
    EXPECT_EQ(st[0].Line, 0);
    EXPECT_EQ(st[2].Line, 5);
    EXPECT_EQ(st[3].Line, 7);
}

TEST(MySQLText, ScriptKeepsMultiCharacterDelimiterAndUnterminatedTail) {
    const auto st = KMY_SplitScript(QStringLiteral("delimiter $$\nselect 1; select 2$$select 3"));
    ASSERT_EQ(st.size(), 2u);
    EXPECT_EQ(st[0].Text, QStringLiteral("select 1; select 2"));
    EXPECT_EQ(st[1].Text, QStringLiteral("select 3"));
    // A piece made of blanks and ordinary comments is dropped, so no empty statement reaches the
    // server.
    EXPECT_TRUE(KMY_SplitScript(QStringLiteral("  \n-- nothing\n/* at all */ ;")).empty());
}

// What an executable comment holds runs on the server: such a statement is kept like any other
TEST(MySQLText, ScriptKeepsStatementsInExecutableComments) {
    const auto st = KMY_SplitScript(QStringLiteral("/*!40101 SET NAMES utf8 */;\n/*M!100100 SET @a = 1 */;\n/* M! no */;\n/*M!SET @b = 2*/"));
    // Four pieces give three statements: the blank before "M!" makes the third an ordinary
    // comment. ASSERT ends the test here on a wrong count, before the indexing below could run
    // past the end.
    ASSERT_EQ(st.size(), 3u);
    EXPECT_EQ(st[0].Text, QStringLiteral("/*!40101 SET NAMES utf8 */"));
    EXPECT_EQ(st[1].Text, QStringLiteral("/*M!100100 SET @a = 1 */"));
    EXPECT_EQ(st[2].Text, QStringLiteral("/*M!SET @b = 2*/"));
}

// A rollback to a savepoint leaves the transaction open, so it must not count as stRollbackTrans,
// although it starts with the same keyword. "rollback work" has no TO and does count.
TEST(MySQLText, StatementKindsFromFirstKeyword) {
    const std::pair<const char*, TKLR_StatementType> cases[] = {
        {"  select 1", stSelect}, {"/* c */ SHOW TABLES", stSelect}, {"-- x\nexplain select 1", stSelect},
        {"(select 1)", stSelect}, {"insert into t values (1)", stInsert}, {"REPLACE t values(1)", stInsert},
        {"update t set a=1", stUpdate}, {"delete from t", stDelete}, {"call p()", stExecProcedure},
        {"start transaction", stStartTrans}, {"commit", stCommitTrans}, {"rollback", stRollbackTrans},
        {"rollback to savepoint b", stUnknown}, {"ROLLBACK WORK TO b", stUnknown}, {"rollback work", stRollbackTrans},
        {"create table t (a int)", stDDL}, {"drop table t", stDDL}, {"set @a = 1", stUnknown}, {"", stUnknown},
    };
    // Leading blanks, comments and an opening parenthesis are passed over before the keyword is
    // read, and its case does not matter.
    for (const auto& [sql, type] : cases) EXPECT_EQ(KMY_StatementType(QString::fromUtf8(sql)), type) << sql;
}

TEST(MySQLText, NamesQuotedAndPasswordsMasked) {
    // A backtick inside the name is doubled, otherwise it would close the quoted name early.
    EXPECT_EQ(KMY_QuoteName(QStringLiteral("a`b")), QStringLiteral("`a``b`"));
    EXPECT_EQ(KMY_QuoteName(QStringLiteral("plain")), QStringLiteral("`plain`"));
    // The library masks with the program's one masker, by MySQL's text rules
    const char* cases[] = {
        "CREATE USER 'u'@'h' IDENTIFIED BY 'Secr3t'",
        "grant all on *.* to u identified by 'Sec\\'r3t'",
        "SET PASSWORD FOR 'u'@'h' = PASSWORD('Secr3t')",
        "set password = 'Secr3t'",
        "ALTER USER u IDENTIFIED VIA mysql_native_password USING PASSWORD('Secr3t')",
        // Under NO_BACKSLASH_ESCAPES a backslash is the password's last character
        "ALTER USER u IDENTIFIED BY 'Secr3t\\'",
        "SET PASSWORD FOR 'u'@'h' = PASSWORD(\"Secr3t\\\")",
        "grant all on *.* to u identified by 'Sec''r3t'",
    };
    for (const char* sql : cases) {
        const QString masked = MaskPasswordLiterals(QString::fromUtf8(sql), true);
        // All the passwords end in the same three characters, also those with a quote or backslash
        // inside. A masker that stopped at the inner quote would leave that tail showing.
        EXPECT_FALSE(masked.contains(QStringLiteral("r3t"))) << sql << " -> " << masked.toStdString();
        EXPECT_TRUE(masked.contains(QStringLiteral("********"))) << sql;
    }
    // The keyword inside a string literal is data, so the text must come back unchanged.
    EXPECT_EQ(MaskPasswordLiterals(QStringLiteral("select 'IDENTIFIED'"), true), QStringLiteral("select 'IDENTIFIED'"));
}

}  // namespace
