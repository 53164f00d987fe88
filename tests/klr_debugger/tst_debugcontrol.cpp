// Control-flow statements run with a table-driven evaluator: IF, WHILE, LEAVE with and without
// labels, EXCEPTION, POST_EVENT, SUSPEND, EXIT, failing conditions and loop steps reaching the
// WHEN handlers, and the shapes the tree refuses.
#include <gtest/gtest.h>

#include "DebugTestProcedure.h"
#include "DebugTestSchema.h"
#include "uDebugConditionalStatements.h"
#include "uDebugLoopStatements.h"
#include "uDebugMiscStatements.h"
#include "uDebugServerAccess.h"

using namespace dbgtest;

namespace {

// Builds small statement trees by hand, steps through them and checks which leaves ran, in which
// order, and which runtime messages were sent. SetUp makes a new procedure wired to a fake schema
// and connection; a test adds nodes with Make and its shorthands, fills the procedure's Values,
// Series or Errors under the expression's text, and then calls Run. The leaves write to one static
// trace, so SetUp clears it, and tests with several cases call SetUp again before each new tree.
// The last test needs no tree and checks how names are quoted for each dialect.
class DebugControl : public ::testing::Test {
public:
    // Also called in the middle of tests. It replaces the procedure, so node pointers from the
    // former tree must not be used afterwards. The connection's dialect and the schema's lists are
    // not reset.
    void SetUp() override {
        // The trace is static and would otherwise still hold the leaves of the previous test or
        // case.
        TTestLeaf::Trace().clear();
        messages.clear();
        schema.Connection = &connection;
        proc = TDebugProcedure::CreateProcedure<TFakeProcedure>();
        proc->SetSchema(&schema);
        // Type and text are joined into one string, so a test can compare the whole sequence of
        // messages or pick one type with MessagesOf.
        proc->OnRuntimeMessage = [this](TDebugProcedure*, TDebugStatement*, const QString& type, const QString& msg) {
            messages.append(type + QLatin1Char('|') + msg);
        };
    }
    // The parent takes the new node as its next child, so the order of the calls shapes the tree.
    // For a condition the text is also the key looked up in the evaluator's tables. Throws when
    // the parent refuses another child.
    template <class T>
    T* Make(TDebugMultiStatement* parent, const char* text = "") {
        return TDebugStatement::Create<T>(parent, QString::fromUtf8(text));
    }
    TTestLeaf* Leaf(TDebugMultiStatement* parent, const char* text) { return Make<TTestLeaf>(parent, text); }
    TDebugBeginEndBlock* Block(TDebugMultiStatement* parent) { return Make<TDebugBeginEndBlock>(parent); }
    TDebugExceptionHandler* WhenAny(TDebugMultiStatement* block) {
        auto* h = Make<TDebugExceptionHandler>(block);
        h->HandlesAny = true;
        return h;
    }
    // RunToEnd stops after 1000 steps, so a loop that fails to end shows up as a wrong trace
    // instead of a hanging test. The trace accumulates: a second Run without SetUp still contains
    // the leaves of the first.
    QStringList Run() {
        RunToEnd(proc.get());
        return TTestLeaf::Trace();
    }
    // The separator is part of the prefix, so a type matches only as a whole. For "Loop", the
    // entry "Loop|Loop executed 3 times." is cut after five characters and gives "Loop executed 3
    // times."
    QStringList MessagesOf(const QString& type) const {
        QStringList out;
        for (const QString& m : messages)
            if (m.startsWith(type + QLatin1Char('|'))) out.append(m.mid(type.size() + 1));
        return out;
    }

    // Members are destroyed in reverse order, so the procedure goes before the schema and the
    // connection it was given. Keep this order.
    TFakeConnection connection;
    TTestSchema schema;
    std::unique_ptr<TFakeProcedure> proc;
    QStringList messages;
};

// ---------------------------------------------------------------------------------------------
// IF

TEST_F(DebugControl, IfChoosesItsBranchByComparingWithOne) {
    struct Case {
        QVariant value;
        bool withElse;
        QStringList expected;
    };
    // Numbers compare by value, so 1 and 1.0 both choose THEN. Text has to be exactly "1". A
    // missing value is no error: it goes to ELSE like 0.
    const Case cases[] = {
        {1, true, {"then", "after"}},
        {QStringLiteral("1"), true, {"then", "after"}},
        {1.0, false, {"then", "after"}},
        {0, true, {"else", "after"}},
        {QVariant(), true, {"else", "after"}},
        {QStringLiteral("1.0"), true, {"else", "after"}},  // text compares as text
        {0, false, {"after"}},                              // no ELSE: on with the next statement
    };
    for (const Case& c : cases) {
        SetUp();
        auto* ifs = Make<TDebugIfThenStatement>(proc.get(), "?A = 1");
        // Position decides the branch: the first child is THEN, the second ELSE.
        Leaf(ifs, "then");
        if (c.withElse) Leaf(ifs, "else");
        Leaf(proc.get(), "after");
        proc->Values[QStringLiteral("?A = 1")] = c.value;
        EXPECT_EQ(Run(), c.expected) << c.value.toString().toStdString() << " else=" << c.withElse;
    }
}

TEST_F(DebugControl, IfInsideALoopIsEvaluatedAfreshEachPass) {
    auto* loop = Make<TDebugWhileDoStatement>(proc.get(), "?MORE");
    auto* ifs = Make<TDebugIfThenStatement>(loop, "?ODD");
    Leaf(ifs, "odd");
    Leaf(ifs, "even");
    // The condition is evaluated four times for three passes, as the closing 0 is needed to end
    // the loop. ?ODD is asked once per pass: 1, 0, 1. An IF that kept its first choice would give
    // "odd" three times.
    proc->Series[QStringLiteral("?MORE")] = {1, 1, 1, 0};
    proc->Series[QStringLiteral("?ODD")] = {1, 0, 1};
    EXPECT_EQ(Run(), QStringList({"odd", "even", "odd"}));
    EXPECT_EQ(MessagesOf(QStringLiteral("Loop")), QStringList({"Loop executed 3 times."}));
}

TEST_F(DebugControl, TreeShapesTheStatementsRefuse) {
    struct Case {
        // The lambdas capture nothing and get the fixture as a DebugControl pointer. Through that
        // pointer a test body reaches public members only, so the fixture's helpers cannot be made
        // protected.
        std::function<TDebugMultiStatement*(DebugControl*)> make;
        const char* message;
    };
    const Case cases[] = {
        {[](DebugControl* t) { return t->Make<TDebugIfThenStatement>(t->proc.get(), "?1 = 1"); },
         "Cannot add a third statement to an IF...THEN[...ELSE] statement"},
        {[](DebugControl* t) { return t->Make<TDebugWhileDoStatement>(t->proc.get(), "?1 = 1"); },
         "A WHILE...DO loop can only have a single DO statement."},
        {[](DebugControl* t) { return t->Make<TDebugForSelectDoStatement>(t->proc.get(), "select 1 from t"); },
         "A FOR SELECT...DO loop can only have a single DO statement."},
        {[](DebugControl* t) { return t->Make<TDebugForExecuteDoStatement>(t->proc.get(), "'select 1 from t'"); },
         "A FOR SELECT...DO loop can only have a single DO statement."},
    };
    // The cases share one procedure without SetUp in between; nothing is executed, so the earlier
    // trees do no harm.
    for (const Case& c : cases) {
        TDebugMultiStatement* s = c.make(this);
        // An IF accepts two children before it refuses, the loops only one.
        const bool isIf = dynamic_cast<TDebugIfThenStatement*>(s) != nullptr;
        Leaf(s, "first");
        if (isIf) Leaf(s, "second");
        const size_t before = s->Statements().size();
        try {
            Leaf(s, "refused");
            // Records the failure and goes on, so the checks below and the remaining cases still
            // run.
            ADD_FAILURE() << "no error: " << c.message;
        } catch (const EDebuggerInternalError& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
        }
        // The refused node is freed and nothing in the tree points at it
        EXPECT_EQ(s->Statements().size(), before);
        // Walks the procedure's statements, so a refused node that was left registered outside its
        // parent's child list would be found too.
        for (TDebugStatement* f : proc->GetFlatStatementList()) EXPECT_NE(f->Text, QStringLiteral("refused"));
    }
    // A handler refused by an IF leaves no trace in its block's handler list
    auto* ifs = Make<TDebugIfThenStatement>(proc.get(), "?1 = 1");
    Leaf(ifs, "a");
    Leaf(ifs, "b");
    // The error comes from creating the node, before WhenAny sets HandlesAny, so a handler has to
    // be refused whatever it handles.
    EXPECT_THROW(WhenAny(ifs), EDebuggerInternalError);
    EXPECT_TRUE(proc->ExceptionHandlers().empty());
}

// ---------------------------------------------------------------------------------------------
// WHILE

TEST_F(DebugControl, WhileCountsItsPasses) {
    struct Case {
        QList<QVariant> series;
        int passes;
    };
    // An invalid value ends the loop just as 0 does. In the last case 1, "1" and 1.0 each allow a
    // pass and the 0 stops it, giving three.
    const Case cases[] = {{{0}, 0}, {{QVariant()}, 0}, {{1, 0}, 1}, {{1, QStringLiteral("1"), 1.0, 0}, 3}};
    for (const Case& c : cases) {
        SetUp();
        auto* loop = Make<TDebugWhileDoStatement>(proc.get(), "?I < 3");
        Leaf(loop, "body");
        Leaf(proc.get(), "after");
        proc->Series[QStringLiteral("?I < 3")] = c.series;
        QStringList expected;
        for (int i = 0; i < c.passes; ++i) expected.append(QStringLiteral("body"));
        expected.append(QStringLiteral("after"));
        EXPECT_EQ(Run(), expected) << c.passes;
        // The message is expected for a loop that never ran its body as well, with a count of 0.
        EXPECT_EQ(MessagesOf(QStringLiteral("Loop")), QStringList({QStringLiteral("Loop executed %1 times.").arg(c.passes)}));
        // The counter ends one above the number of body runs: the series {1, 0} runs the body once
        // and leaves 2.
        EXPECT_EQ(loop->Passes, c.passes + 1);
    }
}

TEST_F(DebugControl, BlockInsideALoopBodyStartsAfreshEachPass) {
    auto* loop = Make<TDebugWhileDoStatement>(proc.get(), "?MORE");
    // A loop takes a single child, so a body of several statements has to be wrapped in a block.
    TDebugBeginEndBlock* body = Block(loop);
    Leaf(body, "one");
    // The leaf splits its text at the spaces and raises SQL code -1 and GDS code 1. The handler
    // then ends the block, and control returns to the loop for the next pass.
    Leaf(body, "raise -1 1");
    Leaf(body, "not reached");
    Leaf(WhenAny(body), "handled");
    proc->Series[QStringLiteral("?MORE")] = {1, 1, 0};
    EXPECT_EQ(Run(), QStringList({"one", "handled", "one", "handled"}));
    EXPECT_FALSE(proc->HasUnhandledException());
    // The counter of a loop inside the tree has to be cleared along with the procedure, or a
    // second run would start from the old count.
    proc->ResetExecute();
    EXPECT_EQ(loop->Passes, 0);
}

// A failing condition or loop step: the runtime message "Error", the routine's exception, and
// the handlers searched from the failing statement outward
TEST_F(DebugControl, FailingConditionsAndLoopStepsReachTheHandlers) {
    for (const char* kind : {"if", "while"}) {
        SetUp();
        TDebugBeginEndBlock* outer = Block(proc.get());
        TDebugBeginEndBlock* inner = Block(outer);
        // This first error serves to bring control into the inner handler, where the failing
        // statement stands.
        Leaf(inner, "raise -803 1");
        TDebugExceptionHandler* innerHandler = WhenAny(inner);
        // The failing statement stands in the DO of the inner handler: it leaves that block
        TDebugMultiStatement* failing;
        if (QLatin1String(kind) == QLatin1String("if"))
            failing = Make<TDebugIfThenStatement>(innerHandler, "?BROKEN");
        else
            failing = Make<TDebugWhileDoStatement>(innerHandler, "?BROKEN");
        Leaf(failing, "body");
        Leaf(outer, "rest of outer");
        Leaf(WhenAny(outer), "outer handled");
        Leaf(proc.get(), "after");
        // The evaluator raises this message with SQL code -802, which is where the code expected
        // below comes from.
        proc->Errors[QStringLiteral("?BROKEN")] = QStringLiteral("arithmetic exception");

        // "rest of outer" is missing because the error leaves the outer block too. "after" runs,
        // since the outer handler dealt with it.
        EXPECT_EQ(Run(), QStringList({"outer handled", "after"})) << kind;
        // One entry although two errors occur: the failing condition is reported under this type,
        // the leaf's own error is not.
        EXPECT_EQ(MessagesOf(QStringLiteral("Error")), QStringList({"arithmetic exception"})) << kind;
        EXPECT_EQ(proc->ExceptionInfo.Message, QStringLiteral("arithmetic exception"));
        // The second error has replaced the first, whose code was -803.
        EXPECT_EQ(proc->ExceptionInfo.SQLCode, QStringLiteral("-802"));
        EXPECT_FALSE(proc->HasUnhandledException());
    }
    // With no handler the run ends with the exception unhandled
    SetUp();
    Leaf(Make<TDebugIfThenStatement>(proc.get(), "?BROKEN"), "then");
    Leaf(proc.get(), "after");
    proc->Errors[QStringLiteral("?BROKEN")] = QStringLiteral("bad");
    // The error ends the whole routine, so the statement after the IF does not run either.
    EXPECT_EQ(Run(), QStringList());
    EXPECT_TRUE(proc->HasUnhandledException());
}

// ---------------------------------------------------------------------------------------------
// LEAVE, BREAK and labels

TEST_F(DebugControl, LeaveWithoutLabelLeavesTheInnermostLoop) {
    auto* outer = Make<TDebugWhileDoStatement>(proc.get(), "?OUTER");
    TDebugBeginEndBlock* outerBody = Block(outer);
    auto* inner = Make<TDebugWhileDoStatement>(outerBody, "?INNER");
    TDebugBeginEndBlock* innerBody = Block(inner);
    Leaf(innerBody, "inner");
    // Without text the statement has no label.
    Make<TDebugBreakStatement>(innerBody);
    Leaf(innerBody, "after leave");
    Leaf(outerBody, "outer");
    Leaf(proc.get(), "after");
    proc->Series[QStringLiteral("?OUTER")] = {1, 1, 0};
    // Values gives the same answer at each evaluation, unlike Series, so only the LEAVE can end
    // the inner loop.
    proc->Values[QStringLiteral("?INNER")] = 1;  // never ends by itself
    EXPECT_EQ(Run(), QStringList({"inner", "outer", "inner", "outer", "after"}));
    // One abort for each of the two outer passes, then the normal end of the outer loop, whose
    // count is not disturbed by the aborts inside it.
    EXPECT_EQ(MessagesOf(QStringLiteral("Loop")),
              QStringList({"Loop aborted, continuing execution after looping statement.",
                           "Loop aborted, continuing execution after looping statement.", "Loop executed 2 times."}));
}

TEST_F(DebugControl, LeaveWithALabelContinuesAfterTheLabelledLoop) {
    // A label is a statement of its own, placed directly before the loop it names in the same
    // parent.
    Make<TDebugLabelStatement>(proc.get(), "Outer_Loop");
    auto* outer = Make<TDebugWhileDoStatement>(proc.get(), "?OUTER");
    TDebugBeginEndBlock* outerBody = Block(outer);
    Make<TDebugLabelStatement>(outerBody, "inner_loop");
    auto* inner = Make<TDebugWhileDoStatement>(outerBody, "?INNER");
    TDebugBeginEndBlock* innerBody = Block(inner);
    Leaf(innerBody, "inner");
    // Written in other letter case than the label above, so the match has to ignore case.
    Make<TDebugBreakStatement>(innerBody, "OUTER_LOOP");
    Leaf(outerBody, "outer");
    Leaf(proc.get(), "after");
    proc->Values[QStringLiteral("?OUTER")] = 1;
    proc->Values[QStringLiteral("?INNER")] = 1;
    // "outer" is absent: control skips the rest of the outer body as well and goes on behind the
    // labelled loop.
    EXPECT_EQ(Run(), QStringList({"inner", "after"}));
    // A jump out of two loops gives a single message, which shows the label as the LEAVE spells
    // it.
    EXPECT_EQ(MessagesOf(QStringLiteral("Loop")),
              QStringList({"Loop aborted to label \"OUTER_LOOP\", continuing execution after looping statement."}));
}

TEST_F(DebugControl, LeaveOutsideLoopsAndUnknownLabels) {
    // Outside any loop the routine ends
    Make<TDebugBreakStatement>(proc.get());
    Leaf(proc.get(), "after");
    EXPECT_EQ(Run(), QStringList());

    // A label that is not before the statement (or nowhere) is an internal error to the caller
    SetUp();
    auto* loop = Make<TDebugWhileDoStatement>(proc.get(), "?1 = 1");
    auto* leave = Make<TDebugBreakStatement>(loop, "later");
    // The label exists but follows the loop, so a search that accepted a label anywhere in the
    // parent would wrongly find it.
    Make<TDebugLabelStatement>(proc.get(), "later");
    proc->Values[QStringLiteral("?1 = 1")] = 1;
    // Stepped by hand: the procedure hands back the loop, and the loop, its condition being 1,
    // hands back the LEAVE. That pins the error to the execution of the LEAVE itself.
    TDebugStatement* s = proc->Execute();
    s = s->Execute();
    // Stops the test on a mismatch, as the next step would then run some other statement.
    ASSERT_EQ(s, leave);
    try {
        s->Execute();
        FAIL() << "no error";
    } catch (const EDebuggerInternalError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot find label \"later\"."));
    }
}

// ---------------------------------------------------------------------------------------------
// EXCEPTION, POST_EVENT, SUSPEND, EXIT

TEST_F(DebugControl, RaisedExceptionGoesToTheHandlers) {
    struct Case {
        const char* messageExpression;
        QVariant value;
        const char* expectedMessage;
    };
    // With no expression the exception's own message is used, and a name is evaluated. A literal
    // has no table entry: its outer quotes are dropped and a doubled quote becomes one, so 'it''s'
    // gives it's.
    const Case cases[] = {
        {"", {}, "as defined"},
        {"MSG_VAR", QStringLiteral("from a variable"), "from a variable"},
        {"'literal text'", {}, "literal text"},
        {"'it''s'", {}, "it's"},
    };
    for (const Case& c : cases) {
        SetUp();
        TDebugBeginEndBlock* b = Block(proc.get());
        auto* raise = Make<TDebugRaiseExceptionStatement>(b, "E_CUSTOM");
        raise->ExceptionMessage = QStringLiteral("as defined");
        raise->MessageExpression = QString::fromUtf8(c.messageExpression);
        // Rows without a value leave the table empty for their expression.
        if (c.value.isValid()) proc->Values[raise->MessageExpression] = c.value;
        Leaf(b, "not reached");
        // Stands before the matching handler, to show that a handler for another name is passed
        // over and the search goes on.
        auto* other = Make<TDebugExceptionHandler>(b);
        other->ExceptionNames.Add(QStringLiteral("E_OTHER"));
        Leaf(other, "other");
        auto* mine = Make<TDebugExceptionHandler>(b);
        // Lower case on purpose: exception names match the raised E_CUSTOM regardless of case.
        mine->ExceptionNames.Add(QStringLiteral("e_custom"));
        Leaf(mine, "handled");
        Leaf(proc.get(), "after");

        EXPECT_EQ(Run(), QStringList({"handled", "after"})) << c.messageExpression;
        EXPECT_EQ(MessagesOf(QStringLiteral("Exception")),
                  QStringList({QStringLiteral("Exception E_CUSTOM raised: ") + QString::fromUtf8(c.expectedMessage)}));
        EXPECT_EQ(proc->ExceptionInfo.Message, QString::fromUtf8(c.expectedMessage));
        EXPECT_FALSE(proc->HasUnhandledException());
    }
    // A message expression that cannot be evaluated is an error of the caller, not of the routine
    SetUp();
    auto* broken = Make<TDebugRaiseExceptionStatement>(proc.get(), "E_CUSTOM");
    broken->MessageExpression = QStringLiteral("BROKEN");
    proc->Errors[QStringLiteral("BROKEN")] = QStringLiteral("cannot evaluate");
    // Executed directly, without Run. The evaluator's error has to come through with its own type
    // instead of being turned into an exception of the routine.
    EXPECT_THROW(broken->Execute(), TFakeServerError);
    EXPECT_FALSE(proc->HasUnhandledException());

    // Without a handler the run ends with the exception unhandled
    SetUp();
    Make<TDebugRaiseExceptionStatement>(proc.get(), "E_CUSTOM");
    Leaf(proc.get(), "after");
    EXPECT_EQ(Run(), QStringList());
    EXPECT_TRUE(proc->HasUnhandledException());
    // The name of the unhandled exception stays readable after the run has ended.
    EXPECT_EQ(proc->ExceptionInfo.ExceptionName, QStringLiteral("E_CUSTOM"));
}

TEST_F(DebugControl, ExceptionRaisedInAHandlerIsCaughtOutside) {
    TDebugBeginEndBlock* outer = Block(proc.get());
    TDebugBeginEndBlock* inner = Block(outer);
    Leaf(inner, "raise -803 335544665");
    // The block is the handler's single statement and holds the three that follow, so the raise
    // happens while the first error is being handled.
    TDebugBeginEndBlock* handlerBody = Block(WhenAny(inner));
    Leaf(handlerBody, "inner handler");
    Make<TDebugRaiseExceptionStatement>(handlerBody, "E_INNER");
    Leaf(handlerBody, "not reached");
    // Placed before the matching handler, so it would run first if the code of the earlier error
    // were still in force.
    auto* bySql = Make<TDebugExceptionHandler>(outer);
    bySql->SQLCodes.Add(QStringLiteral("-803"));  // the earlier error's code no longer applies
    Leaf(bySql, "by old sqlcode");
    auto* byUserCode = Make<TDebugExceptionHandler>(outer);
    byUserCode->SQLCodes.Add(QStringLiteral("-836"));  // every user exception's code
    Leaf(byUserCode, "outer handler");
    Leaf(proc.get(), "after");
    EXPECT_EQ(Run(), QStringList({"inner handler", "outer handler", "after"}));
    // The leaf had raised 335544665; the raised exception has to replace that code and not only
    // the message.
    EXPECT_EQ(proc->ExceptionInfo.GDSCode, QStringLiteral("335544517"));
}

TEST_F(DebugControl, EventsSuspendAndExit) {
    Make<TDebugPostEventStatement>(proc.get(), "EVENT_NAME");
    // No value is stored for this text, and the message shows it unchanged, quotes included.
    Make<TDebugPostEventStatement>(proc.get(), "'literal'");
    Make<TDebugSuspendStatement>(proc.get());
    Leaf(proc.get(), "before exit");
    auto* loop = Make<TDebugWhileDoStatement>(proc.get(), "?1 = 1");
    // Placed inside a loop whose condition stays 1, to show that EXIT ends the routine and not
    // merely the loop.
    Make<TDebugExitStatement>(loop);
    Leaf(proc.get(), "after exit");
    proc->Values[QStringLiteral("EVENT_NAME")] = QStringLiteral("new_order");
    proc->Values[QStringLiteral("?1 = 1")] = 1;
    EXPECT_EQ(Run(), QStringList({"before exit"}));
    // Compares the full list, so it also proves that leaving the loop through EXIT sends no "Loop"
    // message.
    EXPECT_EQ(messages, QStringList({"Event|Event posted: new_order", "Event|Event posted: 'literal'",
                                     "Suspend|Returning output parameters to the client."}));
    EXPECT_FALSE(proc->HasUnhandledException());
}

// ---------------------------------------------------------------------------------------------
// Names for SQL text

TEST(DebugQuoteIdentifier, DialectRules) {
    struct Case {
        const char* name;
        int dialect;
        const char* expected;  // nullptr: refused
    };
    // In dialect 3 a plain name is put in upper case and quoted, while a quoted name keeps its
    // case. Its outer quotes are the delimiters: a lone quote inside is doubled, a pair stays a
    // pair, so the text with "commit" remains one identifier. Dialect 1 leaves plain names
    // unquoted and refuses quoted ones. Refused as well are empty names, a leading digit, and
    // blanks or semicolons outside quotes.
    const Case cases[] = {
        {"sp1", 3, "\"SP1\""},
        {"Sp_1$", 3, "\"SP_1$\""},
        {"\"Mixed Case\"", 3, "\"Mixed Case\""},
        {"\"a\"\"b\"", 3, "\"a\"\"b\""},
        {"\"x\"; commit; --\"", 3, "\"x\"\"; commit; --\""},
        {"sp1", 1, "SP1"},
        {"\"sp1\"", 1, nullptr},
        {"sp 1", 3, nullptr},
        {"1sp", 3, nullptr},
        {"sp;drop", 3, nullptr},
        {"", 3, nullptr},
        {"\"\"", 3, nullptr},
    };
    for (const Case& c : cases) {
        if (c.expected) {
            EXPECT_EQ(DebugServer::QuoteIdentifier(QString::fromUtf8(c.name), c.dialect), QString::fromUtf8(c.expected))
                << c.name;
        } else {
            // Only this error type counts as a refusal; a returned string or another exception
            // fails the case.
            EXPECT_THROW(DebugServer::QuoteIdentifier(QString::fromUtf8(c.name), c.dialect), EDebuggerCodeRuntimeError)
                << c.name;
        }
    }
}

}  // namespace
