// The replay library itself: scenario files as written, the replies it picks, what it records,
// and its registration for any connection type.
#include <gtest/gtest.h>

#include <QtCore/QDate>

#include "KlrReplay.h"
#include "KlrReplayConnectivity.h"
#include "KlrTestSupport.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBEvents.h"
#include "uKLR_Statement.h"

using klrreplay::KReplay;

namespace {

class OutputLog : public virtual TNonCountedObject, public virtual IKLR_ConnectionListener {
public:
    void KLR_ConnectionEvent(IKLR_ConnectionEvent* e) override {
        if (e->GetEventType() == cetServerOutput) Lines.append(e->GetEventText());
    }
    QStringList Lines;
};

class Replay : public ::testing::Test {
protected:
    void SetUp() override { replay = KReplay::Install(ctMSSQL); }
    std::unique_ptr<TKLR_Connection> Connected() {
        std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctMSSQL));
        c->SetDatabaseName("sales");
        c->Connect();
        return c;
    }
    std::unique_ptr<TKLR_Dataset> Data(TKLR_Connection* c, const QString& sql) {
        std::unique_ptr<TKLR_Dataset> d(KLR_GetDataset(c));
        d->GetSQL().SetText(sql);
        return d;
    }
    std::shared_ptr<KReplay> replay;
};

TEST_F(Replay, AScenarioReadsAsWritten) {
    replay->Load("replay/fixtures/catalog.replay");
    auto c = Connected();
    EXPECT_EQ(c->GetServerVersion(), "Server 15.0");
    // white space runs count as one blank
    auto d = Data(c.get(), "select name, created, size, \"flags\" from objects");
    d->Open();
    ASSERT_EQ(d->GetFieldCount(), 7);
    EXPECT_EQ(d->GetFieldName(1), "created at");
    EXPECT_EQ(d->GetFieldType(1), ftDateTime);
    EXPECT_EQ(d->GetFieldType(3), ftVarBytes);
    EXPECT_EQ(d->GetFieldSize(0), 128);
    EXPECT_EQ(d->GetFieldPrecision(6), 2);  // bcd(size, precision) as written
    EXPECT_EQ(d->GetFieldAsString(0), "it's, here");
    EXPECT_EQ(d->GetFieldAsDateTime(1), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
    EXPECT_EQ(d->GetFieldAsInt64(2), 5000000000LL);
    EXPECT_EQ(d->GetFieldAsVariant(3).toByteArray(), QByteArray("\x00\xff", 2));
    EXPECT_EQ(d->GetFieldAsDateTime(4).date(), QDate(1999, 12, 31));
    EXPECT_TRUE(d->GetFieldAsBoolean(5));
    EXPECT_DOUBLE_EQ(d->GetFieldAsFloat(6), 1.25);
    d->Next();
    EXPECT_TRUE(d->FieldIsNull(0));
    EXPECT_TRUE(d->FieldIsNull(1));
    EXPECT_FALSE(d->FieldIsNull(3));  // empty bytes are not NULL
    EXPECT_EQ(d->GetRowsAffected(), 2);
}

TEST_F(Replay, ABadLineNamesItsFileAndLine) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"row: 1\n", "scenario:1: \"row\" before any \"> \" statement line"},
        {"> select 1\nrow: 1\n", "scenario:2: \"row\" before \"columns\""},
        {"> select 1\ncolumns: a integer\nrow: 1, 2\n", "scenario:3: the row has 2 values for 1 columns"},
        {"> select 1\ncolumns: a nosuchtype\n", "scenario:2: column \"a\": unknown type \"nosuchtype\""},
        {"> select 1\ncolumns: a\n", "scenario:2: column \"a\" has no type"},
        {"> select 1\ncolumns: a integer\nrow: 'x'\n", "scenario:3: column \"a\": the value 'x' does not fit its type"},
        {"> select 1\ncolumns: a string\nrow: bare\n", "scenario:3: cannot read the value \"bare\""},
        {"> select 1\ncolumns: a string\nrow: 'open\n", "scenario:3: a quoted text is not closed"},
        {"> select 1\ncolumns: a date\nrow: '2024-13-01'\n", "scenario:3: column \"a\": the value '2024-13-01'"},
        {"> select 1\ncolumns: b bytes\nrow: x'0g'\n", "scenario:3: \"x'0g'\" is not a list of hexadecimal"},
        {"> select 1\nrows affected: many\n", "scenario:2: \"rows affected\" takes a number"},
        {"> select 1\nwhatever: 1\n", "scenario:2: unknown keyword \"whatever\""},
        {"strict: maybe\n", "scenario:1: strict is \"on\" or \"off\""},
        {"no colon here\n", "scenario:1: expected \"keyword: value\""},
    };
    for (const auto& c : cases) {
        KReplay r;
        try {
            r.LoadText(QString::fromUtf8(c.text));
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.expected))) << e.Message().toStdString();
        }
    }
    KReplay r;
    EXPECT_THROW(r.Load(QStringLiteral("replay/fixtures/no-such-file.replay")), Exception);
}

TEST_F(Replay, UnknownStatementsFailWhenStrictAndPassWhenNot) {
    auto c = Connected();
    OutputLog out;
    c->RegisterListener(&out);
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c.get()));
    s->SetServerOutputToConnection(true);
    s->GetSQL().SetText("drop table   orders");
    try {
        s->Execute();
        FAIL();
    } catch (const EKLR_DatabaseException& e) {
        EXPECT_EQ(e.Message(), "Replay: no reply recorded for the statement: drop table orders");
    }
    EXPECT_EQ(out.Lines.value(0), "< ERROR:");
    replay->LoadText("strict: off\n");
    s->Execute();
    EXPECT_EQ(s->GetRowsAffected(), -1);
    EXPECT_EQ(replay->Statements(), (QStringList{"drop table   orders", "drop table   orders"}));
    c->UnregisterListener(&out);
}

TEST_F(Replay, RepliesComeInTurnAndByParameterValues) {
    replay->LoadText(
        "> select count(*) from t\ncolumns: n integer\nrow: 1\n"
        "> select count(*) from t\ncolumns: n integer\nrow: 2\n"
        "> select v from t where k = :k\ncolumns: v string\nrow: 'any'\n"
        "> select v from t where k = :k\nparams: 'b'\ncolumns: v string\nrow: 'bee'\n");
    auto c = Connected();
    std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(c.get()));
    q->GetSQL().SetText("select count(*) from t");
    QList<int> counts;
    for (int i = 0; i < 3; ++i) {
        q->Open();
        counts << q->GetFieldAsInteger(0);
        q->Close();
    }
    EXPECT_EQ(counts, (QList<int>{1, 2, 2}));  // the last reply stays
    auto d = Data(c.get(), "select v from t where k = :k");
    d->SetParamAsStringByName("k", "a");
    d->Open();
    EXPECT_EQ(d->GetFieldAsString(0), "any");
    d->SetParamAsStringByName("k", "b");
    d->Open();
    EXPECT_EQ(d->GetFieldAsString(0), "bee");
    EXPECT_TRUE(replay->Unused().isEmpty());
}

TEST_F(Replay, EverythingSentIsRecorded) {
    replay->LoadText("strict: off\n> select a from t where b = :b\ncolumns: a integer\n");
    auto c = Connected();
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c.get(), false));
    auto d = Data(c.get(), "select a from t where b = :b");
    d->SetTransaction(t.get());
    t->StartTransaction();
    EXPECT_TRUE(t->GetInTransaction());
    d->Prepare();
    d->SetParamAsString(0, "x'y");
    d->Open();
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c.get()));
    s->GetSQL().SetText("insert into t values (:a, :b)");
    s->SetParamAsInteger(0, 7);
    s->SetParamNull(1);
    s->Execute();
    t->Commit();
    EXPECT_FALSE(t->GetInTransaction());
    t->StartTransaction();
    t->Rollback();
    c->Disconnect();
    EXPECT_EQ(replay->CallLines(), (QStringList{"connect: sales", "start", "prepare: select a from t where b = :b",
                                                "open: select a from t where b = :b ['x''y']",
                                                "execute: insert into t values (:a, :b) [7, NULL]", "commit", "start",
                                                "rollback", "disconnect"}));
    EXPECT_EQ(replay->Count("insert into t values (:a, :b)"), 1);
    replay->ClearLog();
    EXPECT_TRUE(replay->Log().isEmpty());
}

TEST_F(Replay, PerformSqlIsRecordedWithItsKeywordAndAnsweredForCustomAndSyntaxCheck) {
    replay->LoadText("> SET IDENTITY_INSERT [Orders] ON\ninfo: done.\n"
                     "> selct 1\nerror: Incorrect syntax near 'selct'.\n");
    auto c = Connected();
    OutputLog out;
    c->RegisterListener(&out);
    c->PerformSQL("custom", "SET IDENTITY_INSERT   [Orders] ON");
    EXPECT_EQ(out.Lines, QStringList{"done."});
    try {
        c->PerformSQL("SYNTAXCHECK", "selct 1");
        FAIL() << "an error reply fails the call";
    } catch (const EKLR_DatabaseException& e) {
        EXPECT_EQ(e.Message(), "Incorrect syntax near 'selct'.");
    }
    // strict: an unknown text run by CUSTOM fails as an unknown execution does
    EXPECT_THROW(c->PerformSQL("CUSTOM", "drop table x"), EKLR_DatabaseException);
    // a keyword the libraries do not know does nothing but is recorded
    c->PerformSQL("CHECK", "anything");
    c->UnregisterListener(&out);
    EXPECT_EQ(replay->Performed(), (QStringList{"CUSTOM: SET IDENTITY_INSERT [Orders] ON", "SYNTAXCHECK: selct 1",
                                                "CUSTOM: drop table x", "CHECK: anything"}));
    EXPECT_EQ(replay->CallLines().mid(1, 2),
              (QStringList{"perform CUSTOM: SET IDENTITY_INSERT [Orders] ON", "perform SYNTAXCHECK: selct 1"}));
    EXPECT_EQ(replay->Statements(), (QStringList{"SET IDENTITY_INSERT   [Orders] ON", "drop table x"}))
        << "only what the server ran";
    EXPECT_EQ(replay->Log().at(1).Keyword, "custom") << "the keyword as the caller wrote it";
}

TEST_F(Replay, InfoMessagesAndSeveralResultSets) {
    replay->Load("replay/fixtures/two_results.replay");
    auto c = Connected();
    OutputLog out;
    c->RegisterListener(&out);
    auto d = Data(c.get(), "exec two_lists");
    EXPECT_EQ(d->GetStatementType(), stExecProcedure);
    d->Open();
    EXPECT_EQ(out.Lines, QStringList{"Changed database context to 'sales'."});
    EXPECT_EQ(d->GetMessages().Lines(), QStringList{"Changed database context to 'sales'."});
    d->Last();
    EXPECT_EQ(d->GetFieldAsInteger(0), 2);
    d->NextDataset();
    ASSERT_TRUE(d->GetActive());
    EXPECT_EQ(d->GetFieldName(1), "c");
    EXPECT_EQ(d->GetFieldAsString(0), "x");
    d->NextDataset();
    EXPECT_FALSE(d->GetActive());
    EXPECT_FALSE(d->GetHasResultset());
    c->UnregisterListener(&out);
}

TEST(ReplayInstall, ServesAnyTypeAndKeepsEachConnectionsServer) {
    auto mssql = KReplay::Install(ctMSSQL);
    auto oracle = KReplay::Install(ctOracle);
    oracle->LoadText("version: Oracle replayed\nconnect error: ORA-01017: invalid username/password\n");
    mssql->SetServerVersion("MS replayed");
    std::unique_ptr<TKLR_Connection> m(KLR_GetConnection(ctMSSQL));
    std::unique_ptr<TKLR_Connection> o(KLR_GetConnection(ctOracle));
    EXPECT_EQ(m->GetConnectionType(), ctMSSQL);
    EXPECT_EQ(o->GetConnectionType(), ctOracle);
    try {
        o->Connect();
        FAIL();
    } catch (const EKLR_DatabaseException& e) {
        EXPECT_EQ(e.GetMessage(0), "ORA-01017: invalid username/password");
    }
    EXPECT_FALSE(o->GetConnected());
    m->Connect();
    EXPECT_EQ(m->GetServerVersion(), "MS replayed");
    // a new server for the type serves new connections; the old connection keeps its own
    auto second = KReplay::Install(ctMSSQL);
    second->SetServerVersion("second");
    std::unique_ptr<TKLR_Connection> m2(KLR_GetConnection(ctMSSQL));
    m2->Connect();
    EXPECT_EQ(m2->GetServerVersion(), "second");
    EXPECT_EQ(m->GetServerVersion(), "MS replayed");
    mssql.reset();  // the connection holds its server
    EXPECT_EQ(m->GetServerVersion(), "MS replayed");
    EXPECT_EQ(KReplay::Current(ctMSSQL), second);
    // statements need a connected replay connection
    std::unique_ptr<TKLR_Connection> idle(KLR_GetConnection(ctMSSQL));
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(idle.get()));
    s->GetSQL().SetText("select 1");
    EXPECT_THROW(s->Execute(), Exception);
}

}  // namespace

// A statement's plan: the scenario's plan rows joined as the SQL Server library joins them, a
// line per row, values without trailing blanks or line breaks, NULL empty; the statement itself
// still answers as recorded; a statement without a plan gives an empty text
TEST_F(Replay, APlanReplyIsJoinedIntoThePlanText) {
    replay->LoadText(QStringLiteral("> select * from t1 where id = 1\n"
                                    "columns: id integer\n"
                                    "row: 1\n"
                                    "plan: StmtText string, NodeId integer, Parent integer, Argument string, TotalSubtreeCost float\n"
                                    "row: 'select * from t1 where id = 1', 1, 0, NULL, 0.0032831\n"
                                    "row: '  |--Index Seek', 2, 1, 'OBJECT:([shop].[dbo].[t1].[PK_t1]), SEEK:([t1].[id]=1)  ', 0.0032831\n"
                                    "> select 2\n"
                                    "columns: n integer\n"
                                    "row: 2\n"));
    auto c = Connected();
    auto d = Data(c.get(), "select * from t1 where id = 1");
    EXPECT_EQ(d->GetPlan(), QStringLiteral("~StmtText:select * from t1 where id = 1~^~NodeId:1~^~Parent:0~^~Argument:~^~TotalSubtreeCost:0.0032831~^\r\n"
                                           "~StmtText:  |--Index Seek~^~NodeId:2~^~Parent:1~^"
                                           "~Argument:OBJECT:([shop].[dbo].[t1].[PK_t1]), SEEK:([t1].[id]=1)~^~TotalSubtreeCost:0.0032831~^"));
    d->Open();
    EXPECT_EQ(d->GetFieldAsInt64(0), 1) << "the rows are the statement's";
    EXPECT_EQ(Data(c.get(), "select 2")->GetPlan(), QString());
    EXPECT_EQ(Data(c.get(), "select 3")->GetPlan(), QString()) << "an unknown statement has no plan";
    EXPECT_TRUE(replay->CallLines().contains(QStringLiteral("plan: select * from t1 where id = 1")));
    EXPECT_EQ(replay->Unused(), QStringList{QStringLiteral("select 2")});
}
