// The migrators, collectors and comparers between InterBase and Firebird on fake schemas of the
// two modules: the two small datatype maps (BOOLEAN kept where Firebird has it), the default rule,
// the column's first step per direction, the character set the target lacks, the external
// functions' arguments made anew by the target module (its real classes) and passed by value,
// the collectors' steps with one refused attribute, and the comparers silent outside their pair.
#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>

#include "FBFakes.h"
#include "FBTypesSupport.h"
#include "IBFakes.h"
#include "IBTypesSupport.h"
#include "MigrationFixture.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uSchemaCompareIBFB.h"
#include "uSchemaCompareScriptCollectorIBFB.h"
#include "uSchemaMigrationIBFB.h"
#include "uSchemaMigratorFactory.h"

namespace {

using namespace fake;

// A migrator of one direction between a fake schema of each module
template <class Migrator, class SourceSchema, class TargetSchema, class Factory>
class Between : public migtest::MigrationFixture {
public:
    // The schemas and the factory are members with initialisers, so they exist when this body
    // runs. Setting both schemas on the migrator lets a test call MapDatatype or MapDefault
    // directly, without MigrateSchema. ISO8859_1 is the one character set added to the target and
    // also its default, which is why UTF8 counts as lacking in the column test.
    Between() {
        migrator = std::make_unique<Migrator>();
        migrator->SourceSchema = from;
        migrator->TargetSchema = to;
        moduleFactory.Schema = to;
        to->Factory = &moduleFactory;
        to->AddCharset(QStringLiteral("ISO8859_1"));
        to->SetDefaultCharacterset(QStringLiteral("ISO8859_1"));
    }
    // The migrator goes first because it points to both schemas. The migrated objects go next,
    // before the target schema, and an empty list takes the place of the destroyed one so that the
    // base fixture is not left with a dangling pointer. moduleFactory is a member, so it lives
    // until this body has ended and is still there when the target schema is freed.
    ~Between() override {
        migrator.reset();
        DestroyListAndItems(results);
        results = new TKLR_InterfaceList(otUnknown);
        FreeObject(from);
        FreeObject(to);
    }
    QStringList OwnMessages() {
        QStringList out;
        // Entry 0 is null after a test has reset it and until something is reported, so a null
        // entry reads as no messages.
        const auto& entry = (*migrator->Messages)[0];
        for (int i = 0; entry && i < entry->Count(); ++i) out << entry->Strings(i);
        return out;
    }
    // A message text starts with its level; "^1 " keeps those of level 1, the warnings, as in "1
    // Datatype ... mapped to NUMERIC.".
    QStringList Warnings(int index) const { return Messages(index).filter(QRegularExpression(QStringLiteral("^1 "))); }
    void RunBetween(std::initializer_list<IKLR_BaseInterface*> objects) {
        TKLR_InterfaceList list(otUnknown);
        for (IKLR_BaseInterface* o : objects) list.Add(o);
        migrator->MigrateSchema(from, to, &list, results, {}, nullptr, nullptr, map, messages);
    }
    // Column is a class of the source module's fakes, because the plain fake column would not
    // stand for the attributes that only the module's columns have, such as character set and
    // array definition.
    template <class Column>
    Column* AddModuleColumn(TFakeTable* t, const QString& name, TKLR_Datatype type) {
        auto* c = new Column;
        c->SetName(name);
        c->Datatype = type;
        c->SetRelation(t);
        t->AddColumn(c);
        return c;
    }
    TFakeTable* NewTable(const QString& name) {
        auto* t = Make<TFakeTable>(name);
        t->SetSchema(from);
        return t;
    }
    // Expected warnings name a datatype as the source schema displays it, so they are built with
    // the same conversion and not written out by hand.
    QString Display(TKLR_Datatype t) { return KLR_DatatypeToString(t, from, 0); }
    SourceSchema* from = new SourceSchema;
    TargetSchema* to = new TargetSchema;
    Factory moduleFactory;
};

using IBToFB = Between<TInterBaseToFirebirdSchemaMigrator, ibfake::TIBSchema, fbfake::TFBSchema, fbfake::TFBFactory>;
using FBToIB = Between<TFirebirdToInterBaseSchemaMigrator, fbfake::TFBSchema, ibfake::TIBSchema, ibfake::TIBFactory>;

// targetHasBoolean decides whether dtBoolean is among the target's unsupported datatypes. mappedTo
// is the end of the warning text, full stop included.
struct MapCase {
    TKLR_Datatype type;
    bool targetHasBoolean;
    TKLR_Datatype expected;
    const char* mappedTo;  // nullptr: no warning
};

// Maps each type twice with the same expected result: first with the last argument false, which
// has to leave no message, then with true, which has to leave the warning if the type changes and
// nothing if it does not.
template <class Fixture>
void ExpectMaps(Fixture& f, std::initializer_list<MapCase> cases) {
    for (const MapCase& c : cases) {
        // The option is set anew for each case, so no case depends on the one before it. The
        // message entry is reset for the same reason, since a warning left over would fail the
        // next silent check.
        f.to->Options().UnsupportedDatatypes = c.targetHasBoolean ? TKLR_Datatypes{} : TKLR_Datatypes{dtBoolean};
        (*f.migrator->Messages)[0].reset();
        const std::string what = f.Display(c.type).toStdString();
        EXPECT_EQ(f.migrator->MapDatatype(0, c.type, QString(), false), c.expected) << what;
        EXPECT_TRUE(f.OwnMessages().isEmpty()) << what;
        EXPECT_EQ(f.migrator->MapDatatype(0, c.type, QString(), true), c.expected) << what;
        const QStringList warning =
            c.mappedTo ? QStringList{QStringLiteral("Datatype \"%1\" mapped to %2").arg(f.Display(c.type), QLatin1String(c.mappedTo))}
                       : QStringList{};
        EXPECT_EQ(f.OwnMessages(), warning) << what;
    }
}

TEST_F(IBToFB, MapsABooleanToSmallintOnlyWhereFirebirdLacksItAndKeepsEveryOtherType) {
    ExpectMaps(*this, {{dtBoolean, true, dtBoolean, nullptr},
                       {dtBoolean, false, dtInt16, "SMALLINT."},
                       {dtInt64, true, dtInt64, nullptr},
                       {dtWord32, true, dtWord32, nullptr},
                       {dtNumeric, true, dtNumeric, nullptr},
                       {dtBLOB, true, dtBLOB, nullptr},
                       {dtTimeStamp, true, dtTimeStamp, nullptr},
                       {dtInt8, true, dtInt8, nullptr}});
}

// BOOLEAN is tried with and without support in the target and stays in both cases without a
// warning. Unlike the other direction, this one does not consult the target's unsupported
// datatypes for it.
TEST_F(FBToIB, MapsABigintToNumericAndKeepsEveryOtherType) {
    ExpectMaps(*this, {{dtInt64, true, dtNumeric, "NUMERIC."},
                       {dtBoolean, true, dtBoolean, nullptr},
                       {dtBoolean, false, dtBoolean, nullptr},
                       {dtInt32, true, dtInt32, nullptr},
                       {dtDateTime, true, dtDateTime, nullptr},
                       {dtVarChar, true, dtVarChar, nullptr}});
}

// The match ignores case, as "current_transaction" and "Current_Role" show, but takes the whole
// text: 'CURRENT_ROLE' in quotes is a string literal and stays. The column's datatype plays no
// part in these cases.
TEST_F(FBToIB, TheDefaultsInterBaseLacksBecomeNoneWithAWarningAndTheOthersStay) {
    struct Case {
        TKLR_Datatype type;
        QString from, to;
    } cases[] = {
        {dtVarChar, QStringLiteral("CURRENT_ROLE"), QString()},
        {dtInt64, QStringLiteral("CURRENT_CONNECTION"), QString()},
        {dtInt32, QStringLiteral("current_transaction"), QString()},
        {dtVarChar, QStringLiteral("Current_Role"), QString()},
        {dtVarChar, QStringLiteral("CURRENT_USER"), QStringLiteral("CURRENT_USER")},
        {dtVarChar, QStringLiteral("'CURRENT_ROLE'"), QStringLiteral("'CURRENT_ROLE'")},
        {dtBoolean, QStringLiteral("TRUE"), QStringLiteral("TRUE")},
        {dtDateTime, QStringLiteral("CURRENT_TIMESTAMP"), QStringLiteral("CURRENT_TIMESTAMP")},
    };
    for (const Case& c : cases) {
        (*migrator->Messages)[0].reset();
        EXPECT_EQ(migrator->MapDefault(0, c.type, c.from), c.to) << c.from.toStdString();
        // A changed default is expected to give one warning that quotes the source's own spelling,
        // so "current_transaction" is reported in lower case. An unchanged one gives none.
        const QStringList warning =
            c.to == c.from ? QStringList{} : QStringList{QStringLiteral("Default \"%1\" converted to ''.").arg(c.from)};
        EXPECT_EQ(OwnMessages(), warning) << c.from.toStdString();
    }
}

// The text is passed through as it stands, spelling included: "True" does not become "TRUE", and
// "getdate()" is left alone too.
TEST_F(IBToFB, EveryDefaultStays) {
    for (const QString& d : {QStringLiteral("CURRENT_ROLE"), QStringLiteral("CURRENT_CONNECTION"), QStringLiteral("CURRENT_TRANSACTION"),
                             QStringLiteral("True"), QStringLiteral("getdate()")})
        EXPECT_EQ(migrator->MapDefault(0, dtVarChar, d), d) << d.toStdString();
    EXPECT_TRUE(OwnMessages().isEmpty());
}

TEST_F(FBToIB, ABigintColumnBecomesNumeric18AndTheCharactersetsTheTargetLacksAreReported) {
    TFakeTable* t = NewTable(QStringLiteral("T"));
    // No length, precision or scale is given here, so the 18, 18 and 0 checked below come from the
    // migration.
    AddModuleColumn<fbfake::TFBColumn>(t, QStringLiteral("BIG"), dtInt64);
    auto* text = AddModuleColumn<fbfake::TFBColumn>(t, QStringLiteral("TEXT"), dtVarChar);
    text->Length = QStringLiteral("20");
    // The target has only ISO8859_1, so this column loses its character set, while LATIN keeps
    // both its character set and its collation.
    text->CharacterSet = QStringLiteral("UTF8");
    text->Collation = QStringLiteral("UNICODE_CI");
    text->ArrayDefinition = QStringLiteral("[1:2]");
    auto* latin = AddModuleColumn<fbfake::TFBColumn>(t, QStringLiteral("LATIN"), dtChar);
    latin->CharacterSet = QStringLiteral("ISO8859_1");
    latin->Collation = QStringLiteral("DE_DE");
    auto* flag = AddModuleColumn<fbfake::TFBColumn>(t, QStringLiteral("FLAG"), dtBoolean);
    (void)flag;
    RunBetween({t});
    auto* table = Result<IKLR_Table>(0);
    ASSERT_NE(table, nullptr) << migtest::Joined(Results());
    // Supports yields null for a column without the InterBase interface. The check that follows
    // thus shows that the target's factory made these columns, and it guards the calls after it.
    auto column = [&](int i) { return Supports<IKLR_IBColumn>(table->GetColumns()->Get(i)); };
    ASSERT_TRUE(column(0) && column(1) && column(2) && column(3));
    EXPECT_EQ(column(0)->GetDatatype(), dtNumeric);
    EXPECT_EQ(QStringLiteral("%1 %2,%3").arg(column(0)->GetLength(), column(0)->GetPrecision(), column(0)->GetScale()),
              QStringLiteral("18 18,0"));
    EXPECT_EQ(column(1)->GetCharacterSet(), QString());
    // UNICODE_CI goes together with UTF8, the character set it was given with. No warning of its
    // own is expected for it: the list below holds one for the datatype and one for the character
    // set. The array definition does not depend on either and stays.
    EXPECT_EQ(column(1)->GetCollation(), QString());
    EXPECT_EQ(column(1)->GetArrayDefinition(), QStringLiteral("[1:2]"));
    EXPECT_EQ(column(2)->GetCharacterSet(), QStringLiteral("ISO8859_1"));
    EXPECT_EQ(column(2)->GetCollation(), QStringLiteral("DE_DE"));
    EXPECT_EQ(column(3)->GetDatatype(), dtBoolean);
    EXPECT_EQ(Warnings(0), (QStringList{QStringLiteral("1 Datatype \"%1\" mapped to NUMERIC.").arg(Display(dtInt64)),
                                        QStringLiteral("1 Characterset \"UTF8\" not available - defaulting to database default "
                                                       "characterset (ISO8859_1).")}))
        << migtest::Joined(Messages(0));
}

// Both passes share one fixture. The results, messages and map of the first are cleared before the
// second run, so that result 0 is the table of the current pass and not T3 from the pass before.
TEST_F(IBToFB, ABooleanColumnStaysOnFirebird3AndBecomesSmallintBefore) {
    for (bool hasBoolean : {true, false}) {
        to->Options().UnsupportedDatatypes = hasBoolean ? TKLR_Datatypes{} : TKLR_Datatypes{dtBoolean};
        TFakeTable* t = NewTable(hasBoolean ? QStringLiteral("T3") : QStringLiteral("T2"));
        AddModuleColumn<ibfake::TIBColumn>(t, QStringLiteral("FLAG"), dtBoolean);
        DestroyListAndItems(results);
        results = new TKLR_InterfaceList(otUnknown);
        messages.clear();
        map.clear();
        RunBetween({t});
        auto* c = Supports<IKLR_FBColumn>(Result<IKLR_Table>(0)->GetColumns()->Get(0));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetDatatype(), hasBoolean ? dtBoolean : dtInt16) << hasBoolean;
    }
}

// The external function arguments on the modules' own classes: InterBase arguments by
// descriptor arrive on Firebird, and Firebird's by reference with NULL on InterBase, as input
// arguments by reference (neither server takes BY VALUE for one) and a return by value
template <class From, class To, class Migrator, class FromSchema, class ToSchema>
void ExpectArgumentsPassedByValue(FromSchema* fromSchema, ToSchema* toSchema, int mechanism) {
    // From and To are the real classes of the two modules, so what arrives has passed through the
    // target's own NewArgument and its checks. The source arguments all use the one passing code
    // given in mechanism, the return argument included.
    auto source = std::make_unique<From>();
    source->SetSchema(fromSchema);
    source->New();
    source->SetReturnArgumentPosition(0);
    source->SetModuleName(QStringLiteral("ib_udf"));
    source->SetEntryPoint(QStringLiteral("IB_UDF_substr"));
    // lengthText is set after length and, where it is not empty, decides the length expected in
    // the target.
    struct Argument {
        const char* name;
        TKLR_Datatype type;
        int length, scale, characterSetID;
        const char* lengthText;
    } arguments[] = {{"R", dtVarChar, 80, 0, 4, ""}, {"S", dtCString, 80, 0, 4, ""}, {"N", dtNumeric, 8, 2, 0, "15"}};
    // Counting from 0 makes R the return argument, because its position equals the return position
    // set above. S gets 1 and N gets 2, so they are the inputs.
    int position = 0;
    for (const Argument& a : arguments) {
        auto made = source->NewArgument(mechanism);
        made->SetArgumentName(QLatin1String(a.name));
        made->SetArgumentPosition(position++);
        made->SetArgumentDatatype(a.type);
        made->SetLength(a.length);
        made->SetScale(a.scale);
        made->SetArgumentCharacterSetID(a.characterSetID);
        made->SetLengthText(QLatin1String(a.lengthText));
        source->AdoptArgument(std::move(made));
    }
    auto target = std::make_unique<To>();
    target->SetSchema(toSchema);
    target->New();
    // The step is called directly on a migrator that has been given no schemas. Both functions
    // already carry theirs, set before New().
    Migrator migrator;
    migrator.DoMigrateExternalFunction(-1, source.get(), target.get());
    EXPECT_EQ(target->GetModuleName(), QStringLiteral("ib_udf"));
    EXPECT_EQ(target->GetEntryPoint(), QStringLiteral("IB_UDF_substr"));
    EXPECT_EQ(target->GetReturnArgumentPosition(), 0);
    // The type of the pointer follows the target class, hence decltype. With the return argument
    // in front and the inputs behind it, made[i] lines up with arguments[i] and with position i.
    std::vector<decltype(target->GetReturnArgumentObject())> made{target->GetReturnArgumentObject()};
    for (auto* a : target->GetInputArgumentList()) made.push_back(a);
    ASSERT_EQ(made.size(), std::size(arguments));
    for (size_t i = 0; i < made.size(); ++i) {
        ASSERT_NE(made[i], nullptr) << i;
        const Argument& a = arguments[i];
        // R arrives with code 0 and S and N with code 1, whichever code the source used: 2 in one
        // direction, 5 in the other.
        EXPECT_EQ(made[i]->GetMechanismCode(), i == 0 ? 0 : 1) << a.name;
        EXPECT_EQ(made[i]->GetArgumentName(), QLatin1String(a.name));
        EXPECT_EQ(made[i]->GetArgumentPosition(), int(i));
        EXPECT_EQ(made[i]->GetArgumentDatatype(), a.type) << a.name;
        // For N the length was set to 8 and the length text to "15", so 15 is expected. For R and
        // S the text is empty and the length stays 80.
        EXPECT_EQ(made[i]->GetLength(), QByteArray(a.lengthText).isEmpty() ? a.length : QByteArray(a.lengthText).toInt()) << a.name;
        EXPECT_EQ(made[i]->GetScale(), a.scale) << a.name;
        EXPECT_EQ(made[i]->GetArgumentCharacterSetID(), a.characterSetID) << a.name;
        EXPECT_EQ(made[i]->GetLengthText(), QLatin1String(a.lengthText)) << a.name;
    }
    // The new arguments belong to the target function and not to the source, which is destroyed
    // separately at the end.
    EXPECT_EQ(target->GetInputArguments()[0]->GetOwner(), static_cast<IKLR_BaseInterface*>(target.get()));
}

// Both directions run the same checks, with the class pair, the migrator and the schemas swapped.
// The two schemas are declared first and so outlive every function made on them.
TEST(IBFBExternalFunctions, ArgumentsByDescriptorArriveWithAPassingBothDeclareAndTheirNamesTypesAndSizesEitherWay) {
    auto ib = ibtypes::Schema();
    auto fb = fbtypes::Schema();
    ExpectArgumentsPassedByValue<TIBSUDF, TFBUDF, TInterBaseToFirebirdSchemaMigrator>(ib.get(), fb.get(), 2);
    // Firebird's by reference with NULL, which InterBase does not know
    ExpectArgumentsPassedByValue<TFBUDF, TIBSUDF, TFirebirdToInterBaseSchemaMigrator>(fb.get(), ib.get(), 5);
    // A return by reference with FREE_IT stays so
    {
        auto source = std::make_unique<TFBUDF>();
        source->SetSchema(fb.get());
        source->New();
        source->SetReturnArgumentPosition(0);
        // Code -1 on a return argument is the exception to the change made above: codes 2 and 5
        // become 0 for a return, while this one has to arrive unchanged.
        auto r = source->NewArgument(-1);
        r->SetArgumentPosition(0);
        r->SetArgumentDatatype(dtCString);
        r->SetLength(80);
        source->AdoptArgument(std::move(r));
        auto target = std::make_unique<TIBSUDF>();
        target->SetSchema(ib.get());
        target->New();
        TFirebirdToInterBaseSchemaMigrator migrator;
        migrator.DoMigrateExternalFunction(-1, source.get(), target.get());
        ASSERT_NE(target->GetReturnArgumentObject(), nullptr);
        EXPECT_EQ(target->GetReturnArgumentObject()->GetMechanismCode(), -1);
    }
    auto udf = std::make_unique<TIBSUDF>();
    udf->SetSchema(ib.get());
    udf->New();
    // InterBase refuses Firebird's code 5 just like the meaningless 42. This is why the migrator
    // cannot hand the source's code on to NewArgument: the migration of such a function would end
    // with this error.
    for (int code : {5, 42}) {
        try {
            udf->NewArgument(code);
            ADD_FAILURE() << "no error for " << code;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Unknown UDF argument mechanism: %1").arg(code));
        }
    }
}

// The collectors carry the attributes always; one refused step is reported and the next runs
TEST(IBFBCollectors, EachStepWithOneRefusedAttributeIsReportedAndTheNextStepStillRuns) {
    // Counted before the first fake object is made, and compared at the end once all of them are
    // gone, so an object left behind by the collector or the states fails the test.
    const int aliveBefore = Alive();
    {
        auto* ib = new ibfake::TIBSchema;
        auto* fb = new fbfake::TFBSchema;
        // The pair gets a migrator class before the collector for it is made. The registry is
        // shared by the whole test program, so the entry is emptied again below and cannot reach a
        // later test.
        SchemaMigratorFactory().RegisterSchemaMigrator(stInterBase, stFirebird, NewSchemaMigrator<TDefaultSchemaMigrator>);
        TCompareStateList states;
        {
            // The block ends the collector before the states are freed and before the schemas it
            // was given are deleted.
            TIBFBScriptCollector collector(states, ib, fb, TCompareOptions{});
            for (const char* refused : {"position", "characterset", "collation", "array definition"}) {
                // New columns for each pass: the target starts with position 0 and empty texts, so
                // a refused attribute can be recognised by its untouched value.
                ibfake::TIBColumn from;
                fbfake::TFBColumn to;
                from.Position = 4;
                from.CharacterSet = QStringLiteral("UTF8");
                from.Collation = QStringLiteral("UNICODE");
                from.ArrayDefinition = QStringLiteral("[0:9]");
                // Refused() is shared by the fakes. Assigning a list with one name replaces that
                // of the previous pass, so one attribute at a time is refused.
                Refused() = {QLatin1String(refused)};
                TCompareObjectState state;
                collector.DoSetColumnAttributes(&state, &from, &to);
                QStringList texts;
                for (int i = 0; i < state.UpdateMessages.Count(); ++i) texts << state.UpdateMessages.Strings(i);
                // Exactly one message is expected, so the three accepted attributes must not
                // report anything.
                EXPECT_EQ(texts, QStringList{QStringLiteral("Cannot change attribute \"%1\".").arg(QLatin1String(refused))});
                const QString label = QLatin1String(refused);
                // With "position" refused, the target keeps 0 but still gets UTF8, UNICODE and
                // [0:9]. With "collation" refused, position 4 and UTF8 are set before it and [0:9]
                // is set all the same. A refusal neither stops the steps nor undoes the others.
                EXPECT_EQ(to.Position, label == QLatin1String("position") ? 0 : 4) << refused;
                EXPECT_EQ(to.CharacterSet, label == QLatin1String("characterset") ? QString() : QStringLiteral("UTF8")) << refused;
                EXPECT_EQ(to.Collation, label == QLatin1String("collation") ? QString() : QStringLiteral("UNICODE")) << refused;
                EXPECT_EQ(to.ArrayDefinition, label == QLatin1String("array definition") ? QString() : QStringLiteral("[0:9]"))
                    << refused;
            }
            ibfake::TIBTrigger t1;
            fbfake::TFBTrigger t2;
            t1.Position = 5;
            // Without this, "array definition" would still be refused from the last pass of the
            // loop.
            Refused().clear();
            TCompareObjectState triggerState;
            collector.DoSetTriggerAttributes(&triggerState, &t1, &t2);
            EXPECT_EQ(t2.Position, 5);
        }
        FreeCompareResults(states);
        SchemaMigratorFactory().RegisterSchemaMigrator(stInterBase, stFirebird, nullptr);
        // Leaves the shared list empty for the tests that follow.
        Refused().clear();
        FreeObject(ib);
        FreeObject(fb);
    }
    EXPECT_EQ(Alive(), aliveBefore);
}

// The comparers compare the module attributes within their pair and are silent outside it
TEST(IBFBComparers, CompareTheModuleAttributesOnlyWithinTheirPair) {
    auto* ib = new ibfake::TIBSchema;
    auto* fb = new fbfake::TFBSchema;
    // A second Firebird schema, to form the pair Firebird to Firebird, which lies outside what the
    // first comparer handles.
    auto* fb2 = new fbfake::TFBSchema;
    {
        TIBFBSchemaComparer comparer;
        comparer.SourceSchema = ib;
        comparer.DestSchema = fb;
        EXPECT_TRUE(comparer.SchemaTypesIBFB());
        // Position (1 and 2) and character set (UTF8 and none) differ; name, collation and array
        // definition are alike. Two messages are therefore expected, which also shows that the
        // comparison goes on after the first difference.
        ibfake::TIBColumn a;
        fbfake::TFBColumn b;
        a.SetName(QStringLiteral("C"));
        b.SetName(QStringLiteral("C"));
        a.Position = 1;
        b.Position = 2;
        a.CharacterSet = QStringLiteral("UTF8");
        // The comparison writes its messages to a state in States, so one has to be there before
        // the call. It is made with new because FreeCompareResults deletes it.
        auto* state = new TCompareObjectState;
        comparer.States.Append(state);
        EXPECT_FALSE(comparer.DoCompareColumn(-1, 0, &a, &b, {}));
        QStringList texts;
        for (int i = 0; i < state->Messages.Count(); ++i) texts << state->Messages.Strings(i);
        EXPECT_EQ(texts, (QStringList{QStringLiteral("Position is different."), QStringLiteral("Characterset is different.")}));
        // The base's datatype map and equalities
        EXPECT_EQ(comparer.MapDatatype(0, dtInt8, QString(), false), dtInt8);
        EXPECT_EQ(comparer.MapDatatype(0, dtBoolean, QString(), false), dtBoolean);
        // Outside the pair: the base's answer alone
        comparer.SourceSchema = fb2;
        EXPECT_FALSE(comparer.SchemaTypesIBFB());
        // The same two columns now count as equal, since the attributes in which they differ
        // belong to the module's part of the comparison.
        EXPECT_TRUE(comparer.DoCompareColumn(-1, 0, &a, &b, {}));
        FreeCompareResults(comparer.States);
        // The schemas belong to the test and are freed only after both blocks. Taking them off the
        // comparer leaves it with no pointer to them when it is destroyed.
        comparer.SourceSchema = nullptr;
        comparer.DestSchema = nullptr;
    }
    {
        TFBIBSchemaComparer comparer;
        comparer.SourceSchema = fb;
        comparer.DestSchema = ib;
        EXPECT_TRUE(comparer.SchemaTypesFBIB());
        fbfake::TFBTrigger t1;
        ibfake::TIBTrigger t2;
        t1.SetName(QStringLiteral("T"));
        t2.SetName(QStringLiteral("T"));
        // t2 keeps its initial position 0, so 3 against 0 is the one difference between the
        // triggers.
        t1.Position = 3;
        comparer.States.Append(new TCompareObjectState);
        EXPECT_FALSE(comparer.DoCompareTrigger(-1, 0, &t1, &t2, {}));
        // The target is InterBase as well, so the pair becomes InterBase to InterBase and the
        // different positions no longer count.
        comparer.SourceSchema = ib;
        EXPECT_FALSE(comparer.SchemaTypesFBIB());
        EXPECT_TRUE(comparer.DoCompareTrigger(-1, 0, &t1, &t2, {}));
        FreeCompareResults(comparer.States);
        comparer.SourceSchema = nullptr;
        comparer.DestSchema = nullptr;
    }
    // Freed last, when both comparers and the columns and triggers of the blocks are gone.
    FreeObject(ib);
    FreeObject(fb);
    FreeObject(fb2);
}

}  // namespace
