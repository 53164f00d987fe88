// The service components against the server's own tools on the Firebird test server: a backup
// and a restore of one database (a 1,000,000-row table of 5 columns with an index) through
// TIBBackupService and TIBRestoreService, side by side with gbak -b and gbak -c over TCP and with
// gbak -se through the services manager, on the same database. Prints seconds and the ratios.
//
//   bench_ibxib [env-file] [rows] [runs]
// The env file is the one scripts/test-servers writes (default: $KLR_TEST_ENV_FILE, else
// build/test-servers.env). Everything is made in KLR_TEST_FB_DBDIR and removed at the end. The
// tools get the login through ISC_USER and ISC_PASSWORD, never on their command line.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QString>

#include "uFB_Client.h"
#include "uIBX_Services.h"

#include "BenchEnv.h"

namespace {

using klrbench::Env;
using klrbench::ReadEnvFile;

using klrbench::Now;

QString Server() { return Env("KLR_TEST_FB_HOST") + QLatin1Char('/') + Env("KLR_TEST_FB_PORT"); }
// Attachments and gbak over TCP take this joined host/port:file name, while the services get the
// server and the plain path separately.
QByteArray TcpName(const QString& file) { return (Server() + QLatin1Char(':') + file).toUtf8(); }

KFB_ParamBlock Dpb() {
    KFB_ParamBlock dpb(isc_dpb_version1);
    dpb.Text(isc_dpb_user_name, Env("KLR_TEST_FB_USER").toUtf8())
        .Text(isc_dpb_password, Env("KLR_TEST_FB_PASSWORD").toUtf8())
        .Text(isc_dpb_lc_ctype, "UTF8");
    return dpb;
}

// Commits before it returns, so the next statement can build on this one, as the insert and the
// index do on the table.
void Exec(KFB_Attachment& att, const char* sql) {
    KFB_Transaction tr;
    KFB_ParamBlock tpb(isc_tpb_version3);
    tpb.Tag(isc_tpb_write).Tag(isc_tpb_concurrency).Tag(isc_tpb_wait);
    tr.Start(att, tpb);
    KFB_Statement st;
    st.Prepare(att, tr, sql);
    st.Execute(tr);
    st.Free();
    tr.Commit();
}

int64_t CountRows(const QString& file) {
    KFB_Attachment att;
    att.Attach(TcpName(file), Dpb());
    KFB_Transaction tr;
    KFB_ParamBlock tpb(isc_tpb_version3);
    tpb.Tag(isc_tpb_read).Tag(isc_tpb_concurrency).Tag(isc_tpb_wait);
    tr.Start(att, tpb);
    KFB_Statement st;
    st.Prepare(att, tr, "select count(*) from big where name >= ''");
    st.Execute(tr);
    // Answers -1 when no row comes back, which matches no real row count, so main reports the
    // restore as wrong.
    const int64_t n = st.Fetch() ? st.AsInt64(0) : -1;
    st.Free();
    tr.Commit();
    return n;
}

// Safe to call for a database that was never made, as it returns at once when the file is missing.
// The file is deleted directly only if the server cannot attach or drop.
void Drop(const QString& file) {
    if (!QFile::exists(file)) return;
    try {
        KFB_Attachment att;
        att.Attach(TcpName(file), Dpb());
        att.Drop();
    } catch (const std::exception&) {
        QFile::remove(file);
    }
}

void Prepare(TIBCustomService& s) {
    s.SetServerName(Server());
    s.SetProtocol(IBX::TCP);
    s.Params().Clear();
    s.Params().Add(QStringLiteral("user_name=") + Env("KLR_TEST_FB_USER"));
    s.Params().Add(QStringLiteral("password=") + Env("KLR_TEST_FB_PASSWORD"));
}

// The work runs on the server and ends with its output, so reading up to Eof is how OurBackup and
// OurRestore wait for completion before they take the time. The lines themselves are dropped.
void ReadToEnd(TIBControlAndQueryService& s) {
    while (!s.Eof()) s.GetNextLine();
}

double OurBackup(const QString& db, const QString& fbk) {
    // The old backup goes before the clock starts, so deleting it costs the measurement nothing.
    QFile::remove(fbk);
    const double t0 = Now();
    TIBBackupService b;
    Prepare(b);
    b.SetDatabaseName(db);
    b.BackupFile().Add(fbk);
    b.Attach();
    b.ServiceStart();
    ReadToEnd(b);
    return Now() - t0;
}

double OurRestore(const QString& fbk, const QString& db) {
    // Off the clock as well. The restore creates its database, so the one from the previous run
    // has to be gone.
    Drop(db);
    const double t0 = Now();
    TIBRestoreService r;
    Prepare(r);
    r.BackupFile().Add(fbk);
    r.DatabaseName().Add(db);
    r.Attach();
    r.ServiceStart();
    ReadToEnd(r);
    return Now() - t0;
}

// gbak with `args`, the login through the environment; answers the seconds it took, or -1
double RunGbak(const QStringList& args) {
    // Taken before the fork, so the time includes starting the process, as a user of the tool
    // would see it.
    const double t0 = Now();
    const pid_t pid = fork();
    if (pid == 0) {
        // Set in the child only; the environment of the benchmark stays as it was.
        setenv("ISC_USER", Env("KLR_TEST_FB_USER").toLocal8Bit().constData(), 1);
        setenv("ISC_PASSWORD", Env("KLR_TEST_FB_PASSWORD").toLocal8Bit().constData(), 1);
        // argv below only points into these byte arrays, so they must stay alive and unchanged
        // until execvp has taken over.
        std::vector<QByteArray> store;
        store.push_back("gbak");
        for (const QString& a : args) store.push_back(a.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& s : store) argv.push_back(s.data());
        // execvp finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        execvp("gbak", argv.data());
        // Reached only when gbak could not be started. _exit leaves without flushing output
        // buffers copied from the parent, which would print their text twice; the parent turns 127
        // into -1.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // An end by signal and a nonzero exit code both count as failure, so a time is answered only
    // for a completed run.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return Now() - t0;
}

}  // namespace

int main(int argc, char** argv) {
    QString envFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("KLR_TEST_ENV_FILE");
    if (envFile.isEmpty()) envFile = QStringLiteral("build/test-servers.env");
    ReadEnvFile(envFile);
    const int rows = argc > 2 ? std::atoi(argv[2]) : 1000000;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 2;
    if (Env("KLR_TEST_FB_PORT").isEmpty()) {
        std::fprintf(stderr, "bench_ibxib: no Firebird test server (run scripts/test-servers start; env file %s)\n",
                     qPrintable(envFile));
        return 1;
    }
    std::printf("bench_ibxib (%s build): %d rows, best of %d runs\n", KLR_BENCH_BUILD_TYPE, rows, runs);
    const QDir dir(Env("KLR_TEST_FB_DBDIR"));
    const QString tag = QString::number(getpid());
    // For process 4711 and "ours.fbk" this gives bench_ibxib_4711_ours.fbk in the database
    // directory, so parallel runs do not meet.
    auto path = [&](const char* stem) { return dir.filePath(QStringLiteral("bench_ibxib_%1_%2").arg(tag, QLatin1String(stem))); };
    const QString db = path("source.fdb");
    // The index means the same route in both lists: 0 is the service components, 1 gbak over TCP,
    // 2 gbak through the services manager. The loops below rely on that order.
    const QStringList files = {path("ours.fbk"), path("gbak.fbk"), path("se.fbk")};
    const QStringList restored = {path("ours.fdb"), path("gbak.fdb"), path("se.fdb")};
    int rc = 0;
    try {
        {
            KFB_Attachment att;
            att.CreateDatabase(QStringLiteral("create database '%1' user '%2' password '%3' page_size 16384 "
                                              "default character set UTF8")
                                   .arg(QString::fromUtf8(TcpName(db)), Env("KLR_TEST_FB_USER"), Env("KLR_TEST_FB_PASSWORD"))
                                   .toUtf8(),
                               3);
            Exec(att, "create table big (id integer not null primary key, name varchar(40), amount numeric(12,2), "
                      "created timestamp, note varchar(20))");
            const double f0 = Now();
            // The rows are made inside the server by one statement, so there is no round trip per
            // row. The counter runs from 1 to rows inclusive; row 3, for example, is named 'name
            // of row 3' and has a null note, as does each row whose number divides by 3.
            Exec(att, QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin "
                                     "insert into big values (:i, 'name of row ' || :i, :i / 100.0, "
                                     "dateadd(:i second to timestamp '2024-01-01 00:00:00'), "
                                     "iif(mod(:i, 3) = 0, null, 'note')); i = i + 1; end end")
                          .arg(rows)
                          .toUtf8()
                          .constData());
            // Built after the fill, so the index is made in one pass instead of being maintained
            // with each insert. Its time is in the figure printed next.
            Exec(att, "create index big_name on big (name)");
            std::printf("  table filled and indexed in %.2f s\n", Now() - f0);
            // Ends the benchmark's own connection before the first backup.
            att.Detach();
        }
        const QString tcpDb = QString::fromUtf8(TcpName(db));
        const QString se = Server() + QStringLiteral(":service_mgr");
        // Start values above any expected time; a successful run replaces them with the best so
        // far.
        double ob = 1e9, orr = 1e9, gb = 1e9, gr = 1e9, sb = 1e9, sr = 1e9;
        // Within a run each restore reads the backup its own route has just written, so the backup
        // has to come first.
        for (int run = 0; run < runs; ++run) {
            ob = std::min(ob, OurBackup(db, files[0]));
            orr = std::min(orr, OurRestore(files[0], restored[0]));

            QFile::remove(files[1]);
            double t = RunGbak({QStringLiteral("-b"), tcpDb, files[1]});
            // A failed gbak is reported and leaves the best time as it was; the other measurements
            // go on.
            if (t < 0) std::fprintf(stderr, "  gbak -b failed\n");
            else gb = std::min(gb, t);
            // gbak -c refuses to replace an existing database, so from the second run on the old
            // one must be dropped first.
            Drop(restored[1]);
            t = RunGbak({QStringLiteral("-c"), files[1], QString::fromUtf8(TcpName(restored[1]))});
            if (t < 0) std::fprintf(stderr, "  gbak -c failed\n");
            else gr = std::min(gr, t);

            QFile::remove(files[2]);
            // Through the services manager the server itself opens the files, so both are plain
            // paths without the host/port prefix.
            t = RunGbak({QStringLiteral("-se"), se, QStringLiteral("-b"), db, files[2]});
            if (t < 0) std::fprintf(stderr, "  gbak -se -b failed\n");
            else sb = std::min(sb, t);
            Drop(restored[2]);
            t = RunGbak({QStringLiteral("-se"), se, QStringLiteral("-c"), files[2], restored[2]});
            if (t < 0) std::fprintf(stderr, "  gbak -se -c failed\n");
            else sr = std::min(sr, t);
        }
        // Checks the databases left by the last run. A wrong count sets the exit code, but the
        // remaining restores are still checked and the times printed.
        for (int i = 0; i < 3; ++i) {
            const int64_t n = CountRows(restored[i]);
            if (n != rows) {
                std::fprintf(stderr, "  restore %d has %lld rows, expected %d\n", i, (long long)n, rows);
                rc = 1;
            }
        }
        // Megabytes here are 1,000,000 bytes, read from the files on disk.
        std::printf("  backup file: ours %.1f MB, gbak -b %.1f MB, gbak -se %.1f MB\n", QFileInfo(files[0]).size() / 1e6,
                    QFileInfo(files[1]).size() / 1e6, QFileInfo(files[2]).size() / 1e6);
        std::printf("  backup:  TIBBackupService %.3f s, gbak -b over TCP %.3f s, gbak -se %.3f s\n", ob, gb, sb);
        std::printf("  restore: TIBRestoreService %.3f s, gbak -c over TCP %.3f s, gbak -se %.3f s\n", orr, gr, sr);
        // Below 1 means the service components were faster: 2.0 s against 2.5 s gives 0.80.
        std::printf("  ratio ours/gbak -se: backup %.2f, restore %.2f (aim: about 1, the same engine does the work)\n",
                    ob / sb, orr / sr);
        std::printf("  ratio ours/gbak over TCP: backup %.2f, restore %.2f\n", ob / gb, orr / gr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_ibxib: %s\n", e.what());
        rc = 1;
    }
    // Runs after success and failure alike; files that were never made are simply passed over.
    for (const QString& f : restored) Drop(f);
    for (const QString& f : files) QFile::remove(f);
    Drop(db);
    return rc;
}
