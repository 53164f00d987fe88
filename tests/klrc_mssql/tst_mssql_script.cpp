// The MS SQL Server script executor on the scripted backend: how a script splits into batches,
// what each batch reports, error handling and skipping.
#include "MSSQLTestSupport.h"

#include <QtCore/QRegularExpression>

#include "KlrScriptSplit.h"
#include "uKLR_MSSQLScript.h"

using namespace mssqltest;

namespace {

// Feeds scripts to the executor and checks what leaves it on three sides: the batches that reached
// the backend, the lines the connection's listener received, and the texts given to the error and
// statement handlers. The split table works on text alone, without a connection. The other tests
// share a fixture in which the script reports through the connection to the listener. Run empties
// the listener's lines but not the backend's log, so a test that runs more than once and compares
// batches must clear that log itself.
TEST(MSSQLScriptSplit, Batches) {
    klrtest::ExpectScriptSplits<TKLR_MSSQLScript>({
        {"three statements with semicolons",
         {"insert into t values (1);", "insert into t values (2);", "select * from t;"},
         {"insert into t values (1);\r\n", "insert into t values (2);\r\n", "select * from t;\r\n"}},
        {"a procedure body keeps its semicolons up to GO",
         {"create procedure p as", "begin", "  select 1;", "  select 2;", "end", "GO", "exec p;"},
         {"create procedure p as\r\nbegin\r\n  select 1;\r\n  select 2;\r\nend\r\n", "exec p;\r\n"}},
        {"ALTER TRIGGER too", {"ALTER TRIGGER tr ON t AFTER INSERT AS", "update x set a = 1;", "go"},
         {"ALTER TRIGGER tr ON t AFTER INSERT AS\r\nupdate x set a = 1;\r\n"}},
        {"go in lower case between blanks", {"select 1", "  go  ", "select 2"}, {"select 1\r\n", "select 2\r\n"}},
        {"GO with a repeat count is text", {"select 1", "GO 5", "select 2"}, {"select 1\r\nGO 5\r\nselect 2\r\n"}},
        {"a semicolon inside an open string literal", {"insert into t values ('a;", "b');", "select 1"},
         {"insert into t values ('a;\r\nb');\r\n", "select 1\r\n"}},
        {"blank lines before a statement stay in its batch", {"select 1;", "", "select 2"}, {"select 1;\r\n", "\r\nselect 2\r\n"}},
        {"an empty script", {}, {}},
    });
}

class MSSQLScript : public MSSQLFake {
protected:
    void SetUp() override {
        MSSQLFake::SetUp();
        conn = Connected();
        tr.reset(KLR_GetTransaction(conn.get(), false));
        // The script writes its report to the connection, which passes it on to this listener;
        // without the registration the line checks would find nothing.
        conn->RegisterListener(&out);
        script.reset(KLR_GetScript(conn.get()));
        script->SetTransaction(tr.get());
        script->SetServerOutputToConnection(true);
        // Drops what connecting has sent, so that the log starts with the script's own statements.
        fake.ClearLog();
    }
    void TearDown() override {
        // The script was made from the connection and holds the transaction, so it goes while both
        // still exist. The listener is a member destroyed before the connection and has to be
        // unregistered here.
        script.reset();
        conn->UnregisterListener(&out);
        MSSQLFake::TearDown();
    }
    void Run(const QStringList& lines) {
        script->SetScript(KStringList(lines));
        out.Lines.clear();
        script->Execute();
    }
    // Statements sent, without the transaction count and the transaction's own texts
    QStringList Batches() {
        QStringList l;
        // The first filter compares the whole text, the second a prefix, both with case. A script
        // batch that itself begins with SET TRANSACTION in capitals would be left out as well.
        for (const QString& s : Sent(fake))
            if (s != QLatin1String("select @@trancount") && !s.startsWith(QLatin1String("SET TRANSACTION"))) l.append(s);
        return l;
    }
    // The elapsed time differs from run to run, so the line is checked by its form: "0.012 sec"
    // fits, "0.12 sec" does not, since three decimals are required.
    static bool IsTiming(const QString& line) {
        return QRegularExpression(QStringLiteral("^> Script processed in \\d+\\.\\d{3} sec$")).match(line).hasMatch();
    }

    std::unique_ptr<TKLR_Connection> conn;
    std::unique_ptr<TKLR_Transaction> tr;
    std::unique_ptr<TKLR_Script> script;
    OutputLog out;
};

TEST_F(MSSQLScript, EmptyScriptGivesOnlyTheTimingLines) {
    Run({});
    ASSERT_EQ(out.Lines.size(), 2);
    EXPECT_TRUE(IsTiming(out.Lines[0])) << out.Lines[0].toStdString();
    // The leading zero also demands that an empty script takes less than a second.
    EXPECT_TRUE(out.Lines[0].startsWith(QStringLiteral("> Script processed in 0.")));
    EXPECT_EQ(out.Lines[1], QString());
    EXPECT_TRUE(Batches().isEmpty());
}

TEST_F(MSSQLScript, EachBatchIsReportedAndTheScriptCommitsNothing) {
    // A result without columns stands for a statement that returns no rows; its last value, 2, is
    // the affected count reported below.
    fake.OnSql(QStringLiteral("update t set a = 1;"), KOdbcFakeBackend::Reply{{KOdbcFakeBackend::Result{{}, {}, 2}}, {}, {}});
    SetTranCount(1);
    Run({"update t set a = 1;", "GO"});
    // Five lines: the statement, its row count, the processed note, the timing line and a closing
    // blank line.
    ASSERT_EQ(out.Lines.size(), 5);
    EXPECT_EQ(out.Lines.mid(0, 3), (QStringList{QStringLiteral("> update t set a = 1;"), QStringLiteral("< 2 rows affected"),
                                                QStringLiteral("< Statement processed.")}));
    EXPECT_TRUE(IsTiming(out.Lines[3]));
    EXPECT_EQ(fake.Count("commit"), 0);
    EXPECT_TRUE(tr->GetInTransaction());  // started by the script, left open for the caller
}

TEST_F(MSSQLScript, TwoGoLinesInARowDoNotEndTheScript) {
    // Between the GO lines lie one batch with no lines and one with a single blank line. Neither
    // is sent, and the statements after them still run.
    Run({"select 1", "GO", "GO", "select 2", "GO", "", "GO", "select 3"});
    EXPECT_EQ(Batches(), (QStringList{QStringLiteral("select 1"), QStringLiteral("select 2"), QStringLiteral("select 3")}));
    // The timing line comes last but one, before the blank line, also after several batches.
    EXPECT_TRUE(IsTiming(out.Lines[out.Lines.size() - 2]));
}

TEST_F(MSSQLScript, OnErrorStopsOrGoesOn) {
    fake.OnSql(QStringLiteral("select bad;"),
               KOdbcFakeBackend::Reply{{}, {{QStringLiteral("42S22"), 207, QStringLiteral("Invalid column name 'bad'.")}}, {}});
    for (bool goOn : {false, true}) {
        SCOPED_TRACE(goOn ? "go on" : "stop");
        // Batches reads the whole log, so without this the second pass would also see the
        // statements of the first.
        fake.ClearLog();
        QStringList messages;
        // The handler refers to locals of this pass and is therefore set again in the next one. It
        // gets zero for both codes although the server's error number is 207, so the message text
        // is what identifies the error.
        script->OnError = [&](TKLR_Script*, int code, int sqlCode, const KStringList& msg, const KStringList& sql, bool& flag) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(sqlCode, 0);
            EXPECT_EQ(sql.Text().trimmed(), QStringLiteral("select bad;"));
            messages = msg.Lines();
            flag = goOn;
        };
        // A server error is used up by the handler in both passes; stopping ends the run without
        // an exception.
        EXPECT_NO_THROW(Run({"select 1;", "select bad;", "select 2;"}));
        EXPECT_EQ(messages, QStringList{QStringLiteral("Invalid column name 'bad'.")});
        // The failing batch was sent before its error came back, so it is in both lists; the
        // answer of the handler decides about "select 2;" alone.
        const QStringList expected = goOn ? QStringList{"select 1;", "select bad;", "select 2;"} : QStringList{"select 1;", "select bad;"};
        EXPECT_EQ(Batches(), expected);
        const qsizetype at = out.Lines.indexOf(QStringLiteral("< ERROR:"));
        ASSERT_GE(at, 0);
        EXPECT_EQ(out.Lines[at + 1], QStringLiteral("  Invalid column name 'bad'."));
        EXPECT_EQ(out.Lines[at + 2], QString());
        EXPECT_TRUE(IsTiming(out.Lines[out.Lines.size() - 2]));
    }
}

// A batch reaches the server as written; server output and the error handler see it with its
// passwords masked
TEST_F(MSSQLScript, PasswordsOfABatchStayOutOfServerOutputAndTheErrorHandler) {
    // The error is scripted for the text with the real password, so it comes back when the batch
    // arrives unmasked.
    fake.OnSql(QStringLiteral("ALTER LOGIN joe WITH PASSWORD = 'topsecret2' bad;"),
               KOdbcFakeBackend::Reply{{}, {{QStringLiteral("42000"), 102, QStringLiteral("Incorrect syntax near 'bad'.")}}, {}});
    QStringList handed;
    script->OnError = [&](TKLR_Script*, int, int, const KStringList& msg, const KStringList& sql, bool& goOn) {
        handed << msg.Lines() << sql.Lines();
        goOn = true;
    };
    Run({"CREATE LOGIN joe WITH PASSWORD = 'topsecret1';", "ALTER LOGIN joe WITH PASSWORD = 'topsecret2' bad;"});
    EXPECT_EQ(Batches(), (QStringList{QStringLiteral("CREATE LOGIN joe WITH PASSWORD = 'topsecret1';"),
                                      QStringLiteral("ALTER LOGIN joe WITH PASSWORD = 'topsecret2' bad;")}));
    EXPECT_TRUE(out.Lines.contains(QStringLiteral("> CREATE LOGIN joe WITH PASSWORD = '********';"))) << out.Lines.join(u'\n').toStdString();
    EXPECT_TRUE(handed.contains(QStringLiteral("ALTER LOGIN joe WITH PASSWORD = '********' bad;"))) << handed.join(u'\n').toStdString();
    for (const QString& s : out.Lines + handed) EXPECT_FALSE(s.contains(QLatin1String("topsecret"))) << s.toStdString();
}

TEST_F(MSSQLScript, SkippedBatchesAreNotSent) {
    // The handler runs before a batch is sent and sets the flag anew for each one, so skipping the
    // middle batch does not affect the last.
    script->OnStatement = [](TKLR_Script*, QString& sql, bool& skip) { skip = sql.contains(QLatin1String("drop")); };
    Run({"select 1;", "drop table t;", "select 2;"});
    EXPECT_EQ(Batches(), (QStringList{QStringLiteral("select 1;"), QStringLiteral("select 2;")}));
    EXPECT_TRUE(out.Lines.contains(QStringLiteral("< Skipped:")));
}

TEST_F(MSSQLScript, ColonsAreNotParameterMarkers) {
    // Both colons stand inside string literals; the text must arrive unchanged and no call may
    // carry a parameter.
    Run({"select ':x', a from t where b = ':y';"});
    EXPECT_EQ(Batches(), QStringList{QStringLiteral("select ':x', a from t where b = ':y';")});
    const auto calls = fake.Calls();
    for (const auto& c : calls) EXPECT_TRUE(c.Params.isEmpty());
}

TEST_F(MSSQLScript, HandlerErrorsPassOnAfterTheTimingLines) {
    // An exception from the statement handler does not count as a server error: it leaves Execute,
    // but the timing line and its blank line are written first. The statement is not among the
    // lines, since the handler comes before its report.
    script->OnStatement = [](TKLR_Script*, QString&, bool&) { throw Exception(QStringLiteral("stop here")); };
    EXPECT_THROW(Run({"select 1;"}), Exception);
    ASSERT_EQ(out.Lines.size(), 2);
    EXPECT_TRUE(IsTiming(out.Lines[0]));
}

}  // namespace
