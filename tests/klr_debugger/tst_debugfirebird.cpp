// The engine against the Firebird 3 test server, through a debug procedure that evaluates on the
// server: date-time casts, conditions with context variables, a user exception raised by the
// server reaching its WHEN EXCEPTION handler, and quoted texts stored as the server stores them.
#include "DebugFirebirdFixture.h"

using namespace dbgtest;

namespace {

// Each test runs in a debug transaction on a real server. Both exceptions are entered in the test
// schema, but only E_DBG exists in the database. E_OTHER is a name with a number of its own, so
// that a handler can name an exception the server never raises here.
class DebugFirebird : public DebugFirebirdBase {
protected:
    void CreateObjects() override {
        Run(QStringLiteral("create table t (s varchar(20))"));
        Run(QStringLiteral("create exception e_dbg 'raised by the routine'"));
        schema.AddException(QStringLiteral("E_OTHER"), 999);
        // The server assigns the exception number when E_DBG is created, so it is read back from
        // rdb$exceptions. A constant here could differ from what the server reports.
        schema.AddException(QStringLiteral("E_DBG"),
                            Scalar(QStringLiteral("select rdb$exception_number from rdb$exceptions "
                                                  "where rdb$exception_name = 'E_DBG'")).toLongLong());
    }
};

TEST_F(DebugFirebird, DateTimesGoThroughTheServersCast) {
    TDebugVariable* d = Var("D", dtDateTime, 0, "TIMESTAMP");
    struct Case { QVariant in; QDateTime expected; };
    const Case cases[] = {
        {QStringLiteral("'2020-01-31'"), QDateTime(QDate(2020, 1, 31), QTime(0, 0))},
        {QStringLiteral("'2020-01-31 10:11:12'"), QDateTime(QDate(2020, 1, 31), QTime(10, 11, 12))},
        {QStringLiteral("'31.01.2020'"), QDateTime(QDate(2020, 1, 31), QTime(0, 0))},
        {QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58))},
    };
    for (const Case& c : cases) {
        // GetSetValue takes its value by non-const reference, because the same argument carries
        // the result when reading. The cases are const, so each one is copied first.
        QVariant in = c.in;
        GetSetValue(proc.get(), QStringLiteral("D"), in, true);
        EXPECT_EQ(d->Value.toDateTime(), c.expected) << c.in.toString().toStdString();
    }
    QVariant bad = QStringLiteral("'it''s'");
    // The text is a correctly quoted literal but no date, so the cast fails. Called directly and
    // not from a running statement, GetSetValue lets the error out as a C++ exception.
    EXPECT_THROW(GetSetValue(proc.get(), QStringLiteral("D"), bad, true), std::exception);
    EXPECT_FALSE(proc->GetEvalQuery()->GetActive());  // closed also on failure
    // An assignment of a date literal: the literal evaluates to itself, the server casts it
    auto* assign = TDebugStatement::Create<TDebugAssignmentStatement>(proc.get(), QStringLiteral("'2021-02-03'"));
    assign->Variable = d;
    RunToEnd(proc.get());
    // Stops the test here when the run failed, so the output shows the routine's own message
    // instead of a wrong date.
    ASSERT_FALSE(proc->HasUnhandledException()) << proc->ExceptionInfo.Message.toStdString();
    EXPECT_EQ(d->Value.toDateTime(), QDateTime(QDate(2021, 2, 3), QTime(0, 0)));
}

TEST_F(DebugFirebird, ExpressionsAndConditions) {
    TDebugVariable* a = Var("A", dtInt32, 0, "INTEGER");
    TDebugVariable* s = Var("S", dtVarChar, 20, "VARCHAR(20)");
    a->Value = 41;
    s->Value = QStringLiteral("it's");
    EXPECT_EQ(Eval(QStringLiteral("A + 1")), QVariant(42.0));
    EXPECT_EQ(Eval(QStringLiteral("UPPER(S) || '!'")), QVariant(QStringLiteral("IT'S!")));
    EXPECT_TRUE(Eval(QStringLiteral("'NOW'")).toDateTime().isValid());
    EXPECT_EQ(Eval(QStringLiteral("NULL")), QVariant());
    a->Value = QVariant();
    // NULL + 1 is NULL in SQL, and a null result comes back as an invalid QVariant, not as 0 or an
    // empty text.
    EXPECT_EQ(Eval(QStringLiteral("A + 1")), QVariant());
    // A leading "?" asks for a condition, which answers "1" or "0" instead of a value. With
    // nothing after it the condition becomes 1 = 0, as LastSQL shows, and so counts as false.
    EXPECT_EQ(Eval(QStringLiteral("?")).toString(), QStringLiteral("0"));
    EXPECT_TRUE(proc->LastSQL.endsWith(QLatin1String("where (1 = 0)")));
    EXPECT_EQ(Eval(QStringLiteral("?S = 'it''s'")).toString(), QStringLiteral("1"));

    proc->SetProcVar(QStringLiteral("SQLCODE"), -803);
    proc->SetProcVar(QStringLiteral("ROW_COUNT"), 2);
    // The context variables are no columns or declared variables, yet the condition can use them:
    // with the values just set it reads -803 = -803 and 2 > 1, which is true.
    EXPECT_EQ(Eval(QStringLiteral("?SQLCODE = -803 AND ROW_COUNT > 1")).toString(), QStringLiteral("1"));
    // A reset also puts the context variables back, so the same SQLCODE test turns false and
    // GDSCODE reads 0.
    proc->ResetExecute();
    EXPECT_EQ(Eval(QStringLiteral("?SQLCODE = -803")).toString(), QStringLiteral("0"));
    EXPECT_EQ(Eval(QStringLiteral("?GDSCODE = 0")).toString(), QStringLiteral("1"));
}

TEST_F(DebugFirebird, UserExceptionReachesItsHandler) {
    TDebugBeginEndBlock* b = TDebugStatement::Create<TDebugBeginEndBlock>(proc.get());
    // The exception is raised by the server inside an EXECUTE BLOCK, so it arrives as a database
    // error that must be matched to a handler, not as an exception made by the debugger.
    TDebugStatement::Create<TSqlLeaf>(b, QStringLiteral("execute block as begin exception e_dbg; end"));
    TDebugStatement::Create<TTestLeaf>(b, QStringLiteral("not reached"));
    auto* other = TDebugStatement::Create<TDebugExceptionHandler>(b);
    other->ExceptionNames.Add(QStringLiteral("E_OTHER"));
    TDebugStatement::Create<TTestLeaf>(other, QStringLiteral("other handler"));
    auto* mine = TDebugStatement::Create<TDebugExceptionHandler>(b);
    // Written in lower case on purpose: the handler has to match E_DBG all the same. The handler
    // for E_OTHER stands before it and must be passed over.
    mine->ExceptionNames.Add(QStringLiteral("e_dbg"));
    TDebugStatement::Create<TTestLeaf>(mine, QStringLiteral("handled"));
    TDebugStatement::Create<TTestLeaf>(proc.get(), QStringLiteral("after"));

    RunToEnd(proc.get());
    // "not reached" is missing because the block is left at the failing statement, and "after" is
    // there because a handled exception lets the procedure go on behind the block.
    EXPECT_EQ(TTestLeaf::Trace(), QStringList({"handled", "after"}));
    EXPECT_FALSE(proc->HasUnhandledException());
    EXPECT_EQ(proc->ExceptionInfo.SQLCode, QStringLiteral("-836"));
    EXPECT_EQ(proc->GetProcVar(QStringLiteral("SQLCODE")), -836);
    EXPECT_EQ(proc->GetProcVar(QStringLiteral("GDSCODE")), 335544517);
    EXPECT_NE(proc->ExceptionInfo.Message.indexOf(QLatin1String("raised by the routine")), -1);
    // As a Firebird schema the context variables read through GetSetValue
    QVariant code;
    GetSetValue(proc.get(), QStringLiteral("sqlcode"), code, false);
    EXPECT_EQ(code.toInt(), -836);
}

TEST_F(DebugFirebird, QuotedTextIsStoredAsTheServerStoresIt) {
    TDebugVariable* s = Var("S", dtVarChar, 20, "VARCHAR(20)");
    auto* assign = TDebugStatement::Create<TDebugAssignmentStatement>(proc.get(), QStringLiteral("'it''s'"));
    assign->Variable = s;
    RunToEnd(proc.get());
    ASSERT_FALSE(proc->HasUnhandledException()) << proc->ExceptionInfo.Message.toStdString();
    EXPECT_EQ(s->Value, QVariant(QStringLiteral("it's")));

    // As a parameter, and pasted into a select list as a literal
    for (const char* sql : {"insert into t (s) values (:S)", "insert into t (s) select :S from rdb$database"}) {
        const QString prepared = PrepareStatementWithNullParameter(proc.get(), QString::fromLatin1(sql));
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(conn.get()));
        st->SetTransaction(tr.get());
        st->GetSQL().SetText(prepared);
        // In the VALUES list :S is still a parameter and must be given its value. In the select
        // list it has already been replaced by a literal, so there is no parameter left to set.
        if (prepared.contains(QLatin1String(":S"))) st->SetParamAsVariantByName(QStringLiteral("S"), s->Value);
        st->Execute();
    }
    // One row from each of the two statements. A quote doubled once too often, or not undone, on
    // either way would leave the count at 1 or 0.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from t where s = 'it''s'"), tr.get()), QStringLiteral("2"));

    s->Value = QVariant();
    const QString nullInsert = PrepareStatementWithNullParameter(proc.get(), QStringLiteral("insert into t (s) values (:S)"));
    // The null has become part of the text, so the statement below can be executed without setting
    // a parameter.
    EXPECT_FALSE(nullInsert.contains(QLatin1String(":S")));
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(conn.get()));
    st->SetTransaction(tr.get());
    st->GetSQL().SetText(nullInsert);
    st->Execute();
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from t where s is null"), tr.get()), QStringLiteral("1"));
}

}  // namespace
