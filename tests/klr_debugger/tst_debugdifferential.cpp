// The engine against the server itself: each routine is created on a Firebird 3 database and run
// there in one transaction, and the same routine, as the tree a parser builds for it, is stepped
// by the engine in another; output parameters and table contents are compared and both
// transactions rolled back. Where the engine differs from the server by design (a handled
// exception's block changes, ROW_COUNT around a FOR SELECT) only the outputs are compared and the
// difference itself is checked.
#include "DebugFirebirdFixture.h"
#include "uDebugConditionalStatements.h"
#include "uDebugCursorStatements.h"
#include "uDebugDMLStatements.h"
#include "uDebugDynamicStatements.h"
#include "uDebugLoopStatements.h"
#include "uDebugMiscStatements.h"
#include "uDebugProceduralStatements.h"

using namespace dbgtest;

namespace {

// Both sides fill this the same way, so the results can be compared element by element. The
// outputs are in declaration order, each passed through Norm, and each table row is one string
// with its columns joined by a bar, such as 1|a.
struct RunResult {
    QStringList outputs;
    QStringList table;
};

// Each test declares the variables, builds by hand the tree that matches one of the procedures in
// CreateObjects, then calls OnServer and InEngine and compares the results. The SQL text and the
// tree are linked by nothing but their equal meaning, so a change to one must be repeated in the
// other. Expected values rest on the three starting rows of t3, which both runners restore by
// rolling back.
class DebugDifferential : public DebugFirebirdBase {
protected:
    // Order matters here: Firebird resolves names when it compiles a procedure, so t3 and the
    // exceptions come before the routines that use them, and d_out comes before its callers d_call
    // and d_open.
    void CreateObjects() override {
        Run(QStringLiteral("create table t3 (id integer not null primary key, s varchar(10))"));
        Run(QStringLiteral("insert into t3 values (1, 'a')"));
        Run(QStringLiteral("insert into t3 values (2, 'b')"));
        Run(QStringLiteral("insert into t3 values (3, 'c')"));
        Run(QStringLiteral("create exception e_first 'first'"));
        Run(QStringLiteral("create exception e_inner 'inner'"));
        // With n = 10 the loop leaves at i = 7, giving s = (2 + 4 + 6) * 1000000000, c = 4 for the
        // odd values 1, 3, 5 and 7, and w = 7. The product passes the 32-bit range from i = 4 on,
        // not just the sum.
        Run(QStringLiteral(
            "create procedure d_loop (n integer) returns (s bigint, c integer, w integer) as\n"
            "declare i integer;\n"
            "begin\n"
            "  s = 0; c = 0; i = 0; w = 0;\n"
            "  while (i < n) do\n"
            "  begin\n"
            "    i = i + 1;\n"
            "    if (mod(i, 2) = 0) then s = s + i * 1000000000; else c = c + 1;\n"
            "    if (i = 7) then leave;\n"
            "  end\n"
            "  w = i;\n"
            "end"));
        // Reads ROW_COUNT after each kind of statement, inside an IF condition as well as in a
        // plain assignment. The delete aims at k + 100, which matches no row for the values of k
        // used here. The SELECT for id -1 finds nothing, so v keeps what the SELECT before it
        // stored.
        Run(QStringLiteral(
            "create procedure d_rows (k integer) returns (r_ins integer, r_upd integer, r_del integer, "
            "r_sel integer, r_none integer, r_fetch1 integer, r_fetch2 integer, v varchar(10), x integer) as\n"
            "declare c cursor for (select id from t3 where id >= :k order by id);\n"
            "begin\n"
            "  insert into t3 (id, s) values (:k, 'new');\n"
            "  if (row_count = 1) then r_ins = 1; else r_ins = 0;\n"
            "  update t3 set s = 'upd' where id >= :k;\n"
            "  r_upd = row_count;\n"
            "  delete from t3 where id = :k + 100;\n"
            "  if (row_count = 0) then r_del = 10; else r_del = 11;\n"
            "  select s from t3 where id = :k into :v;\n"
            "  r_sel = row_count;\n"
            "  select s from t3 where id = -1 into :v;\n"
            "  r_none = row_count;\n"
            "  open c;\n"
            "  fetch c into :x;\n"
            "  r_fetch1 = row_count;\n"
            "  fetch c into :x;\n"
            "  r_fetch2 = row_count;\n"
            "  close c;\n"
            "end"));
        // The path shows in the digits of stage: 1 in the inner block, 11 in its handler, 111 in
        // the outer handler and 1111 after the block. If execution went on past the first raise,
        // stage = 2 would spoil that sum.
        Run(QStringLiteral(
            "create procedure d_exc returns (stage integer) as\n"
            "begin\n"
            "  stage = 0;\n"
            "  begin\n"
            "    begin\n"
            "      stage = 1;\n"
            "      insert into t3 (id, s) values (50, 'undone');\n"
            "      exception e_first;\n"
            "      stage = 2;\n"
            "      when any do\n"
            "      begin\n"
            "        stage = stage + 10;\n"
            "        exception e_inner 'from handler';\n"
            "      end\n"
            "    end\n"
            "    when exception e_inner do stage = stage + 100;\n"
            "  end\n"
            "  stage = stage + 1000;\n"
            "end"));
        Run(QStringLiteral(
            "create procedure d_out (d date, s varchar(10), n integer) returns (dd date, big bigint, ls integer) as\n"
            "begin dd = d + 1; big = n * 3000000000; ls = char_length(s); end"));
        Run(QStringLiteral(
            "create procedure d_call (n integer) returns (dd date, big bigint, ls integer, total bigint) as\n"
            "begin\n"
            "  execute procedure d_out '2024-02-28', 'abc', :n returning_values :dd, :big, :ls;\n"
            "  total = big + ls;\n"
            "end"));
        // The static UPDATE and DELETE set ROW_COUNT to 3 and then 1, two different values, so
        // each reading after a dynamic SELECT shows which statement it came from. The dynamic
        // UPDATE touches two rows, again different from the 1 before it.
        Run(QStringLiteral(
            "create procedure d_dyn returns (r_sel integer, r_none integer, r_upd integer, v varchar(10)) as\n"
            "begin\n"
            "  update t3 set s = s where id <= 3;\n"
            "  execute statement 'select s from t3 where id = 1' into :v;\n"
            "  r_sel = row_count;\n"
            "  delete from t3 where id = 3;\n"
            "  execute statement 'select s from t3 where id = -1' into :v;\n"
            "  r_none = row_count;\n"
            "  execute statement 'update t3 set s = ''u'' where id < 3';\n"
            "  r_upd = row_count;\n"
            "end"));
        // The same UPDATE of three rows is repeated before each OPEN and before the call, so that
        // a result of 3 means the count was left alone and not carried over from an earlier step.
        Run(QStringLiteral(
            "create procedure d_open returns (r_open integer, r_open0 integer, r_call integer) as\n"
            "declare c cursor for (select id from t3);\n"
            "declare d cursor for (select id from t3 where id < 0);\n"
            "declare xd date; declare xb bigint; declare x integer;\n"
            "begin\n"
            "  update t3 set s = s where id <= 3;\n"
            "  open c;\n"
            "  r_open = row_count;\n"
            "  update t3 set s = s where id <= 3;\n"
            "  open d;\n"
            "  r_open0 = row_count;\n"
            "  update t3 set s = s where id <= 3;\n"
            "  execute procedure d_out '2024-01-01', 'x', 1 returning_values :xd, :xb, :x;\n"
            "  r_call = row_count;\n"
            "  close c; close d;\n"
            "end"));
        // The INSERT repeats the existing key 1 and the second UPDATE moves row 2 onto that key,
        // so both break the primary key. The updates ahead of them leave counts of 3 and 2, which
        // makes a stale count easy to tell from the expected 0.
        Run(QStringLiteral(
            "create procedure d_fail returns (r integer, r2 integer) as\n"
            "begin\n"
            "  update t3 set s = s where id <= 3;\n"
            "  begin insert into t3 (id, s) values (1, 'dup'); when any do r = row_count; end\n"
            "  update t3 set s = s where id <= 2;\n"
            "  begin update t3 set id = 1 where id = 2; when any do r2 = row_count; end\n"
            "end"));
        // The first SELECT fails because it returns three rows, the second because 'long' does not
        // fit varchar(1). As in d_fail, the updates ahead of them leave counts of 3 and 2, which
        // neither expected result repeats.
        Run(QStringLiteral(
            "create procedure d_into_fail returns (r integer, r2 integer) as\n"
            "declare v varchar(10); declare w varchar(1);\n"
            "begin\n"
            "  update t3 set s = s where id <= 3;\n"
            "  begin select s from t3 into :v; when any do r = row_count; end\n"
            "  update t3 set s = 'long' where id <= 2;\n"
            "  begin select s from t3 where id = 1 into :w; when any do r2 = row_count; end\n"
            "end"));
        // The INSERT adds a fourth row and sets ROW_COUNT to 1 before the loop reads four rows, so
        // a count left over from the INSERT can be told from one made by the loop.
        Run(QStringLiteral(
            "create procedure d_for returns (total integer, cnt integer, last_s varchar(10), rc integer) as\n"
            "declare id integer; declare s varchar(10);\n"
            "begin\n"
            "  total = 0; cnt = 0;\n"
            "  insert into t3 (id, s) values (4, 'd');\n"
            "  for select id, s from t3 order by id into :id, :s do\n"
            "  begin\n"
            "    total = total + id; cnt = cnt + 1; last_s = s;\n"
            "  end\n"
            "  rc = row_count;\n"
            "end"));
    }

    // The routine on the server, in a transaction of its own that is rolled back
    RunResult OnServer(const char* name, const QVariantList& inputs) {
        std::unique_ptr<TKLR_Transaction> a(KLR_GetTransaction(conn.get(), true));
        a->StartTransaction();
        RunResult r;
        {
            // The procedure object is given a plain pointer to the transaction, so it lives in an
            // inner scope and is destroyed before the rollback.
            std::unique_ptr<TKLR_StoredProcedure> sp(KLR_GetStoredProcedure(conn.get()));
            sp->SetTransaction(a.get());
            sp->SetProcedureName(QString::fromLatin1(name));
            // Counts input parameters alone, while i runs over inputs and outputs together.
            // Direction 1 is treated as input and 2 as output. A list with too few values raises
            // no error, because QList::value returns an empty QVariant beyond the end.
            int in = 0;
            for (int i = 0; i < sp->GetParamCount(); ++i)
                if (sp->GetParamDirection(i) == 1) sp->SetParamAsVariant(i, inputs.value(in++));
            sp->Execute();
            for (int i = 0; i < sp->GetParamCount(); ++i)
                if (sp->GetParamDirection(i) == 2) r.outputs.append(dbgtest::Norm(sp->GetParamAsVariant(i)));
        }
        // Read through the routine's own transaction and before the rollback, since its
        // uncommitted changes can't be seen from another transaction and are gone afterwards.
        r.table = Rows(QStringLiteral("select id, s from t3 order by id"), a.get());
        a->Rollback();
        // Reads without the routine's transaction, so it sees the state after the rollback. The
        // check has to be an EXPECT: the ASSERT macros of GoogleTest return without a value and
        // don't compile in a function that returns a result.
        EXPECT_EQ(Rows(QStringLiteral("select count(*) from t3")), QStringList({"3"}));  // nothing left behind
        return r;
    }

    // The tree in the engine, in the debug transaction, which is rolled back afterwards
    RunResult InEngine(const QVariantList& inputs) {
        // The rollback at the end of a run closes the transaction, so a second run in the same
        // test has to start a new one.
        if (!tr->GetInTransaction()) tr->StartTransaction();
        // A test may run the same tree several times with other inputs, so the execution state is
        // reset first and the inputs are filled in after that.
        proc->ResetExecute();
        int in = 0;
        // Inputs, outputs and local variables share one list, so inputs are picked out by type and
        // filled by position. The Param calls of a test must therefore declare parameters in the
        // order of the SQL procedure, while local variables may stand anywhere.
        for (const auto& v : proc->Variables())
            if (v->VariableType == vtInputParam) v->Value = inputs.value(in++);
        RunToEnd(proc.get(), 100000);
        // A non-fatal check: after an unhandled exception the rollback below still runs, and the
        // next run starts from the original rows.
        EXPECT_FALSE(proc->HasUnhandledException()) << proc->ExceptionInfo.Message.toStdString();
        RunResult r;
        for (const auto& v : proc->Variables())
            if (v->VariableType == vtOutputParam) r.outputs.append(dbgtest::Norm(v->Value));
        // Uses the debug transaction for the same reason as in OnServer: the engine's changes are
        // visible there and vanish with the rollback.
        r.table = Rows(QStringLiteral("select id, s from t3 order by id"), tr.get());
        tr->Rollback();
        return r;
    }

    // Declares a variable through the fixture's Var and then gives it its role. Parameters have to
    // exist before the tree is built, because Assign and the calls that add INTO targets look them
    // up by name. The length is passed for the VARCHAR variables and stays 0 for the rest.
    TDebugVariable* Param(const char* name, TVariableType type, TKLR_Datatype datatype, const char* typeText,
                          int length = 0) {
        TDebugVariable* v = Var(name, datatype, length, typeText);
        v->VariableType = type;
        // Output parameters of a Firebird procedure are NULL until assigned, and the empty
        // QVariant gives the engine's variables the same starting point.
        if (type == vtOutputParam) v->InitialValue = QVariant();
        return v;
    }
    // Names are given in upper case, as the tests declare them, which is also how Firebird stores
    // unquoted identifiers.
    TDebugVariable* V(const char* name) { return proc->GetVariable(QString::fromLatin1(name)); }
    // The expression is the text of the statement, while the target is set separately as a
    // pointer, so the variable must already be declared. The position among the parent's
    // statements follows from the order of the calls.
    void Assign(TDebugMultiStatement* parent, const char* name, const char* expression) {
        auto* a = TDebugStatement::Create<TDebugAssignmentStatement>(parent, QString::fromLatin1(expression));
        a->Variable = V(name);
    }
    // T can't be deduced from the arguments and has to be named at the call. The typed pointer is
    // returned so that the caller can set fields or use the node as a parent; the tests never
    // delete it.
    template <class T>
    T* Make(TDebugMultiStatement* parent, const char* text = "") {
        return TDebugStatement::Create<T>(parent, QString::fromLatin1(text));
    }
};

// Covers zero, partial and early-ended runs of a WHILE, with both branches of an IF taken in turn
// and a BIGINT sum.
TEST_F(DebugDifferential, LoopsBranchesAndLeave) {
    Param("N", vtInputParam, dtInt32, "INTEGER");
    Param("S", vtOutputParam, dtInt64, "BIGINT");
    Param("C", vtOutputParam, dtInt32, "INTEGER");
    Param("W", vtOutputParam, dtInt32, "INTEGER");
    Param("I", vtVariable, dtInt32, "INTEGER");
    TDebugProcedure* p = proc.get();
    for (const char* name : {"S", "C", "I", "W"}) Assign(p, name, "0");
    // Conditions of WHILE and IF are written with a leading question mark, and expressions name
    // variables without a colon, unlike the SQL statements of the other tests, which use forms
    // such as :K.
    auto* loop = Make<TDebugWhileDoStatement>(p, "?I < N");
    TDebugBeginEndBlock* body = Make<TDebugBeginEndBlock>(loop);
    Assign(body, "I", "I + 1");
    // The IF takes its branches by position: the first child is the THEN part and the second the
    // ELSE part. With I = 2 the S assignment runs, with I = 3 the C assignment. Swapping the two
    // lines below would swap the branches.
    auto* even = Make<TDebugIfThenStatement>(body, "?MOD(I, 2) = 0");
    Assign(even, "S", "S + I * 1000000000");
    Assign(even, "C", "C + 1");
    auto* seven = Make<TDebugIfThenStatement>(body, "?I = 7");
    // Sits in an IF inside the loop's block, so it has to end the loop and not just the enclosing
    // block. This IF has a single child and therefore no ELSE.
    Make<TDebugBreakStatement>(seven);
    Assign(p, "W", "I");

    // With 0 the body never runs and the outputs stay 0. With 5 the loop ends by its condition,
    // giving S = 6000000000, C = 3 and W = 5. With 10 it ends through the break at 7.
    for (int n : {0, 5, 10}) {
        const RunResult server = OnServer("d_loop", {n});
        const RunResult engine = InEngine({n});
        EXPECT_EQ(engine.outputs, server.outputs) << "n=" << n;
        EXPECT_EQ(engine.table, server.table) << "n=" << n;
    }
    // 2+4+6 thousand millions do not fit 32 bits
    EXPECT_EQ(OnServer("d_loop", {10}).outputs, QStringList({"12000000000", "4", "7"}));
}

// Compares ROW_COUNT after INSERT, UPDATE, DELETE, SELECT INTO and FETCH, including cases where no
// row is found.
TEST_F(DebugDifferential, BranchesOnRowCount) {
    Param("K", vtInputParam, dtInt32, "INTEGER");
    for (const char* name : {"R_INS", "R_UPD", "R_DEL", "R_SEL", "R_NONE", "R_FETCH1", "R_FETCH2"})
        Param(name, vtOutputParam, dtInt32, "INTEGER");
    Param("V", vtOutputParam, dtVarChar, "VARCHAR(10)", 10);
    Param("X", vtOutputParam, dtInt32, "INTEGER");
    // The cursor is registered on the procedure and is not a node of the tree; the OPEN, FETCH and
    // CLOSE statements refer to it by the name C. Its query uses the input K.
    TCursorInfo* cursor = proc->NewCursor();
    cursor->Name = QStringLiteral("C");
    cursor->SelectSQL = QStringLiteral("select id from t3 where id >= :K order by id");
    TDebugProcedure* p = proc.get();

    Make<TDebugInsertDMLStatement>(p, "insert into t3 (id, s) values (:K, 'new')");
    // ROW_COUNT is read here as part of a condition, so evaluating the condition must not replace
    // the INSERT's count before it is compared.
    auto* ins = Make<TDebugIfThenStatement>(p, "?ROW_COUNT = 1");
    Assign(ins, "R_INS", "1");
    Assign(ins, "R_INS", "0");
    Make<TDebugUpdateDMLStatement>(p, "update t3 set s = 'upd' where id >= :K");
    Assign(p, "R_UPD", "ROW_COUNT");
    Make<TDebugDeleteDMLStatement>(p, "delete from t3 where id = :K + 100");
    auto* del = Make<TDebugIfThenStatement>(p, "?ROW_COUNT = 0");
    Assign(del, "R_DEL", "10");
    Assign(del, "R_DEL", "11");
    // The SQL text has no INTO clause; the targets are added as variables, in column order.
    Make<TDebugSelectIntoDMLStatement>(p, "select s from t3 where id = :K")->AddIntoVariable(V("V"));
    Assign(p, "R_SEL", "ROW_COUNT");
    // Finds no row, so V must keep 'upd' from the statement before while ROW_COUNT drops to 0.
    Make<TDebugSelectIntoDMLStatement>(p, "select s from t3 where id = -1")->AddIntoVariable(V("V"));
    Assign(p, "R_NONE", "ROW_COUNT");
    // The engine also sets ROW_COUNT on OPEN, unlike the server, but the FETCH that follows sets
    // it again before it is read, so that difference doesn't show in this test.
    Make<TDebugCursorOpenStatement>(p, "C")->CursorName = QStringLiteral("C");
    Make<TDebugCursorFetchStatement>(p, "C")->AddIntoVariable(V("X"));
    Assign(p, "R_FETCH1", "ROW_COUNT");
    Make<TDebugCursorFetchStatement>(p, "C")->AddIntoVariable(V("X"));
    Assign(p, "R_FETCH2", "ROW_COUNT");
    Make<TDebugCursorCloseStatement>(p, "C");

    // With 10 the new row is the only one the cursor finds, so the second FETCH gets nothing and X
    // stays 10. With 0 all four rows are updated, the second FETCH succeeds, and the outputs end
    // with R_UPD = 4, R_FETCH2 = 1 and X = 1.
    for (int k : {10, 0}) {
        const RunResult server = OnServer("d_rows", {k});
        const RunResult engine = InEngine({k});
        EXPECT_EQ(engine.outputs, server.outputs) << "k=" << k;
        EXPECT_EQ(engine.table, server.table) << "k=" << k;
    }
    EXPECT_EQ(OnServer("d_rows", {10}).outputs, QStringList({"1", "1", "10", "1", "0", "1", "0", "upd", "10"}));
}

// A named exception raised inside a handler and caught outside. On the server the changes of the
// block whose handler ran are undone; the engine only warns about it, so only outputs compare.
TEST_F(DebugDifferential, ExceptionRaisedInAHandlerCaughtOutside) {
    Param("STAGE", vtOutputParam, dtInt32, "INTEGER");
    TDebugProcedure* p = proc.get();
    Assign(p, "STAGE", "0");
    // Two nested blocks are needed: an exception raised in a handler of the inner block is not
    // caught by that block's own handlers, so the one for E_INNER has to belong to the outer
    // block.
    TDebugBeginEndBlock* b1 = Make<TDebugBeginEndBlock>(p);
    TDebugBeginEndBlock* b2 = Make<TDebugBeginEndBlock>(b1);
    Assign(b2, "STAGE", "1");
    Make<TDebugInsertDMLStatement>(b2, "insert into t3 (id, s) values (50, 'undone')");
    Make<TDebugRaiseExceptionStatement>(b2, "E_FIRST")->ExceptionMessage = QStringLiteral("first");
    // Must be skipped, because the raise before it transfers control to the handler.
    Assign(b2, "STAGE", "2");
    auto* any = Make<TDebugExceptionHandler>(b2);
    any->HandlesAny = true;
    TDebugBeginEndBlock* anyBody = Make<TDebugBeginEndBlock>(any);
    Assign(anyBody, "STAGE", "STAGE + 10");
    auto* inner = Make<TDebugRaiseExceptionStatement>(anyBody, "E_INNER");
    inner->ExceptionMessage = QStringLiteral("inner");
    // The message given at the raise replaces the exception's own one, so the log below shows
    // 'from handler' and not 'inner'. It is an SQL expression, hence the quotes inside the string.
    inner->MessageExpression = QStringLiteral("'from handler'");
    auto* byName = Make<TDebugExceptionHandler>(b1);
    // This handler reacts to the named exception, whereas the inner one has HandlesAny set.
    byName->ExceptionNames.Add(QStringLiteral("E_INNER"));
    Assign(byName, "STAGE", "STAGE + 100");
    Assign(p, "STAGE", "STAGE + 1000");

    const RunResult server = OnServer("d_exc", {});
    const RunResult engine = InEngine({});
    EXPECT_EQ(engine.outputs, server.outputs);
    EXPECT_EQ(server.outputs, QStringList({"1111"}));
    // The difference by design: the server undid the insert, the engine kept it and warned
    EXPECT_EQ(server.table, QStringList({"1|a", "2|b", "3|c"}));
    EXPECT_EQ(engine.table, QStringList({"1|a", "2|b", "3|c", "50|undone"}));
    // Two handlers run, one for each exception, and two warnings are expected. The exact numbers
    // here and below rely on the engine running once in this test.
    EXPECT_EQ(MessagesOf(QStringLiteral("Warning")).size(), 2);
    EXPECT_EQ(MessagesOf(QStringLiteral("Exception")),
              QStringList({"Exception E_FIRST raised: first", "Exception E_INNER raised: from handler"}));
}

// Checks that DATE and BIGINT values come back from a called procedure with their types intact and
// can be used in further arithmetic.
TEST_F(DebugDifferential, BigintAndDateOutputsOfACalledProcedure) {
    Param("N", vtInputParam, dtInt32, "INTEGER");
    Param("DD", vtOutputParam, dtDate, "DATE");
    Param("BIG", vtOutputParam, dtInt64, "BIGINT");
    Param("LS", vtOutputParam, dtInt32, "INTEGER");
    Param("TOTAL", vtOutputParam, dtInt64, "BIGINT");
    TDebugProcedure* p = proc.get();
    // The tree holds just the call; the body of D_OUT is the one created on the database.
    auto* call = Make<TDebugExecuteProcedureStatement>(p, "D_OUT");
    // Arguments are expressions in the order of D_OUT's parameters. The date is passed as a string
    // literal and has to be converted before D_OUT adds a day; 2024 is a leap year, so the result
    // is February 29.
    for (const char* e : {"'2024-02-28'", "'abc'", "N"}) call->AddInputExpression(QString::fromLatin1(e));
    call->AddInputVariable(V("N"));
    // Result variables are matched by position, so this order must follow D_OUT's returns list.
    for (const char* o : {"DD", "BIG", "LS"}) call->AddOutputVariable(V(o));
    Assign(p, "TOTAL", "BIG + LS");

    // Even n = 1 gives BIG = 3000000000, more than a signed 32-bit integer can hold. With n = 3,
    // TOTAL is 9000000000 + 3.
    for (int n : {1, 3}) {
        const RunResult server = OnServer("d_call", {n});
        const RunResult engine = InEngine({n});
        EXPECT_EQ(engine.outputs, server.outputs) << "n=" << n;
        EXPECT_EQ(engine.table, server.table);
    }
    EXPECT_EQ(OnServer("d_call", {3}).outputs, QStringList({"2024-02-29", "9000000000", "3", "9000000003"}));
}

// ROW_COUNT after a FOR SELECT differs by design: a FOR SELECT leaves it as the engine found it
TEST_F(DebugDifferential, ForSelectLoop) {
    Param("TOTAL", vtOutputParam, dtInt32, "INTEGER");
    Param("CNT", vtOutputParam, dtInt32, "INTEGER");
    Param("LAST_S", vtOutputParam, dtVarChar, "VARCHAR(10)", 10);
    Param("RC", vtOutputParam, dtInt32, "INTEGER");
    // ID and S are local variables with the same names as columns of t3. The query text uses the
    // columns, while the loop body uses the variables filled from each row.
    Param("ID", vtVariable, dtInt32, "INTEGER");
    Param("S", vtVariable, dtVarChar, "VARCHAR(10)", 10);
    TDebugProcedure* p = proc.get();
    Assign(p, "TOTAL", "0");
    Assign(p, "CNT", "0");
    Make<TDebugInsertDMLStatement>(p, "insert into t3 (id, s) values (4, 'd')");
    auto* loop = Make<TDebugForSelectDoStatement>(p, "select id, s from t3 order by id");
    // Targets are filled in the order they are added, so ID must come before S to match the select
    // list.
    loop->AddIntoVariable(V("ID"));
    loop->AddIntoVariable(V("S"));
    TDebugBeginEndBlock* body = Make<TDebugBeginEndBlock>(loop);
    Assign(body, "TOTAL", "TOTAL + ID");
    Assign(body, "CNT", "CNT + 1");
    Assign(body, "LAST_S", "S");
    Assign(p, "RC", "ROW_COUNT");

    RunResult server = OnServer("d_for", {});
    RunResult engine = InEngine({});
    EXPECT_EQ(engine.table, server.table);
    // RC is the fourth output and is left out of the comparison. The other three follow from ids 1
    // to 4: total 10, count 4 and 'd' as the last string.
    EXPECT_EQ(engine.outputs.mid(0, 3), server.outputs.mid(0, 3));
    EXPECT_EQ(server.outputs.mid(0, 3), QStringList({"10", "4", "d"}));
    EXPECT_EQ(engine.outputs.value(3), QStringLiteral("1"));  // still the INSERT's count
    // The server's count is printed but not checked, so the test doesn't depend on its value.
    std::cout << "ROW_COUNT after FOR SELECT: server " << server.outputs.value(3).toStdString() << ", engine "
              << engine.outputs.value(3).toStdString() << std::endl;
}

// EXECUTE STATEMENT leaves ROW_COUNT to the statements before it. A dynamic UPDATE or INSERT
// sets it in the engine and not on the server, by design; the other outputs compare.
TEST_F(DebugDifferential, RowCountAroundExecuteStatement) {
    for (const char* name : {"R_SEL", "R_NONE", "R_UPD"}) Param(name, vtOutputParam, dtInt32, "INTEGER");
    // Declared last because outputs are compared by position and v is the last one in d_dyn.
    Param("V", vtOutputParam, dtVarChar, "VARCHAR(10)", 10);
    TDebugProcedure* p = proc.get();
    Make<TDebugUpdateDMLStatement>(p, "update t3 set s = s where id <= 3");
    // The statement text is itself an SQL expression that yields the statement to run, so it is a
    // quoted literal, and quotes within it are doubled, as in the UPDATE below.
    Make<TDebugExecuteStatement>(p, "'select s from t3 where id = 1'")->AddIntoVariable(V("V"));
    Assign(p, "R_SEL", "ROW_COUNT");
    Make<TDebugDeleteDMLStatement>(p, "delete from t3 where id = 3");
    // Returns no row, so V keeps 'a' from the first dynamic SELECT and ROW_COUNT keeps the 1 of
    // the DELETE.
    Make<TDebugExecuteStatement>(p, "'select s from t3 where id = -1'")->AddIntoVariable(V("V"));
    Assign(p, "R_NONE", "ROW_COUNT");
    Make<TDebugExecuteStatement>(p, "'update t3 set s = ''u'' where id < 3'");
    Assign(p, "R_UPD", "ROW_COUNT");

    for (int run = 0; run < 2; ++run) {  // the second run starts with the counts of the first
        const RunResult server = OnServer("d_dyn", {});
        const RunResult engine = InEngine({});
        EXPECT_EQ(server.outputs, QStringList({"3", "1", "1", "a"}));
        // Differs from the server in the third value alone: the dynamic UPDATE changes rows 1 and
        // 2, which the engine counts as 2, while the server still reports the DELETE's 1.
        EXPECT_EQ(engine.outputs, QStringList({"3", "1", "2", "a"})) << "run " << run;
        EXPECT_EQ(engine.table, server.table);
    }
}

// ROW_COUNT after OPEN and EXECUTE PROCEDURE. The server leaves it as the UPDATE before set it;
// the engine does so for EXECUTE PROCEDURE, while OPEN sets it to whether the cursor has a row,
// by design.
TEST_F(DebugDifferential, RowCountAfterOpenAndCall) {
    for (const char* name : {"R_OPEN", "R_OPEN0", "R_CALL"}) Param(name, vtOutputParam, dtInt32, "INTEGER");
    Param("XD", vtVariable, dtDate, "DATE");
    Param("XB", vtVariable, dtInt64, "BIGINT");
    Param("X", vtVariable, dtInt32, "INTEGER");
    // C finds the three rows and D none, which gives OPEN both of its possible results in the
    // engine, 1 and 0.
    for (const char* name : {"C", "D"}) {
        TCursorInfo* cursor = proc->NewCursor();
        cursor->Name = QString::fromLatin1(name);
        cursor->SelectSQL = QString::fromLatin1(name[0] == 'C' ? "select id from t3" : "select id from t3 where id < 0");
    }
    TDebugProcedure* p = proc.get();
    // Sets ROW_COUNT to 3 without changing any value, so the tables of both sides stay equal and
    // can be compared at the end.
    const char* touchAll = "update t3 set s = s where id <= 3";
    Make<TDebugUpdateDMLStatement>(p, touchAll);
    Make<TDebugCursorOpenStatement>(p, "C")->CursorName = QStringLiteral("C");
    Assign(p, "R_OPEN", "ROW_COUNT");
    Make<TDebugUpdateDMLStatement>(p, touchAll);
    Make<TDebugCursorOpenStatement>(p, "D")->CursorName = QStringLiteral("D");
    Assign(p, "R_OPEN0", "ROW_COUNT");
    Make<TDebugUpdateDMLStatement>(p, touchAll);
    auto* call = Make<TDebugExecuteProcedureStatement>(p, "D_OUT");
    for (const char* e : {"'2024-01-01'", "'x'", "1"}) call->AddInputExpression(QString::fromLatin1(e));
    for (const char* o : {"XD", "XB", "X"}) call->AddOutputVariable(V(o));
    Assign(p, "R_CALL", "ROW_COUNT");
    Make<TDebugCursorCloseStatement>(p, "C");
    Make<TDebugCursorCloseStatement>(p, "D");

    const RunResult server = OnServer("d_open", {});
    const RunResult engine = InEngine({});
    EXPECT_EQ(server.outputs, QStringList({"3", "3", "3"}));
    // The 3 in the last place shows that the call left the UPDATE's count alone; the first two
    // values come from the OPEN statements.
    EXPECT_EQ(engine.outputs, QStringList({"1", "0", "3"}));
    EXPECT_EQ(engine.table, server.table);
}

// ROW_COUNT in the handler of a failed INSERT or UPDATE is 0, whatever ran before, in every run
TEST_F(DebugDifferential, RowCountAfterAFailedStatement) {
    Param("R", vtOutputParam, dtInt32, "INTEGER");
    Param("R2", vtOutputParam, dtInt32, "INTEGER");
    TDebugProcedure* p = proc.get();
    Make<TDebugUpdateDMLStatement>(p, "update t3 set s = s where id <= 3");
    // The failing statement has a block of its own, so its handler catches the error and execution
    // goes on with the next UPDATE in the procedure.
    TDebugBeginEndBlock* b1 = Make<TDebugBeginEndBlock>(p);
    Make<TDebugInsertDMLStatement>(b1, "insert into t3 (id, s) values (1, 'dup')");
    auto* h1 = Make<TDebugExceptionHandler>(b1);
    h1->HandlesAny = true;
    Assign(h1, "R", "ROW_COUNT");
    Make<TDebugUpdateDMLStatement>(p, "update t3 set s = s where id <= 2");
    TDebugBeginEndBlock* b2 = Make<TDebugBeginEndBlock>(p);
    // Row 1 still exists, so the new key is a duplicate and the statement fails after the previous
    // UPDATE has set ROW_COUNT to 2.
    Make<TDebugUpdateDMLStatement>(b2, "update t3 set id = 1 where id = 2");
    auto* h2 = Make<TDebugExceptionHandler>(b2);
    h2->HandlesAny = true;
    Assign(h2, "R2", "ROW_COUNT");

    // The second pass uses the same tree, so a count that survived from the first would show up
    // here.
    for (int run = 0; run < 2; ++run) {
        const RunResult server = OnServer("d_fail", {});
        const RunResult engine = InEngine({});
        EXPECT_EQ(server.outputs, QStringList({"0", "0"}));
        EXPECT_EQ(engine.outputs, server.outputs) << "run " << run;
        // The tables can be compared although handlers ran: each guarded block holds nothing but
        // the failing statement, so the server has no successful change to undo in it.
        EXPECT_EQ(engine.table, server.table);
    }
}

// ROW_COUNT in the handler of a SELECT INTO that failed: 0 after more than one row, 1 after a row
// that did not fit its variable
TEST_F(DebugDifferential, RowCountAfterAFailedSelectInto) {
    Param("R", vtOutputParam, dtInt32, "INTEGER");
    Param("R2", vtOutputParam, dtInt32, "INTEGER");
    Param("V", vtVariable, dtVarChar, "VARCHAR(10)", 10);
    // The declared length of 1 is what makes the second SELECT INTO fail; with more room the
    // handler would not run and R2 would stay unassigned.
    Param("W", vtVariable, dtVarChar, "VARCHAR(1)", 1);
    TDebugProcedure* p = proc.get();
    Make<TDebugUpdateDMLStatement>(p, "update t3 set s = s where id <= 3");
    TDebugBeginEndBlock* b1 = Make<TDebugBeginEndBlock>(p);
    // There is no WHERE clause, so three rows come back for a single variable and the statement
    // fails.
    Make<TDebugSelectIntoDMLStatement>(b1, "select s from t3")->AddIntoVariable(V("V"));
    auto* h1 = Make<TDebugExceptionHandler>(b1);
    h1->HandlesAny = true;
    Assign(h1, "R", "ROW_COUNT");
    Make<TDebugUpdateDMLStatement>(p, "update t3 set s = 'long' where id <= 2");
    TDebugBeginEndBlock* b2 = Make<TDebugBeginEndBlock>(p);
    // Exactly one row is found, but its four characters don't fit W. The row was already fetched
    // when the error occurs, hence a count of 1 and not 0.
    Make<TDebugSelectIntoDMLStatement>(b2, "select s from t3 where id = 1")->AddIntoVariable(V("W"));
    auto* h2 = Make<TDebugExceptionHandler>(b2);
    h2->HandlesAny = true;
    Assign(h2, "R2", "ROW_COUNT");

    const RunResult server = OnServer("d_into_fail", {});
    const RunResult engine = InEngine({});
    EXPECT_EQ(server.outputs, QStringList({"0", "1"}));
    EXPECT_EQ(engine.outputs, server.outputs);
    // The guarded blocks only read, so rows 1 and 2 hold 'long' on both sides in spite of the
    // handled errors.
    EXPECT_EQ(engine.table, server.table);
}

}  // namespace
