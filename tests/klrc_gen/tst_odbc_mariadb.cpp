// The ODBC access layer on the MariaDB ODBC driver against the test server
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include "KAdo.h"
#include "KOdbcConnection.h"
#include "KOdbcConnectionString.h"
#include "KOdbcQuery.h"
#include "OdbcServerEnv.h"

namespace {

// Each test makes its connections itself and hands them to the helpers, so that one test can hold
// two sessions at once. The names and credentials all come from the source filled in by SetUp.
class OdbcMariaDb : public ::testing::Test {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(klrtest::Server::OdbcMariaDB);
        src = odbctest::UseMariaDbSources(dir);
    }
    void Connect(KOdbcConnection& c) {
        c.SetDataSource(src.Dsn);
        c.SetUserName(src.User);
        c.SetPassword(src.Password);
        c.Connect();
    }
    void Exec(KOdbcConnection& c, const QString& sql) {
        KOdbcQuery q(&c);
        q.SetSQLText(sql);
        q.ExecSQL();
    }
    // Returns the first column of the first row, or -1 when no row came, so that a missing row is
    // not mistaken for a count of 0.
    int Count(KOdbcConnection& c, const QString& sql) {
        KOdbcQuery q(&c);
        q.SetSQLText(sql);
        q.Open();
        QList<QVariant> row;
        return q.FetchRow(row) ? row[0].toInt() : -1;
    }
    klrtest::TempDir dir;
    odbctest::MariaDbSource src;
};

TEST_F(OdbcMariaDb, WrongPasswordAndInjectedKeywordsAreRefused) {
    KOdbcConnection c;
    c.SetDataSource(src.Dsn);
    c.SetUserName(src.User);
    // Pasted into a connection string this would log in with the right password
    c.SetPassword(QStringLiteral("wrong};PWD={%1").arg(src.Password));
    EXPECT_THROW(c.Connect(), EOdbcError);
    c.SetPassword(QStringLiteral("wrong;PWD=%1").arg(src.Password));
    try {
        c.Connect();
        FAIL() << "an injected password keyword was honoured";
    } catch (const EOdbcError& e) {
        EXPECT_TRUE(e.Message().contains("Access denied")) << e.Message().toStdString();
        // The driver's message may end up in logs, so it must not repeat the real password.
        EXPECT_FALSE(e.Message().contains(src.Password));
    }
    EXPECT_FALSE(c.Connected());
    c.SetPassword(src.Password);
    c.Connect();
    EXPECT_TRUE(c.Connected());
    EXPECT_EQ(c.DbmsName(), "MariaDB");
}

TEST_F(OdbcMariaDb, DeadPortAndUnknownSourceFailAndTheConnectionStaysUsable) {
    KOdbcConnection c;
    // Set before connecting, because it limits how long the attempt on the dead source may wait.
    c.SetLoginTimeout(5);
    c.SetDataSource(src.DeadDsn);
    c.SetUserName(src.User);
    c.SetPassword(src.Password);
    try {
        c.Connect();
        FAIL();
    } catch (const EOdbcError& e) {
        EXPECT_TRUE(e.Message().contains("connect", Qt::CaseInsensitive)) << e.Message().toStdString();
    }
    c.SetDataSource("klr-no-such-source");
    EXPECT_THROW(c.Connect(), EOdbcError);
    // The same object is given valid settings after two failures of different kinds; neither may
    // leave a half-open handle in the way.
    Connect(c);
    EXPECT_EQ(Count(c, "select 1"), 1);
}

TEST_F(OdbcMariaDb, SyntaxErrorsCarryTheServerMessage) {
    KOdbcConnection c;
    Connect(c);
    KOdbcQuery q(&c);
    q.SetSQLText("selec 1");
    try {
        q.ExecSQL();
        FAIL();
    } catch (const EOdbcError& e) {
        // value(0) gives an empty record if there is none, so a missing diagnostic fails the check
        // instead of stopping the program. 1064 is the server's number for a parse error.
        EXPECT_EQ(e.Records().value(0).Native, 1064);
        EXPECT_TRUE(e.Message().contains("SQL syntax")) << e.Message().toStdString();
    }
    q.SetSQLText("select 2");
    q.Open();
    QList<QVariant> row;
    ASSERT_TRUE(q.FetchRow(row));
    EXPECT_EQ(row[0].toInt(), 2);
}

TEST_F(OdbcMariaDb, TransactionsCommitAndRollBack) {
    KOdbcConnection c;
    Connect(c);
    // The driver reports 0 when it has no transactions at all, in which case the rest of the test
    // would mean nothing.
    EXPECT_GE(c.GetInfoSmallint(SQL_TXN_CAPABLE), 1);
    // The table is on a shared server and may be left over from a run that stopped early.
    Exec(c, "drop table if exists klr_odbc_tx");
    // The engine is named because a rollback needs one with transactions, whatever the server's
    // default is.
    Exec(c, "create table klr_odbc_tx (n int) engine=InnoDB");
    c.StartTransact();
    Exec(c, "insert into klr_odbc_tx values (1)");
    c.Commit();
    c.StartTransact();
    Exec(c, "insert into klr_odbc_tx values (2)");
    // Work that is not committed is visible to its own session, so only a second connection can
    // show that it is still pending.
    KOdbcConnection other;
    Connect(other);
    EXPECT_EQ(Count(other, "select count(*) from klr_odbc_tx"), 1);  // uncommitted work stays unseen
    c.Rollback();
    EXPECT_EQ(Count(c, "select count(*) from klr_odbc_tx"), 1);
    Exec(c, "drop table klr_odbc_tx");
}

TEST_F(OdbcMariaDb, ValuesAndRowCounts) {
    KOdbcConnection c;
    Connect(c);
    Exec(c, "drop table if exists klr_odbc_v");
    Exec(c, "create table klr_odbc_v (i int, s varchar(40), b blob, d datetime, x decimal(10,2), f tinyint(1))");
    KOdbcQuery q(&c);
    q.SetSQLText("insert into klr_odbc_v values (:i, :s, :b, :d, :x, :f)");
    q.Prepare();
    EXPECT_EQ(q.RowsAffected(), -1);
    // The length is given because the bytes begin with a zero and end with one; without it the
    // array would be empty. The bytes ; } { are characters that mean something in connection
    // strings.
    const QByteArray ten("\x00\x01\x02\xff\xfe;}{\x7f\x00", 10);
    for (int i = 0; i < 3; ++i) {
        q.Params()[0].SetValue(i);
        q.Params()[1].SetValue(QStringLiteral("Grüße %1").arg(i));
        q.Params()[2].SetValue(ten);
        q.Params()[3].SetValue(QDateTime(QDate(2024, 2, 29), QTime(10, 11, 12)));
        q.Params()[4].SetValue(12.5);
        // The type is stated along with the value here, instead of being derived from the value.
        q.Params()[5].SetTyped(QVariant(1), ftInteger);
        q.ExecSQL();
        EXPECT_EQ(q.RowsAffected(), 1);
    }
    KOdbcQuery u(&c);
    u.SetSQLText("update klr_odbc_v set s = 'x' where i >= 1");
    u.ExecSQL();
    // The three rows have i = 0, 1 and 2, so the condition meets two of them.
    EXPECT_EQ(u.RowsAffected(), 2);
    KOdbcQuery r(&c);
    // Row 0 is the one the update left alone, so its text is still the one that was bound.
    r.SetSQLText("select i, s, b, d, x from klr_odbc_v where i = 0");
    r.Open();
    QList<QVariant> row;
    ASSERT_TRUE(r.FetchRow(row));
    EXPECT_EQ(row[1].toString(), QStringLiteral("Grüße 0"));
    EXPECT_EQ(row[2].toByteArray(), ten);
    EXPECT_EQ(row[3].toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(10, 11, 12)));
    EXPECT_DOUBLE_EQ(row[4].toDouble(), 12.5);
    Exec(c, "drop table klr_odbc_v");
}

TEST_F(OdbcMariaDb, AdoConnectionString) {
    KAdoConnection a;
    // Here the password does become part of a string, so it has to be quoted or a semicolon in it
    // would cut it short.
    a.SetConnectionString(QStringLiteral("DSN=%1;UID=%2;PWD=%3").arg(src.Dsn, src.User, OdbcQuoteValue(src.Password)));
    a.Open();
    EXPECT_TRUE(a.Connected());
    KAdoCommand cmd(&a);
    cmd.SetCommandText("select 1");
    cmd.Execute();
    a.Close();
}

}  // namespace
