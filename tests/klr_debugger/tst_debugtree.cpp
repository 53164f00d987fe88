// The statement tree and the procedure, run with a table-driven evaluator: passing control,
// WHEN handlers, variables, context variables, messages and the procedure's lifetime rules.
#include <tuple>

#include <gtest/gtest.h>

#include "DebugTestProcedure.h"
#include "DebugTestSchema.h"

using namespace dbgtest;

namespace {

class DebugTree : public ::testing::Test {
protected:
    void SetUp() override {
        TTestLeaf::Trace().clear();
        schema.Connection = &connection;
        proc = TDebugProcedure::CreateProcedure<TFakeProcedure>();
        proc->SetSchema(&schema);
    }
    TTestLeaf* Leaf(TDebugMultiStatement* parent, const char* text) {
        return TDebugStatement::Create<TTestLeaf>(parent, QString::fromLatin1(text));
    }
    TDebugBeginEndBlock* Block(TDebugMultiStatement* parent) {
        return TDebugStatement::Create<TDebugBeginEndBlock>(parent, QStringLiteral("BEGIN..END BLOCK"));
    }
    TDebugExceptionHandler* When(TDebugMultiStatement* block, QStringList sql = {}, QStringList gds = {},
                                 QStringList names = {}, bool any = false) {
        auto* h = TDebugStatement::Create<TDebugExceptionHandler>(block, QStringLiteral("EXCEPTION HANDLER"));
        h->HandlesAny = any;
        h->SQLCodes = KStringList(sql);
        h->GDSCodes = KStringList(gds);
        h->ExceptionNames = KStringList(names);
        return h;
    }
    TDebugExceptionHandler* WhenAny(TDebugMultiStatement* block) { return When(block, {}, {}, {}, true); }
    QStringList Run() {
        RunToEnd(proc.get());
        return TTestLeaf::Trace();
    }

    TFakeConnection connection;
    TTestSchema schema;
    std::unique_ptr<TFakeProcedure> proc;
};

TEST_F(DebugTree, EmptyBodyEndsAtTheFirstStep) {
    EXPECT_EQ(proc->Execute(), nullptr);
}

TEST_F(DebugTree, EmptyBlocksAndHandlerOnlyBlocksArePassedOver) {
    Leaf(proc.get(), "first");
    TDebugBeginEndBlock* empty = Block(proc.get());
    TDebugBeginEndBlock* onlyHandlers = Block(proc.get());
    TTestLeaf* h = Leaf(WhenAny(onlyHandlers), "never");
    TTestLeaf* after = Leaf(proc.get(), "after");

    TDebugStatement* s = proc->Execute();  // enters: the first leaf
    EXPECT_EQ(s->Text, QStringLiteral("first"));
    s = s->Execute();
    EXPECT_EQ(s, empty);
    s = s->Execute();  // the empty block is done at once
    EXPECT_EQ(s, onlyHandlers);
    s = s->Execute();  // so is the block of handlers
    EXPECT_EQ(s, after);
    EXPECT_EQ(s->Execute(), nullptr);
    EXPECT_EQ(TTestLeaf::Trace(), QStringList({"first", "after"}));
    (void)h;
}

TEST_F(DebugTree, LevelsAndPositions) {
    TTestLeaf* child = Leaf(proc.get(), "a");
    TTestLeaf* grandChild = Leaf(Block(proc.get()), "b");
    EXPECT_EQ(proc->GetLevel(), 0);
    EXPECT_EQ(child->GetLevel(), 1);
    EXPECT_EQ(grandChild->GetLevel(), 2);
    EXPECT_EQ(child->GetLineStart(), 0);
    EXPECT_EQ(child->GetXPosStart(), 0);
    EXPECT_EQ(child->GetStatementStart(), 0);
    EXPECT_EQ(child->Procedure(), proc.get());
    EXPECT_EQ(grandChild->GetTopBeginEndBlock(), grandChild->Parent());
    EXPECT_EQ(proc->GetTopBeginEndBlock(), proc.get());

    auto info = std::make_shared<TSourceInfo>(TSourceInfo{4, 7, 40, mlMessage});
    TTestLeaf* placed = TDebugStatement::Create<TTestLeaf>(proc.get(), QStringLiteral("c"), info);
    EXPECT_EQ(placed->GetLineStart(), 4);
    EXPECT_EQ(placed->GetXPosStart(), 7);
    EXPECT_EQ(placed->GetStatementStart(), 40);
}

TEST_F(DebugTree, NodesOutsideAProcedureAndForeignHandlersAreInternalErrors) {
    try {
        TDebugStatement::Create<TTestLeaf>(nullptr, QStringLiteral("lost"));
        FAIL() << "no error";
    } catch (const EDebuggerInternalError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("No debug procedure found"));
    }
    TDebugExceptionHandler* h = WhenAny(Block(proc.get()));
    try {
        proc->ExceptionHandlerExecuted(h);
        FAIL() << "no error";
    } catch (const EDebuggerInternalError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Exception handler not found in BEGIN..END block."));
    }
    try {
        h->ShouldHandle();
        FAIL() << "no error";
    } catch (const EDebuggerInternalError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot reach exception block if no exception happened."));
    }
}

TEST_F(DebugTree, InnerErrorCaughtByOuterWhenAnyContinuesAfterTheOuterBlock) {
    TDebugBeginEndBlock* outer = Block(proc.get());
    TDebugBeginEndBlock* inner = Block(outer);
    Leaf(inner, "raise -803 335544665");
    Leaf(inner, "rest of inner");
    Leaf(outer, "rest of outer");
    Leaf(WhenAny(outer), "handled");
    Leaf(proc.get(), "after outer");

    EXPECT_EQ(Run(), QStringList({"handled", "after outer"}));
    EXPECT_FALSE(proc->HasUnhandledException());
    EXPECT_EQ(proc->ExceptionInfo.SQLCode, QStringLiteral("-803"));
    EXPECT_EQ(proc->ExceptionInfo.GDSCode, QStringLiteral("335544665"));
    EXPECT_EQ(proc->ExceptionInfo.Message, QStringLiteral("raise -803 335544665"));
    EXPECT_EQ(proc->ExceptionInfo.ExceptionClass, QStringLiteral("dbgtest::TFakeServerError"));
}

// Which handler takes the error "raise -803 335544665" (class dbgtest::TFakeServerError): the
// inner block holds handlers I1 and I2, the outer block O1 and O2; "" means none
struct HandlerCase {
    const char* name;
    QStringList i1, i2, o1, o2;  // clause lists: "S:<sqlcode>", "G:<gdscode>", "N:<name>", "ANY"
    const char* expected;
};

void Fill(TDebugExceptionHandler* h, const QStringList& clauses) {
    for (const QString& c : clauses) {
        if (c == QLatin1String("ANY")) h->HandlesAny = true;
        else if (c.startsWith(QLatin1String("S:"))) h->SQLCodes.Add(c.mid(2));
        else if (c.startsWith(QLatin1String("G:"))) h->GDSCodes.Add(c.mid(2));
        else if (c.startsWith(QLatin1String("N:"))) h->ExceptionNames.Add(c.mid(2));
    }
}

class HandlerSearch : public DebugTree, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(HandlerSearch, InnermostApplyingHandlerWins) {
    const HandlerCase& c = GetParam();
    TDebugBeginEndBlock* outer = Block(proc.get());
    TDebugBeginEndBlock* inner = Block(outer);
    Leaf(inner, "raise -803 335544665");
    for (auto [block, clauses, text] : {std::tuple{inner, c.i1, "I1"}, std::tuple{inner, c.i2, "I2"},
                                        std::tuple{outer, c.o1, "O1"}, std::tuple{outer, c.o2, "O2"}}) {
        if (block == outer && text[1] == '1') Leaf(outer, "rest of outer");
        TDebugExceptionHandler* h = When(block);
        Fill(h, clauses);
        Leaf(h, text);
    }

    const QStringList trace = Run();
    if (*c.expected) {
        // A handler of the inner block lets the outer block go on after the inner one
        QStringList expected{QString::fromLatin1(c.expected)};
        if (c.expected[0] == 'I') expected << QStringLiteral("rest of outer");
        EXPECT_EQ(trace, expected);
        EXPECT_FALSE(proc->HasUnhandledException());
    } else {
        EXPECT_TRUE(trace.isEmpty()) << trace.join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(proc->HasUnhandledException());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HandlerSearch,
    ::testing::Values(
        HandlerCase{"FirstInner", {"ANY"}, {"ANY"}, {"ANY"}, {"ANY"}, "I1"},
        HandlerCase{"SecondInnerBySqlcode", {"S:-1"}, {"S:-803"}, {"ANY"}, {}, "I2"},
        HandlerCase{"InnerByGdscode", {"G:335544665"}, {}, {"ANY"}, {}, "I1"},
        HandlerCase{"OuterAfterInnerMisses", {"S:-1"}, {"G:1"}, {"S:-2"}, {"ANY"}, "O2"},
        HandlerCase{"ByNameAnyCase", {"N:OTHER"}, {}, {"N:dbgtest::tfakeservererror"}, {}, "O1"},
        HandlerCase{"CodesAreText", {"S:-0803"}, {"G:0335544665"}, {"S:803"}, {}, ""},
        HandlerCase{"NoneApplies", {"S:1"}, {"G:2"}, {"N:X"}, {"S:-804"}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DebugTree, UnhandledErrorEndsTheRun) {
    Leaf(proc.get(), "raise -1 1");
    Leaf(proc.get(), "after");
    TDebugStatement* s = proc->Execute();
    EXPECT_EQ(s->Execute(), nullptr);
    EXPECT_TRUE(proc->HasUnhandledException());
    EXPECT_TRUE(TTestLeaf::Trace().isEmpty());
}

TEST_F(DebugTree, ErrorInsideAHandlerLeavesThatHandlersBlock) {
    // raise1 is handled by the middle block's handler, whose DO raises again: that error must
    // reach the outer block's handler, not be swallowed by the middle block
    TDebugBeginEndBlock* outer = Block(proc.get());
    TDebugBeginEndBlock* middle = Block(outer);
    Leaf(middle, "raise -1 1");
    Leaf(WhenAny(middle), "raise -2 2");
    Leaf(outer, "rest of outer");
    Leaf(WhenAny(outer), "outer handler");
    Leaf(proc.get(), "after outer");
    EXPECT_EQ(Run(), QStringList({"outer handler", "after outer"}));
    EXPECT_EQ(proc->ExceptionInfo.SQLCode, QStringLiteral("-2"));
    EXPECT_FALSE(proc->HasUnhandledException());
}

TEST_F(DebugTree, ErrorInsideAHandlerWithNoOuterHandlerIsUnhandled) {
    TDebugBeginEndBlock* b = Block(proc.get());
    Leaf(b, "raise -1 1");
    TDebugExceptionHandler* any = WhenAny(b);
    Leaf(any, "raise -2 2");
    Leaf(proc.get(), "after");
    EXPECT_TRUE(Run().isEmpty());
    EXPECT_TRUE(proc->HasUnhandledException());
}

TEST_F(DebugTree, BlockWithItsOwnWhenInsideADoStatementStillCatches) {
    TDebugBeginEndBlock* outer = Block(proc.get());
    TDebugBeginEndBlock* middle = Block(outer);
    Leaf(middle, "raise -1 1");
    TDebugBeginEndBlock* doBlock = Block(WhenAny(middle));
    Leaf(doBlock, "raise -2 2");
    Leaf(doBlock, "rest of do");
    Leaf(WhenAny(doBlock), "do handler");
    Leaf(outer, "rest of outer");
    Leaf(WhenAny(outer), "outer handler");
    EXPECT_EQ(Run(), QStringList({"do handler", "rest of outer"}));
    EXPECT_FALSE(proc->HasUnhandledException());
}

TEST_F(DebugTree, ErrorInsideAHandlerSkipsItsBlockWhenAnInnerHandlerMisses) {
    // The DO block's own handler does not apply: the search goes outward past the middle block
    TDebugBeginEndBlock* outer = Block(proc.get());
    TDebugBeginEndBlock* middle = Block(outer);
    Leaf(middle, "raise -1 1");
    TDebugBeginEndBlock* doBlock = Block(WhenAny(middle));
    Leaf(doBlock, "raise -2 2");
    Leaf(When(doBlock, {"-999"}), "do handler");
    Leaf(WhenAny(outer), "outer handler");
    EXPECT_EQ(Run(), QStringList({"outer handler"}));
}

TEST_F(DebugTree, HandlerInsideALoopBodyStartsAfreshAfterResetExecute) {
    TDebugBeginEndBlock* b = Block(proc.get());
    Leaf(b, "raise -1 1");
    Leaf(WhenAny(b), "handled");
    EXPECT_EQ(Run(), QStringList({"handled"}));
    proc->ResetExecute();
    EXPECT_EQ(Run(), QStringList({"handled", "handled"}));
}

TEST_F(DebugTree, ContextVariables) {
    EXPECT_EQ(proc->GetProcVar(QStringLiteral("ROW_COUNT")), 0);
    EXPECT_FALSE(proc->GetIsProcVar(QStringLiteral("ROW_COUNT")));
    proc->SetProcVar(QStringLiteral("row_count"), 7);
    proc->SetProcVar(QStringLiteral("SQLCODE"), -803);
    proc->SetProcVar(QStringLiteral("SQLCODE"), -901);
    EXPECT_EQ(proc->ContextVariables.Lines(), QStringList({"ROW_COUNT=7", "SQLCODE=-901"}));
    EXPECT_EQ(proc->GetProcVar(QStringLiteral("Row_Count")), 7);
    EXPECT_TRUE(proc->GetIsProcVar(QStringLiteral("row_count")));
    proc->ResetExecute();
    EXPECT_EQ(proc->GetProcVar(QStringLiteral("ROW_COUNT")), 0);
    EXPECT_EQ(proc->GetProcVar(QStringLiteral("SQLCODE")), 0);
    EXPECT_TRUE(proc->GetIsProcVar(QStringLiteral("SQLCODE")));
}

TEST_F(DebugTree, VariableLookup) {
    TDebugVariable* plain = proc->NewVariable();
    plain->Name = QStringLiteral("X");
    TDebugVariable* quoted = proc->NewVariable();
    quoted->Name = QStringLiteral("\"MixedCase\"");
    TDebugVariable* bare = proc->NewVariable();
    bare->Name = QStringLiteral("Lower");

    struct Case { const char* name; TDebugVariable* expected; };
    const Case cases[] = {
        {"x", plain},           {"X", plain},
        {"\"X\"", plain},       {"\"x\"", nullptr},
        {"\"MixedCase\"", quoted}, {"\"mixedcase\"", nullptr},
        {"mixedcase", nullptr}, {"\"Lower\"", bare},
        {"LOWER", bare},        {"unknown", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(proc->GetVariable(QString::fromLatin1(c.name)), c.expected) << c.name;
    EXPECT_EQ(plain->UseCount, 3);
}

TEST_F(DebugTree, CursorLookup) {
    TCursorInfo* c = proc->NewCursor();
    c->Name = QStringLiteral("Cur");
    EXPECT_EQ(proc->GetCursor(QStringLiteral("CUR")), c);
    EXPECT_EQ(proc->GetCursor(QStringLiteral("\"Cur\"")), c);
    EXPECT_EQ(proc->GetCursor(QStringLiteral("\"CUR\"")), nullptr);
    EXPECT_TRUE(proc->HasCursorWithName(QStringLiteral("cur")));
    EXPECT_TRUE(proc->HasCursorWithName(QStringLiteral("\"Cur\"")));
    EXPECT_FALSE(proc->HasCursorWithName(QStringLiteral("\"cur\"")));
    EXPECT_THROW(proc->HasCursorWithName(QString()), EAssertionFailed);
    c->State = csOpen;
    proc->ResetExecute();
    EXPECT_EQ(c->State, csClosed);
}

TEST_F(DebugTree, ResetExecuteRestoresVariablesButKeepsInputParameters) {
    struct { TVariableType type; bool keeps; } kinds[] = {
        {vtVariable, false}, {vtInputParam, true}, {vtOutputParam, false}, {vtInOutParam, true}};
    std::vector<TDebugVariable*> vars;
    for (auto& k : kinds) {
        TDebugVariable* v = proc->NewVariable();
        v->VariableType = k.type;
        v->InitialValue = 1;
        v->Value = 42;
        vars.push_back(v);
    }
    Leaf(proc.get(), "raise -1 1");
    RunToEnd(proc.get());
    ASSERT_TRUE(proc->HasUnhandledException());
    proc->ResetExecute();
    for (size_t i = 0; i < vars.size(); ++i) EXPECT_EQ(vars[i]->Value.toInt(), kinds[i].keeps ? 42 : 1) << i;
    EXPECT_FALSE(proc->HasUnhandledException());
    EXPECT_TRUE(proc->HasVariablesOfType(vtInOutParam));
}

TEST_F(DebugTree, MessagesWithoutAPositionDoNotCount) {
    proc->AddMessage(mlError, nullptr, QStringLiteral("no position"));
    EXPECT_FALSE(proc->GetHasMessages(TMessageLevelAll));
    auto at = std::make_shared<TSourceInfo>();
    proc->AddMessage(mlWarning, at, QStringLiteral("warning"));
    proc->AddMessage(mlMessage, at, QStringLiteral("note"));
    EXPECT_EQ(at->MaxLevel, mlWarning);  // never goes down
    EXPECT_TRUE(proc->GetHasMessages({mlWarning}));
    EXPECT_FALSE(proc->GetHasMessages({mlError}));
    EXPECT_FALSE(proc->GetHasMessages({mlMessage}));
    EXPECT_EQ(proc->Messages.Count(), 3);
    EXPECT_EQ(proc->Messages.Info(1), at.get());
}

TEST_F(DebugTree, ErrorsAreReportedAsRuntimeWarnings) {
    QStringList seen;
    proc->OnRuntimeMessage = [&](TDebugProcedure* sender, TDebugStatement* st, const QString& type, const QString& msg) {
        EXPECT_EQ(sender, proc.get());
        EXPECT_EQ(st, nullptr);
        seen << type + QLatin1Char('|') + msg;
    };
    Leaf(proc.get(), "raise -1 1");
    RunToEnd(proc.get());
    EXPECT_EQ(seen, QStringList({"Warning|An exception has occured - during actual execution all data changes in the "
                                 "current BEGIN..END block are undone."}));
}

TEST_F(DebugTree, OnlyRowCountingStatementsSetRowCount) {
    auto* dml = TDebugStatement::Create<TTestRowsLeaf>(proc.get());
    dml->Rows = 5;
    TTestLeaf* loop = Leaf(proc.get(), "for select");
    std::vector<TDebugStatement*> told;
    proc->OnExecuteDML = [&](TDebugProcedure*, TDebugStatement* s) { told.push_back(s); };
    proc->ExecuteDMLStatement(dml);
    EXPECT_EQ(proc->GetProcVar(QStringLiteral("ROW_COUNT")), 5);
    proc->ExecuteDMLStatement(loop);
    EXPECT_EQ(proc->GetProcVar(QStringLiteral("ROW_COUNT")), 5);
    EXPECT_EQ(told, (std::vector<TDebugStatement*>{dml, loop}));
}

TEST_F(DebugTree, BaseEvaluationOfLiterals) {
    struct Case { const char* expr; QVariant start; QVariant expected; };
    const QVariant untouched(QStringLiteral("untouched"));
    const Case cases[] = {
        {"NULL", untouched, QVariant()},
        {"null", untouched, QVariant()},
        {"''", untouched, QString()},
        {"12.5", untouched, 12.5},
        {"-3", untouched, -3.0},
        {"'abc'", untouched, QStringLiteral("'abc'")},
        {"'it''s'", untouched, QStringLiteral("'it''s'")},
        {"\"abc\"", untouched, QStringLiteral("'abc'")},
        {"\"it's\"", untouched, QStringLiteral("'it''s'")},
        {"A + 1", untouched, untouched},
        {"'a' || 'b'", untouched, untouched},
        {"'NOW'", untouched, untouched},  // a built-in function, not a literal
    };
    for (const Case& c : cases) {
        QVariant v = c.start;
        int32_t status = 0;
        proc->TDebugProcedure::EvalExpression(QString::fromLatin1(c.expr), v, status, dtUnknown);
        EXPECT_EQ(v, c.expected) << c.expr;
        EXPECT_EQ(v.isValid(), c.expected.isValid()) << c.expr;
    }
}

TEST_F(DebugTree, FlatListIsPreOrderAndFindsLines) {
    auto at = [](int line) { return std::make_shared<TSourceInfo>(TSourceInfo{line, 1, 0, mlMessage}); };
    auto* a = TDebugStatement::Create<TTestLeaf>(proc.get(), QStringLiteral("a"), at(1));
    auto* b = TDebugStatement::Create<TDebugBeginEndBlock>(proc.get(), QString(), at(2));
    auto* c = TDebugStatement::Create<TTestLeaf>(b, QStringLiteral("c"), at(3));
    auto* h = TDebugStatement::Create<TDebugExceptionHandler>(b, QString(), at(4));
    auto* d = TDebugStatement::Create<TTestLeaf>(h, QStringLiteral("d"), at(4));
    auto* e = TDebugStatement::Create<TTestLeaf>(proc.get(), QStringLiteral("e"), at(5));
    EXPECT_EQ(proc->GetFlatStatementList(), (std::vector<TDebugStatement*>{a, b, c, h, d, e}));
    EXPECT_EQ(proc->GetStatementAtLine(4), h);
    EXPECT_EQ(proc->GetStatementAtLine(9), nullptr);
    auto* f = TDebugStatement::Create<TTestLeaf>(proc.get(), QStringLiteral("f"), at(9));
    EXPECT_EQ(proc->GetStatementAtLine(9), f);  // adding drops the cached list
}

TEST_F(DebugTree, AssignmentConvertsToTheVariablesType) {
    proc->CreateExecutionTree(QStringLiteral("DECLARE VARIABLE A INTEGER;\r\nBEGIN\r\n  A = 2.6;\r\nEND"));
    ASSERT_EQ(proc->Statements().size(), 1u);
    EXPECT_EQ(proc->Statements()[0]->Text, QStringLiteral("2.6"));
    RunToEnd(proc.get());
    EXPECT_FALSE(proc->HasUnhandledException()) << proc->ExceptionInfo.Message.toStdString();
    TDebugVariable* a = proc->GetVariable(QStringLiteral("A"));
    EXPECT_EQ(a->Value.typeId(), QMetaType::LongLong);
    EXPECT_EQ(a->Value.toLongLong(), 3);
    EXPECT_EQ(proc->EndLine, 3);
}

TEST_F(DebugTree, SourcePositionsLiveUntilReset) {
    const QString first = QStringLiteral("DECLARE VARIABLE A INTEGER;\nBEGIN\n  A = A + 1;\n  A = Q;\nEND");
    proc->CreateExecutionTree(first);
    ASSERT_EQ(proc->Statements().size(), 2u);
    TDebugStatement* firstAssign = proc->Statements()[0];
    EXPECT_EQ(firstAssign->Text, QStringLiteral(":A + 1"));
    EXPECT_EQ(firstAssign->GetLineStart(), 2);
    ASSERT_EQ(proc->Messages.Count(), 1);
    EXPECT_EQ(proc->Messages[0], QStringLiteral("Undeclared identifier: 'Q'"));
    std::weak_ptr<TSourceInfo> statementPos = firstAssign->SourceInfoRef();
    std::weak_ptr<TSourceInfo> messagePos = proc->Messages.InfoRef(0);
    std::weak_ptr<TSourceInfo> declaredAt = proc->Variables()[0]->DeclaredAt;

    // A second parse without Reset: the earlier tree and variable keep their positions
    proc->CreateExecutionTree(QStringLiteral("BEGIN\n\n\n\n\nEND"));
    EXPECT_FALSE(statementPos.expired());
    EXPECT_FALSE(declaredAt.expired());
    EXPECT_EQ(firstAssign->GetLineStart(), 2);
    EXPECT_EQ(firstAssign->SourceInfo()->MaxLevel, mlMessage);
    EXPECT_EQ(proc->Variables()[0]->DeclaredAt->Line, 0);
    EXPECT_EQ(proc->Variables()[0]->DeclaredAt->StartPos, 17);

    proc->Reset();
    EXPECT_TRUE(statementPos.expired());
    EXPECT_TRUE(messagePos.expired());
    EXPECT_TRUE(declaredAt.expired());
    EXPECT_TRUE(proc->Statements().empty());
    EXPECT_TRUE(proc->Variables().empty());
    EXPECT_TRUE(proc->Words.IsEmpty());
    EXPECT_EQ(proc->GetSchema(), &schema);
}

TEST_F(DebugTree, ResetDropsTheTreeButKeepsSchemaAndContextNames) {
    Leaf(WhenAny(proc.get()), "h");
    proc->SetProcVar(QStringLiteral("SQLCODE"), 5);
    proc->Reset();
    EXPECT_TRUE(proc->ExceptionHandlers().empty());
    EXPECT_TRUE(proc->GetFlatStatementList().empty());
    EXPECT_EQ(proc->Execute(), nullptr);
    EXPECT_TRUE(proc->GetIsProcVar(QStringLiteral("SQLCODE")));
}

TEST(DebugRecords, SortVariablesIgnoresCase) {
    TDebugVariable a, b;
    a.Name = QStringLiteral("alpha");
    b.Name = QStringLiteral("BETA");
    EXPECT_LT(Debug_SortVariablesAlpha(&a, &b), 0);
    EXPECT_GT(Debug_SortVariablesAlpha(&b, &a), 0);
    b.Name = QStringLiteral("ALPHA");
    EXPECT_EQ(Debug_SortVariablesAlpha(&a, &b), 0);
    TDebugWatch w;
    EXPECT_TRUE(w.Enabled);
    EXPECT_FALSE(w.Evaluated);
}

}  // namespace
