// The compare driver: finding the destination object of each kind, the reverse lookup, the
// owner and case rules, the index lookup across server types, progress, the result order, and
// a compare that fails part-way.
#include "CompareFixture.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_Exceptions.h"

using namespace cmptest;

namespace {

// The throw comes from a getter that the sequence rule reads, so the failure strikes inside a
// rule, after the destination object has been found. The failure test relies on that to end a
// compare part way.
struct TRaisingSequence : TFakeSequence {
    KLR_DECLARE_NEW_INSTANCE(TRaisingSequence)
    int64_t GetCurrentValue() override { throw Exception(QStringLiteral("connection lost")); }
};

// Answers the table kind but is no table
struct TImpostor : TFakeObject {
    // The driver picks its rule by GetObjectType, so this object is sent down the table path
    // although it derives from the plain fake object. The cast to the table interface then fails.
    KLR_DECLARE_NEW_INSTANCE(TImpostor)
    TKLR_ObjectType GetObjectType() override { return otTable; }
};

}  // namespace

TEST_F(CompareFixture, EachKindIsFoundInTheDestinationOrReportedMissing) {
    struct Case { TKLR_ObjectType kind; const char* missing; };
    const Case cases[] = {
        {otAlias, "Alias not found in destination."},         {otTable, "Table not found in destination."},
        {otView, "View not found in destination."},           {otIndex, "Index not found in destination."},
        {otDomain, "Domain not found in destination."},       {otTrigger, "Trigger not found in destination."},
        {otStoredProcedure, "Stored Procedure not found in destination."},
        {otStoredFunction, "Stored Function not found in destination."},
        {otSequence, "Sequence not found in destination."},   {otException, "Exception not found in destination."},
        {otStoredModule, "Stored Module not found in destination."},
        {otDefault, "Default not found in destination."},     {otRule, "Rule not found in destination."},
    };
    // Ties the rows above to the comparer's own set of kinds. A kind added to HandledObjectTypes
    // fails here until it gets a row, and a row of its own in the switch below.
    EXPECT_EQ(TCustomSchemaComparer::HandledObjectTypes().Count(), int(std::size(cases)));
    auto make = [&](bool source, TKLR_ObjectType kind, const QString& name) -> IKLR_BaseInterface* {
        switch (kind) {
        case otAlias: return Make<TFakeAlias>(source, name);
        case otTable: return Make<TFakeTable>(source, name);
        case otView: return Make<TFakeView>(source, name);
        case otIndex: return Make<TFakeIndex>(source, name);
        case otDomain: return Make<TFakeDomain>(source, name);
        case otTrigger: return Make<TFakeTrigger>(source, name);
        case otStoredProcedure: return Make<TFakeProcedure>(source, name);
        case otStoredFunction: return Make<TFakeFunction>(source, name);
        case otSequence: return Make<TFakeSequence>(source, name);
        case otException: return Make<TFakeException>(source, name);
        case otStoredModule: return Make<TFakeStoredModule>(source, name);
        case otDefault: return Make<TFakeDefault>(source, name);
        // Stands for otRule, the one kind in the rows without a case label. A new row whose kind
        // has no label would also end up here and be made as a rule object.
        default: return Make<TFakeRule>(source, name);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        IKLR_BaseInterface* both = make(true, c.kind, QStringLiteral("BOTH"));
        make(false, c.kind, QStringLiteral("BOTH"));
        IKLR_BaseInterface* lone = make(true, c.kind, QStringLiteral("LONE"));
        // LONE is passed first although BOTH must come out first, so the index checks below also
        // prove that the result is sorted and does not follow the order of the list.
        Run({lone, both});
        ASSERT_EQ(results.Length(), 2);
        EXPECT_EQ(results[0]->SourceObject.get(), both) << "sorted by name";
        EXPECT_EQ(results[0]->CompareState, csExistsInBothButEqual);
        EXPECT_TRUE(results[0]->Messages.IsEmpty());
        EXPECT_NE(results[0]->DestObject.get(), nullptr);
        EXPECT_EQ(results[1]->CompareState, csExistsInSourceOnly);
        EXPECT_EQ(results[1]->Action, caCreateInDest);
        EXPECT_EQ(Messages(results[1]), QStringList{QString::fromLatin1(c.missing) + QStringLiteral("|0")});
        // The states refer to the objects of both sessions, so they are freed before the sessions
        // are emptied. Emptying the sessions keeps the objects of one kind out of the next round.
        FreeCompareResults(results);
        srcSession.Objects.clear();
        dstSession.Objects.clear();
    }
}

TEST_F(CompareFixture, ReverseLookupReportsWhatTheWholeSourceLacks) {
    auto* a = Make<TFakeTable>(true, QStringLiteral("A"));
    // In the source session but left out of the list given to Run. If the reverse lookup searched
    // the list instead of the whole source, the destination's NOT_SELECTED would be reported as a
    // third result.
    Make<TFakeTable>(true, QStringLiteral("NOT_SELECTED"));
    Make<TFakeTable>(false, QStringLiteral("A"));
    Make<TFakeTable>(false, QStringLiteral("NOT_SELECTED"));
    Make<TFakeTable>(false, QStringLiteral("EXTRA"));
    Make<TFakeView>(false, QStringLiteral("EXTRA_VIEW"));
    Make<TFakeRole>(false, QStringLiteral("EXTRA_ROLE"));
    Run({a}, {coReverseLookup}, {otTable, otRole});
    ASSERT_EQ(results.Length(), 2) << "the view's kind was not asked for, roles are not compared";
    EXPECT_EQ(results[0]->SourceObject.get(), a);
    TCompareObjectState* extra = results[1];
    EXPECT_FALSE(extra->SourceObject);
    EXPECT_EQ(extra->DestObject->GetName(), QStringLiteral("EXTRA"));
    EXPECT_EQ(extra->CompareState, csExistsInDestOnly);
    // An object found in the destination alone is reported without a proposed action, unlike one
    // found in the source alone, which gets caCreateInDest.
    EXPECT_EQ(extra->Action, caNone);
    EXPECT_EQ(Messages(extra), QStringList{QStringLiteral("Object not found in source.|0")});
    FreeCompareResults(results);
    // Without the option the destination is not searched
    Run({a}, {}, {otTable});
    // The destination still holds EXTRA and NOT_SELECTED and the table kind is still asked for, so
    // the single result for A shows that the option alone turns the reverse lookup on.
    EXPECT_EQ(results.Length(), 1);
}

TEST_F(CompareFixture, OwnersAndCaseDecideTheMatch) {
    struct Case { const char* name; TKLR_SchemaType destType; TCompareOptions options; const char* destName; const char* destOwner; bool found; };
    // The owner counts when both servers are of the same type and coIgnoreOwner is off. OWNER2 is
    // therefore refused on stFirebird but accepted on stMySQL without any option. Case counts
    // unless coIgnoreCase is set, whichever way the owner is treated.
    const Case cases[] = {
        {"same owner, same type", stFirebird, {}, "T", "OWNER1", true},
        {"other owner, same type", stFirebird, {}, "T", "OWNER2", false},
        {"other owner ignored", stFirebird, {coIgnoreOwner}, "T", "OWNER2", true},
        {"other owner, other server type", stMySQL, {}, "T", "OWNER2", true},
        {"case differs", stFirebird, {}, "t", "OWNER1", false},
        {"case ignored", stFirebird, {coIgnoreCase}, "t", "OWNER1", true},
        {"case ignored by plain name", stMySQL, {coIgnoreCase}, "t", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dst->Type = c.destType;
        auto* t = Make<TFakeTable>(true, QStringLiteral("T"), QStringLiteral("OWNER1"));
        auto* d = Make<TFakeTable>(false, QLatin1String(c.destName), QLatin1String(c.destOwner));
        Run({t}, {c.options});
        // A source table without a match still gives a state, with a null DestObject, so the rows
        // that expect no match check for null and not for a missing result.
        EXPECT_EQ(Only()->DestObject.get(), c.found ? d : nullptr);
        FreeCompareResults(results);
        srcSession.Objects.clear();
        dstSession.Objects.clear();
    }
}

TEST_F(CompareFixture, TheFirstMatchingCandidateIsTaken) {
    auto* t = Make<TFakeTable>(true, QStringLiteral("T"));
    auto* s = Make<TFakeSequence>(true, QStringLiteral("S"));
    // Made before the exact match on purpose: with case ignored both tables match T and the
    // earlier one wins. In the second run, where case counts, this one is passed over and the
    // later T is taken.
    auto* lower = Make<TFakeTable>(false, QStringLiteral("t"));
    auto* upper = Make<TFakeTable>(false, QStringLiteral("T"));
    auto* sequence = Make<TFakeSequence>(false, QStringLiteral("s"));
    Make<TFakeSequence>(false, QStringLiteral("S"));
    Run({t, s}, {coIgnoreCase});
    ASSERT_EQ(results.Length(), 2);
    EXPECT_EQ(results[0]->DestObject.get(), lower) << "list order, not the better match";
    EXPECT_EQ(results[1]->DestObject.get(), sequence);
    FreeCompareResults(results);
    Run({t}, {});
    EXPECT_EQ(Only()->DestObject.get(), upper);
    FreeCompareResults(results);
    // Non-ASCII letters match exactly only: the case rule folds ASCII letters alone
    auto* umlaut = Make<TFakeTable>(true, QString::fromUtf8("Größe"));
    // Placed ahead of the expected match. Full Unicode upper-casing turns the source name into
    // exactly this text, so a comparison done that way would stop here. With ASCII folding the ö
    // and Ö stay different, while the next table differs from the source in G and g alone.
    Make<TFakeTable>(false, QString::fromUtf8("GRÖSSE"));
    auto* same = Make<TFakeTable>(false, QString::fromUtf8("größe"));
    Run({umlaut}, {coIgnoreCase});
    EXPECT_EQ(Only()->DestObject.get(), same);
}

TEST_F(CompareFixture, IndicesOfOtherServerTypesMatchByNameAndPlainRelation) {
    dst->Type = stMySQL;
    auto* s = Make<TFakeIndex>(true, QStringLiteral("IX_NAME"));
    s->SetRelationName(QStringLiteral("ADMIN.\"Customers\""));
    // Has the right index name and comes first in the list, so a lookup by index name alone would
    // return it. The relation has to rule it out.
    auto* wrongTable = Make<TFakeIndex>(false, QStringLiteral("IX_NAME"));
    wrongTable->SetRelationName(QStringLiteral("ORDERS"));
    auto* d = Make<TFakeIndex>(false, QStringLiteral("IX_NAME"));
    // Both sides are reduced before they are compared: ADMIN."Customers" loses owner and quotes
    // and becomes Customers, this one becomes CUSTOMERS, and the two are equal without case.
    d->SetRelationName(QStringLiteral("'CUSTOMERS'"));
    Run({s});
    EXPECT_EQ(Only()->DestObject.get(), d) << "relation without owner and quotes, without case";
    // The relation name travels into the index rule, which compares it as it stands
    EXPECT_EQ(Only()->CompareState, csExistsInBothButDifferent);
    FreeCompareResults(results);
    // The same server type: by search name (table and index), the owner option not consulted
    dst->Type = src->Type;
    // The destination now holds three indices named IX_NAME. This is the one whose relation text
    // is the same as the source's, so it is found and the index rule sees no difference either.
    auto* same = Make<TFakeIndex>(false, QStringLiteral("IX_NAME"));
    same->SetRelationName(QStringLiteral("ADMIN.\"Customers\""));
    Run({s}, {coIgnoreOwner});
    EXPECT_EQ(Only()->DestObject.get(), same);
    EXPECT_EQ(Only()->CompareState, csExistsInBothButEqual);
}

TEST_F(CompareFixture, ProgressComesBeforeEachObject) {
    auto* a = Make<TFakeSequence>(true, QStringLiteral("A"));
    auto* b = Make<TFakeSequence>(true, QStringLiteral("B"));
    auto* c = Make<TFakeTable>(true, QStringLiteral("C"));
    Make<TFakeTable>(false, QStringLiteral("EXTRA"));
    QStringList seen;
    Run({b, c, a}, {coReverseLookup}, {otTable}, [&](TCustomSchemaComparer* sender, const QString& msg, int current, int max) {
        EXPECT_EQ(sender, &comparer);
        seen << QStringLiteral("%1 %2/%3").arg(msg).arg(current).arg(max);
    });
    // The list was B, C, A. The current number counts from 0 and the maximum is the number of
    // objects passed in, so EXTRA, found by the reverse lookup, adds nothing to the 3.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Comparing \"C\"... 0/3"), QStringLiteral("Comparing \"A\"... 1/3"),
                                 QStringLiteral("Comparing \"B\"... 2/3")}))
        << "tables before sequences, the reverse lookup silent";
    EXPECT_EQ(comparer.ProcessedCount, 3);
    // The caller receives the comparer's own list, sharing its data, and not a separately built
    // copy.
    EXPECT_TRUE(results.SharesWith(comparer.States));
}

TEST_F(CompareFixture, ResultIsSortedByKindOwnerAndName) {
    auto* v = Make<TFakeView>(true, QStringLiteral("B"));
    auto* z = Make<TFakeTable>(true, QStringLiteral("Z"));
    auto* a = Make<TFakeTable>(true, QStringLiteral("a"));
    Make<TFakeTable>(false, QStringLiteral("M"));
    Run({v, z, a}, {coReverseLookup}, {otTable});
    QStringList names;
    // A state from the reverse lookup has no source object, so its name is taken from the
    // destination object. M is such a state.
    for (int i = 0; i < results.Length(); ++i)
        names << (results[i]->SourceObject ? results[i]->SourceObject : results[i]->DestObject)->GetName();
    // Kind comes before name, which puts the view B last. Names are ordered without regard to
    // case: by character code, a would follow Z. M lands between the two source tables, so reverse
    // lookup results are sorted in with the rest and not appended.
    EXPECT_EQ(names, (QStringList{QStringLiteral("a"), QStringLiteral("M"), QStringLiteral("Z"), QStringLiteral("B")}));
}

TEST_F(CompareFixture, StripSurroundingQuotes) {
    // One character is removed at each end when both ends are quotes, and the two need not be of
    // the same sort: "ab' gives ab. Something must remain between them, so a bare pair stays as it
    // is while three quotes leave the middle one.
    const std::pair<const char*, const char*> cases[] = {
        {"'abc'", "abc"}, {"\"abc\"", "abc"}, {"\"ab'", "ab"}, {"''", "''"}, {"\"\"", "\"\""},
        {"'ab", "'ab"},   {"ab'", "ab'"},     {"'a'", "a"},     {"a", "a"},   {"", ""},
        {"'''", "'"},     {"abc", "abc"},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(TCustomSchemaComparer::StripSurroundingQuotes(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST_F(CompareFixture, AFailedCompareEndsWithItsErrorAndLeavesNoStates) {
    auto* t = Make<TFakeTable>(true, QStringLiteral("T"));
    auto* role = Make<TFakeRole>(true, QStringLiteral("CLERK"));
    auto* raising = Make<TRaisingSequence>(true, QStringLiteral("S"));
    // Gives the raising sequence a counterpart. Without one the compare would report it as not
    // found in the destination and need not read its current value.
    Make<TFakeSequence>(false, QStringLiteral("S"));
    // The destination's T gets no such column, so the tables differ. In the sequence case tables
    // are compared first, so there is already a state with a difference to free when the getter
    // throws.
    AddColumn(t, QStringLiteral("ID"));
    Make<TFakeTable>(false, QStringLiteral("T"));
    // Shares the list the caller holds before the compare. The length check below could not tell
    // an untouched list from a newly assigned empty one, but SharesWith can.
    TCompareStateList before = results;
    struct Case { const char* name; std::vector<IKLR_BaseInterface*> objects; bool raisingCallback; const char* error; };
    const Case cases[] = {
        {"a kind without a rule", {t, role}, false, "ObjectType 10 not handled in TCustomSchemaComparer.Compare."},
        {"a raising getter", {t, raising}, false, "connection lost"},
        {"a raising callback", {t}, true, "cancelled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKLR_InterfaceList list(otUnknown);
        for (IKLR_BaseInterface* o : c.objects) list.Add(o);
        int calls = 0;
        TCompareCallback callback = [&](TCustomSchemaComparer*, const QString&, int, int) {
            // Throws at the first progress call, which comes before the object is compared, so the
            // error also has to get out of Compare when no rule has run yet.
            if (c.raisingCallback && ++calls == 1) throw Exception(QStringLiteral("cancelled"));
        };
        try {
            comparer.Compare(src, dst, &list, {coTableIncludeTriggers}, callback, {}, results);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.error));
        }
        EXPECT_EQ(comparer.States.Length(), 0) << "the partial states are freed";
        // An empty States list shows that the states were taken out of it, while the instance
        // count shows that they were destroyed as well.
        EXPECT_EQ(TCompareObjectState::InstanceCount(), statesBefore);
        EXPECT_TRUE(results.SharesWith(before)) << "the caller's result is not assigned";
        EXPECT_EQ(results.Length(), 0);
    }
}

TEST_F(CompareFixture, AnObjectWithoutItsKindsInterfaceEndsTheCompare) {
    auto* o = Make<TImpostor>(true, QStringLiteral("T"));
    // The cast error reaches the caller with its own type, and the count below shows that the
    // state begun for the object is gone too.
    EXPECT_THROW(Run({o}), EIntfCastError);
    EXPECT_EQ(TCompareObjectState::InstanceCount(), statesBefore);
}
