// The library's classes on MariaDB through the test servers' ODBC data source
#include <gtest/gtest.h>

#include "GenTestSupport.h"
#include "KOdbcConnectionString.h"
#include "OdbcServerEnv.h"
#include "uKLR_ConnectivityFactory.h"

namespace {

// Fixture for the tests that need a live MariaDB server. GoogleTest builds a new fixture object
// for each test, so dir and src start fresh, but the tables a test creates live on the server.
// That is why the tests run "drop table if exists" before they create one and drop it again at the
// end.
class GenMariaDb : public ::testing::Test {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(klrtest::Server::OdbcMariaDB);
        gentest::RegisterInProcess();
        src = odbctest::UseMariaDbSources(dir);
    }
    // Returns a connection that is set up but not yet connected, so a test can still change the
    // source or password and choose when Connect() runs. It reads src.User, so SetUp must have
    // filled src first.
    std::unique_ptr<TKLR_Connection> Odbc(const QString& dsn, const QString& password) {
        std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctODBC));
        c->SetDatabaseName(dsn);
        c->SetUserName(src.User);
        c->SetPassword(password);
        return c;
    }
    // Returns the first column of the first row, whatever it means: a count, a constant or a
    // connection id. The query must yield a row, since the end of the result is not checked.
    // Errors from Open() pass through to the caller, and the cursor is freed on return.
    static int Count(TKLR_Connection* c, const QString& sql) {
        std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(c));
        q->GetSQL().SetText(sql);
        q->Open();
        return q->GetFieldAsInteger(0);
    }
    klrtest::TempDir dir;
    odbctest::MariaDbSource src;
};

TEST_F(GenMariaDb, BadInputFailsClearlyAndTheConnectionStaysUsable) {
    // One connection object goes through four failed connects and then a good one, which shows
    // that a failure leaves nothing behind in it.
    auto c = Odbc(src.Dsn, "wrong-password");
    try {
        c->Connect();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains("Access denied")) << e.Message().toStdString();
    }
    // keywords in a password reach nobody
    c->SetPassword(QStringLiteral("x;PWD=%1").arg(src.Password));
    // If the password were pasted unquoted into a connection string, the part after the semicolon
    // would count as a PWD keyword holding the right password. The refusal shows that the whole
    // text was sent as the password.
    EXPECT_THROW(c->Connect(), Exception);
    c->SetDatabaseName(src.DeadDsn);
    c->SetPassword(src.Password);
    EXPECT_THROW(c->Connect(), Exception);
    c->SetDatabaseName("klr-no-such-source");
    EXPECT_THROW(c->Connect(), Exception);
    c->SetDatabaseName(src.Dsn);
    c->Connect();
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c.get()));
    // Misspelt on purpose. The failed statement stays alive while Count() runs its own query on
    // the same connection.
    s->GetSQL().SetText("selec 1");
    EXPECT_THROW(s->Execute(), Exception);
    EXPECT_EQ(Count(c.get(), "select 3"), 3);
    EXPECT_TRUE(c->GetServerVersion().startsWith("10.")) << c->GetServerVersion().toStdString();
}

TEST_F(GenMariaDb, ExecuteOutputTransactionsAndParameters) {
    auto c = Odbc(src.Dsn, src.Password);
    c->Connect();
    c->ExecuteDirect("drop table if exists klr_gen_t");
    // The rollback below relies on a transactional engine. With one that ignores transactions the
    // delete would stay and the count would be 0 instead of 3.
    c->ExecuteDirect("create table klr_gen_t (n int, flag int, s varchar(20)) engine=InnoDB");
    gentest::EventLog log;
    // Registered after the setup statements, so the log holds nothing from them.
    c->RegisterListener(&log);
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c.get(), false));
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c.get()));
    s->SetServerOutputToConnection(true);
    s->SetTransaction(t.get());
    s->GetSQL().SetText("insert into klr_gen_t values (:n, :flag, :s)");
    s->Prepare();
    t->StartTransaction();
    for (int i = 0; i < 3; ++i) {
        s->SetParamAsInteger(0, i);
        s->SetParamAsInteger(1, 0);
        // Replaces the 0 set just before with a boolean. Only the run with i = 1 passes true, so
        // exactly one row ends up with flag 1.
        s->SetParamAsVariant(1, i == 1);
        s->SetParamAsStringByName("s", QStringLiteral("Grüße %1").arg(i));
        s->Execute();
    }
    t->Commit();
    // Each run logs three lines: the text, the row count and an empty line. Four entries therefore
    // cover the first run and the start of the second. The text keeps its parameter names, not the
    // values.
    EXPECT_EQ(log.Output.mid(0, 4),
              QStringList({"> insert into klr_gen_t values (:n, :flag, :s)", "< 1 rows affected", "", "> insert into klr_gen_t values (:n, :flag, :s)"}));
    t->StartTransaction();
    // Run on the connection itself, yet it belongs to the transaction t opened there, so the
    // rollback brings the three rows back.
    c->ExecuteDirect("delete from klr_gen_t");
    t->Rollback();
    EXPECT_EQ(Count(c.get(), "select count(*) from klr_gen_t"), 3);
    // This reads n, not a number of rows: the flagged row is the one with n = 1.
    EXPECT_EQ(Count(c.get(), "select n from klr_gen_t where flag = 1"), 1);

    std::unique_ptr<TKLR_Dataset> d(KLR_GetDataset(c.get()));
    d->GetSQL().SetText("select s from klr_gen_t where n = :n");
    d->Prepare();
    d->SetParamAsString(0, "2");
    d->Open();
    EXPECT_EQ(d->GetFieldAsString(0), QStringLiteral("Grüße 2"));
    d->Close();
    // log is declared after c and so is destroyed before it. It has to be unregistered while both
    // exist.
    c->UnregisterListener(&log);
    c->ExecuteDirect("drop table klr_gen_t");
}

TEST_F(GenMariaDb, AdoConnectionString) {
    std::unique_ptr<TKLR_Connection> a(KLR_GetConnection(ctADO));
    // An ADO connection takes its whole login from the database name. The password is quoted so
    // that a separator inside it cannot end the value early.
    a->SetDatabaseName(QStringLiteral("DSN=%1;UID=%2;PWD=%3").arg(src.Dsn, src.User, OdbcQuoteValue(src.Password)));
    a->Connect();
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(a.get()));
    s->GetSQL().SetText("drop table if exists klr_gen_ado");
    s->Execute();
    s->GetSQL().SetText("create table klr_gen_ado (n int)");
    s->Execute();
    s->GetSQL().SetText("insert into klr_gen_ado values (1), (2), (3)");
    s->Execute();
    EXPECT_EQ(s->GetRowsAffected(), 3);
    s->GetSQL().SetText("update klr_gen_ado set n = n * 10 where n > :low");
    s->Prepare();
    // Preparing new text clears the 3 left by the insert; -1 stands until the statement has run.
    EXPECT_EQ(s->GetRowsAffected(), -1);
    s->SetParamAsInteger(0, 1);
    s->Execute();
    EXPECT_EQ(s->GetRowsAffected(), 2);
    std::unique_ptr<TKLR_Cursor> c(KLR_GetCursor(a.get()));
    c->GetSQL().SetText("select sum(n) from klr_gen_ado");
    c->Open();
    // With low = 1 the update turns 2 and 3 into 20 and 30, so the sum is 1 + 20 + 30 = 51.
    EXPECT_EQ(c->GetFieldAsInteger(0), 51);
    c->Close();
    s->GetSQL().SetText("drop table klr_gen_ado");
    s->Unprepare();
    s->Execute();
}

}  // namespace

namespace {

TEST_F(GenMariaDb, KilledSessionTurnsGetConnectedFalseAndFreeingStaysSafe) {
    auto c = Odbc(src.Dsn, src.Password);
    c->Connect();
    auto killer = Odbc(src.Dsn, src.Password);
    killer->Connect();
    // connection_id() answers for the session that asks, so c has to run it, and before the kill.
    const int id = Count(c.get(), "select connection_id()");
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c.get(), false));
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c.get()));
    s->SetTransaction(t.get());
    s->GetSQL().SetText("select 1");
    t->StartTransaction();
    killer->ExecuteDirect(QStringLiteral("kill connection %1").arg(id));
    EXPECT_TRUE(c->GetConnected());  // nothing has noticed yet
    // The first call that uses the dead session finds the loss, and only then does GetConnected()
    // turn false. The next query must fail too rather than reconnect silently.
    EXPECT_THROW(s->Execute(), Exception);
    EXPECT_FALSE(c->GetConnected());
    EXPECT_THROW(Count(c.get(), "select 2"), Exception);
    // freed in the order a closing window frees them, then connected again
    s.reset();
    // t was started but neither committed nor rolled back, so it is freed with its session already
    // gone.
    t.reset();
    c->Disconnect();
    EXPECT_FALSE(c->GetConnected());
    c->Connect();
    EXPECT_TRUE(c->GetConnected());
    EXPECT_EQ(Count(c.get(), "select 4"), 4);
}

}  // namespace
