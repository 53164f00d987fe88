// The test data generator console program as a user runs it (the built program, no display)
// and its classes in-process over the replay library: the parameter check and usage, the exit
// codes, the output routine with and without -v and -o, the -data text per type,
// the run's refusal of a type it has no schema for, and the word-list archives.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include "ConsoleTestSupport.h"
#include "KlrReplay.h"
#include "tvSettings.h"
#include "uKLR_Connection.h"
#include "uSettings.h"
#include "uTDGConsole.h"
#include "uTDGWordLists.h"

using consoletest::TCapture;
using consoletest::TRun;

namespace {

// Checks the console program from two sides. The TdgProgram tests start the built klr_tdg as a
// process and compare its exit code and both streams; the others create the program object in the
// test through TCapture, which collects the same streams in strings, and drive the connection,
// runner and word-list classes directly. Where an in-process test connects, it first installs a
// replay for the connection type and holds it to the end of the test. Banner and Usage supply the
// expected text that the process tests put together into a complete screen.
QString Banner() {
    return QStringLiteral("\nCommand Line Test Data Generator v1.1.1\n%1\n\n      Keldara v2.7.x     \n%2\n\n")
        .arg(QString(39, QLatin1Char('-')), QString(36, QLatin1Char('-')));
}

// The usage is set off by a line feed on both sides, so after a message line it follows a blank
// line.
QString Usage() { return QStringLiteral("\n") + TDGUsageText() + QStringLiteral("\n"); }

// Runs f and gives the text of what it threw, made by the same KConsoleErrorText the console code
// offers. If nothing is thrown the marker text comes back, so a comparison with an expected
// message fails visibly instead of passing. Exceptions not derived from std::exception go through
// to the test framework.
QString Message(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return KConsoleErrorText(e);
    }
    return QStringLiteral("<no error>");
}

// Each test gets a fixture of its own and with it a fresh home folder, so settings or files one
// run leaves there do not reach another test.
class TdgProgram : public ::testing::Test {
protected:
    TRun Run(const QStringList& args, const QProcessEnvironment& extra = {}) {
        QProcessEnvironment env = consoletest::ConsoleEnvironment(home.Path());
        // The extra variables go in last and win over the base. ConsoleEnvironment has already
        // removed a password variable of the calling shell, so a test sees one only if it passes
        // it here.
        env.insert(extra);
        return consoletest::Run(QStringLiteral("klr_tdg"), args, env);
    }
    klrtest::TempDir home;
};

TEST(TdgUsage, HasItsTwentySevenLinesJoinedByLineFeedThenCarriageReturnWithTheirTabs) {
    // The separator is a line feed followed by a carriage return, not the usual order. Splitting
    // on exactly that pair and then finding no stray line feed or carriage return in a line shows
    // that one separator is used throughout.
    const QStringList lines = TDGUsageText().split(QStringLiteral("\n\r"));
    // This has to be an assertion that ends the test, since the lines below index up to 26.
    ASSERT_EQ(lines.size(), 27);
    EXPECT_EQ(lines[0], "Usage: klr_tdg <command> <parameters> [options]");
    EXPECT_EQ(lines[2], "-?|-h\t\t\t\t\t\t\tShow this help");
    EXPECT_EQ(lines[4], "-r[run] <-dbt[ype] dbtype> <-data[base] database-spec> <-input filename-spec>\tRun");
    EXPECT_EQ(lines[6], "The following parameters are required: ");
    EXPECT_EQ(lines[12], "-o[output] \"filename\"\t\tOutput filename for log");
    EXPECT_EQ(lines[21], "<database-spec> is: ");
    EXPECT_EQ(lines[24], "MSSQL\t\tserver[\\instance]:database");
    EXPECT_EQ(lines[26], "ORCL\t\ttns_name:schema");
    EXPECT_EQ(lines[5], "");
    for (const QString& l : lines) EXPECT_FALSE(l.contains(QLatin1Char('\n')) || l.contains(QLatin1Char('\r'))) << l.toStdString();
}

// Exit code 2 is for a command line that fails the parameter check; failures after the check, such
// as a connection error, end with 1. None of the cases has -dbt, and its absence brings no
// message.
TEST_F(TdgProgram, BadCommandLinesShowTheirMessagesAndTheUsageAndExitTwo) {
    const QString input = QStringLiteral("Required parameter \"input\" not found [input filename]");
    const QString password = QStringLiteral("Required parameter \"p\" or \"password\" not found [password]");
    const QString output = QStringLiteral("No valid combination of \"o\" or \"output\" and a filename found.");
    struct Case {
        const char* name;
        QStringList args;
        QStringList messages;
    } cases[] = {
        {"no parameters", {}, {QStringLiteral("No command switch found.")}},
        {"-run without -input", {"-run", "-data", "db", "-u", "sysdba", "-p", "x"}, {input}},
        {"-r without -p", {"-r", "-input", "p.xml", "-data", "db", "-u", "sysdba"}, {password}},
        {"-o as the last parameter", {"-r", "-input", "p.xml", "-data", "db", "-u", "u", "-p", "x", "-o"}, {output}},
        {"-t without anything", {"/TEST"},
         {QStringLiteral("Required parameter \"data\" or \"database\" not found [database]"),
          QStringLiteral("Required parameter \"u\" or \"user\" not found [username]"), password}},
    };
    // The /TEST case shows that the check collects all missing parameters and lists them in a
    // fixed order, data, user, password, rather than stopping at the first. It also covers the
    // slash, the long name and upper case in one go.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRun r = Run(c.args);
        EXPECT_FALSE(r.Crashed);
        EXPECT_EQ(r.ExitCode, 2);
        // The whole screen is compared, so an additional or missing line fails too. Messages and
        // usage go to standard output; the error stream stays empty.
        EXPECT_EQ(r.Out, Banner() + QStringLiteral("Checking parameters...\n") + c.messages.join(QLatin1Char('\n')) +
                             QStringLiteral("\n") + Usage());
        EXPECT_EQ(r.Err, QString());
    }
}

TEST_F(TdgProgram, HelpShowsTheUsageAndExitsZeroInEitherSwitchForm) {
    // The three forms cover the dash, the slash and upper case. Help is a command of its own: no
    // missing parameter is reported and the exit code is 0.
    for (const char* h : {"-h", "/?", "-H"}) {
        SCOPED_TRACE(h);
        const TRun r = Run({QString::fromLatin1(h)});
        EXPECT_EQ(r.ExitCode, 0);
        EXPECT_EQ(r.Out, Banner() + QStringLiteral("Checking parameters...\n") + Usage());
    }
}

TEST_F(TdgProgram, APasswordInTheEnvironmentTakesThePlaceOfTheSwitch) {
    QProcessEnvironment env;
    env.insert(QString::fromLatin1(KLR_TDG_PASSWORD_ENV), QStringLiteral("s3cret-env"));
    const TRun r = Run({"-t", "-dbt", "ORCL", "-data", "tns:scott", "-u", "scott"}, env);
    // Code 1 instead of 2 tells that the parameter check accepted the password from the
    // environment and the program got as far as a later failure.
    EXPECT_EQ(r.ExitCode, 1) << r.Out.toStdString();
    EXPECT_FALSE(r.Out.contains(QStringLiteral("not found [password]")));
    // The value itself must not show up on the screen, wherever it came from.
    EXPECT_FALSE(r.Out.contains(QStringLiteral("s3cret-env")));
}

// The Oracle library loads; with no Oracle ODBC driver on the machine the connection names the
// driver missing
const QString kNoOracleDriver =
    QStringLiteral("The ODBC driver 'Oracle 19 ODBC driver' is not installed; install it or name another in the registration's options");

TEST_F(TdgProgram, AnOracleTestWithoutItsDriverFailsClearlyWithExitOne) {
    // With -v the failure appears on both streams under different prefixes: Connection failed on
    // the screen, Fatal error on the error stream.
    const TRun r = Run({"-t", "-dbt", "ORCL", "-data", "tns:scott", "-u", "scott", "-p", "tiger", "-v"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Out.contains(QStringLiteral("Connection failed: ") + kNoOracleDriver + u'\n')) << r.Out.toStdString();
    EXPECT_TRUE(r.Err.contains(QStringLiteral("Fatal error: ") + kNoOracleDriver)) << r.Err.toStdString();
    // The password must not be in either stream, even with -v.
    EXPECT_FALSE(r.Out.contains(QStringLiteral("tiger")) || r.Err.contains(QStringLiteral("tiger")));
    // An unknown type passes the parameter check and is refused only when it is turned into a
    // connection type, hence 1 and not 2.
    const TRun unknown = Run({"-t", "-dbt", "DB2", "-data", "x", "-u", "a", "-p", "b"});
    EXPECT_EQ(unknown.ExitCode, 1);
    EXPECT_TRUE(unknown.Err.contains(QStringLiteral("Fatal error: Unknown DB type"))) << unknown.Err.toStdString();
}

TEST_F(TdgProgram, WithoutVerboseARunShowsOnlyTheBannerTheCheckAndItsEnd) {
    const TRun r = Run({"-r", "-dbt", "ORCL", "-data", "tns:scott", "-u", "scott", "-p", "tiger", "-input", "fill.tdg"});
    EXPECT_EQ(r.ExitCode, 1);
    // The final Fatal Error line is shown even without -v, while the connection messages before it
    // are left out. The comparison is exact, so a message that starts to ignore the verbose
    // setting breaks this test.
    EXPECT_EQ(r.Out, Banner() + QStringLiteral("Checking parameters...\nFatal Error: ") + kNoOracleDriver + u'\n');
}

TEST_F(TdgProgram, OutputFileOfATestHoldsItsConnectionMessagesEndedByCarriageReturnLineFeed) {
    // The name holds a blank, double quotes and a letter outside ASCII, so it also checks that the
    // argument reaches the program and the file system unchanged.
    const QString log = home.File(QString::fromUtf8("log \"ä\".txt"));
    const TRun r = Run({"-t", "-dbt", "ORCL", "-data", "tns:scott", "-u", "scott", "-p", "tiger", "-o", log});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_FALSE(r.Out.contains(QStringLiteral("Connection failed"))) << "not on the screen without -v";
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << r.Out.toStdString();
    // The file gets the messages the screen left out, with carriage return and line feed after
    // each, the last one included. The database is named scott, the part of the -data value after
    // the colon.
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              QStringLiteral("Database connection parameters collected...\r\nAttemping to connect to database (scott)...\r\n"
                             "Connection failed: ") + kNoOracleDriver + QStringLiteral("\r\n"));
}

// ---- in-process

TEST(TdgOutput, AnOutputFileThatCannotBeWrittenIsToldOnTheErrorStream) {
    klrtest::TempDir dir;
    // The parent folder does not exist, so opening the file for writing fails.
    const QString bad = dir.File(QStringLiteral("no such folder/log.txt"));
    TCapture cap({"-t", "-o", bad});
    // Without -v the line is not printed. SaveOutput then returns false and explains itself on the
    // error stream.
    cap.Program.LogMessage(QStringLiteral("a line"));
    EXPECT_EQ(cap.Out, QString()) << "the screen only with -v";
    EXPECT_FALSE(cap.Program.SaveOutput());
    EXPECT_TRUE(cap.Err.startsWith(QStringLiteral("Cannot write the output file"))) << cap.Err.toStdString();
    // Here -o is the last parameter and has no file name. That is no failure for SaveOutput: it
    // returns true and prints a notice on the screen, although -v is not given.
    TCapture none({"-t", "-o"});
    EXPECT_TRUE(none.Program.SaveOutput());
    EXPECT_EQ(none.Out, QStringLiteral("No filename found for output messages\n"));
}

TEST(TdgSwitches, AreFoundWholeInEitherFormAndTheirValuesByTheScan) {
    // The first entry is the program's own name. The list packs several rules into one command
    // line: -R matches r and /Input matches input, and -dbtype has an empty value before -dbt
    // brings fb.
    TConsoleProgram p({"prog", "-R", "/Input", "p.tdg", "-dbtype", "", "-dbt", "fb", "-vx", "-o"});
    EXPECT_TRUE(p.FindCmdLineSwitch({"r", "run"}));
    EXPECT_TRUE(p.FindCmdLineSwitch({"input"}));
    EXPECT_FALSE(p.FindCmdLineSwitch({"v", "verbose"})) << "-vx is not -v";
    EXPECT_FALSE(p.Verbose());
    EXPECT_EQ(p.SwitchValue({"input"}), "p.tdg");
    EXPECT_EQ(p.SwitchValue({"dbt", "dbtype"}), "fb") << "an empty value goes on to the next";
    // A switch without a value counts as requested while its value is empty. OutputRequested is
    // what tells this case from no -o at all, as SwitchValue gives an empty string for an absent
    // switch as well.
    EXPECT_TRUE(p.OutputRequested());
    EXPECT_EQ(p.OutputFileName(), QString()) << "nothing follows the last parameter";
    EXPECT_EQ(p.SwitchValue({"u"}), QString());
}

TEST(TdgConnections, TypesFromTheSwitchRegardlessOfCase) {
    // Empty text maps to InterBase, which is why leaving out -dbt selects that type.
    const std::pair<const char*, TKLR_ConnectionType> cases[] = {
        {"", ctInterBase}, {"ib", ctInterBase}, {"Fb", ctFirebird}, {"mssql", ctMSSQL}, {"MySQL", ctMySQL}, {"orcl", ctOracle}};
    for (const auto& [text, type] : cases) EXPECT_EQ(TTDGConnections::ConnectionTypeFromSwitch(QString::fromLatin1(text)), type) << text;
    // Text that matches no type throws; it does not fall back to the InterBase default.
    EXPECT_EQ(Message([] { TTDGConnections::ConnectionTypeFromSwitch(QStringLiteral("nexus")); }), "Unknown DB type");
}

TEST(TdgConnections, TheDataOfAServerTypeGivesServerAndDatabaseApart) {
    auto replay = klrreplay::KReplay::Install(ctMSSQL);
    struct Case {
        const char* data;
        const char* server;
        const char* database;
    } cases[] = {{"srv\\inst:sales", "srv\\inst", "sales"}, {"sales", "", "sales"}, {"srv:a:b", "srv", "a:b"}};
    // The text is split at its first colon only: srv:a:b gives server srv and database a:b.
    // Without a colon, as in sales, all of it is the database and the server is empty. An instance
    // name stays with the server.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        TCapture cap({"-t", "-dbt", "mssql", "-data", QString::fromLatin1(c.data), "-u", "sa", "-p", "pw", "-v"});
        TTDGConnections connections(cap.Program);
        connections.TestConnection();
        EXPECT_EQ(connections.Connection()->GetConnectionType(), ctMSSQL);
        EXPECT_EQ(connections.Connection()->GetServerName(), QString::fromLatin1(c.server));
        EXPECT_EQ(connections.Connection()->GetDatabaseName(), QString::fromLatin1(c.database));
        EXPECT_EQ(connections.Connection()->GetUserName(), "sa");
        // For this type the message names only the database part; the InterBase test below expects
        // the complete -data value.
        EXPECT_EQ(cap.Out, QStringLiteral("Database connection parameters collected...\nAttemping to connect to database (%1)...\n"
                                          "Connect and disconnect succeeded!\n")
                               .arg(QString::fromLatin1(c.database)));
    }
    // The filter matches parts of a line, so it finds disconnect lines as well: three cases with
    // one connect and one disconnect each make six.
    EXPECT_EQ(replay->CallLines().filter("connect").size(), 6);
}

TEST(TdgConnections, AnInterBaseConnectStringWithAServerGoesOverTcpAndShowsWhole) {
    auto replay = klrreplay::KReplay::Install(ctInterBase);
    struct Case {
        const char* data;
        const char* server;
        const char* database;
    } cases[] = {{"db.example/3051:/data/a b.fdb", "db.example/3051", "/data/a b.fdb"},
                 {"localhost:C:\\db\\a.fdb", "localhost", "C:\\db\\a.fdb"},
                 {"C:\\db\\a.fdb", "", "C:\\db\\a.fdb"},
                 {"/data/odd:name.fdb", "", "/data/odd:name.fdb"},
                 {"employee", "", "employee"}};
    // Not every colon parts a server from a path. C:\db\a.fdb and /data/odd:name.fdb stay whole
    // with an empty server, while localhost:C:\db\a.fdb splits at its first colon and keeps the
    // drive in the database. A port written after a slash remains part of the server name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        const QString data = QString::fromUtf8(c.data);
        TCapture cap({"-t", "-data", data, "-u", "SYSDBA", "-p", "pw", "-v"});
        TTDGConnections connections(cap.Program);
        connections.TestConnection();
        EXPECT_EQ(connections.Connection()->GetConnectionType(), ctInterBase) << "IB without -dbt";
        EXPECT_EQ(connections.Connection()->GetServerName(), QString::fromUtf8(c.server));
        EXPECT_EQ(connections.Connection()->GetDatabaseName(), QString::fromUtf8(c.database));
        EXPECT_TRUE(cap.Out.contains(QStringLiteral("Attemping to connect to database (%1)...").arg(data))) << cap.Out.toStdString();
    }
}

TEST(TdgConnections, AFailedConnectIsOutputAndPassedOn) {
    auto replay = klrreplay::KReplay::Install(ctMySQL);
    // From here on a connect through the replay fails with this text, so no server is needed to
    // test the error path.
    replay->SetConnectError(QStringLiteral("Access denied for user 'u'"));
    TCapture cap({"-t", "-dbt", "MYSQL", "-data", "h:d", "-u", "u", "-p", "pw", "-v", "-o", "x.log"});
    TTDGConnections connections(cap.Program);
    // The caller gets the error text as the driver gave it; only the logged line carries the
    // Connection failed prefix.
    EXPECT_EQ(Message([&] { connections.TestConnection(); }), "Access denied for user 'u'");
    EXPECT_EQ(cap.Program.OutputLog().last(), "Connection failed: Access denied for user 'u'");
}

TEST(TdgRunner, AnOracleRunConnectsThenRefusesTheType) {
    auto replay = klrreplay::KReplay::Install(ctOracle);
    TCapture cap({"-r", "-dbt", "ORCL", "-data", "tns:scott", "-u", "scott", "-p", "tiger", "-input", "fill.tdg", "-v"});
    // TDGMain turns the exception into exit code 1 instead of letting it out. The connection
    // succeeds first, and the type is refused only after that.
    EXPECT_EQ(TDGMain(cap.Program, {}, false), 1);
    EXPECT_TRUE(cap.Out.contains(QStringLiteral("Attemping to connect to database (scott)...\nConnect succeeded!\n"
                                                "Fatal error: Unsupported connection type in TTDGRunner\n"
                                                "Fatal Error: Unsupported connection type in TTDGRunner\n")))
        << cap.Out.toStdString();
    // The error stream gets the message once, whereas the screen shows it twice under -v, the two
    // lines differing in the capital E.
    EXPECT_EQ(cap.Err, QStringLiteral("Fatal Error: Unsupported connection type in TTDGRunner\n"));
    EXPECT_FALSE(cap.Out.contains(QStringLiteral("Finished!")));
    // Filtering for disconnect counts the closing alone; connect would match both kinds of line.
    EXPECT_EQ(replay->CallLines().filter("disconnect").size(), 1) << "the runner's connection is closed when it goes";
}

TEST(TdgRunner, ACancelBeforeTheRunEndsItWithCancelled) {
    auto replay = klrreplay::KReplay::Install(ctMySQL);
    TCapture cap({"-r", "-dbt", "MYSQL", "-data", "h:d", "-u", "u", "-p", "pw", "-input", "fill.tdg", "-v"});
    // The request is kept outside the program object, so it has to be taken back with Reset once
    // TDGMain returns. Left standing, it would cancel later runs in this test process.
    KConsoleCancel::Request();
    const int code = TDGMain(cap.Program, {}, false);
    KConsoleCancel::Reset();
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(cap.Out.contains(QStringLiteral("Fatal error: Cancelled\n"))) << cap.Out.toStdString();
    // An empty result for connect rules out disconnect lines too.
    EXPECT_TRUE(replay->CallLines().filter("connect").isEmpty()) << "nothing is connected once cancelled";
}

// ---- word lists

TEST(TdgWordLists, TheShippedArchivesHoldTheListsOfTheSourceTree) {
    // The test needs KLR_SHARE_DIR to point at the folder with the built archives; the lists they
    // are compared with come from the source folder.
    TWordListArchives archives(qEnvironmentVariable("KLR_SHARE_DIR"));
    // The kinds are used as consecutive numbers from 0 up to WORD_LIST_KIND_COUNT, so a newly
    // added kind is covered without a change here.
    for (int k = 0; k < WORD_LIST_KIND_COUNT; ++k) {
        const TWordListInfo& info = WordListInfo(TExternalDataKind(k));
        SCOPED_TRACE(info.Member);
        KStringList words;
        archives.Load(TExternalDataKind(k), words);
        QFile f(QDir(klrtest::SourceDir()).filePath(QStringLiteral("data/wordlists/") + QString::fromLatin1(info.Member)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Empty lines are no words and are dropped on this side, as Load does on the other.
        QStringList expected = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The minimum keeps the comparison below from passing on two empty or nearly empty lists.
        EXPECT_GE(words.Count(), 20);
        EXPECT_EQ(words.Lines(), expected);
    }
}

TEST(TdgWordLists, AnEncryptedMemberReadsWithThePasswordOfItsSetting) {
    klrtest::TempDir home(true);
    const QString folder = home.File(QStringLiteral("share"));
    // The text mixes both kinds of line ends and has an empty line and letters outside ASCII. Load
    // is expected to give three words without carriage returns.
    consoletest::WriteEncryptedZip(folder + QStringLiteral("/Data/Cities.kvq"), QStringLiteral("Cities.txt"),
                                   QString::fromUtf8("Ambermoor\r\nSéverac\r\n\r\nØsterlund\n").toUtf8(), "Zq1!x \"y\"");
    consoletest::WriteEncryptedZip(folder + QStringLiteral("/Data/Countries.kvq"), QStringLiteral("Countries.txt"),
                                   "Arvenia\n", "Hn3Zq8Jd");
    {
        // The settings object lives only in this block: the password is written out and must be
        // read back from storage by TDGApplyWordListSettings.
        TtvSettings settings;
        settings.SetSoftwareRegKey(KLR_REGISTRY_ROOT.mid(9));
        // The settings are declared first so that CitiesPassword can be found by name. Only that
        // one is given a value here.
        settings.Declare(TDGWordListSettings());
        settings.GetSettingByName(QStringLiteral("CitiesPassword")).SetAsString(QStringLiteral("Zq1!x \"y\""));
        settings.WriteSettings();
    }
    TWordListArchives archives(folder);
    KStringList words;
    // The stored password has no effect until it is applied to the archives object. The same
    // object opens the list afterwards, so a failed Load does not spoil later ones.
    EXPECT_THROW(archives.Load(xdCities, words), EWordListError) << "the default password does not open it";
    TDGApplyWordListSettings(archives);
    archives.Load(xdCities, words);
    EXPECT_EQ(words.Lines(), (QStringList{"Ambermoor", QString::fromUtf8("Séverac"), QString::fromUtf8("Østerlund")}));
    archives.Load(xdCountries, words);
    // The list object is used again and holds only the new word, so Load replaces what was in it.
    EXPECT_EQ(words.Lines(), QStringList{"Arvenia"}) << "a list without a stored setting uses its default";
}

TEST(TdgWordLists, AMissingArchiveGivesTheFillersTheirPlaceholderAndALogLine) {
    klrtest::TempDir empty;
    TCapture cap({"-r"});
    // The folder exists but has no archives in it. The runner takes over the archives object
    // through the unique pointer.
    TTDGRunner runner(cap.Program, std::make_unique<TWordListArchives>(empty.Path()));
    // Called directly, the loader passes the error on; the fill field below meets the same error
    // through the callback and has to cope with it.
    EXPECT_TRUE(Message([&] {
                    KStringList l;
                    runner.LoadWordList(xdStreets, l);
                }).contains(QStringLiteral("does not exist")));
    TFillProjects projects;
    // The callback refers to the runner by reference, so the runner must live as long as the
    // project can ask for lists.
    projects.OnExternalDataInit = [&](TExternalDataKind kind, KStringList& list) { runner.LoadWordList(kind, list); };
    TFillProject* project = projects.AddProject(QStringLiteral("T"));
    project->FillFields();
    KFillRecord r;
    r.DataTypeName = QStringLiteral("Varchar");
    r.ColumnName = QStringLiteral("CITY");
    r.Length = 40;
    r.Project = project;
    auto* city = new TTextFillField(r);
    project->FillFields().emplace_back(city);
    city->FillType = 8;
    // Preparing comes before the first value, since this is where the list is asked for. The
    // exception from the callback ends here: the field goes on with a placeholder and the insert
    // is not broken off.
    city->prepareInsert();
    EXPECT_EQ(city->getInsertValue().toString(), "Guru Meditation");
    // The project's log gets a heading, one line naming the list and an empty line; the loader's
    // own text about the missing archive is not in it.
    EXPECT_EQ(project->Statistics->ErrorLog.Lines(),
              (QStringList{"Error while preparing inserts:", "Could not laod the city repostitory", ""}));
}

}  // namespace
