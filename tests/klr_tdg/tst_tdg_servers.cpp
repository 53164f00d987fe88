// The test data generator console program on the Firebird 3 and MariaDB test servers: the built
// program's connection tests (with their output file), a wrong password, and a fill run of the
// program's classes whose rows are counted with the server's own tool. The InterBase object
// module lists no tables yet, so the run's catalog comes from the fake object module, kept in
// step with the table the test makes; the connection, the project file, the word lists and the
// output are the program's own. No password given to a program shows on its command line, its
// screen, its error stream or its output file.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <set>

#include "ConsoleTestSupport.h"
#include "KlrFirebirdConnectionSupport.h"
#include "TdgTestSupport.h"
#include "uKLR_Connection.h"
#include "uKLR_SchemaFactory.h"
#include "uTDGConsole.h"

// Each test gets its own Firebird database with a table PEOPLE and a trigger on it, points the
// generator at it, and checks the exit code, the screen, the log and the rows. The tests of
// connections, passwords and project files start the built program as a process of its own. The
// two fill tests call TDGMain inside this process instead, because the fake catalog is registered
// in this process's schema factory and a child would not see it. They have to call
// UsePeopleCatalog before TDGMain and take the registration back afterwards.
KLR_FB_TEST_PROGRAM();

using consoletest::TCapture;
using consoletest::TRun;
using klrtest::Env;
using klrtest::Server;

namespace {

// The catalog the fake InterBase schema of the run shows
fake::TCatalog& RunCatalog() {
    // Lives as long as the process, so a catalog set by one test stays until the next
    // UsePeopleCatalog replaces it.
    static fake::TCatalog catalog;
    return catalog;
}

// Registered as a plain function, which can carry no catalog of its own; that is why it reads the
// shared one.
IKLR_Schema* NewRunSchema() {
    auto* s = new tdgtest::TTdgSchema;
    // Has to be in place before the lists below are fetched.
    s->Catalog = RunCatalog();
    // the tables know their triggers and indices once these lists are fetched
    tdgtest::LoadSubObjects(s);
    return s;
}

// Opened without text mode, so the "\r\n" line ends of a log survive and can be compared. A file
// that cannot be opened gives a marker with its path, which then shows up in the failed
// comparison.
QString ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<no file %1>").arg(path);
}

// SetUp leaves a finished but disconnected database, and TearDown connects once more to drop it.
class TdgServers : public ::testing::Test {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(Server::Firebird);
        // The process id and the test name keep parallel runs and the tests of one run apart:
        // process 812 gets klrtdg_812_ followed by the name of the test.
        file = QDir(Env("KLR_TEST_FB_DBDIR"))
                   .filePath(QStringLiteral("klrtdg_%1_%2.fdb")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())));
        // A file left by an earlier run under the same name would stop the database from being
        // created. When there is none, the failed remove is ignored.
        QFile::remove(file);
        fb = klrfbtest::NewServerConnection(ctInterBase, file);
        klrfbtest::CreateDatabaseAndConnect(fb.get(), file);
        // No project column fills N, so only the trigger can give it a value.
        fb->ExecuteDirect(QStringLiteral("create table PEOPLE (ID integer not null primary key, FIRST_NAME varchar(40), "
                                         "LAST_NAME varchar(40), CITY varchar(40), STREET varchar(60), N integer)"));
        // N tells later whether the trigger ran: 1 if it was active at the insert, null if it was
        // off.
        fb->ExecuteDirect(QStringLiteral("create trigger PEOPLE_BI for PEOPLE active before insert as begin new.N = 1; end"));
        // The program under test opens its own connection, so the fixture keeps none open
        // meanwhile.
        fb->Disconnect();
    }
    void TearDown() override {
        // googletest calls TearDown even when SetUp ended early at the server check, and then
        // there is no connection to use.
        if (!fb) return;
        try {
            // Dropping needs a live connection, and the tests leave this one closed. An exception
            // in here is swallowed, so a failed clean-up does not change the result of the test.
            if (!fb->GetConnected()) fb->Connect();
            fb->DropDatabase();
        } catch (...) {
        }
    }
    // The server:path form, given alike to the program and to isql-fb, so both work on the same
    // database.
    QString Data() const { return klrfbtest::ServerName() + QLatin1Char(':') + file; }
    // The password is set only in the child's environment; neither this process nor the argument
    // list gets it.
    QProcessEnvironment WithPassword(const QString& password) const {
        QProcessEnvironment env = consoletest::ConsoleEnvironment(home.Path());
        env.insert(QString::fromLatin1(KLR_TDG_PASSWORD_ENV), password);
        return env;
    }
    // The first column of every row isql-fb answers, the login from the environment
    QStringList Isql(const QString& sql) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // isql-fb takes its login from these two variables, which keeps it off this command line
        // too.
        env.insert(QStringLiteral("ISC_USER"), Env("KLR_TEST_FB_USER"));
        env.insert(QStringLiteral("ISC_PASSWORD"), Env("KLR_TEST_FB_PASSWORD"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-pag"), QStringLiteral("0"), Data()});
        p.write((QStringLiteral("set heading off;\n") + sql + QStringLiteral(";\n")).toUtf8());
        // The end of its input is what makes isql-fb quit. Without this it would wait for more
        // statements and the wait below would run into its limit of 60 seconds.
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        QStringList rows;
        // isql-fb pads its columns and adds blank lines, so a count arrives as spaces and a 0 and
        // is kept as "0". Only standard output is read.
        for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (!l.trimmed().isEmpty()) rows << l.trimmed();
        return rows;
    }
    void ExpectNoPassword(const TRun& r, const QString& password, const QString& log = QString()) {
        for (const QString* text : {&r.Out, &r.Err, &r.CommandLine}) EXPECT_FALSE(text->contains(password)) << text->toStdString();
        // An empty command line would pass the check above without proving anything.
        EXPECT_FALSE(r.CommandLine.isEmpty());
        // Runs without the -o switch have no output file to look at.
        if (!log.isEmpty()) {
            EXPECT_FALSE(ReadFile(log).contains(password));
        }
    }

    // A project filling PEOPLE with `rows` rows from the word lists, 100 rows per transaction
    QString FillProject(int rows, bool disableTriggers) {
        const QString project = home.File(QStringLiteral("fill.tdg"));
        QFile f(project);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray columns;
        // The test of bad files searches for some of these attribute texts literally, so their
        // spelling and values have to stay in step with it.
        const auto column = [&](const char* name, int type, const char* more) {
            columns += QByteArray("<COLUMN NAME=\"") + name + "\" FILL_TYPE=\"" + QByteArray::number(type) +
                       "\" REF_TAB=\"\" REF_COL=\"\" INCLUDE_NULLS=\"0\" NULL_PERC=\"10\" LIST_VALUES=\"\" " + more + ">\r\n</COLUMN>\r\n";
        };
        // The fill test counts on row 7 getting the ID 7 from this column.
        column("ID", 21, "STATIC_VALUE=\"1\" RAN_FROM=\"1\" RAN_TO=\"1\"");
        // The fill types 5, 6, 8 and 7 of the next four columns have to give words from
        // Firstnames, Lastnames, Cities and Streets; the fill test looks the values up in those
        // lists.
        column("FIRST_NAME", 5, "STATIC_VALUE=\"\" RAN_FROM=\"0\" RAN_TO=\"0\"");
        column("LAST_NAME", 6, "STATIC_VALUE=\"\" RAN_FROM=\"0\" RAN_TO=\"0\"");
        column("CITY", 8, "STATIC_VALUE=\"\" RAN_FROM=\"0\" RAN_TO=\"0\"");
        column("STREET", 7, "STATIC_VALUE=\"\" RAN_FROM=\"0\" RAN_TO=\"0\"");
        f.write("<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<TEST_DATA_GENERATOR>\r\n<TABLE_PROJECTS>\r\n"
                "<TABLE_PROJECT NAME=\"PEOPLE\" SEQUENCE=\"1\" ROWS=\"" + QByteArray::number(rows) +
                "\" PER_TRANSACTION=\"100\" DISABLE_INDICES=\"0\" DISABLE_TRIGGERS=\"" + (disableTriggers ? "1" : "0") +
                "\" EMPTY_TABLE=\"0\">\r\n<COLUMNS>\r\n" + columns +
                "</COLUMNS>\r\n</TABLE_PROJECT>\r\n</TABLE_PROJECTS>\r\n</TEST_DATA_GENERATOR>\r\n");
        return project;
    }
    // The catalog of the fake InterBase schema: PEOPLE as SetUp makes it, with its trigger
    static void UsePeopleCatalog() {
        // Has to match the create table statement of SetUp in names, types and lengths, since the
        // run learns the columns from here and not from the server.
        RunCatalog().tables = {{"PEOPLE", false, {},
                                {tdgtest::C("ID", dtInt32, true), tdgtest::C("FIRST_NAME", dtVarChar, false, "40"),
                                 tdgtest::C("LAST_NAME", dtVarChar, false, "40"), tdgtest::C("CITY", dtVarChar, false, "40"),
                                 tdgtest::C("STREET", dtVarChar, false, "60"), tdgtest::C("N", dtInt32)}}};
        RunCatalog().triggers = {{"PEOPLE_BI", "PEOPLE", ""}};
        // The registration holds for the whole process, so each test calling this registers
        // nullptr once its run is over.
        SchemaFactory()->RegisterSchemaClass(stInterBase, &NewRunSchema);
    }

    // A new directory for each test, so the names log.txt and fill.tdg can be used again without
    // meeting an older file.
    klrtest::TempDir home;
    QString file;
    // Null until SetUp has passed the server check.
    std::unique_ptr<TKLR_Connection> fb;
};

TEST_F(TdgServers, ConnectionTestsOfFirebirdAndMariaDBSucceedAndWriteTheirMessages) {
    // The fixture asks for Firebird only; this test needs the second server as well.
    KLR_REQUIRE_SERVER(Server::MariaDB);
    struct Case {
        const char* name;
        QStringList args;
        QString password;
        // What the log has to name as the database: the whole data string for Firebird, but only
        // the part after the colon for MariaDB, whose string is host/port:database.
        QString shown;
    } cases[] = {
        {"IB", {"-t", "-dbt", "IB", "-data", Data(), "-u", Env("KLR_TEST_FB_USER")}, Env("KLR_TEST_FB_PASSWORD"), Data()},
        {"FB", {"-t", "-dbt", "fb", "-database", Data(), "-user", Env("KLR_TEST_FB_USER")}, Env("KLR_TEST_FB_PASSWORD"), Data()},
        {"MYSQL",
         {"-t", "-dbt", "mysql", "-data", Env("KLR_TEST_MYSQL_HOST") + "/" + Env("KLR_TEST_MYSQL_PORT") + ":" + Env("KLR_TEST_MYSQL_DATABASE"),
          "-u", Env("KLR_TEST_MYSQL_USER")},
         Env("KLR_TEST_MYSQL_PASSWORD"), Env("KLR_TEST_MYSQL_DATABASE")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One log for each case, so the comparison below sees the messages of a single run.
        const QString log = home.File(QStringLiteral("log_%1.txt").arg(QLatin1String(c.name)));
        const TRun r = consoletest::Run(QStringLiteral("klr_tdg"), c.args + QStringList{"-o", log}, WithPassword(c.password));
        EXPECT_EQ(r.ExitCode, 0) << r.Out.toStdString() << r.Err.toStdString();
        // Only the end of the screen text is fixed here; what the program prints before it is left
        // open.
        EXPECT_TRUE(r.Out.endsWith(QStringLiteral("Checking parameters...\nTesting connection (\"-t\" switch):\nConnection test succeeded!\n")))
            << r.Out.toStdString();
        // The log is compared whole and letter for letter, with "\r\n" line ends where the screen
        // has "\n".
        EXPECT_EQ(ReadFile(log), QStringLiteral("Database connection parameters collected...\r\nAttemping to connect to database (%1)...\r\n"
                                                "Connect and disconnect succeeded!\r\n")
                                     .arg(c.shown));
        ExpectNoPassword(r, c.password, log);
    }
}

TEST_F(TdgServers, AWrongPasswordExitsOneWithTheErrorOnTheScreenAndTheErrorStream) {
    // Unusual enough that finding it in any output cannot be chance.
    const QString wrong = QStringLiteral("wrong-Pw-4711");
    const TRun r = consoletest::Run(QStringLiteral("klr_tdg"), {"-t", "-dbt", "IB", "-data", Data(), "-u", "SYSDBA", "-v"},
                                    WithPassword(wrong));
    EXPECT_EQ(r.ExitCode, 1);
    // The leading line break makes sure that the message starts a line of its own.
    EXPECT_TRUE(r.Out.contains(QStringLiteral("\nConnection failed: "))) << r.Out.toStdString();
    EXPECT_TRUE(r.Out.contains(QStringLiteral("\nFatal error: "))) << r.Out.toStdString();
    // The error stream has to begin with the error, while the screen may show other text before
    // it.
    EXPECT_TRUE(r.Err.startsWith(QStringLiteral("Fatal error: "))) << r.Err.toStdString();
    EXPECT_FALSE(r.Out.contains(QStringLiteral("Connection test succeeded!")));
    // A refused password has to stay hidden as well, for instance when the error text describes
    // the login.
    ExpectNoPassword(r, wrong);
}

// A project without tables needs no catalog, so the built program can run it to the end in a
// process of its own.
TEST_F(TdgServers, TheProgramRunsAProjectWithThePasswordFromTheEnvironment) {
    const QString project = home.File(QStringLiteral("empty.tdg"));
    {
        // The block around f closes the file before the program is started to read it.
        QFile f(project);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<TEST_DATA_GENERATOR>\r\n<TABLE_PROJECTS>\r\n</TABLE_PROJECTS>\r\n"
                "</TEST_DATA_GENERATOR>\r\n");
    }
    const QString log = home.File(QStringLiteral("log.txt"));
    const TRun r = consoletest::Run(QStringLiteral("klr_tdg"),
                                    {"-r", "-dbt", "IB", "-data", Data(), "-u", "SYSDBA", "-input", project, "-o", log},
                                    WithPassword(Env("KLR_TEST_FB_PASSWORD")));
    EXPECT_EQ(r.ExitCode, 0) << r.Out.toStdString() << r.Err.toStdString();
    EXPECT_TRUE(r.Out.endsWith(QStringLiteral("Checking parameters...\nFinished!\n"))) << r.Out.toStdString();
    const QString text = ReadFile(log);
    // The log is checked in two pieces, which leaves open what stands between them.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Running process (\"-r\" switch):\r\nDatabase connection parameters collected...\r\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Connect succeeded!\r\nStarting insertion...\r\n\r\n"))) << text.toStdString();
    ExpectNoPassword(r, Env("KLR_TEST_FB_PASSWORD"), log);
}

// The program never runs a project file cut at a line end, nor one whose number is not a number:
// it exits 1 naming the file and the reason, fills nothing and leaves the file as it was
TEST_F(TdgServers, ACutOrBadProjectFileExitsOneNamingTheFileAndFillsNothing) {
    const QString project = FillProject(5, false);
    QFile in(project);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The valid text; each case below is this text cut short or with one attribute changed.
    const QByteArray whole = in.readAll();
    in.close();
    const QList<QByteArray> cuts = klrtest::CutsAtLineEnds(whole);
    struct Case {
        QByteArray text;
        QString reason;
    };
    std::vector<Case> cases;
    for (int keep = 1; keep <= cuts.size(); ++keep) {
        const QByteArray& cut = cuts[keep - 1];
        // The first cut holds only the XML declaration, so the root element is missing. From the
        // second cut on the root is open but not closed, which gives the other message.
        cases.push_back({cut, keep == 1 ? QStringLiteral("Error in file \"%1\": no element \"TEST_DATA_GENERATOR\"").arg(project)
                                        : QStringLiteral("The file \"%1\" ends before its closing tags.").arg(project)});
    }
    // Works on a copy, because replace changes the array it is called on and the cases below need
    // the valid text.
    cases.push_back({QByteArray(whole).replace("ROWS=\"5\"", "ROWS=\"abc\""),
                     QStringLiteral("The attribute ROWS in the file \"%1\" holds \"abc\", which is not a number.").arg(project)});
    // numbers outside their range: refused, never run (ROWS="-5" filled nothing and said so)
    const struct {
        const char* from;
        const char* to;
        const char* reason;
    } ranges[] = {
        {"ROWS=\"5\"", "ROWS=\"-5\"", "The attribute ROWS in the file \"%1\" holds \"-5\", which is not a number of 0 or more."},
        {"PER_TRANSACTION=\"100\"", "PER_TRANSACTION=\"-100\"",
         "The attribute PER_TRANSACTION in the file \"%1\" holds \"-100\", which is not a number of 0 or more."},
        {"FILL_TYPE=\"21\"", "FILL_TYPE=\"-21\"", "The attribute FILL_TYPE in the file \"%1\" holds \"-21\", which is not a number from 0 to 22."},
        {"NULL_PERC=\"10\"", "NULL_PERC=\"110\"", "The attribute NULL_PERC in the file \"%1\" holds \"110\", which is not a number from 0 to 100."},
        {"RAN_TO=\"0\"", "RAN_TO=\"-1\"", "The attribute RAN_TO in the file \"%1\" holds \"-1\", which is not a number of 0 or more."},
    };
    for (const auto& r : ranges) {
        QByteArray text = whole;
        // Only the first match is changed. RAN_TO="0" is first found in FIRST_NAME, since ID has
        // RAN_TO="1".
        const qsizetype at = text.indexOf(r.from);
        // A text that is not found would leave the project valid, so the test stops here instead
        // of running it.
        ASSERT_GE(at, 0) << r.from;
        text.replace(at, qsizetype(qstrlen(r.from)), r.to);
        cases.push_back({text, QString::fromUtf8(r.reason).arg(project)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.right(60).toStdString());
        QFile f(project);
        // Every case goes into the same file, because the expected reasons quote its path.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.text);
        // Has to be closed before the run, or the program could read a file that is not fully
        // written.
        f.close();
        const TRun r = consoletest::Run(QStringLiteral("klr_tdg"), {"-r", "-dbt", "IB", "-data", Data(), "-u", "SYSDBA", "-input", project},
                                        WithPassword(Env("KLR_TEST_FB_PASSWORD")));
        EXPECT_EQ(r.ExitCode, 1) << r.Out.toStdString() << r.Err.toStdString();
        EXPECT_FALSE(r.Out.contains(QStringLiteral("Finished!"))) << r.Out.toStdString();
        // The reason may come on either stream, so both are searched together.
        EXPECT_TRUE((r.Out + r.Err).contains(c.reason)) << r.Out.toStdString() << r.Err.toStdString();
        EXPECT_EQ(ReadFile(project).toUtf8(), c.text);
    }
    // One count after all the cases is enough: nothing empties the table in between, so a row put
    // in by any of them would still be there.
    EXPECT_EQ(Isql(QStringLiteral("select count(*) from PEOPLE")), QStringList{"0"});
}

TEST_F(TdgServers, ARunFillsTheTableWithNamesFromTheShippedWordListsAndLogsItsErrors) {
    UsePeopleCatalog();
    // one row in the way: row 7 fails on the primary key, the others go in
    fb->Connect();
    // Its other word columns stay null, which is why the queries below leave ID 7 out.
    fb->ExecuteDirect(QStringLiteral("insert into PEOPLE (ID) values (7)"));
    fb->Disconnect();
    const QString project = FillProject(250, false);
    const QString log = home.File(QStringLiteral("log.txt"));
    const QString password = Env("KLR_TEST_FB_PASSWORD");
    // TDGMain runs in this process and so needs the password in this process's environment. It is
    // removed right after the run so that later tests do not inherit it.
    qputenv(KLR_TDG_PASSWORD_ENV, password.toUtf8());
    TCapture cap({"-r", "-dbt", "IB", "-data", Data(), "-u", "SYSDBA", "-input", project, "-v", "-o", log});
    const int code = TDGMain(cap.Program, std::make_unique<TWordListArchives>(qEnvironmentVariable("KLR_SHARE_DIR")), false);
    qunsetenv(KLR_TDG_PASSWORD_ENV);
    SchemaFactory()->RegisterSchemaClass(stInterBase, nullptr);
    // A refused row is logged and counted but does not fail the run.
    EXPECT_EQ(code, 0) << cap.Out.toStdString() << cap.Err.toStdString();
    // The row put in beforehand plus 249 of the 250 generated ones.
    EXPECT_EQ(Isql(QStringLiteral("select count(*) from PEOPLE")), QStringList{"250"});

    // Reads the lists from the source tree, while the run took its words from KLR_SHARE_DIR, so
    // the shipped lists are held against their source.
    const auto words = [](const char* list) {
        QFile f(QDir(klrtest::SourceDir()).filePath(QStringLiteral("data/wordlists/%1.txt").arg(QLatin1String(list))));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList l = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return std::set<QString>(l.begin(), l.end());
    };
    const std::set<QString> first = words("Firstnames"), last = words("Lastnames"), cities = words("Cities");
    // Isql gives one string for each line, so the three columns are joined with a separator and
    // split again below.
    const QStringList names = Isql(QStringLiteral("select distinct FIRST_NAME || '|' || LAST_NAME || '|' || CITY from PEOPLE where ID <> 7"));
    // Keeps the loop from passing on an empty answer, and catches a run that repeats the same few
    // names.
    EXPECT_GT(names.size(), 20);
    for (const QString& n : names) {
        const QStringList parts = n.split(QLatin1Char('|'));
        // A null in one of the columns makes the whole joined value null, which has no separators
        // and fails here.
        ASSERT_EQ(parts.size(), 3) << n.toStdString();
        EXPECT_TRUE(first.count(parts[0]) && last.count(parts[1]) && cities.count(parts[2])) << n.toStdString();
    }
    const QStringList streets = Isql(QStringLiteral("select first 5 STREET from PEOPLE where ID <> 7"));
    // The last word of the value is not part of the list entry and is cut off: "Long Lane 12" is
    // looked up as "Long Lane".
    for (const QString& s : streets) EXPECT_TRUE(words("Streets").count(s.section(QLatin1Char(' '), 0, -2))) << s.toStdString();

    const QString text = ReadFile(log);
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nStarting insertion...\r\n"))) << text.toStdString();
    // Row 7 lies in the first transaction of 100 rows, so the first progress line already shows
    // the one error.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n[PEOPLE] 100 rows, 1 errors of 250 rows to fill ("))) << text.toStdString();
    // The server's message may name the constraint or speak of a violation; either will do.
    EXPECT_TRUE(text.contains(QStringLiteral("PK_"))  || text.contains(QStringLiteral("violation"))) << text.toStdString();
    EXPECT_TRUE(cap.Out.endsWith(QStringLiteral("Finished!\n"))) << cap.Out.toStdString();
    EXPECT_FALSE(cap.Out.contains(password));
    EXPECT_FALSE(text.contains(password));
}

TEST_F(TdgServers, ACancelMidRunEndsItWithExitOneAndTheTriggersActiveAgain) {
    UsePeopleCatalog();
    // Far more rows than can be in when the cancel comes at row 300, and with the triggers
    // switched off for the run.
    const QString project = FillProject(100000, true);
    const QString log = home.File(QStringLiteral("log.txt"));
    qputenv(KLR_TDG_PASSWORD_ENV, Env("KLR_TEST_FB_PASSWORD").toUtf8());
    TCapture cap({"-r", "-dbt", "IB", "-data", Data(), "-u", "SYSDBA", "-input", project, "-v", "-o", log});
    // as Ctrl+C would, once the screen shows the 300th row
    const auto screen = cap.Program.StdOut;
    // Wraps the capturing output function and still passes every text on to it. Cancelling from
    // inside the output ties the cancel to a row count and not to a time.
    cap.Program.StdOut = [&, screen](const QString& t) {
        screen(t);
        if (t.startsWith(QStringLiteral("[PEOPLE] 300 rows"))) KConsoleCancel::Request();
    };
    const int code = TDGMain(cap.Program, std::make_unique<TWordListArchives>(qEnvironmentVariable("KLR_SHARE_DIR")), false);
    // The request is state of the whole process; left set, it would reach into later runs.
    KConsoleCancel::Reset();
    qunsetenv(KLR_TDG_PASSWORD_ENV);
    SchemaFactory()->RegisterSchemaClass(stInterBase, nullptr);
    EXPECT_EQ(code, 1) << cap.Out.toStdString();
    EXPECT_TRUE(cap.Out.contains(QStringLiteral("Fatal error: Cancelled\n"))) << cap.Out.toStdString();
    EXPECT_TRUE(ReadFile(log).contains(QStringLiteral("Fatal error: Cancelled\r\n")));
    // An empty answer turns into 0 here and fails the next check.
    const int rows = Isql(QStringLiteral("select count(*) from PEOPLE")).value(0).toInt();
    // The three transactions of 100 rows reported before the cancel have to stay in the table.
    EXPECT_GE(rows, 300);
    EXPECT_LT(rows, 100000);
    // Firebird marks an active trigger with 0 or null in this column, and coalesce makes both read
    // as 0.
    EXPECT_EQ(Isql(QStringLiteral("select coalesce(rdb$trigger_inactive, 0) from rdb$triggers where rdb$trigger_name = 'PEOPLE_BI'")),
              QStringList{"0"});
    // An active trigger would have set N to 1, so N has to be null in every row. With the check
    // above this shows that the trigger was off during the run and back on after it.
    EXPECT_EQ(Isql(QStringLiteral("select count(*) from PEOPLE where N is null")), QStringList{QString::number(rows)})
        << "the trigger was off while the rows went in";
}

}  // namespace
