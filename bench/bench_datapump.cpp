// The data pump engine on the test servers, in one run:
//   1. a table of 5 columns (integer, varchar, numeric, timestamp, varchar with NULLs) pumped from
//      Firebird to MariaDB and back into a second Firebird table, at 0, 1,000 and 10,000 rows
//      per commit, the two Firebird tables compared row by row after each round (the program
//      exits with 1 on the first difference);
//   2. beside it, for the same rows: our CSV export of the Firebird table (klr_exim) plus
//      LOAD DATA LOCAL INFILE through the mariadb client, and the bare client-library loop that
//      only fetches the rows;
//   3. a table with a text BLOB on every row pumped from Firebird to MariaDB, beside the bare
//      client loop reading every BLOB value, with and without asking each value's length first.
// Prints seconds, rows per second and the peak memory of each step (the process's resident peak,
// reset before the step; the mariadb client's own memory is not counted).
//
//   bench_datapump [env-file] [rows] [blob-rows] [rounds] [there]
// With rounds above 1 the round trips and their anchors are measured that many times one after
// the other, each round's figures printed, and then the median and spread of each ratio. With
// "there" only Firebird to MariaDB is measured, each commit step's pump right beside its anchor
// (the bare fetch, then the bare insert of the same rows at the same step), nothing else.
// The env file is the one scripts/test-servers writes (default: $KLR_TEST_ENV_FILE, else
// build/test-servers.env). The bench tables live in the database klrtest_bench_dp and in a
// Firebird file in KLR_TEST_FB_DBDIR, made at the start and dropped at the end.
#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>

#include "BenchEnv.h"
#include "BenchBareInsert.h"
#include "BenchFbBareLoop.h"
#include "BenchRun.h"
#include "uDataPumpEngine.h"
#include "uExportData.h"
#include "uFB_Library.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"
#include "uMY_Library.h"

namespace {

using klrbench::Env;
using klrbench::Now;

// The name is the same on each run, so the start of main drops a database left by a run that broke
// off.
const QString kDb = QStringLiteral("klrtest_bench_dp");

// The resident peak since the last ResetPeak, in MB (the heap's free pages are given back first,
// so that a later round's peak is not what an earlier one left)
void ResetPeak() {
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 makes Linux set the process's peak resident size (VmHWM) back to its present size.
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}
// Linux gives the figure in kB: a line "VmHWM:   204800 kB" is cut to 204800 and answered as 200.
// Answers -1 if the file can't be opened or has no such line.
long PeakMB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
    return -1;
}

// One figure; a peak below 0 is not ours to measure (another process did the work)
void Line(const char* what, double seconds, long rows, long peak) {
    const QByteArray mem = peak < 0 ? QByteArray("    (other process)") : "   peak " + QByteArray::number(qlonglong(peak)).rightJustified(5) + " MB";
    std::printf("  %-56s %8.2f s %10.0f rows/s%s\n", what, seconds, seconds > 0 ? rows / seconds : 0.0, mem.constData());
    // Steps can take minutes; the flush shows each figure at once even when the output goes to a
    // pipe or a file, and keeps it in order with messages on stderr.
    std::fflush(stdout);
}

// Runs one statement in a transaction of its own and commits it, so a table made by one call is
// there for the next call and for the engine.
void Exec(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, false));
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c));
    s->SetTransaction(t.get());
    t->StartTransaction();
    s->GetSQL().SetText(sql);
    s->Execute();
    t->Commit();
}

// Answers the first field of the first row as text, or an empty string if there is no row. Callers
// that turn it into a number then get 0, which fails their comparison with a row count above 0.
QString One(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, false));
    std::unique_ptr<TKLR_Cursor> q(KLR_GetCursor(c));
    q->SetTransaction(t.get());
    q->GetSQL().SetText(sql);
    q->Open();
    const QString v = q->GetEof() ? QString() : q->GetFieldAsString(0);
    q->Close();
    if (t->GetInTransaction()) t->Commit();
    return v;
}

// Pumps one table with the engine; answers seconds, or -1 with the errors printed
double Pump(TKLR_Connection* src, TKLR_Connection* dest, const QString& from, const QString& to, const QStringList& columns,
            qint64 rowsPerCommit, long* peak) {
    // A project of one transfer, each column mapped to the column of the same name. MariaDB
    // ignores case in column names, so the upper-case names suit its lower-case tables too.
    TDataPumpProject p;
    TDataPumpTransfer* t = p.NewTransfer();
    t->SrcTable = from;
    t->SrcName = from;
    t->DestTable = to;
    for (const QString& c : columns) t->AddColumnMapping(c, c, false);
    auto engine = std::make_unique<TDataPumpEngine>();
    // The engine must outlive its run: the unique_ptr owns it, and its error count and exception
    // are read after wait.
    engine->SetFreeOnTerminate(false);
    engine->RowsPerCommit = rowsPerCommit;
    // Guards errors, since the log callback may be called from a thread of the engine while this
    // one waits.
    QMutex lock;
    QStringList errors;
    // Done before the clock starts, so that trimming the heap is not charged to the pump.
    ResetPeak();
    const double t0 = Now();
    // The callback holds references to lock and errors, and the engine is given a pointer to p,
    // all locals of this function. The wait below must therefore come before any return.
    engine->RunProject(src, dest, &p, {}, [&](const QString& l) {
        if (l.startsWith(QLatin1String("Error"))) {
            QMutexLocker g(&lock);
            errors << l;
        }
    }, false);
    engine->wait();
    const double seconds = Now() - t0;
    *peak = PeakMB();
    // Trouble can show in three places: "Error" lines in the log, an exception that ended the
    // engine, and rows counted in RecErrors, whose messages are cut to 2000 characters. Any one of
    // them turns the result into -1, so a pump that lost rows gives no time.
    if (!engine->FatalException().isEmpty()) errors << engine->FatalException();
    if (engine->RecErrors > 0) errors << p.Transfers[0]->Messages.Text().left(2000);
    if (!errors.isEmpty()) {
        std::fprintf(stderr, "bench_datapump: %s to %s: %s\n", qPrintable(from), qPrintable(to), qPrintable(errors.join('\n')));
        return -1;
    }
    return seconds;
}

// The two Firebird tables row by row, in key order; answers the first difference (empty: none)
QString Compare(TKLR_Connection* fb, const QString& a, const QString& b, long rows) {
    // Both cursors read in one transaction, which is declared first so that it is destroyed after
    // them.
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(fb, false));
    std::unique_ptr<TKLR_Cursor> x(KLR_GetCursor(fb)), y(KLR_GetCursor(fb));
    x->SetTransaction(t.get());
    y->SetTransaction(t.get());
    // The order by the primary key is what pairs the rows; without it equal tables could come back
    // in different orders and seem to differ.
    x->GetSQL().SetText(QStringLiteral("select * from %1 order by id").arg(a));
    y->GetSQL().SetText(QStringLiteral("select * from %1 order by id").arg(b));
    x->Open();
    y->Open();
    long n = 0;
    QString diff;
    // Stops at the first difference or at the end of the shorter table. The step to the next row
    // still runs after a difference, which does no harm as its text is already built.
    for (; diff.isEmpty() && !x->GetEof() && !y->GetEof(); x->Next(), y->Next(), ++n) {
        for (int i = 0; i < x->GetFieldCount(); ++i) {
            // NULL gets a text of its own, so that a NULL that came back as an empty string counts
            // as a difference.
            const QString u = x->FieldIsNull(i) ? QStringLiteral("<null>") : x->GetFieldAsString(i);
            const QString v = y->FieldIsNull(i) ? QStringLiteral("<null>") : y->GetFieldAsString(i);
            if (u != v) {
                diff = QStringLiteral("row %1, column %2: %3 / %4").arg(n + 1).arg(x->GetFieldName(i), u, v);
                break;
            }
        }
    }
    // Catches what the loop can't see. With 10 rows against 9 it ends at n = 9 with only one
    // cursor at its end; with both tables short by the same rows the cursors end together, but n
    // is not the expected count.
    if (diff.isEmpty() && (x->GetEof() != y->GetEof() || n != rows))
        diff = QStringLiteral("%1 rows compared of %2, one table longer").arg(n).arg(rows);
    x->Close();
    y->Close();
    t->Commit();
    return diff;
}

// The mariadb client as root over the server's socket with local files allowed; answers seconds or -1
double RootClient(const QString& sql) {
    // The clock starts before the fork, so the time includes starting the client and its
    // connection to the server.
    const double t0 = Now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int devnull = open("/dev/null", O_WRONLY);
        // Only standard output is silenced; the client's error messages still reach the terminal
        // through stderr.
        dup2(devnull, 1);
        const QByteArray socket = ("--socket=" + Env("KLR_TEST_MYSQL_SOCKET")).toLocal8Bit();
        const QByteArray db = kDb.toUtf8();
        const QByteArray text = sql.toUtf8();
        // No shell is involved, so the quotes and backslashes in the SQL arrive unchanged as one
        // argument. The client accepts --no-defaults only as its first option.
        execlp("mariadb", "mariadb", "--no-defaults", socket.constData(), "-uroot", "--local-infile=1", "-D", db.constData(),
               "-e", text.constData(), static_cast<char*>(nullptr));
        // Reached only if the client could not be started. _exit leaves the parent's copied output
        // buffers unwritten, and the parent turns the code 127 into -1.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A client ended by a signal or with an error code gives no time.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return Now() - t0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString envFile = klrbench::ReadBenchEnv(argc, argv);
    const long rows = klrbench::CountArg(argc, argv, 2, 1000000);
    const long blobRows = klrbench::CountArg(argc, argv, 3, 20000);
    // At least one round, so that 0 or a negative count doesn't skip the measurements.
    const int rounds = int(std::max(1L, klrbench::CountArg(argc, argv, 4, 1)));
    // The word is looked for in the fifth place only, so the four arguments before it must be
    // given as well.
    const bool thereOnly = argc > 5 && QByteArray(argv[5]) == "there";
    if (!klrbench::BothServers("bench_datapump", envFile)) return 1;
    klrbench::PluginsBesideProgram();
    std::printf("bench_datapump (%s build): %ld rows of 5 columns, %ld rows with a BLOB\n", KLR_BENCH_BUILD_TYPE, rows, blobRows);
    // Both servers' entry points are registered before the first connection is made.
    ConnectivityFactory()->RegisterInProcess(FB_EntryPoints(ctFirebird));
    ConnectivityFactory()->RegisterInProcess(MY_EntryPoints());
    // Holds the Firebird file and the CSV file. The process id keeps it apart from the folder of
    // another run, and the whole folder is removed at the end.
    const QString scratch = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("bench_dp_%1").arg(getpid()));
    QDir().mkpath(scratch);
    int result = 0;
    // Declared outside the try so that the handler can still drop both databases.
    std::unique_ptr<TKLR_Connection> fb, my;
    try {
        // ---------------------------------------------------------------- the two databases
        my = klrbench::MyConnection();
        my->Connect();
        my->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + kDb);
        my->ExecuteDirect(QStringLiteral("CREATE DATABASE ") + kDb + QStringLiteral(" CHARACTER SET utf8mb4"));
        // The first connection serves to make the database. The second one has it as its default,
        // which lets the statements below use bare table names.
        my->Disconnect();
        my->SetDatabaseName(kDb);
        my->Connect();
        // datetime(3) keeps the milliseconds; the source times end in .250, and a plain datetime
        // would lose that and make the round trip differ.
        const QString myDDL = QStringLiteral("(id integer not null primary key, name varchar(40), amount decimal(12,2), "
                                             "created datetime(3), note varchar(20))");
        my->ExecuteDirect(QStringLiteral("CREATE TABLE dest ") + myDDL);
        // The targets for LOAD DATA and for the bare insert loop have the same columns and primary
        // key as the pump's, so all three pay for the same index work.
        my->ExecuteDirect(QStringLiteral("CREATE TABLE loaded ") + myDDL);
        my->ExecuteDirect(QStringLiteral("CREATE TABLE bare ") + myDDL);
        my->ExecuteDirect(QStringLiteral("CREATE TABLE memo (id integer not null primary key, m longtext)"));

        const QString fbFile = scratch + "/bench_dp.fdb";
        const QString attach = klrbench::FbAttachName(fbFile);
        fb = klrbench::FbNewDatabase(fbFile, 16384);
        // The Firebird side of the same five columns; src is the source, back receives the return
        // trip and bare the insert loop.
        const QString fbDDL = QStringLiteral("(id integer not null primary key, name varchar(40), amount numeric(12,2), "
                                             "created timestamp, note varchar(20))");
        Exec(fb.get(), QStringLiteral("create table src ") + fbDDL);
        Exec(fb.get(), QStringLiteral("create table back ") + fbDDL);
        Exec(fb.get(), QStringLiteral("create table bare ") + fbDDL);
        Exec(fb.get(), QStringLiteral("create table memo (id integer not null primary key, m blob sub_type text)"));
        double t0 = Now();
        // The block runs inside the server, with no round trip per row. Row 7 gets the name "name
        // of row 7 it's", so quotes are tested; row 3 gets a NULL note; row 1 gets the time
        // 00:00:01.250.
        Exec(fb.get(), QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin "
                                      "insert into src values (:i, 'name of row ' || :i || iif(mod(:i, 7) = 0, ' it''s', ''), "
                                      ":i / 100.0, dateadd(:i second to timestamp '2024-01-01 00:00:00.250'), "
                                      "iif(mod(:i, 3) = 0, null, 'note')); i = i + 1; end end").arg(rows));
        // The values vary in length: row 399 holds "memo 399 " and 399 times x, 408 characters,
        // while row 400 has no padding and holds 9. They are plain ASCII, which the length check
        // after the pump relies on.
        Exec(fb.get(), QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin "
                                      "insert into memo values (:i, 'memo ' || :i || ' ' || lpad('', mod(:i, 400), 'x')); "
                                      "i = i + 1; end end").arg(blobRows));
        std::printf("  Firebird tables filled in %.2f s\n", Now() - t0);
        const QStringList cols = {"ID", "NAME", "AMOUNT", "CREATED", "NOTE"};

        // The position in this list is the index k of the arrays for times and ratios, so a change
        // in the number of steps means changing their size 3 and the loops too.
        const qint64 commitSteps[] = {0, 1000, 10000};
        // per commit step: pump there and back against their anchors; pump there against our CSV
        // export plus LOAD DATA
        klrbench::TSamples thereRatio[3], backRatio[3], againstLoad;

        // ---------------------------------------------------------------- one way, side by side
        if (thereOnly) {
            // Read once and before any clock starts, so that the insert loop measures inserts
            // alone.
            const klrbench::TTextRows values = klrbench::ReadTextRows(fb.get(), "select id, name, amount, created, note from src");
            for (int round = 1; round <= rounds && result == 0; ++round) {
                std::printf("Round %d of %d: %ld rows, Firebird to MariaDB, each beside its anchor:\n", round, rounds, rows);
                for (int k = 0; k < 3 && result == 0; ++k) {
                    // Each pump writes the same keys, so the rows of the step before must go
                    // first.
                    my->ExecuteDirect(QStringLiteral("TRUNCATE TABLE dest"));
                    long peak = 0;
                    // Firebird stores unquoted names in upper case, hence SRC; MariaDB on Linux by
                    // default tells table names apart by case, hence dest as it was created.
                    const double there = Pump(fb.get(), my.get(), "SRC", "dest", cols, commitSteps[k], &peak);
                    // The count is asked only if the pump succeeded. Nothing is pumped back in
                    // this mode, so the number of rows is what is checked here, not their
                    // contents.
                    if (there < 0 || One(my.get(), "select count(*) from dest").toLong() != rows) {
                        std::fprintf(stderr, "bench_datapump: the pump did not write every row\n");
                        result = 1;
                        break;
                    }
                    int64_t check = 0;
                    long fetched = 0;
                    const double bareTime = klrbench::Seconds([&] {
                        fetched = klrbench::BareLoop(attach.toUtf8(), Env("KLR_TEST_FB_USER").toUtf8(), Env("KLR_TEST_FB_PASSWORD").toUtf8(),
                                                     "select id, name, amount, created, note from src", &check);
                    });
                    my->ExecuteDirect(QStringLiteral("TRUNCATE TABLE bare"));
                    const double myInsert = klrbench::MyBareArrayInsert(
                        "insert into bare (id, name, amount, created, note) values (?, ?, ?, ?, ?)", values, kDb.toUtf8(), 1000,
                        long(commitSteps[k]));
                    const QString label = QStringLiteral("%1 rows per commit").arg(commitSteps[k]);
                    Line(qPrintable(QStringLiteral("pump Firebird to MariaDB, ") + label), there, rows, peak);
                    Line("bare client loop on Firebird (fetch only)", bareTime, fetched, -1);
                    Line(qPrintable(QStringLiteral("bare array-bound insert loop, MariaDB, ") + label), myInsert, rows, -1);
                    // With a pump of 6 s, a bare fetch of 1 s and a bare insert of 3 s this prints
                    // 1.50.
                    std::printf("  %s: pump Firebird to MariaDB %.2f x (bare fetch + bare insert)\n", qPrintable(label),
                                there / (bareTime + myInsert));
                    thereRatio[k].Add(there / (bareTime + myInsert));
                }
            }
            // Printed even for a single round, unlike the summary of the round trips.
            if (result == 0) {
                std::printf("Medians of %d rounds (spread):\n", rounds);
                for (int k = 0; k < 3; ++k)
                    std::printf("  %lld rows per commit: pump Firebird to MariaDB %s x (bare fetch + bare insert)\n",
                                (long long)commitSteps[k], thereRatio[k].Text().constData());
            }
        }

        // ---------------------------------------------------------------- the round trips
        for (int round = 1; round <= rounds && result == 0 && !thereOnly; ++round) {
            if (rounds > 1) std::printf("Round %d of %d\n", round, rounds);
            std::printf("Data pump, %ld rows, Firebird to MariaDB and back:\n", rows);
            // Kept past the pumps because the anchors are measured after all three commit steps
            // and divided into these times then.
            double pumpThere[3] = {0, 0, 0}, pumpBack[3] = {0, 0, 0};
            int step = 0;
            for (const qint64 perCommit : commitSteps) {
                my->ExecuteDirect(QStringLiteral("TRUNCATE TABLE dest"));
                // Firebird has no TRUNCATE TABLE, so the rows are deleted in a transaction of
                // their own, before the clock of the pump starts.
                Exec(fb.get(), QStringLiteral("delete from back"));
                long peakThere = 0, peakBack = 0;
                const double there = Pump(fb.get(), my.get(), "SRC", "dest", cols, perCommit, &peakThere);
                // The return trip reads what the first pump wrote to dest, so one comparison of
                // SRC with BACK checks both directions. It is not tried after a failed first pump.
                const double back = there < 0 ? -1 : Pump(my.get(), fb.get(), "dest", "BACK", cols, perCommit, &peakBack);
                if (there < 0 || back < 0) {
                    result = 1;
                    break;
                }
                const QString label = QStringLiteral("%1 rows per commit").arg(perCommit);
                Line(qPrintable(QStringLiteral("pump Firebird to MariaDB, ") + label), there, rows, peakThere);
                Line(qPrintable(QStringLiteral("pump MariaDB to Firebird, ") + label), back, rows, peakBack);
                pumpThere[step] = there;
                // The index moves on only once both times are stored; a failed pump leaves the
                // loop before this and sets result, which skips the anchors.
                pumpBack[step++] = back;
                const QString diff = Compare(fb.get(), "src", "back", rows);
                if (!diff.isEmpty()) {
                    std::fprintf(stderr, "bench_datapump: the rows differ after the round trip: %s\n", qPrintable(diff));
                    result = 1;
                    break;
                }
                std::printf("  rows compared: %ld equal\n", rows);
            }

            // ---------------------------------------------------------------- the anchors
            if (result == 0) {
                const QString csv = scratch + "/src.csv";
                my->ExecuteDirect(QStringLiteral("TRUNCATE TABLE loaded"));
                ResetPeak();
                // The export object is made and destroyed inside the timed call, so it is gone
                // before the client opens the file.
                const double exportTime = klrbench::Seconds([&] {
                    std::unique_ptr<TExportData> e(CreateExportResultsetObject(fb.get(), nullptr, "select * from src order by id",
                                                                               nullptr, xfCSV));
                    for (const QString& c : cols) e->Columns.Add(c);
                    e->OutputFilename = csv;
                    e->ExportData();
                });
                const long exportPeak = PeakMB();
                // The time is read from text such as 01/31/2024 13:05:09:250, and the word NULL in
                // the note column becomes a real NULL. arg replaces only %1; the date letters such
                // as %m stay, as no digit follows their percent sign.
                const double loadTime = RootClient(
                    QStringLiteral("LOAD DATA LOCAL INFILE '%1' INTO TABLE loaded CHARACTER SET utf8mb4 FIELDS TERMINATED BY ',' "
                                   "OPTIONALLY ENCLOSED BY '\"' LINES TERMINATED BY '\\r\\n' (id, name, amount, @created, @note) "
                                   "SET created = STR_TO_DATE(@created, '%m/%d/%Y %H:%i:%s:%f'), note = NULLIF(@note, 'NULL')")
                        .arg(csv));
                // The client's exit code is not enough: with LOCAL, duplicate keys and bad values
                // become warnings and the load goes on. The count shows whether all rows came in.
                const QString loaded = One(my.get(), "select count(*) from loaded");
                int64_t check = 0;
                ResetPeak();
                long bare = 0;
                const double bareTime = klrbench::Seconds([&] {
                    bare = klrbench::BareLoop(attach.toUtf8(), Env("KLR_TEST_FB_USER").toUtf8(), Env("KLR_TEST_FB_PASSWORD").toUtf8(),
                                              "select id, name, amount, created, note from src", &check);
                });
                const long barePeak = PeakMB();
                std::printf("Beside it, the same %ld rows:\n", rows);
                Line("CSV export from Firebird (klr_exim)", exportTime, rows, exportPeak);
                // A failure here still lets the remaining anchors of this round run; result then
                // ends the rounds.
                if (loadTime < 0 || loaded.toLong() != rows) {
                    std::fprintf(stderr, "bench_datapump: LOAD DATA LOCAL INFILE failed or loaded %s rows\n", qPrintable(loaded));
                    result = 1;
                } else {
                    Line("LOAD DATA LOCAL INFILE (mariadb client)", loadTime, rows, -1);
                    // The peak is that of the export alone, as the client's memory is not
                    // measured.
                    Line("CSV export plus LOAD DATA, together", exportTime + loadTime, rows, exportPeak);
                }
                Line("bare client loop on Firebird (fetch only)", bareTime, bare, barePeak);
                // A failed load has the time -1, which must not enter the ratio or the samples.
                if (pumpThere[0] > 0 && exportTime + loadTime > 0 && loadTime > 0) {
                    std::printf("  pump Firebird to MariaDB at 0 rows per commit: %.2f x our CSV export plus LOAD DATA\n",
                                pumpThere[0] / (exportTime + loadTime));
                    againstLoad.Add(pumpThere[0] / (exportTime + loadTime));
                }

                // the bare loops of both directions: fetch plus an insert loop of the same rows, the
                // values held in memory as text
                long myFetched = 0;
                // The table dest still holds the rows of the last commit step, since it is emptied
                // only when a step begins.
                const double myFetch = klrbench::MyBareFetch("select id, name, amount, created, note from dest", kDb.toUtf8(), &myFetched);
                Line("bare client loop on MariaDB (fetch only)", myFetch, myFetched, -1);
                // Read between the timed steps, so the cost of turning the rows into text falls on
                // none of them.
                const klrbench::TTextRows values = klrbench::ReadTextRows(fb.get(), "select id, name, amount, created, note from src");
                for (int k = 0; k < 3; ++k) {
                    // Both targets are emptied for each commit step, because the insert loops
                    // write the same keys again.
                    my->ExecuteDirect(QStringLiteral("TRUNCATE TABLE bare"));
                    Exec(fb.get(), QStringLiteral("delete from bare"));
                    const double myInsert = klrbench::MyBareArrayInsert(
                        "insert into bare (id, name, amount, created, note) values (?, ?, ?, ?, ?)", values, kDb.toUtf8(), 1000,
                        long(commitSteps[k]));
                    const double fbInsert = klrbench::FbBarePreparedInsert(
                        attach.toUtf8(), "insert into bare (id, name, amount, created, note) values (?, ?, ?, ?, ?)", values,
                        long(commitSteps[k]));
                    const QString label = QStringLiteral("%1 rows per commit").arg(commitSteps[k]);
                    Line(qPrintable(QStringLiteral("bare array-bound insert loop, MariaDB, ") + label), myInsert, rows, -1);
                    Line(qPrintable(QStringLiteral("bare prepared-insert loop, Firebird, ") + label), fbInsert, rows, -1);
                    // Each direction is set against the fetch from its source plus the insert into
                    // its target. The two fetch times are measured once per round and serve all
                    // three steps; the insert times are the step's own.
                    std::printf("  %s: pump Firebird to MariaDB %.2f x (bare fetch + bare insert), MariaDB to Firebird %.2f x\n",
                                qPrintable(label), pumpThere[k] / (bareTime + myInsert), pumpBack[k] / (myFetch + fbInsert));
                    thereRatio[k].Add(pumpThere[k] / (bareTime + myInsert));
                    backRatio[k].Add(pumpBack[k] / (myFetch + fbInsert));
                }
            }
        }
        // The median of a single round would only repeat its figures, so nothing is printed then.
        if (rounds > 1 && result == 0 && !thereOnly) {
            std::printf("Medians of %d rounds (spread):\n", rounds);
            for (int k = 0; k < 3; ++k)
                std::printf("  %lld rows per commit: pump Firebird to MariaDB %s x (bare fetch + bare insert), "
                            "MariaDB to Firebird %s x\n",
                            (long long)commitSteps[k], thereRatio[k].Text().constData(), backRatio[k].Text().constData());
            std::printf("  pump Firebird to MariaDB at 0 rows per commit: %s x our CSV export plus LOAD DATA\n",
                        againstLoad.Text().constData());
        }

        // ---------------------------------------------------------------- a BLOB on every row
        if (result == 0 && !thereOnly) {
            // This part runs once, whatever the number of rounds.
            std::printf("A text BLOB on every row, %ld rows:\n", blobRows);
            long peak = 0;
            const double pump = Pump(fb.get(), my.get(), "MEMO", "memo", {"ID", "M"}, 10000, &peak);
            // MariaDB's length counts bytes and Firebird's char_length counts characters; the sums
            // agree for whole values because the text is ASCII. Comparing sums finds values cut
            // short, which the row count alone would miss.
            if (pump < 0 || One(my.get(), "select count(*) from memo").toLong() != blobRows ||
                One(my.get(), "select sum(length(m)) from memo") !=
                    One(fb.get(), "select sum(char_length(m)) from memo")) {
                std::fprintf(stderr, "bench_datapump: the BLOB rows did not arrive whole\n");
                result = 1;
            } else {
                Line("pump Firebird to MariaDB, 10000 rows per commit", pump, blobRows, peak);
            }
            // Two passes over the same rows: the gap between them is the cost of asking the server
            // for each length.
            for (const bool askLength : {false, true}) {
                int64_t bytes = 0;
                ResetPeak();
                t0 = Now();
                const long n = klrbench::BareBlobLoop(attach.toUtf8(), Env("KLR_TEST_FB_USER").toUtf8(),
                                                      Env("KLR_TEST_FB_PASSWORD").toUtf8(), "select id, m from memo", askLength,
                                                      &bytes);
                const double seconds = Now() - t0;
                Line(askLength ? "bare client loop, each BLOB's length asked first" : "bare client loop reading each BLOB",
                     seconds, n, PeakMB());
            }
        }
        // Also reached when a measurement failed without an exception, since such failures only
        // set result.
        fb->DropDatabase();
        my->ExecuteDirect(QStringLiteral("DROP DATABASE ") + kDb);
    } catch (const Exception& e) {
        std::fprintf(stderr, "bench_datapump: %s\n", qPrintable(e.Message()));
        result = 1;
        // The cleanup has its own try, so that a second error, for instance from a lost server,
        // can't escape and keep the folder below from being removed. Either connection may still
        // be null or closed if the setup broke off early.
        try {
            if (fb && fb->GetConnected()) fb->DropDatabase();
            if (my && my->GetConnected()) my->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + kDb);
        } catch (...) {
        }
    }
    // Runs on both paths and takes away the CSV file, with whatever else is left in the folder.
    QDir(scratch).removeRecursively();
    return result;
}
