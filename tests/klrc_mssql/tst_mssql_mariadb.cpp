// The library's generic paths on a real driver: MariaDB through ODBC. The connection's component
// is opened on the test server's data source directly (MariaDB speaks no SQL Server SET
// statements); cancel and row counts then run as they would on SQL Server.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

#include "KlrTestSupport.h"
#include "MSSQLTestSupport.h"

using namespace mssqltest;

namespace {

// The text with %T and %P as this process's own table and procedure: test cases run in parallel
// processes
QString Q(const char* text) {
    const qint64 pid = QCoreApplication::applicationPid();
    return QString::fromUtf8(text)
        .replace(QLatin1String("%T"), QStringLiteral("klr_mssql_t%1").arg(pid))
        .replace(QLatin1String("%P"), QStringLiteral("klr_mssql_p%1").arg(pid));
}

class MSSQLMariaDB : public ::testing::Test {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(klrtest::Server::OdbcMariaDB);
        ConnectivityFactory()->RegisterInProcess(KLR_MSSQLEntryPoints());
        qputenv("ODBCSYSINI", klrtest::Env("ODBCSYSINI").toUtf8());
        qputenv("ODBCINI", klrtest::Env("ODBCINI").toUtf8());
        QString user = klrtest::Env("KLR_TEST_ODBC_MYSQL_USER");
        if (user.isEmpty()) user = klrtest::Env("KLR_TEST_MYSQL_USER");
        conn.reset(static_cast<TKLR_MSSQLConnection*>(KLR_GetConnection(ctMSSQL)));
        KLR_ASSERT(conn != nullptr, "tst_mssql_mariadb", "no connection");
        const QString dsn = klrtest::Env("KLR_TEST_ODBC_MYSQL_DSN");
        conn->Ado().SetConnectionString(Q("DSN={%1};UID={%2};PWD={%3}")
                                            .arg(dsn, user, klrtest::Env("KLR_TEST_MYSQL_PASSWORD").replace("}", "}}")));
        conn->Ado().Open();
        conn->RegisterListener(&out);
        conn->ExecuteOnComponent(Q("drop table if exists %T"));
        conn->ExecuteOnComponent(Q("create table %T (a int)"));
        conn->ExecuteOnComponent(Q("insert into %T values (1), (2), (3)"));
    }
    void TearDown() override {
        if (!conn) return;
        conn->UnregisterListener(&out);
        try {
            conn->ExecuteOnComponent(Q("drop table if exists %T"));
            conn->ExecuteOnComponent(Q("drop procedure if exists %P"));
        } catch (const std::exception&) {
        }
    }
    std::unique_ptr<TKLR_Dataset> Data(TKLR_Dataset* d, const char* sql) {
        d->SetServerOutputToConnection(true);
        d->GetSQL().SetText(QString::fromUtf8(sql));
        return std::unique_ptr<TKLR_Dataset>(d);
    }

    std::unique_ptr<TKLR_MSSQLConnection> conn;
    OutputLog out;
};

TEST_F(MSSQLMariaDB, RowCountsOfAStatement) {
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(conn.get()));
    s->SetServerOutputToConnection(true);
    s->GetSQL().SetText(Q("update %T set a = a + 10"));
    s->Execute();
    EXPECT_EQ(s->GetRowsAffected(), 3);
    EXPECT_EQ(out.Lines, (QStringList{Q("> update %T set a = a + 10"), Q("< 3 rows affected"), QString()}));
    out.Lines.clear();
    s->GetSQL().SetText(Q("update %T set a = 0 where a > 100"));
    s->Execute();
    EXPECT_EQ(s->GetRowsAffected(), 0);
    s->GetSQL().SetText(Q("update no_such_table set a = 1"));
    EXPECT_THROW(s->Execute(), EOdbcError);
    EXPECT_TRUE(out.Lines.contains(Q("< ERROR:")));
}

TEST_F(MSSQLMariaDB, CancelStopsARunningUpdate) {
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(conn.get()));
    s->GetSQL().SetText(Q("update %T set a = a + sleep(20) where a = 1"));
    ASSERT_TRUE(s->CanCancel());
    std::atomic<bool> done{false};
    // A cancel that reaches the server before the statement does is lost: sent until it ends
    std::thread canceller([&] {
        klrtest::WaitUntil([&] {
            s->CancelStatement();
            return done.load();
        }, 60000, 20);
    });
    QElapsedTimer t;
    t.start();
    try {
        s->Execute();
    } catch (const EOdbcError&) {
        // an interrupted statement may also report the interruption
    }
    done = true;
    canceller.join();
    EXPECT_LT(t.elapsed(), 15000);  // far below the 20 seconds the statement would sleep
}

TEST_F(MSSQLMariaDB, AProcedureWithTwoResultsLeavesTheConnectionFree) {
    conn->ExecuteOnComponent(Q("drop procedure if exists %P"));
    conn->ExecuteOnComponent(Q("create procedure %P() begin select a from %T order by a; "
                               "select count(*) as n from %T; end"));
    // read through both results
    auto d = Data(KLR_GetDataset(conn.get()), Q("call %P()").toUtf8().constData());
    d->Open();
    QList<int> first;
    for (; !d->GetEof(); d->Next()) first << d->GetFieldAsInteger(0);
    EXPECT_EQ(first, (QList<int>{1, 2, 3}));
    d->NextDataset();
    ASSERT_TRUE(d->GetActive());
    EXPECT_EQ(d->GetFieldAsInteger(0), 3);
    d->NextDataset();
    EXPECT_FALSE(d->GetActive());
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(conn.get()));
    s->GetSQL().SetText(Q("update %T set a = a + 1"));
    s->Execute();
    EXPECT_EQ(s->GetRowsAffected(), 3);
    // another statement while the first result is open, then the second result all the same
    d->Open();
    s->GetSQL().SetText(Q("update %T set a = a - 1"));
    s->Execute();
    EXPECT_EQ(d->GetFieldAsInteger(0), 2);
    d->NextDataset();
    ASSERT_TRUE(d->GetActive());
    EXPECT_EQ(d->GetFieldAsInteger(0), 3);
    // closed after the first result: the rest is read off and the connection goes on
    d->Open();
    d->Close();
    std::unique_ptr<TKLR_Cursor> c(KLR_GetCursor(conn.get()));
    c->GetSQL().SetText(Q("select sum(a) from %T"));
    c->Open();
    EXPECT_EQ(c->GetFieldAsInteger(0), 6);
}

TEST_F(MSSQLMariaDB, AProcedureHandsBackItsOutputParameters) {
    conn->ExecuteOnComponent(Q("drop procedure if exists %P"));
    conn->ExecuteOnComponent(Q("create procedure %P(in x int, out y int, inout z varchar(20)) "
                               "begin set y = x * 2; set z = concat(z, '!'); end"));
    std::unique_ptr<TKLR_StoredProcedure> p(KLR_GetStoredProcedure(conn.get()));
    p->SetProcedureName(Q("%P"));
    ASSERT_EQ(p->GetParamCount(), 3);
    EXPECT_EQ(p->GetParamDirection(0), 1);
    EXPECT_EQ(p->GetParamDirection(1), 2);
    EXPECT_EQ(p->GetParamDirection(2), 3);
    p->SetParamAsInteger(0, 21);
    p->SetParamAsString(2, "hi");
    p->Execute();
    // this driver also shows the values as a result set; they reach the parameters once it is read
    if (p->GetHasResultset()) p->GetDataSet()->Close();
    EXPECT_EQ(p->GetParamAsInteger(1), 42);
    EXPECT_EQ(p->GetParamAsString(2), "hi!");
    EXPECT_EQ(p->GetParamAsInteger(0), 21);
}

}  // namespace
