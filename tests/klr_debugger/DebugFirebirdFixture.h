// The engine against the Firebird 3 test server: a debug procedure that evaluates expressions on
// the server as the server modules do, a leaf that runs plain SQL in the debug transaction, and a
// fixture that makes a database of its own per test and a debug transaction on it.
#pragma once

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <memory>

#include "DebugTestProcedure.h"
#include "DebugTestSchema.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrTestSupport.h"
#include "uKLR_DB.h"

namespace dbgtest {

using klrtest::Env;
using klrtest::Server;

// Evaluates on the server as the server modules do: expressions as "select <expression> from
// RDB$DATABASE", conditions as a count that is 1 when the condition holds
class TServerProcedure : public TFakeProcedure {
public:
    // The text of the last query sent; it stays as it was when an expression is settled without
    // the server.
    QString LastSQL;

    // Lets the base class try first and asks the server only when that gives no value. The status
    // is set to 0 at the start, and a failing query leaves by exception.
    void EvalExpression(const QString& expression, QVariant& value, int32_t& status, TKLR_Datatype datatype) override {
        status = 0;
        value = QVariant();
        TDebugProcedure::EvalExpression(expression, value, status, datatype);
        const QString trimmed = expression.trimmed();
        // A valid value is already the answer. Blank text and NULL in any case end here with an
        // invalid value, without a query.
        if (value.isValid() || trimmed.isEmpty() || trimmed.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
            return;
        const bool firebird = GetSchema() && GetSchema()->GetSchemaType() == stFirebird;
        // Gives the three names a value of 0 so that an expression can use them before a statement
        // has set them; variables that exist keep their value.
        if (firebird)
            for (const char* name : {"SQLCODE", "GDSCODE", "ROW_COUNT"})
                if (!GetIsProcVar(QString::fromLatin1(name))) SetProcVar(QString::fromLatin1(name), 0);
        TWordList words;
        int index = 0;
        QString sql;
        // A leading question mark marks a condition. "?1 = 1" becomes a count over RDB$DATABASE,
        // which has one row, so the result is 1 or 0. An empty condition is replaced by (1 = 0)
        // and counts as not met.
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
            // A single quoted ISO date is cast so that the server returns a timestamp and not the
            // text itself. This is done only when a date type or no particular type is wanted;
            // longer expressions stay as they are.
            if (IsText(text) && words.Count() == 1 &&
                (uDebugGeneral::IsDateTimeDatatype(datatype) || datatype == dtUnknown) &&
                QDateTime::fromString(UnQuote(text), Qt::ISODate).isValid())
                text = QStringLiteral("cast(") + text + QStringLiteral(" as TIMESTAMP)");
            sql = QStringLiteral("select ") + text + QStringLiteral(" from RDB$DATABASE /* TDebugProcedureIB */ ");
        }
        // Stored before the query is opened, so the text can be read even when the server rejects
        // it.
        LastSQL = sql;
        TKLR_Dataset* q = GetEvalQuery();
        q->GetSQL().SetText(sql);
        // Closes the procedure's evaluation dataset on every way out, including the early return
        // for null and an exception, so that the next evaluation finds it closed.
        struct Closer {
            TKLR_Dataset* q;
            ~Closer() { if (q->GetActive()) q->Close(); }
        } closer{q};
        q->Open();
        // A null result leaves the value invalid, the same answer as for NULL above.
        if (q->FieldIsNull(0)) return;
        const QVariant v = q->GetFieldAsVariant(0);
        // Strings, booleans and dates keep their type; other values become a double, so a count of
        // 1 arrives as 1.0.
        if (IsStringValue(v) || v.typeId() == QMetaType::Bool || IsDateTimeValue(v))
            value = v;
        else
            value = v.toDouble();
    }

    // The base class fills ExceptionInfo and so has to run first. Its codes are then copied into
    // the procedure's variables as numbers, with 0 for a text that is not a number.
    void ExceptionRaised(const std::exception& exception) override {
        TDebugProcedure::ExceptionRaised(exception);
        bool ok = false;
        const int gds = ExceptionInfo.GDSCode.toInt(&ok);
        SetProcVar(QStringLiteral("GDSCODE"), ok ? gds : 0);
        const int sql = ExceptionInfo.SQLCode.toInt(&ok);
        SetProcVar(QStringLiteral("SQLCODE"), ok ? sql : 0);
        // Only this code leads to a search for the exception's name; a code that could not be read
        // is 0 and stops here.
        if (sql != -836 || !GetSchema()) return;
        const int64_t number = GetSchema()->GetConnection()
                                   ->GetExceptionAttribute(exception, QStringLiteral("EXCEPTION_NUMBER")).toLongLong();
        if (number <= 0) return;
        // The number from the server is matched with the IDs of the schema's exceptions. Without a
        // match the name stays as the base class left it.
        TKLR_InterfaceList* list = GetSchema()->GetExceptions();
        for (int i = 0; i < list->Count(); ++i)
            if (list->Get(i)->GetID() == number) ExceptionInfo.ExceptionName = list->Get(i)->GetName();
    }
};

// Runs its text on the server in the procedure's transaction
class TSqlLeaf : public TDebugSingleStatement {
protected:
    // Uses the procedure's transaction, so the statement sees the uncommitted work of the debug
    // run and is rolled back with it. The procedure is told afterwards, and only if Execute did
    // not raise.
    void DoExecute() override {
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(Procedure()->GetSchema()->GetConnection()));
        st->SetTransaction(Procedure()->Transaction);
        st->GetSQL().SetText(Text);
        st->Execute();
        Procedure()->ExecuteDMLStatement(this);
    }
};

class DebugFirebirdBase : public ::testing::Test {
protected:
    // The objects a test suite needs, made after the connection is up
    virtual void CreateObjects() {}

    // Builds from the bottom up: database and connection, the suite's objects, the debug
    // transaction, then the procedure that uses them all.
    void SetUp() override {
        KLR_REQUIRE_SERVER(Server::Firebird);
        // A test that sets up again for each of its cases drops the last case's database first:
        // its file is the same, and the server must not still have it open
        Release();
        // The trace is shared by all leaves and outlives a test, so old entries must go.
        TTestLeaf::Trace().clear();
        // Process id, suite and test name make the file unique, so test programs running side by
        // side do not share a database. The test info exists only while a test runs, so this
        // cannot move to a constructor of a global object.
        file = QDir(Env("KLR_TEST_FB_DBDIR"))
                   .filePath(QStringLiteral("dbg_%1_%2.fdb")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
                                      QLatin1Char('_') +
                                      QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())));
        // A file left by a run that broke off would be in the way of creating the database; if
        // there is none, nothing happens.
        QFile::remove(file);
        conn = klrfbtest::NewServerConnection(ctFirebird, file);
        klrfbtest::CreateDatabaseAndConnect(conn.get(), file);
        // Set before CreateObjects so that a suite can already use the schema there.
        schema.Connection = conn.get();
        CreateObjects();
        tr.reset(KLR_GetTransaction(conn.get(), true));
        tr->StartTransaction();
        proc = TDebugProcedure::CreateProcedure<TServerProcedure>();
        proc->SetSchema(&schema);
        proc->Transaction = tr.get();
        proc->State = psRuntimeDebugging;
        // Each message is kept as "type|text", the form that MessagesOf takes apart.
        proc->OnRuntimeMessage = [this](TDebugProcedure*, TDebugStatement*, const QString& type, const QString& msg) {
            messages.append(type + QLatin1Char('|') + msg);
        };
    }
    void TearDown() override { Release(); }
    // Takes things down in the reverse order of SetUp. Each step checks what exists, so it can run
    // before the first set-up, twice in a row, or after a set-up that stopped halfway. The
    // rollback ends the debug transaction before the database is dropped.
    void Release() {
        proc.reset();  // the evaluation dataset goes before the connection
        if (tr && tr->GetInTransaction()) tr->Rollback();
        tr.reset();
        if (conn && conn->GetConnected()) conn->DropDatabase();
        conn.reset();
    }
    // Sets no transaction, so the statement does not run in the debug transaction unless the
    // connection itself sees to it.
    void Run(const QString& sql) {
        std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(conn.get()));
        st->GetSQL().SetText(sql);
        st->Execute();
    }
    // "<eof>" tells a query without rows from one whose first field is empty.
    QString Scalar(const QString& sql, TKLR_Transaction* in = nullptr) {
        std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(conn.get()));
        if (in) cur->SetTransaction(in);
        cur->GetSQL().SetText(sql);
        cur->Open();
        return cur->GetEof() ? QStringLiteral("<eof>") : cur->GetFieldAsString(0);
    }
    // The status starts at -1, so the check also fails when EvalExpression does not set it.
    QVariant Eval(const QString& expression, TKLR_Datatype datatype = dtUnknown) {
        QVariant v;
        int32_t status = -1;
        proc->EvalExpression(expression, v, status, datatype);
        EXPECT_EQ(status, 0);
        return v;
    }
    // Adds a variable to the current procedure, so it needs a finished SetUp and has to be called
    // again after another one.
    TDebugVariable* Var(const char* name, TKLR_Datatype type, int length, const char* typeText) {
        TDebugVariable* v = proc->NewVariable();
        v->Name = QString::fromLatin1(name);
        v->Datatype = type;
        v->Length = length;
        v->TypeText = QString::fromLatin1(typeText);
        return v;
    }

    // The rows of a query as "a|b|..." lines, read in the given transaction (or the connection's own)
    QStringList Rows(const QString& sql, TKLR_Transaction* in = nullptr) {
        std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(conn.get()));
        if (in) cur->SetTransaction(in);
        cur->GetSQL().SetText(sql);
        cur->Open();
        QStringList out;
        // Null fields are written as "<null>" to tell them from empty strings: a row of 1, null
        // and x becomes "1|<null>|x".
        for (; !cur->GetEof(); cur->Next()) {
            QStringList fields;
            for (int i = 0; i < cur->GetFieldCount(); ++i)
                fields.append(cur->FieldIsNull(i) ? QStringLiteral("<null>") : cur->GetFieldAsString(i));
            out.append(fields.join(QLatin1Char('|')));
        }
        return out;
    }
    // The bar is part of the prefix, so type "A" does not pick up messages of type "AB". Only the
    // first bar is cut off; later ones stay in the text.
    QStringList MessagesOf(const QString& type) const {
        QStringList out;
        for (const QString& m : messages)
            if (m.startsWith(type + QLatin1Char('|'))) out.append(m.mid(type.size() + 1));
        return out;
    }

    QString file;
    QStringList messages;
    // Members die in reverse order, so procedure, schema, transaction and connection go in the
    // right order even without Release. Keep this order when adding members.
    std::unique_ptr<TKLR_Connection> conn;
    std::unique_ptr<TKLR_Transaction> tr;
    TTestSchema schema;
    std::unique_ptr<TServerProcedure> proc;
};

}  // namespace dbgtest
