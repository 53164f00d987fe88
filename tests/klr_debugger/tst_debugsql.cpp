// The statements that run SQL, against a Firebird 3 database with a small table: FOR SELECT,
// INSERT, UPDATE, DELETE, SELECT INTO, EXECUTE STATEMENT, EXECUTE PROCEDURE, cursors, POST_EVENT
// evaluated on the server, and savepoints that really roll back in the debug transaction.
#include "DebugFirebirdFixture.h"
#include "uDebugCursorStatements.h"
#include "uDebugDMLStatements.h"
#include "uDebugDynamicStatements.h"
#include "uDebugLoopStatements.h"
#include "uDebugMiscStatements.h"
#include "uDebugProceduralStatements.h"

using namespace dbgtest;

namespace {

// Records the values of the procedure's variables named in Text ("I,S") when it runs
class TRecordLeaf : public TDebugSingleStatement {
public:
    // Uses the list of TTestLeaf, so entries of both kinds of leaf appear in the order in which
    // they ran. The list is static and survives the test, which is why SetUp empties it.
    static QStringList& Trace() { return TTestLeaf::Trace(); }

protected:
    void DoExecute() override {
        QStringList values;
        for (const QString& name : Text.split(QLatin1Char(','))) {
            const TDebugVariable* v = Procedure()->GetVariable(name);
            // A name the procedure does not know is recorded like a null value, so a mistyped name
            // in Text shows up as <null>.
            values.append(!v || !v->Value.isValid() ? QStringLiteral("<null>") : v->Value.toString());
        }
        Trace().append(values.join(QLatin1Char('|')));
    }
};

class DebugSql : public DebugFirebirdBase {
protected:
    void CreateObjects() override {
        // The rows are chosen for their edge cases: c is padded with blanks to 8 characters, 'two
        // ' has blanks of its own, big needs more than 32 bits, and row 3 has nulls.
        Run(QStringLiteral("create table t2 (id integer not null primary key, s varchar(10), c char(8), big bigint, d date)"));
        Run(QStringLiteral("insert into t2 values (1, 'one', 'one', 5000000000, '2024-01-31')"));
        Run(QStringLiteral("insert into t2 values (2, 'two  ', 'two', -5000000000, '2024-02-29')"));
        Run(QStringLiteral("insert into t2 values (3, 'three', 'three', null, null)"));
        Run(QStringLiteral(
            "create procedure p_out (d date, s varchar(10), n integer) returns (dd date, big bigint, ls integer, sn varchar(10)) "
            "as begin dd = d + 1; big = n * 3000000000; ls = char_length(s); sn = s; end"));
    }
    // Also called by hand in TruncationAndTrailingBlanks to start afresh for each case.
    void SetUp() override {
        DebugFirebirdBase::SetUp();
        TTestLeaf::Trace().clear();
    }
    // Adds a statement under the given parent, or directly under the procedure in the second form.
    // Each statement made this way is part of the tree, so a later RunToEnd would run it too, even
    // if the test has already executed it by Step.
    template <class T>
    T* Make(TDebugMultiStatement* parent, const QString& text) {
        return TDebugStatement::Create<T>(parent, text);
    }
    template <class T>
    T* Make(const QString& text) {
        return Make<T>(proc.get(), text);
    }
    TDebugVariable* Int(const char* name) { return Var(name, dtInt32, 0, "INTEGER"); }
    TDebugVariable* Str(const char* name, int length) {
        // The length is given twice, as a number for the check on assignment and inside the type
        // text for the casts. Both must agree.
        return Var(name, dtVarChar, length, QStringLiteral("VARCHAR(%1)").arg(length).toLatin1().constData());
    }
    // Runs one statement on its own; answers the routine's exception message, empty when none,
    // and clears the exception
    QString Step(TDebugStatement* s) {
        s->Execute();
        if (!proc->HasUnhandledException()) return QString();
        // Copied before ExceptionHandled is called, as that call clears the exception and the next
        // step must start without one.
        const QString message = proc->ExceptionInfo.Message;
        proc->ExceptionHandled();
        return message;
    }
    int RowCount() const { return proc->GetProcVar(QStringLiteral("ROW_COUNT")); }
    // Reads in a transaction of its own, which sees only committed rows. The comparison with the
    // debug transaction shows whether a statement's work has stayed inside it.
    QStringList Committed(const QString& sql) {
        std::unique_ptr<TKLR_Transaction> other(KLR_GetTransaction(conn.get(), true));
        other->StartTransaction();
        QStringList rows = Rows(sql, other.get());
        other->Rollback();
        return rows;
    }
};

TEST_F(DebugSql, ForSelectOverNoAndThreeRows) {
    Int("I");
    Str("S", 10);
    Int("LOW")->Value = 0;
    // A value none of the loops would produce, so it can be seen afterwards that they did not
    // touch ROW_COUNT.
    proc->SetProcVar(QStringLiteral("ROW_COUNT"), 7);
    int dmlEvents = 0;
    proc->OnExecuteDML = [&dmlEvents](TDebugProcedure*, TDebugStatement*) { ++dmlEvents; };
    for (const char* sql : {"select id, s from t2 where id > 99", "select id, s from t2 where id > :LOW order by id"}) {
        auto* loop = Make<TDebugForSelectDoStatement>(QString::fromLatin1(sql));
        loop->AddIntoVariable(proc->GetVariable(QStringLiteral("I")));
        loop->AddIntoVariable(proc->GetVariable(QStringLiteral("S")));
        Make<TRecordLeaf>(loop, QStringLiteral("I,S"));
    }
    RunToEnd(proc.get());
    ASSERT_FALSE(proc->HasUnhandledException()) << proc->ExceptionInfo.Message.toStdString();
    // The loop without rows adds nothing. The blanks of the second row are kept because the text
    // fits the variable's length of 10.
    EXPECT_EQ(TTestLeaf::Trace(), QStringList({"1|one", "2|two  ", "3|three"}));
    EXPECT_EQ(MessagesOf(QStringLiteral("Loop")), QStringList({"Loop executed 0 times.", "Loop executed 3 times."}));
    // One event for each loop, also for the one without rows, and not one for each row.
    EXPECT_EQ(dmlEvents, 2);
    EXPECT_EQ(RowCount(), 7);  // a FOR SELECT leaves ROW_COUNT alone
    // The datasets stay until the next reset, which releases them
    auto* last = dynamic_cast<TDebugForSelectDoStatement*>(proc->Statements().back());
    EXPECT_NE(last->Dataset(), nullptr);
    EXPECT_FALSE(last->Plan.isEmpty());
    proc->ResetExecute();
    // The dataset pointer must not be kept across a reset.
    EXPECT_EQ(last->Dataset(), nullptr);
}

TEST_F(DebugSql, ForExecuteStatementRunsTheEvaluatedText) {
    Int("I");
    Int("LIMIT")->Value = 2;
    // The text is an expression, not SQL: with LIMIT = 2 the server joins it to "select id from t2
    // where id <= 2 order by id", and that is what the loop then opens.
    auto* loop = Make<TDebugForExecuteDoStatement>(QStringLiteral("'select id from t2 where id <= ' || LIMIT || ' order by id'"));
    loop->AddIntoVariable(proc->GetVariable(QStringLiteral("I")));
    Make<TRecordLeaf>(loop, QStringLiteral("I"));
    RunToEnd(proc.get());
    ASSERT_FALSE(proc->HasUnhandledException()) << proc->ExceptionInfo.Message.toStdString();
    EXPECT_EQ(TTestLeaf::Trace(), QStringList({"1", "2"}));
    EXPECT_EQ(MessagesOf(QStringLiteral("Loop")), QStringList({"Loop executed 2 times."}));
}

// The plans the routine editors show, obtained without running anything
TEST_F(DebugSql, PlansWithoutRunning) {
    Int("ID")->Value = 1;
    TCursorInfo* cursor = proc->NewCursor();
    cursor->Name = QStringLiteral("C");
    cursor->SelectSQL = QStringLiteral("select s from t2 where id = :ID");
    auto* loop = Make<TDebugForSelectDoStatement>(QStringLiteral("select id from t2 where id > :ID"));
    auto* dynamicLoop = Make<TDebugForExecuteDoStatement>(QStringLiteral("'select s from t2'"));
    auto* into = Make<TDebugSelectIntoDMLStatement>(QStringLiteral("select s from t2 where id = :ID"));
    auto* update = Make<TDebugUpdateDMLStatement>(QStringLiteral("update t2 set s = 'x' where id = :ID"));
    auto* open = Make<TDebugCursorOpenStatement>(QStringLiteral("C"));
    open->CursorName = QStringLiteral("C");
    auto* fetch = Make<TDebugCursorFetchStatement>(QStringLiteral("C"));

    // Only PrepareStatement is called, never Execute. That is enough for the plan, and for the
    // dynamic loop it includes evaluating the expression that yields the SQL.
    loop->PrepareStatement();
    dynamicLoop->PrepareStatement();
    into->PrepareStatement();
    open->PrepareStatement();
    EXPECT_TRUE(loop->Plan.contains(QLatin1String("T2"))) << loop->Plan.toStdString();
    EXPECT_TRUE(dynamicLoop->Plan.contains(QLatin1String("T2"))) << dynamicLoop->Plan.toStdString();
    EXPECT_TRUE(into->GetStatementPlan().contains(QLatin1String("T2"))) << into->GetStatementPlan().toStdString();
    EXPECT_TRUE(open->GetStatementPlan().contains(QLatin1String("T2")));
    EXPECT_EQ(update->GetStatementPlan(), QString());  // nothing prepared yet
    update->PrepareStatement();
    EXPECT_TRUE(update->GetStatementPlan().contains(QLatin1String("T2"))) << update->GetStatementPlan().toStdString();
    // A fetch works on the query its cursor opened and so has no plan of its own; asking for it
    // gives an empty text.
    EXPECT_EQ(fetch->GetStatementPlan(), QString());
    EXPECT_EQ(Rows(QStringLiteral("select s from t2 where id = 1"), tr.get()), QStringList({"one"}));  // nothing ran
    EXPECT_FALSE(proc->HasUnhandledException());
}

TEST_F(DebugSql, ColumnCountsMustMatchTheIntoVariables) {
    TDebugVariable* a = Int("A");
    TDebugVariable* b = Str("B", 10);
    TDebugVariable* c = Str("C", 10);
    auto* loop = Make<TDebugForSelectDoStatement>(QStringLiteral("select id, s from t2"));
    auto* into = Make<TDebugSelectIntoDMLStatement>(QStringLiteral("select id, s from t2 where id = 1"));
    auto* dynamic = Make<TDebugExecuteStatement>(QStringLiteral("'select id, s from t2 where id = 1'"));
    for (auto add : {std::function<void(TDebugVariable*)>([&](TDebugVariable* v) { loop->AddIntoVariable(v); }),
                     std::function<void(TDebugVariable*)>([&](TDebugVariable* v) { into->AddIntoVariable(v); }),
                     std::function<void(TDebugVariable*)>([&](TDebugVariable* v) { dynamic->AddIntoVariable(v); })}) {
        // Three variables for the two columns that each of the statements selects.
        add(a);
        add(b);
        add(c);
    }
    Make<TTestLeaf>(loop, QStringLiteral("body"));
    const QString expected = QStringLiteral("Count of column list and variable list do not match.");
    for (TDebugStatement* s : std::initializer_list<TDebugStatement*>{loop, into, dynamic}) {
        // Messages collect over the steps, so they are emptied to see only those of the next
        // statement.
        messages.clear();
        EXPECT_EQ(Step(s), expected);
        // The loop and EXECUTE STATEMENT report the error; SELECT INTO only raises it
        EXPECT_EQ(MessagesOf(QStringLiteral("Error")), s == into ? QStringList() : QStringList({expected}));
    }
    EXPECT_TRUE(TTestLeaf::Trace().isEmpty());
    // The first column would have fitted A. That A is still null shows the counts are compared
    // before any value is stored.
    EXPECT_FALSE(a->Value.isValid());
}

// Text longer than the INTO variable raises the truncation error; trailing blanks are cut
TEST_F(DebugSql, TruncationAndTrailingBlanks) {
    struct Case {
        const char* kind;    // loop, into, dynamic, fetch
        const char* column;  // of row 1 or 3
        int id;
        int length;
        const char* expected;  // nullptr: the truncation error
    };
    // The blanks decide: c holds 'one' padded to 8 and 'two  ' has 5 characters, and both fit a
    // length of 3 once the blanks are cut. 'three' loses letters at 3 or 4 and raises the error,
    // but fits at 5. Each way of filling a variable has to follow the same rule.
    const Case cases[] = {
        {"loop", "c", 1, 3, "one"},   {"loop", "s", 3, 3, nullptr},   {"loop", "s", 2, 3, "two"},
        {"into", "c", 1, 3, "one"},   {"into", "s", 3, 3, nullptr},   {"into", "s", 3, 5, "three"},
        {"dynamic", "c", 1, 3, "one"}, {"dynamic", "s", 3, 3, nullptr},
        {"fetch", "c", 1, 3, "one"},  {"fetch", "s", 3, 4, nullptr},
    };
    for (const Case& c : cases) {
        // Every case needs a procedure without the statements and the variable V of the previous
        // one, since RunToEnd runs all it contains.
        SetUp();
        TDebugVariable* v = Str("V", c.length);
        // Lets a case fail if the statement ends without an error but never stores a value.
        v->Value = QStringLiteral("before");
        const QString sql = QStringLiteral("select %1 from t2 where id = %2").arg(QLatin1String(c.column)).arg(c.id);
        const QString kind = QLatin1String(c.kind);
        TDebugStatement* s = nullptr;
        if (kind == QLatin1String("loop")) {
            auto* loop = Make<TDebugForSelectDoStatement>(sql);
            loop->AddIntoVariable(v);
            Make<TTestLeaf>(loop, QStringLiteral("body"));
            s = proc.get();
        } else if (kind == QLatin1String("into")) {
            Make<TDebugSelectIntoDMLStatement>(sql)->AddIntoVariable(v);
            s = proc.get();
        } else if (kind == QLatin1String("dynamic")) {
            // EXECUTE STATEMENT evaluates its text as an expression, so the SQL has to be passed
            // as a quoted literal.
            Make<TDebugExecuteStatement>(EnQuote(sql))->AddIntoVariable(v);
            s = proc.get();
        } else {
            TCursorInfo* cur = proc->NewCursor();
            cur->Name = QStringLiteral("CUR");
            // The cursor needs its query before the run, and the OPEN statement must stand before
            // the FETCH, because statements run in the order in which they were made.
            cur->SelectSQL = sql;
            Make<TDebugCursorOpenStatement>(QStringLiteral("CUR"))->CursorName = QStringLiteral("CUR");
            Make<TDebugCursorFetchStatement>(QStringLiteral("CUR"))->AddIntoVariable(v);
            s = proc.get();
        }
        RunToEnd(proc.get());
        (void)s;
        // Names the failing case, for instance "loop s3/3" for column s of row 3 into a length of
        // 3.
        const std::string label = std::string(c.kind) + " " + c.column + std::to_string(c.id) + "/" + std::to_string(c.length);
        if (c.expected) {
            EXPECT_FALSE(proc->HasUnhandledException()) << label << ": " << proc->ExceptionInfo.Message.toStdString();
            EXPECT_EQ(v->Value, QVariant(QString::fromLatin1(c.expected))) << label;
        } else {
            EXPECT_TRUE(proc->HasUnhandledException()) << label;
            EXPECT_EQ(proc->ExceptionInfo.Message,
                      QStringLiteral("Arithmetic exception, numerical overflow, or string truncation."))
                << label;
        }
    }
}

TEST_F(DebugSql, InsertUpdateDeleteReportRowsAndRowCount) {
    Int("ID")->Value = 10;
    TDebugVariable* s = Str("S", 10);  // null: sent as a typed cast
    QList<int> seenByListener;
    proc->OnExecuteDML = [&](TDebugProcedure*, TDebugStatement* st) {
        // Reads the count at the moment of the call, which shows that RowsAffected is set before
        // the listener is told.
        seenByListener.append(dynamic_cast<TDebugDMLStatement*>(st)->RowsAffected);
    };
    struct Case {
        TDebugStatement* statement;
        const char* message;  // category|text
        int rowCount;
    };
    // The order of the cases matters, as each works on the rows left by the one before: row 10 is
    // inserted, the update below 10 changes the three original rows, and the delete removes row 10
    // again. An update without a match is no error and sets ROW_COUNT to 0.
    const Case cases[] = {
        {Make<TDebugInsertDMLStatement>(QStringLiteral("insert into t2 (id, s) values (:ID, :S)")), "Insert|1 rows affected.", 1},
        {Make<TDebugUpdateDMLStatement>(QStringLiteral("update t2 set s = 'x' where id > 100")), "Update|0 rows affected.", 0},
        {Make<TDebugUpdateDMLStatement>(QStringLiteral("update t2 set s = 'upd' where id < :ID")), "Update|3 rows affected.", 3},
        {Make<TDebugDeleteDMLStatement>(QStringLiteral("delete from t2 where id = :ID")), "Delete|1 rows affected.", 1},
    };
    for (const Case& c : cases) {
        messages.clear();
        EXPECT_EQ(Step(c.statement), QString());
        EXPECT_EQ(messages, QStringList({QString::fromLatin1(c.message)}));
        EXPECT_EQ(RowCount(), c.rowCount) << c.message;
    }
    EXPECT_EQ(seenByListener, QList<int>({1, 0, 3, 1}));
    EXPECT_EQ(Rows(QStringLiteral("select id, s from t2 order by id"), tr.get()),
              QStringList({"1|upd", "2|upd", "3|upd"}));
    EXPECT_EQ(Committed(QStringLiteral("select s from t2 where id = 1")), QStringList({"one"}));  // only in the debug transaction

    // The NULL parameter arrived as a null value
    Step(cases[0].statement);
    // The first case could be run again because its row had been deleted, and this time the row
    // stays. It is the reason why the next attempt fails.
    EXPECT_EQ(Rows(QStringLiteral("select s from t2 where id = 10"), tr.get()), QStringList({"<null>"}));

    // A failing statement: the error message, the routine's exception, ROW_COUNT from before
    messages.clear();
    const QString error = Step(cases[0].statement);  // duplicate key
    EXPECT_NE(error.indexOf(QLatin1String("PRIMARY")), -1) << error.toStdString();
    EXPECT_EQ(MessagesOf(QStringLiteral("Error")).size(), 1);
    // Still the 1 of the successful insert: a failing statement does not change ROW_COUNT.
    EXPECT_EQ(RowCount(), 1);
    EXPECT_EQ(dynamic_cast<TDebugDMLCommandStatement*>(cases[0].statement)->ServerStatement(), nullptr);

    auto* missing = Make<TDebugInsertDMLStatement>(QStringLiteral("insert into t2 (id) values (:NOPE)"));
    // An unknown parameter is found while preparing, before the server sees the statement, and the
    // message names the class and method that noticed it.
    EXPECT_EQ(Step(missing), QStringLiteral("TDebugInsertDMLStatement.PrepareStatement: variable NOPE not found in procedure."));
    (void)s;
}

TEST_F(DebugSql, SelectIntoRowsAndRowCount) {
    TDebugVariable* s = Str("S", 10);
    TDebugVariable* big = Var("BIG", dtInt64, 0, "BIGINT");
    TDebugVariable* d = Var("D", dtDate, 0, "DATE");
    TDebugVariable* id = Int("ID");
    TDebugVariable* key = Str("KEY", 10);  // null
    // Every query used with this must return exactly three columns, for S, BIG and D in this
    // order, or the column count check fails first.
    auto into = [&](const char* sql) {
        auto* st = Make<TDebugSelectIntoDMLStatement>(QString::fromLatin1(sql));
        for (TDebugVariable* v : {s, big, d}) st->AddIntoVariable(v);
        return st;
    };
    QList<int> rowsWhenReported;
    proc->OnExecuteDML = [&](TDebugProcedure*, TDebugStatement* st) {
        rowsWhenReported.append(dynamic_cast<TDebugDMLStatement*>(st)->RowsAffected);
    };

    id->Value = 1;
    EXPECT_EQ(Step(into("select s, big, d from t2 where id = :ID")), QString());
    EXPECT_EQ(s->Value, QVariant(QStringLiteral("one")));
    EXPECT_EQ(big->Value, QVariant(qlonglong(5000000000LL)));  // not cut to 32 bits
    EXPECT_EQ(d->Value.toDateTime(), QDateTime(QDate(2024, 1, 31), QTime(0, 0)));
    EXPECT_EQ(RowCount(), 1);

    messages.clear();
    // Finding nothing is a warning and no exception. The variables keep the values of the first
    // select, as in a routine on the server.
    EXPECT_EQ(Step(into("select s, big, d from t2 where id > 99")), QString());
    EXPECT_EQ(messages, QStringList({"Warning|No rows returned."}));
    EXPECT_EQ(s->Value, QVariant(QStringLiteral("one")));  // unchanged
    EXPECT_EQ(RowCount(), 0);

    // Rows 1 and 2 match, and SELECT INTO accepts at most one.
    EXPECT_EQ(Step(into("select s, big, d from t2 where id < 3")), QStringLiteral("Multiple rows in singleton select."));

    // A null parameter goes to the server as a typed cast
    EXPECT_EQ(Step(into("select 'none', count(*), null from t2 where s is not distinct from :KEY")), QString());
    // No row has a null in s, so the count is 0, yet an aggregate always returns one row. BIG
    // therefore changes from its old value to 0, and D, selected as null, is emptied.
    EXPECT_EQ(big->Value, QVariant(qlonglong(0)));
    EXPECT_FALSE(d->Value.isValid());
    // One entry for each of the four selects. The third belongs to the one with several rows: the
    // procedure hears of it although it ends in an exception.
    EXPECT_EQ(rowsWhenReported, QList<int>({1, 0, 1, 1}));  // set before the procedure hears of it
    (void)key;
}

TEST_F(DebugSql, ExecuteStatement) {
    TDebugVariable* s = Str("S", 10);
    Int("ID")->Value = 2;
    // Quotes are doubled twice over in effect: the outer pair makes the SQL a literal of the
    // expression, so the text inside it needs two quotes where the statement has one.
    auto* insert = Make<TDebugExecuteStatement>(QStringLiteral("'insert into t2 (id, s) values (20, ''twenty'')'"));
    EXPECT_EQ(Step(insert), QString());
    EXPECT_EQ(insert->RowsAffected, 1);
    EXPECT_EQ(RowCount(), 1);
    EXPECT_EQ(Rows(QStringLiteral("select s from t2 where id = 20"), tr.get()), QStringList({"twenty"}));

    // The SQL built on the server from a variable
    auto* select = Make<TDebugExecuteStatement>(QStringLiteral("'select s from t2 where id = ' || ID"));
    // Evaluated with ID = 2 this gives "select s from t2 where id = 2". ID is part of the
    // expression and not a parameter of the resulting query.
    select->AddIntoVariable(s);
    EXPECT_EQ(Step(select), QString());
    EXPECT_EQ(s->Value, QVariant(QStringLiteral("two  ")));

    messages.clear();
    auto* none = Make<TDebugExecuteStatement>(QStringLiteral("'select s from t2 where id = 99'"));
    none->AddIntoVariable(s);
    EXPECT_EQ(Step(none), QString());
    EXPECT_EQ(messages, QStringList({"Warning|No rows returned."}));
    // The value of the previous select remains, as with SELECT INTO when no row is found.
    EXPECT_EQ(s->Value, QVariant(QStringLiteral("two  ")));

    // A null text is sent as NULL and fails on the server
    EXPECT_NE(Step(Make<TDebugExecuteStatement>(QStringLiteral("NULL"))), QString());
}

TEST_F(DebugSql, ExecuteProcedure) {
    TDebugVariable* n = Int("N");
    n->Value = 2;
    TDebugVariable* dd = Var("DD", dtDate, 0, "DATE");
    TDebugVariable* big = Var("BIG", dtInt64, 0, "BIGINT");
    TDebugVariable* ls = Int("LS");
    // Shorter than the procedure's own varchar(10) for this output, so a text can be valid in the
    // procedure and still be too long for the variable.
    TDebugVariable* sn = Str("SN", 3);
    // Builds one call; the inputs are expressions that are evaluated before the call. The number
    // of inputs and outputs is left to the caller, so that wrong counts can be tried: p_out takes
    // three and returns four.
    auto call = [&](QStringList inputs, std::vector<TDebugVariable*> outputs) {
        auto* st = Make<TDebugExecuteProcedureStatement>(QStringLiteral("p_out"));
        for (const QString& i : inputs) st->AddInputExpression(i);
        st->AddInputVariable(n);
        for (TDebugVariable* v : outputs) st->AddOutputVariable(v);
        return st;
    };
    EXPECT_EQ(Step(call({"'2024-02-28'", "'abc'"}, {dd})),
              QStringLiteral("Count of parameter list and input expression list do not match."));

    // A quoted literal reaches the procedure without its quotes; BIGINT and DATE outputs are read
    // by their variables' types
    EXPECT_EQ(Step(call({"'2024-02-28'", "'a''c'", "N"}, {dd, big, ls, sn})), QString());
    // The procedure adds one day, and 2024 is a leap year. Had the input arrived with its quotes
    // or as another type, the date arithmetic could not give this result.
    EXPECT_EQ(dd->Value.toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    // 2 * 3000000000 does not fit 32 bits, so the output has to be read as a 64-bit value.
    EXPECT_EQ(big->Value, QVariant(qlonglong(6000000000LL)));
    // The literal 'a''c' is a'c with 3 characters on the server; sent with its quotes it would be
    // longer.
    EXPECT_EQ(ls->Value, QVariant(qlonglong(3)));
    EXPECT_EQ(sn->Value, QVariant(QStringLiteral("a'c")));

    // Four characters fit the procedure's parameter, so the call itself succeeds and the error
    // comes from storing the output in SN.
    EXPECT_EQ(Step(call({"'2024-02-28'", "'abcd'", "N"}, {dd, big, ls, sn})),
              QStringLiteral("Arithmetic exception, numerical overflow, or string truncation."));
    TDebugVariable* extra = Int("EXTRA");
    EXPECT_EQ(Step(call({"'2024-02-28'", "'abc'", "N"}, {dd, big, ls, sn, extra})),
              QStringLiteral("Count of parameter list and variable list do not match."));
    // The windows trace into the call: SkipExecute moves on without running it
    auto* skipped = call({}, {dd});
    dd->Value = QVariant();
    // This call has no inputs and would fail if it ran, so the absence of an exception proves that
    // it was passed over.
    skipped->SkipExecute();
    EXPECT_FALSE(proc->HasUnhandledException());
    EXPECT_FALSE(dd->Value.isValid());
}

TEST_F(DebugSql, Cursors) {
    TDebugVariable* id = Int("ID");
    TDebugVariable* s = Str("S", 10);
    for (const char* name : {"C1", "C2", "\"Quoted Cur\""}) {
        TCursorInfo* c = proc->NewCursor();
        c->Name = QString::fromLatin1(name);
        // The cursors use ID as a parameter, and the fetches below also store into ID. The value
        // counts at the time of opening, so later fetches do not disturb the query.
        c->SelectSQL = QStringLiteral("select id, s from t2 where id >= :ID order by id");
    }
    id->Value = 2;
    auto open = [&](const char* name) {
        auto* st = Make<TDebugCursorOpenStatement>(QString::fromLatin1(name));
        st->CursorName = QString::fromLatin1(name);
        return st;
    };
    auto fetch = [&](const char* name) {
        auto* st = Make<TDebugCursorFetchStatement>(QString::fromLatin1(name));
        st->AddIntoVariable(id);
        st->AddIntoVariable(s);
        return st;
    };
    auto close = [&](const char* name) { return Make<TDebugCursorCloseStatement>(QString::fromLatin1(name)); };

    EXPECT_EQ(Step(open("C1")), QString());
    EXPECT_EQ(MessagesOf(QStringLiteral("Cursor-select")),
              QStringList({"Cursor opened: select id, s from t2 where id >= :ID order by id"}));
    EXPECT_EQ(RowCount(), 1);
    // Unquoted names match in any case, so c1 is the cursor already opened as C1. The message
    // shows the name as the statement wrote it.
    EXPECT_EQ(Step(open("c1")), QStringLiteral("Cursor \"c1\" is already open."));
    QStringList fetched;
    QList<int> counts;
    // One statement is run three times like a FETCH in a loop; the position belongs to the cursor
    // and not to the statement.
    TDebugStatement* f = fetch("C1");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Step(f), QString());
        fetched.append(id->Value.toString() + QLatin1Char('|') + s->Value.toString());
        counts.append(RowCount());
    }
    EXPECT_EQ(fetched, QStringList({"2|two  ", "3|three", "3|three"}));  // past the end the variables stay
    // Reading past the end is no error. ROW_COUNT 0 is the sign a routine uses to leave its fetch
    // loop.
    EXPECT_EQ(counts, QList<int>({1, 1, 0}));
    EXPECT_EQ(Step(close("C1")), QString());
    messages.clear();
    EXPECT_EQ(Step(close("C1")), QStringLiteral("Cursor \"C1\" is not open."));
    EXPECT_EQ(MessagesOf(QStringLiteral("Warning")).size(), 1);  // only the exception's warning: C1 was opened once

    // Never opened: the warning first, then the error
    for (TDebugStatement* st : std::initializer_list<TDebugStatement*>{fetch("C2"), close("C2")}) {
        messages.clear();
        EXPECT_EQ(Step(st), QStringLiteral("Cursor \"C2\" is not open."));
        EXPECT_EQ(MessagesOf(QStringLiteral("Warning")).value(0), QStringLiteral("Cursor \"C2\" has never been opened."));
    }
    // A name that was never declared is a different error from a declared cursor that is not open.
    EXPECT_EQ(Step(fetch("C9")), QStringLiteral("Cursor not found: C9"));
    EXPECT_EQ(Step(open("\"C9\"")), QStringLiteral("Cursor not found: \"C9\""));

    // A quoted name finds its cursor exactly, and messages show it without quotes
    id->Value = 2;
    // ID had to be set back to 2 first, since the fetches from C1 left it at 3 and this cursor
    // would otherwise start there.
    EXPECT_EQ(Step(open("\"Quoted Cur\"")), QString());
    EXPECT_EQ(Step(open("\"Quoted Cur\"")), QStringLiteral("Cursor \"Quoted Cur\" is already open."));
    EXPECT_EQ(Step(fetch("\"Quoted Cur\"")), QString());
    EXPECT_EQ(id->Value, QVariant(qlonglong(2)));
    EXPECT_EQ(Step(close("\"Quoted Cur\"")), QString());
    EXPECT_EQ(Step(fetch("\"Quoted Cur\"")), QStringLiteral("Cursor \"Quoted Cur\" is not open."));
    // Quoted names are compared exactly, so another case is another name. This message keeps the
    // quotes, unlike those about a cursor that was found.
    EXPECT_EQ(Step(fetch("\"quoted cur\"")), QStringLiteral("Cursor not found: \"quoted cur\""));

    // FETCH into the wrong number of variables is an error of the routine's code
    EXPECT_EQ(Step(open("C1")), QString());
    auto* wrong = Make<TDebugCursorFetchStatement>(QStringLiteral("C1"));
    wrong->AddIntoVariable(id);
    EXPECT_EQ(Step(wrong), QStringLiteral("Count of column list and variable list do not match."));
    // The class is still readable after Step has cleared the exception. It marks a mistake in the
    // routine's own code.
    EXPECT_EQ(proc->ExceptionInfo.ExceptionClass, QStringLiteral("EDebuggerCodeRuntimeError"));

    // A new run finds every cursor closed and can open it again
    proc->ResetExecute();
    // C1 was still open after the failed fetch, so without the reset this would answer that the
    // cursor is already open.
    EXPECT_EQ(Step(open("C1")), QString());
}

TEST_F(DebugSql, PostEventIsEvaluatedOnTheServer) {
    Str("S", 10)->Value = QStringLiteral("x");
    Make<TDebugPostEventStatement>(QStringLiteral("'ev_' || UPPER(S)"));
    RunToEnd(proc.get());
    // The event's name is an expression: with S = x the server evaluates it to ev_X, and the
    // message shows the result and not the source text.
    EXPECT_EQ(messages, QStringList({"Event|Event posted: ev_X"}));
}

// Savepoint statements run in the debug transaction, so their rollbacks are real
TEST_F(DebugSql, SavepointsRollBackForReal) {
    TDebugVariable* id = Int("ID");
    // The statement is also added to the procedure, so the calls before RunToEnd set up the
    // program simply by their order.
    auto insert = [&](int value) {
        auto* st = Make<TDebugInsertDMLStatement>(QStringLiteral("insert into t2 (id) values (%1)").arg(value));
        return st;
    };
    insert(20);
    Make<TDebugCreateSavepointStatement>(QStringLiteral("sp1"));
    insert(21);
    Make<TDebugCreateSavepointStatement>(QStringLiteral("\"Sp Two\""));
    insert(22);
    // Undoes row 22 only, because 20 and 21 were inserted before this savepoint. The quoted name
    // keeps its case and blank, while SP1 below finds the savepoint created as sp1.
    Make<TDebugRollbackSavepointStatement>(QStringLiteral("\"Sp Two\""));
    Make<TDebugReleaseSavepointStatement>(QStringLiteral("SP1"));
    // Kept, like the rollback below, so that both can be executed a second time after the run.
    auto* again = Make<TDebugCreateSavepointStatement>(QStringLiteral("sp3"));
    insert(23);
    auto* back = Make<TDebugRollbackSavepointStatement>(QStringLiteral("sp3"));
    RunToEnd(proc.get());
    ASSERT_FALSE(proc->HasUnhandledException()) << proc->ExceptionInfo.Message.toStdString();
    EXPECT_EQ(Rows(QStringLiteral("select id from t2 where id >= 20 order by id"), tr.get()), QStringList({"20", "21"}));
    EXPECT_EQ(MessagesOf(QStringLiteral("Savepoint")),
              QStringList({"Savepoint sp1 created.", "Savepoint \"Sp Two\" created.",
                           "Work rolled back to savepoint \"Sp Two\".", "Savepoint SP1 released.",
                           "Savepoint sp3 created.", "Work rolled back to savepoint sp3."}));

    // The same savepoint twice in one run: released and recreated, and still real
    messages.clear();
    TTestLeaf::Trace().clear();
    Step(again);
    Step(insert(24));
    // Creating sp3 anew moves it behind the insert of row 24. The rollback that follows therefore
    // leaves 24 in place; with the older savepoint still in force the row would be gone.
    Step(again);
    Step(back);
    EXPECT_EQ(MessagesOf(QStringLiteral("Savepoint")),
              QStringList({"Savepoint sp3 released and recreated.", "Savepoint sp3 released and recreated.",
                           "Work rolled back to savepoint sp3."}));
    EXPECT_EQ(Rows(QStringLiteral("select id from t2 where id >= 20 order by id"), tr.get()), QStringList({"20", "21", "24"}));
    EXPECT_NE(again->ServerStatement(), nullptr);
    again->Reset();
    // A reset makes the statement forget that it has created its savepoint, so a new run does not
    // start from the state of the last one.
    EXPECT_FALSE(again->Created);

    // A savepoint the server does not know: its error, and no message of success
    messages.clear();
    // The name is a valid identifier, so it does get as far as the server, which refuses it. The
    // message of success may only be sent after the server has agreed.
    EXPECT_NE(Step(Make<TDebugRollbackSavepointStatement>(QStringLiteral("nowhere"))), QString());
    EXPECT_TRUE(MessagesOf(QStringLiteral("Savepoint")).isEmpty());
    // A name that is no identifier never reaches the server
    EXPECT_EQ(Step(Make<TDebugCreateSavepointStatement>(QStringLiteral("x; commit"))), QStringLiteral("Invalid name: x; commit"));
    EXPECT_TRUE(MessagesOf(QStringLiteral("Savepoint")).isEmpty());
    (void)id;
}

}  // namespace
