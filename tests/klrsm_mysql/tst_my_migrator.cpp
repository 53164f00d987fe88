// The migrator towards MySQL on fake schemas: its datatype map, the conversion step by step, the
// defaults, the column attributes of other servers, the engine of tables of other servers by the
// registration option and the setting, the MySQL attributes between two MySQL schemas, and the
// mends (the text BLOB, a long key column, engines the server lacks, foreign keys an engine drops).
#include <gtest/gtest.h>

#include "MigrationFixture.h"
#include "MyFakes.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uSchemaMigrationMySQL.h"

namespace {

using namespace fake;
using migtest::Impl;
using migtest::Joined;

// Fixture that swaps the base fixture's schemas for MySQL fakes and puts a TMySQLSchemaMigrator
// between them. Tests reach the same two schemas either through src and dst or through the typed
// pointers from and to, and use the latter to set options, versions and features without casts.
// Some tests call the migrator's methods directly and read the messages with OwnMessages; others
// call Run with whole tables and read results and Messages(i).
class MyMigrator : public migtest::MigrationFixture {
protected:
    MyMigrator() {
        // Declared before a test can look the setting up by name in SetEngineSetting. The value
        // "2" is what a test gets when it doesn't touch the setting.
        store.Declare({SettingValue("MyDefaultTableType", 0, 5100, "2")});
        // The fixture's schemas give way to ones whose options the tests set
        FreeObject(src);
        FreeObject(dst);
        // One object under two names: src for the code that wants the general schema, from for the
        // tests that set its fields. Reassigning just one of them later would make tests configure
        // a schema the migrator doesn't read.
        src = from = new myfake::TOptSchema;
        dst = to = new myfake::TMySchema;
        from->Type = stMSSQL;
        // Schema and factory point at each other, so both links have to be set. The tests cast
        // what the run makes to myfake types.
        myFactory.Schema = dst;
        dst->Factory = &myFactory;
        dst->SetSession(&session);
        // Replaces the migrator held by the base fixture. Its schemas are set right after, because
        // the old migrator's links don't carry over.
        migrator = std::make_unique<TMySQLSchemaMigrator>();
        migrator->SourceSchema = src;
        migrator->TargetSchema = dst;
    }
    // The session is a member of this class and is destroyed before the base fixture's part, while
    // dst is held by the base. Detaching it here keeps dst from holding a pointer to a dead
    // session.
    ~MyMigrator() override { dst->SetSession(nullptr); }
    // The static_cast is valid because the constructor stored exactly this type; a test that put
    // another migrator there could not use My().
    TMySQLSchemaMigrator& My() { return static_cast<TMySQLSchemaMigrator&>(*migrator); }
    // The messages the migrator's own array holds for index 0 (before any run)
    QStringList OwnMessages() {
        QStringList out;
        // The entry is null until something has been reported, and again after ClearOwn, so the
        // loop tests it first and an empty list comes back.
        const auto& entry = (*migrator->Messages)[0];
        for (int i = 0; entry && i < entry->Count(); ++i) out << entry->Strings(i);
        return out;
    }
    // Drops the whole entry instead of emptying it; OwnMessages reads the resulting null as no
    // messages.
    void ClearOwn() { (*migrator->Messages)[0].reset(); }
    // Names the type as the source server does, which is how the "mapped to" warnings quote it.
    // Messages about the new type are built with dst instead.
    QString Display(TKLR_Datatype t) { return KLR_DatatypeToString(t, src, 0); }
    void SetEngineSetting(const char* value) { store.GetSettingByName(QStringLiteral("MyDefaultTableType")).SetAsString(QLatin1String(value)); }
    // A source table of one column; the migrated table
    TFakeTable* OneColumnTable(const QString& name, TKLR_Datatype type, const QString& length = QString()) {
        // Without a length argument the column's Length is an empty string, which suits types that
        // have none.
        auto* t = Make<TFakeTable>(name);
        TFakeColumn* c = AddColumn(t, QStringLiteral("A"), type);
        c->Length = length;
        return t;
    }
    // The index counts made objects in results, not source tables. Where a test runs twice without
    // replacing results, the newest object is at Count() - 1.
    myfake::TMyTable* MadeTable(int i = 0) { return Impl<myfake::TMyTable>(results->Get(i)); }
    // The column comes first and the table second, so MadeColumn(1) is the second column of the
    // first table and MadeColumn(0, 1) the first column of the second object.
    myfake::TMyColumn* MadeColumn(int column = 0, int table = 0) {
        return Impl<myfake::TMyColumn>(MadeTable(table)->GetColumns()->Get(column));
    }

    // The same objects as src and dst of the base fixture, not further ones: freeing both names
    // would free a schema twice.
    myfake::TOptSchema* from;
    myfake::TMySchema* to;
    myfake::TMyFactory myFactory;
    myfake::TRegSession session;
};

// One row covers each type in its set. An expected dtUnknown means that the type comes back
// unchanged, and unsupported lists the types the target is to lack while the row is tested.
struct MapCase {
    TKLR_SchemaType source;
    TKLR_Datatypes types;
    const char* subtype;
    TKLR_Datatype expected;
    const char* mappedTo;  // the end of the warning; nullptr: none
    TKLR_Datatypes unsupported = {};
};

// Calls MapDatatype twice for each pair of row and type, first with reporting off and then on. The
// result must be the same both times, while the message may appear only the second time.
TEST_F(MyMigrator, MapsEveryDatatypeOfItsTableWithTheWarningsOnlyWhenReporting) {
    const MapCase cases[] = {
        {stMSSQL, {dtBit, dtBoolean, dtWord8}, "", dtInt8, "TINYINT."},
        {stMSSQL, {dtWord16}, "", dtInt16, "SMALLINT."},
        {stMSSQL, {dtWord32}, "", dtInt32, "INT."},
        {stMSSQL, {dtSmallDateTime}, "", dtDateTime, nullptr},
        {stMSSQL, {dtCString}, "", dtVarChar, nullptr},
        {stMSSQL, {dtNChar}, "", dtChar, nullptr, {dtNChar}},
        {stMSSQL, {dtNChar}, "", dtNChar, nullptr},
        {stMSSQL, {dtNVarChar}, "", dtVarChar, nullptr, {dtNVarChar}},
        {stMSSQL, {dtNVarChar}, "", dtNVarChar, nullptr},
        {stMSSQL, {dtNSingleChar}, "", dtNChar, nullptr},
        {stMSSQL, {dtNSingleChar}, "", dtChar, nullptr, {dtNChar}},
        {stMSSQL, {dtSingleChar}, "", dtChar, nullptr},
        {stMSSQL, {dtBinary, dtVarBinary, dtImage}, "", dtBLOB, "BLOB."},
        {stMSSQL, {dtNText}, "", dtLongText, "LONGTEXT."},
        {stMSSQL, {dtMoney, dtSmallMoney}, "", dtNumeric, "NUMERIC."},
        // The text BLOB of the InterBase family; a binary one, and a BLOB of others, stay BLOB
        {stFirebird, {dtBLOB}, "1", dtLongText, "LONGTEXT."},
        {stInterBase, {dtBLOB}, "TEXT", dtLongText, "LONGTEXT."},
        {stFirebird, {dtBLOB}, "0", dtBLOB, nullptr},
        {stInterBase, {dtBLOB}, "", dtBLOB, nullptr},
        {stMSSQL, {dtBLOB}, "1", dtBLOB, nullptr},
        // No rule
        {stMSSQL, {dtInt32, dtInt64, dtVarChar, dtText, dtTimeStamp, dtDecimal, dtDouble}, "", dtUnknown, nullptr},
    };
    // The types of a row are a set that is asked with Contains, so the inner loop tries the
    // ordinals 0 to 63 and skips those not in it. A type in a row needs an ordinal below 64 to be
    // tested at all.
    for (const MapCase& c : cases)
        for (int t = 0; t < 64; ++t) {
            const auto type = TKLR_Datatype(t);
            if (!c.types.Contains(type)) continue;
            // The two schemas serve all rows, so source type and unsupported set are written anew
            // each time; otherwise a row would inherit those of the row before.
            from->Type = c.source;
            to->Opt.UnsupportedDatatypes = c.unsupported;
            const TKLR_Datatype expected = c.expected == dtUnknown ? type : c.expected;
            const QString subtype = QLatin1String(c.subtype);
            // Cleared once before both calls: the list must still be empty after the silent call,
            // so what is found after the second call comes from that call alone.
            ClearOwn();
            const std::string what = QStringLiteral("%1/%2 from %3").arg(Display(type), subtype).arg(int(c.source)).toStdString();
            EXPECT_EQ(migrator->MapDatatype(0, type, subtype, false), expected) << what;
            EXPECT_TRUE(OwnMessages().isEmpty()) << what;
            EXPECT_EQ(migrator->MapDatatype(0, type, subtype, true), expected) << what;
            // The row holds just the end of the text. For dtMoney the expected list has one entry,
            // the source's name of the type in quotes followed by "mapped to NUMERIC."; for a null
            // end it is empty.
            const QStringList warning =
                c.mappedTo ? QStringList{QStringLiteral("Datatype \"%1\" mapped to %2").arg(Display(type), QLatin1String(c.mappedTo))}
                           : QStringList{};
            EXPECT_EQ(OwnMessages(), warning) << what;
        }
}

// The first group of fields goes into ConvertDatatype and the new* fields are what must come out.
// The warning leaves out the one from the type map, which the test works out itself.
struct ConvertCase {
    const char* what;
    TKLR_Datatype type;
    QString length, precision, scale;
    bool autoInc;
    TKLR_Datatype newType;
    QString newLength, newPrecision, newScale;
    const char* warning;  // nullptr: none
    TKLR_Datatypes unsupported = {};
};

TEST_F(MyMigrator, ConvertsTheSizesStepByStep) {
    const QString none;
    // The numbers mark the conversion steps. SMALLMONEY with length 4 and no precision comes out
    // as precision 10 and scale 4, its length following the precision. An identity changes its
    // type but keeps its sizes. VARCHAR(256) becomes TEXT and still carries the length 256, and
    // 255 is the last length that stays VARCHAR. A length of "n/a" is no number, so the limit
    // doesn't apply.
    const ConvertCase cases[] = {
        // 1.
        {"money", dtMoney, "8", "19", "4", false, dtNumeric, "19", "19", "4", nullptr},
        {"smallmoney", dtSmallMoney, "4", none, none, false, dtNumeric, "10", "10", "4", nullptr},
        // 2.
        {"single char", dtSingleChar, none, none, none, false, dtChar, "1", none, none, nullptr},
        {"national single char", dtNSingleChar, "2", none, none, false, dtNChar, "1", none, none, nullptr},
        {"national single char without NCHAR", dtNSingleChar, "2", none, none, false, dtChar, "1", none, none, nullptr,
         {dtNChar}},
        // 3.
        {"numeric identity", dtNumeric, "10", "10", "0", true, dtInt64, "10", "10", "0",
         "Datatype for Auto-Increment column \"C\" changed to \"%1\"."},
        {"decimal identity without BIGINT", dtDecimal, "10", "10", "0", true, dtInt32, "10", "10", "0",
         "Datatype for Auto-Increment column \"C\" changed to \"%1\".", {dtInt64}},
        {"numeric", dtNumeric, "10", "10", "2", false, dtNumeric, "10", "10", "2", nullptr},
        // 4.
        {"varchar(256)", dtVarChar, "256", none, none, false, dtText, "256", none, none,
         "CHAR or VARCHAR columns cannot be longer than 255 characters, datatype for \"C\" mapped to TEXT."},
        {"nchar(1000)", dtNChar, "1000", none, none, false, dtText, "1000", none, none,
         "CHAR or VARCHAR columns cannot be longer than 255 characters, datatype for \"C\" mapped to TEXT."},
        {"varchar(255)", dtVarChar, "255", none, none, false, dtVarChar, "255", none, none, nullptr},
        {"char without a length", dtChar, "n/a", none, none, false, dtChar, "n/a", none, none, nullptr},
        // nothing
        {"integer", dtInt32, "4", none, none, false, dtInt32, "4", none, none, nullptr},
    };
    for (const ConvertCase& c : cases) {
        to->Opt.UnsupportedDatatypes = c.unsupported;
        ClearOwn();
        // The results start as unknown and empty, so the values compared below are those the call
        // has written.
        TKLR_Datatype type = dtUnknown;
        QString subtype, length, precision, scale;
        // Index 0 sends the warnings to the entry that OwnMessages reads. The sizes are passed as
        // length, precision and scale, and come back in the same order.
        migrator->ConvertDatatype(0, c.type, QStringLiteral("C"), QString(), c.length, c.precision, c.scale, otColumn, c.autoInc,
                                  type, subtype, length, precision, scale);
        EXPECT_EQ(type, c.newType) << c.what;
        EXPECT_EQ(length, c.newLength) << c.what;
        EXPECT_EQ(precision, c.newPrecision) << c.what;
        EXPECT_EQ(scale, c.newScale) << c.what;
        // The base's map gives its own warning first (the map's rows are tested above)
        QStringList warning;
        QString mapped;
        // Asks the rule table directly for the warning of the plain type map. For money this gives
        // the NUMERIC warning, so one message is expected although the row's own warning is null.
        SmMapDatatype(SmMySQLTypeRules(), {src, dst}, c.type, &mapped);
        if (!mapped.isEmpty()) warning << mapped;
        // Only the identity rows contain %1, which takes the target's name of the new type; the
        // other texts pass through replace unchanged. The order in the list matters, as the
        // comparison below is of whole lists.
        if (c.warning) warning << QString::fromUtf8(c.warning).replace(QLatin1String("%1"), KLR_DatatypeToString(c.newType, dst, 0));
        EXPECT_EQ(OwnMessages(), warning) << c.what << Joined(OwnMessages());
    }
}

// The InterBase family keeps times to a ten-thousandth of a second: DATETIME(4) and TIME(4) on
// servers that take a fraction, whole seconds before them; other servers' times are left alone
TEST_F(MyMigrator, TimesOfTheInterBaseFamilyKeepTheirFractionWhereTheServerTakesOne) {
    // The expected field is the length that comes out, as text; an empty one means that no
    // fraction was asked for.
    struct Case {
        TKLR_SchemaType source;
        TKLR_Datatype type;
        TMyVersion version;
        const char* expected;
    };
    // Each of the last three rows changes one condition: a DATE has no time part, the v50x server
    // takes no fraction, and SQL Server is not of the InterBase family.
    const Case cases[] = {
        {stFirebird, dtDateTime, klrmy::v51x, "4"}, {stInterBase, dtTime, klrmy::v51x, "4"}, {stFirebird, dtDate, klrmy::v51x, ""},
        {stFirebird, dtDateTime, klrmy::v50x, ""},  {stMSSQL, dtDateTime, klrmy::v51x, ""},
    };
    for (const Case& c : cases) {
        from->Type = c.source;
        to->Version = c.version;
        TKLR_Datatype type = dtUnknown;
        QString subtype, length, precision, scale;
        migrator->ConvertDatatype(-1, c.type, QStringLiteral("T"), QString(), QString(), QString(), QString(), otColumn, false, type,
                                  subtype, length, precision, scale);
        // The type itself must not change: the fraction is carried in the length, so DATETIME(4)
        // is dtDateTime with length "4".
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(length, QLatin1String(c.expected)) << int(c.source) << " " << int(c.type) << " " << int(c.version);
    }
}

// The InterBase family keeps NUMERIC(18,s) (and its BIGINT) in 64 bits: 19 digits, which
// DECIMAL(18,s) cannot hold
TEST_F(MyMigrator, ANumericOfPrecision18OfTheInterBaseFamilyGetsPrecision19) {
    struct Case {
        TKLR_SchemaType source;
        const char *precision, *scale;
        const char* expected;
    };
    // The largest signed 64-bit value, 9223372036854775807, has 19 digits, while 18 digits end at
    // 999999999999999999. Precision 15 stays as it is, and so does 18 from SQL Server, so both the
    // family and the precision count.
    const Case cases[] = {
        {stFirebird, "18", "0", "19"}, {stInterBase, "18", "4", "19"}, {stFirebird, "15", "2", "15"}, {stMSSQL, "18", "0", "18"},
    };
    for (const Case& c : cases) {
        from->Type = c.source;
        ClearOwn();
        TKLR_Datatype type = dtUnknown;
        QString subtype, length, precision, scale;
        // The precision is passed as the length too, since the two must move together: 18 and 18
        // become 19 and 19.
        migrator->ConvertDatatype(0, dtNumeric, QStringLiteral("N"), QString(), QLatin1String(c.precision), QLatin1String(c.precision),
                                  QLatin1String(c.scale), otColumn, false, type, subtype, length, precision, scale);
        EXPECT_EQ(type, dtNumeric);
        EXPECT_EQ(precision, QLatin1String(c.expected)) << int(c.source) << c.precision;
        EXPECT_EQ(length, QLatin1String(c.expected)) << int(c.source) << c.precision;
        // The extra digit goes in front of the decimal point: NUMERIC(18,4) becomes (19,4) with
        // its scale kept.
        EXPECT_EQ(scale, QLatin1String(c.scale));
    }
    // The column gets the base's warning of a changed precision
    from->Type = stFirebird;
    // The same change through a whole run, where the comparison of the made column with its source
    // yields the message. The leading digit in these texts is the level: 0 for information, 1 for
    // a warning, 2 for an error.
    auto* t = Make<TFakeTable>(QStringLiteral("T"));
    TFakeColumn* n = AddColumn(t, QStringLiteral("N"), dtNumeric);
    n->Precision = n->Length = QStringLiteral("18");
    n->Scale = QStringLiteral("0");
    Run({t});
    EXPECT_TRUE(Messages(0).contains(QStringLiteral("1 Precision for column \"N\" has changed."))) << Joined(Messages(0));
}

TEST_F(MyMigrator, DefaultsOfTheSourceServerBecomeBooleansNumbersAndTheRestStays) {
    from->Type = stFirebird;
    // NULL is listed among the built-in defaults on purpose for the rows below: it must still come
    // back as written and not be reported as one the target lacks.
    from->Opt.ColumnDefaults = {QStringLiteral("CURRENT_TIMESTAMP"), QStringLiteral("current_user"), QStringLiteral("NULL")};
    struct Case {
        TKLR_Datatype type;
        const char* in;
        const char* out;
    };
    // TRUE and FALSE turn into 1 and 0 for a boolean in either letter case; on an integer the word
    // stays. Quoted text and an empty default are returned untouched, and NULL keeps its spelling.
    const Case cases[] = {
        {dtDateTime, "NULL", "NULL"}, {dtVarChar, "null", "null"}, {dtBoolean, "True", "1"}, {dtBoolean, "FALSE", "0"},
        {dtInt32, "TRUE", "TRUE"},    {dtVarChar, "'x'", "'x'"},   {dtInt32, "", ""},
    };
    for (const Case& c : cases) {
        ClearOwn();
        EXPECT_EQ(My().MapDefault(0, c.type, QLatin1String(c.in)), QLatin1String(c.out)) << c.in;
        EXPECT_EQ(OwnMessages(), QStringList{}) << c.in;
    }
    // A built-in default outside a column is not made, and says so
    ClearOwn();
    // MapDefault gets a type but no column, so even a default the target might take in a column
    // yields an empty string and a message.
    EXPECT_EQ(My().MapDefault(0, dtDateTime, QStringLiteral("CURRENT_TIMESTAMP")), QString());
    EXPECT_EQ(OwnMessages(), QStringList{QStringLiteral("Default \"CURRENT_TIMESTAMP\" not made: the target server has no such default.")});
}

// The built-in defaults of another server on a column: kept where the target server takes them
// for the column's type, else reported as not made (an error), never dropped without a word
TEST_F(MyMigrator, BuiltInDefaultsAreKeptWhereTheServerTakesThemAndReportedNotMadeElsewhere) {
    from->Type = stFirebird;
    // The list makes these words built-in defaults of the source; NOW is among them so that a
    // second name for the current timestamp is tried.
    from->Opt.ColumnDefaults = {QStringLiteral("CURRENT_TIMESTAMP"), QStringLiteral("CURRENT_DATE"), QStringLiteral("CURRENT_TIME"),
                                QStringLiteral("CURRENT_USER"), QStringLiteral("NOW")};
    struct Case {
        const char* server;
        TKLR_Datatype type;
        const char* in;
        const char* out;  // "": not made, with the error
    };
    // The outcome depends on server version and column type together. DATE and TIME defaults come
    // back in parentheses, as expressions, on 8.0.36 and 10.11.6 but not on 8.0.12 or 10.1.48.
    // DATETIME gets the fraction (4) in its default because the column from Firebird has it too,
    // and MySQL wants both to agree. With an empty version text nothing is assumed to be taken.
    const Case cases[] = {
        {"10.11.6-MariaDB", dtDateTime, "current_timestamp", "CURRENT_TIMESTAMP(4)"},
        {"10.11.6-MariaDB", dtTimeStamp, "CURRENT_TIMESTAMP", "CURRENT_TIMESTAMP"},
        {"10.11.6-MariaDB", dtDate, "current_date", "(CURRENT_DATE)"},
        {"10.11.6-MariaDB", dtTime, "CURRENT_TIME", "(CURRENT_TIME)"},
        {"10.11.6-MariaDB", dtVarChar, "CURRENT_USER", ""},
        {"10.11.6-MariaDB", dtInt32, "CURRENT_TIMESTAMP", ""},
        {"10.1.48-MariaDB", dtDate, "CURRENT_DATE", ""},
        {"10.1.48-MariaDB", dtDateTime, "CURRENT_TIMESTAMP", "CURRENT_TIMESTAMP(4)"},
        {"8.0.36", dtDate, "CURRENT_DATE", "(CURRENT_DATE)"},
        {"8.0.12", dtDate, "CURRENT_DATE", ""},
        {"5.6.4-log", dtDateTime, "CURRENT_TIMESTAMP", ""},
        {"5.6.4-log", dtTimeStamp, "NOW", "CURRENT_TIMESTAMP"},
        {"", dtDateTime, "CURRENT_TIMESTAMP", ""},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.server) + " " + c.in;
        to->VersionText = QLatin1String(c.server);
        messages.clear();
        // MadeColumn() reads the first object, so the results of the case before must be gone. The
        // list is destroyed with its items, and a new one must take its place before the next run.
        DestroyListAndItems(results);
        results = new TKLR_InterfaceList(otUnknown);
        auto* t = Make<TFakeTable>(QStringLiteral("T"));
        AddColumn(t, QStringLiteral("A"), c.type)->Default = QLatin1String(c.in);
        Run({t});
        EXPECT_EQ(MadeColumn()->Default, QLatin1String(c.out)) << what;
        // Keeps just the messages about defaults, so that the line about the migrated table or a
        // size warning doesn't disturb the comparison.
        const QStringList said = Messages(0).filter(QStringLiteral("Default"));
        // An empty expected text means that the default is dropped, and then the error must quote
        // it as the source wrote it, such as "current_timestamp" in lower case.
        if (*c.out)
            EXPECT_EQ(said, QStringList{}) << what;
        else
            EXPECT_EQ(said, QStringList{QStringLiteral("2 Default \"%1\" of column \"A\" not made: the target server has no such "
                                                       "default for a column of this type.")
                                            .arg(QLatin1String(c.in))})
                << what;
    }
}

TEST_F(MyMigrator, TheEdgeCasesOfColumnsFromOtherServers) {
    // An InterBase VARCHAR(300) becomes TEXT, a VARCHAR(255) stays
    from->Type = stInterBase;
    auto* t = Make<TFakeTable>(QStringLiteral("T"));
    AddColumn(t, QStringLiteral("LONG"), dtVarChar)->Length = QStringLiteral("300");
    AddColumn(t, QStringLiteral("SHORT"), dtVarChar)->Length = QStringLiteral("255");
    Run({t});
    EXPECT_EQ(MadeColumn(0)->Datatype, dtText);
    EXPECT_EQ(MadeColumn(1)->Datatype, dtVarChar);
    EXPECT_EQ(MadeColumn(1)->Length, QStringLiteral("255"));
    // The whole list is compared, which also shows that the column SHORT causes no message and
    // that the column's warning comes before the line for the table.
    EXPECT_EQ(Messages(0), (QStringList{QStringLiteral("1 CHAR or VARCHAR columns cannot be longer than 255 characters, datatype for "
                                                       "\"LONG\" mapped to TEXT."),
                                        QStringLiteral("0 Migrated table \"T\"")}))
        << Joined(Messages(0));
}

TEST_F(MyMigrator, AnIdentityNumericBecomesAnAutoIncrementBigintOrInt) {
    // The same identity with and without BIGINT on the target; without it the column falls back to
    // INT and keeps its AutoInc.
    for (bool bigint : {true, false}) {
        to->Opt.UnsupportedDatatypes = bigint ? TKLR_Datatypes{} : TKLR_Datatypes{dtInt64};
        auto* t = Make<TFakeTable>(QStringLiteral("T"));
        TFakeColumn* c = AddColumn(t, QStringLiteral("ID"), dtNumeric);
        c->Precision = QStringLiteral("10");
        c->Scale = QStringLiteral("0");
        c->AutoInc = true;
        Run({t});
        // The results aren't replaced between the two passes, so the table just made is the last
        // one, not the first.
        myfake::TMyColumn* made = MadeColumn(0, results->Count() - 1);
        EXPECT_EQ(made->Datatype, bigint ? dtInt64 : dtInt32);
        EXPECT_TRUE(made->AutoInc);
        EXPECT_TRUE(Messages(0).contains(QStringLiteral("1 Datatype for Auto-Increment column \"ID\" changed to \"%1\".")
                                             .arg(KLR_DatatypeToString(bigint ? dtInt64 : dtInt32, dst, 0))))
            << Joined(Messages(0));
    }
}

// Word8 and Int8 both end as dtInt8, so the Unsigned flag alone tells them apart. Without it a
// value such as 200 would not fit, as a signed TINYINT ends at 127.
TEST_F(MyMigrator, UnsignedSourceTypesBecomeUnsignedColumns) {
    auto* t = Make<TFakeTable>(QStringLiteral("T"));
    // The type's ordinal goes into the name to keep the column names distinct. The order here must
    // match that of the expected pairs below, which are compared by position.
    for (TKLR_Datatype type : {dtWord8, dtWord16, dtWord32, dtInt8, dtInt32}) AddColumn(t, QStringLiteral("C%1").arg(int(type)), type);
    Run({t});
    const std::vector<std::pair<TKLR_Datatype, bool>> expected = {
        {dtInt8, true}, {dtInt16, true}, {dtInt32, true}, {dtInt8, false}, {dtInt32, false}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(MadeColumn(int(i))->Datatype, expected[i].first) << i;
        EXPECT_EQ(MadeColumn(int(i))->Unsigned, expected[i].second) << i;
    }
    EXPECT_TRUE(Messages(0).contains(QStringLiteral("1 Datatype \"%1\" mapped to TINYINT.").arg(Display(dtWord8)))) << Joined(Messages(0));
}

TEST_F(MyMigrator, AnNTextColumnIsUtf8WhereTheTargetHasCharacterSets) {
    for (bool characterSets : {true, false}) {
        // The target lives through both passes, so the feature has to be erased again for the
        // second one, not just left out.
        if (characterSets) to->Opt.NumberedFeatures.insert(1);
        else to->Opt.NumberedFeatures.erase(1);
        Run({OneColumnTable(QStringLiteral("T"), dtNText)});
        myfake::TMyColumn* made = MadeColumn(0, results->Count() - 1);
        EXPECT_EQ(made->Datatype, dtLongText);
        // Without character sets the column is still LONGTEXT, but its CharacterSet must stay
        // empty.
        EXPECT_EQ(made->CharacterSet, characterSets ? QStringLiteral("utf8") : QString());
    }
}

TEST_F(MyMigrator, TheEngineOfATableOfAnotherServerComesFromTheRegistrationThenTheSetting) {
    from->Type = stOracle;
    // The option is the value in the registration and the setting is the fallback; ttUnknown
    // stands for no engine named, which leaves the choice to the server.
    struct Case {
        const char* what;
        const char* option;  // nullptr: no option
        const char* setting;
        TMyTableType engine;
        const char* warning;
    };
    // An option that is a number wins over the setting, as "option 2" shows: the setting says 3,
    // yet the table isn't Merge. Text that is no number counts as no option. Numbers outside the
    // known engines, 7 and -1, give ttUnknown without a warning, while 0 and 5 name engines that
    // this target lacks and do warn.
    const Case cases[] = {
        {"option 1", "1", "2", ttInnoDB, nullptr},
        {"no option: the setting", nullptr, "3", ttMerge, nullptr},
        // 2 (MyISAM) is what the setting and new registrations carry until the user picks another:
        // the server's default, which keeps foreign keys here (the target does not say otherwise)
        {"no option, the setting's default", nullptr, "2", ttUnknown, nullptr},
        {"option 2", "2", "3", ttUnknown, nullptr},
        {"an option that is no number: the setting", "x", "4", ttHeap, nullptr},
        {"seven", "7", "2", ttUnknown, nullptr},
        {"minus one", "-1", "2", ttUnknown, nullptr},
        // Engines the server lacks leave the table to the server's default, with a word
        {"BerkeleyDB", "0", "2", ttUnknown,
         "1 Table type \"BerkeleyDB\" not available in the target database, the table gets the server's default table type."},
        {"ISAM", "5", "2", ttUnknown,
         "1 Table type \"ISAM\" not available in the target database, the table gets the server's default table type."},
    };
    for (const Case& c : cases) {
        // The session is shared by the cases. An option left from the case before would hide the
        // setting in the rows that have none.
        session.Registration.Clear();
        if (c.option) session.Registration.Add(QStringLiteral("REGOPTION.MYSQL.DEFAULT_TABLETYPE=") + QLatin1String(c.option));
        SetEngineSetting(c.setting);
        // MadeTable() looks at index 0, so each case needs a fresh result list.
        DestroyListAndItems(results);
        results = new TKLR_InterfaceList(otUnknown);
        Run({OneColumnTable(QStringLiteral("T"), dtInt32)});
        EXPECT_EQ(MadeTable()->MyTableType, c.engine) << c.what;
        // Compared as a whole list, so a case without a warning must produce nothing but the line
        // for the migrated table.
        const QStringList expected = c.warning ? QStringList{QLatin1String(c.warning), QStringLiteral("0 Migrated table \"T\"")}
                                               : QStringList{QStringLiteral("0 Migrated table \"T\"")};
        EXPECT_EQ(Messages(0), expected) << c.what;
    }
    // An engine the server has is taken: ISAM on an old server
    to->Opt.NumberedFeatures.insert(5);
    SetEngineSetting("5");
    DestroyListAndItems(results);
    results = new TKLR_InterfaceList(otUnknown);
    Run({OneColumnTable(QStringLiteral("T"), dtInt32)});
    EXPECT_EQ(MadeTable()->MyTableType, ttISAM);
}

// A foreign key of a table, or to a table, whose engine keeps none is not made: the report says
// so with the reason, and the key is not among the objects to create
TEST_F(MyMigrator, AForeignKeyATableTypeKeepsNoneOfIsNotMadeAndSaysWhy) {
    from->Type = stFirebird;
    // The parent has the primary key that the child's foreign key refers to, and both tables are
    // migrated in one run. Both get the engine of the setting.
    auto* parent = Make<TFakeTable>(QStringLiteral("P"));
    AddColumn(parent, QStringLiteral("ID"));
    SetPrimaryKey(parent, QStringLiteral("PK_P"), {QStringLiteral("ID")});
    auto* child = Make<TFakeTable>(QStringLiteral("C"));
    AddColumn(child, QStringLiteral("P_ID"));
    auto* fk = MakePart<TFakeForeignKey>(child, QStringLiteral("FK_C_P"));
    fk->SetRefRelationName(QStringLiteral("P"));
    fk->SetReferringColumnNames(KStringList(QStringList{QStringLiteral("P_ID")}));
    fk->SetReferredColumnNames(KStringList(QStringList{QStringLiteral("ID")}));
    // Counts the constraint objects in results; each comparison adds 1 or 0. The parent's primary
    // key isn't among them, so a key that was made gives exactly 1.
    auto keysMade = [&] {
        int n = 0;
        for (int i = 0; i < results->Count(); ++i) n += results->Get(i)->GetObjectType() == otConstraint;
        return n;
    };
    struct Case {
        const char* setting;
        const char* error;  // nullptr: the key is made
    };
    // Heap and Merge cost the key, with an error that names the child table. InnoDB (1) keeps it,
    // and so does 2, where no engine is named and the server's default applies.
    const Case cases[] = {
        {"4", "2 Foreign key \"FK_C_P\" not made: the table type \"Heap\" of table \"C\" keeps no foreign keys."},
        {"3", "2 Foreign key \"FK_C_P\" not made: the table type \"Merge\" of table \"C\" keeps no foreign keys."},
        {"1", nullptr},
        {"2", nullptr},
    };
    for (const Case& c : cases) {
        messages.clear();
        DestroyListAndItems(results);
        results = new TKLR_InterfaceList(otUnknown);
        SetEngineSetting(c.setting);
        // The parent is object 0 and the child object 1, hence Messages(1) for the key's own
        // table. The option makes the run copy constraints at all.
        Run({parent, child}, {moTableCopyConstraints});
        if (c.error) {
            EXPECT_TRUE(Messages(1).contains(QLatin1String(c.error))) << c.setting << "\n" << Joined(Messages(1));
            EXPECT_EQ(keysMade(), 0) << c.setting;
        } else {
            EXPECT_FALSE(Joined(Messages(1)).find("Foreign key") != std::string::npos) << c.setting << "\n" << Joined(Messages(1));
            EXPECT_EQ(keysMade(), 1) << c.setting;
        }
        // The parent's messages must not mention the key in any case: the error belongs to the
        // table that holds it.
        EXPECT_FALSE(Joined(Messages(0)).find("Foreign key") != std::string::npos) << Joined(Messages(0));
    }
}

TEST_F(MyMigrator, AColumnOfThePrimaryKeyLongerThan255StaysVarcharWhereTheServerTakesIt) {
    from->Type = stInterBase;
    struct Case {
        const char* what;
        TMyVersion version;
        const char* versionText;
        TKLR_Datatype expected;
    };
    // 5.0.3 and 5.0.2 share the same TMyVersion, so the version text has to decide between them.
    // MySQL can't index a TEXT column without a prefix length, which is why a long key column is
    // better kept as VARCHAR where the server takes more than 255 characters.
    const Case cases[] = {
        {"MariaDB", klrmy::v51x, "10.11.6-MariaDB", dtVarChar},
        {"5.0.3", klrmy::v50x, "5.0.3-log", dtVarChar},
        {"5.0.2", klrmy::v50x, "5.0.2", dtText},
        {"4.1", klrmy::v41x, "4.1.22", dtText},
    };
    for (const Case& c : cases) {
        to->Version = c.version;
        to->VersionText = QLatin1String(c.versionText);
        messages.clear();
        DestroyListAndItems(results);
        results = new TKLR_InterfaceList(otUnknown);
        auto* t = Make<TFakeTable>(QStringLiteral("T"));
        // K and V are alike in type and length; being in the primary key is the one difference, so
        // it alone explains a different result.
        AddColumn(t, QStringLiteral("K"), dtVarChar)->Length = QStringLiteral("300");
        AddColumn(t, QStringLiteral("V"), dtVarChar)->Length = QStringLiteral("300");
        SetPrimaryKey(t, QStringLiteral("PK_T"), {QStringLiteral("K")});
        Run({t});
        EXPECT_EQ(MadeColumn(0)->Datatype, c.expected) << c.what;
        // The length survives in both outcomes, as VARCHAR(300) or as a TEXT that still carries
        // 300.
        EXPECT_EQ(MadeColumn(0)->Length, QStringLiteral("300")) << c.what;
        EXPECT_EQ(MadeColumn(1)->Datatype, dtText) << c.what;
        // The user is told either way: that the key column stays a long VARCHAR, or that it
        // becomes TEXT like any other long column.
        const QString keyWarning = c.expected == dtVarChar
                                       ? QStringLiteral("1 Column \"K\" is part of the primary key and longer than 255 characters, "
                                                        "datatype mapped to VARCHAR(300).")
                                       : QStringLiteral("1 CHAR or VARCHAR columns cannot be longer than 255 characters, datatype "
                                                        "for \"K\" mapped to TEXT.");
        EXPECT_TRUE(Messages(0).contains(keyWarning)) << c.what << Joined(Messages(0));
    }
}

TEST_F(MyMigrator, BetweenTwoMySQLSchemasTheMySQLAttributesTravel) {
    from->Type = stMySQL;
    IKLR_Schema* mySource = from;
    // Built by hand as a MySQL table, because the attributes below are fields of the myfake types;
    // the table then goes into owned along with the function.
    auto* t = new myfake::TMyTable;
    t->SetName(QStringLiteral("T"));
    t->SetSchema(mySource);
    owned.push_back(t);
    // The attributes get distinctive values, so that one the migrator fails to copy would show up
    // in the comparisons below.
    t->MyTableType = ttMerge;
    t->MergeTables = KStringList(QStringList{QStringLiteral("A"), QStringLiteral("B")});
    t->MergeInsertMethod = misLast;
    t->MaxRows = 100;
    t->MinRows = 2;
    t->Checksum = t->PackKeys = t->DelayKeyWrite = true;
    t->RowFormat = rfFixed;
    t->DefaultCharacterSet = QStringLiteral("latin1");
    t->DefaultCollation = QStringLiteral("latin1_german1_ci");
    auto* c = new myfake::TMyColumn;
    c->SetName(QStringLiteral("E"));
    c->Datatype = dtEnum;
    c->SetRelation(t);
    c->Unsigned = c->ZeroFill = c->Binary = true;
    c->CharacterSet = QStringLiteral("latin1");
    c->Collation = QStringLiteral("latin1_bin");
    // The qualified name calls the base class's setter directly instead of one that TMyColumn or a
    // virtual call would choose. The value b'c has a quote in it, which must come through
    // unchanged.
    c->TFakeColumn::SetEnumValues(KStringList(QStringList{QStringLiteral("a"), QStringLiteral("b'c")}));
    t->AddColumn(c);
    auto* udf = new myfake::TMyUDF;
    udf->SetName(QStringLiteral("F"));
    udf->SetSchema(mySource);
    udf->DLLName = QStringLiteral("udf.so");
    udf->ReturnType = dtDouble;
    udf->UDFType = klrmy::utAggregate;
    owned.push_back(udf);
    // The function goes first, so it is result 0 and the table result 1; the indexes below,
    // including that of Messages(1), rely on this order.
    Run({udf, t});
    // An ASSERT, not an EXPECT: the lines below index both results, so the test must stop here if
    // one is missing.
    ASSERT_EQ(results->Count(), 2) << Joined(Results());
    auto* madeUdf = Impl<myfake::TMyUDF>(results->Get(0));
    ASSERT_NE(madeUdf, nullptr);
    EXPECT_EQ(madeUdf->DLLName, QStringLiteral("udf.so"));
    EXPECT_EQ(madeUdf->ReturnType, dtDouble);
    EXPECT_EQ(madeUdf->UDFType, klrmy::utAggregate);
    myfake::TMyTable* made = MadeTable(1);
    EXPECT_EQ(made->MyTableType, ttMerge);
    // The list is compared with the source object's own text, which covers both the names and
    // their order.
    EXPECT_EQ(made->MergeTables.Text(), t->MergeTables.Text());
    EXPECT_EQ(made->MergeInsertMethod, misLast);
    EXPECT_EQ(made->MaxRows, 100);
    EXPECT_EQ(made->MinRows, 2);
    EXPECT_TRUE(made->Checksum && made->PackKeys && made->DelayKeyWrite);
    EXPECT_EQ(made->RowFormat, rfFixed);
    EXPECT_EQ(made->DefaultCharacterSet, QStringLiteral("latin1"));
    EXPECT_EQ(made->DefaultCollation, QStringLiteral("latin1_german1_ci"));
    myfake::TMyColumn* column = MadeColumn(0, 1);
    EXPECT_EQ(column->Datatype, dtEnum);
    EXPECT_TRUE(column->Unsigned && column->ZeroFill && column->Binary);
    // Both columns are asked for their enum values through the same getter, so the made list must
    // equal the source's, quote included.
    EXPECT_EQ(column->GetEnumValues()->Text(), c->GetEnumValues()->Text());
    EXPECT_EQ(column->CharacterSet, QStringLiteral("latin1"));
    EXPECT_EQ(column->Collation, QStringLiteral("latin1_bin"));
    // No engine from the setting between two MySQL schemas: the source's Merge stays
    EXPECT_FALSE(Joined(Messages(1)).find("Table type") != std::string::npos) << Joined(Messages(1));
}

}  // namespace
