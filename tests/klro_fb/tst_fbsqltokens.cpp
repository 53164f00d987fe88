// The Firebird SQL tokenizer beside the InterBase one, and the Firebird PLAN parser beside the
// InterBase one for the same plan texts: the nested and the flat shape of the combined table
// reads, the indices used, the exact messages and the step budget.
#include <gtest/gtest.h>

#include <memory>

#include "KlrIBFamilyPlanSupport.h"
#include "KlrTokenDump.h"
#include "uFBPlanParser.h"
#include "uFBTokenizer.h"
#include "uIBPlanParser.h"

#include "KlrQStringPrint.h"

namespace {

using klrtest::TokenDump;

TEST(FBTokenizer, ColonWordsAndQuotedNamesBesideTheInterBaseRules) {
    const struct {
        const char* text;
        const char* firebird;
        const char* interbase;  // nullptr: as the Firebird tokens; "": not compared
    } cases[] = {
        {":V_NAME", "WORD::V_NAME", "SYMBOL::|WORD:V_NAME"},
        {"INTO :A, :B_2;", "WORD:INTO|WORD::A|SYMBOL:,|WORD::B_2|SYMBOL:;", "WORD:INTO|SYMBOL::|WORD:A|SYMBOL:,|SYMBOL::|WORD:B_2|SYMBOL:;"},
        {"WHERE ID = :ÄRGER", "WORD:WHERE|WORD:ID|SYMBOL:=|WORD::ÄRGER", ""},
        {"select \"My Table\".ID", "WORD:select|IDENT:\"My Table\"|SYMBOL:.|WORD:ID", nullptr},
        {"'it''s' \"x\"", "QUOTED:'it''s'|IDENT:\"x\"", nullptr},
        // An unterminated name runs to the end and gets its closing quote
        {"select \"open rest", "WORD:select|IDENT:\"open rest\"", nullptr},
        {"NEW.NAME", "WORD:NEW.NAME", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(TokenDump<TFbSQLTokenizer>(text), QString::fromUtf8(c.firebird));
        if (!c.interbase || *c.interbase)
            EXPECT_EQ(TokenDump<TIBSQLTokenizer>(text), QString::fromUtf8(c.interbase ? c.interbase : c.firebird));
    }
}

enum TOutcome { Ok, Syntax, Budget };

struct TTwinCase {
    const char* Name;
    QString Plan;
    QString Nested;  // the Firebird tree
    QString Flat;    // the InterBase tree of the same text; empty: as the Firebird tree
    QString Indices;
    TOutcome Outcome;
    QString Message;
};

const QString& kNotFound = klrtest::kPlanAccessNotFound;
using klrtest::ManyTablesPlan;

std::vector<TTwinCase> TwinCases() {
    const QString budget = PlanParserExcessiveRecursionText();
    return {
        {"EmptyText", "", "", "", "", Ok, ""},
        {"TextWithoutAnyWord", "no words here 123", "", "", "", Ok, ""},
        {"TheExample", "PLAN JOIN (A NATURAL, B INDEX (PK_B))", "E(JOIN#0([A]N,[ B]I(<PK_B>)))", "", "PK_B", Ok, ""},
        // The combined reads: nested in the Firebird module, flat in the InterBase module
        {"OrderThenIndexList", "PLAN (T ORDER IX1 INDEX (IX2, IX3))", "E([T]O(<IX1>,[T]I(<IX2>,<IX3>)))",
         "E([T]O(<IX1>,<IX2>,<IX3>))", "IX1,IX2,IX3", Ok, ""},
        {"OrderThenIndexListInAJoin", "PLAN JOIN (C ORDER PK_C INDEX (IX_C), O INDEX (FK_O))",
         "E(JOIN#0([C]O(<PK_C>,[C]I(<IX_C>)),[ O]I(<FK_O>)))", "E(JOIN#0([C]O(<PK_C>,<IX_C>),[ O]I(<FK_O>)))",
         "FK_O,IX_C,PK_C", Ok, ""},
        {"IndexListThenOrder", "PLAN (T INDEX (IX2, IX3) ORDER IX1)", "E([T]I(<IX2>,<IX3>,[T]O(<IX1>)))",
         "E([T]I(<IX2>,<IX3>))", "IX1,IX2,IX3", Ok, ""},
        {"IndexListThenQuotedOrderInAJoin", "PLAN JOIN (A INDEX (X) ORDER \"O X\", B NATURAL)",
         "E(JOIN#0([A]I(<X>,[A]O(<O X>)),[ B]N))", "E(JOIN#0([A]I(<X>)))", "O X,X", Ok, ""},
        {"OrderAlone", "PLAN (T ORDER IX1)", "E([T]O(<IX1>))", "", "IX1", Ok, ""},
        // Firebird 3's forms, which both read
        {"Hash", "PLAN HASH (I NATURAL, O NATURAL)", "E(HASH#0([I]N,[ O]N))", "", "", Ok, ""},
        {"SortWithSingleParentheses", "PLAN SORT (T NATURAL)", "E(SORT#1([T]N))", "", "", Ok, ""},
        {"SortMerge", "PLAN SORT (MERGE ((A NATURAL, B NATURAL)))", "E(SORT MERGE#2([A]N,[ B]N))", "", "", Ok, ""},
        {"TwoClausesOnTwoLines", "PLAN (A NATURAL)\r\nPLAN (B NATURAL)", "E([A]N);E([B]N)", "", "", Ok, ""},
        {"RepeatedIndexListedOnce", "PLAN JOIN (A INDEX (x), B INDEX (X))", "E(JOIN#0([A]I(<x>),[ B]I(<X>)))", "", "x", Ok, ""},
        {"LowerCaseWordsAreNoWords", "plan t natural", "", "", "", Ok, ""},
        // Exactly one character after JOIN: without the blank the bracket is missed
        {"JoinWithoutBlank", "PLAN JOIN(A NATURAL, B NATURAL)", "E(JOIN#0())", "", "", Syntax,
         "Unrecognized token after PLAN: A NATURAL, B NATURAL)"},
        {"JoinWithBlank", "PLAN JOIN (A NATURAL, B NATURAL)", "E(JOIN#0([A]N,[ B]N))", "", "", Ok, ""},
        {"NoParenthesisAfterPlan", "PLAN(T NATURAL)", "E()", "", "", Syntax, "Unrecognized token after PLAN: T NATURAL)"},
        {"AccessWordMissing", "plan (t natural)", "E()", "", "", Syntax, kNotFound + "t natural)"},
        {"UnclosedParenthesis", "PLAN (", "E()", "", "", Syntax, kNotFound},
        {"JoinWordParenthesis", "PLAN JOIN ((A NATURAL))", "E(JOIN#0((#0()))", "", "", Syntax,
         "TPlanParser.ParsePlanJoin: Unrecognized Text: \"(\""},
        {"QuotedNameWithoutAccessWord", "PLAN (\"T\" FOO)", "E([T]N)", "", "", Syntax,
         "TPlanParser.ParseTableSpecifier: Unknown token \""},
        // A truncated combined read ends by the budget, never by reading past the text
        {"UnclosedNestedIndexList", "PLAN (T ORDER IX1 INDEX (IX2", QString(), QString(), ",IX1,IX2", Budget, budget},
        {"ManyTablesWithinTheBudget", ManyTablesPlan(194), QString(), QString(), "", Ok, ""},
        {"The200thStepRaises", ManyTablesPlan(195), QString(), QString(), "", Budget, budget},
    };
}

void PrintTo(const TTwinCase& c, std::ostream* os) { *os << c.Name; }

// Parses the plan, answering the outcome and the message
TOutcome Parse(TIBFPlanParser& p, const QString& plan, QString& message) {
    p.PlanText = plan;
    try {
        p.ParsePlan();
    } catch (const EPlanParserExcessiveRecursionError& e) {
        message = e.Message();
        return Budget;
    } catch (const EPlanParserError& e) {
        message = e.Message();
        return Syntax;
    }
    return Ok;
}

class FBPlanTwins : public ::testing::TestWithParam<TTwinCase> {};

TEST_P(FBPlanTwins, NestedBesideFlat) {
    const TTwinCase& c = GetParam();
    klrfb::TPlanParser fb;
    TPlanParser ib;
    EXPECT_EQ(fb.CombinedForm(), TPlanCombinedForm::Nested);
    EXPECT_EQ(ib.CombinedForm(), TPlanCombinedForm::Flat);
    QString fbMessage, ibMessage;
    EXPECT_EQ(Parse(fb, c.Plan, fbMessage), c.Outcome);
    EXPECT_EQ(fbMessage, c.Message);
    if (!c.Nested.isNull()) EXPECT_EQ(klrtest::PlanDumpRoot(fb), c.Nested);
    EXPECT_EQ(fb.GetIndicesUsed().join(u','), c.Indices);
    klrtest::ExpectPlanLevels(fb.GetRootNode());
    // The InterBase parser keeps its shape; where the shapes agree it reads the text alike
    Parse(ib, c.Plan, ibMessage);
    if (!c.Flat.isEmpty()) {
        EXPECT_EQ(klrtest::PlanDumpRoot(ib), c.Flat);
    } else if (!c.Nested.isNull()) {
        EXPECT_EQ(klrtest::PlanDumpRoot(ib), c.Nested);
        EXPECT_EQ(ibMessage, c.Message);
    }
    klrtest::ExpectPlanLevels(ib.GetRootNode());
}

INSTANTIATE_TEST_SUITE_P(FBPlanParser, FBPlanTwins, ::testing::ValuesIn(TwinCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(FBPlanParser, ANewRunReplacesTheTreeAndTheIndices) {
    klrfb::TPlanParser p;
    QString message;
    ASSERT_EQ(Parse(p, QStringLiteral("PLAN (T ORDER IX1 INDEX (IX2))"), message), Ok);
    ASSERT_EQ(Parse(p, QStringLiteral("PLAN (A BOGUS)"), message), Syntax);
    EXPECT_EQ(p.GetIndicesUsed(), QStringList());
    ASSERT_EQ(Parse(p, QStringLiteral("PLAN (A NATURAL)"), message), Ok);
    EXPECT_EQ(klrtest::PlanDumpRoot(p), QStringLiteral("E([A]N)"));
    // The nested read is a child of its table read, one level down
    ASSERT_EQ(Parse(p, QStringLiteral("PLAN (T ORDER IX1 INDEX (IX2))"), message), Ok);
    const TPlanNode* table = p.GetRootNode()->Nodes.GetItem(0)->Nodes.GetItem(0);
    const auto* nested = dynamic_cast<const TPlanTableSpecifier*>(table->Nodes.GetItem(1));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->Level, 3);
    EXPECT_EQ(nested->Parent, table);
    EXPECT_EQ(nested->AccessType, ptatIndex);
}

}  // namespace
