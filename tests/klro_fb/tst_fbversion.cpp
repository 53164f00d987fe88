// Firebird server versions: the shipped version table and tables of the test's own, the dialect
// and ODS classes, and the classification a schema makes when its connection is set.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include "FBTestSupport.h"
#include "KPrompter.h"
#include "KlrInterfaceStubs.h"
#include "KlrOdsSchema.h"
#include "KlrTestSupport.h"
#include "uKLR_Exceptions.h"

using namespace fbtest;
using namespace klrfb;

namespace {

// Version tables of the test's own, the shipped one again afterwards
class FBVersionTable : public ::testing::Test {
protected:
    // The version table is shared by the whole program, so it is reset before each test as well as
    // after. An empty name selects the shipped file, whatever an earlier test left in use.
    void SetUp() override { VersionTable().UseFile(QString()); }
    void TearDown() override { VersionTable().UseFile(QString()); }
    // Reads `ini` from now on
    void UseTable(const char* ini) {
        // Each call writes a file of its own (fbtypes_1.ini, then fbtypes_2.ini), so a new table
        // never arrives under a name that was already read.
        QFile f(dir.File(QStringLiteral("fbtypes_%1.ini").arg(++files)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ini);
        // Closed before the table is pointed at it, so the whole text is on disk when it is read.
        f.close();
        VersionTable().UseFile(f.fileName());
    }
    klrtest::TempDir dir;
    int files = 0;
};

using klrtest::OdsSchema;

// Dialect "3" and ODS "120" are fixed valid values, so the result depends on the text alone. An
// ODS that is no number would throw before a version came back.
TVersion VersionOf(const QString& text) {
    OdsSchema schema(QStringLiteral("120"));
    return GetDatabaseVersion(text, QStringLiteral("3"), &schema).Version;
}

}  // namespace

// The shipped table: every Firebird release by its name or build number, a newer Firebird as the
// newest class, other servers unknown
TEST_F(FBVersionTable, TheShippedTableClassifiesServerVersionTexts) {
    // The number after V does not decide alone: V6.3 with "Firebird 3.0" is v3 and V6.2 with
    // "Firebird 1.0" is v1, while V6.0 with "InterBase 6.0" stays unknown. Without a name the
    // number is enough, as in "LI-V1.5.6".
    const struct {
        const char* text;
        TVersion expected;
    } cases[] = {
        {"LI-V3.0.11.33637 Firebird 3.0", v3},
        {"LI-V6.3.11.33637 Firebird 3.0", v3},
        {"WI-V2.5.9.27139 Firebird 2.5", v2_5},
        {"LI-V2.1.7.18553 Firebird 2.1", v2},
        {"WI-V1.5.6.5026 Firebird 1.5", v1_5},
        {"WI-V6.2.972 Firebird 1.0", v1},
        {"LI-V4.0.2.2816 Firebird 4.0", v3},
        {"LI-V5.0.1.1469 Firebird 5.0", v3},
        {"LI-V2.5.9.27139", v2_5},
        {"LI-V1.5.6", v1_5},
        {"WI-V7.5.1.80", vUnknown},
        {"WI-V6.0.1.6 InterBase 6.0", vUnknown},
        {"", vUnknown},
    };
    for (const auto& c : cases) EXPECT_EQ(VersionOf(QString::fromUtf8(c.text)), c.expected) << c.text;
    // A missing table gives vUnknown without a message, so the file's name and its presence are
    // checked on their own.
    EXPECT_TRUE(VersionTable().File().endsWith(QLatin1String("fbtypes.ini")));
    EXPECT_TRUE(QFile::exists(VersionTable().File())) << VersionTable().File().toStdString();
}

// Sections are tried in file order and a stamp may stand anywhere in the text. "WI-V1.5.3.4870"
// contains both "V1.5" and "V1.", so swapping the two sections turns v1_5 into v1.
TEST_F(FBVersionTable, TheFirstMatchingStampWinsAndMissingKeysTakeTheirDefaults) {
    const struct {
        const char* ini;
        const char* text;
        TVersion expected;
    } cases[] = {
        // the more specific stamp first, then in the other order
        {"[A]\nstamp=V1.5\nversion=v1_5\n[B]\nstamp=V1.\nversion=v1\n", "WI-V1.5.3.4870", v1_5},
        {"[B]\nstamp=V1.\nversion=v1\n[A]\nstamp=V1.5\nversion=v1_5\n", "WI-V1.5.3.4870", v1},
        // a section without keys matches "1." and is v1
        {"[Any]\n", "WI-V1.5.3", v1},
        {"[Any]\n", "WI-V2.0.3", vUnknown},
        // version names are exact
        {"[A]\nstamp=X\nversion=V3\n", "X", vUnknown},
        {"[A]\nstamp=X\nversion=v2_5\n", "x", v2_5},
        {"", "LI-V3.0.11 Firebird 3.0", vUnknown},
    };
    // Stamps ignore case, so X finds "x", but the version name V3 is not taken for v3. An empty
    // table leaves a Firebird 3.0 text unknown and does not fall back on the shipped one.
    for (const auto& c : cases) {
        UseTable(c.ini);
        EXPECT_EQ(VersionOf(QString::fromUtf8(c.text)), c.expected) << c.ini << " / " << c.text;
    }
    UseTable("[Build]\n");
    // The section's name comes back as DBType, and the two keys it lacks come back filled in:
    // "1.0" is found by the default stamp "1.".
    const auto entry = GetCompatibleVersionInfoFromStamp(QStringLiteral("1.0"));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->DBType, QStringLiteral("Build"));
    EXPECT_EQ(entry->Stamp, QStringLiteral("1."));
    EXPECT_EQ(entry->Version, QStringLiteral("v1"));
}

TEST_F(FBVersionTable, AMissingFileIsQuietAndAnUnreadableOneIsReportedOnce) {
    {
        // This prompter ends with its block, before the second one is made, so each counts only
        // the messages of its own case.
        KScriptedPrompter prompter;
        VersionTable().UseFile(dir.File(QStringLiteral("none/fbtypes.ini")));
        EXPECT_EQ(VersionOf(QStringLiteral("LI-V3.0.11 Firebird 3.0")), vUnknown);
        EXPECT_EQ(prompter.Count(), 0);
    }
    KScriptedPrompter prompter;
    // A folder in the file's place (its owner could read any file)
    const QString folder = dir.File(QStringLiteral("fbtypes.ini"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Unlike the path above, this one exists but cannot be opened as a file, and that is the case
    // that gets reported.
    VersionTable().UseFile(folder);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(VersionOf(QStringLiteral("LI-V3.0.11 Firebird 3.0")), vUnknown);
    // Three lookups failed but one message came. The count is asserted because the first request
    // is read next.
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("Database compatible information file not found."));
}

// ODS 12 (Firebird 3) and any newer structure is ods12, never the oldest class
TEST(FBVersion, OdsAndDialectClasses) {
    // The number is compared by ranges: "89" is still ods8 and "119" still ods11. "12" is read as
    // twelve, below them all, and so gives ods8, not ods12. Blanks around the number do no harm.
    const struct {
        const char* ods;
        TODS expected;
    } cases[] = {{"80", ods8},   {"89", ods8},   {"95", ods9},   {"101", ods10}, {"112", ods11},
                 {"119", ods11}, {"120", ods12}, {"130", ods12}, {" 120 ", ods12}, {"12", ods8}};
    for (const auto& c : cases) {
        OdsSchema schema(QString::fromLatin1(c.ods));
        EXPECT_EQ(GetDatabaseVersion(QString(), QStringLiteral("3"), &schema).ODS, c.expected) << c.ods;
    }
    // The list's type is spelled out because nullptr and the literals give no common type to
    // deduce. The null entry becomes a null QString, a value that is missing rather than empty.
    for (const char* bad : std::initializer_list<const char*>{"", "twelve", nullptr}) {
        OdsSchema schema(bad ? QString::fromLatin1(bad) : QString());
        EXPECT_THROW(GetDatabaseVersion(QString(), QStringLiteral("3"), &schema), EConvertError) << (bad ? bad : "(missing)");
    }
    // Only "1" gives d1. Unlike the ODS, an empty or unreadable dialect does not throw but counts
    // as d3.
    const struct {
        const char* dialect;
        TDialect expected;
    } dialects[] = {{"1", d1}, {"2", d3}, {"3", d3}, {"", d3}, {"x", d3}};
    for (const auto& d : dialects) {
        OdsSchema schema(QStringLiteral("120"));
        EXPECT_EQ(GetDatabaseVersion(QString(), QString::fromLatin1(d.dialect), &schema).Dialect, d.expected) << d.dialect;
    }
}

// Setting the connection classifies the database and reads its row; Firebird 3 over the replay
// library, a dialect-1 database and an older server
TEST(FBSchemaConnection, SettingTheConnectionClassifiesAndReadsTheDatabaseRow) {
    // This test has no fixture to reset the shared table, so it selects the shipped one itself.
    VersionTable().UseFile(QString());
    const struct {
        const char* version;
        const char* ods;
        int dialect;
        TVersion expectedVersion;
        TODS expectedOds;
        TDialect expectedDialect;
    } cases[] = {
        {"LI-V3.0.11.33637 Firebird 3.0", "120", 3, v3, ods12, d3},
        {"LI-V3.0.11.33637 Firebird 3.0", "120", 1, v3, ods12, d1},
        {"WI-V2.5.9.27139 Firebird 2.5", "112", 3, v2_5, ods11, d3},
    };
    for (const auto& c : cases) {
        // Declared before the schema and so destroyed after it: the connection outlives the schema
        // that points at it.
        ReplayDatabase rdb(QString::fromLatin1(c.version), QString::fromLatin1(c.ods), c.dialect, QStringLiteral("srv:/data/EMP.FDB"));
        TFBSchema db;
        EXPECT_EQ(db.GetSchemaType(), stFirebird);
        // The values before any connection. No case expects vUnknown or ods8 afterwards, so the
        // checks below can pass only if SetConnection has set both.
        EXPECT_EQ(db.Version, vUnknown);
        EXPECT_EQ(db.ODS, ods8);
        db.SetConnection(rdb.connection.get());
        EXPECT_EQ(db.Version, c.expectedVersion) << c.version;
        EXPECT_EQ(db.ODS, c.expectedOds) << c.version;
        EXPECT_EQ(db.Dialect, c.expectedDialect) << c.version;
        EXPECT_EQ(db.GetDefaultCharacterset(), QStringLiteral("UTF8"));
        EXPECT_EQ(db.GetDescription(), QStringLiteral("O'Brien's staff"));
        // The name is the last part of the path: "srv:/data/EMP.FDB" gives "EMP.FDB".
        EXPECT_EQ(db.GetName(), QStringLiteral("EMP.FDB"));
        EXPECT_EQ(db.GetDBVersionString(), QString::fromLatin1(c.version));
        EXPECT_EQ(db.GetSchemaType(), stFirebird);
        db.SetConnection(nullptr);
    }
}

TEST(FBSchemaConnection, AnOdsThatIsNoNumberFailsTheConnectionAndAFailingRowReadPropagates) {
    {
        ReplayDatabase rdb(QStringLiteral("LI-V3.0.11 Firebird 3.0"), QString());
        TFBSchema db;
        // The conversion error of the missing ODS reaches the caller of SetConnection; it is not
        // swallowed and no class is assumed.
        EXPECT_THROW(db.SetConnection(rdb.connection.get()), EConvertError);
        db.SetConnection(nullptr);
    }
    ReplayDatabase rdb(QStringLiteral("LI-V3.0.11 Firebird 3.0"));
    // After the reset the server version is set again and the row query is the only one given a
    // reply, a failing one. The version and ODS are therefore not what fails here.
    rdb.replay->Reset();
    rdb.replay->SetServerVersion(QStringLiteral("LI-V3.0.11 Firebird 3.0"));
    klrreplay::Reply fails;
    fails.Errors = QStringList{QStringLiteral("connection lost")};
    rdb.replay->OnSql(kDatabaseRowQuery, fails);
    TFBSchema db;
    EXPECT_THROW(db.SetConnection(rdb.connection.get()), std::exception);
    // Detached even though the call above threw, while the connection still exists.
    db.SetConnection(nullptr);
}
