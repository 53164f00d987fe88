// Server versions: the version table read from fixture files and from the shipped file, the
// dialect and ODS classes, and the classification a schema makes when its connection is set.
#include <gtest/gtest.h>

#include <thread>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include "IBTestSupport.h"
#include "KPrompter.h"
#include "KlrInterfaceStubs.h"
#include "KlrOdsSchema.h"
#include "KlrTestSupport.h"

using namespace ibtest;

namespace {

// Points the version table at a file of the test's own and back at the shipped one afterwards
class IBVersionTable : public ::testing::Test {
protected:
    // The selected file applies to the whole process, so without this step a fixture table would
    // still be in use in the tests that follow.
    void TearDown() override { IBVersionTesting::UseFile(QString()); }
    // Writes the text under a new name on each call, ibtypes_1.ini, ibtypes_2.ini and so on. The
    // file is closed when the function returns, so the reader finds the complete text.
    QString Write(const QString& text) {
        const QString file = dir.File(QStringLiteral("ibtypes_%1.ini").arg(++m_files));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return file;
    }
    klrtest::TempDir dir;

private:
    int m_files = 0;
};

using klrtest::OdsSchema;

}  // namespace

TEST_F(IBVersionTable, EntriesMatchByStampInFileOrder) {
    // A stamp matches when it occurs anywhere in the version text, regardless of case: XyZ is
    // found in "server xyz 1". Finding no entry and finding one with an unusable version are
    // different outcomes: the first gives vUnknown, the second v75.
    struct Case {
        const char* ini;
        const char* versionText;
        TVersion expected;
        const char* dbType;  // the entry found, nullptr for none
    } cases[] = {
        // no stamp: "6." is looked for
        {"[A]\nversion=v5\n", "WI-V6.0.1.6", v5, "A"},
        {"[A]\nversion=v5\n", "WI-V7.0.1", vUnknown, nullptr},
        // no version: v6
        {"[A]\nstamp=XyZ\n", "server xyz 1", v6, "A"},
        // two matches: the earlier section wins
        {"[First]\nstamp=-V\nversion=v4\n[Second]\nstamp=-V7\nversion=v7\n", "WI-V7.0", v4, "First"},
        {"[First]\nstamp=-V7\nversion=v7\n[Second]\nstamp=-V\nversion=v4\n", "WI-V7.0", v7, "First"},
        // version names are compared exactly; anything unknown is the newest
        {"[A]\nstamp=-V\nversion=V5\n", "WI-V5.6", v75, "A"},
        {"[A]\nstamp=-V\nversion=v8\n", "WI-V5.6", v75, "A"},
        {"[A]\nstamp=-V\nversion=v6.5\n", "WI-V6.5", v6_5, "A"},
        // keys regardless of case, blanks around them
        {"[A]\nStamp = abc \nVERSION= v71\n", "xABCx", v71, "A"},
        // lines without "=" are no keys
        {"[A]\nstamp ABC\nversion=v5\n", "ABC", vUnknown, nullptr},
        {"[A]\nstamp ABC\nversion=v5\n", "LI-V6.3", v5, "A"},
        // comments, blank lines, keys before the first section
        {"stamp=ABC\n; note\n\n[A]\nstamp=DEF\nversion=v4\n", "ABC DEF", v4, "A"},
        {"", "WI-V7.5", vUnknown, nullptr},
    };
    for (const Case& c : cases) {
        IBVersionTesting::UseFile(Write(QString::fromUtf8(c.ini)));
        const auto entry = GetCompatibleVersionInfoFromStamp(QString::fromUtf8(c.versionText));
        // Lookup and classification are checked separately, since v75 alone would not tell which
        // section was found or whether its version name was understood.
        EXPECT_EQ(entry.has_value(), c.dbType != nullptr) << c.ini << " / " << c.versionText;
        if (entry && c.dbType) {
            EXPECT_EQ(entry->DBType, QString::fromUtf8(c.dbType)) << c.ini;
        }
        // The ODS is not under test here, but it has to be numeric, because GetDatabaseVersion
        // raises on anything else.
        OdsSchema schema(QStringLiteral("100"));
        EXPECT_EQ(GetDatabaseVersion(QString::fromUtf8(c.versionText), QStringLiteral("3"), &schema).Version, c.expected)
            << c.ini << " / " << c.versionText;
    }
}

TEST_F(IBVersionTable, TheTableIsReadOnceUntilForgotten) {
    const QString file = Write(QStringLiteral("[A]\nstamp=ONE\nversion=v4\n"));
    IBVersionTesting::UseFile(file);
    // This first lookup reads the file. The table is kept from here on, which the rest of the test
    // relies on.
    ASSERT_TRUE(GetCompatibleVersionInfoFromStamp(QStringLiteral("one")).has_value());
    // A later change of the file is not seen during the run
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[B]\nstamp=TWO\nversion=v5\n");
    // Closing writes the new text out, so that the lookup after FreeVersionTable reads the
    // complete second version.
    f.close();
    EXPECT_TRUE(GetCompatibleVersionInfoFromStamp(QStringLiteral("one")).has_value());
    EXPECT_FALSE(GetCompatibleVersionInfoFromStamp(QStringLiteral("two")).has_value());
    // This discards the table but not the choice of file, so the next lookup reads the same path
    // again. ONE is then gone and TWO is found.
    FreeVersionTable();
    EXPECT_FALSE(GetCompatibleVersionInfoFromStamp(QStringLiteral("one")).has_value());
    // The entry carries the version as the text from the file. The conversion to a TVersion
    // happens later, in ConvertStringToVersionType.
    EXPECT_EQ(GetCompatibleVersionInfoFromStamp(QStringLiteral("two"))->Version, QStringLiteral("v5"));
}

TEST_F(IBVersionTable, AMissingFileMakesEveryServerUnknownQuietly) {
    KScriptedPrompter prompter;
    // The folder does not exist either, so nothing is there to open. Unlike the unreadable file in
    // the next test, this counts as a normal state and raises no message.
    IBVersionTesting::UseFile(dir.File(QStringLiteral("none/ibtypes.ini")));
    OdsSchema schema(QStringLiteral("110"));
    // With the shipped table this text is v75, so vUnknown shows that no other table was used in
    // place of the missing one.
    EXPECT_EQ(GetDatabaseVersion(QStringLiteral("WI-V7.5.1.80"), QStringLiteral("3"), &schema).Version, vUnknown);
    EXPECT_EQ(prompter.Count(), 0);
}

// A folder in the file's place (its owner could read any file) is reported once
TEST_F(IBVersionTable, AnUnreadableFileIsReportedOnce) {
    KScriptedPrompter prompter;
    const QString folder = dir.File(QStringLiteral("ibtypes.ini"));
    // A directory under the file's name exists but cannot be opened as a file, which gives a read
    // failure on any platform and without changing permissions.
    ASSERT_TRUE(QDir().mkpath(folder));
    IBVersionTesting::UseFile(folder);
    OdsSchema schema(QStringLiteral("110"));
    // The failed read is remembered like a successful one, so three lookups lead to a single
    // message.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(GetDatabaseVersion(QStringLiteral("WI-V7.5.1.80"), QStringLiteral("3"), &schema).Version, vUnknown);
    // A wrong count ends the test here, because the next line reads the first request and needs it
    // to exist.
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("Database compatible information file not found."));
}

// A lookup on another thread hands the message to the main thread
TEST_F(IBVersionTable, AnUnreadableFileFoundOnAWorkerIsReportedOnTheMainThread) {
    KScriptedPrompter prompter;
    const QString folder = dir.File(QStringLiteral("ibtypes.ini"));
    ASSERT_TRUE(QDir().mkpath(folder));
    IBVersionTesting::UseFile(folder);
    bool found = true;
    // The worker does the first lookup, so the read failure arises there. The result is written
    // through a reference and is read only after the join.
    std::thread worker([&] { found = GetCompatibleVersionInfoFromStamp(QStringLiteral("WI-V7.5")).has_value(); });
    worker.join();
    EXPECT_FALSE(found);
    // Nothing may be shown yet: the message is waiting as a posted event, and a prompt from the
    // worker would touch the user interface from the wrong thread.
    EXPECT_EQ(prompter.Count(), 0);
    // The main thread delivers its posted events here, as a running event loop would do, and the
    // message appears.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(prompter.Count(), 1);
    EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("Database compatible information file not found."));
}

TEST_F(IBVersionTable, TheShippedTableKnowsFirebirdAndInterBaseBuilds) {
    IBVersionTesting::UseFile(QString());
    // A missing file is silent and makes each server unknown, so its presence is checked first to
    // give a clear reason for the failure.
    ASSERT_TRUE(QFile::exists(VersionTableFile())) << VersionTableFile().toStdString();
    // A Firebird text can carry an InterBase-like number: LI-V6.3.11.33637 Firebird 3.0 has to
    // give v75 and not a version 6. As the first matching section wins, the order of sections in
    // the shipped file decides this.
    struct Case {
        const char* versionText;
        TVersion expected;
    } cases[] = {
        {"LI-V3.0.11.33637 Firebird 3.0", v75}, {"LI-V6.3.11.33637 Firebird 3.0", v75}, {"WI-V12.0.0.1", v75},
        {"WI-V7.5.1.80", v75},                  {"WI-V7.1.0.202", v71},                  {"WI-V7.0.1.1", v7},
        {"WI-V6.5.0.28", v6_5},                 {"WI-V6.0.1.6", v6},                     {"WI-V5.6.0.29", v5},
        {"WI-V4.2.1", v4},                      {"something else", vUnknown},
    };
    OdsSchema schema(QStringLiteral("120"));
    for (const Case& c : cases)
        EXPECT_EQ(GetDatabaseVersion(QString::fromUtf8(c.versionText), QStringLiteral("3"), &schema).Version, c.expected)
            << c.versionText;
}

TEST(IBVersion, DialectAndOdsClasses) {
    // Only the number 1, with or without a leading blank, selects dialect 1. Empty, unreadable and
    // other values fall back to dialect 3 without an error.
    const std::pair<const char*, TDialect> dialects[] = {{"1", d1}, {" 1", d1}, {"3", d3}, {"", d3}, {"x", d3}, {"2", d3}};
    OdsSchema schema(QStringLiteral("100"));
    for (const auto& [text, dialect] : dialects)
        EXPECT_EQ(GetDatabaseVersion(QString(), QString::fromLatin1(text), &schema).Dialect, dialect) << text;

    // The number is the major version times ten plus the minor one, so 112 stands for 11.2. The
    // pairs sit at the edges of the classes: 89 and 90, 109 and 110, 111 and 112. Anything newer,
    // such as 120, stays in the highest class.
    const std::pair<const char*, TODS> ods[] = {{"79", ods8},    {"80", ods8},     {"89", ods8},   {"90", ods9},
                                                {"100", ods10},  {"109", ods10},   {"110", ods11}, {"111", ods11},
                                                {"112", ods112}, {"119", ods112},  {"120", ods112}};
    for (const auto& [text, expected] : ods) {
        OdsSchema s{QString::fromLatin1(text)};
        EXPECT_EQ(GetDatabaseVersion(QString(), QStringLiteral("3"), &s).ODS, expected) << text;
    }
    // There is no fallback as there is for the dialect: an ODS that is not entirely a number
    // raises, and leading digits as in 12x are not enough.
    for (const char* bad : {"", "abc", "12x"}) {
        OdsSchema s{QString::fromLatin1(bad)};
        EXPECT_THROW(GetDatabaseVersion(QString(), QStringLiteral("3"), &s), Exception) << bad;
    }
    // The braces matter. With parentheses this line would declare a function instead of a schema
    // with an empty ODS.
    OdsSchema none{QString()};
    EXPECT_THROW(GetDatabaseVersion(QString(), QStringLiteral("3"), &none), Exception);

    // Names are compared exactly, including case and the dot in v6.5. An unrecognised name counts
    // as the newest version, v75.
    const std::pair<const char*, TVersion> names[] = {{"v4", v4},  {"v5", v5},   {"v6", v6},   {"v6.5", v6_5}, {"v7", v7},
                                                      {"v71", v71}, {"v75", v75}, {"V4", v75}, {"", v75},      {"v6_5", v75}};
    for (const auto& [text, version] : names) EXPECT_EQ(ConvertStringToVersionType(QString::fromLatin1(text)), version) << text;
}

// Setting the connection reads the character set and description and classifies the database
TEST(IBSDatabaseConnection, SetConnectionClassifiesTheDatabase) {
    IBVersionTesting::UseFile(QString());
    // The flag probed tells whether the query for the user table is expected. The first two rows,
    // both v75 with ods112, send it and the two older databases do not.
    struct Case {
        const char* version;
        const char* ods;
        int dialect;
        TVersion expectVersion;
        TODS expectOds;
        TDialect expectDialect;
        bool firebird;
        bool probed;
    } cases[] = {
        {"LI-V3.0.11.33637 Firebird 3.0", "120", 3, v75, ods112, d3, true, true},
        {"WI-V7.5.1.80", "112", 1, v75, ods112, d1, false, true},
        {"WI-V7.1.0.202", "111", 3, v71, ods11, d3, false, false},
        {"WI-V6.0.1.6", "100", 3, v6, ods10, d3, false, false},
    };
    for (const Case& c : cases) {
        // The replay answers the catalogue queries without a server. It is declared before db, so
        // the connection outlives the database object that points to it.
        ReplayDatabase rdb(QString::fromLatin1(c.version), QString::fromLatin1(c.ods), c.dialect);
        TIBSDatabase db;
        db.SetConnection(rdb.connection.get());
        EXPECT_EQ(db.Version, c.expectVersion) << c.version;
        EXPECT_EQ(db.ODS, c.expectOds) << c.version;
        EXPECT_EQ(db.Dialect, c.expectDialect) << c.version;
        EXPECT_EQ(db.ServerIsFirebird, c.firebird) << c.version;
        // This holds for the probed databases too: having asked is not the same as having found
        // users.
        EXPECT_FALSE(db.HasDatabaseUsers);
        EXPECT_EQ(db.GetDBVersionString(), QString::fromLatin1(c.version));
        EXPECT_EQ(db.GetDefaultCharacterset(), QStringLiteral("UTF8"));
        EXPECT_EQ(db.GetDescription(), QStringLiteral("The staff"));
        EXPECT_EQ(db.GetName(), QStringLiteral("employee.fdb"));
        // Counting the exact query shows that it is sent once at most, and not at all to the older
        // databases.
        EXPECT_EQ(rdb.replay->Count(kUsersProbe), c.probed ? 1 : 0) << c.version;
    }
}

TEST(IBSDatabaseConnection, TheUserTableProbeSetsHasDatabaseUsers) {
    // The number is what the replayed probe answers. A probe that succeeds with 0 users still
    // leaves the feature off, and the support for otUser follows the flag.
    for (int users : {2, 0}) {
        ReplayDatabase rdb(QStringLiteral("WI-V7.5.1.80"), QStringLiteral("112"), 3, QStringLiteral("/db/x.ib"), users);
        TIBSDatabase db;
        db.SetConnection(rdb.connection.get());
        EXPECT_EQ(db.HasDatabaseUsers, users > 0);
        EXPECT_EQ(db.SupportsObjectType(otUser), users > 0);
    }
}

TEST(IBSDatabaseConnection, ANonNumericOdsRaisesOutOfSetConnection) {
    for (const char* ods : {"abc", ""}) {
        ReplayDatabase rdb(QStringLiteral("WI-V7.5.1.80"), QString::fromLatin1(ods));
        TIBSDatabase db;
        // SetConnection does not swallow the error of the classification, so whoever sets the
        // connection has to be ready for it.
        EXPECT_THROW(db.SetConnection(rdb.connection.get()), Exception) << ods;
    }
}

TEST(IBSDatabaseConnection, AFailingCatalogueReadReachesWhoSetTheConnection) {
    ReplayDatabase rdb(QStringLiteral("WI-V7.5.1.80"));
    klrreplay::Reply fails;
    // The first catalogue query is answered with a server error in place of rows.
    fails.Errors = QStringList{QStringLiteral("connection lost")};
    rdb.replay->Reset();
    rdb.replay->OnSql(kCharsetQuery, fails);
    TIBSDatabase db;
    // The text of the exception is checked too, so a plain EXPECT_THROW is not enough. ADD_FAILURE
    // only records the failure and does not throw, so the handler below cannot take it for the
    // expected error.
    try {
        db.SetConnection(rdb.connection.get());
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QLatin1String("connection lost")), -1) << e.what();
    }
}

TEST(IBSDatabaseConnection, NameIsTheFilePartOfTheDatabase) {
    // The last slash or backslash decides, whichever comes later, independent of the platform the
    // test runs on: d:/mixed\sep/y.ib gives y.ib. A server prefix falls away with the path, and a
    // name without a separator stays whole.
    const std::pair<const char*, const char*> cases[] = {
        {"/data/employee.fdb", "employee.fdb"}, {"C:\\Data\\Staff.gdb", "Staff.gdb"},
        {"server:/var/db/x.fdb", "x.fdb"},      {"d:/mixed\\sep/y.ib", "y.ib"}, {"plain.fdb", "plain.fdb"}};
    for (const auto& [file, name] : cases) {
        ReplayDatabase rdb(QStringLiteral("WI-V7.5.1.80"), QStringLiteral("112"), 3, QString::fromLatin1(file));
        TIBSDatabase db;
        db.SetConnection(rdb.connection.get());
        EXPECT_EQ(db.GetName(), QString::fromLatin1(name)) << file;
    }
    // Without a connection the name is empty and asking for it is no error.
    TIBSDatabase none;
    EXPECT_EQ(none.GetName(), QString());
}
