// The data pump console program on the test servers, run as a user runs it: a project from the
// Firebird 3 server to MariaDB tested and run (its log, the LOG section and the rows counted with
// the mariadb client), a wrong password, the destination switches, a failing row, SIGTERM in the
// middle of a run between two Firebird tables whose destination triggers must be active again,
// and a throw-away MariaDB server killed under the run. No password given to the program shows
// on its command line, its screen, its error stream or its log.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>

#include "ConsoleTestSupport.h"
#include "KSecretStore.h"
#include "KlrFirebirdConnectionSupport.h"
#include "KlrScratchMariaDB.h"
#include "uDataPumpProject.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"
#include "uPumpConsole.h"

// Drives the data pump from the outside and judges it by its exit code, its screen, its error
// stream, its log and the rows it leaves behind. The fixture gives each test a Firebird database
// of its own with a SRC table, saves a project file in a temporary home and hands the passwords
// over in the environment. Most tests start klr_datapump as a child process, and two of them
// interrupt it from a callback once its output shows a commit. The last test calls DataPumpMain in
// this process instead, so that it can act at the exact line printed before the commit.
KLR_FB_TEST_PROGRAM();

using consoletest::TRun;
using klrtest::Env;
using klrtest::Server;

namespace {

// A file that can't be opened gives a marker text with its path instead of an empty string, so a
// failed expectation that prints the text shows which file was absent.
QString ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<no file %1>").arg(path);
}

// Waits until the program's screen shows `text` (what it printed so far is kept in `seen`)
bool WaitForOutput(QProcess& p, QString& seen, const QString& text) {
    while (!seen.contains(text)) {
        // A program that has ended may still have output waiting to be read, so the wait is given
        // up only when it has stopped and nothing is left in the pipe.
        if (p.state() != QProcess::Running && p.bytesAvailable() == 0) return false;
        // The limit of 120 seconds holds for each wait for new output, not for the whole run.
        if (!p.waitForReadyRead(120000) && p.bytesAvailable() == 0) return false;
        // Reading takes the text off the process, so it is added to what came before. The search
        // runs over the whole of it, and a text split over two reads is still found.
        seen += QString::fromLocal8Bit(p.readAllStandardOutput());
    }
    return true;
}

class PumpServers : public ::testing::Test {
protected:
    void SetUp() override {
        KLR_REQUIRE_SERVER(Server::Firebird);
        KLR_REQUIRE_SERVER(Server::MariaDB);
        // Secrets looked up in this process come from memory while a test runs, which matters for
        // the test that calls DataPumpMain directly. TearDown takes the store out again.
        SetSecretStore(std::make_shared<TMemorySecretStore>());
        // The process id and the test name keep parallel runs and the tests of one run apart:
        // process 4242 running a test named Abc uses klrdp_4242_Abc.fdb.
        file = QDir(Env("KLR_TEST_FB_DBDIR"))
                   .filePath(QStringLiteral("klrdp_%1_%2.fdb")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())));
        // Process ids come round again, so a file left by an earlier run that was cut short may
        // have the same name and would be in the way of the new database.
        QFile::remove(file);
        fb = klrfbtest::NewServerConnection(ctInterBase, file);
        klrfbtest::CreateDatabaseAndConnect(fb.get(), file);
        // The name is set only once the Firebird database exists. TearDown takes an empty name as
        // the sign that there is no MariaDB table to drop.
        table = QStringLiteral("klrdp_%1").arg(QCoreApplication::applicationPid());
        fbPassword = Env("KLR_TEST_FB_PASSWORD");
        myPassword = Env("KLR_TEST_MYSQL_PASSWORD");
    }
    // GoogleTest calls this even when SetUp stopped early by a skip or a fatal failure, so each
    // step first checks that the thing it cleans up was created.
    void TearDown() override {
        SetSecretStore(nullptr);
        if (!table.isEmpty() && klrtest::ServerAvailable(Server::MariaDB)) Maria(QStringLiteral("DROP TABLE IF EXISTS ") + table);
        if (!fb) return;
        // The clean-up is best effort: an exception that left TearDown would be reported as a
        // failure of a test whose own checks passed.
        try {
            if (!fb->GetConnected()) fb->Connect();
            fb->DropDatabase();
        } catch (...) {
        }
    }
    // One statement through the mariadb client; the rows it answers (tab-separated)
    QStringList Maria(const QString& sql, const QString& port = Env("KLR_TEST_MYSQL_PORT"), const QString& user = Env("KLR_TEST_MYSQL_USER"),
                      const QString& password = Env("KLR_TEST_MYSQL_PASSWORD"), const QString& db = Env("KLR_TEST_MYSQL_DATABASE")) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The client reads its password from this variable, which keeps it off the client's
        // command line.
        env.insert(QStringLiteral("MYSQL_PWD"), password);
        p.setProcessEnvironment(env);
        // The option --no-defaults has to come first to be accepted, and it keeps the option files
        // of the machine from changing the result. With TCP forced, the port counts even when the
        // host is localhost, where the client would otherwise take the local socket. -N drops the
        // column heading, so the first line is already data.
        p.start(QStringLiteral("mariadb"), {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"), QStringLiteral("-h"),
                                            Env("KLR_TEST_MYSQL_HOST"), QStringLiteral("-P"), port, QStringLiteral("-u"), user,
                                            QStringLiteral("-N"), QStringLiteral("-e"), sql, db});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        // The output ends with a newline, and skipping empty parts keeps it from adding an empty
        // last row. Columns stay joined by tabs within their line.
        return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    void Fb(const QString& sql) {
        if (!fb->GetConnected()) fb->Connect();
        fb->ExecuteDirect(sql);
    }
    // Answers the first field of the first row, or a null string when the query finds no row. Each
    // call reads in a new transaction, so it sees what the pump has committed up to then.
    QString FbValue(const QString& sql) {
        if (!fb->GetConnected()) fb->Connect();
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(fb.get(), false));
        // Declared after the transaction, so the cursor is destroyed first and never outlives the
        // transaction it points to.
        std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(fb.get()));
        q->SetTransaction(tr.get());
        q->GetSQL().SetText(sql);
        q->Open();
        const QString v = q->GetEof() ? QString() : q->GetFieldAsString(0);
        q->Close();
        tr->Commit();
        return v;
    }
    // SRC: n rows of ID, NAME on the Firebird database
    void FbSource(int n) {
        Fb(QStringLiteral("create table SRC (ID integer not null primary key, NAME varchar(20))"));
        // The loop runs inside the server, so 300000 rows cost one statement. NAME follows from
        // ID, as in (1, 'n1') and (2, 'n2'), which lets a later query check the content of each
        // copied row and not just the count.
        Fb(QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin "
                          "insert into SRC values (:i, 'n' || :i); i = i + 1; end end")
               .arg(n));
    }
    // A project from SRC on the Firebird server to `dest` on MariaDB (or on the Firebird
    // database itself), saved; answers its file
    QString SaveProject(const QString& destTable, bool destFirebird = false, const QString& destUser = Env("KLR_TEST_MYSQL_USER"),
                        const QString& destPort = Env("KLR_TEST_MYSQL_PORT"), const QString& destDb = Env("KLR_TEST_MYSQL_DATABASE"),
                        const QString& options = QString()) {
        // No password is put into the project for either side, so a run depends on the ones
        // Passwords places in the environment.
        TDataPumpProject p;
        p.SrcDBType = ctInterBase;
        p.SrcParams.SetValue("SRC_CONNECT", file);
        p.SrcParams.SetValue("SRC_SERVER", klrfbtest::ServerName());
        p.SrcParams.SetValue("SRC_PROTOCOL", "2");
        p.SrcParams.SetValue("SRC_USER", Env("KLR_TEST_FB_USER"));
        if (destFirebird) {
            p.DestDBType = ctInterBase;
            p.DestParams.SetValue("DEST_CONNECT", file);
            p.DestParams.SetValue("DEST_SERVER", klrfbtest::ServerName());
            p.DestParams.SetValue("DEST_PROTOCOL", "2");
            p.DestParams.SetValue("DEST_USER", Env("KLR_TEST_FB_USER"));
        } else {
            p.DestDBType = ctMySQL;
            p.DestParams.SetValue("DEST_CONNECT", destDb);
            // Host and port travel in one value with a slash between them, for example
            // localhost/3306. This is how a project is pointed at the scratch server, which
            // differs in its port.
            p.DestParams.SetValue("DEST_SERVER", Env("KLR_TEST_MYSQL_HOST") + QLatin1Char('/') + destPort);
            p.DestParams.SetValue("DEST_USER", destUser);
        }
        // The argument is the name of a single option to switch on. Left empty, the project keeps
        // its default options.
        if (!options.isEmpty()) p.Options.SetValue(options, "1");
        TDataPumpTransfer* t = p.NewTransfer();
        t->SrcTable = t->SrcName = QStringLiteral("SRC");
        t->DestTable = destTable;
        t->AddColumnMapping("ID", "ID", false);
        t->AddColumnMapping("NAME", "NAME", false);
        // The file name is fixed, so a second project saved in the same test replaces the first.
        const QString path = home.File(QStringLiteral("p.pmp"));
        p.SaveToFile(path);
        return path;
    }
    QProcessEnvironment Passwords(const QString& src, const QString& dest) const {
        QProcessEnvironment env = consoletest::ConsoleEnvironment(home.Path());
        // A null password leaves its variable untouched, while an empty one that is not null is
        // still passed on.
        if (!src.isNull()) env.insert(QString::fromLatin1(KLR_DATAPUMP_SPASSWORD_ENV), src);
        if (!dest.isNull()) env.insert(QString::fromLatin1(KLR_DATAPUMP_DPASSWORD_ENV), dest);
        return env;
    }
    void ExpectNoPassword(const TRun& r, const QString& log = QString()) {
        // Without a recorded command line the search below would pass without having looked at
        // anything.
        EXPECT_FALSE(r.CommandLine.isEmpty());
        // Both passwords are searched for in each text, so one that turns up on the wrong side's
        // message is found as well.
        for (const QString& pw : {fbPassword, myPassword}) {
            for (const QString* text : {&r.Out, &r.Err, &r.CommandLine}) EXPECT_FALSE(text->contains(pw)) << text->toStdString();
            if (!log.isEmpty()) {
                EXPECT_FALSE(ReadFile(log).contains(pw));
            }
        }
    }
    void MariaTable() {
        // The tests of one process share the table name, so the table is dropped first and each
        // test starts with an empty one. Both places marked %1 take the same name.
        Maria(QStringLiteral("DROP TABLE IF EXISTS %1; CREATE TABLE %1 (ID INT PRIMARY KEY, NAME VARCHAR(20))").arg(table));
    }

    // Holds the project and the logs, and also serves as the home directory in the child's
    // environment.
    klrtest::TempDir home;
    QString file, table, fbPassword, myPassword;
    std::unique_ptr<TKLR_Connection> fb;
};

TEST_F(PumpServers, ATestConnectsBothSidesAndSavesNoLog) {
    FbSource(1);
    MariaTable();
    const QString project = SaveProject(table);
    const QString log = home.File(QStringLiteral("t.log"));
    const TRun r = consoletest::Run(QStringLiteral("klr_datapump"), {"-t", "-input", project, "-v", "-o", log, "-du", Env("KLR_TEST_MYSQL_USER")},
                                    Passwords(fbPassword, myPassword));
    EXPECT_EQ(r.ExitCode, 0) << r.Out.toStdString() << r.Err.toStdString();
    // Only the end of the screen is compared, so lines printed before it are free to change, but
    // from the heading on the text must match to the letter.
    EXPECT_TRUE(r.Out.endsWith(QStringLiteral(
                    "Testing connections (\"-t\" switch):\nAttemping to connect to source database (%1:%2)...\n"
                    "Connect and disconnect succeeded!\nAttemping to connect to destination database (%3)...\n"
                    "Connect and disconnect succeeded!\nConnection test finished!\n")
                                   .arg(klrfbtest::ServerName(), file, Env("KLR_TEST_MYSQL_DATABASE"))))
        << r.Out.toStdString();
    // The -o switch was given, yet a connection test must leave no log behind.
    EXPECT_FALSE(QFile::exists(log));
    ExpectNoPassword(r);
}

TEST_F(PumpServers, AWrongPasswordExitsOneWithTheSidesErrorOnTheScreenAndTheErrorStream) {
    FbSource(1);
    MariaTable();
    const QString project = SaveProject(table);
    // The source gets its right password, so the connection that fails has to be the
    // destination's. Access denied is the wording of the MariaDB server.
    const TRun r = consoletest::Run(QStringLiteral("klr_datapump"), {"-r", "-input", project, "-v", "-du", Env("KLR_TEST_MYSQL_USER")},
                                    Passwords(fbPassword, QStringLiteral("no-such-pw-4711")));
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Out.contains(QStringLiteral("\nDestination connection failed: Access denied"))) << r.Out.toStdString();
    EXPECT_TRUE(r.Out.contains(QStringLiteral("\nFatal error: Access denied"))) << r.Out.toStdString();
    // The closing line is printed after a fatal error too.
    EXPECT_TRUE(r.Out.endsWith(QStringLiteral("Finished!\n")));
    EXPECT_TRUE(r.Err.startsWith(QStringLiteral("Fatal error: Access denied"))) << r.Err.toStdString();
    // A rejected password must not be echoed either. ExpectNoPassword would not notice it, as it
    // knows only the two real ones.
    EXPECT_FALSE(r.Out.contains(QStringLiteral("no-such-pw-4711")));

    // The second run turns the case round: the source password is wrong and the mode is the
    // connection test. The Firebird error text is left open, and only the prefix is checked.
    const TRun t = consoletest::Run(QStringLiteral("klr_datapump"), {"-t", "-input", project, "-du", Env("KLR_TEST_MYSQL_USER")},
                                    Passwords(QStringLiteral("no-such-pw-4711"), myPassword));
    EXPECT_EQ(t.ExitCode, 1);
    EXPECT_TRUE(t.Out.contains(QStringLiteral("\nFatal error: "))) << t.Out.toStdString();
    EXPECT_TRUE(t.Err.startsWith(QStringLiteral("Fatal error: "))) << t.Err.toStdString();
}

TEST_F(PumpServers, ARunCommitsEveryFiveHundredRowsAndReportsEachTransferInTheLogSection) {
    // A count that is no multiple of the commit size leaves a remainder of 234 rows, so the last,
    // incomplete batch is tested as well.
    FbSource(1234);
    MariaTable();
    const QString project = SaveProject(table);
    const QString log = home.File(QStringLiteral("run.log"));
    const TRun r = consoletest::Run(QStringLiteral("klr_datapump"), {"-r", "-input", project, "-v", "-o", log, "-commit", "500", "-du", Env("KLR_TEST_MYSQL_USER")},
                                    Passwords(fbPassword, myPassword));
    EXPECT_EQ(r.ExitCode, 0) << r.Out.toStdString() << r.Err.toStdString();
    EXPECT_EQ(r.Err, QString());
    // The comparison counts as 1 for each row whose NAME fits its ID, so a sum of 1234 proves that
    // no row was lost, doubled or mixed up.
    EXPECT_EQ(Maria(QStringLiteral("SELECT COUNT(*), MIN(ID), MAX(ID), SUM(NAME = CONCAT('n', ID)) FROM ") + table),
              QStringList{"1234\t1\t1234\t1234"});
    // The log ends its lines with CR and LF, while the screen text checked further down uses LF
    // alone.
    const QStringList lines = ReadFile(log).split(QStringLiteral("\r\n"));
    // The lines are read by index below, so a short log has to stop the test here.
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(lines[0], "Running process (\"-r\" switch):");
    EXPECT_EQ(lines[1], QStringLiteral("Attemping to connect to source database (%1:%2)...").arg(klrfbtest::ServerName(), file));
    EXPECT_EQ(lines[2], "Connect succeeded!");
    EXPECT_EQ(lines[4], "Connect succeeded!");
    // Commits are announced after row 500 and row 1000. The remaining 234 rows don't fill a batch
    // and bring no third line of this form.
    EXPECT_EQ(lines.filter(QRegularExpression("^Committing\\.\\.\\. \\[\\d+\\]$")).size(), 2) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Pumped 1234 records from SRC to ") + table));
    const int logAt = int(lines.indexOf(QStringLiteral("LOG")));
    // Zero would be too early, since the next check starts one line before the heading.
    ASSERT_GT(logAt, 0);
    EXPECT_EQ(lines.mid(logAt - 1, 4), (QStringList{"", "LOG", "", QStringLiteral("==== SRC -> %1 ====").arg(table)}));
    EXPECT_EQ(lines[logAt + 3], "[no errors found]");
    EXPECT_TRUE(lines.mid(logAt).contains("==== end ===="));
    EXPECT_TRUE(r.Out.contains(QStringLiteral("\nLOG\n"))) << "-v shows the same";
    ExpectNoPassword(r, log);
}

TEST_F(PumpServers, DestinationSwitchesChangeOnlyTheDestinationAndAFailingRowIsNoFailure) {
    FbSource(20);
    MariaTable();
    // SRC holds the IDs 1 to 20, so this row makes exactly one insert fail on the primary key and
    // leaves the other 19 unharmed.
    Maria(QStringLiteral("INSERT INTO %1 VALUES (7, 'in the way')").arg(table));
    // a MySQL side takes no user name from the project: -du names it, and -du and the
    // destination's password (which would fail on the source) reach the destination alone
    const QString project = SaveProject(table);
    const QString log = home.File(QStringLiteral("run.log"));
    const TRun r = consoletest::Run(QStringLiteral("klr_datapump"),
                                    {"-r", "-input", project, "-o", log, "-du", Env("KLR_TEST_MYSQL_USER")}, Passwords(fbPassword, myPassword));
    EXPECT_EQ(r.ExitCode, 0) << ReadFile(log).toStdString() << r.Err.toStdString();
    EXPECT_EQ(r.Out.right(10), "Finished!\n");
    EXPECT_EQ(Maria(QStringLiteral("SELECT COUNT(*) FROM ") + table), QStringList{"20"}) << "19 new rows and the one in the way";
    const QString text = ReadFile(log);
    const int at = int(text.indexOf(QStringLiteral("\r\nLOG\r\n")));
    ASSERT_GT(at, 0) << text.toStdString();
    // The search is limited to the part from the LOG heading on, so an error printed during the
    // run itself can't satisfy the checks.
    const QString section = text.mid(at);
    EXPECT_FALSE(section.contains(QStringLiteral("[no errors found]"))) << section.toStdString();
    EXPECT_TRUE(section.contains(QStringLiteral("Duplicate entry '7'"))) << section.toStdString();
    ExpectNoPassword(r, log);
}

TEST_F(PumpServers, SigtermMidRunExitsOneWithTheDestinationTriggersActiveAgain) {
    // The table must be large enough for the run to be still busy when the signal arrives. With
    // commits of 1000 rows, the first one shows after a small part of the work.
    FbSource(300000);
    Fb(QStringLiteral("create table DEST (ID integer not null primary key, NAME varchar(20), N integer)"));
    // N is not mapped by the project, so its value tells whether the trigger fired for a row.
    Fb(QStringLiteral("create trigger DEST_BI for DEST active before insert as begin new.N = 1; end"));
    // The three empty arguments are the MariaDB user, port and database, which are not used when
    // the destination is Firebird.
    const QString project = SaveProject(QStringLiteral("DEST"), true, {}, {}, {}, QStringLiteral("OPT_DISABLE_TRIGGERS"));
    const QString log = home.File(QStringLiteral("run.log"));
    QString seen;
    bool sawTransfer = false;
    const TRun r = consoletest::Run(QStringLiteral("klr_datapump"), {"-r", "-input", project, "-v", "-o", log, "-commit", "1000"},
                                    Passwords(fbPassword, fbPassword), [&](QProcess& p) {
                                        sawTransfer = WaitForOutput(p, seen, QStringLiteral("Committing... ["));
                                        // On Unix this sends SIGTERM. It is sent even when the
                                        // awaited text never came, so the program is not left
                                        // running, and the check after Run then reports the
                                        // failure.
                                        p.terminate();
                                    });
    ASSERT_TRUE(sawTransfer) << seen.toStdString();
    EXPECT_EQ(r.ExitCode, 1) << r.Out.toStdString() << r.Err.toStdString();
    const QString text = ReadFile(log);
    EXPECT_TRUE(text.contains(QStringLiteral("Transfer cancelled by user ["))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Enabling triggers for table DEST."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Cancelled"))) << text.toStdString();
    EXPECT_TRUE(r.Err.contains(QStringLiteral("Fatal error: Cancelled"))) << r.Err.toStdString();
    // Firebird keeps 0 or null here for an active trigger, and coalesce turns both into 0.
    EXPECT_EQ(FbValue(QStringLiteral("select coalesce(rdb$trigger_inactive, 0) from rdb$triggers where rdb$trigger_name = 'DEST_BI'")), "0");
    const int copied = FbValue(QStringLiteral("select count(*) from DEST")).toInt();
    EXPECT_LT(copied, 300000) << "the run stopped early";
    // The copied IDs begin at 1, so -1 can't collide with a row that the run has committed.
    Fb(QStringLiteral("insert into DEST (ID) values (-1)"));
    EXPECT_EQ(FbValue(QStringLiteral("select N from DEST where ID = -1")), "1") << "the trigger fires again";
}

TEST_F(PumpServers, ADestinationServerKilledMidRunExitsOneWithTheErrorOnTheErrorStream) {
    // A server of the test's own is started because it gets killed, which the shared test server
    // must not suffer.
    klrtest::ScratchMariaDB scratch;
    if (!scratch.Start()) {
        // On a build server the missing scratch server counts as a failure, so the test can't drop
        // out unnoticed. Elsewhere it is skipped.
        if (klrtest::InCI()) FAIL() << "no scratch MariaDB server: " << scratch.Error().toStdString();
        GTEST_SKIP() << "no scratch MariaDB server: " << scratch.Error().toStdString();
    }
    FbSource(100000);
    Maria(QStringLiteral("CREATE TABLE a (ID INT PRIMARY KEY, NAME VARCHAR(20))"), QString::number(scratch.Port()), scratch.User(),
          scratch.Password(), scratch.Database());
    const QString project = SaveProject(QStringLiteral("a"), false, scratch.User(), QString::number(scratch.Port()), scratch.Database());
    QString seen;
    bool sawCommit = false;
    const TRun r = consoletest::Run(QStringLiteral("klr_datapump"), {"-r", "-input", project, "-v", "-commit", "1000", "-du", scratch.User()},
                                    Passwords(fbPassword, scratch.Password()), [&](QProcess& p) {
                                        sawCommit = WaitForOutput(p, seen, QStringLiteral("Committing... ["));
                                        scratch.Kill();
                                    });
    ASSERT_TRUE(sawCommit) << seen.toStdString();
    EXPECT_EQ(r.ExitCode, 1) << r.Out.toStdString();
    // the rows since the last commit went with the server
    static const QRegularExpression lost(
        QStringLiteral("^Fatal error: \\d+ records committed, (\\d+ rolled back when the connection to the destination was lost, 0 errors|"
                       "0 errors; the connection to the destination was lost)\\. Error"));
    EXPECT_TRUE(lost.match(r.Err).hasMatch()) << r.Err.toStdString();
    // The text collected by the callback was taken off the pipe, so it is searched together with
    // the rest.
    EXPECT_FALSE((seen + r.Out + r.Err).contains(scratch.Password()));
}

// The destination's session killed from a second connection as the project's one commit is
// about to be sent: the rows it held are rolled back by the server, and the program says so and
// exits 1, on the error stream and in its log; the table holds none of them
TEST_F(PumpServers, ADestinationSessionKilledBeforeTheCommitExitsOneNamingTheRowsRolledBack) {
    FbSource(3000);
    // a database of the test's own: the pump's session is the only one that uses it
    const QString db = QStringLiteral("klrtest_dpkill_%1").arg(QCoreApplication::applicationPid());
    // This connection names no database, so its own session has another DB value in the process
    // list and is not among those killed.
    std::unique_ptr<TKLR_Connection> admin(KLR_GetConnection(ctMySQL));
    admin->SetServerName(Env("KLR_TEST_MYSQL_HOST"));
    admin->SetUserName(Env("KLR_TEST_MYSQL_USER"));
    admin->SetPassword(myPassword);
    admin->GetParams().SetValue(QStringLiteral("PORT"), Env("KLR_TEST_MYSQL_PORT"));
    admin->Connect();
    admin->ExecuteDirect(QStringLiteral("CREATE DATABASE IF NOT EXISTS ") + db);
    // Declared after the connection, so it runs while that is still alive, also when an exception
    // ends the test early. Its errors are swallowed because an exception leaving a destructor
    // would end the program.
    const auto dropDb = qScopeGuard([&] {
        try {
            admin->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + db);
        } catch (...) {
        }
    });
    admin->ExecuteDirect(QStringLiteral("CREATE TABLE %1.a (ID INT PRIMARY KEY, NAME VARCHAR(20))").arg(db));
    const QString project = SaveProject(QStringLiteral("a"), false, Env("KLR_TEST_MYSQL_USER"), Env("KLR_TEST_MYSQL_PORT"), db,
                                        QStringLiteral("OPT_USE_SINGLE_TRANSACTION"));
    const QString log = home.File(QStringLiteral("run.log"));
    // The program runs inside this process, so the passwords go into the environment of the test
    // itself and are removed after the run.
    qputenv(KLR_DATAPUMP_SPASSWORD_ENV, fbPassword.toUtf8());
    qputenv(KLR_DATAPUMP_DPASSWORD_ENV, myPassword.toUtf8());
    consoletest::TCapture cap({"-r", "-input", project, "-v", "-o", log, "-du", Env("KLR_TEST_MYSQL_USER")});
    // on the engine's thread, while this one waits for the run
    int killed = 0;
    // The replacement below keeps its own copy of the former handler and passes each text on to
    // it, so the capture goes on working. Calling through cap.Program.StdOut there would call
    // itself without end.
    const auto screen = cap.Program.StdOut;
    cap.Program.StdOut = [&, screen](const QString& t) {
        screen(t);
        // The program prints this line before it sends the commit, and the commit waits until the
        // handler returns. This makes the moment of the kill certain, unlike in the test with the
        // killed server.
        if (!t.startsWith(QStringLiteral("Committing (for all transfers)..."))) return;
        std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(admin.get(), false));
        std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(admin.get()));
        q->SetTransaction(tr.get());
        q->GetSQL().SetText(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE DB = '%1'").arg(db));
        q->Open();
        QStringList ids;
        for (; !q->GetEof(); q->Next()) ids << q->GetFieldAsString(0);
        // The ids are collected first, and the cursor and its transaction are finished, because
        // the KILL statements go over the same connection.
        q->Close();
        if (tr->GetInTransaction()) tr->Commit();
        for (const QString& id : ids) admin->ExecuteDirect(QStringLiteral("KILL ") + id);
        killed += int(ids.size());
    };
    const int code = DataPumpMain(cap.Program);
    qunsetenv(KLR_DATAPUMP_SPASSWORD_ENV);
    qunsetenv(KLR_DATAPUMP_DPASSWORD_ENV);
    // Zero would mean that the awaited line never came or the session was not found, and the
    // checks below would then judge a run that nobody disturbed.
    EXPECT_EQ(killed, 1) << cap.Out.toStdString();
    EXPECT_EQ(code, 1) << cap.Out.toStdString() << cap.Err.toStdString();
    const QString summary = QStringLiteral("0 records committed, 3000 rolled back when the connection to the destination was lost, 0 errors");
    EXPECT_TRUE(cap.Err.startsWith(QStringLiteral("Fatal error: ") + summary + QStringLiteral(". Error: "))) << cap.Err.toStdString();
    const QString text = ReadFile(log);
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nSummary: ") + summary + QStringLiteral("\r\n"))) << text.toStdString();
    // The line for the transfer must not promise more than was reached at that point: the rows
    // were sent, but their commit was still to come.
    EXPECT_TRUE(text.contains(QStringLiteral("Pumped 3000 records from SRC to a, awaiting the project's commit\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nFinished transferring data [processed 3000 records, 0 records committed, 3000 "
                                             "rolled back when the connection to the destination was lost, 0 errors]\r\n")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("transferred"))) << text.toStdString();
    // The admin session was not killed, so it can read the table in a new transaction and confirm
    // the rollback on the server itself.
    std::unique_ptr<TKLR_Transaction> tr(KLR_GetTransaction(admin.get(), false));
    std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(admin.get()));
    q->SetTransaction(tr.get());
    q->GetSQL().SetText(QStringLiteral("SELECT COUNT(*) FROM %1.a").arg(db));
    q->Open();
    EXPECT_EQ(q->GetFieldAsString(0), QStringLiteral("0"));
    q->Close();
    if (tr->GetInTransaction()) tr->Commit();
    for (const QString* t : std::initializer_list<const QString*>{&cap.Out, &cap.Err, &text})
        for (const QString& pw : {fbPassword, myPassword}) EXPECT_FALSE(t->contains(pw));
}

}  // namespace
