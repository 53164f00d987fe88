// The PLAN parser: tree shapes, texts, access types, the indices used and the exact messages,
// as a table of cases; the step budget; the forms Firebird 3 prints.
#include <gtest/gtest.h>

#include <functional>

#include "KlrIBFamilyPlanSupport.h"
#include "uIBPlanParser.h"

#include "KlrQStringPrint.h"

namespace {

using klrtest::ExpectPlanLevels;
using klrtest::PlanDumpRoot;

// Which exception ParsePlan left with, if any: Budget for EPlanParserExcessiveRecursionError,
// Syntax for any other EPlanParserError.
enum TOutcome { Ok, Syntax, Budget };

struct TPlanCase {
    const char* Name;
    QString Plan;
    // The expected dump, also for failing plans, where it shows what was built before the error. A
    // null string means the tree is not compared.
    QString Tree;
    // The list comes sorted, not in plan order: RDB$PRIMARY1, ITEMS_NAME, X2 is expected as
    // "ITEMS_NAME,RDB$PRIMARY1,X2". Names differing only in case count once, in the spelling met
    // first.
    QString Indices;  // IndicesUsed joined by ","
    TOutcome Outcome;
    QString Message;
};

// The start of the message for a missing access word; the cases append the text that was left to
// parse.
const QString& kNotFound = klrtest::kPlanAccessNotFound;
using klrtest::ManyTablesPlan;

std::vector<TPlanCase> PlanParserCases() {
    const QString budget = PlanParserExcessiveRecursionText();
    // An index list that never closes keeps yielding empty names until the step budget ends it. X
    // and 194 empty names are in the tree by then, 195 in all.
    QString unclosedTree = QStringLiteral("E([A]I(<X>");
    for (int i = 0; i < 194; ++i) unclosedTree += QStringLiteral(",<>");
    unclosedTree += QStringLiteral("))");
    // In the dumps, E( ) is one expression, clauses are separated by semicolons, and square
    // brackets hold the table text exactly as kept, so "[ B]" has the blank from behind the comma.
    // N stands for NATURAL, I( ) for INDEX and O( ) for ORDER, with index names in angle brackets.
    // The pair with 194 and 195 tables marks the budget's edge: one table more reaches step 200
    // and raises.
    return {
        {"EmptyText", "", "", "", Ok, ""},
        {"TextWithoutAnyWord", "no words here 123", "", "", Ok, ""},
        {"OneTableNatural", "PLAN (T NATURAL)", "E([T]N)", "", Ok, ""},
        {"SortWithDoubleParentheses", "PLAN SORT ((T NATURAL))", "E(SORT#1([T]N))", "", Ok, ""},
        {"MergeOfTwoSorts", "PLAN MERGE (SORT (A NATURAL), SORT (B NATURAL))",
         "E(MERGE#2(SORT#1([A]N),SORT#1([B]N)))", "", Ok, ""},
        {"SortMerge", "PLAN SORT (MERGE ((A NATURAL, B NATURAL)))", "E(SORT MERGE#2([A]N,[ B]N))", "", Ok, ""},
        // An expression holds one input; what follows it in the list starts a clause of its own
        {"SortMergeOfTwoSortsSplits", "PLAN SORT (MERGE (SORT (A NATURAL), SORT (B NATURAL)))",
         "E(SORT MERGE#2(SORT#1([A]N)));E(SORT#1([B]N))", "", Ok, ""},
        {"JoinWithIndexListAndOrder", "PLAN JOIN (A INDEX (X, Y), B ORDER Z)", "E(JOIN#0([A]I(<X>,<Y>),[ B]O(<Z>)))",
         "X,Y,Z", Ok, ""},
        {"TheExampleTree", "PLAN JOIN (A NATURAL, B INDEX (B_PK))", "E(JOIN#0([A]N,[ B]I(<B_PK>)))", "B_PK", Ok, ""},
        {"RepeatedIndexListedOnce", "PLAN JOIN (A INDEX (x), B INDEX (X))", "E(JOIN#0([A]I(<x>),[ B]I(<X>)))", "x", Ok, ""},
        {"TwoClausesOnTwoLines", "PLAN (A NATURAL)\r\nPLAN (B NATURAL)", "E([A]N);E([B]N)", "", Ok, ""},
        {"NoBlankAfterPlan", "PLAN(T NATURAL)", "E()", "", Syntax, "Unrecognized token after PLAN: T NATURAL)"},
        {"LowerCaseWordsAreNoWords", "plan t natural", "", "", Ok, ""},
        // Only the parenthesis is a word here: the whole text is the clause, whose table has no access word
        {"LowerCaseWithParenthesis", "plan (t natural)", "E()", "", Syntax, kNotFound + "t natural)"},
        {"UnclosedIndexListEndsByTheBudget", "PLAN (A INDEX (X", unclosedTree, ",X", Budget, budget},
        {"NoProgressInIndexList", "PLAN (A INDEX (X-Y))", QString(), ",X", Budget, budget},
        {"UnclosedParenthesis", "PLAN (", "E()", "", Syntax, kNotFound},
        {"JoinWordParenthesis", "PLAN JOIN ((A NATURAL))", "E(JOIN#0((#0()))", "", Syntax,
         "TPlanParser.ParsePlanJoin: Unrecognized Text: \"(\""},
        // Only a name at the start of the text loses its quotes; behind a comma the blank and quotes stay
        {"QuotedNameWithBlank", "PLAN JOIN (\"My Table\" NATURAL, \"Ötzi x\" INDEX (IDX))",
         "E(JOIN#0([My Table]N,[ \"Ötzi x\"]I(<IDX>)))", "IDX", Ok, ""},
        {"QuotedNameWithoutAccessWord", "PLAN (\"T\" FOO)", "E([T]N)", "", Syntax,
         "TPlanParser.ParseTableSpecifier: Unknown token \""},
        {"QuotedOrderIndex", "PLAN (\"A B\" ORDER \"I X\")", "E([A B]O(<I X>))", "I X", Ok, ""},
        {"NonAsciiNames", "PLAN JOIN (ÄPFEL NATURAL, ÜBER INDEX (ÜBER_IDX, Straße$1))",
         "E(JOIN#0([ÄPFEL]N,[ ÜBER]I(<ÜBER_IDX>,<Straße$1>)))", "Straße$1,ÜBER_IDX", Ok, ""},
        {"LineBreakInsideIndexList", "PLAN JOIN (A INDEX (X,\r\nY), B NATURAL)", "E(JOIN#0([A]I(<X>,<Y>),[ B]N))", "X,Y",
         Ok, ""},
        {"LineBreakBeforeAccessWordStaysInName", "PLAN (B\r\nNATURAL)", "E([B\r]N)", "", Ok, ""},
        {"TableNamedLikeAWordIsNoWord", "PLAN (ANATURAL NATURALLY)", "E()", "", Syntax, kNotFound + "ANATURAL NATURALLY)"},
        {"ManyTablesWithinTheBudget", ManyTablesPlan(194), QString(), "", Ok, ""},
        {"The200thStepRaises", ManyTablesPlan(195), QString(), "", Budget, budget},
        // Firebird 3
        {"HashAtTheTop", "PLAN HASH (I NATURAL, O NATURAL)", "E(HASH#0([I]N,[ O]N))", "", Ok, ""},
        {"HashInsideJoin", "PLAN JOIN (HASH (I NATURAL, O NATURAL), P INDEX (RDB$PRIMARY2))",
         "E(JOIN#0(HASH#0([I]N,[ O]N),[ P]I(<RDB$PRIMARY2>)))", "RDB$PRIMARY2", Ok, ""},
        {"OrderFollowedByIndexList", "PLAN (I ORDER RDB$PRIMARY1 INDEX (ITEMS_NAME, X2))",
         "E([I]O(<RDB$PRIMARY1>,<ITEMS_NAME>,<X2>))", "ITEMS_NAME,RDB$PRIMARY1,X2", Ok, ""},
        {"SortWithSingleParentheses", "PLAN SORT (T NATURAL)", "E(SORT#1([T]N))", "", Ok, ""},
        {"SortOfAJoin", "PLAN SORT (JOIN (A NATURAL, B INDEX (X)))", "E(SORT#1(JOIN#0([A]N,[ B]I(<X>))))", "X", Ok, ""},
        {"TableNamedHash", "PLAN (HASH NATURAL)", "E([HASH]N)", "", Ok, ""},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TPlanCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const TPlanCase& c, std::ostream* os) { *os << c.Name; }

class PlanCases : public ::testing::TestWithParam<TPlanCase> {};

// Every check below runs after an error too, because the parser keeps its partial tree and index
// list and the cases state what these hold.
TEST_P(PlanCases, GiveTheirTreeIndicesAndMessage) {
    const TPlanCase& c = GetParam();
    TPlanParser p;
    p.PlanText = c.Plan;
    p.StatementText = QStringLiteral("select 1");
    TOutcome outcome = Ok;
    QString message;
    try {
        p.ParsePlan();
    } catch (const EPlanParserExcessiveRecursionError& e) {
        // Handlers are tried in order, so the budget error has to come before the more general one
        // to keep its own outcome.
        outcome = Budget;
        message = e.Message();
    } catch (const EPlanParserError& e) {
        outcome = Syntax;
        message = e.Message();
    }
    EXPECT_EQ(outcome, c.Outcome);
    EXPECT_EQ(message, c.Message);
    // Null and empty differ here: a null Tree skips the comparison, while an empty one demands a
    // tree without clauses.
    if (!c.Tree.isNull() || c.Plan.isEmpty()) {
        EXPECT_EQ(PlanDumpRoot(p), c.Tree);
    }
    // An empty index name shows up as a leading comma: ",X" is an empty name sorted before X.
    EXPECT_EQ(p.GetIndicesUsed().join(u','), c.Indices);
    EXPECT_EQ(p.GetRootNode()->Level, 0);
    // The root carries the statement, not the plan, and does so after a failed parse as well.
    EXPECT_EQ(p.GetRootNode()->Text, QStringLiteral("select 1"));
    ExpectPlanLevels(p.GetRootNode());
}

// The case names become test names, so each must be unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(IBPlanParser, PlanCases, ::testing::ValuesIn(PlanParserCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(IBPlanParser, TheExampleTakesNineSteps) {
    TPlanParser p;
    EXPECT_EQ(p.MaxRecursionDepth, 200);
    p.PlanText = QStringLiteral("PLAN JOIN (A NATURAL, B INDEX (X, Y))");
    // The step whose number reaches the limit raises. Nine steps therefore pass with a limit of 10
    // and fail with a limit of 9.
    p.MaxRecursionDepth = 10;
    EXPECT_NO_THROW(p.ParsePlan());
    EXPECT_EQ(PlanDumpRoot(p), QStringLiteral("E(JOIN#0([A]N,[ B]I(<X>,<Y>)))"));
    p.MaxRecursionDepth = 9;
    // The same parser runs again: steps are counted afresh and the tree is rebuilt, so Y from the
    // first run is gone.
    EXPECT_THROW(p.ParsePlan(), EPlanParserExcessiveRecursionError);
    // The ninth step was the second index
    EXPECT_EQ(PlanDumpRoot(p), QStringLiteral("E(JOIN#0([A]N,[ B]I(<X>)))"));
}

// Each line break character becomes one blank, so "\r\n" leaves two, as in "X,  Y". The break
// between two clauses belongs to neither text, while the one ending the plan stays as a trailing
// blank.
TEST(IBPlanParser, ClauseTextsTurnLineBreaksIntoBlanks) {
    TPlanParser p;
    p.PlanText = QStringLiteral("PLAN (A NATURAL)\r\nPLAN JOIN (B\nNATURAL, C INDEX (X,\r\nY))\n");
    ASSERT_NO_THROW(p.ParsePlan());
    // Must hold before the two children are fetched by index.
    ASSERT_EQ(p.GetRootNode()->Nodes.GetCount(), 2);
    EXPECT_EQ(p.GetRootNode()->Nodes.GetItem(0)->Text, QStringLiteral("PLAN (A NATURAL)"));
    EXPECT_EQ(p.GetRootNode()->Nodes.GetItem(1)->Text, QStringLiteral("PLAN JOIN (B NATURAL, C INDEX (X,  Y)) "));
}

TEST(IBPlanParser, ANewRunStartsCleanAfterAnError) {
    TPlanParser p;
    p.PlanText = QStringLiteral("PLAN JOIN (A INDEX (X), B FOO)");
    // A and its index are complete when the unknown word FOO behind B raises, so only they remain
    // in the tree.
    EXPECT_THROW(p.ParsePlan(), EPlanParserError);
    // What was built before the error stays
    EXPECT_EQ(PlanDumpRoot(p), QStringLiteral("E(JOIN#0([A]I(<X>)))"));
    EXPECT_EQ(p.GetIndicesUsed(), QStringList{QStringLiteral("X")});
    p.PlanText = QStringLiteral("PLAN (T NATURAL)");
    // The root text is taken from StatementText on each run, so clearing it must also remove the
    // old text from the root.
    p.StatementText.clear();
    ASSERT_NO_THROW(p.ParsePlan());
    EXPECT_EQ(PlanDumpRoot(p), QStringLiteral("E([T]N)"));
    EXPECT_TRUE(p.GetIndicesUsed().isEmpty());
    EXPECT_TRUE(p.GetRootNode()->Text.isEmpty());
}

// The steps are reachable one by one, as the plan view and these tests call them
class StepParser : public TPlanParser {
public:
    using TPlanParser::ParsePlanItem;
    // Parsing an empty text builds no clause but resets the parser, so a step called directly
    // afterwards starts with a root node and a full budget.
    void Arm() { MaxRecursionDepth = 200; PlanText.clear(); ParsePlan(); }
};

TEST(IBPlanParser, AnItemMustBeginWithAParenthesis) {
    StepParser p;
    p.Arm();
    TPlanExpressionNode node(p.GetRootNode());
    try {
        // The text has a closing parenthesis but no opening one, and it is the opening one that
        // the step demands first.
        p.ParsePlanItem(&node, QStringLiteral("T NATURAL)"));
        // Reached only when nothing was thrown; without it a missing error would let the test
        // pass.
        FAIL() << "no error";
    } catch (const EPlanParserError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TPlanParser.ParsePlanItem: Plan expression must be in parentheses."));
    }
}

struct TFindCase {
    QStringList Words;
    QString Text;
    QString Word;
    // Counted from one and pointing just behind the word: in "X NATURAL" the word fills positions
    // 3 to 9, which gives 10. A match at the end of the text thus points one past it, and -1 means
    // no match.
    int Position;
};

// A letter or digit next to a word prevents the match, so ANATURAL, NATURALLY and 1PLAN fail,
// while a comma or parenthesis is a boundary. For "(" a letter behind it does no harm, but one in
// front does: "(A" matches and "AB(C" does not. A failed candidate does not end the search, as
// "PPLAN PLAN" shows.
TEST(IBPlanParser, FindTokenMatchesWholeWordsCaseSensitively) {
    const QStringList access = {QStringLiteral("NATURAL"), QStringLiteral("INDEX"), QStringLiteral("ORDER")};
    const std::vector<TFindCase> cases = {
        {{"PLAN"}, "PLAN (T NATURAL)", "PLAN", 5},
        {{"("}, "(A NATURAL)", "(", 2},
        {access, "ANATURAL", "", -1},
        {access, "X NATURALLY", "", -1},
        {access, "X natural", "", -1},
        {access, "X NATURAL", "NATURAL", 10},
        {access, "X,NATURAL)", "NATURAL", 10},
        {access, "A ORDER X", "ORDER", 8},
        {{"("}, "AB(C", "", -1},
        {{"JOIN", "("}, "JOIN(", "JOIN", 5},
        {{"PLAN"}, "", "", -1},
        {{"PLAN"}, "1PLAN", "", -1},
        {{"PLAN"}, "PLA", "", -1},
        {{"PLAN"}, "PPLAN PLAN", "PLAN", 11},
    };
    TPlanParser p;
    for (const TFindCase& c : cases) {
        // No case expects 0, so a call that left the position untouched would be noticed.
        int pos = 0;
        EXPECT_EQ(p.FindToken(c.Words, c.Text, pos), c.Word) << c.Text.toStdString();
        EXPECT_EQ(pos, c.Position) << c.Text.toStdString();
    }
}

TEST(IBPlanParser, StripCRLFBlanksOrRemovesLineBreaks) {
    // Blanking works character by character and keeps the length: seven characters stay seven,
    // whereas removal leaves three. A lone "\r" or "\n" is treated like the pair.
    EXPECT_EQ(StripCRLF(QStringLiteral("A\r\nB\nC\r"), true), QStringLiteral("A  B C "));
    EXPECT_EQ(StripCRLF(QStringLiteral("A\r\nB\nC\r"), false), QStringLiteral("ABC"));
}

}  // namespace
