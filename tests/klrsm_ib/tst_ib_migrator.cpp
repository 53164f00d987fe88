// The migrator towards InterBase on fake schemas: its datatype map, the conversion of sizes step
// by step, the defaults, the TIMESTAMP emulation by triggers, the check of an enumeration column,
// the money and 64-bit domains and the module attributes between two InterBase schemas.
#include <gtest/gtest.h>

#include "IBFakes.h"
#include "FamilyFixtures.h"
#include "MigrationFixture.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uSchemaMigrationIB.h"

namespace {

using namespace fake;

// Tests reach the migrator in two ways. Some call its methods directly and read warnings through
// OwnMessages(); others build fake objects, call Run() and read results and Messages(0). The
// source starts as stMSSQL, so a test of MySQL behaviour has to change src->Type before it calls
// the migrator.
class IBMigrator : public migtest::MigrationFixture {
protected:
    IBMigrator() {
        migrator = std::make_unique<TInterBaseSchemaMigrator>();
        src->Type = stMSSQL;
        dst->Type = stInterBase;
        // The direct calls to MapDatatype, ConvertDatatype and MapDefault happen without a Run(),
        // so both schemas have to be in place from construction.
        migrator->SourceSchema = src;
        migrator->TargetSchema = dst;
    }
    // The messages the migrator's own array holds for index 0 (before any run)
    QStringList OwnMessages() {
        // A slot that was reset holds null; the loop condition tests it first, so a null slot
        // reads as an empty list. The tests rely on this when they reset slot 0 to start afresh.
        QStringList out;
        const auto& entry = (*migrator->Messages)[0];
        for (int i = 0; entry && i < entry->Count(); ++i) out << entry->Strings(i);
        return out;
    }
    // The text is looked up through src, so call this after src->Type is set; a name taken earlier
    // could belong to another server's vocabulary.
    QString Display(TKLR_Datatype t) { return KLR_DatatypeToString(t, src, 0); }
};

// One row covers a set of source types that share a target type and a warning. With
// targetHasBoolean false, dtBoolean is listed as unsupported in the target, which turns the
// expected result from dtBoolean into dtInt16.
struct MapCase {
    TKLR_SchemaType source;
    TKLR_Datatypes types;
    TKLR_Datatype expected;
    const char* mappedTo;  // the end of the warning; nullptr: none
    bool targetHasBoolean = true;
};

// Each type is mapped twice, first silently and then with reporting. The result must be the same
// both times, and the last argument alone decides whether a warning is written.
TEST_F(IBMigrator, MapsEveryDatatypeOfItsTableWithTheWarningsOnlyWhenReporting) {
    const MapCase cases[] = {
        {stMySQL, {dtTinyText}, dtVarChar, "VARCHAR."},
        {stMSSQL, {dtTinyText}, dtBLOB, "BLOB."},
        {stMySQL, {dtTimeStamp}, dtDateTime, "DATETIME, triggers for updating created."},
        {stMSSQL, {dtTimeStamp}, dtTimeStamp, nullptr},
        {stMSSQL, {dtInt64, dtWord32}, dtNumeric, "NUMERIC."},
        {stMSSQL, {dtBoolean}, dtBoolean, nullptr},
        {stMSSQL, {dtBoolean}, dtInt16, "SMALLINT.", false},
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
    };
    // The set is walked by trying the ordinals 0 to 63 and skipping those it does not contain. A
    // datatype with an ordinal of 64 or more would be passed over without a failure.
    for (const MapCase& c : cases)
        for (int t = 0; t < 64; ++t) {
            const auto type = TKLR_Datatype(t);
            if (!c.types.Contains(type)) continue;
            src->Type = c.source;
            // Set anew for each type because dst is shared by all rows; otherwise the row without
            // Boolean would leave dtBoolean unsupported for the rows after it.
            dst->Options().UnsupportedDatatypes = c.targetHasBoolean ? TKLR_Datatypes{} : TKLR_Datatypes{dtBoolean};
            (*migrator->Messages)[0].reset();
            const std::string what = QStringLiteral("%1 from %2").arg(Display(type)).arg(int(c.source)).toStdString();
            // The silent call has to come first: the slot was just reset, so the emptiness check
            // that follows speaks for this call alone.
            EXPECT_EQ(migrator->MapDatatype(0, type, QString(), false), c.expected) << what;
            EXPECT_TRUE(OwnMessages().isEmpty()) << what;
            EXPECT_EQ(migrator->MapDatatype(0, type, QString(), true), c.expected) << what;
            // For dtInt8 this gives the source's display name in quotes, followed by "mapped to
            // SMALLINT."; a row with nullptr expects an empty list.
            const QStringList expected =
                c.mappedTo ? QStringList{QStringLiteral("Datatype \"%1\" mapped to %2").arg(Display(type), QLatin1String(c.mappedTo))}
                           : QStringList{};
            // The whole list is compared, so a warning written twice fails as well as a missing
            // one.
            EXPECT_EQ(OwnMessages(), expected) << what;
        }
    // The display name is the source server's
    src->Type = stMySQL;
    (*migrator->Messages)[0].reset();
    migrator->MapDatatype(0, dtTinyText, QString(), true);
    EXPECT_EQ(OwnMessages(), QStringList{QStringLiteral("Datatype \"%1\" mapped to VARCHAR.").arg(Display(dtTinyText))});
    // Without this, an empty display name would go unnoticed, since the expected text above is
    // built from the same Display() call.
    EXPECT_FALSE(Display(dtTinyText).isEmpty());
}

// Reporting is on and the source is the fixture's stMSSQL. A type without a rule must come back
// unchanged and leave no warning.
TEST_F(IBMigrator, KeepsTheTypesItHasNoRuleFor) {
    for (TKLR_Datatype t : {dtInt16, dtInt32, dtFloat32, dtDouble, dtDate, dtTime, dtDateTime, dtChar, dtVarChar, dtBLOB,
                            dtDecimal, dtNumeric, dtGUID}) {
        EXPECT_EQ(migrator->MapDatatype(0, t, QString(), true), t) << int(t);
    }
    // One check after the loop is enough, because the slot is not reset between the types.
    EXPECT_TRUE(OwnMessages().isEmpty());
}

// Sizes travel as text, so a missing one is a null QString, not a zero. QString compares null and
// empty as equal, so these cases do not tell the two apart.
struct ConvertCase {
    const char* what;
    TKLR_SchemaType source;
    TKLR_Datatype type;
    QString subtype, length, precision, scale;
    TKLR_Datatype newType;
    QString newSubtype, newLength, newPrecision, newScale;
};

// The numbers in the table are the steps of the conversion. In the last step precision is capped
// at 18 and the scale is then held to the precision: 38,10 becomes 18,10, but 38,20 becomes 18,18.
// A missing or non-numeric precision becomes 18. Length follows precision, so decimal(9,2) with
// length 5 ends with length 9.
TEST_F(IBMigrator, ConvertsTheSizesStepByStep) {
    const QString none;
    const ConvertCase cases[] = {
        // 2. before 1.: 64-bit integers always
        {"bigint", stMSSQL, dtInt64, none, none, none, none, dtNumeric, none, "18", "18", "0"},
        {"unsigned int", stMySQL, dtWord32, none, "10", none, none, dtNumeric, none, "18", "18", "0"},
        // 1.
        {"money", stMSSQL, dtMoney, none, "8", "19", "4", dtNumeric, none, "18", "18", "4"},
        {"smallmoney column", stMSSQL, dtSmallMoney, none, "4", "10", "4", dtNumeric, none, "10", "10", "4"},
        // 3.
        {"single char", stMSSQL, dtSingleChar, none, none, none, none, dtChar, none, "1", none, none},
        {"national single char", stMSSQL, dtNSingleChar, none, "2", none, none, dtChar, none, "1", none, none},
        // 4.
        {"tinytext of MySQL", stMySQL, dtTinyText, none, none, none, none, dtVarChar, none, "255", none, none},
        {"tinytext of another", stMSSQL, dtTinyText, none, none, none, none, dtBLOB, "1", none, none, none},
        {"tinyblob", stMySQL, dtTinyBLOB, none, none, none, none, dtBLOB, "0", none, none, none},
        {"image", stMSSQL, dtImage, "x", none, none, none, dtBLOB, "0", none, none, none},
        {"longblob", stMySQL, dtLongBLOB, none, none, none, none, dtBLOB, "0", none, none, none},
        {"text", stMSSQL, dtText, none, none, none, none, dtBLOB, "1", none, none, none},
        {"ntext", stMSSQL, dtNText, none, none, none, none, dtBLOB, "1", none, none, none},
        {"mediumtext", stMySQL, dtMediumText, none, none, none, none, dtBLOB, "1", none, none, none},
        // 5.
        {"numeric(38,10)", stMSSQL, dtNumeric, none, "38", "38", "10", dtNumeric, none, "18", "18", "10"},
        {"numeric(38,20): the scale follows the precision", stMSSQL, dtNumeric, none, "38", "38", "20", dtNumeric, none,
         "18", "18", "18"},
        {"decimal(9,2)", stMSSQL, dtDecimal, none, "5", "9", "2", dtDecimal, none, "9", "9", "2"},
        {"decimal without precision", stODBC, dtDecimal, none, none, none, "2", dtDecimal, none, "18", "18", "2"},
        {"numeric with a precision that is no number", stADO, dtNumeric, none, none, "n/a", none, dtNumeric, none, "18",
         "18", none},
        // nothing
        {"integer", stMSSQL, dtInt32, "s", "4", none, none, dtInt32, "s", "4", none, none},
        {"varchar", stMSSQL, dtVarChar, none, "40", none, none, dtVarChar, none, "40", none, none},
    };
    for (const ConvertCase& c : cases) {
        src->Type = c.source;
        // The outputs are declared inside the loop, so each case starts from dtUnknown and null
        // strings and cannot pass on values left by the case before.
        TKLR_Datatype type = dtUnknown;
        QString subtype, length, precision, scale;
        // otColumn marks the sizes as those of a column. A smallmoney column that comes with
        // precision 10 keeps it, while the domain test further down sets no precision and expects
        // 9.
        migrator->ConvertDatatype(-1, c.type, QStringLiteral("C"), c.subtype, c.length, c.precision, c.scale, otColumn, false,
                                  type, subtype, length, precision, scale);
        EXPECT_EQ(type, c.newType) << c.what;
        EXPECT_EQ(subtype, c.newSubtype) << c.what;
        EXPECT_EQ(length, c.newLength) << c.what;
        EXPECT_EQ(precision, c.newPrecision) << c.what;
        EXPECT_EQ(scale, c.newScale) << c.what;
    }
}

// Type and text together decide. now() is rewritten for dtDateTime but left alone for dtInt32, and
// GETDATE() is left alone for dtTime. Letter case does not matter, as SysDate and True show, and a
// quoted 'True' of a VARCHAR is an ordinary string that must survive. An empty default stays
// empty.
TEST_F(IBMigrator, MapsTheDefaultsOfOtherServers) {
    struct Case {
        TKLR_Datatype type;
        QString from, to;
    } cases[] = {
        {dtBoolean, QStringLiteral("True"), QStringLiteral("1")},
        {dtBoolean, QStringLiteral("false"), QStringLiteral("0")},
        {dtBoolean, QStringLiteral("1"), QStringLiteral("1")},
        {dtDateTime, QStringLiteral("getdate()"), QStringLiteral("CURRENT_TIMESTAMP")},
        {dtDate, QStringLiteral("LOCALTIMESTAMP"), QStringLiteral("CURRENT_TIMESTAMP")},
        {dtDateTime, QStringLiteral("SysDate"), QStringLiteral("CURRENT_TIMESTAMP")},
        {dtDateTime, QStringLiteral("current_timestamp()"), QStringLiteral("CURRENT_TIMESTAMP")},
        {dtTimeStamp, QStringLiteral("current_timestamp()"), QStringLiteral("CURRENT_TIMESTAMP")},
        {dtDateTime, QStringLiteral("now()"), QStringLiteral("CURRENT_TIMESTAMP")},
        {dtInt32, QStringLiteral("now()"), QStringLiteral("now()")},
        {dtVarChar, QStringLiteral("'True'"), QStringLiteral("'True'")},
        {dtTime, QStringLiteral("GETDATE()"), QStringLiteral("GETDATE()")},
        {dtDateTime, QString(), QString()},
    };
    // The Boolean texts become numbers where the column becomes SMALLINT
    dst->Options().UnsupportedDatatypes = {dtBoolean};
    for (const Case& c : cases) EXPECT_EQ(migrator->MapDefault(0, c.type, c.from), c.to) << c.from.toStdString();
    // and stay where it stays BOOLEAN
    dst->Options().UnsupportedDatatypes = {};
    // The same text that gave 1 above now passes through, because the target option, not the
    // source, controls the Boolean rewrite.
    EXPECT_EQ(migrator->MapDefault(0, dtBoolean, QStringLiteral("True")), QStringLiteral("True"));
    EXPECT_EQ(migrator->MapDefault(0, dtBoolean, QStringLiteral("false")), QStringLiteral("false"));
    // Rewriting a default is silent, unlike mapping a datatype; no call in this test may leave a
    // message in slot 0.
    EXPECT_TRUE(OwnMessages().isEmpty());
}

// A MySQL table with one TIMESTAMP column and a plain one
TFakeTable* TimestampTable(IBMigrator& f, migtest::MigrationFixture& m, const QString& name) {
    (void)f;
    auto* t = m.Make<TFakeTable>(name);
    // ID goes first, which puts CHANGED at index 1, where the trigger test looks it up.
    migtest::MigrationFixture::AddColumn(t, QStringLiteral("ID"));
    auto* ts = migtest::MigrationFixture::AddColumn(t, QStringLiteral("CHANGED"), dtTimeStamp);
    // This is the spelling with parentheses, which the migration is expected to turn into
    // CURRENT_TIMESTAMP.
    ts->Default = QStringLiteral("current_timestamp()");
    return t;
}

// A single source table yields three results in a fixed order: the table, the insert trigger, the
// update trigger. The column itself becomes dtDateTime, and the triggers take over the automatic
// update that MySQL performs for it.
TEST_F(IBMigrator, AMySQLTimestampColumnGetsAnInsertAndAnUpdateTrigger) {
    src->Type = stMySQL;
    TFakeTable* t = TimestampTable(*this, *this, QStringLiteral("LOG"));
    Run({t});
    // A wrong count ends the test here, before the lookups by index below.
    ASSERT_EQ(results->Count(), 3) << migtest::Joined(Results());
    auto* table = Result<IKLR_Table>(0);
    ASSERT_NE(table, nullptr);
    auto* changed = Supports<IKLR_Column>(table->GetColumns()->Get(1));
    EXPECT_EQ(changed->GetDatatype(), dtDateTime);
    EXPECT_EQ(changed->GetDefault(), QStringLiteral("CURRENT_TIMESTAMP"));
    const TKLR_TriggerFireOperations operations[] = {{tfoInsert}, {tfoUpdate}};
    const char* endings[] = {"TSI", "TSU"};
    for (int i = 0; i < 2; ++i) {
        // Index 0 is the table, so the triggers sit at 1 and 2 and pair with operations[0] and
        // operations[1].
        auto* trigger = Result<IKLR_Trigger>(i + 1);
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->GetName().endsWith(QLatin1String(endings[i]))) << trigger->GetName().toStdString();
        EXPECT_EQ(trigger->GetFireTiming(), TKLR_TriggerFireTiming{tftBefore});
        EXPECT_EQ(trigger->GetFireOperations(), operations[i]);
        // The trigger has to hang on the migrated table. The table is converted to IKLR_Relation
        // first, so that both sides are pointers to the same interface.
        EXPECT_EQ(trigger->GetRelation(), Supports<IKLR_Relation>(table));
        // Both triggers share this body. It assigns without looking at the old value, so a value
        // given in the insert or update is overwritten too. The line ends are CR LF.
        EXPECT_EQ(trigger->GetSource(), QStringLiteral("BEGIN\r\n  NEW.CHANGED = CURRENT_TIMESTAMP;\r\nEND"));
    }
    EXPECT_EQ(Result<IKLR_Trigger>(1)->GetName().chopped(1), Result<IKLR_Trigger>(2)->GetName().chopped(1));
    EXPECT_TRUE(Messages(0).contains(QStringLiteral("1 Datatype \"%1\" mapped to DATETIME, triggers for updating created.")
                                         .arg(Display(dtTimeStamp))))
        << migtest::Joined(Messages(0));
}

TEST_F(IBMigrator, TheTimestampTriggerNamesAreCutToOneLessThanTheLimitBeforeTheirLetter) {
    src->Type = stMySQL;
    dst->Options().MaxIdentifierLength = 12;
    TFakeTable* t = TimestampTable(*this, *this, QStringLiteral("A_RATHER_LONG_TABLE_NAME"));
    Run({t});
    ASSERT_EQ(results->Count(), 3) << migtest::Joined(Results());
    for (int i = 1; i <= 2; ++i) {
        const QString name = Result<IKLR_Trigger>(i)->GetName();
        EXPECT_EQ(name.size(), 12) << name.toStdString();
        EXPECT_TRUE(name.startsWith(QLatin1String("A_RATHER_LO"))) << name.toStdString();
    }
    EXPECT_TRUE(Result<IKLR_Trigger>(1)->GetName().endsWith(QLatin1Char('I')));
    EXPECT_TRUE(Result<IKLR_Trigger>(2)->GetName().endsWith(QLatin1Char('U')));
}

// The source type is left at stMSSQL, where dtTimeStamp maps to itself, so the table is the sole
// result even though the column has the same type and default as in the MySQL case.
TEST_F(IBMigrator, ATimestampOfAnotherServerStaysAColumnWithoutTriggers) {
    TFakeTable* t = TimestampTable(*this, *this, QStringLiteral("LOG"));
    Run({t});
    EXPECT_EQ(results->Count(), 1) << migtest::Joined(Results());
}

// The nullable KIND gets a second branch that admits NULL, with CR LF around the OR; SIZE is
// NotNull and gets the plain IN list on one line. The quote in it's must be doubled to 'it''s' to
// stay inside its SQL literal.
TEST_F(IBMigrator, AnEnumerationColumnGetsItsCheckWithTheNullCaseOnLinesOfItsOwn) {
    src->Type = stMySQL;
    // The column has to lose its enumeration type for the check to replace it, so the target is
    // told that it lacks dtEnum.
    dst->Options().UnsupportedDatatypes = {dtEnum};
    auto* t = Make<TFakeTable>(QStringLiteral("PETS"));
    auto* kind = AddColumn(t, QStringLiteral("KIND"), dtEnum);
    kind->SetEnumValues(KStringList(QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    auto* size = AddColumn(t, QStringLiteral("SIZE"), dtEnum);
    size->SetEnumValues(KStringList(QStringList{QStringLiteral("it's"), QStringLiteral("big")}));
    size->NotNull = true;
    Run({t});
    QStringList checks;
    // The checks are found by their interface, not by position, but their order still counts: KIND
    // was added before SIZE.
    for (int i = 0; i < results->Count(); ++i)
        if (auto* check = Supports<IKLR_CheckConstraint>(results->Get(i))) checks << check->GetCheckSource();
    EXPECT_EQ(checks, (QStringList{QStringLiteral("  KIND IN ('a', 'b')\r\nOR\r\n  KIND IS NULL"),
                                   QStringLiteral("SIZE IN ('it''s', 'big')")}));
}

// The same limits as in the direct conversion test, here through a full Run(). PRICE goes from
// 19,4 to 18,4, FEE stays 10,4, RATE goes from 38,10 to 18,10 and TINY from 38,20 to 18,18.
TEST_F(IBMigrator, MoneyAndLargeNumericColumnsGetTheirPrecisions) {
    auto* t = Make<TFakeTable>(QStringLiteral("PRICES"));
    auto add = [&](const char* name, TKLR_Datatype type, const char* precision, const char* scale) {
        auto* c = AddColumn(t, QLatin1String(name), type);
        c->Precision = QLatin1String(precision);
        // Length starts equal to the precision and must end equal to the converted one, which the
        // value in parentheses below shows.
        c->Length = QLatin1String(precision);
        c->Scale = QLatin1String(scale);
    };
    add("PRICE", dtMoney, "19", "4");
    add("FEE", dtSmallMoney, "10", "4");
    add("RATE", dtNumeric, "38", "10");
    add("TINY", dtNumeric, "38", "20");
    Run({t});
    auto* table = Result<IKLR_Table>(0);
    ASSERT_NE(table, nullptr);
    QStringList sizes;
    for (int i = 0; i < table->GetColumns()->Count(); ++i) {
        auto* c = Supports<IKLR_Column>(table->GetColumns()->Get(i));
        sizes << QStringLiteral("%1 %2 %3,%4 (%5)").arg(c->GetName()).arg(int(c->GetDatatype())).arg(c->GetPrecision(),
                                                                                                    c->GetScale(), c->GetLength());
    }
    // The type is compared by its ordinal, so the money columns must have turned into dtNumeric as
    // well.
    const QString numeric = QString::number(int(dtNumeric));
    EXPECT_EQ(sizes, (QStringList{QStringLiteral("PRICE %1 18,4 (18)").arg(numeric), QStringLiteral("FEE %1 10,4 (10)").arg(numeric),
                                  QStringLiteral("RATE %1 18,10 (18)").arg(numeric),
                                  QStringLiteral("TINY %1 18,18 (18)").arg(numeric)}));
    const QStringList messages = Messages(0);
    // RATE loses precision but its scale of 10 still fits into 18, so a scale message for it would
    // be wrong; TINY's 20 does not fit and has to be reported.
    EXPECT_TRUE(messages.contains(QStringLiteral("1 Precision for column \"RATE\" has changed."))) << migtest::Joined(messages);
    EXPECT_TRUE(messages.contains(QStringLiteral("1 Scale for column \"TINY\" has changed."))) << migtest::Joined(messages);
    EXPECT_FALSE(messages.contains(QStringLiteral("1 Scale for column \"RATE\" has changed."))) << migtest::Joined(messages);
}

// The domains come without length, precision or scale, so the expected sizes follow from the
// datatype alone: 18,4 for money, 9,4 for smallmoney and 18,0 for a 64-bit integer.
TEST_F(IBMigrator, MoneyAndBigIntegerDomainsGetTheirSizes) {
    struct Case {
        TKLR_Datatype type;
        QString subtype, length, precision, scale;
    } cases[] = {
        {dtMoney, QString(), QStringLiteral("18"), QStringLiteral("18"), QStringLiteral("4")},
        {dtSmallMoney, QString(), QStringLiteral("9"), QStringLiteral("9"), QStringLiteral("4")},
        {dtInt64, QString(), QStringLiteral("18"), QStringLiteral("18"), QStringLiteral("0")},
        {dtImage, QStringLiteral("0"), QString(), QString(), QString()},
        {dtNText, QStringLiteral("1"), QString(), QString(), QString()},
    };
    std::vector<IKLR_BaseInterface*> domains;
    for (const Case& c : cases) {
        auto* d = Make<TFakeDomain>(QStringLiteral("D%1").arg(int(c.type)));
        d->Datatype = c.type;
        // A subtype that the BLOB cases must replace, with 0 for dtImage and 1 for dtNText.
        d->Subtype = QStringLiteral("7");
        domains.push_back(d);
    }
    // The domains are listed by hand, so a new case has to be added here too; otherwise the count
    // check below fails.
    Run({domains[0], domains[1], domains[2], domains[3], domains[4]});
    ASSERT_EQ(results->Count(), int(std::size(cases)));
    for (int i = 0; i < results->Count(); ++i) {
        auto* d = Result<IKLR_Domain>(i);
        // Results are paired with cases by index, which needs the migrator to keep the order of
        // the input.
        const Case& c = cases[i];
        const std::string what = d->GetName().toStdString();
        // An empty subtype in a case means "not checked": the number types say nothing here about
        // what becomes of the 7.
        if (!c.subtype.isEmpty()) {
            EXPECT_EQ(d->GetSubtype(), c.subtype) << what;
        }
        EXPECT_EQ(d->GetLength(), c.length) << what;
        EXPECT_EQ(d->GetPrecision(), c.precision) << what;
        EXPECT_EQ(d->GetScale(), c.scale) << what;
    }
}

// Two InterBase schemas of the fake module: the module attributes go across
class IBToIB : public famfake::SameFamilyT<IBMigrator, ibfake::TIBSchema, ibfake::TIBFactory, ibfake::TIBColumn> {};

// UTF8 is known to the target and travels with its collation. WIN1252 is not, so the character set
// is emptied together with the collation, which would mean nothing without it. The array bounds do
// not depend on the character set and survive in both columns.
TEST_F(IBToIB, ACharactersetTheTargetLacksIsLeftToTheDatabaseDefaultWithAWarning) {
    auto* t = Make<TFakeTable>(QStringLiteral("NOTES"));
    t->SetSchema(from);
    // The call names no collation or array bounds; the UTF8_C and [1:3] expected below come with
    // the column that the helper makes.
    AddModuleColumn(t, QStringLiteral("KNOWN"), dtVarChar, QStringLiteral("UTF8"));
    AddModuleColumn(t, QStringLiteral("OLD"), dtVarChar, QStringLiteral("WIN1252"));
    RunFamily({t});
    auto* table = Result<IKLR_Table>(0);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetColumns()->Count(), 2);
    auto* known = Supports<IKLR_IBColumn>(table->GetColumns()->Get(0));
    auto* old = Supports<IKLR_IBColumn>(table->GetColumns()->Get(1));
    ASSERT_NE(known, nullptr);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(known->GetCharacterSet(), QStringLiteral("UTF8"));
    EXPECT_EQ(known->GetCollation(), QStringLiteral("UTF8_C"));
    EXPECT_EQ(old->GetCharacterSet(), QString());
    EXPECT_EQ(old->GetCollation(), QString());
    EXPECT_EQ(known->GetArrayDefinition(), QStringLiteral("[1:3]"));
    EXPECT_EQ(old->GetArrayDefinition(), QStringLiteral("[1:3]"));
    // The warning names both the character set that was dropped and the database default that
    // takes its place.
    EXPECT_TRUE(Messages(0).contains(
        QStringLiteral("1 Characterset \"WIN1252\" not available - defaulting to database default characterset (UTF8).")))
        << migtest::Joined(Messages(0));
}

// A domain follows the same rule as a column: its unknown character set is emptied with a warning,
// while array bounds, segment length and BLOB subtype go across unchanged.
TEST_F(IBToIB, DomainsCarryTheirModuleAttributesAndTriggersTheirPosition) {
    auto* d = Make<ibfake::TIBDomain>(QStringLiteral("NAMES"));
    d->SetSchema(from);
    d->Datatype = dtBLOB;
    d->Subtype = QStringLiteral("1");
    d->CharacterSet = QStringLiteral("NONE_HERE");
    d->Collation = QStringLiteral("X");
    d->ArrayDefinition = QStringLiteral("[0:1]");
    d->SegmentLength = 512;
    auto* t = Make<TFakeTable>(QStringLiteral("T"));
    t->SetSchema(from);
    AddColumn(t, QStringLiteral("ID"));
    // The trigger is made as a part of table T, yet the run below is given the domain and the
    // trigger, not the table itself.
    auto* trigger = MakePart<ibfake::TIBTrigger>(t, QStringLiteral("T_BI"));
    trigger->SetSchema(from);
    trigger->Position = 7;
    trigger->Active = false;
    RunFamily({d, trigger});
    auto* domain = Supports<IKLR_IBDomain>(results->Get(0));
    ASSERT_NE(domain, nullptr) << migtest::Joined(Results());
    EXPECT_EQ(domain->GetCharacterSet(), QString());
    EXPECT_EQ(domain->GetArrayDefinition(), QStringLiteral("[0:1]"));
    EXPECT_EQ(domain->GetSegmentLength(), 512);
    EXPECT_EQ(domain->GetSubtype(), QStringLiteral("1"));
    EXPECT_TRUE(Messages(0).contains(QStringLiteral(
        "1 Characterset \"NONE_HERE\" not available - defaulting to database default characterset (UTF8).")))
        << migtest::Joined(Messages(0));
    // The domain is taken from index 0, but the trigger is searched for by interface, so this test
    // does not depend on where it lands. The first match is kept.
    IKLR_IBTrigger* made = nullptr;
    for (int i = 0; i < results->Count(); ++i)
        if (!made) made = Supports<IKLR_IBTrigger>(results->Get(i));
    ASSERT_NE(made, nullptr) << migtest::Joined(Results());
    EXPECT_EQ(made->GetPosition(), 7);
    // An inactive trigger must stay inactive; switched on by the migration, it would start firing
    // in the target.
    EXPECT_FALSE(made->GetActive());
}

}  // namespace
