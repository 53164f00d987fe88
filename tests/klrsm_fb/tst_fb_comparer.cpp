// The comparer and the script collector towards Firebird on fake schemas: the comparer's
// datatype map (a BOOLEAN as the SMALLINT it becomes on a target without BOOLEAN), the dialect
// read from the Firebird schema, the module attributes compared and copied between two Firebird
// schemas, and a refused attribute in the collector.
#include <gtest/gtest.h>

#include "FBFakes.h"
#include "FamilyFixtures.h"
#include "uSchemaCompareFB.h"
#include "uSchemaCompareScriptCollectorFB.h"
#include "uSchemaMigratorFactory.h"

namespace {

using namespace fake;

// Joins the shared comparer fixture to the fake Firebird schema and the Firebird comparer. The
// tests below take their schemas, fake objects and states from that base, so nothing has to be
// added here.
class FBCompare : public famfake::CompareFixtureT<fbfake::TFBSchema, TFBSchemaComparer> {};

// The result depends on the source family as well as the type: dtTinyText becomes dtVarChar from
// MySQL but dtBLOB from SQL Server. It also depends on what the target lacks: dtInt64 stays as it
// is until the target lacks it, then becomes dtNumeric.
TEST_F(FBCompare, MapsDatatypesWithoutMessagesByWhatTheTargetSupports) {
    struct Case {
        TKLR_SchemaType source;
        TKLR_Datatype from;
        // Types put into the Firebird schema's unsupported set for this row; an empty set means
        // that nothing is ruled out.
        TKLR_Datatypes targetLacks;
        TKLR_Datatype to;
    } cases[] = {
        {stMySQL, dtTinyText, {}, dtVarChar},        {stMSSQL, dtTinyText, {}, dtBLOB},
        {stMySQL, dtTimeStamp, {}, dtDateTime},      {stMSSQL, dtTimeStamp, {}, dtTimeStamp},
        {stMSSQL, dtInt64, {dtInt64}, dtNumeric},    {stMSSQL, dtWord32, {dtInt64}, dtNumeric},
        {stMSSQL, dtInt64, {}, dtInt64},             {stMSSQL, dtWord32, {}, dtInt64},
        {stMSSQL, dtInt8, {}, dtInt16},              {stMSSQL, dtWord8, {}, dtInt16},
        {stMSSQL, dtInt24, {}, dtInt32},             {stMSSQL, dtWord16, {}, dtInt32},
        {stMSSQL, dtExtended, {}, dtDouble},         {stMSSQL, dtSmallDateTime, {}, dtDateTime},
        {stMSSQL, dtMoney, {}, dtNumeric},           {stMSSQL, dtSmallMoney, {}, dtNumeric},
        {stMSSQL, dtCString, {}, dtVarChar},         {stMSSQL, dtSingleChar, {}, dtChar},
        {stMSSQL, dtNSingleChar, {}, dtChar},        {stMSSQL, dtImage, {}, dtBLOB},
        {stMSSQL, dtNText, {}, dtBLOB},              {stMySQL, dtLongBLOB, {}, dtBLOB},
        {stMSSQL, dtBoolean, {}, dtBoolean},         {stMSSQL, dtBoolean, {dtBoolean}, dtInt16},
        {stMSSQL, dtYear, {}, dtYear},               {stMSSQL, dtBit, {}, dtBit},
        {stMSSQL, dtNChar, {}, dtNChar},             {stMSSQL, dtNVarChar, {}, dtNVarChar},
    };
    for (const Case& c : cases) {
        // All rows share one comparer and one pair of schemas, so the source type and the
        // unsupported set are both assigned in every pass. Otherwise a row such as dtBoolean
        // without limits would inherit the set of an earlier row.
        other->Type = c.source;
        family->Options().UnsupportedDatatypes = c.targetLacks;
        EXPECT_EQ(comparer.MapDatatype(0, c.from, QString(), true), c.to) << int(c.from) << " from " << int(c.source);
    }
    // No row may leave a compare state behind: here the mapping only returns a type and reports
    // nothing.
    EXPECT_EQ(comparer.States.Length(), 0);
}

// The two numerics differ only in precision, 15 against 18, with scale 2 on both sides. Dialect d1
// takes them as equal and d3 does not, so the answer has to come from the dialect of the Firebird
// schema.
TEST_F(FBCompare, ColumnsOfAnotherFamilyAreEqualByTheFirebirdDialect) {
    struct Case {
        TDialect dialect;
        bool equal;
    } cases[] = {{d1, true}, {d3, false}};
    for (const Case& c : cases) {
        family->Dialect = c.dialect;
        EXPECT_EQ(comparer.ColumnsDatatypesAreEqual(Column(dtNumeric, "15", "2"), Column(dtNumeric, "18", "2")), c.equal)
            << int(c.dialect);
    }
    // The dialect is still d3 from the last row, yet money of 19,4 equals numeric of 18,4,
    // although the same dialect has just told precisions 15 and 18 apart.
    EXPECT_TRUE(comparer.ColumnsDatatypesAreEqual(Column(dtMoney, "19", "4"), Column(dtNumeric, "18", "4")));
}

TEST_F(FBCompare, ColumnsDomainsAndTriggersOfTwoFirebirdSchemasCompareTheirModuleAttributes) {
    // Makes both sides Firebird schemas, which is the condition for comparing the module
    // attributes at all.
    comparer.SourceSchema = family2;
    auto* a = Column<fbfake::TFBColumn>(dtVarChar, "", "", "10");
    auto* b = Column<fbfake::TFBColumn>(dtVarChar, "", "", "10");
    a->Position = 1;
    b->Position = 2;
    a->CharacterSet = QStringLiteral("UTF8");
    b->CharacterSet = QStringLiteral("NONE");
    a->Collation = QStringLiteral("UNICODE");
    a->ArrayDefinition = QStringLiteral("[1:2]");
    // The states are addressed by index in the order they are made: this one is 0, the domain's is
    // 1 and the trigger's is 2, matching the numbers passed to the compare calls. An extra state
    // in between would shift the later ones.
    TCompareObjectState* column = NewState();
    EXPECT_FALSE(comparer.DoCompareColumn(-1, 0, a, b, {}));
    // The list is ordered, so the sequence of the checks is fixed as well. Collation and array
    // definition are set on one column only, and a value against an empty one counts as a
    // difference.
    EXPECT_EQ(Texts(column->Messages),
              (QStringList{QStringLiteral("Position is different."), QStringLiteral("Characterset is different."),
                           QStringLiteral("Collation is different."), QStringLiteral("Array definition is different.")}));
    auto* d1 = Object<fbfake::TFBDomain>("D");
    auto* d2 = Object<fbfake::TFBDomain>("D");
    d1->ArrayDefinition = QStringLiteral("[0:3]");
    TCompareObjectState* domain = NewState();
    EXPECT_FALSE(comparer.DoCompareDomain(1, d1, d2, {}));
    EXPECT_EQ(Texts(domain->Messages), QStringList{QStringLiteral("Array definition is different.")});
    auto* t1 = Object<fbfake::TFBTrigger>("T");
    auto* t2 = Object<fbfake::TFBTrigger>("T");
    t1->Position = 3;
    TCompareObjectState* trigger = NewState();
    EXPECT_FALSE(comparer.DoCompareTrigger(-1, 2, t1, t2, {}));
    EXPECT_EQ(Texts(trigger->Messages), QStringList{QStringLiteral("Position is different.")});
    // Across families the module attributes are not compared
    comparer.SourceSchema = other;
    // The pair that gave four messages above now counts as equal, because those four attributes
    // are all that separates the two columns.
    EXPECT_TRUE(comparer.DoCompareColumn(-1, 0, a, b, {}));
}

// The collector between two Firebird schemas; the base migrator serves the pair, so that no
// plug-in is looked for
class FBCollector : public FBCompare {
protected:
    // The collector member is already built when this body runs, so the registration serves only
    // lookups made after construction.
    FBCollector() {
        SchemaMigratorFactory().RegisterSchemaMigrator(stFirebird, stFirebird, NewSchemaMigrator<TDefaultSchemaMigrator>);
    }
    // The collector was given a reference to the states, so it goes before they are freed.
    // Registering nullptr then takes the pair out of the factory again, which outlives this
    // fixture.
    ~FBCollector() override {
        collector.reset();
        FreeCompareResults(states);
        SchemaMigratorFactory().RegisterSchemaMigrator(stFirebird, stFirebird, nullptr);
    }
    // Must stay declared ahead of the collector, whose initializer uses it; members are built in
    // declaration order.
    TCompareStateList states;
    std::unique_ptr<TFBScriptCollector> collector = std::make_unique<TFBScriptCollector>(states, family2, family, TCompareOptions{});
};

TEST_F(FBCollector, EachStepWithOneRefusedAttributeIsReportedAndTheNextStepStillRuns) {
    struct Case {
        const char* refused;
        // Expected values on the target column after the run. The refused attribute keeps its
        // initial value, "0" for the position and an empty string for the others, while the other
        // three arrive from the source.
        QString position, characterSet, collation, arrayDefinition;
    } cases[] = {
        {"position", QStringLiteral("0"), QStringLiteral("UTF8"), QStringLiteral("UNICODE"), QStringLiteral("[0:9]")},
        {"characterset", QStringLiteral("4"), QString(), QStringLiteral("UNICODE"), QStringLiteral("[0:9]")},
        {"collation", QStringLiteral("4"), QStringLiteral("UTF8"), QString(), QStringLiteral("[0:9]")},
        {"array definition", QStringLiteral("4"), QStringLiteral("UTF8"), QStringLiteral("UNICODE"), QString()},
    };
    for (const Case& c : cases) {
        auto* from = Column<fbfake::TFBColumn>(dtVarChar, "", "", "10");
        auto* to = Column<fbfake::TFBColumn>(dtVarChar, "", "", "10");
        from->Position = 4;
        from->CharacterSet = QStringLiteral("UTF8");
        from->Collation = QStringLiteral("UNICODE");
        from->ArrayDefinition = QStringLiteral("[0:9]");
        // Replaces the list of the previous row, so exactly one attribute is refused in each pass.
        // The name has to match the one quoted in the expected message.
        Refused() = {QLatin1String(c.refused)};
        TCompareObjectState state;
        collector->DoSetColumnAttributes(&state, from, to);
        EXPECT_EQ(Texts(state.UpdateMessages),
                  QStringList{QStringLiteral("Cannot change attribute \"%1\".").arg(QLatin1String(c.refused))})
            << c.refused;
        // Compared as text so that the table can hold the position beside the string attributes.
        // In the first row it stays "0" although the source has 4, and the three checks below show
        // that the later steps still ran.
        EXPECT_EQ(QString::number(to->Position), c.position) << c.refused;
        EXPECT_EQ(to->CharacterSet, c.characterSet) << c.refused;
        EXPECT_EQ(to->Collation, c.collation) << c.refused;
        EXPECT_EQ(to->ArrayDefinition, c.arrayDefinition) << c.refused;
    }
    auto* d1 = Object<fbfake::TFBDomain>("D");
    auto* d2 = Object<fbfake::TFBDomain>("D");
    d1->CharacterSet = QStringLiteral("ASCII");
    d1->Collation = QStringLiteral("ASCII_C");
    // Refuses the character set but not the collation, so the ASCII_C expected below proves that
    // the domain's steps also go on after a refusal.
    Refused() = {QStringLiteral("characterset")};
    TCompareObjectState domainState;
    collector->DoSetDomainAttributes(&domainState, d1, d2);
    EXPECT_EQ(Texts(domainState.UpdateMessages), QStringList{QStringLiteral("Cannot change attribute \"characterset\".")});
    EXPECT_EQ(d2->Collation, QStringLiteral("ASCII_C"));
    auto* t1 = Object<fbfake::TFBTrigger>("T");
    auto* t2 = Object<fbfake::TFBTrigger>("T");
    t1->Position = 5;
    // The refusal list persists between calls; it is emptied here so that the trigger shows the
    // plain case, position 5 copied and no message.
    Refused().clear();
    TCompareObjectState triggerState;
    collector->DoSetTriggerAttributes(&triggerState, t1, t2);
    EXPECT_TRUE(Texts(triggerState.UpdateMessages).isEmpty());
    EXPECT_EQ(t2->Position, 5);
}

}  // namespace
