// The engine against the Firebird 3 test server, through a debug procedure that evaluates on the
// server: date-time casts, conditions with context variables, a user exception raised by the
// server reaching its WHEN EXCEPTION handler, and quoted texts stored as the server stores them.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <memory>

#include "DebugTestProcedure.h"
#include "DebugTestSchema.h"
#include "KlrTestSupport.h"
#include "uKLR_DB.h"

using namespace dbgtest;
using klrtest::Env;
using klrtest::Server;

namespace {

// Evaluates on the server as the server modules do: expressions as "select <expression> from
// RDB$DATABASE", conditions as a count that is 1 when the condition holds
class TServerProcedure : public TFakeProcedure {
public:
    QString LastSQL;

    void EvalExpression(const QString& expression, QVariant& value, int32_t& status, TKLR_Datatype datatype) override {
        status = 0;
        value = QVariant();
        TDebugProcedure::EvalExpression(expression, value, status, datatype);
        const QString trimmed = expression.trimmed();
        if (value.isValid() || trimmed.isEmpty() || trimmed.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
            return;
        const bool firebird = GetSchema() && GetSchema()->GetSchemaType() == stFirebird;
        if (firebird)
            for (const char* name : {"SQLCODE", "GDSCODE", "ROW_COUNT"})
                if (!GetIsProcVar(QString::fromLatin1(name))) SetProcVar(QString::fromLatin1(name), 0);
        TWordList words;
        int index = 0;
        QString sql;
        if (trimmed.startsWith(QLatin1Char('?'))) {
            ProcessToSeperateWords(trimmed.mid(1), QStringLiteral("^"), words);
            QString condition = MakeExprStr(this, words, index, QString(), nullptr, false, true);
            if (condition.trimmed().isEmpty()) condition = QStringLiteral("(1 = 0)");
            sql = QStringLiteral("select count( * ) from RDB$DATABASE /* TDebugProcedureIB */ where ") + condition;
        } else {
            ProcessToSeperateWords(trimmed, QStringLiteral("^"), words);
            QString text;
            const QString upper = trimmed.toUpper();
            if (upper == QLatin1String("NOW") || upper == QLatin1String("'NOW'"))
                text = QStringLiteral("CURRENT_TIMESTAMP");
            else
                text = MakeExprStr(this, words, index, QString(), nullptr, false, true);
            if (IsText(text) && words.Count() == 1 &&
                (uDebugGeneral::IsDateTimeDatatype(datatype) || datatype == dtUnknown) &&
                QDateTime::fromString(UnQuote(text), Qt::ISODate).isValid())
                text = QStringLiteral("cast(") + text + QStringLiteral(" as TIMESTAMP)");
            sql = QStringLiteral("select ") + text + QStringLiteral(" from RDB$DATABASE /* TDebugProcedureIB */ ");
        }
        LastSQL = sql;
        TKLR_Dataset* q = GetEvalQuery();
        q->GetSQL().SetText(sql);
        struct Closer {
            TKLR_Dataset* q;
            ~Closer() { if (q->GetActive()) q->Close(); }
        } closer{q};
        q->Open();
        if (q->FieldIsNull(0)) return;
        const QVariant v = q->GetFieldAsVariant(0);
        if (IsStringValue(v) || v.typeId() == QMetaType::Bool || IsDateTimeValue(v))
            value = v;
        else
            value = v.toDouble();
    }

    void ExceptionRaised(const std::exception& exception) override {
        TDebugProcedure::ExceptionRaised(exception);
        bool ok = false;
        const int gds = ExceptionInfo.GDSCode.toInt(&ok);
        SetProcVar(QStringLiteral("GDSCODE"), ok ? gds : 0);
        const int sql = ExceptionInfo.SQLCode.toInt(&ok);
        SetProcVar(QStringLiteral("SQLCODE"), ok ? sql : 0);
        if (sql != -836 || !GetSchema()) return;
        const int64_t number = GetSchema()->GetConnection()
                                   ->GetExceptionAttribute(exception, QStringLiteral("EXCEPTION_NUMBER")).toLongLong();
        if (number <= 0) return;
        TKLR_InterfaceList* list = GetSchema()->GetExceptions();
        for (int i = 0; i < list->Count(); ++i)
            if (list->Get(i)->GetID() == number) ExceptionInfo.ExceptionName = list->Get(i)->GetName();
    }
};

// Runs its text on the server in the procedure's transaction
class TSqlLeaf : public TDebugSingleStatement {
protected:
    void DoExecute() override {
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(Procedure()->GetSchema()->GetConnection()));
        st->SetTransaction(Procedure()->Transaction);
        st->GetSQL().SetText(Text);
        st->Execute();
        Procedure()->ExecuteDMLStatement(this);
    }
};

class DebugFirebird : public ::testing::Test {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(Server::Firebird);
        TTestLeaf::Trace().clear();
        file = QDir(Env("KLR_TEST_FB_DBDIR"))
                   .filePath(QStringLiteral("dbg_%1_%2.fdb")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())));
        QFile::remove(file);
        conn.reset(KLR_GetConnection(ctFirebird));
        conn->SetServerName(Env("KLR_TEST_FB_HOST") + QLatin1Char('/') + Env("KLR_TEST_FB_PORT"));
        conn->SetProtocol(QStringLiteral("2"));
        conn->SetUserName(Env("KLR_TEST_FB_USER"));
        conn->SetPassword(Env("KLR_TEST_FB_PASSWORD"));
        conn->SetDatabaseName(file);
        conn->SetSQLDialect(3);
        KStringList params;
        params.Add(QStringLiteral("create database '%1/%2:%3' user '%4' password '%5' page_size 8192 default character set UTF8")
                       .arg(Env("KLR_TEST_FB_HOST"), Env("KLR_TEST_FB_PORT"), file, Env("KLR_TEST_FB_USER"),
                            Env("KLR_TEST_FB_PASSWORD")));
        conn->SetParams(params);
        conn->CreateDatabase();
        conn->SetParams(KStringList());
        conn->Connect();
        Run(QStringLiteral("create table t (s varchar(20))"));
        Run(QStringLiteral("create exception e_dbg 'raised by the routine'"));
        schema.Connection = conn.get();
        schema.AddException(QStringLiteral("E_OTHER"), 999);
        schema.AddException(QStringLiteral("E_DBG"),
                            Scalar(QStringLiteral("select rdb$exception_number from rdb$exceptions "
                                                  "where rdb$exception_name = 'E_DBG'")).toLongLong());
        tr.reset(KLR_GetTransaction(conn.get(), true));
        tr->StartTransaction();
        proc = TDebugProcedure::CreateProcedure<TServerProcedure>();
        proc->SetSchema(&schema);
        proc->Transaction = tr.get();
        proc->State = psRuntimeDebugging;
    }
    void TearDown() override {
        proc.reset();  // the evaluation dataset goes before the connection
        if (tr && tr->GetInTransaction()) tr->Rollback();
        tr.reset();
        if (conn && conn->GetConnected()) conn->DropDatabase();
    }
    void Run(const QString& sql) {
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(conn.get()));
        st->GetSQL().SetText(sql);
        st->Execute();
    }
    QString Scalar(const QString& sql, TKLR_Transaction* in = nullptr) {
        std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(conn.get()));
        if (in) cur->SetTransaction(in);
        cur->GetSQL().SetText(sql);
        cur->Open();
        return cur->GetEof() ? QStringLiteral("<eof>") : cur->GetFieldAsString(0);
    }
    QVariant Eval(const QString& expression, TKLR_Datatype datatype = dtUnknown) {
        QVariant v;
        int32_t status = -1;
        proc->EvalExpression(expression, v, status, datatype);
        EXPECT_EQ(status, 0);
        return v;
    }
    TDebugVariable* Var(const char* name, TKLR_Datatype type, int length, const char* typeText) {
        TDebugVariable* v = proc->NewVariable();
        v->Name = QString::fromLatin1(name);
        v->Datatype = type;
        v->Length = length;
        v->TypeText = QString::fromLatin1(typeText);
        return v;
    }

    QString file;
    std::unique_ptr<TKLR_Connection> conn;
    std::unique_ptr<TKLR_Transaction> tr;
    TTestSchema schema;
    std::unique_ptr<TServerProcedure> proc;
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
        QVariant in = c.in;
        GetSetValue(proc.get(), QStringLiteral("D"), in, true);
        EXPECT_EQ(d->Value.toDateTime(), c.expected) << c.in.toString().toStdString();
    }
    QVariant bad = QStringLiteral("'it''s'");
    EXPECT_THROW(GetSetValue(proc.get(), QStringLiteral("D"), bad, true), std::exception);
    EXPECT_FALSE(proc->GetEvalQuery()->GetActive());  // closed also on failure
    // An assignment of a date literal: the literal evaluates to itself, the server casts it
    auto* assign = TDebugStatement::Create<TDebugAssignmentStatement>(proc.get(), QStringLiteral("'2021-02-03'"));
    assign->Variable = d;
    RunToEnd(proc.get());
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
    EXPECT_EQ(Eval(QStringLiteral("A + 1")), QVariant());
    EXPECT_EQ(Eval(QStringLiteral("?")).toString(), QStringLiteral("0"));
    EXPECT_TRUE(proc->LastSQL.endsWith(QLatin1String("where (1 = 0)")));
    EXPECT_EQ(Eval(QStringLiteral("?S = 'it''s'")).toString(), QStringLiteral("1"));

    proc->SetProcVar(QStringLiteral("SQLCODE"), -803);
    proc->SetProcVar(QStringLiteral("ROW_COUNT"), 2);
    EXPECT_EQ(Eval(QStringLiteral("?SQLCODE = -803 AND ROW_COUNT > 1")).toString(), QStringLiteral("1"));
    proc->ResetExecute();
    EXPECT_EQ(Eval(QStringLiteral("?SQLCODE = -803")).toString(), QStringLiteral("0"));
    EXPECT_EQ(Eval(QStringLiteral("?GDSCODE = 0")).toString(), QStringLiteral("1"));
}

TEST_F(DebugFirebird, UserExceptionReachesItsHandler) {
    TDebugBeginEndBlock* b = TDebugStatement::Create<TDebugBeginEndBlock>(proc.get());
    TDebugStatement::Create<TSqlLeaf>(b, QStringLiteral("execute block as begin exception e_dbg; end"));
    TDebugStatement::Create<TTestLeaf>(b, QStringLiteral("not reached"));
    auto* other = TDebugStatement::Create<TDebugExceptionHandler>(b);
    other->ExceptionNames.Add(QStringLiteral("E_OTHER"));
    TDebugStatement::Create<TTestLeaf>(other, QStringLiteral("other handler"));
    auto* mine = TDebugStatement::Create<TDebugExceptionHandler>(b);
    mine->ExceptionNames.Add(QStringLiteral("e_dbg"));
    TDebugStatement::Create<TTestLeaf>(mine, QStringLiteral("handled"));
    TDebugStatement::Create<TTestLeaf>(proc.get(), QStringLiteral("after"));

    RunToEnd(proc.get());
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
        if (prepared.contains(QLatin1String(":S"))) st->SetParamAsVariantByName(QStringLiteral("S"), s->Value);
        st->Execute();
    }
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from t where s = 'it''s'"), tr.get()), QStringLiteral("2"));

    s->Value = QVariant();
    const QString nullInsert = PrepareStatementWithNullParameter(proc.get(), QStringLiteral("insert into t (s) values (:S)"));
    EXPECT_FALSE(nullInsert.contains(QLatin1String(":S")));
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(conn.get()));
    st->SetTransaction(tr.get());
    st->GetSQL().SetText(nullInsert);
    st->Execute();
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from t where s is null"), tr.get()), QStringLiteral("1"));
}

}  // namespace
