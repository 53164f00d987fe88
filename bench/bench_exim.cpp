// The export/import library against the servers' own tools, on the test servers, in one run:
//   1. MariaDB: the CSV export of a 1,000,000-row table of 5 columns beside SELECT ... INTO
//      OUTFILE of the same table, and the CSV import of the file back into an empty copy beside
//      LOAD DATA INFILE (both run as root over the server's socket: the test user has no FILE
//      right);
//   2. Firebird: the CSV export of the same table beside the bare client-library loop of bench_fb;
//   3. the other export formats (SQL INSERT, dBASE, DIF, XML on every row; Excel and Lotus up to
//      their worksheet's rows) of the same Firebird table beside the same bare loop;
//   4. a KLX export and import of 100,000 rows on Firebird;
//   5. the CSV imports beside a bare insert loop of the same rows held in memory: MariaDB's with
//      array binding, Firebird's one prepared INSERT executed per row (BenchBareInsert.h).
// Beside the CSV exports: our own fetch as text (MariaDB) or the bare loop (Firebird), and the
// writing of the file's bytes, with the aims; beside the KLX export the CSV export of the same
// rows and the archive stored without compression. Prints seconds, rows per second, the ratios
// and each step's own peak memory (the peak from the step's start, beside what the process held
// when it started); the servers' own tools run in another program, whose peak is not ours.
//
//   bench_exim [env-file] [rows] [klx-rows] [sections] [rounds]
// `sections` is a comma-separated choice of mariadb (step 1 and MariaDB's half of step 5) and
// firebird (steps 2 to 4 and Firebird's half of step 5); default both. With rounds above 1 the
// MariaDB CSV import and its two anchors are measured that many times one after the other, each
// round printed, then the medians and spreads of the ratios.
// The env file is the one scripts/test-servers writes (default: $KLR_TEST_ENV_FILE, else
// build/test-servers.env). The library is klr_exim.so of the build's bin folder. The bench
// tables live in the database klrtest_bench_exim and in a Firebird file in KLR_TEST_FB_DBDIR,
// made at the start and dropped at the end.
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "KLocalZone.h"
#include "BenchBareInsert.h"
#include "BenchFbBareLoop.h"
#include "KlrEximSchema.h"
#include "uExportData.h"
#include "uFB_Library.h"
#include "uImportData.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"
#include "uMY_Library.h"

#include "BenchEnv.h"
#include "BenchRun.h"

namespace {

using klrbench::Env;
using klrbench::ReadEnvFile;

using klrbench::Now;

// The process's resident and peak resident memory now ("VmRSS", "VmHWM"), in MB
long StatusMB(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(qsizetype(std::strlen(key)) + 1).trimmed().split(' ').value(0).toLong() / 1024;
    return -1;
}

// Starts the peak anew at what the process holds now (the heap's free pages given back first),
// so that the peak after a step is that step's own above it
long ResetPeak() {
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
    return StatusMB("VmRSS");
}

// One step measured: its seconds and its own peak memory (the process's peak from the step's
// start, and what the process held when it started); no peak for a step another program runs
struct TStep {
    double Seconds = 0;
    double CpuSeconds = 0;  // processor time of every thread of the process
    long PeakMB = -1, BeforeMB = 0;
};

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

template <class F>
TStep Measured(F&& step) {
    TStep s;
    s.BeforeMB = ResetPeak();
    const double cpu = ProcessCpuSeconds();
    s.Seconds = klrbench::Seconds(step);
    s.CpuSeconds = ProcessCpuSeconds() - cpu;
    s.PeakMB = StatusMB("VmHWM");
    return s;
}

TStep Other(double seconds) {
    TStep s;
    s.Seconds = seconds;
    return s;
}

const QString kDb = QStringLiteral("klrtest_bench_exim");

void Exec(TKLR_Connection* c, const QString& sql) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, false));
    std::unique_ptr<TKLR_Statement> s(KLR_GetStatement(c));
    s->SetTransaction(t.get());
    t->StartTransaction();
    s->GetSQL().SetText(sql);
    s->Execute();
    t->Commit();
}

// The mariadb client as root over the server's socket, with `sql`; answers seconds or -1
double RootClient(const QString& sql) {
    const double t0 = Now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        const QByteArray socket = ("--socket=" + Env("KLR_TEST_MYSQL_SOCKET")).toLocal8Bit();
        const QByteArray text = sql.toUtf8();
        execlp("mariadb", "mariadb", "--no-defaults", socket.constData(), "-uroot", "-D", "klrtest_bench_exim", "-e",
               text.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return Now() - t0;
}

// Exports `select` to `file` as CSV through the library; answers seconds
double CsvExport(TKLR_Connection* c, const QString& select, const QString& file) {
    return klrbench::Seconds([&] {
        std::unique_ptr<TExportData> e(CreateExportResultsetObject(c, nullptr, select, nullptr, xfCSV));
        for (const char* col : {"id", "name", "amount", "created", "note"}) e->Columns.Add(QString::fromLatin1(col));
        e->OutputFilename = file;
        e->ExportData();
    });
}

// Exports the first `maxRows` rows (0: all) of `select` in `format` through the library; answers
// seconds
double FormatExport(TKLR_Connection* c, const QString& select, const QString& file, TExportFormat format, int64_t maxRows) {
    const double t0 = Now();
    std::unique_ptr<TExportData> e(CreateExportResultsetObject(c, nullptr, select, nullptr, format));
    for (const char* col : {"id", "name", "amount", "created", "note"}) e->Columns.Add(QString::fromLatin1(col));
    e->OutputFilename = file;
    e->Options.SetValue(QStringLiteral("TABLE_NAME"), QStringLiteral("BIG"));
    if (maxRows > 0) {
        e->RowAmount = raCustom;
        e->CustomRowAmount = maxRows;
    }
    e->ExportData();
    QFile::remove(file);
    return Now() - t0;
}

void Line(const char* what, const TStep& step, long rows) {
    char peak[64] = "peak: another program's";
    if (step.PeakMB >= 0)
        std::snprintf(peak, sizeof peak, "peak %5ld MB (%+ld MB on the %ld MB before)", step.PeakMB, step.PeakMB - step.BeforeMB,
                      step.BeforeMB);
    std::printf("  %-46s %8.2f s %10.0f rows/s   %s\n", what, step.Seconds, step.Seconds > 0 ? rows / step.Seconds : 0.0, peak);
}

// Our cursor over `select`, every value read in the form the cursor fetched it (as text where it
// has no raw form): the fetch a text export cannot do without. Answers the bytes of the values.
int64_t FetchAsText(TKLR_Connection* c, const QString& select) {
    int64_t bytes = 0;
    KRawValue v;
    klrbench::ForEachRow(c, select, [&](TKLR_Cursor* q) {
        for (int i = 0, n = q->GetFieldCount(); i < n; ++i) {
            q->GetFieldRaw(i, v);
            if (v.Kind == KRawValue::rvText) bytes += v.Size;
            else if (v.Kind == KRawValue::rvOther) bytes += q->GetFieldAsString(i).size();
            else bytes += 8;
        }
    });
    return bytes;
}

// The bytes of `file` written anew to `copy` in blocks of 1 MiB, as a writer with them in hand
// would write them (the reading is not timed); answers seconds
double WriteTheBytes(const QString& file, const QString& copy) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return -1;
    const QByteArray bytes = in.readAll();
    QFile out(copy);
    const double t0 = Now();
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return -1;
    for (qsizetype at = 0; at < bytes.size(); at += 1 << 20) out.write(bytes.constData() + at, std::min<qsizetype>(1 << 20, bytes.size() - at));
    out.close();
    const double seconds = Now() - t0;
    QFile::remove(copy);
    return seconds;
}

// The export beside the sum of its anchors, with the aim
void Aim(const char* what, double ours, const char* anchors, double anchor, double aim) {
    const double ratio = anchor > 0 ? ours / anchor : 0;
    std::printf("  aim: %s %.2f s = %.2f x %s %.2f s (aim %.2f x: %s)\n", what, ours, ratio, anchors, anchor, aim,
                ratio > 0 && ratio <= aim ? "met" : "not met");
}

}  // namespace

int main(int argc, char** argv) {
    // as the programs do at their start
    KLR_ReadLocalZoneOnce();
    QCoreApplication app(argc, argv);
    const QString envFile = klrbench::ReadBenchEnv(argc, argv);
    const int rows = int(klrbench::CountArg(argc, argv, 2, 1000000));
    const int klxRows = int(klrbench::CountArg(argc, argv, 3, 100000));
    const QStringList sections = (argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("mariadb,firebird"))
                                     .split(QLatin1Char(','), Qt::SkipEmptyParts);
    const int rounds = int(std::max(1L, klrbench::CountArg(argc, argv, 5, 1)));
    if (!klrbench::BothServers("bench_exim", envFile)) return 1;
    klrbench::PluginsBesideProgram();
    std::printf("bench_exim (%s build): %d rows of 5 columns, KLX %d rows\n", KLR_BENCH_BUILD_TYPE, rows, klxRows);
    ConnectivityFactory()->RegisterInProcess(FB_EntryPoints(ctFirebird));
    ConnectivityFactory()->RegisterInProcess(MY_EntryPoints());
    const QString scratch = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("bench_exim_%1").arg(getpid()));
    QDir().mkpath(scratch);
    int result = 0;
    try {
        const char* cols[] = {"id", "name", "amount", "created", "note"};
        // ------------------------------------------------------------------------ MariaDB
        if (sections.contains(QStringLiteral("mariadb"))) {
            std::unique_ptr<TKLR_Connection> my = klrbench::MyConnection();
            my->Connect();
            my->ExecuteDirect(QStringLiteral("DROP DATABASE IF EXISTS ") + kDb);
            my->ExecuteDirect(QStringLiteral("CREATE DATABASE ") + kDb + QStringLiteral(" CHARACTER SET utf8mb4"));
            // Clones of the connection (the import's) reach the bench database too
            my->Disconnect();
            my->SetDatabaseName(kDb);
            my->Connect();
            const QString bigDDL = QStringLiteral("(id integer not null primary key, name varchar(40), amount decimal(12,2), "
                                                  "created datetime, note varchar(20))");
            for (const char* t : {"big", "back", "loaded", "bare"}) my->ExecuteDirect(QStringLiteral("CREATE TABLE %1 ").arg(QLatin1String(t)) + bigDDL);
            double t0 = Now();
            my->ExecuteDirect(QStringLiteral("INSERT INTO big SELECT seq, CONCAT('name of row ', seq), seq / 100, "
                                             "TIMESTAMP '2024-01-01 00:00:00' + INTERVAL seq SECOND, IF(seq %% 3 = 0, NULL, 'note') "
                                             "FROM seq_1_to_%1").arg(rows).replace("%%", "%"));
            std::printf("  MariaDB table filled in %.2f s\n", Now() - t0);

            const QString myCsv = scratch + "/my.csv";
            const QString bigSelect = QStringLiteral("select id, name, amount, created, note from big");
            const TStep myExport = Measured([&] { CsvExport(my.get(), bigSelect, myCsv); });
            const TStep myFetch = Measured([&] { FetchAsText(my.get(), bigSelect); });
            const TStep myWrite = Other(WriteTheBytes(myCsv, scratch + "/copy.csv"));
            const QString outfile = scratch + "/outfile.csv";
            const TStep outfileTime = Other(RootClient(QStringLiteral("SELECT * INTO OUTFILE '%1' FIELDS TERMINATED BY ',' "
                                                                 "OPTIONALLY ENCLOSED BY '\"' LINES TERMINATED BY '\\r\\n' FROM big")
                                                      .arg(outfile)));
            // read after the first import, whose peak memory is its own
            std::unique_ptr<klrbench::TTextRows> values;
            klrbench::TSamples againstLoad, againstBare;
            for (int round = 1; round <= rounds; ++round) {
                if (round > 1)
                    for (const char* t : {"back", "loaded", "bare"}) my->ExecuteDirect(QStringLiteral("TRUNCATE TABLE %1").arg(QLatin1String(t)));
                // from the second round on the bare loop goes first every other round, so that
                // neither side always follows the other's writes
                // the bare loop's own peak holds the rows it reads into memory for it
                TStep myBare;
                const auto bareLoop = [&] {
                    double seconds = 0;
                    myBare = Measured([&] {
                        if (!values)
                            values = std::make_unique<klrbench::TTextRows>(klrbench::ReadTextRows(my.get(), bigSelect));
                        seconds = klrbench::MyBareArrayInsert("insert into bare (id, name, amount, created, note) values (?, ?, ?, ?, ?)",
                                                              *values, kDb.toUtf8());
                    });
                    myBare.Seconds = seconds;
                };
                if (round % 2 == 0) bareLoop();
                std::unique_ptr<TImportData> imp(CreateImportObject(my.get(), ifCSV));
                imp->FileName = myCsv;
                imp->Options.SetValue("TABLE", "back");
                imp->Options.SetValue("COLCOUNT", "5");
                for (int k = 0; k < 5; ++k) imp->Options.SetValue(QStringLiteral("COLMAP%1").arg(k), QLatin1String(cols[k]));
                const TStep myImport = Measured([&] { imp->ImportData(); });
                if (imp->ImportedRows != rows || !imp->Errors.IsEmpty())
                    std::fprintf(stderr, "  CSV import: %lld rows imported, %d errors (first: %s)\n", (long long)imp->ImportedRows,
                                 imp->Errors.Count(), imp->Errors.IsEmpty() ? "" : qPrintable(imp->Errors[0]));
                imp.reset();
                const TStep loadTime = Other(RootClient(QStringLiteral("LOAD DATA INFILE '%1' INTO TABLE loaded FIELDS TERMINATED BY ',' "
                                                                        "OPTIONALLY ENCLOSED BY '\"' LINES TERMINATED BY '\\r\\n'")
                                                             .arg(outfile)));
                if (round % 2 == 1) bareLoop();
                if (rounds > 1) std::printf("Round %d of %d\n", round, rounds);
                std::printf("MariaDB, %d rows:\n", rows);
                if (round == 1) {
                    Line("CSV export (klr_exim)", myExport, rows);
                    Line("SELECT ... INTO OUTFILE (server)", outfileTime, rows);
                    Line("our fetch as text (cursor loop, no output)", myFetch, rows);
                    Line("writing the file's bytes (1 MiB blocks)", myWrite, rows);
                    Aim("CSV export, MariaDB", myExport.Seconds, "our fetch as text plus writing the bytes",
                        myFetch.Seconds + myWrite.Seconds, 1.5);
                }
                Line("CSV import (klr_exim)", myImport, rows);
                Line("LOAD DATA INFILE (server)", loadTime, rows);
                Line("bare array-bound insert loop (values in memory)", myBare, rows);
                std::printf("  ratios: export %.2f x INTO OUTFILE, import %.2f x LOAD DATA INFILE, import %.2f x the bare insert loop\n",
                            outfileTime.Seconds > 0 ? myExport.Seconds / outfileTime.Seconds : 0.0,
                            loadTime.Seconds > 0 ? myImport.Seconds / loadTime.Seconds : 0.0,
                            myBare.Seconds > 0 ? myImport.Seconds / myBare.Seconds : 0.0);
                if (loadTime.Seconds > 0) againstLoad.Add(myImport.Seconds / loadTime.Seconds);
                if (myBare.Seconds > 0) againstBare.Add(myImport.Seconds / myBare.Seconds);
            }
            if (rounds > 1)
                std::printf("  medians of %d rounds (spread): import %s x LOAD DATA INFILE, import %s x the bare insert loop\n", rounds,
                            againstLoad.Text().constData(), againstBare.Text().constData());
            my->ExecuteDirect(QStringLiteral("DROP DATABASE ") + kDb);
        }

        // ----------------------------------------------------------------------- Firebird
        if (sections.contains(QStringLiteral("firebird"))) {
            const QString fbFile = scratch + "/bench_exim.fdb";
            const QString attach = klrbench::FbAttachName(fbFile);
            std::unique_ptr<TKLR_Connection> fb = klrbench::FbNewDatabase(fbFile, 16384);
            Exec(fb.get(), "create table big (id integer not null primary key, name varchar(40), amount numeric(12,2), "
                           "created timestamp, note varchar(20))");
            for (const char* t : {"back", "bare"})
                Exec(fb.get(), QStringLiteral("create table %1 (id integer not null primary key, name varchar(40), amount numeric(12,2), "
                                              "created timestamp, note varchar(20))").arg(QLatin1String(t)));
            Exec(fb.get(), "create table klx (id integer not null primary key, name varchar(40), amount numeric(12,2), "
                           "created timestamp, note varchar(20))");
            double t0 = Now();
            Exec(fb.get(), QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin "
                                          "insert into big values (:i, 'name of row ' || :i, :i / 100.0, "
                                          "dateadd(:i second to timestamp '2024-01-01 00:00:00'), "
                                          "iif(mod(:i, 3) = 0, null, 'note')); i = i + 1; end end").arg(rows));
            std::printf("  Firebird table filled in %.2f s\n", Now() - t0);
            const QString select = QStringLiteral("select id, name, amount, created, note from big");
            const TStep fbExport = Measured([&] { CsvExport(fb.get(), select, scratch + "/fb.csv"); });
            const TStep fbWrite = Other(WriteTheBytes(scratch + "/fb.csv", scratch + "/copy.csv"));
            int64_t check = 0;
            long bare = 0;
            const TStep bareTime = Measured([&] {
                bare = klrbench::BareLoop(attach.toUtf8(), Env("KLR_TEST_FB_USER").toUtf8(), Env("KLR_TEST_FB_PASSWORD").toUtf8(),
                                          select.toUtf8(), &check);
            });
            if (bare != rows) std::fprintf(stderr, "  the bare loop fetched %ld rows\n", bare);
            const TStep fbImport = Measured([&] {
                std::unique_ptr<TImportData> fi(CreateImportObject(fb.get(), ifCSV));
                fi->FileName = scratch + "/fb.csv";
                fi->Options.SetValue("TABLE", "back");
                fi->Options.SetValue("COLCOUNT", "5");
                for (int k = 0; k < 5; ++k) fi->Options.SetValue(QStringLiteral("COLMAP%1").arg(k), QLatin1String(cols[k]));
                fi->ImportData();
                if (fi->ImportedRows != rows || !fi->Errors.IsEmpty())
                    std::fprintf(stderr, "  Firebird CSV import: %lld rows imported, %d errors (first: %s)\n", (long long)fi->ImportedRows,
                                 fi->Errors.Count(), fi->Errors.IsEmpty() ? "" : qPrintable(fi->Errors[0]));
            });
            // the bare loop's own peak holds the rows it reads into memory for it
            TStep fbBareInsert;
            {
                double seconds = 0;
                fbBareInsert = Measured([&] {
                    const klrbench::TTextRows values = klrbench::ReadTextRows(fb.get(), select);
                    seconds = klrbench::FbBarePreparedInsert(attach.toUtf8(),
                                                             "insert into bare (id, name, amount, created, note) values (?, ?, ?, ?, ?)", values);
                });
                fbBareInsert.Seconds = seconds;
            }
            std::printf("Firebird, %d rows:\n", rows);
            Line("CSV export (klr_exim)", fbExport, rows);
            Line("bare client loop (fetch only)", bareTime, rows);
            Line("writing the file's bytes (1 MiB blocks)", fbWrite, rows);
            Line("CSV import (klr_exim)", fbImport, rows);
            Line("bare prepared-insert loop (values in memory)", fbBareInsert, rows);
            std::printf("  ratios: export %.2f x the bare loop, import %.2f x the bare insert loop\n",
                        bareTime.Seconds > 0 ? fbExport.Seconds / bareTime.Seconds : 0.0,
                        fbBareInsert.Seconds > 0 ? fbImport.Seconds / fbBareInsert.Seconds : 0.0);
            Aim("CSV export, Firebird", fbExport.Seconds, "the bare loop plus writing the bytes", bareTime.Seconds + fbWrite.Seconds, 1.25);
            struct Format {
                const char* name;
                TExportFormat format;
                int64_t maxRows;
            } formats[] = {{"SQL INSERT script", xfInsert, 0}, {"dBASE", xfDBF, 0},   {"DIF", xfDIF, 0},
                           {"XML data packet", xfXML, 0},     {"Excel", xfExcel, 65536}, {"Lotus", xfLotus123, 32768}};
            std::printf("Firebird, the other formats:\n");
            for (const Format& f : formats) {
                const int64_t n = f.maxRows > 0 ? std::min<int64_t>(f.maxRows, rows) : rows;
                const TStep step = Measured(
                    [&] { FormatExport(fb.get(), select, scratch + "/fmt." + FileExtensions[f.format], f.format, f.maxRows); });
                char label[64];
                std::snprintf(label, sizeof label, "%s, %lld rows (klr_exim)", f.name, (long long)n);
                Line(label, step, long(n));
                std::printf("    %.2f x the bare loop's time per row\n",
                            bareTime.Seconds > 0 ? (step.Seconds / n) / (bareTime.Seconds / rows) : 0.0);
            }

            // KLX: the first rows of the table in a table of their own, out and back in; beside
            // the export, the same rows to CSV, and the archive stored without compression (the
            // difference is the archive's own cost)
            Exec(fb.get(), QStringLiteral("insert into klx select first %1 * from big order by id").arg(klxRows));
            // The KLX writer exports relations of a schema: the fake module's schema names the table
            auto* schema = new klrtest::TEximSchema;
            schema->Catalog.tables = {{"KLX", false, {}}};
            const QString archive = scratch + "/bench.klx";
            QString member;
            const auto klxExportRun = [&](const QString& file, const QString& level) {
                std::unique_ptr<TExportData> e(CreateExportMultipleRelationObject(fb.get(), schema, xfKLX, emMultipleRelations));
                e->Relations.Add("KLX");
                e->OutputFilename = file;
                if (!level.isEmpty()) e->Options.SetValue(QStringLiteral("COMPRESSION_LEVEL"), level);
                e->ExportData();
                member = e->Relations[0].section('=', -1);
            };
            const TStep klxStored = Measured([&] { klxExportRun(scratch + "/stored.klx", QStringLiteral("0")); });
            const qint64 storedSize = QFileInfo(scratch + "/stored.klx").size();
            QFile::remove(scratch + "/stored.klx");
            const TStep klxExport = Measured([&] { klxExportRun(archive, QString()); });
            const TStep klxCsv =
                Measured([&] { CsvExport(fb.get(), QStringLiteral("select id, name, amount, created, note from klx"), scratch + "/klx.csv"); });
            QFile::remove(scratch + "/klx.csv");
            FreeObject(schema);
            Exec(fb.get(), "delete from klx");
            std::unique_ptr<TImportData> ki;
            const TStep klxImport = Measured([&] {
                ki.reset(CreateImportObject(fb.get(), ifKLX));
                ki->Options.SetValue("FILENAME", archive);
                ki->Options.SetValue("FILES_TO_IMPORT_COUNT", "1");
                ki->Options.SetValue("IMPORT_FILE0", member);
                ki->ImportData();
            });
            if (ki->ImportedRows != klxRows || !ki->Errors.IsEmpty())
                std::fprintf(stderr, "  KLX import: %lld rows imported, %d errors\n", (long long)ki->ImportedRows, ki->Errors.Count());
            ki.reset();
            std::printf("KLX on Firebird, %d rows (archive %.1f MB; stored without compression %.1f MB):\n", klxRows,
                        QFileInfo(archive).size() / 1048576.0, storedSize / 1048576.0);
            Line("KLX export (klr_exim)", klxExport, klxRows);
            Line("KLX export, stored (compression level 0)", klxStored, klxRows);
            Line("CSV export of the same rows (klr_exim)", klxCsv, klxRows);
            Line("KLX import (klr_exim)", klxImport, klxRows);
            // The deflate runs on worker threads beside the fetch: its cost is processor time
            // more than the stored export's, and the wall time it adds
            std::printf("  the archive's own cost (deflate on worker threads): %.2f s of processor time (the export %.2f s, "
                        "stored %.2f s); wall time %+.2f s beside the stored export's %.2f s\n",
                        klxExport.CpuSeconds - klxStored.CpuSeconds, klxExport.CpuSeconds, klxStored.CpuSeconds,
                        klxExport.Seconds - klxStored.Seconds, klxStored.Seconds);
            Aim("KLX export", klxExport.Seconds, "the CSV export of the same rows", klxCsv.Seconds, 1.5);
            Aim("KLX export without the archive's own cost (stored)", klxStored.Seconds, "the CSV export of the same rows",
                klxCsv.Seconds, 1.5);
            std::printf("  ratio: KLX import %.2f x the bare insert loop's time per row\n",
                        fbBareInsert.Seconds > 0 ? (klxImport.Seconds / klxRows) / (fbBareInsert.Seconds / rows) : 0.0);
            fb->DropDatabase();
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "bench_exim: %s\n", qPrintable(e.Message()));
        result = 1;
    }
    QDir(scratch).removeRecursively();
    return result;
}
