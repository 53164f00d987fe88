// The per-kind rules: every message with its level, the options that silence a check, and the
// edges of parameters, validity and module parts. Each case makes a source and a destination
// object of one name, changes them, compares the source and checks the state's messages.
#include "CompareFixture.h"

using namespace cmptest;

namespace {

// One row of the table. Its messages also decide the expected state and action, since an empty
// list stands for an equal pair and a filled one for a pair that differs. A row in which an option
// silences a check therefore ends in {}.
struct TRuleCase {
    const char* name;
    TCompareOptions options;
    // Makes the pair and answers the source object
    std::function<IKLR_BaseInterface*(CompareFixture&)> make;
    QStringList messages;  // "text|level"; empty: equal
};

// Reads the texts as UTF-8. The list is compared as a whole, so order, wording and level all have
// to match.
QStringList M(std::initializer_list<const char*> texts) {
    QStringList l;
    for (const char* t : texts) l << QString::fromUtf8(t);
    return l;
}

// Answers a function and not the objects, because the table is built without a fixture at hand. A
// row has to name T, which cannot be deduced from a lambda. An unchanged pair must compare equal,
// so that a row's messages come from its change alone.
template <class T>
std::function<IKLR_BaseInterface*(CompareFixture&)> Pair(std::function<void(T* s, T* d)> change) {
    return [change](CompareFixture& f) {
        // true makes the source and false the destination. Both are named OBJ, so the comparer can
        // match them when it is given the source alone.
        T* s = f.Make<T>(true, QStringLiteral("OBJ"));
        T* d = f.Make<T>(false, QStringLiteral("OBJ"));
        change(s, d);
        return static_cast<IKLR_BaseInterface*>(s);
    };
}

// Makes a new parameter on every call. The defaults give an INTEGER input, so a row states what it
// wants to differ: Param(f, "A", rptIn, "BIGINT") differs from Param(f, "A") in the type text
// only.
TFakeParameter* Param(CompareFixture& f, const char* name, TKLR_RoutineParamType type = rptIn, const char* typeText = "INTEGER") {
    auto* p = f.MakePart<TFakeParameter>(QLatin1String(name));
    p->Type = type;
    p->TypeText = QLatin1String(typeText);
    return p;
}

// Procedures with parameters X and Y in, R out on both sides unless a case changes them
std::function<IKLR_BaseInterface*(CompareFixture&)> Procs(std::function<void(CompareFixture&, TFakeProcedure*, TFakeProcedure*)> change) {
    return [change](CompareFixture& f) {
        auto* s = f.Make<TFakeProcedure>(true, QStringLiteral("OBJ"));
        auto* d = f.Make<TFakeProcedure>(false, QStringLiteral("OBJ"));
        for (TFakeProcedure* p : {s, d}) {
            // Both sides get parameter objects of their own with the same names and types. Sharing
            // one object would let a change on one side show on the other.
            p->Inputs = {Param(f, "X"), Param(f, "Y")};
            p->Outputs = {Param(f, "R", rptOut)};
            p->Source = QStringLiteral("begin end");
        }
        // Runs last, so that a row can overrule what the loop has set.
        change(f, s, d);
        return static_cast<IKLR_BaseInterface*>(s);
    };
}

// The counterpart of Procs for functions: two inputs, no outputs set, and the source held as lines
// instead of one string. The sides compare as equal until change alters one.
std::function<IKLR_BaseInterface*(CompareFixture&)> Funcs(std::function<void(CompareFixture&, TFakeFunction*, TFakeFunction*)> change) {
    return [change](CompareFixture& f) {
        auto* s = f.Make<TFakeFunction>(true, QStringLiteral("OBJ"));
        auto* d = f.Make<TFakeFunction>(false, QStringLiteral("OBJ"));
        for (TFakeFunction* p : {s, d}) {
            p->Inputs = {Param(f, "A"), Param(f, "B")};
            p->Lines = KStringList(QStringList{QStringLiteral("return a + b;")});
        }
        change(f, s, d);
        return static_cast<IKLR_BaseInterface*>(s);
    };
}

using Seq = TFakeSequence;
using Mod = TFakeStoredModule;
using Trg = TFakeTrigger;
using Idx = TFakeIndex;


// No objects are made here, they come when a row's make runs. Messages of triggers and indices end
// in |0 and those of the other kinds in |1. A row that changes several things also fixes the order
// of the messages.
std::vector<TRuleCase> Cases() {
    return {
        // Aliases
        {"alias schema", {}, Pair<TFakeAlias>([](auto*, auto* d) { d->RefSchema = QStringLiteral("OTHER"); }),
         M({"Referred object schema is different.|1"})},
        {"alias type hides the name", {}, Pair<TFakeAlias>([](auto*, auto* d) { d->RefType = otView; d->RefName = QStringLiteral("X"); }),
         M({"Referred object type is different.|1"})},
        {"alias name", {}, Pair<TFakeAlias>([](auto*, auto* d) { d->RefName = QStringLiteral("X"); }),
         M({"Referred object name is different.|1"})},
        // Defaults, exceptions, rules
        {"default value", {}, Pair<TFakeDefault>([](auto*, auto* d) { d->Value = QStringLiteral("0"); }), M({"Default value is different.|1"})},
        {"exception message", {}, Pair<TFakeException>([](auto* s, auto* d) { s->Message = QStringLiteral("Kein Kunde «x»"); d->Message = QStringLiteral("Kein Kunde"); }),
         M({"Message is different.|1"})},
        {"rule text trimmed", {}, Pair<TFakeRule>([](auto* s, auto* d) { s->RuleSource = QStringLiteral("@v > 0"); d->RuleSource = QStringLiteral("\r\n@v > 0 \t"); }), {}},
        {"rule", {}, Pair<TFakeRule>([](auto* s, auto* d) { s->RuleSource = QStringLiteral("@v > 0"); d->RuleSource = QStringLiteral("@v >= 0"); }),
         M({"Rule is different.|1"})},
        // Domains
        {"domain datatype, full text not compared then", {},
         Pair<TFakeDomain>([](auto*, auto* d) { d->Datatype = dtInt64; d->TypeText = QStringLiteral("BIGINT"); }),
         M({"Datatype is different.|1"})},
        {"domain full datatype", {}, Pair<TFakeDomain>([](auto*, auto* d) { d->TypeText = QStringLiteral("INTEGER UNSIGNED"); }),
         M({"Datatype is different.|1"})},
        {"domain all differences", {},
         Pair<TFakeDomain>([](auto*, auto* d) { d->NotNull = true; d->Default = QStringLiteral("0"); d->Check = QStringLiteral("value > 0"); }),
         M({"NULLable attribute is different.|1", "DEFAULT clause is different.|1", "CHECK clause is different.|1"})},
        {"domain default ignored", {coIgnoreDefault}, Pair<TFakeDomain>([](auto*, auto* d) { d->Default = QStringLiteral("0"); }), {}},
        // Sequences
        {"sequence current value", {}, Pair<Seq>([](auto*, auto* d) { d->SetCurrentValue(42); }), M({"Current value is different.|1"})},
        {"sequence current value ignored", {coIgnoreCurrentSequenceValue}, Pair<Seq>([](auto*, auto* d) { d->SetCurrentValue(42); }), {}},
        {"sequence two differences", {coIgnoreCurrentSequenceValue},
         Pair<Seq>([](auto*, auto* d) { d->Increment = 10; d->MaxValue = INT64_MAX; }),
         M({"Increment value is different.|1", "Maximum value is different.|1"})},
        {"sequence initial", {}, Pair<Seq>([](auto*, auto* d) { d->Initial = 100; }), M({"Initial value is different.|1"})},
        // Stored functions
        {"function equal", {}, Funcs([](auto&, auto*, auto*) {}), {}},
        {"function lacks an input", {}, Funcs([](auto&, auto*, auto* d) { d->Inputs.pop_back(); }),
         M({"Number of input parameters is different.|1"})},
        {"function input differs", {}, Funcs([](auto& f, auto*, auto* d) { d->Inputs[0] = Param(f, "A", rptIn, "BIGINT"); }),
         M({"Input parameters are different.|1"})},
        {"function attributes", {}, Funcs([](auto&, auto*, auto* d) {
             // Four independent attributes change and four messages follow: the first difference
             // does not end the comparison. The inputs stay equal on both sides, so no parameter
             // message joins them.
             d->Lines = KStringList(QStringList{QStringLiteral("return a - b;")});
             d->Indication = rsqlReadsSQL;
             d->Deterministic = true;
             d->NullCall = fncbReturnsNullOnNullInput;
         }),
         M({"Source code is different.|1", "SQL Indication is different.|1", "Deterministic attribute is different.|1",
            "NULL call behaviour is different.|1"})},
        // Stored procedures
        {"procedure equal", {}, Procs([](auto&, auto*, auto*) {}), {}},
        {"procedure extra output", {}, Procs([](auto& f, auto*, auto* d) { d->Outputs.push_back(Param(f, "R2", rptOut)); }),
         M({"Number of output parameters is different.|1"})},
        {"procedure input renamed", {}, Procs([](auto& f, auto*, auto* d) { d->Inputs[1] = Param(f, "Z"); }),
         M({"Input parameters are different.|1"})},
        {"procedure output length", {}, Procs([](auto& f, auto*, auto* d) {
             // The new output keeps its name, direction and type text and differs in Length alone.
             // The count stays at one, so no message on the number of outputs is expected.
             auto* r = Param(f, "R", rptOut);
             r->Length = QStringLiteral("10");
             d->Outputs[0] = r;
         }),
         M({"Output parameters are different.|1"})},
        {"procedure valid against invalid: no parameter checks", {}, Procs([](auto&, auto*, auto* d) {
             // Once one side is invalid the parameters are left out. The destination has no inputs
             // against two in the source, which would give a message on their number for a valid
             // pair, yet just the validity and the source code are reported.
             d->SetValid(false);
             d->Source = QStringLiteral("begin x; end");
             d->Inputs.clear();
         }),
         M({"Source Stored Procedure is valid, destination Stored Procedure is invalid.|1", "Source code is different.|1"})},
        {"procedure invalid against valid", {}, Procs([](auto&, auto* s, auto*) { s->SetValid(false); }),
         M({"Source Stored Procedure is invalid, destination Stored Procedure is valid.|1"})},
        // Stored modules
        {"module sources", {}, Pair<Mod>([](auto* s, auto* d) {
             s->Header->Lines = KStringList(QStringList{QStringLiteral("procedure p;")});
             s->Body->Lines = KStringList(QStringList{QStringLiteral("procedure p is begin null; end;")});
         }),
         M({"Header source code is different.|1", "Body source code is different.|1"})},
        {"module both without body are equal", {}, Pair<Mod>([](auto* s, auto* d) { s->HasBody = false; d->HasBody = false; }), {}},
        {"module both without header are equal", {}, Pair<Mod>([](auto* s, auto* d) { s->HasHeader = false; d->HasHeader = false; }), {}},
        {"module source lacks parts", {}, Pair<Mod>([](auto* s, auto*) { s->HasHeader = false; s->HasBody = false; }),
         M({"Source doesn't have a header.|1", "Source doesn't have a body.|1"})},
        {"module destination lacks parts", {}, Pair<Mod>([](auto*, auto* d) { d->HasHeader = false; d->HasBody = false; }),
         M({"Destination doesn't have a header.|1", "Destination doesn't have a body.|1"})},
        // Triggers (a plain message level: a part of a table)
        {"trigger relation case", {}, Pair<Trg>([](auto* s, auto* d) { s->SetRelationName(QStringLiteral("T")); d->SetRelationName(QStringLiteral("t")); }),
         M({"Trigger is for relation T in source, but for relation t in destination.|0"})},
        {"trigger relation case ignored", {coIgnoreCase},
         Pair<Trg>([](auto* s, auto* d) { s->SetRelationName(QStringLiteral("T")); d->SetRelationName(QStringLiteral("t")); }), {}},
        {"trigger every attribute", {}, Pair<Trg>([](auto*, auto* d) {
             // Eight attributes change on the destination and eight messages come, in the order of
             // the comparer's checks. The relation name is left alone, so its message does not
             // appear.
             d->Active = false;
             d->Timing = {tftAfter};
             d->Operations = {tfoInsert, tfoUpdate};
             d->When = QStringLiteral("new.x > 0");
             d->OldAs = QStringLiteral("o");
             d->NewAs = QStringLiteral("n");
             d->SetForUpdateOfColumns(KStringList(QStringList{QStringLiteral("X")}));
             d->Source = QStringLiteral("begin end");
         }),
         M({"Active attribute is different.|0", "Fire timing is different.|0", "Fire operations are different.|0",
            "Firing condition is different.|0", "\"old\" reference is different.|0", "\"new\" reference is different.|0",
            "Fire for specified columns is different.|0", "Source code is different.|0"})},
        {"trigger fire type not compared", {}, Pair<Trg>([](auto*, auto*) {}), {}},
        // Indices
        {"index only active", {}, Pair<Idx>([](auto*, auto* d) { d->SetActive(false); }), M({"Active attribute is different.|0"})},
        {"index attributes", {}, Pair<Idx>([](auto* s, auto* d) {
             // Three attributes and the column names differ, which makes four messages. Active is
             // left as it is and so is not among them.
             d->Unique = true;
             d->FullText = true;
             d->SortOrder = soDescending;
             s->SetColumnNames(KStringList(QStringList{QStringLiteral("A")}));
             d->SetColumnNames(KStringList(QStringList{QStringLiteral("B")}));
         }),
         M({"Unique attribute is different.|0", "Full Text attribute is different.|0", "Sort Order is different.|0",
            "Different columns are indexed.|0"})},
        {"index columns case ignored", {coIgnoreCase}, Pair<Idx>([](auto* s, auto* d) {
             // The names differ in case alone, so coIgnoreCase leaves nothing to report.
             s->SetColumnNames(KStringList(QStringList{QStringLiteral("name")}));
             d->SetColumnNames(KStringList(QStringList{QStringLiteral("NAME")}));
         }), {}},
        {"index expressions", {}, Pair<Idx>([](auto* s, auto* d) { s->Expression = QStringLiteral("upper(a)"); d->Expression = QStringLiteral("lower(a)"); }),
         M({"Index expression is different.|0"})},
        {"index source expression only", {}, Pair<Idx>([](auto* s, auto*) { s->Expression = QStringLiteral("upper(a)"); }),
         M({"Source index is an expression index, but the destination index isn't.|0"})},
        {"index destination expression only", {}, Pair<Idx>([](auto*, auto* d) { d->Expression = QStringLiteral("upper(a)"); }),
         M({"Destination index is an expression index, but the source index isn't.|0"})},
    };
}

}  // namespace

TEST_F(CompareFixture, EveryRuleReportsEachDifferenceWithItsLevel) {
    for (const TRuleCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        IKLR_BaseInterface* source = c.make(*this);
        Run({source}, c.options);
        TCompareObjectState* s = Only();
        // A fatal check, because s is used right after it. It ends the whole test, so the rows
        // behind a failing one are not run.
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(Messages(s), c.messages);
        // One message is enough to make the pair different. The action is then caModifyDest
        // throughout, which holds because the rows contain no TFakeTable: a different table would
        // get caMergeWithDest.
        EXPECT_EQ(s->CompareState, c.messages.isEmpty() ? csExistsInBothButEqual : csExistsInBothButDifferent);
        EXPECT_EQ(s->Action, c.messages.isEmpty() ? caNone : caModifyDest);
        // All rows share this fixture and the name OBJ, so anything left behind could meet the
        // next pair. The results are released and both sessions emptied before that pair is made.
        FreeCompareResults(results);
        srcSession.Objects.clear();
        dstSession.Objects.clear();
    }
}

TEST_F(CompareFixture, ProcedureParametersGetSubStatesWithoutStatesOfTheirOwn) {
    // Procs answers a function, which the trailing (*this) calls at once with this fixture. The
    // destination loses Y, its second input.
    IKLR_BaseInterface* source = Procs([](auto& f, auto*, auto* d) { d->Inputs.pop_back(); })(*this);
    auto* s = dynamic_cast<TFakeProcedure*>(source);
    Run({source});
    TCompareObjectState* state = Only();
    // The sub-states follow the source: first its inputs X and Y at 0 and 1, then its output R at
    // 2. Y has an entry although the destination has no partner for it.
    ASSERT_EQ(state->Columns.Length(), 3) << "two inputs and one output";
    EXPECT_EQ(state->Columns[0]->SourceObject.get(), s->Inputs[0]);
    EXPECT_NE(state->Columns[0]->DestObject.get(), nullptr);
    EXPECT_EQ(state->Columns[1]->SourceObject.get(), s->Inputs[1]);
    EXPECT_FALSE(state->Columns[1]->DestObject) << "the destination lacks it";
    EXPECT_EQ(state->Columns[2]->SourceObject.get(), s->Outputs[0]);
    for (int i = 0; i < 3; ++i) {
        // These are the values a new state starts with. X exists on both sides and still reads
        // csExistsInSourceOnly, so the state of a parameter says nothing about how it compared.
        EXPECT_EQ(state->Columns[i]->CompareState, csExistsInSourceOnly);
        EXPECT_EQ(state->Columns[i]->Action, caNone);
    }
    // The missing Y is reported by the number alone, on the procedure; no message on differing
    // input parameters comes with it.
    EXPECT_EQ(Messages(state), M({"Number of input parameters is different.|1"}));
}

// Calls the constraint check directly for four kinds and judges it twice: by the result of each
// call, true meaning equal, and at the end by the messages that all calls have gathered in one
// state.
TEST_F(CompareFixture, ConstraintRulesByKind) {
    // Called as a plug-in calls them, for a pair of the same kind at the top level
    comparer.States.SetLength(1);
    // The calls below write their messages into this state, so it has to be in place before the
    // first of them.
    comparer.States.Put(0, new TCompareObjectState);
    auto* u1 = MakePart<TFakeUnique>(QStringLiteral("U"));
    auto* u2 = MakePart<TFakeUnique>(QStringLiteral("U"));
    u1->SetColumnNames(KStringList(QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // A and B against a and b: different at first, equal under coIgnoreCase. The first call leaves
    // a message and the second none.
    u2->SetColumnNames(KStringList(QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_FALSE(comparer.DoCompareConstraint(-1, 0, u1, u2, {}));
    EXPECT_TRUE(comparer.DoCompareConstraint(-1, 0, u1, u2, {coIgnoreCase}));
    // One column against two. The a still matches A without case, so it is the length that makes
    // the lists differ.
    u2->SetColumnNames(KStringList(QStringList{QStringLiteral("a")}));
    EXPECT_FALSE(comparer.DoCompareConstraint(-1, 0, u1, u2, {coIgnoreCase})) << "lengths differ";
    auto* f1 = MakePart<TFakeForeignKey>(QStringLiteral("F"));
    auto* f2 = MakePart<TFakeForeignKey>(QStringLiteral("F"));
    // The update rule, the delete rule and both column lists each add a message, the lists with
    // the same text. All four come from one call, so a first difference does not stop the check.
    f2->UpdateRule = rrCascade;
    f2->DeleteRule = rrSetNULL;
    f2->SetReferringColumnNames(KStringList(QStringList{QStringLiteral("X")}));
    f2->SetReferredColumnNames(KStringList(QStringList{QStringLiteral("Y")}));
    f2->SetRefRelationName(QStringLiteral("ELSEWHERE"));
    EXPECT_FALSE(comparer.DoCompareConstraint(-1, 0, f1, f2, {}));
    auto* c1 = MakePart<TFakeCheck>(QStringLiteral("C"));
    auto* c2 = MakePart<TFakeCheck>(QStringLiteral("C"));
    c1->Source = QStringLiteral("x > 0");
    // Blanks and line ends around the condition do not count, so the first comparison is equal; 0
    // against 1 inside it does.
    c2->Source = QStringLiteral(" x > 0\n");
    EXPECT_TRUE(comparer.DoCompareConstraint(-1, 0, c1, c2, {}));
    c2->Source = QStringLiteral("x > 1");
    EXPECT_FALSE(comparer.DoCompareConstraint(-1, 0, c1, c2, {}));
    auto* p1 = MakePart<TFakePrimaryKey>(QStringLiteral("P"));
    // The name and the columns both differ, and the result is still true with no message added.
    auto* p2 = MakePart<TFakePrimaryKey>(QStringLiteral("Q"));
    p2->SetColumnNames(KStringList(QStringList{QStringLiteral("Z")}));
    EXPECT_TRUE(comparer.DoCompareConstraint(-1, 0, p1, p2, {})) << "a primary key is compared with its table";
    // Seven messages in call order: two from the unique pairs, four from the foreign key and one
    // from the check. The calls that returned true added none.
    EXPECT_EQ(Messages(comparer.States[0]),
              M({"Different columns are constrained.|0", "Different columns are constrained.|0", "ON UPDATE rule is different.|0",
                 "ON DELETE rule is different.|0", "Different columns are constrained.|0", "Different columns are constrained.|0",
                 "Validation rule is different.|0"}));
}
