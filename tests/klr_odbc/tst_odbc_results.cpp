// Results of the ODBC access layer on the scripted backend: output parameters arrive once the
// results were read, pending results are read into memory before another statement runs on a
// connection that carries one result stream, and a row limit holds per result.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include "KOdbcConnection.h"
#include "KOdbcDataSet.h"
#include "KOdbcFakeBackend.h"
#include "KOdbcQuery.h"

namespace {

using Result = KOdbcFakeBackend::Result;
using Reply = KOdbcFakeBackend::Reply;

KOdbcColumn Col(const char* name, int16_t type = SQL_INTEGER) { return KOdbcColumn{QString::fromLatin1(name), type, 10, 0, true}; }

class OdbcResults : public ::testing::Test {
protected:
    void SetUp() override {
        fake.SetStrict(false);
        conn.SetDataSource("fake");
        conn.Connect();
    }
    // Calls of a kind and their position in the log
    QList<int> Positions(const QString& line) const {
        QList<int> out;
        const QStringList log = fake.Log();
        for (int i = 0; i < log.size(); ++i)
            if (log[i].startsWith(line)) out << i;
        return out;
    }
    KOdbcFakeBackend fake;
    KOdbcConnection conn{&fake};
};

TEST_F(OdbcResults, OutputParametersArriveOnceTheResultsWereRead) {
    Reply r{{Result{{Col("N")}, {{1}, {2}}, -1}, Result{}}, {}, {}, {QVariant(7), QVariant(), QVariant("done")}};
    fake.OnSql("{? = call p(?, ?)}", r);
    auto make = [&](KOdbcQuery& q) {
        q.SetParamCheck(false);
        q.SetSQLText("{? = call p(?, ?)}");
        q.Params().Add("@RETURN_VALUE", ftInteger).Direction = KOdbcParamDirection::ReturnValue;
        q.Params().Add("@in", ftInteger).Value = 5;
        KOdbcParam& out = q.Params().Add("@out", ftString);
        out.Direction = KOdbcParamDirection::Output;
        out.Value = "stale";
    };
    {  // read to the end through the results
        KOdbcQuery q(&conn);
        make(q);
        q.Open();
        QList<QVariant> row;
        EXPECT_TRUE(q.FetchRow(row));
        EXPECT_EQ(q.Params()[2].Value.toString(), "stale");  // results are still to be read
        while (q.NextResult()) {
        }
        EXPECT_EQ(q.Params()[0].Value.toInt(), 7);
        EXPECT_EQ(q.Params()[1].Value.toInt(), 5);  // input parameters keep theirs
        EXPECT_EQ(q.Params()[2].Value.toString(), "done");
        QList<KOdbcFakeBackend::Call> calls;
        for (const auto& call : fake.Calls())
            if (call.What == "execdirect") calls << call;
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls[0].Params.value(0).Direction, KOdbcParamDirection::ReturnValue);
        EXPECT_EQ(calls[0].Params.value(1).Direction, KOdbcParamDirection::Input);
        EXPECT_EQ(calls[0].Params.value(2).Direction, KOdbcParamDirection::Output);
    }
    {  // closed after the first row: the rest is read off, the values come all the same
        KOdbcQuery q(&conn);
        make(q);
        q.Open();
        q.Close();
        EXPECT_EQ(q.Params()[2].Value.toString(), "done");
    }
    {  // executed without keeping a result
        KOdbcQuery q(&conn);
        make(q);
        q.ExecSQL();
        EXPECT_EQ(q.Params()[0].Value.toInt(), 7);
    }
}

TEST_F(OdbcResults, PendingResultsAreKeptWhenAnotherStatementNeedsTheConnection) {
    struct Case {
        int maxActive;
        const char* dbms;
        bool settles;
    };
    const Case cases[] = {{1, "Microsoft SQL Server", true}, {0, "MariaDB", true}, {0, "MySQL", true}, {0, "SQLite", false}};
    for (const Case& c : cases) {
        KOdbcFakeBackend f;
        f.SetStrict(false);
        f.SetInfo(SQL_MAX_CONCURRENT_ACTIVITIES, c.maxActive);
        f.SetInfo(SQL_DBMS_NAME, QString::fromLatin1(c.dbms));
        f.OnSql("exec two", Reply{{Result{{Col("A")}, {{1}, {2}}, -1}, Result{{Col("B")}, {{3}}, -1}}, {}, {}, {}});
        KOdbcConnection cn(&f);
        cn.SetDataSource("fake");
        cn.Connect();
        KOdbcDataSet ds(&cn);
        ds.Query().SetSQLText("exec two");
        ds.OpenQuery();
        ASSERT_EQ(ds.Field(0)->AsInteger(), 1) << c.dbms;
        KOdbcQuery other(&cn);
        other.SetSQLText("update t set a = 1");
        other.ExecSQL();
        // the first statement goes on as before, from memory or from the driver
        ds.Next();
        EXPECT_EQ(ds.Field(0)->AsInteger(), 2) << c.dbms;
        ASSERT_TRUE(ds.NextResultSet()) << c.dbms;
        EXPECT_EQ(ds.Field(0)->FieldName(), "B");
        EXPECT_EQ(ds.Field(0)->AsInteger(), 3);
        EXPECT_FALSE(ds.NextResultSet());
        // on a one-stream connection nothing of the first statement is read after the second was sent
        const QStringList log = f.Log();
        const qsizetype sent = log.indexOf("execdirect update t set a = 1");
        ASSERT_GE(sent, 0);
        bool fetchedAfter = false;
        for (qsizetype i = sent; i < log.size(); ++i) fetchedAfter = fetchedAfter || log[i].startsWith("fetch");
        EXPECT_EQ(fetchedAfter, !c.settles) << c.dbms;
    }
}

TEST_F(OdbcResults, ARowLimitHoldsForEachResult) {
    fake.OnSql("select n from t", Result{{Col("N")}, {{1}, {2}, {3}, {4}, {5}}, -1});
    KOdbcDataSet ds(&conn);
    ds.Query().SetSQLText("select n from t");
    ds.Query().SetMaxRows(2);
    ds.OpenQuery(true);
    EXPECT_EQ(ds.RecordCount(), 2);
    ds.CloseQuery();
    ds.Query().SetMaxRows(0);  // no limit
    ds.OpenQuery(true);
    EXPECT_EQ(ds.RecordCount(), 5);
}

}  // namespace
