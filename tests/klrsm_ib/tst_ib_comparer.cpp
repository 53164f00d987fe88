// The comparer and the script collector towards InterBase on fake schemas: the comparer's
// datatype map, the equalities across server families in dialect 1 and 3, the module attributes
// compared and copied between two InterBase schemas, and a refused attribute in the collector.
#include <gtest/gtest.h>

#include "FamilyFixtures.h"
#include "IBFakes.h"
#include "uSchemaCompareIB.h"
#include "uSchemaCompareScriptCollectorIB.h"
#include "uSchemaMigratorFactory.h"

namespace {

using namespace fake;

// The inherited constructor points the comparer from a schema of another server (`other`, typed
// stMSSQL) to `family`. A test that wants two InterBase schemas sets comparer.SourceSchema to
// `family2` first.
class IBCompare : public famfake::CompareFixtureT<ibfake::TIBSchema, TIBSchemaComparer> {};

TEST_F(IBCompare, MapsDatatypesWithoutMessagesByWhatTheTargetSupports) {
    // One row is one call of MapDatatype: the type of the source server, the datatype there,
    // whether the target takes dtInt64, and the datatype expected in the target. The server counts
    // because the same datatype can map differently: dtTinyText becomes dtVarChar from stMySQL but
    // dtBLOB from stMSSQL.
    struct Case {
        TKLR_SchemaType source;
        TKLR_Datatype from;
        // False puts dtInt64 among the target's unsupported datatypes. dtWord32 then becomes
        // dtNumeric, where it otherwise becomes dtInt64.
        bool targetHasInt64;
        TKLR_Datatype to;
    } cases[] = {
        {stMySQL, dtTinyText, true, dtVarChar},     {stMSSQL, dtTinyText, true, dtBLOB},
        {stMySQL, dtTimeStamp, true, dtDateTime},   {stMSSQL, dtTimeStamp, true, dtTimeStamp},
        {stMSSQL, dtInt64, false, dtNumeric},       {stMSSQL, dtWord32, false, dtNumeric},
        {stMSSQL, dtInt64, true, dtInt64},          {stMSSQL, dtWord32, true, dtInt64},
        {stMSSQL, dtInt8, true, dtInt16},           {stMSSQL, dtWord8, true, dtInt16},
        {stMSSQL, dtInt24, true, dtInt32},          {stMSSQL, dtWord16, true, dtInt32},
        {stMSSQL, dtExtended, true, dtDouble},      {stMSSQL, dtSmallDateTime, true, dtDateTime},
        {stMSSQL, dtMoney, true, dtNumeric},        {stMSSQL, dtSmallMoney, true, dtNumeric},
        {stMSSQL, dtCString, true, dtVarChar},      {stMSSQL, dtSingleChar, true, dtChar},
        {stMSSQL, dtNSingleChar, true, dtChar},     {stMSSQL, dtImage, true, dtBLOB},
        {stMSSQL, dtNText, true, dtBLOB},           {stMySQL, dtMediumBLOB, true, dtBLOB},
        {stMSSQL, dtBoolean, true, dtBoolean},      {stMSSQL, dtYear, true, dtYear},
        {stMSSQL, dtBit, true, dtBit},              {stMSSQL, dtNChar, true, dtNChar},
        {stMSSQL, dtNVarChar, true, dtNVarChar},
    };
    for (const Case& c : cases) {
        other->Type = c.source;
        // Assigned anew on every pass, so a row without dtInt64 leaves nothing behind: the rows
        // right after the two false ones expect dtInt64 again.
        family->Options().UnsupportedDatatypes = c.targetHasInt64 ? TKLR_Datatypes{} : TKLR_Datatypes{dtInt64};
        EXPECT_EQ(comparer.MapDatatype(0, c.from, QString(), true), c.to) << int(c.from) << " from " << int(c.source);
    }
    // The calls above pass index 0 although no state was ever appended, so the mapping has to do
    // without a state to write to, and must not add one itself.
    EXPECT_EQ(comparer.States.Length(), 0);
}

TEST_F(IBCompare, ColumnsOfAnotherFamilyAreEqualByTheDialectAndTheSharedRules) {
    // The rows sit at the edges of the rules. A precision of 15 against 18 passes in dialect 1
    // only, while 9 or 19 against 18 fails there too. With scale 0 an integer type matches one
    // precision: 3 for a byte, 5 for smallint, 10 for integer, so numeric(4,0) equals no integer
    // column. Money needs more than 15 digits in the target, and smallmoney takes 10 or 12 but not
    // 9.
    struct Case {
        const char* what;
        TKLR_Datatype from;
        const char *fromPrecision, *fromScale;
        TKLR_Datatype to;
        // Only the single char rows fill the target length: char(1) holds such a value exactly,
        // char(2) counts as different.
        const char *toPrecision, *toScale, *toLength;
        TDialect dialect;
        bool equal;
    } cases[] = {
        {"numeric(15,2) as (18,2), dialect 1", dtNumeric, "15", "2", dtNumeric, "18", "2", "", d1, true},
        {"numeric(15,2) as (18,2), dialect 3", dtNumeric, "15", "2", dtNumeric, "18", "2", "", d3, false},
        {"decimal(18,2) as numeric(18,2), dialect 3", dtDecimal, "18", "2", dtNumeric, "18", "2", "", d3, true},
        {"numeric(9,2) as (18,2), dialect 1", dtNumeric, "9", "2", dtNumeric, "18", "2", "", d1, false},
        {"numeric(19,2) as (18,2), dialect 1", dtNumeric, "19", "2", dtNumeric, "18", "2", "", d1, false},
        {"numeric(12,2) as (9,2), dialect 1", dtNumeric, "12", "2", dtNumeric, "9", "2", "", d1, false},
        {"numeric(10,0) as integer", dtNumeric, "10", "0", dtInt32, "", "", "", d3, true},
        {"numeric(10,0) as smallint", dtNumeric, "10", "0", dtInt16, "", "", "", d3, false},
        {"numeric(5,0) as smallint", dtNumeric, "5", "0", dtInt16, "", "", "", d3, true},
        {"decimal(3,0) as a byte", dtDecimal, "3", "", dtInt8, "", "", "", d3, true},
        {"numeric(4,0) as integer", dtNumeric, "4", "0", dtInt32, "", "", "", d3, false},
        {"single char as char(1)", dtSingleChar, "", "", dtChar, "", "", "1", d3, true},
        {"single char as char(2)", dtNSingleChar, "", "", dtChar, "", "", "2", d3, false},
        {"money as numeric(18,4)", dtMoney, "19", "4", dtNumeric, "18", "4", "", d3, true},
        {"money as numeric(15,4)", dtMoney, "19", "4", dtNumeric, "15", "4", "", d3, false},
        {"smallmoney as numeric(10,4)", dtSmallMoney, "10", "4", dtNumeric, "10", "4", "", d3, true},
        {"smallmoney as numeric(12,4)", dtSmallMoney, "10", "4", dtNumeric, "12", "4", "", d1, true},
        {"smallmoney as numeric(9,4)", dtSmallMoney, "10", "4", dtNumeric, "9", "4", "", d3, false},
        {"integer as bigint", dtInt32, "", "", dtInt64, "", "", "", d3, false},
    };
    for (const Case& c : cases) {
        // The dialect is a property of the target schema, so it must be set before the comparison
        // of each row.
        family->Dialect = c.dialect;
        // Both columns are plain fakes without module attributes, owned by the fixture, so the
        // loop frees nothing itself.
        EXPECT_EQ(comparer.ColumnsDatatypesAreEqual(Column(c.from, c.fromPrecision, c.fromScale),
                                                    Column(c.to, c.toPrecision, c.toScale, c.toLength)),
                  c.equal)
            << c.what;
    }
    // Between two InterBase schemas the base answers alone
    comparer.SourceSchema = family2;
    // The pair below, 15,2 against 18,2 in dialect 1, was equal in the first row of the table;
    // with an InterBase source the dialect's tolerance no longer applies.
    family->Dialect = d1;
    EXPECT_FALSE(comparer.ColumnsDatatypesAreEqual(Column(dtNumeric, "15", "2"), Column(dtNumeric, "18", "2")));
}

TEST_F(IBCompare, ColumnsDomainsAndTriggersOfTwoInterBaseSchemasCompareTheirModuleAttributes) {
    comparer.SourceSchema = family2;
    auto* a = Column<ibfake::TIBColumn>(dtVarChar, "", "", "10");
    auto* b = Column<ibfake::TIBColumn>(dtVarChar, "", "", "10");
    a->Position = 1;
    b->Position = 2;
    a->CharacterSet = QStringLiteral("UTF8");
    b->CharacterSet = QStringLiteral("NONE");
    a->Collation = QStringLiteral("UNICODE");
    a->ArrayDefinition = QStringLiteral("[1:2]");
    // States are addressed by their index in comparer.States, in the order of the NewState calls:
    // this one is 0, the domain's 1, the trigger's 2. Each must be appended before the comparison
    // that names its index.
    TCompareObjectState* column = NewState();
    EXPECT_FALSE(comparer.DoCompareColumn(-1, 0, a, b, {}));
    // The list is compared in order, so the sequence of the four checks is part of what is
    // expected. Collation and array definition differ because `b` still has them empty.
    EXPECT_EQ(Texts(column->Messages), (QStringList{QStringLiteral("Position is different."), QStringLiteral("Characterset is different."),
                                                    QStringLiteral("Collation is different."),
                                                    QStringLiteral("Array definition is different.")}));
    b->Position = 1;
    b->CharacterSet = QStringLiteral("UTF8");
    b->Collation = QStringLiteral("UNICODE");
    b->ArrayDefinition = QStringLiteral("[1:2]");
    EXPECT_TRUE(comparer.DoCompareColumn(-1, 0, a, b, {}));

    // Here d1 and d2 are domains and hide the dialect value d1 within this test.
    auto* d1 = new ibfake::TIBDomain;
    auto* d2 = new ibfake::TIBDomain;
    // Whatever is made with a bare new has to go into `owned`; otherwise the fixture's count of
    // living objects fails at the end.
    owned.push_back(d1);
    owned.push_back(d2);
    d1->SetName(QStringLiteral("D"));
    d2->SetName(QStringLiteral("D"));
    d1->Collation = QStringLiteral("PXW_CSY");
    TCompareObjectState* domain = NewState();
    EXPECT_FALSE(comparer.DoCompareDomain(1, d1, d2, {}));
    EXPECT_EQ(Texts(domain->Messages), QStringList{QStringLiteral("Collation is different.")});

    auto* t1 = new ibfake::TIBTrigger;
    auto* t2 = new ibfake::TIBTrigger;
    owned.push_back(t1);
    owned.push_back(t2);
    t1->SetName(QStringLiteral("T"));
    t2->SetName(QStringLiteral("T"));
    // The other trigger keeps the initial position 0, which gives the single difference.
    t1->Position = 3;
    TCompareObjectState* trigger = NewState();
    EXPECT_FALSE(comparer.DoCompareTrigger(-1, 2, t1, t2, {}));
    EXPECT_EQ(Texts(trigger->Messages), QStringList{QStringLiteral("Position is different.")});

    // Across families the module attributes are not compared
    comparer.SourceSchema = other;
    // 9 against 1 would be reported between two InterBase schemas, as the first comparison shows;
    // with `other` as the source the columns must still count as equal.
    b->Position = 9;
    EXPECT_TRUE(comparer.DoCompareColumn(-1, 0, a, b, {}));
}

// The collector between two InterBase schemas; the base migrator serves the pair, so that no
// plug-in is looked for
class IBCollector : public IBCompare {
protected:
    // The registration goes into a shared factory, so the destructor has to take it back. The
    // collector member is already built when this body runs; the entry serves the steps a test
    // calls later.
    IBCollector() { SchemaMigratorFactory().RegisterSchemaMigrator(stInterBase, stInterBase, NewSchemaMigrator<TDefaultSchemaMigrator>); }
    ~IBCollector() override {
        // The collector goes first, while the state list and the two schemas it was given still
        // exist; the base destructor frees the schemas afterwards.
        collector.reset();
        FreeCompareResults(states);
        SchemaMigratorFactory().RegisterSchemaMigrator(stInterBase, stInterBase, nullptr);
    }
    // Declared before the collector, whose initializer uses it; swapping the two would hand over a
    // list not yet constructed.
    TCompareStateList states;
    std::unique_ptr<TIBScriptCollector> collector = std::make_unique<TIBScriptCollector>(states, family2, family, TCompareOptions{});
};

TEST_F(IBCollector, ARefusedAttributeIsReportedAndTheNextStepStillRuns) {
    auto* from = Column<ibfake::TIBColumn>(dtVarChar, "", "", "10");
    auto* to = Column<ibfake::TIBColumn>(dtVarChar, "", "", "10");
    // Writing the fields directly bypasses the setters, which are the ones that refuse. Only the
    // collector's own calls on the target can therefore be turned down.
    from->Position = 4;
    from->CharacterSet = QStringLiteral("UTF8");
    from->Collation = QStringLiteral("UNICODE");
    from->ArrayDefinition = QStringLiteral("[0:9]");
    Refused().insert(QStringLiteral("characterset"));
    // A local state handed over by pointer, so nothing is appended to the collector's list and the
    // messages are read straight from here.
    TCompareObjectState state;
    collector->DoSetColumnAttributes(&state, from, to);
    EXPECT_EQ(Texts(state.UpdateMessages), QStringList{QStringLiteral("Cannot change attribute \"characterset\".")});
    EXPECT_EQ(to->Position, 4);
    // The fake setter refuses before it assigns, so the target keeps its empty value. The
    // attributes checked around it show that one refusal stops none of the others.
    EXPECT_EQ(to->CharacterSet, QString());
    EXPECT_EQ(to->Collation, QStringLiteral("UNICODE"));
    EXPECT_EQ(to->ArrayDefinition, QStringLiteral("[0:9]"));

    auto* d1 = new ibfake::TIBDomain;
    auto* d2 = new ibfake::TIBDomain;
    owned.push_back(d1);
    owned.push_back(d2);
    d1->CharacterSet = QStringLiteral("ASCII");
    d1->Collation = QStringLiteral("ASCII_C");
    d1->ArrayDefinition = QStringLiteral("[1:2]");
    // Assigning replaces the whole set, unlike the insert above. Were "characterset" still
    // refused, the domain's character set would stay empty and a second message would appear.
    Refused() = {QStringLiteral("collation")};
    TCompareObjectState domainState;
    collector->DoSetDomainAttributes(&domainState, d1, d2);
    EXPECT_EQ(Texts(domainState.UpdateMessages), QStringList{QStringLiteral("Cannot change attribute \"collation\".")});
    EXPECT_EQ(d2->CharacterSet, QStringLiteral("ASCII"));
    EXPECT_EQ(d2->ArrayDefinition, QStringLiteral("[1:2]"));

    auto* t1 = new ibfake::TIBTrigger;
    auto* t2 = new ibfake::TIBTrigger;
    owned.push_back(t1);
    owned.push_back(t2);
    t1->Position = 5;
    Refused() = {QStringLiteral("position")};
    TCompareObjectState triggerState;
    collector->DoSetTriggerAttributes(&triggerState, t1, t2);
    EXPECT_EQ(Texts(triggerState.UpdateMessages), QStringList{QStringLiteral("Cannot change attribute \"position\".")});
    // 0 is the initial position, not the source's 5: the refused setter left the trigger
    // untouched.
    EXPECT_EQ(t2->Position, 0);
}

}  // namespace
