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

// The text with %T as this process's own table: test cases run in parallel processes
QString Q(const char* text) {
    return QString::fromUtf8(text).replace(QLatin1String("%T"),
                                           QStringLiteral("klr_mssql_t%1").arg(QCoreApplication::applicationPid()));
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
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        while (!done) {
            s->CancelStatement();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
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

}  // namespace
