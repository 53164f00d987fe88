// What comes back from the server besides rows, on the scripted backend: output parameters and
// the return value of a procedure, the row limits of a dataset and of a prepare-only cursor, and
// a batch of two results whose transaction count check needs the connection meanwhile.
#include "MSSQLTestSupport.h"

using namespace mssqltest;

namespace {

using Result = KOdbcFakeBackend::Result;
using Reply = KOdbcFakeBackend::Reply;

class MSSQLResults : public MSSQLFake {
protected:
    void SetUp() override {
        MSSQLFake::SetUp();
        conn = Connected();
        tr.reset(KLR_GetTransaction(conn.get(), false));
    }
    template <class T>
    std::unique_ptr<T> Bound(T* s, const char* sql) {
        s->SetTransaction(tr.get());
        s->GetSQL().SetText(QString::fromUtf8(sql));
        return std::unique_ptr<T>(s);
    }
    // dbo.p: @RETURN_VALUE int, @id int in, @name varchar in and out, @total float out
    std::unique_ptr<TKLR_StoredProcedure> Procedure() {
        fake.OnCatalog(KOdbcCatalog::ProcedureColumns,
                       Result{{Col("PROCEDURE_CAT", SQL_VARCHAR), Col("PROCEDURE_SCHEM", SQL_VARCHAR),
                               Col("PROCEDURE_NAME", SQL_VARCHAR), Col("COLUMN_NAME", SQL_VARCHAR),
                               Col("COLUMN_TYPE", SQL_SMALLINT), Col("DATA_TYPE", SQL_SMALLINT)},
                              {{"sales", "dbo", "p;1", "@RETURN_VALUE", 5, SQL_INTEGER},
                               {"sales", "dbo", "p;1", "@id", 1, SQL_INTEGER},
                               {"sales", "dbo", "p;1", "@name", 2, SQL_VARCHAR},
                               {"sales", "dbo", "p;1", "@total", 4, SQL_DOUBLE}},
                              -1});
        std::unique_ptr<TKLR_StoredProcedure> p(KLR_GetStoredProcedure(conn.get()));
        p->SetTransaction(tr.get());
        p->SetProcedureName("dbo.p");
        p->SetParamAsInteger(1, 7);
        p->SetParamAsString(2, "old");
        return p;
    }
    QList<KOdbcFakeBackend::Call> Executions(const QString& sql) const {
        QList<KOdbcFakeBackend::Call> out;
        for (const auto& c : fake.Calls())
            if (c.What == "execdirect" && c.Text.trimmed() == sql) out << c;
        return out;
    }

    std::unique_ptr<TKLR_Connection> conn;
    std::unique_ptr<TKLR_Transaction> tr;
};

TEST_F(MSSQLResults, AProcedureReadsBackItsOutputsAndReturnValue) {
    fake.OnSql("{? = call dbo.p(?, ?, ?)}", Reply{{}, {}, {}, {QVariant(3), QVariant(), QVariant("renamed"), QVariant(12.5)}});
    auto p = Procedure();
    p->Execute();
    EXPECT_FALSE(p->GetHasResultset());
    EXPECT_EQ(p->GetParamAsInteger(0), 3);
    EXPECT_EQ(p->GetParamAsInteger(1), 7);  // an input keeps what was sent
    EXPECT_EQ(p->GetParamAsStringByName("@name"), "renamed");
    EXPECT_DOUBLE_EQ(p->GetParamAsFloat(3), 12.5);
    const auto calls = Executions("{? = call dbo.p(?, ?, ?)}");
    ASSERT_EQ(calls.size(), 1);
    ASSERT_EQ(calls[0].Params.size(), 4);
    EXPECT_EQ(calls[0].Params[0].Direction, KOdbcParamDirection::ReturnValue);
    EXPECT_EQ(calls[0].Params[2].Direction, KOdbcParamDirection::InputOutput);
    EXPECT_EQ(calls[0].Params[2].Value.toString(), "old");  // an input-output sends its value
    EXPECT_EQ(calls[0].Params[3].Direction, KOdbcParamDirection::Output);
    EXPECT_FALSE(calls[0].Params[3].Value.isValid());
}

TEST_F(MSSQLResults, OutputsOfAProcedureWithRowsComeWhenItsRowsAreDone) {
    fake.OnSql("{? = call dbo.p(?, ?, ?)}",
               Reply{{Result{{Col("X", SQL_INTEGER)}, {{1}, {2}}, -1}}, {}, {}, {QVariant(0), QVariant(), QVariant("x"), QVariant(2.0)}});
    auto p = Procedure();
    p->Execute();
    ASSERT_TRUE(p->GetHasResultset());
    EXPECT_TRUE(p->GetParamAsVariant(3).isNull());  // the server sends them after the rows
    EXPECT_EQ(p->GetParamAsString(2), "old");
    p->GetDataSet()->Last();
    p->GetDataSet()->Close();
    EXPECT_DOUBLE_EQ(p->GetParamAsFloat(3), 2.0);
    EXPECT_EQ(p->GetParamAsString(2), "x");
    // cleared parameters stay cleared
    p->ClearParams();
    EXPECT_TRUE(p->GetParamAsVariant(2).isNull());
}

TEST_F(MSSQLResults, MaxRowsLimitsWhatADatasetReads) {
    fake.OnSql("select n from t", Result{{Col("N", SQL_INTEGER)}, {{1}, {2}, {3}, {4}, {5}}, -1});
    struct Case {
        QList<QPair<const char*, const char*>> props;
        int rows;
    };
    const Case cases[] = {
        {{{"MAXROWS", "2"}}, 2},
        {{{"MAXROWS", "2"}, {"MAXROWS", "0"}}, 5},
        {{{"MAXROWS", "many"}}, 5},             // not a number: no limit
        {{{"MAXROWS", "2"}, {"maxrows", "0"}}, 2},  // names are compared exactly
    };
    for (const Case& c : cases) {
        auto d = Bound(KLR_GetDataset(conn.get()), "select n from t");
        for (const auto& prop : c.props) d->SetProperty(prop.first, prop.second);
        d->Open(true);
        EXPECT_EQ(d->GetRowsAffected(), c.rows) << c.props.last().first << "=" << c.props.last().second;
    }
}

TEST_F(MSSQLResults, APrepareOnlyCursorKnowsItsFieldsAndReadsOneRowAtMost) {
    fake.OnSql("select n, s from t", Result{{Col("N", SQL_INTEGER), Col("S", SQL_VARCHAR)}, {{1, "a"}, {2, "b"}, {3, "c"}}, -1});
    for (const char* value : {"1", "0"}) {
        auto c = Bound(KLR_GetCursor(conn.get()), "select n, s from t");
        c->SetProperty("NO_FETCH_ONLY_PREPARE", value);
        c->Prepare();
        ASSERT_EQ(c->GetFieldCount(), 2);
        EXPECT_EQ(c->GetFieldName(1), "S");
        c->Open();
        int rows = 0;
        for (; !c->GetEof(); c->Next()) ++rows;
        EXPECT_EQ(rows, QByteArray(value) == "1" ? 1 : 3) << value;
    }
}

TEST_F(MSSQLResults, TheTransactionCountCheckLeavesASecondResultReadable) {
    // a driver with one active statement per connection, as the SQL Server driver without MARS
    fake.SetInfo(SQL_MAX_CONCURRENT_ACTIVITIES, 1);
    SetTranCount(1);
    fake.OnSql("exec two", Reply{{Result{{Col("A", SQL_INTEGER)}, {{1}, {2}}, -1}, Result{{Col("B", SQL_VARCHAR)}, {{"x"}}, -1}}, {}, {}, {}});
    auto d = Bound(KLR_GetDataset(conn.get()), "exec two");
    fake.ClearLog();
    d->Open();
    EXPECT_TRUE(tr->GetInTransaction());  // the count was read while the batch had results pending
    EXPECT_EQ(d->GetFieldAsInteger(0), 1);
    d->Next();
    EXPECT_EQ(d->GetFieldAsInteger(0), 2);
    d->NextDataset();
    ASSERT_TRUE(d->GetActive());
    EXPECT_EQ(d->GetFieldAsString(0), "x");
    d->NextDataset();
    EXPECT_FALSE(d->GetActive());
    // nothing of the batch was read off the connection after the count was asked
    const QStringList log = fake.Log();
    const qsizetype check = log.lastIndexOf("execdirect select @@trancount");
    ASSERT_GE(check, 0);
    int batchFetches = 0;
    for (qsizetype i = check + 1; i < log.size(); ++i) batchFetches += log[i].startsWith("fetch");
    EXPECT_EQ(batchFetches, 1) << log.join("\n").toStdString();  // the row of the count itself
}

}  // namespace
