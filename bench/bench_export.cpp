// The export driver against the library alone and the servers' own export, on the test servers,
// in one run: the same 1,000,000-row CSV export of a five-column table
//   1. on MariaDB: through the driver (its own thread, the row counter read every 250 ms, the
//      wait window offscreen), through the library alone on the calling thread, and SELECT ...
//      INTO OUTFILE (run as root over the server's socket: the test user has no FILE right);
//      the library's CSV import of the file beside LOAD DATA INFILE;
//   2. on Firebird 3: the driver, the library alone and the bare client-library loop;
//   3. the time from Cancel to the export thread's end, pressed half a second into a run.
// Prints seconds, rows per second and the driver's overhead over the library alone.
//
//   bench_export [env-file] [rows]
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include "BenchEximTables.h"
#include "BenchFbBareLoop.h"
#include "Tools/uExportDataWrapper.h"
#include "fWaitAMoment.h"
#include "uExportData.h"
#include "uFB_Library.h"
#include "uImportData.h"
#include "uMY_Library.h"

namespace {

using klrbench::Env;
using klrbench::Now;

// RootClient passes this name with -D, so the unqualified tables big and loaded in its statements
// resolve here; main drops the database by the same name.
const QString kDb = QStringLiteral("klrtest_bench_export");

// Runs one statement as root through the mariadb client in a child process. The seconds include
// the fork, the client's start and its connection. The answer is -1 when the client cannot be
// started, is killed by a signal or exits with an error.
double RootClient(const QString& sql) {
    const double t0 = Now();
    const pid_t pid = fork();
    if (pid == 0) {
        // The client's standard output is discarded so that it does not mix with the printed
        // figures; its standard error stays open, so server errors still show.
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        // The three byte arrays are named locals because execlp takes raw pointers into them,
        // which must stay valid until the process image is replaced.
        const QByteArray socket = ("--socket=" + Env("KLR_TEST_MYSQL_SOCKET")).toLocal8Bit();
        const QByteArray text = sql.toUtf8();
        const QByteArray db = kDb.toUtf8();
        // No shell is involved, so the quotes and backslashes of the statement reach the client
        // unchanged. The client accepts --no-defaults only as its first option, and the argument
        // list must end in a null pointer of type char*.
        execlp("mariadb", "mariadb", "--no-defaults", socket.constData(), "-uroot", "-D", db.constData(), "-e", text.constData(),
               static_cast<char*>(nullptr));
        // Reached only if execlp failed. _exit skips the exit handlers and the stdio buffers
        // copied from the parent, which would otherwise be flushed twice.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The exit code has a meaning only after a normal exit, so WIFEXITED is tested first.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return Now() - t0;
}

// Builds a new export object for each run, so the driver, the library and the cancel run all get
// the same select, columns and row range. The caller owns the result.
std::unique_ptr<TExportData> CsvObject(TKLR_Connection* c, const QString& file) {
    std::unique_ptr<TExportData> e(CreateExportResultsetObject(c, nullptr, klrbench::EximBigSelect(), nullptr, xfCSV));
    for (const char* col : {"id", "name", "amount", "created", "note"}) e->Columns.Add(QString::fromLatin1(col));
    e->OutputFilename = file;
    e->RowAmount = raAll;
    return e;
}

// The export object is a temporary that dies at the end of its statement, so building and freeing
// it both count in the time.
double LibraryAlone(TKLR_Connection* c, const QString& file) {
    const double t0 = Now();
    CsvObject(c, file)->ExportData();
    return Now() - t0;
}

// Building the export object counts in the time here too. A run that does not finish is reported
// on stderr, yet its seconds and row count are still handed back.
double Driver(TKLR_Connection* c, const QString& file, int64_t* written) {
    const double t0 = Now();
    auto e = CsvObject(c, file);
    const TExportRunResult r = KLR_RunExport(e.get(), QStringLiteral("Please wait while exporting..."));
    if (r.Outcome != TExportOutcome::Finished) std::fprintf(stderr, "  driver: %s %s\n", qPrintable(r.Status), qPrintable(r.Error));
    *written = r.RowsWritten;
    return Now() - t0;
}

// Presses Cancel half a second in; answers the seconds from the press to the driver's return
double CancelLatency(TKLR_Connection* c, const QString& file) {
    auto e = CsvObject(c, file);
    double pressed = 0;
    // The timer fires on this thread, so the press depends on KLR_RunExport processing events
    // while the export is running.
    QTimer::singleShot(500, [&] {
        // Taken before the click, so the handling of the click itself belongs to the measured
        // latency.
        pressed = Now();
        if (TfrmWaitAMoment* w = TfrmWaitAMoment::Instance()) w->btnCancel->click();
        else e->Cancel();
    });
    const TExportRunResult r = KLR_RunExport(e.get(), QStringLiteral("Please wait while exporting..."));
    const double end = Now();
    if (r.Outcome != TExportOutcome::Cancelled) std::fprintf(stderr, "  cancel: the run ended %s\n", qPrintable(r.Status));
    // If the run ends before the timer fires, pressed is still 0 and the answer is -1, which main
    // prints as -1000.0 ms.
    return pressed > 0 ? end - pressed : -1;
}

// 1,000,000 rows in 2.5 s print as 400000 rows/s. A failed RootClient call shows as -1.00 s and 0
// rows/s, without a division.
void Line(const char* what, double seconds, long rows) {
    std::printf("  %-44s %8.2f s %10.0f rows/s\n", what, seconds, seconds > 0 ? rows / seconds : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    // QApplication picks its platform plugin when it is constructed, so the default has to be in
    // the environment before that; a value already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString envFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("KLR_TEST_ENV_FILE");
    if (envFile.isEmpty()) envFile = QStringLiteral("build/test-servers.env");
    klrbench::ReadEnvFile(envFile);
    const int rows = argc > 2 ? std::atoi(argv[2]) : 1000000;
    // Both servers are required, and the check comes before any database or scratch directory is
    // made.
    if (Env("KLR_TEST_FB_PORT").isEmpty() || Env("KLR_TEST_MYSQL_PORT").isEmpty()) {
        std::fprintf(stderr, "bench_export: the test servers are not up (env file %s)\n", qPrintable(envFile));
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("KELDARA_PLUGIN_DIR"))
        qputenv("KELDARA_PLUGIN_DIR", QFileInfo(QCoreApplication::applicationDirPath() + "/../bin").absoluteFilePath().toLocal8Bit());
    std::printf("bench_export (%s build): %d rows of 5 columns, CSV\n", KLR_BENCH_BUILD_TYPE, rows);
    ConnectivityFactory()->RegisterInProcess(FB_EntryPoints(ctFirebird));
    ConnectivityFactory()->RegisterInProcess(MY_EntryPoints());
    // The process id keeps runs side by side apart. The MariaDB server itself writes and reads
    // outfile.csv here, so it must share this file system and have access to the directory.
    const QString scratch = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("bench_export_%1").arg(getpid()));
    QDir().mkpath(scratch);
    int result = 0;
    try {
        // ------------------------------------------------------------------------ MariaDB
        double t0 = Now();
        auto my = klrbench::EximMariaDBTable(kDb, rows);
        std::printf("  MariaDB table filled in %.2f s\n", Now() - t0);
        int64_t written = 0;
        const double myDriver = Driver(my.get(), scratch + "/my_driver.csv", &written);
        const double myAlone = LibraryAlone(my.get(), scratch + "/my_alone.csv");
        // The doubled backslashes leave \r\n as escapes for the server to interpret. INTO OUTFILE
        // refuses a file that already exists, which the directory of this run avoids.
        const double outfile = RootClient(QStringLiteral("SELECT * INTO OUTFILE '%1' FIELDS TERMINATED BY ',' OPTIONALLY ENCLOSED BY "
                                                         "'\"' LINES TERMINATED BY '\\r\\n' FROM big")
                                              .arg(scratch + "/outfile.csv"));
        // LIKE copies the columns and indexes but no rows, so each import road fills an empty
        // table of its own and meets no keys loaded by the other.
        my->ExecuteDirect(QStringLiteral("CREATE TABLE back LIKE big"));
        my->ExecuteDirect(QStringLiteral("CREATE TABLE loaded LIKE big"));
        t0 = Now();
        std::unique_ptr<TImportData> imp(CreateImportObject(my.get(), ifCSV));
        // This is the file LibraryAlone wrote above, so that export has to come first.
        imp->FileName = scratch + "/my_alone.csv";
        imp->Options.SetValue("TABLE", "back");
        imp->Options.SetValue("COLCOUNT", "5");
        const char* cols[] = {"id", "name", "amount", "created", "note"};
        // Maps file columns by position, COLMAP0 to id up to COLMAP4 to note, in the order in
        // which CsvObject added them.
        for (int k = 0; k < 5; ++k) imp->Options.SetValue(QStringLiteral("COLMAP%1").arg(k), QLatin1String(cols[k]));
        imp->ImportData();
        const double myImport = Now() - t0;
        imp.reset();
        const double load = RootClient(QStringLiteral("LOAD DATA INFILE '%1' INTO TABLE loaded FIELDS TERMINATED BY ',' "
                                                      "OPTIONALLY ENCLOSED BY '\"' LINES TERMINATED BY '\\r\\n'")
                                           .arg(scratch + "/outfile.csv"));
        const double myCancel = CancelLatency(my.get(), scratch + "/my_cancel.csv");
        std::printf("MariaDB, %d rows:\n", rows);
        Line("CSV export through the driver (thread)", myDriver, rows);
        Line("CSV export through the library alone", myAlone, rows);
        Line("SELECT ... INTO OUTFILE (server)", outfile, rows);
        Line("CSV import through the library", myImport, rows);
        Line("LOAD DATA INFILE (server)", load, rows);
        // Printed before the Firebird part, whose Driver call overwrites the same variable.
        std::printf("  rows counted by the driver: %lld\n", static_cast<long long>(written));
        // A driver run of 5.10 s against 5.00 s alone prints 1.020. A server statement that failed
        // with -1 gives the ratio 0.00.
        std::printf("  driver overhead %.3f x the library alone; export %.2f x INTO OUTFILE; import %.2f x LOAD DATA\n",
                    myAlone > 0 ? myDriver / myAlone : 0.0, outfile > 0 ? myDriver / outfile : 0.0, load > 0 ? myImport / load : 0.0);
        std::printf("  Cancel to the thread's end: %.1f ms\n", myCancel * 1000);
        my->ExecuteDirect(QStringLiteral("DROP DATABASE ") + kDb);

        // ----------------------------------------------------------------------- Firebird
        const QString fbFile = scratch + "/bench_export.fdb";
        const QString attach = Env("KLR_TEST_FB_HOST") + QLatin1Char('/') + Env("KLR_TEST_FB_PORT") + QLatin1Char(':') + fbFile;
        t0 = Now();
        auto fb = klrbench::EximFirebirdTable(fbFile, rows);
        std::printf("  Firebird table filled in %.2f s\n", Now() - t0);
        const double fbDriver = Driver(fb.get(), scratch + "/fb_driver.csv", &written);
        const double fbAlone = LibraryAlone(fb.get(), scratch + "/fb_alone.csv");
        int64_t check = 0;
        t0 = Now();
        // The bare loop gets an attachment string and login instead of the open connection, so its
        // own connecting falls within the timed span. Its rate below uses the row count it
        // returns, not the requested one.
        const long bare = klrbench::BareLoop(attach.toUtf8(), Env("KLR_TEST_FB_USER").toUtf8(), Env("KLR_TEST_FB_PASSWORD").toUtf8(),
                                             klrbench::EximBigSelect().toUtf8(), &check);
        const double bareTime = Now() - t0;
        const double fbCancel = CancelLatency(fb.get(), scratch + "/fb_cancel.csv");
        std::printf("Firebird, %d rows:\n", rows);
        Line("CSV export through the driver (thread)", fbDriver, rows);
        Line("CSV export through the library alone", fbAlone, rows);
        Line("bare client loop (fetch only)", bareTime, bare);
        std::printf("  driver overhead %.3f x the library alone; export %.2f x the bare loop\n",
                    fbAlone > 0 ? fbDriver / fbAlone : 0.0, bareTime > 0 ? fbDriver / bareTime : 0.0);
        std::printf("  Cancel to the thread's end: %.1f ms\n", fbCancel * 1000);
        fb->DropDatabase();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_export: %s\n", e.what());
        result = 1;
    }
    // The connections and the import object were locals of the try block, so they are already gone
    // when the libraries are finalized, after an exception too.
    FinalizeExportDLL();
    FinalizeImportDLL();
    QDir(scratch).removeRecursively();
    return result;
}
