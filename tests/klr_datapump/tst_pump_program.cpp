// The data pump console program as a user runs it (the built program, no display) and its
// classes in-process over the replay library: the parameter check and usage, the exit codes, a
// fatal error that shows on the error stream without -v and -o, the settings applied per
// connection type, the switches of each side, an ADO password put back and kept out of the
// messages, and the rows per commit.
#include <gtest/gtest.h>

#include <QtCore/QFile>

#include "ConsoleTestSupport.h"
#include "KSecretStore.h"
#include "KlrReplay.h"
#include "uDataPumpProject.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uPumpConsole.h"

using consoletest::TCapture;
using consoletest::TRun;

namespace {

// A single arg() call fills both %1 places with the same 36 dashes. The tests compare the whole
// output, so each blank counts.
QString Banner() {
    const QString dashes(36, QLatin1Char('-'));
    return QStringLiteral("\n    Command Line DataPump v1.1.1    \n%1\n\n      Keldara v2.7.x     \n%1\n\n").arg(dashes);
}

QString Usage() { return QStringLiteral("\n") + PumpUsageText() + QStringLiteral("\n"); }

// Runs f and returns the text the console would show for its exception. If nothing is thrown it
// returns a marker, so a comparison with an expected message fails readably.
QString Message(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return KConsoleErrorText(e);
    }
    return QStringLiteral("<no error>");
}

// Starts the built program as a separate process with an environment made around a temporary home
// folder. A new fixture object is made for each test, so files from one test are not seen by the
// next.
class PumpProgram : public ::testing::Test {
protected:
    TRun Run(const QStringList& args) {
        return consoletest::Run(QStringLiteral("klr_datapump"), args, consoletest::ConsoleEnvironment(home.Path()));
    }
    klrtest::TempDir home;
};

TEST(PumpUsage, HasItsLinesJoinedByLineFeedThenCarriageReturnWithTheirTabsAndNoCommitSwitch) {
    // The separator is line feed and then carriage return, the reverse of the usual pair. Thirteen
    // parts, indexes 0 to 12, also pin the number of separators at twelve.
    const QStringList lines = PumpUsageText().split(QStringLiteral("\n\r"));
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[1], "The following commands are available: ");
    EXPECT_EQ(lines[2], "-?|-h\t\t\t\t\tShow this help");
    EXPECT_EQ(lines[4], "-t[est] -input input-filename-spec\tTest connections");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[8], "-o[output] \"filename\"\t\tOutput filename for log");
    EXPECT_EQ(lines[9], "-su[ser] <user>\t\t\tSource connection username");
    EXPECT_EQ(lines[12], "-dp[assword] <password>\t\tDestination connection password");
    // The commit switch works, as the rows per commit test at the end shows, but the usage text
    // doesn't mention it.
    EXPECT_FALSE(PumpUsageText().contains(QStringLiteral("-com")));
}

TEST_F(PumpProgram, BadCommandLinesShowTheirMessagesAndTheUsageAndExitTwo) {
    // Options such as -v and -o are not commands, so the second case gets the same message as an
    // empty command line. In the last case -o has no parameter after it to take as its filename.
    struct Case {
        const char* name;
        QStringList args;
        QString messages;
    } cases[] = {
        {"no parameters", {}, QStringLiteral("No command switch found.")},
        {"only options", {"-v", "-o", "x.log"}, QStringLiteral("No command switch found.")},
        {"-run without -input", {"-run", "-v"}, QStringLiteral("Required parameter \"input\" not found [input filename]")},
        {"-o as the last parameter", {"-t", "-input", "p.pmp", "-o"},
         QStringLiteral("No valid combination of \"o\" or \"output\" and a filename found.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRun r = Run(c.args);
        EXPECT_EQ(r.ExitCode, 2);
        // The complete output is compared, which fixes the order: banner, check line, message,
        // usage. The error stream stays empty, since a bad command line is reported on standard
        // output only.
        EXPECT_EQ(r.Out, Banner() + QStringLiteral("Checking parameters...\n") + c.messages + QStringLiteral("\n") + Usage());
        EXPECT_EQ(r.Err, QString());
    }
}

TEST_F(PumpProgram, HelpShowsTheUsageAndExitsZero) {
    // A slash introduces a switch as well as a dash does. The usage is the same as for a bad
    // command line, but it was asked for, so the exit code is 0 and not 2.
    const TRun r = Run({"/h"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Out, Banner() + QStringLiteral("Checking parameters...\n") + Usage());
}

TEST_F(PumpProgram, AFatalErrorOfARunWithoutVerboseOrOutputShowsOnTheErrorStream) {
    const QString missing = home.File(QStringLiteral("nothing.pmp"));
    const TRun r = Run({"-r", "-input", missing});
    EXPECT_EQ(r.ExitCode, 1);
    // Without -v and -o the standard output ends with "Finished!" even after a fatal error, so
    // only the exit code and the error stream tell that the run failed.
    EXPECT_EQ(r.Out, Banner() + QStringLiteral("Checking parameters...\nFinished!\n"));
    EXPECT_TRUE(r.Err.startsWith(QStringLiteral("Fatal error: "))) << r.Err.toStdString();
    EXPECT_TRUE(r.Err.contains(QStringLiteral("nothing.pmp"))) << r.Err.toStdString();

    // With -o the error is written twice: in the standard output after the heading of the test,
    // and again on the error stream.
    const TRun t = Run({"-t", "-input", missing, "-o", home.File(QStringLiteral("t.log"))});
    EXPECT_EQ(t.ExitCode, 1);
    EXPECT_TRUE(t.Out.contains(QStringLiteral("Testing connections (\"-t\" switch):\nFatal error: "))) << t.Out.toStdString();
    EXPECT_TRUE(t.Err.startsWith(QStringLiteral("Fatal error: "))) << t.Err.toStdString();
    EXPECT_FALSE(QFile::exists(home.File(QStringLiteral("t.log")))) << "a test saves no log";
}

// A project file cut at any line end, or holding a number that is not one, ends the run before
// anything connects: exit 1, the file and the reason on the error stream, the file unchanged
TEST_F(PumpProgram, ACutOrBadProjectFileEndsTheRunNamingTheFileAndLeavesItAsItIs) {
    // Each case writes to this same path, because the expected reasons contain the full file name.
    const QString project = home.File(QStringLiteral("p.pmp"));
    // A complete project that the cases below damage in one place each. It needs no usable
    // connection settings, because each case must end before a connection is tried.
    const QByteArray whole =
        "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n"
        "<DATAPUMPPROJECT SRCDELIMITER=\"0\" DESTDELIMITER=\"0\" SRC_DB_TYPE=\"4\" DEST_DB_TYPE=\"4\">\r\n"
        "        <OPTIONS OPT_ROWS_PER_TRANSACTION=\"10\">\r\n"
        "        </OPTIONS>\r\n"
        "        <DATATRANSFERS>\r\n"
        "                <DATAPUMPTRANSFER srctab=\"A\" desttab=\"B\" orderby=\"\" where=\"\">\r\n"
        "                        <COLUMNS>\r\n"
        "                                <MAPPING srccol=\"ID\" destcol=\"ID\">\r\n"
        "                                </MAPPING>\r\n"
        "                        </COLUMNS>\r\n"
        "                </DATAPUMPTRANSFER>\r\n"
        "        </DATATRANSFERS>\r\n"
        "</DATAPUMPPROJECT>\r\n";
    struct Case {
        QByteArray text;
        QString reason;
    };
    std::vector<Case> cases;
    // The first cut keeps only the XML declaration, so there is no root element to find. From the
    // second cut on the root has been opened but not closed, and the reason changes to the missing
    // closing tags.
    const QList<QByteArray> cuts = klrtest::CutsAtLineEnds(whole);
    for (int keep = 1; keep <= cuts.size(); ++keep) {
        const QByteArray& cut = cuts[keep - 1];
        cases.push_back({cut, keep == 1 ? QStringLiteral("Cannot find node datapumpproject in file.")
                                        : QStringLiteral("The file \"%1\" ends before its closing tags.").arg(project)});
    }
    // The replacement is made on a copy, so the whole text stays intact for the cases that follow.
    cases.push_back({QByteArray(whole).replace("SRC_DB_TYPE=\"4\"", "SRC_DB_TYPE=\"zz\""),
                     QStringLiteral("The attribute SRC_DB_TYPE in the file \"%1\" holds \"zz\", which is not a number.").arg(project)});
    // numbers out of their range: refused, never wrapped into another value (-1 is not type 255)
    const struct {
        // An entry puts "to" in place of "from" in the whole text. An attribute the file lacks is
        // added by replacing an existing one with itself plus the new one, as for SRC_PROTOCOL.
        // The value 263 is chosen well: cut to eight bits it would be 263 - 256 = 7, which lies
        // within 0 to 9 and would pass a check made too late.
        const char* from;
        const char* to;
        const char* reason;
    } ranges[] = {
        {"SRC_DB_TYPE=\"4\"", "SRC_DB_TYPE=\"-1\"", "The attribute SRC_DB_TYPE in the file \"%1\" holds \"-1\", which is not a number from 0 to 9."},
        {"DEST_DB_TYPE=\"4\"", "DEST_DB_TYPE=\"263\"", "The attribute DEST_DB_TYPE in the file \"%1\" holds \"263\", which is not a number from 0 to 9."},
        {"SRCDELIMITER=\"0\"", "SRCDELIMITER=\"-1\"", "The attribute SRCDELIMITER in the file \"%1\" holds \"-1\", which is not a number from 0 to 2."},
        {"SRC_DB_TYPE=\"4\"", "SRC_DB_TYPE=\"4\" SRC_PROTOCOL=\"-2\"",
         "The attribute SRC_PROTOCOL in the file \"%1\" holds \"-2\", which is not a number from 0 to 3."},
        {"DEST_DB_TYPE=\"4\"", "DEST_DB_TYPE=\"4\" DEST_DIALECT=\"4\"",
         "The attribute DEST_DIALECT in the file \"%1\" holds \"4\", which is not a number from 1 to 3."},
        {"OPT_ROWS_PER_TRANSACTION=\"10\"", "OPT_ROWS_PER_TRANSACTION=\"-5\"",
         "The attribute OPT_ROWS_PER_TRANSACTION in the file \"%1\" holds \"-5\", which is not a number of 0 or more."},
    };
    // The %1 in the reason is filled with the project path here, as the table holds only plain
    // character constants.
    for (const auto& r : ranges)
        cases.push_back({QByteArray(whole).replace(r.from, r.to), QString::fromUtf8(r.reason).arg(project)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.right(50).toStdString());
        QFile f(project);
        // The file is emptied on opening, or the end of a longer earlier case would remain behind
        // a shorter one.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.text);
        f.close();
        // The verbose switch matters here: with it an attempt to connect would be announced in the
        // output, so the missing line below shows that none was made.
        const TRun r = Run({"-r", "-input", project, "-v"});
        EXPECT_EQ(r.ExitCode, 1) << r.Out.toStdString() << r.Err.toStdString();
        EXPECT_TRUE(r.Err.contains(c.reason)) << r.Err.toStdString();
        // The word is spelled as the program writes it. With another spelling this check would
        // pass whatever the program did.
        EXPECT_FALSE(r.Out.contains(QStringLiteral("Attemping to connect"))) << r.Out.toStdString();
        // The connection test reads the file in the same way and must refuse it too, this time
        // without -v.
        const TRun t = Run({"-t", "-input", project});
        EXPECT_EQ(t.ExitCode, 1) << t.Out.toStdString() << t.Err.toStdString();
        EXPECT_TRUE(t.Err.contains(c.reason)) << t.Err.toStdString();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Compared byte for byte after both runs, so neither a repair nor a rewrite with other
        // line ends goes unnoticed.
        EXPECT_EQ(f.readAll(), c.text);
        f.close();
    }
}

// ---- in-process

TEST(PumpSettings, InterBaseConnectStringsByProtocol) {
    // Protocol 0, an empty one and one that is no number all give the bare path, although a server
    // is set. 1, 2 and 3 join server and path in their own ways, such as "srv:/db/a.fdb" for 2,
    // and 4, which is out of range, gives an empty string.
    const struct {
        const char* protocol;
        const char* expected;
    } cases[] = {{"0", "/db/a.fdb"}, {"", "/db/a.fdb"}, {"x", "/db/a.fdb"}, {"1", "\\\\srv\\/db/a.fdb"},
                 {"2", "srv:/db/a.fdb"}, {"3", "srv@/db/a.fdb"},   {"4", ""}};
    for (const auto& c : cases) {
        KStringList params;
        params.SetValue("SRC_CONNECT", "/db/a.fdb");
        params.SetValue("SRC_SERVER", "srv");
        params.SetValue("SRC_PROTOCOL", QString::fromLatin1(c.protocol));
        // The prefix selects which keys are read, so the same function can serve the source and
        // the destination.
        EXPECT_EQ(TPumpConnections::InterBaseConnectString(params, "SRC_"), QString::fromLatin1(c.expected)) << c.protocol;
    }
}

TEST(PumpSettings, EachTypeGetsItsSettings) {
    // The replay must be installed for a type before a connection of that type is requested, so
    // that no database client or server is needed.
    auto replay = klrreplay::KReplay::Install(ctOracle);
    klrreplay::KReplay::Install(ctInterBase);
    klrreplay::KReplay::Install(ctMSSQL);
    {
        std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctOracle));
        KStringList p;
        p.SetValue("SRC_CONNECT_TYPE", "TNS");
        p.SetValue("SRC_CONNECT", "ORCL_TNS");
        // Set only to show that it has no effect: with TNS the server name comes from SRC_CONNECT.
        p.SetValue("SRC_HOST", "ignored");
        p.SetValue("SRC_SCHEMA", "SALES");
        p.SetValue("SRC_USER", "scott");
        TPumpConnections::ApplySettings(c.get(), ctOracle, p, "SRC_", "tiger");
        EXPECT_EQ(c->GetParams().Values("CONNECTTYPE"), "TNS");
        EXPECT_EQ(c->GetServerName(), "ORCL_TNS");
        // -1 means that the parameter is absent altogether, not just empty, since a TNS name needs
        // no port.
        EXPECT_EQ(c->GetParams().IndexOfName("PORT"), -1);
        EXPECT_EQ(c->GetDatabaseName(), "SALES");
        EXPECT_EQ(c->GetUserName(), "scott");
        EXPECT_EQ(c->GetPassword(), "tiger");
    }
    {
        std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctOracle));
        KStringList p;
        // With DIRECT the host becomes the server name, and the port and the SID go into the
        // connection's parameters, the SID under SERVICENAME.
        p.SetValue("DEST_CONNECT_TYPE", "DIRECT");
        p.SetValue("DEST_HOST", "dbhost");
        p.SetValue("DEST_PORT", "1521");
        p.SetValue("DEST_SID", "XE");
        TPumpConnections::ApplySettings(c.get(), ctOracle, p, "DEST_", QString());
        EXPECT_EQ(c->GetParams().Values("CONNECTTYPE"), "DIRECT");
        EXPECT_EQ(c->GetParams().Values("PORT"), "1521");
        EXPECT_EQ(c->GetParams().Values("SERVICENAME"), "XE");
        EXPECT_EQ(c->GetServerName(), "dbhost");
    }
    {
        std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctInterBase));
        KStringList p;
        p.SetValue("SRC_CONNECT", "/db/a.fdb");
        // The port stays part of the server name. Server and path are handed over separately, so
        // the database name is the plain path even with protocol 2, not the joined form tested
        // above.
        p.SetValue("SRC_SERVER", "fbhost/3051");
        p.SetValue("SRC_PROTOCOL", "2");
        p.SetValue("SRC_DIALECT", "one");
        p.SetValue("SRC_CHARSET", "WIN1252");
        p.SetValue("SRC_ROLE", "READER");
        p.SetValue("SRC_USER", "SYSDBA");
        TPumpConnections::ApplySettings(c.get(), ctInterBase, p, "SRC_", "pw");
        EXPECT_EQ(c->GetServerName(), "fbhost/3051");
        EXPECT_EQ(c->GetDatabaseName(), "/db/a.fdb");
        EXPECT_EQ(c->GetSQLDialect(), 3) << "a dialect that is no number is 3";
        EXPECT_EQ(c->GetParams().Values("CHARACTER_SET"), "WIN1252");
        EXPECT_EQ(c->GetParams().Values("SQLROLE"), "READER");
        EXPECT_EQ(c->GetPassword(), "pw");
    }
    {
        std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctMSSQL));
        KStringList p;
        p.SetValue("SRC_CONNECT", "sales");
        p.SetValue("SRC_SERVER", "srv\\inst");
        // User and password are given on purpose and must not arrive: for this type ApplySettings
        // sets only server and database. The PumpSides tests show the switches setting both later.
        p.SetValue("SRC_USER", "not applied");
        TPumpConnections::ApplySettings(c.get(), ctMSSQL, p, "SRC_", "not applied");
        EXPECT_EQ(c->GetServerName(), "srv\\inst");
        EXPECT_EQ(c->GetDatabaseName(), "sales");
        EXPECT_EQ(c->GetUserName(), QString());
        EXPECT_EQ(c->GetPassword(), QString());
    }
}

// The two sides differ in type and in what they hold: the source has a user and a password, the
// destination has neither. A value that reached the wrong side would therefore be seen at once.
class PumpSides : public ::testing::Test {
protected:
    PumpSides() {
        // Each side has its own replay, so the calls of source and destination are logged apart
        // and a test can show that one side was never touched.
        src = klrreplay::KReplay::Install(ctOracle);
        dest = klrreplay::KReplay::Install(ctMSSQL);
        project.SrcDBType = ctOracle;
        project.SrcParams.SetValue("SRC_CONNECT_TYPE", "TNS");
        project.SrcParams.SetValue("SRC_CONNECT", "ORCL");
        project.SrcParams.SetValue("SRC_USER", "scott");
        project.SrcPassword = "tiger";
        project.DestDBType = ctMSSQL;
        project.DestParams.SetValue("DEST_CONNECT", "sales");
        project.DestParams.SetValue("DEST_SERVER", "srv");
    }
    std::shared_ptr<klrreplay::KReplay> src, dest;
    TDataPumpProject project;
};

TEST_F(PumpSides, SourceSwitchesChangeOnlyTheSourceAndDestinationSwitchesOnlyTheDestination) {
    {
        // The project's scott and tiger give way to the switches, while the destination stays
        // without user and password.
        TCapture cap({"-t", "-su", "adams", "-sp", "pw1"});
        TPumpConnections c(cap.Program, &project);
        c.SetUpSource();
        c.SetUpDestination();
        EXPECT_EQ(c.SrcConnection()->GetUserName(), "adams");
        EXPECT_EQ(c.SrcConnection()->GetPassword(), "pw1");
        EXPECT_EQ(c.DestConnection()->GetUserName(), QString());
        EXPECT_EQ(c.DestConnection()->GetPassword(), QString());
    }
    {
        // The reverse case: the destination gets its values from the switches and the source keeps
        // those of the project.
        TCapture cap({"-t", "-du", "sa", "-dp", "pw2"});
        TPumpConnections c(cap.Program, &project);
        c.SetUpSource();
        c.SetUpDestination();
        EXPECT_EQ(c.SrcConnection()->GetUserName(), "scott");
        EXPECT_EQ(c.SrcConnection()->GetPassword(), "tiger");
        EXPECT_EQ(c.DestConnection()->GetUserName(), "sa");
        EXPECT_EQ(c.DestConnection()->GetPassword(), "pw2");
    }
    {
        // the environment in place of the switch; the switch wins
        qputenv(KLR_DATAPUMP_DPASSWORD_ENV, "from-env");
        // Both variables are set but only -sp is given, so the source shows that the switch wins
        // and the destination that the variable is used when there is no switch.
        qputenv(KLR_DATAPUMP_SPASSWORD_ENV, "src-env");
        TCapture cap({"-t", "-sp", "src-switch"});
        TPumpConnections c(cap.Program, &project);
        c.SetUpSource();
        c.SetUpDestination();
        // Removed before the checks, because the environment belongs to the whole process and
        // later tests would otherwise find these passwords.
        qunsetenv(KLR_DATAPUMP_DPASSWORD_ENV);
        qunsetenv(KLR_DATAPUMP_SPASSWORD_ENV);
        EXPECT_EQ(c.SrcConnection()->GetPassword(), "src-switch");
        EXPECT_EQ(c.DestConnection()->GetPassword(), "from-env");
    }
}

TEST_F(PumpSides, ATestConnectsAndDisconnectsBothSidesWithTheirMessages) {
    TCapture cap({"-t", "-v"});
    TPumpConnections c(cap.Program, &project);
    c.Test();
    // The source shows empty brackets because an Oracle connection takes its database name from
    // SRC_SCHEMA, which this project doesn't set. The destination shows "sales" from DEST_CONNECT.
    EXPECT_EQ(cap.Out, QStringLiteral("Attemping to connect to source database ()...\nConnect and disconnect succeeded!\n"
                                      "Attemping to connect to destination database (sales)...\nConnect and disconnect succeeded!\n"));
    // An ASSERT, as the lines below index into the list and would read past its end if a call were
    // missing.
    ASSERT_EQ(src->CallLines().size(), 2);
    EXPECT_TRUE(src->CallLines()[0].startsWith("connect"));
    EXPECT_EQ(src->CallLines()[1], "disconnect");
    EXPECT_EQ(dest->CallLines(), (QStringList{"connect: sales", "disconnect"}));
}

TEST_F(PumpSides, AFailingSourceIsNamedAndTheDestinationNotTried) {
    src->SetConnectError(QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier"));
    TCapture cap({"-r", "-v"});
    TPumpConnections c(cap.Program, &project);
    // The exception leaves Connect() with the driver's own text. The words that name the failing
    // side are added only in the output.
    EXPECT_EQ(Message([&] { c.Connect(); }), "ORA-12154: TNS:could not resolve the connect identifier");
    EXPECT_TRUE(cap.Out.endsWith("Source connection failed: ORA-12154: TNS:could not resolve the connect identifier\n"))
        << cap.Out.toStdString();
    // No call at all reached the destination, so the source is connected first and its failure
    // ends the work.
    EXPECT_TRUE(dest->CallLines().isEmpty());
}

TEST_F(PumpSides, AnUndefinedSideIsRefusedWithItsOwnMessage) {
    project.DestDBType = ctUndefined;
    TCapture cap({"-t", "-v"});
    TPumpConnections c(cap.Program, &project);
    EXPECT_EQ(Message([&] { c.Test(); }), "Unknown DB type in pump-project");
    // The exception speaks of the project in general, and the output names the side. No connect
    // line for the source appears either, so the unknown type is found before the valid side is
    // tried.
    EXPECT_EQ(cap.Out, "Unknown destination database type - cannot connect.\n");
}

TEST(PumpOracle, TnsAndDirectSidesOfAProjectFileSetTheirConnections) {
    auto replay = klrreplay::KReplay::Install(ctOracle);
    // A store in memory keeps the test away from the secrets of the user running it. It is empty,
    // so it can't supply a password for either side.
    SetSecretStore(std::make_shared<TMemorySecretStore>());
    klrtest::TempDir dir;
    const QString file = dir.File(QStringLiteral("oracle.pmp"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\" standalone=\"yes\"?>\r\n"
                "<DATAPUMPPROJECT SRCDELIMITER=\"2\" DESTDELIMITER=\"2\" SRC_DB_TYPE=\"8\" SRC_CONNECT_TYPE=\"TNS\" "
                "SRC_CONNECT=\"ORCL_TNS\" SRC_USER=\"scott\" DEST_DB_TYPE=\"8\" DEST_CONNECT_TYPE=\"DIRECT\" "
                "DEST_HOST=\"dbhost\" DEST_PORT=\"1521\" DEST_SID=\"XE\" DEST_USER=\"hr\">\r\n"
                "<OPTIONS>\r\n</OPTIONS>\r\n<QUERIES>\r\n</QUERIES>\r\n<DATATRANSFERS>\r\n</DATATRANSFERS>\r\n"
                "</DATAPUMPPROJECT>\r\n");
    }
    TDataPumpProject project;
    project.LoadFromFile(file);
    // Only the source gets a password by switch. Both users come from the file, and the
    // destination is left without a password.
    TCapture cap({"-t", "-input", file, "-sp", "tiger"});
    TPumpConnections c(cap.Program, &project);
    c.Test();
    // The store is global, so it is taken out again before the checks and later tests don't
    // inherit it.
    SetSecretStore(nullptr);
    TKLR_Connection* src = c.SrcConnection();
    EXPECT_EQ(src->GetParams().Values("CONNECTTYPE"), "TNS");
    EXPECT_EQ(src->GetServerName(), "ORCL_TNS");
    EXPECT_EQ(src->GetUserName(), "scott");
    EXPECT_EQ(src->GetPassword(), "tiger");
    TKLR_Connection* dest = c.DestConnection();
    EXPECT_EQ(dest->GetParams().Values("CONNECTTYPE"), "DIRECT");
    EXPECT_EQ(dest->GetServerName(), "dbhost");
    EXPECT_EQ(dest->GetParams().Values("PORT"), "1521");
    EXPECT_EQ(dest->GetParams().Values("SERVICENAME"), "XE");
    EXPECT_EQ(dest->GetUserName(), "hr");
    EXPECT_EQ(dest->GetPassword(), QString()) << "no password in the file, the store or the switches";
    // Both sides are of the same type and share one replay, so its log holds the calls of both:
    // one disconnect for each.
    EXPECT_EQ(replay->CallLines().filter("disconnect").size(), 2);
}

TEST(PumpAdo, AConnectStringSavedWithoutItsPasswordGetsItBackAndTheMessageShowsNone) {
    auto replay = klrreplay::KReplay::Install(ctADO);
    TDataPumpProject project;
    project.SrcDBType = ctADO;
    project.SrcParams.SetValue("SRC_CONNECT", "Provider=SQLOLEDB;Data Source=srv;User ID=sa");
    // Chosen for its special characters: a semicolon would end the value in a connect string, so
    // the password is put in braces, and a closing brace inside them is doubled. Thus p;w}d
    // becomes {p;w}}d}.
    project.SrcPassword = "p;w}d";
    project.DestDBType = ctADO;
    // This string already has a password that differs from the one in DestPassword, so the result
    // shows which of the two wins.
    project.DestParams.SetValue("DEST_CONNECT", "Provider=SQLOLEDB;Data Source=srv;User ID=sa;Password=kept");
    project.DestPassword = "other";
    TCapture cap({"-t", "-v", "-o", "x.log"});
    TPumpConnections c(cap.Program, &project);
    c.Test();
    EXPECT_EQ(c.SrcConnection()->GetDatabaseName(), "Provider=SQLOLEDB;Data Source=srv;User ID=sa;Password={p;w}}d}");
    EXPECT_EQ(c.DestConnection()->GetDatabaseName(), "Provider=SQLOLEDB;Data Source=srv;User ID=sa;Password=kept")
        << "a string that holds its password keeps it";
    // The console output and the log kept for -o are both searched, since a password could leak
    // into either. The piece "p;w" occurs in the plain and in the quoted form, so one search
    // covers both.
    for (const QString& text : {cap.Out, cap.Program.OutputLog().join('\n')}) {
        EXPECT_FALSE(text.contains("p;w")) << text.toStdString();
        EXPECT_FALSE(text.contains("kept")) << text.toStdString();
        // The shown string ends after the user, so the password entry is left out as a whole and
        // not merely masked.
        EXPECT_TRUE(text.contains("Attemping to connect to source database (Provider=SQLOLEDB;Data Source=srv;User ID=sa)..."))
            << text.toStdString();
    }
}

// No switch and a value that is no number both give 0. "/COM" shows that the switch may be
// shortened, written in capitals and introduced by a slash.
TEST(PumpRunner, RowsPerCommitComeFromTheCommitSwitchOnly) {
    const struct {
        QStringList args;
        qint64 rows;
    } cases[] = {{{"-r"}, 0}, {{"-r", "-commit", "500"}, 500}, {{"-r", "/COM", "25"}, 25}, {{"-r", "-commit", "many"}, 0}};
    for (const auto& c : cases) {
        TCapture cap(c.args);
        // The runner is built from the parsed command line alone, and no project is loaded, so the
        // figure can come only from the switch or its default.
        TPumpRunner runner(cap.Program);
        EXPECT_EQ(runner.RowsPerCommit(), c.rows) << c.args.join(' ').toStdString();
    }
}

}  // namespace
