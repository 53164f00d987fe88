// The default script collector over states of fake objects: the order of the passes, the text
// of drops, creations and changes, the attribute rules of each kind, refused attributes and the
// names that could close a comment.
#include <gtest/gtest.h>

#include "MigrationFixture.h"
#include "uSchemaCompareScriptCollector.h"

namespace {

using namespace fake;

// The last line gets no line end of its own, so a script whose last line is empty compares as text
// ending in "\n".
std::string Joined(const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); }

// Two fake schemas of one server type, the destination's factory making objects whose script
// extraction names them, and the base migrator for the pairs used, so that no plug-in is looked for
class Collector : public migtest::MigrationFixture {
protected:
    Collector() {
        src->Type = dst->Type = stOracle;
        factory.ScriptByName = true;
        // stMSSQL is registered as well because the test of the terminators switches the
        // destination to it.
        for (TKLR_SchemaType to : {stOracle, stMSSQL})
            SchemaMigratorFactory().RegisterSchemaMigrator(SCHEMA_TYPES_ALL, to, NewSchemaMigrator<TDefaultSchemaMigrator>);
    }
    // The collector goes first because it works on the states, and the states go before they are
    // counted. The factory outlives the fixture, so the registrations are taken back by
    // registering null.
    ~Collector() override {
        collector.reset();
        FreeCompareResults(states);
        for (TKLR_SchemaType to : {stOracle, stMSSQL}) SchemaMigratorFactory().RegisterSchemaMigrator(SCHEMA_TYPES_ALL, to, nullptr);
        EXPECT_EQ(TCompareObjectState::InstanceCount(), statesBefore) << "every state freed";
    }
    // An object of the source (true) or destination side; `copyDDL`: what a changed copy of it
    // answers
    template <class T>
    T* Make(bool source, const QString& name, const QStringList& copyDDL = {}) {
        // This template hides the base's Make, hence the qualified call. The object comes back on
        // the source side and is moved only for the destination.
        T* o = MigrationFixture::Make<T>(name);
        if (!source) o->SetSchema(dst);
        o->CopyDDL = copyDDL;
        return o;
    }
    // The state belongs to the caller until it is appended to a list; FreeCompareResults later
    // frees it from there.
    static TCompareObjectState* NewState(IKLR_BaseInterface* source, IKLR_BaseInterface* dest, TCompareState cs,
                                         TCompareAction action) {
        auto* s = new TCompareObjectState;
        s->SourceObject = source;
        s->DestObject = dest;
        s->CompareState = cs;
        s->Action = action;
        return s;
    }
    // The compare state follows from which side is null: no destination means source only, no
    // source means destination only, and two objects count as different. A pair that is equal
    // cannot be expressed here.
    TCompareObjectState* State(IKLR_BaseInterface* source, IKLR_BaseInterface* dest, TCompareAction action) {
        const TCompareState cs = !dest ? csExistsInSourceOnly : !source ? csExistsInDestOnly : csExistsInBothButDifferent;
        TCompareObjectState* s = NewState(source, dest, cs, action);
        states.Append(s);
        return s;
    }
    // The compare state is passed in, so a slot with two null objects or an equal pair can be
    // built too. Columns are given no action: what happens to them follows from their compare
    // state and the action of the table.
    static TCompareObjectState* Sub(TCompareSubStates& subs, IKLR_BaseInterface* source, IKLR_BaseInterface* dest,
                                    TCompareState cs, TCompareAction action = caNone) {
        TCompareObjectState* s = NewState(source, dest, cs, action);
        subs.Append(s);
        return s;
    }
    // Every call makes a new collector over the same states. Copies therefore have to be fetched
    // again after each call, and messages recorded in the states stay until a test clears them.
    QStringList Collect(TCompareOptions options = {}) {
        collector = std::make_unique<TSchemaCompareScriptCollector>(states, src, dst, options);
        script.Clear();
        collector->CollectScripts(&script);
        return script.Lines();
    }
    // The index counts the copies in the order the passes made them, not in the order of the
    // states. An index past the end throws, and a copy of another kind gives null.
    template <class T>
    T* Copy(int i = 0) {
        return dynamic_cast<T*>(collector->ChangedCopies.at(size_t(i)));
    }

    // Initialised before any state is made, so the destructor can compare against the count at the
    // start.
    const int statesBefore = TCompareObjectState::InstanceCount();
    TCompareStateList states;
    KStringList script;
    std::unique_ptr<TSchemaCompareScriptCollector> collector;
};

}  // namespace

// The script changes only the destination, so actions aimed at the source write nothing. The
// "ALTER ..." texts given to the destination objects would appear if a changed copy of one were
// scripted, which makes the empty script meaningful.
TEST_F(Collector, NothingToDoOrMergesOfKindsThatCannotMergeGiveAnEmptyScript) {
    State(Make<TFakeTable>(true, "T"), Make<TFakeTable>(false, "T", {"ALTER T"}), caNone);
    State(Make<TFakeView>(true, "V"), nullptr, caCreateInSource);
    State(nullptr, Make<TFakeView>(false, "W"), caDropInSource);
    State(Make<TFakeDomain>(true, "D"), Make<TFakeDomain>(false, "D", {"ALTER D"}), caModifySource);
    EXPECT_EQ(Joined(Collect()), "");
    for (TCompareAction a : {caNone, caMergeWithDest}) {
        // Each round starts from no states; the first round also removes the four used above, and
        // the destructor frees those of the last.
        FreeCompareResults(states);
        State(Make<TFakeTrigger>(true, "TR"), Make<TFakeTrigger>(false, "TR", {"ALTER TR"}), a);
        State(Make<TFakeIndex>(true, "IX"), Make<TFakeIndex>(false, "IX", {"ALTER IX"}), a);
        State(Make<TFakeCheck>(true, "CK"), Make<TFakeCheck>(false, "CK", {"ALTER CK"}), a);
        State(Make<TFakeSequence>(true, "G"), Make<TFakeSequence>(false, "G", {"ALTER G"}), a);
        State(Make<TFakeAlias>(true, "A"), Make<TFakeAlias>(false, "A", {"ALTER A"}), a);
        State(Make<TFakeDefault>(true, "DF"), Make<TFakeDefault>(false, "DF", {"ALTER DF"}), a);
        State(Make<TFakeRule>(true, "R"), Make<TFakeRule>(false, "R", {"ALTER R"}), a);
        State(Make<TFakeException>(true, "E"), Make<TFakeException>(false, "E", {"ALTER E"}), a);
        EXPECT_EQ(Joined(Collect()), "") << int(a);
        // Shows that no copy was even made, not merely that its script came out empty.
        EXPECT_TRUE(collector->ChangedCopies.empty());
    }
}

// Every statement carries the name of its object, so the expected text shows directly which pass
// wrote what.
TEST_F(Collector, ThePassesRunInTheirFixedOrder) {
    // Listed in the compare's order; the script runs drops first, base objects before tables,
    // changed routines and triggers before new ones
    State(Make<TFakeDomain>(true, "D_NEW"), nullptr, caCreateInDest);
    State(Make<TFakeDomain>(true, "D_MOD"), Make<TFakeDomain>(false, "D_MOD", {"ALTER D_MOD;"}), caModifyDest);
    // A domain cannot be merged, so D_MERGE is missing from the expected script, while the table
    // T_MERGE further down is altered.
    State(Make<TFakeDomain>(true, "D_MERGE"), Make<TFakeDomain>(false, "D_MERGE", {"ALTER D_MERGE;"}), caMergeWithDest);
    State(Make<TFakeTable>(true, "T_NEW"), nullptr, caCreateInDest);
    State(nullptr, Make<TFakeTable>(false, "T_OLD"), caDropInDest);
    State(Make<TFakeTable>(true, "T_MERGE"), Make<TFakeTable>(false, "T_MERGE", {"ALTER T_MERGE;"}), caMergeWithDest);
    State(nullptr, Make<TFakeView>(false, "V_OLD"), caDropInDest);
    State(Make<TFakeProcedure>(true, "P_NEW"), nullptr, caCreateInDest);
    State(Make<TFakeProcedure>(true, "P_MOD"), Make<TFakeProcedure>(false, "P_MOD", {"ALTER P_MOD;"}), caModifyDest);
    State(Make<TFakeSequence>(true, "G_NEW"), nullptr, caCreateInDest);
    State(nullptr, Make<TFakeSequence>(false, "G_OLD"), caDropInDest);
    State(Make<TFakeTrigger>(true, "TR_NEW"), nullptr, caCreateInDest);
    State(Make<TFakeTrigger>(true, "TR_MOD"), Make<TFakeTrigger>(false, "TR_MOD", {"ALTER TR_MOD;"}), caModifyDest);
    State(nullptr, Make<TFakeTrigger>(false, "TR_OLD"), caDropInDest);
    // Only the drops of triggers and views lead the script. The drops of the table and the
    // sequence close it, after everything that is created or altered. New domains and sequences
    // come before changed domains, while changed procedures and triggers come before new ones.
    EXPECT_EQ(Joined(Collect()), R"s(/* DROP TR_OLD */
DROP TR_OLD;

/* DROP V_OLD */
DROP V_OLD;

CREATE D_NEW;

CREATE G_NEW;

ALTER D_MOD;

CREATE T_NEW;

ALTER T_MERGE;

ALTER P_MOD;

CREATE P_NEW;

ALTER TR_MOD;

CREATE TR_NEW;

/* DROP T_OLD */
DROP T_OLD;

/* DROP G_OLD */
DROP G_OLD;
)s");
    // The created objects keep their statements, without the empty line
    EXPECT_EQ(Joined(states[0]->ScriptLines.Lines()), "CREATE D_NEW;");
}

// Views that read each other: made and changed after the ones they read, dropped before them,
// whatever the order of the states
TEST_F(Collector, ViewsAreMadeAfterTheViewsTheyReadAndDroppedBeforeThem) {
    // The fake's script shows only the name of the view; the source text set here is what tells
    // which other views it reads.
    auto view = [&](bool source, const char* name, const char* select, const QStringList& copyDDL = {}) {
        auto* v = Make<TFakeView>(source, QLatin1String(name), copyDDL);
        v->SetViewSource(KStringList(QStringList{QLatin1String(select)}));
        return v;
    };
    // Listed from the top down, the reverse of what is needed, so keeping the order of the states
    // would fail.
    State(view(true, "V_TOP", "select * from V_MID"), nullptr, caCreateInDest);
    // The name is quoted here and has to be recognised as V_BASE all the same.
    State(view(true, "V_MID", "select * from \"V_BASE\" where 1 = 1"), nullptr, caCreateInDest);
    State(view(true, "V_BASE", "select * from T"), nullptr, caCreateInDest);
    // The new text reads V_TOP, which this script creates, so the change has to wait for it. The
    // old text on the destination side reads only T.
    State(view(true, "V_CHANGED", "select * from V_TOP"), view(false, "V_CHANGED", "select 1 from T", {"ALTER V_CHANGED;"}),
          caModifyDest);
    // Here too the order is wrong on purpose: V_OLD_TOP reads V_OLD_BASE and has to be dropped
    // first although it is listed second.
    State(nullptr, view(false, "V_OLD_BASE", "select * from T"), caDropInDest);
    State(nullptr, view(false, "V_OLD_TOP", "select * from V_OLD_BASE"), caDropInDest);
    const QStringList lines = Collect();
    QStringList order;
    // Comment lines and empty lines fall out, and the cut at the semicolon turns "CREATE V_MID;"
    // into "CREATE V_MID".
    for (const QString& l : lines)
        if (l.startsWith(QLatin1String("CREATE ")) || l.startsWith(QLatin1String("ALTER ")) || l.startsWith(QLatin1String("DROP ")))
            order << l.section(QLatin1Char(';'), 0, 0);
    EXPECT_EQ(order, QStringList({QStringLiteral("DROP V_OLD_TOP"), QStringLiteral("DROP V_OLD_BASE"), QStringLiteral("CREATE V_BASE"),
                                  QStringLiteral("CREATE V_MID"), QStringLiteral("CREATE V_TOP"), QStringLiteral("ALTER V_CHANGED")}))
        << Joined(lines);
}

TEST_F(Collector, DropsEndWithTheDestinationsTerminatorAndNamesCannotCloseTheComment) {
    struct Case { TKLR_SchemaType dest; const char* name; const char* expected; };
    const Case cases[] = {
        {stOracle, "T1", "/* DROP T1 */\nDROP T1;\n"},
        {stMSSQL, "T1", "/* DROP T1 */\nDROP T1\r\nGO\n"},
        {stOracle, "a*/drop table b/*", "/* DROP a* /drop table b/* */\nDROP a*/drop table b/*;\n"},
        {stOracle, "**/x*/", "/* DROP ** /x* / */\nDROP **/x*/;\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Released before the states it was built over are freed.
        collector.reset();
        FreeCompareResults(states);
        // The terminator follows the type of the destination schema: a semicolon for stOracle, a
        // line with GO for stMSSQL. It is set before Collect builds the collector.
        dst->Type = c.dest;
        auto* table = Make<TFakeTable>(false, QString::fromUtf8(c.name));
        TCompareObjectState* s = State(nullptr, table, caDropInDest);
        // A dropped table is followed by nothing for its parts
        Sub(s->Indices, nullptr, Make<TFakeIndex>(false, "IX"), csExistsInDestOnly, caDropInDest);
        Sub(s->Triggers, nullptr, Make<TFakeTrigger>(false, "TR"), csExistsInDestOnly, caDropInDest);
        // Both options are on, so the missing drops of IX and TR come from the table's own drop
        // and not from parts being left out.
        EXPECT_EQ(Joined(Collect({coTableIncludeIndices, coTableIncludeTriggers})), c.expected);
    }
}

TEST_F(Collector, RefusedAttributesAreListedInACommentBlockAboveTheChange) {
    // The list names attributes as the code knows them; the messages use their display text, so
    // "UpdateRule" is reported as "Update Rule".
    Refused() = {"UpdateRule", "DeleteRule"};
    auto* source = Make<TFakeForeignKey>(true, "FK*/1");
    source->UpdateRule = rrCascade;
    source->SetReferringColumnNames(KStringList(QStringList{"A"}));
    source->SetReferredColumnNames(KStringList(QStringList{"B"}));
    // The destination object has no copy script, so whatever appears in the output comes from the
    // refusals alone.
    State(source, Make<TFakeForeignKey>(false, "FK*/1"), caModifyDest);
    // No statement: only the block and its empty line
    EXPECT_EQ(Joined(Collect()), R"s(/* Constraint "FK* /1"
Cannot change attribute "Update Rule".
Cannot change attribute "Delete Rule".
*/
)s");
    auto* copy = Copy<TFakeForeignKey>();
    ASSERT_NE(copy, nullptr);
    // A refusal stops only its own attribute: the column lists reach the copy, and the update rule
    // keeps the value it had.
    EXPECT_EQ(copy->GetReferringColumnNames()->Lines(), QStringList{"A"});
    EXPECT_EQ(copy->GetReferredColumnNames()->Lines(), QStringList{"B"});
    EXPECT_EQ(copy->UpdateRule, rrRestricted);
    // Every attribute taken and no statement: nothing at all
    Refused().clear();
    // The messages live in the state and outlast the collector, so they are cleared for a run that
    // should report nothing.
    states[0]->UpdateMessages.Clear();
    EXPECT_EQ(Joined(Collect()), "");
    EXPECT_EQ(Copy<TFakeForeignKey>()->UpdateRule, rrCascade);
}

// The same states are collected twice, first as a modification between equal server types and then
// as a merge between different ones.
TEST_F(Collector, ATableChangeAppliesItsColumnsAndListsWhatTheyRefused) {
    auto* source = Make<TFakeTable>(true, "T");
    auto* dest = Make<TFakeTable>(false, "T", {"ALTER TABLE T;"});
    TFakeColumn* added = AddColumn(source, "NEW_COL", dtVarChar);
    added->Length = "20";
    added->NotNull = true;
    added->AutoInc = true;
    added->Default = "'x'";
    added->ComputedBy = "A + 1";
    TFakeColumn* changedSource = AddColumn(source, "C*/X");
    changedSource->NotNull = true;
    changedSource->DomainName = "D1";
    TFakeColumn* changedDest = AddColumn(dest, "C*/X");
    TFakeColumn* gone = AddColumn(dest, "GONE");
    TFakeColumn* same = AddColumn(source, "SAME");
    TCompareObjectState* s = State(source, dest, caModifyDest);
    // One column for each case: to be added, to be changed, to be removed and to be left alone.
    Sub(s->Columns, added, nullptr, csExistsInSourceOnly);
    Sub(s->Columns, changedSource, changedDest, csExistsInBothButDifferent);
    Sub(s->Columns, nullptr, gone, csExistsInDestOnly);
    Sub(s->Columns, same, AddColumn(dest, "SAME"), csExistsInBothButEqual);
    Refused() = {"AutoInc", "TableType"};
    source->TableType = tabGlobalTemporary;
    EXPECT_EQ(Joined(Collect()), R"s(/* Table "T"
Cannot change attribute "table type (temporary/normal)".
Cannot change attribute "auto-inc" for object "NEW_COL".
Cannot change attribute "auto-inc" for object "C* /X".
*/

ALTER TABLE T;
)s");
    auto* copy = Copy<TFakeTable>();
    QStringList names;
    for (int i = 0; i < copy->GetColumns()->Count(); ++i) names << copy->GetColumns()->Get(i)->GetName();
    EXPECT_EQ(names.join(','), "C*/X,SAME,NEW_COL") << "the destination-only column removed, the new one added";
    auto* made = Supports<IKLR_Column>(copy->GetColumns()->ByName("NEW_COL", QString(), false));
    EXPECT_EQ(made->GetDatatype(), dtVarChar);
    EXPECT_EQ(made->GetLength(), "20");
    EXPECT_TRUE(made->GetNotNULL());
    EXPECT_EQ(made->GetDefault(), "'x'");
    EXPECT_EQ(made->GetComputedBy(), "A + 1") << "same server type";
    // The new column has to belong to the changed copy, not to the source table it was modelled
    // on.
    EXPECT_EQ(made->GetRelation(), Supports<IKLR_Relation>(copy));
    auto* changed = Supports<IKLR_Column>(copy->GetColumns()->ByName("C*/X", QString(), false));
    EXPECT_TRUE(changed->GetNotNULL());
    EXPECT_EQ(changed->GetDomainName(), "D1");
    (void)same;

    // A merge keeps the destination-only column; the options leave domain and default alone;
    // between server types the computed-by expression is not copied and not reported
    collector.reset();
    // Only the action changes; the column slots are reused, so their messages have to be cleared
    // along with those of the table.
    s->Action = caMergeWithDest;
    for (int i = 0; i < s->Columns.Length(); ++i) s->Columns[i]->UpdateMessages.Clear();
    s->UpdateMessages.Clear();
    Refused().clear();
    // The destination stays stOracle, so the two sides now differ in server type.
    src->Type = stInterBase;
    Collect({coIgnoreColumnDomain, coIgnoreDefault});
    // The earlier pointer came from the previous collector and must not be used any more.
    copy = Copy<TFakeTable>();
    names.clear();
    for (int i = 0; i < copy->GetColumns()->Count(); ++i) names << copy->GetColumns()->Get(i)->GetName();
    EXPECT_EQ(names.join(','), "C*/X,GONE,SAME,NEW_COL");
    made = Supports<IKLR_Column>(copy->GetColumns()->ByName("NEW_COL", QString(), false));
    EXPECT_EQ(made->GetDefault(), "");
    EXPECT_EQ(made->GetComputedBy(), "");
    EXPECT_EQ(Supports<IKLR_Column>(copy->GetColumns()->ByName("C*/X", QString(), false))->GetDomainName(), "");
    // The computed-by expression is left out silently: the empty value checked above comes without
    // a message.
    EXPECT_FALSE(s->HasUpdateMessages());
}

// Column names are looked up in the destination's table, so the index has to be tied to that table
// before the run.
TEST_F(Collector, IndexChangesTakeColumnsByNameOrTheExpression) {
    auto* table = Make<TFakeTable>(false, "T");
    AddColumn(table, "A");
    AddColumn(table, "B");
    auto* source = Make<TFakeIndex>(true, "IX");
    // MISSING is not a column of T: it is reported and skipped, and the others arrive in the order
    // of the source, giving B, A.
    source->SetColumnNames(KStringList(QStringList{"B", "MISSING", "A"}));
    source->Unique = true;
    source->SortOrder = soDescending;
    auto* dest = Make<TFakeIndex>(false, "IX", {"ALTER INDEX IX;"});
    dest->SetRelation(table);
    dest->SetColumnNames(KStringList(QStringList{"A"}));
    State(source, dest, caModifyDest);
    // This source has both an expression and a column list. The expression is applied and the list
    // ignored, so the copy keeps its own column A instead of taking B.
    auto* exprSource = Make<TFakeIndex>(true, "IX_EXPR");
    exprSource->Expression = "upper(A)";
    exprSource->SetColumnNames(KStringList(QStringList{"B"}));
    auto* exprDest = Make<TFakeIndex>(false, "IX_EXPR", {"ALTER INDEX IX_EXPR;"});
    exprDest->SetRelation(table);
    exprDest->SetColumnNames(KStringList(QStringList{"A"}));
    State(exprSource, exprDest, caModifyDest);
    EXPECT_EQ(Joined(Collect()), R"s(/* Index "IX"
Cannot change attribute "column" for object "MISSING".
*/

ALTER INDEX IX;

ALTER INDEX IX_EXPR;
)s");
    auto* copy = Copy<TFakeIndex>(0);
    EXPECT_EQ(copy->GetColumnNames()->Lines(), (QStringList{"B", "A"}));
    EXPECT_TRUE(copy->Unique);
    EXPECT_EQ(copy->SortOrder, soDescending);
    auto* exprCopy = Copy<TFakeIndex>(1);
    EXPECT_EQ(exprCopy->Expression, "upper(A)");
    EXPECT_EQ(exprCopy->GetColumnNames()->Lines(), QStringList{"A"}) << "an expression index keeps its columns";
    // Columns refused as a whole are one report
    Refused() = {"IndexColumns"};
    // Frees the states but not the fake objects, which the fixture owns; that is why source and
    // dest can be used again.
    FreeCompareResults(states);
    State(source, dest, caModifyDest);
    Collect();
    EXPECT_EQ(states[0]->UpdateMessages.Strings(0), "Cannot change attribute \"columns\".");
}

TEST_F(Collector, ProcedureParametersFollowTheSourceOnModifyAndStayOnMerge) {
    // Makes a parameter, hands it to the fixture for freeing and lists it under the inputs for
    // rptIn and under the outputs for any other type.
    auto param = [&](TFakeProcedure* p, const QString& name, TKLR_RoutineParamType type, TKLR_Datatype dt = dtInt32) {
        auto* x = new TFakeParameter;
        x->SetName(name);
        x->Type = type;
        x->Datatype = dt;
        owned.push_back(x);
        (type == rptIn ? p->Inputs : p->Outputs).push_back(x);
        return x;
    };
    auto* source = Make<TFakeProcedure>(true, "P");
    param(source, "IN1", rptIn, dtVarChar)->Length = "10";
    param(source, "OUT1", rptOut);
    source->SetProcedureSource(KStringList(QStringList{"begin", "end"}));
    auto* dest = Make<TFakeProcedure>(false, "P", {"ALTER PROCEDURE P;"});
    param(dest, "OLD_IN", rptIn);
    param(dest, "IN1", rptIn);
    param(dest, "OLD_OUT", rptOut);
    // No sub-states are given for parameters; the collector reads them from the two procedures
    // themselves.
    TCompareObjectState* s = State(source, dest, caModifyDest);
    // Inputs are written with datatype and length, outputs by name only. An empty length leaves a
    // blank before the comma, which the merge's expected text contains.
    auto names = [](TFakeProcedure* p) {
        QStringList out;
        for (auto* x : p->Inputs) out << "in " + x->GetName() + " " + QString::number(int(x->GetDatatype())) + " " + x->GetLength();
        for (auto* x : p->Outputs) out << "out " + x->GetName();
        return out.join(", ").toStdString();
    };
    EXPECT_EQ(Joined(Collect()), "ALTER PROCEDURE P;\n");
    const std::string in1 = "in IN1 " + std::to_string(int(dtVarChar)) + " 10";
    // On a modification OLD_IN and OLD_OUT disappear, IN1 takes the datatype and length of the
    // source, and OUT1 is added.
    EXPECT_EQ(names(Copy<TFakeProcedure>()), in1 + ", out OUT1");
    EXPECT_EQ(Copy<TFakeProcedure>()->GetProcedureSource()->Lines(), (QStringList{"begin", "end"}));
    s->Action = caMergeWithDest;
    Collect();
    // On a merge OLD_IN and OLD_OUT stay in front, IN1 is still updated in its place and OUT1 is
    // appended.
    EXPECT_EQ(names(Copy<TFakeProcedure>()), "in OLD_IN " + std::to_string(int(dtInt32)) + " , " + in1 + ", out OLD_OUT, out OUT1");
}

// The destination objects have no copy script, so the test reads the changed copies and not the
// text.
TEST_F(Collector, KindRulesApplyTheirAttributes) {
    auto* domain = Make<TFakeDomain>(true, "D");
    domain->Datatype = dtVarChar;
    domain->Length = "30";
    domain->NotNull = true;
    domain->Check = "value > ''";
    State(domain, Make<TFakeDomain>(false, "D"), caModifyDest);
    auto* trigger = Make<TFakeTrigger>(true, "TR");
    trigger->Source = "begin end";
    trigger->Active = false;
    trigger->Timing = TKLR_TriggerFireTiming{tftAfter};
    State(trigger, Make<TFakeTrigger>(false, "TR"), caModifyDest);
    auto* exception = Make<TFakeException>(true, "E");
    exception->Message = "new text";
    State(exception, Make<TFakeException>(false, "E"), caModifyDest);
    auto* view = Make<TFakeView>(true, "V");
    view->SetViewSource(KStringList(QStringList{"select 1"}));
    // The only merge among the four: a view takes the source's text on a merge as well.
    State(view, Make<TFakeView>(false, "V"), caMergeWithDest);
    Collect();
    // Fatal, because the lookups below go by position. The states were listed as domain, trigger,
    // exception, view, and the copies come as exception, domain, view, trigger.
    ASSERT_EQ(collector->ChangedCopies.size(), 4u);
    // In the order of the passes: exceptions before domains, views, triggers last
    EXPECT_EQ(Copy<TFakeException>(0)->Message, "new text");
    auto* d = Copy<TFakeDomain>(1);
    EXPECT_EQ(d->Datatype, dtVarChar);
    EXPECT_EQ(d->Length, "30");
    EXPECT_TRUE(d->NotNull);
    EXPECT_EQ(d->Check, "value > ''");
    EXPECT_EQ(Copy<TFakeView>(2)->GetViewSource()->Lines(), QStringList{"select 1"});
    auto* t = Copy<TFakeTrigger>(3);
    EXPECT_EQ(t->Source, "begin end");
    EXPECT_FALSE(t->Active);
    EXPECT_TRUE(t->Timing.Contains(tftAfter));
}

// What counts here are the options passed to the copy's script extraction: meoSetGenerator has to
// be there exactly when the value is not ignored, the other two in both rounds.
TEST_F(Collector, TheSequenceValueIsSetUnlessItIsToBeIgnored) {
    auto* source = Make<TFakeSequence>(true, "G");
    State(source, Make<TFakeSequence>(false, "G", {"ALTER SEQUENCE G;"}), caModifyDest);
    for (bool ignore : {false, true}) {
        Collect(ignore ? TCompareOptions{coIgnoreCurrentSequenceValue} : TCompareOptions{});
        auto* copy = Copy<TFakeSequence>();
        // Each round works on a new copy, so a single call is recorded even in the second round.
        ASSERT_EQ(copy->ExtractCalls.size(), 1u);
        EXPECT_EQ(copy->ExtractCalls[0].Contains(meoSetGenerator), !ignore);
        EXPECT_TRUE(copy->ExtractCalls[0].Contains(meoModified));
        EXPECT_TRUE(copy->ExtractCalls[0].Contains(meoScript));
    }
}

TEST_F(Collector, ANewTableIsFollowedByItsOwnPartsAndTheMigratorsErrorsAreNamed) {
    auto* table = Make<TFakeTable>(true, "T");
    AddColumn(table, "A");
    // A column of unknown datatype makes the migrator record an error, yet the table is still
    // created; the error goes into the block above it.
    AddColumn(table, "BAD", dtUnknown);
    TCompareObjectState* s = State(table, nullptr, caCreateInDest);
    auto* index = Make<TFakeIndex>(true, "IX_T");
    index->SetRelationName("T");
    index->SetColumnNames(KStringList(QStringList{"A"}));
    // The index is in the table's own slots and not in the list of states, so only the table's
    // creation can write it.
    Sub(s->Indices, index, nullptr, csExistsInSourceOnly, caCreateInDest);
    Sub(s->Indices, nullptr, nullptr, csExistsInBothButEqual);  // an empty slot writes nothing
    auto* trigger = Make<TFakeTrigger>(true, "TR_T");
    trigger->SetRelationName("T");
    Sub(s->Triggers, trigger, nullptr, csExistsInSourceOnly, caCreateInDest);
    // A later pass for indices writes nothing more: the table's index came with it
    const QString script = QString::fromStdString(Joined(Collect({coTableIncludeIndices, coTableIncludeTriggers})));
    // Only the start and the end are compared, which leaves the migrator's wording free. The end
    // also fixes the order: table, trigger, index.
    EXPECT_TRUE(script.startsWith("/* Table \"T\"\n")) << script.toStdString();
    EXPECT_TRUE(script.endsWith("*/\n\nCREATE T;\n\nCREATE TR_T;\n\nCREATE IX_T;\n")) << script.toStdString();
    EXPECT_TRUE(s->UpdateMessages.HasLevel(mlError));
    EXPECT_TRUE(s->UpdateMessages.Strings(0).contains("BAD")) << s->UpdateMessages.Strings(0).toStdString();
    // The table's state keeps only its own statement; those of its parts are not added to it.
    EXPECT_EQ(Joined(s->ScriptLines.Lines()), "CREATE T;");
    // Without the options the parts are left to their own passes (here: none listed)
    EXPECT_EQ(Joined(Collect()).find("IX_T"), std::string::npos);
}

TEST_F(Collector, APassNeedsATargetAndAFailingAttributeEndsTheCollection) {
    // Built by hand and not through Collect, in order to call the overload that runs a single
    // pass.
    collector = std::make_unique<TSchemaCompareScriptCollector>(states, src, dst, TCompareOptions{});
    EXPECT_THROW(collector->CollectScripts(otTable, {caCreateInDest}, nullptr), EAssertionFailed);
    collector->CollectScripts(otTable, {caCreateInDest}, &script);
    // The target is remembered although the list of states is empty and the pass writes nothing.
    EXPECT_EQ(collector->TargetScript, &script);
    // A drop of an object that cannot be dropped is an error of its own
    auto* source = Make<TFakeTable>(true, "T");
    auto* dest = Make<TFakeTable>(false, "T", {"ALTER T;"});
    TFakeColumn* c = AddColumn(source, "C");
    TCompareObjectState* s = State(source, dest, caModifyDest);
    Sub(s->Columns, c, nullptr, csExistsInSourceOnly);
    // The factory now makes no columns, so C cannot be added to the copy. The assertion leaves
    // CollectScripts as an exception and does not become a message in the state.
    factory.NoObjects = {otColumn};
    EXPECT_THROW(Collect(), EAssertionFailed);
}

// A column the change drops may carry a key of the table that is to be dropped too: the key's
// drop comes before the change, the parts made or changed after it
TEST_F(Collector, AChangedTablesPartsToDropGoBeforeTheChangeAndTheOthersAfter) {
    auto* source = Make<TFakeTable>(true, "ORDERS");
    auto* dest = Make<TFakeTable>(false, "ORDERS", {"ALTER TABLE ORDERS DROP PARENT_ID;"});
    TCompareObjectState* s = State(source, dest, caModifyDest);
    // PARENT_ID exists only in the destination, so the modification removes it, and the foreign
    // key has to be gone by then.
    Sub(s->Columns, nullptr, AddColumn(dest, "PARENT_ID"), csExistsInDestOnly);
    auto* index = Make<TFakeIndex>(true, "IX_NEW");
    index->SetRelationName("ORDERS");
    // The index to be created is put in before the key to be dropped; the script has them the
    // other way round, on either side of the ALTER.
    Sub(s->Indices, index, nullptr, csExistsInSourceOnly, caCreateInDest);
    Sub(s->Constraints, nullptr, Make<TFakeForeignKey>(false, "FK_PARENT"), csExistsInDestOnly, caDropInDest);
    EXPECT_EQ(Joined(Collect({coTableIncludeIndices, coTableIncludeConstraints})), R"s(/* DROP FK_PARENT */
DROP FK_PARENT;

ALTER TABLE ORDERS DROP PARENT_ID;

CREATE IX_NEW;
)s");
}
