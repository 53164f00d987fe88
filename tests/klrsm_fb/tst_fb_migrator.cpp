// The migrator towards Firebird on fake schemas: its datatype map (BIGINT where the target has
// it, BOOLEAN kept where the target has it), the conversion of sizes step by step, one TIMESTAMP
// trigger or two by the target's multi-action triggers, the enumeration checks and the module
// attributes between two Firebird schemas.
#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>

#include "FBFakes.h"
#include "FamilyFixtures.h"
#include "MigrationFixture.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uSchemaMigrationFB.h"

namespace {

using namespace fake;

// Each test starts with a SQL Server source and a Firebird target. The migrator gets the two
// schemas as pointers, so a test can still change src->Type or the options of dst afterwards, as
// long as it does so before the call it checks.
class FBMigrator : public migtest::MigrationFixture {
protected:
    FBMigrator() {
        migrator = std::make_unique<TFirebirdSchemaMigrator>();
        src->Type = stMSSQL;
        dst->Type = stFirebird;
        migrator->SourceSchema = src;
        migrator->TargetSchema = dst;
    }
    // Reads the messages filed under index 0, the index that the direct calls of MapDatatype and
    // MapDefault below pass. The entry can be null, as after a reset, and the loop then yields an
    // empty list.
    QStringList OwnMessages() {
        QStringList out;
        const auto& entry = (*migrator->Messages)[0];
        for (int i = 0; entry && i < entry->Count(); ++i) out << entry->Strings(i);
        return out;
    }
    // The name is asked of src as it stands at that moment, so src->Type has to be set before this
    // is called.
    QString Display(TKLR_Datatype t) { return KLR_DatatypeToString(t, src, 0); }
    // The warnings of a source object
    QStringList Warnings(int index) const { return Messages(index).filter(QRegularExpression(QStringLiteral("^1 "))); }
    // Replaces the whole set instead of adding to it, so passing an empty set gives the target all
    // its datatypes back between two cases.
    void TargetLacks(TKLR_Datatypes types) { dst->Options().UnsupportedDatatypes = types; }
};

// One row covers several source types that share a result, a warning and a set of types the target
// lacks.
struct MapCase {
    TKLR_SchemaType source;
    TKLR_Datatypes types;
    // TKLR_Datatype(-1) is a marker, not a datatype: each type of such a row is expected to come
    // back unchanged.
    TKLR_Datatype expected;
    const char* mappedTo;  // the end of the warning; nullptr: none
    TKLR_Datatypes targetLacks = {};
};

// Each type is mapped twice, first with the last argument false and then with true. The result has
// to be the same both times, and only the second call may leave a message.
TEST_F(FBMigrator, MapsEveryDatatypeOfItsTableWithTheWarningsOnlyWhenReporting) {
    const MapCase cases[] = {
        {stMySQL, {dtTinyText}, dtVarChar, "VARCHAR."},
        {stMSSQL, {dtTinyText}, dtBLOB, "BLOB."},
        {stMySQL, {dtTimeStamp}, dtDateTime, "DATETIME, trigger(s) for updating created."},
        {stMSSQL, {dtTimeStamp}, dtTimeStamp, nullptr},
        {stMSSQL, {dtInt64, dtWord32}, dtNumeric, "NUMERIC.", {dtInt64}},
        {stMSSQL, {dtWord32}, dtInt64, "BIGINT."},
        {stMSSQL, {dtInt64}, dtInt64, nullptr},
        // BOOLEAN stays where the target has it (Firebird 3)
        {stMSSQL, {dtBoolean}, dtBoolean, nullptr},
        {stMSSQL, {dtBoolean}, dtInt16, "SMALLINT.", {dtBoolean}},
        {stMSSQL, {dtBit, dtInt8, dtWord8, dtYear}, dtInt16, "SMALLINT."},
        {stMSSQL, {dtInt24, dtWord16}, dtInt32, "INTEGER."},
        {stMSSQL, {dtExtended}, dtDouble, "DOUBLE PRECISION."},
        {stMSSQL, {dtSmallDateTime}, dtDateTime, nullptr},
        {stMSSQL, {dtNChar, dtSingleChar, dtNSingleChar}, dtChar, nullptr},
        {stMSSQL, {dtNVarChar, dtCString}, dtVarChar, nullptr},
        {stMSSQL,
         {dtTinyBLOB, dtMediumBLOB, dtLongBLOB, dtBinary, dtVarBinary, dtImage, dtText, dtMediumText, dtLongText, dtNText},
         dtBLOB,
         "BLOB."},
        {stMSSQL, {dtMoney, dtSmallMoney}, dtNumeric, "NUMERIC."},
        // No rule: unchanged
        {stMSSQL,
         {dtInt16, dtInt32, dtFloat32, dtDouble, dtDate, dtTime, dtDateTime, dtChar, dtVarChar, dtBLOB, dtDecimal,
          dtNumeric, dtGUID},
         TKLR_Datatype(-1),
         nullptr},
    };
    // The set of a row can only be asked whether it contains a type, so the inner loop tries the
    // ordinals 0 to 63. A datatype with a higher ordinal would not be reached, and its row would
    // pass without testing it.
    for (const MapCase& c : cases)
        for (int t = 0; t < 64; ++t) {
            const auto type = TKLR_Datatype(t);
            if (!c.types.Contains(type)) continue;
            const TKLR_Datatype expected = c.expected == TKLR_Datatype(-1) ? type : c.expected;
            src->Type = c.source;
            // Written anew for each type, because the row before may have left another set: after
            // the row with dtInt64 missing, the next one expects dtWord32 to become dtInt64 again.
            TargetLacks(c.targetLacks);
            (*migrator->Messages)[0].reset();
            const std::string what = QStringLiteral("%1 from %2").arg(Display(type)).arg(int(c.source)).toStdString();
            EXPECT_EQ(migrator->MapDatatype(0, type, QString(), false), expected) << what;
            // Has to be checked before the reporting call, since both calls write to the same
            // entry.
            EXPECT_TRUE(OwnMessages().isEmpty()) << what;
            EXPECT_EQ(migrator->MapDatatype(0, type, QString(), true), expected) << what;
            // The text of mappedTo brings its own full stop because one warning goes on after the
            // type name. "BIGINT." gives: Datatype "name" mapped to BIGINT.
            const QStringList warning =
                c.mappedTo ? QStringList{QStringLiteral("Datatype \"%1\" mapped to %2").arg(Display(type), QLatin1String(c.mappedTo))}
                           : QStringList{};
            // Compares the complete list, so a second message or a repeated one fails as well as a
            // wrong text.
            EXPECT_EQ(OwnMessages(), warning) << what;
        }
}

// The source type with its sizes, then what the conversion has to give for them. Sizes are strings
// throughout, so a size that is absent can be told from "0".
struct ConvertCase {
    const char* what;
    TKLR_SchemaType source;
    TKLR_Datatype type;
    QString length, precision, scale;
    TKLR_Datatype newType;
    QString newSubtype, newLength, newPrecision, newScale;
    TKLR_Datatypes targetLacks = {};
};

// The numbers in the table are the steps of the conversion. A row shows the outcome after all of
// them, so a type changed by one step can have its sizes set by a later one.
TEST_F(FBMigrator, ConvertsTheSizesStepByStepMoneyFirst) {
    // A null QString. Its comparison treats null and empty as equal, so an expected none accepts
    // either.
    const QString none;
    // Precision is held to 18 and the scale is kept: numeric(38,10) becomes 18,10. The length
    // follows the precision, so decimal(9,2) changes its length from 5 to 9 although it fits. Of
    // the large types, the text ones get BLOB subtype 1 and the binary ones 0.
    const ConvertCase cases[] = {
        // 1.
        {"money", stMSSQL, dtMoney, "8", "19", "4", dtNumeric, none, "18", "18", "4"},
        {"smallmoney column", stMSSQL, dtSmallMoney, "4", "10", "4", dtNumeric, none, "10", "10", "4"},
        // 2. only without BIGINT
        {"bigint into dialect 1", stMSSQL, dtInt64, none, none, none, dtNumeric, none, "18", "18", "0", {dtInt64}},
        {"unsigned int into dialect 1", stMySQL, dtWord32, "10", none, none, dtNumeric, none, "18", "18", "0", {dtInt64}},
        {"bigint into dialect 3", stMSSQL, dtInt64, "8", none, none, dtInt64, none, "8", none, none},
        {"unsigned int into dialect 3", stMySQL, dtWord32, "10", none, none, dtInt64, none, "10", none, none},
        // 3.
        {"single char", stMSSQL, dtSingleChar, none, none, none, dtChar, none, "1", none, none},
        {"national single char", stMSSQL, dtNSingleChar, "2", none, none, dtChar, none, "1", none, none},
        // 4.
        {"tinytext of MySQL", stMySQL, dtTinyText, none, none, none, dtVarChar, none, "255", none, none},
        {"tinytext of another", stMSSQL, dtTinyText, none, none, none, dtBLOB, "1", none, none, none},
        {"mediumblob", stMySQL, dtMediumBLOB, none, none, none, dtBLOB, "0", none, none, none},
        {"image", stMSSQL, dtImage, none, none, none, dtBLOB, "0", none, none, none},
        {"longtext", stMySQL, dtLongText, none, none, none, dtBLOB, "1", none, none, none},
        {"ntext", stMSSQL, dtNText, none, none, none, dtBLOB, "1", none, none, none},
        // 5.
        {"numeric(38,10)", stMSSQL, dtNumeric, "38", "38", "10", dtNumeric, none, "18", "18", "10"},
        {"decimal(30,4)", stMySQL, dtDecimal, "30", "30", "4", dtDecimal, none, "18", "18", "4"},
        {"decimal(9,2)", stMSSQL, dtDecimal, "5", "9", "2", dtDecimal, none, "9", "9", "2"},
        // nothing
        {"boolean into Firebird 3", stMySQL, dtBoolean, "1", none, none, dtBoolean, none, "1", none, none},
        {"varchar", stMSSQL, dtVarChar, "40", none, none, dtVarChar, none, "40", none, none},
    };
    for (const ConvertCase& c : cases) {
        src->Type = c.source;
        TargetLacks(c.targetLacks);
        // The results are declared inside the loop and the type starts as dtUnknown, so a value
        // the conversion fails to set shows up instead of passing with what the previous case
        // left.
        TKLR_Datatype type = dtUnknown;
        QString subtype, length, precision, scale;
        migrator->ConvertDatatype(-1, c.type, QStringLiteral("C"), QString(), c.length, c.precision, c.scale, otColumn,
                                  false, type, subtype, length, precision, scale);
        // EXPECT instead of ASSERT lets one run show each wrong part of a row, and the remaining
        // rows too; the name of the case tells them apart.
        EXPECT_EQ(type, c.newType) << c.what;
        EXPECT_EQ(subtype, c.newSubtype) << c.what;
        EXPECT_EQ(length, c.newLength) << c.what;
        EXPECT_EQ(precision, c.newPrecision) << c.what;
        EXPECT_EQ(scale, c.newScale) << c.what;
    }
}

// The type decides first and the text second: getdate() becomes CURRENT_TIMESTAMP for a date or
// timestamp type, but stays for dtTime. Letter case does not matter for the texts that are
// recognised, and a quoted 'True' of a VARCHAR is left alone.
TEST_F(FBMigrator, MapsTheDefaultsOfOtherServersAndKeepsThoseOfABooleanThatStays) {
    struct Case {
        TKLR_Datatype type;
        QString from, to;
        // True unless a row says otherwise. The two rows with false expect 1 and 0, because a
        // target without BOOLEAN cannot take the words.
        bool targetHasBoolean = true;
    } cases[] = {
        {dtBoolean, QStringLiteral("True"), QStringLiteral("True")},
        {dtBoolean, QStringLiteral("FALSE"), QStringLiteral("FALSE")},
        {dtBoolean, QStringLiteral("True"), QStringLiteral("1"), false},
        {dtBoolean, QStringLiteral("false"), QStringLiteral("0"), false},
        {dtDateTime, QStringLiteral("getdate()"), QStringLiteral("CURRENT_TIMESTAMP")},
        {dtDate, QStringLiteral("LOCALTIMESTAMP"), QStringLiteral("CURRENT_TIMESTAMP")},
        {dtDateTime, QStringLiteral("SysDate"), QStringLiteral("CURRENT_TIMESTAMP")},
        {dtTimeStamp, QStringLiteral("current_timestamp()"), QStringLiteral("CURRENT_TIMESTAMP")},
        {dtTime, QStringLiteral("GETDATE()"), QStringLiteral("GETDATE()")},
        {dtVarChar, QStringLiteral("'True'"), QStringLiteral("'True'")},
    };
    for (const Case& c : cases) {
        TargetLacks(c.targetHasBoolean ? TKLR_Datatypes{} : TKLR_Datatypes{dtBoolean});
        EXPECT_EQ(migrator->MapDefault(0, c.type, c.from), c.to) << c.from.toStdString();
    }
    // One check after the loop is enough, since the messages of all cases would gather under the
    // same index.
    EXPECT_TRUE(OwnMessages().isEmpty());
}

// The test gives the domains no sizes of their own. Money then comes out as 18,4 and smallmoney as
// 9,4, while the smallmoney column of the conversion table, which brings a precision of 10, keeps
// it.
TEST_F(FBMigrator, MoneyDomainsAndABooleanColumnGetTheirTypesAndSizes) {
    auto* money = Make<TFakeDomain>(QStringLiteral("D_MONEY"));
    money->Datatype = dtMoney;
    auto* small = Make<TFakeDomain>(QStringLiteral("D_SMALL"));
    small->Datatype = dtSmallMoney;
    auto* t = Make<TFakeTable>(QStringLiteral("FLAGS"));
    AddColumn(t, QStringLiteral("ON_OFF"), dtBoolean);
    Run({money, small, t});
    // Stops the test here if an object is missing, because the lines below take the results by
    // position, in the order the objects were passed to Run.
    ASSERT_EQ(results->Count(), 3) << migtest::Joined(Results());
    // Puts the three sizes into one text, so that a failure shows them together: length 18,
    // precision 18 and scale 4 read "18 18,4".
    auto sizes = [](IKLR_Domain* d) { return QStringLiteral("%1 %2,%3").arg(d->GetLength(), d->GetPrecision(), d->GetScale()); };
    EXPECT_EQ(sizes(Result<IKLR_Domain>(0)), QStringLiteral("18 18,4"));
    EXPECT_EQ(sizes(Result<IKLR_Domain>(1)), QStringLiteral("9 9,4"));
    auto* flag = Supports<IKLR_Column>(Result<IKLR_Table>(2)->GetColumns()->Get(0));
    EXPECT_EQ(flag->GetDatatype(), dtBoolean);
    // Index 2 is the place of the table in the list given to Run. A remark about SMALLINT there
    // would mean that the column had been mapped although the target has BOOLEAN.
    EXPECT_EQ(migtest::Joined(Messages(2)).find("SMALLINT"), std::string::npos) << migtest::Joined(Messages(2));
}

// A MySQL table with one TIMESTAMP column and a plain one
TFakeTable* TimestampTable(migtest::MigrationFixture& m, const QString& name) {
    auto* t = m.Make<TFakeTable>(name);
    migtest::MigrationFixture::AddColumn(t, QStringLiteral("ID"));
    // The timestamp has to stay the second column: the trigger test reads the mapped type from
    // column 1 and expects its name in the trigger body.
    auto* ts = migtest::MigrationFixture::AddColumn(t, QStringLiteral("CHANGED"), dtTimeStamp);
    ts->Default = QStringLiteral("current_timestamp()");
    return t;
}

// The timestamp column becomes a plain DATETIME, so triggers have to keep it current. Both cases
// run through the same checks and differ in the number of triggers, their endings and their
// operations.
TEST_F(FBMigrator, AMySQLTimestampGetsOneTriggerWhereTheServerHasMultiActionTriggersElseTwo) {
    struct Case {
        bool multiAction;
        QStringList endings;
        // Runs parallel to endings: entry i holds the operations of the trigger with ending i.
        std::vector<TKLR_TriggerFireOperations> operations;
    } cases[] = {
        {true, {QStringLiteral("TS")}, {{tfoInsert, tfoUpdate}}},
        {false, {QStringLiteral("TSI"), QStringLiteral("TSU")}, {{tfoInsert}, {tfoUpdate}}},
    };
    src->Type = stMySQL;
    for (const Case& c : cases) {
        // In this test the number 1 in the set is the switch for multi-action triggers; an empty
        // set turns them off.
        dst->Options().NumberedFeatures = c.multiAction ? QSet<int>{1} : QSet<int>{};
        // Clears what the previous turn produced. Without this the table of the second turn would
        // not be alone at index 0, where the results and messages are read.
        DestroyListAndItems(results);
        results = new TKLR_InterfaceList(otUnknown);
        messages.clear();
        map.clear();
        TFakeTable* t = TimestampTable(*this, c.multiAction ? QStringLiteral("LOG") : QStringLiteral("OLD_LOG"));
        Run({t});
        const std::string what = c.multiAction ? "multi-action" : "one action a trigger";
        // The table and its triggers: two results with multi-action triggers, three without.
        // ASSERT keeps the loop below from reading past the end.
        ASSERT_EQ(results->Count(), 1 + c.endings.size()) << what << migtest::Joined(Results());
        auto* table = Result<IKLR_Table>(0);
        EXPECT_EQ(Supports<IKLR_Column>(table->GetColumns()->Get(1))->GetDatatype(), dtDateTime) << what;
        for (int i = 0; i < c.endings.size(); ++i) {
            auto* trigger = Result<IKLR_Trigger>(i + 1);
            ASSERT_NE(trigger, nullptr) << what;
            EXPECT_TRUE(trigger->GetName().endsWith(c.endings[i])) << what << trigger->GetName().toStdString();
            // Catches a suffix added twice: with the ending TSI, a name ending in TSTSI fails,
            // though it would pass the check above.
            EXPECT_FALSE(trigger->GetName().endsWith(QStringLiteral("TS") + c.endings[i])) << what;
            EXPECT_EQ(trigger->GetFireTiming(), TKLR_TriggerFireTiming{tftBefore}) << what;
            EXPECT_EQ(trigger->GetFireOperations(), c.operations[size_t(i)]) << what;
            // Compares pointers, so the trigger has to belong to the new table of the target and
            // not merely to one of the same name.
            EXPECT_EQ(trigger->GetRelation(), Supports<IKLR_Relation>(table)) << what;
            EXPECT_EQ(trigger->GetSource(), QStringLiteral("BEGIN\r\n  NEW.CHANGED = CURRENT_TIMESTAMP;\r\nEND")) << what;
        }
        // The leading "1 " is the level that Warnings filters by. The message is filed under the
        // source table, at index 0, and not under a trigger.
        EXPECT_TRUE(Messages(0).contains(QStringLiteral("1 Datatype \"%1\" mapped to DATETIME, trigger(s) for updating created.")
                                             .arg(Display(dtTimeStamp))))
            << migtest::Joined(Messages(0));
    }
}

// With a limit of 12 the name is cut to 11 characters, which leaves room for one more letter. The
// long table name fills all of them, so the TS ending is cut away too.
TEST_F(FBMigrator, TheTimestampTriggerNamesAreCutToOneLessThanTheLimitBeforeTheirLetter) {
    src->Type = stMySQL;
    dst->Options().MaxIdentifierLength = 12;
    dst->Options().NumberedFeatures = {1};
    Run({TimestampTable(*this, QStringLiteral("A_RATHER_LONG_TABLE_NAME"))});
    // One table and one trigger, because feature 1 is set.
    ASSERT_EQ(results->Count(), 2) << migtest::Joined(Results());
    const QString name = Result<IKLR_Trigger>(1)->GetName();
    EXPECT_EQ(name.size(), 11) << name.toStdString();
    EXPECT_TRUE(name.startsWith(QLatin1String("A_RATHER_LO"))) << name.toStdString();
}

// A target without enumerations gets a check constraint for each such column. A column that allows
// NULL needs the second condition on its own lines, while the NOT NULL column gets the plain list.
// The quote in it's is doubled to make a valid SQL literal.
TEST_F(FBMigrator, EnumerationColumnsGetTheirChecksWithTheNullCaseOnLinesOfTheirOwn) {
    src->Type = stMySQL;
    dst->Options().UnsupportedDatatypes = {dtEnum};
    auto* t = Make<TFakeTable>(QStringLiteral("PETS"));
    auto* kind = AddColumn(t, QStringLiteral("KIND"), dtEnum);
    kind->SetEnumValues(KStringList(QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    auto* size = AddColumn(t, QStringLiteral("SIZE"), dtEnum);
    size->SetEnumValues(KStringList(QStringList{QStringLiteral("it's"), QStringLiteral("big")}));
    size->NotNull = true;
    Run({t});
    QStringList checks;
    // The constraints are results of their own beside the table, so they are picked out by
    // interface. Their order is that of the columns, which the comparison below relies on.
    for (int i = 0; i < results->Count(); ++i)
        if (auto* check = Supports<IKLR_CheckConstraint>(results->Get(i))) checks << check->GetCheckSource();
    EXPECT_EQ(checks, (QStringList{QStringLiteral("  KIND IN ('a', 'b')\r\nOR\r\n  KIND IS NULL"),
                                   QStringLiteral("SIZE IN ('it''s', 'big')")}));
}

// Two Firebird schemas of the fake module: the module attributes go across
class FBToFB : public famfake::SameFamilyT<FBMigrator, fbfake::TFBSchema, fbfake::TFBFactory, fbfake::TFBColumn> {};

// Only the character set is passed for each column; the collation and the array bounds expected
// below come with the helper. UTF8 is known to the target and is carried over, WIN1252 is not.
TEST_F(FBToFB, ColumnsCarryTheirCharactersetCollationAndArrayAndBooleansStay) {
    auto* t = Make<TFakeTable>(QStringLiteral("NOTES"));
    t->SetSchema(from);
    AddModuleColumn(t, QStringLiteral("KNOWN"), dtVarChar, QStringLiteral("UTF8"));
    AddModuleColumn(t, QStringLiteral("OLD"), dtVarChar, QStringLiteral("WIN1252"));
    AddModuleColumn(t, QStringLiteral("FLAG"), dtBoolean, QString());
    RunFamily({t});
    auto* table = Result<IKLR_Table>(0);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetColumns()->Count(), 3);
    auto* known = Supports<IKLR_FBColumn>(table->GetColumns()->Get(0));
    auto* old = Supports<IKLR_FBColumn>(table->GetColumns()->Get(1));
    auto* flag = Supports<IKLR_FBColumn>(table->GetColumns()->Get(2));
    ASSERT_TRUE(known && old && flag);
    EXPECT_EQ(known->GetCharacterSet(), QStringLiteral("UTF8"));
    EXPECT_EQ(known->GetCollation(), QStringLiteral("UTF8_C"));
    // An unavailable character set is left empty, so the database default applies, and its
    // collation goes with it because a collation belongs to one character set. The array bounds do
    // not depend on either and stay.
    EXPECT_EQ(old->GetCharacterSet(), QString());
    EXPECT_EQ(old->GetCollation(), QString());
    EXPECT_EQ(old->GetArrayDefinition(), QStringLiteral("[1:3]"));
    EXPECT_EQ(flag->GetDatatype(), dtBoolean);
    // Exactly one warning is expected, so neither the known character set nor the BOOLEAN column
    // without one may add another.
    EXPECT_EQ(Warnings(0), QStringList{QStringLiteral(
                               "1 Characterset \"WIN1252\" not available - defaulting to database default characterset (UTF8).")})
        << migtest::Joined(Messages(0));
}

TEST_F(FBToFB, DomainsCarryTheirModuleAttributesAndTriggersTheirPositionAndState) {
    auto* d = Make<fbfake::TFBDomain>(QStringLiteral("NAMES"));
    d->SetSchema(from);
    d->Datatype = dtBLOB;
    d->Subtype = QStringLiteral("1");
    d->CharacterSet = QStringLiteral("UTF8");
    d->Collation = QStringLiteral("UNICODE_CI");
    d->ArrayDefinition = QStringLiteral("[0:1]");
    d->SegmentLength = 512;
    auto* t = Make<TFakeTable>(QStringLiteral("T"));
    t->SetSchema(from);
    AddColumn(t, QStringLiteral("ID"));
    auto* trigger = MakePart<fbfake::TFBTrigger>(t, QStringLiteral("T_BI"));
    trigger->SetSchema(from);
    trigger->Position = 7;
    trigger->Active = false;
    // The table itself is not in the list; it is there only as the relation the trigger hangs on.
    RunFamily({d, trigger});
    auto* domain = Supports<IKLR_FBDomain>(results->Get(0));
    ASSERT_NE(domain, nullptr) << migtest::Joined(Results());
    EXPECT_EQ(domain->GetCharacterSet(), QStringLiteral("UTF8"));
    EXPECT_EQ(domain->GetCollation(), QStringLiteral("UNICODE_CI"));
    EXPECT_EQ(domain->GetArrayDefinition(), QStringLiteral("[0:1]"));
    EXPECT_EQ(domain->GetSegmentLength(), 512);
    EXPECT_EQ(domain->GetSubtype(), QStringLiteral("1"));
    IKLR_FBTrigger* made = nullptr;
    // Takes the first result that is a Firebird trigger instead of relying on its place in the
    // list.
    for (int i = 0; i < results->Count(); ++i)
        if (!made) made = Supports<IKLR_FBTrigger>(results->Get(i));
    ASSERT_NE(made, nullptr) << migtest::Joined(Results());
    EXPECT_EQ(made->GetPosition(), 7);
    EXPECT_FALSE(made->GetActive());
}

TEST_F(FBToFB, AnInterBaseFakeTargetTakesNoFirebirdAttributes) {
    // The same fake classes but the target an InterBase schema type: no module attributes
    to->Type = stInterBase;
    auto* t = Make<TFakeTable>(QStringLiteral("NOTES"));
    t->SetSchema(from);
    AddModuleColumn(t, QStringLiteral("OLD"), dtVarChar, QStringLiteral("WIN1252"));
    RunFamily({t});
    // The new column still supports the Firebird interface. The empty array definition therefore
    // shows that the type of the target schema decides, not the interface its objects offer.
    auto* old = Supports<IKLR_FBColumn>(Result<IKLR_Table>(0)->GetColumns()->Get(0));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->GetArrayDefinition(), QString());
    // The character set is not looked at either, so WIN1252 brings no warning here.
    EXPECT_TRUE(Warnings(0).isEmpty()) << migtest::Joined(Messages(0));
}

}  // namespace

// A MySQL select's backquoted names are handed to the target's quoting; strings and comments keep
// their text, backquotes in them included
TEST(SmBackquoted, NamesAreRequotedAndStringsAndCommentsStayAsTheyAre) {
    // Plays the target's quoting: a lower-case ASCII name is written in upper case without quotes,
    // and other names, such as those with a blank or an umlaut, are quoted as they are.
    const auto delimited = [](const QString& name) {
        const bool plain = QRegularExpression(QStringLiteral("^[a-z_][a-z0-9_$]*$")).match(name).hasMatch();
        // replace changes the string in place, hence the copy of the const name. A double quote
        // inside is doubled: say "hi" becomes "say ""hi""".
        return plain ? name.toUpper() : QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    };
    struct Case {
        const char* in;
        const char* out;
    };
    // A doubled backquote inside a name is one backquote. A backslash keeps a string open past the
    // next quote. In MySQL two dashes start a comment only before white space, so after `a`--1 the
    // table name is still requoted. A name that is never closed leaves the text as it was.
    const Case cases[] = {
        {"select `o`.`id` AS `id` from `orders` `o`", "select O.ID AS ID from ORDERS O"},
        {"select `o`.`Größe x` AS `g` from `t` `o`", "select O.\"Größe x\" AS G from T O"},
        {"select `a``b`, `say \"hi\"` from `t`", "select \"a`b\", \"say \"\"hi\"\"\" from T"},
        {"select 'x`y', 'it''s `n`', 'a\\'`b`' from `t`", "select 'x`y', 'it''s `n`', 'a\\'`b`' from T"},
        {"select \"q`r\" from `t`", "select \"q`r\" from T"},
        {"select `a` /* `b` */ from `t` -- `c`\nwhere `d` # `e`", "select A /* `b` */ from T -- `c`\nwhere D # `e`"},
        {"select `a`--1 from `t`", "select A--1 from T"},
        {"select `open", "select `open"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SmBackquotedToTarget(QString::fromUtf8(c.in), delimited).toStdString(), std::string(c.out)) << c.in;
}
