// The Oracle script executor: how a script splits into statements ("/" alone on a line ends a
// PL/SQL block, ";" ends a plain statement and is not sent), and a script run on the scripted
// backend with the session's DBMS_OUTPUT lines after the statement that wrote them.
#include "KlrOdbcServerFake.h"

#include "KOdbcQuery.h"
#include "KlrScriptSplit.h"
#include "uKLRC_Oracle.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Oracle.h"
#include "uKLR_OracleScript.h"

using namespace klrtest;

namespace {

// A case holds its name, the script's lines and the statements expected, in which \r\n follows
// each line, the last one too. The end of the script also closes a statement, as with "select *
// from t". A slash line may have blanks around it, may end a plain statement, and adds no empty
// statement after another slash line. In the literal case the quote opened in ('a; is still open
// at the line's end, so that semicolon is kept and both lines form one statement.
TEST(OracleScriptSplit, Statements) {
    klrtest::ExpectScriptSplits<TKLR_OracleScript>({
        {"plain statements end with a semicolon, which is not sent",
         {"create table t (a number);", "insert into t values (1);", "select * from t"},
         {"create table t (a number)\r\n", "insert into t values (1)\r\n", "select * from t\r\n"}},
        {"statements as the module writes them, each ended by a slash line",
         {"ALTER SESSION SET CURRENT_SCHEMA = HR", "/", "CREATE TABLE T (", "  A NUMBER", ")", " / "},
         {"ALTER SESSION SET CURRENT_SCHEMA = HR\r\n", "CREATE TABLE T (\r\n  A NUMBER\r\n)\r\n"}},
        {"a procedure keeps its semicolons up to the slash",
         {"create or replace procedure p is", "begin", "  null;", "end;", "/", "select 1 from dual;"},
         {"create or replace procedure p is\r\nbegin\r\n  null;\r\nend;\r\n", "select 1 from dual\r\n"}},
        {"an anonymous block", {"BEGIN", "  dbms_output.put_line('a;');", "END;", "/"},
         {"BEGIN\r\n  dbms_output.put_line('a;');\r\nEND;\r\n"}},
        {"a declare block", {"declare", "  n number;", "begin", "  n := 1;", "end;", "/"},
         {"declare\r\n  n number;\r\nbegin\r\n  n := 1;\r\nend;\r\n"}},
        {"a trigger", {"CREATE OR REPLACE TRIGGER trg BEFORE INSERT ON t FOR EACH ROW", "BEGIN", "  :NEW.a := 1;", "END;", "/"},
         {"CREATE OR REPLACE TRIGGER trg BEFORE INSERT ON t FOR EACH ROW\r\nBEGIN\r\n  :NEW.a := 1;\r\nEND;\r\n"}},
        {"a package body", {"create package body pk as", "  procedure p is begin null; end;", "end pk;", "/"},
         {"create package body pk as\r\n  procedure p is begin null; end;\r\nend pk;\r\n"}},
        {"a slash inside a line is division", {"select 10 / 2 from dual;", "select 1 from dual"},
         {"select 10 / 2 from dual\r\n", "select 1 from dual\r\n"}},
        {"a semicolon inside an open string literal", {"insert into t values ('a;", "b');", "commit;"},
         {"insert into t values ('a;\r\nb')\r\n", "commit\r\n"}},
        {"slash lines in a row", {"select 1 from dual", "/", "/", "select 2 from dual"},
         {"select 1 from dual\r\n", "select 2 from dual\r\n"}},
        {"an empty script", {}, {}},
    });
}

class OracleScriptRun : public ServerFakeTest {
protected:
    void SetUp() override {
        ServerFakeTest::SetUp();
        // Has to come before KLR_GetConnection, so that the request for ctOracle finds the entry
        // points linked into this program.
        ConnectivityFactory()->RegisterInProcess(KLR_OracleEntryPoints());
        conn.reset(KLR_GetConnection(ctOracle));
        conn->SetServerName(QStringLiteral("ORCL"));
        conn->SetUserName(QStringLiteral("scott"));
        conn->SetPassword(QStringLiteral("tiger"));
        conn->GetParams().Add(QStringLiteral("SERVEROUTPUT=ON"));
        conn->Connect();
        conn->RegisterListener(&out);
        tr.reset(KLR_GetTransaction(conn.get(), false));
        script.reset(KLR_GetScript(conn.get()));
        script->SetTransaction(tr.get());
        script->SetServerOutputToConnection(true);
        // Drops what connecting sent, so the test can compare the whole list of sent statements
        // exactly.
        fake.ClearLog();
    }
    void TearDown() override {
        // Script and transaction were made from conn by plain pointer, so they go before it. conn
        // is released here because out, declared last, is destroyed first among the members, and
        // conn holds its address as a listener.
        script.reset();
        tr.reset();
        conn.reset();
        ServerFakeTest::TearDown();
    }
    std::unique_ptr<TKLR_Connection> conn;
    std::unique_ptr<TKLR_Transaction> tr;
    std::unique_ptr<TKLR_Script> script;
    ServerOutputLog out;
};

TEST_F(OracleScriptRun, EachStatementRunsAndItsServerOutputFollowsIt) {
    KOdbcFakeBackend::Reply lines;
    lines.Outputs = {0, QStringLiteral("made it\n")};
    // The fake matches the text as it is sent, so the reply is registered under the parsed form;
    // the expected list below uses the same form.
    fake.OnSql(KOdbcParseParams(QString::fromLatin1(kOracleReadServerOutput), nullptr), lines);
    // No columns, no rows and a count of 1, which the log shows as "< 1 rows affected".
    fake.OnSql(QStringLiteral("insert into t values (1)"), KOdbcFakeBackend::Reply{{KOdbcFakeBackend::Result{{}, {}, 1}}, {}, {}});
    script->GetScript().SetText(QStringLiteral("begin\n  dbms_output.put_line('made it');\nend;\n/\ninsert into t values (1);\n"));
    script->Execute();
    const QStringList sent = SentStatements(fake);
    const QString read = KOdbcParseParams(QString::fromLatin1(kOracleReadServerOutput), nullptr);
    // The block goes out without the \r\n that the splitter leaves after the last line, yet keeps
    // the semicolon of "end;", while the insert loses its own. The read follows both statements,
    // whether or not they wrote output.
    EXPECT_EQ(sent, (QStringList{QStringLiteral("begin\r\n  dbms_output.put_line('made it');\r\nend;"), read,
                                 QStringLiteral("insert into t values (1)"), read}));
    // A statement is logged line by line, so the block is found by its first line. indexOf gives
    // -1 for a missing entry; block >= 0 and the two comparisons after it together prove that all
    // three were found.
    const int block = int(out.Lines.indexOf(QStringLiteral("> begin")));
    const int made = int(out.Lines.indexOf(QStringLiteral("< made it")));
    const int insert = int(out.Lines.indexOf(QStringLiteral("> insert into t values (1)")));
    EXPECT_TRUE(block >= 0 && made > block && insert > made) << out.Lines.join('\n').toStdString();
    EXPECT_TRUE(out.Lines.contains(QStringLiteral("< 1 rows affected")));
    // the insert opened the transaction the script runs in; it stays open
    EXPECT_TRUE(tr->GetInTransaction());
}

}  // namespace
