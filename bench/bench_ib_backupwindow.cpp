// The backup window's read loop against the server's own tool on the Firebird test server: a
// verbose backup of one database (a 500,000-row table with an index) through the module's
// process window (TfrmIBProcessBackup, or the Firebird module's TfrmFBProcessBackup: lines read
// on the main thread, each appended to the memo, events processed between reads), side by side
// with gbak -se -v through the services manager on the same database. Prints seconds and the
// ratio.
//
//   bench_ib_backupwindow [env-file] [rows] [runs] [ib|fb]
// The env file is the one scripts/test-servers writes (default: $KLR_TEST_ENV_FILE, else
// build/test-servers.env). Everything is made in KLR_TEST_FB_DBDIR and removed at the end; gbak
// gets the login through ISC_USER and ISC_PASSWORD, never on its command line. Runs offscreen.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>

#include "BenchEnv.h"
#include "KPrompter.h"
#include "KRegistry.h"
#include "fFBProcessBackup.h"
#include "fIBProcessBackup.h"
#include "tvLFactory.h"
#include "uBackupProject.h"
#include "uFB_Client.h"
#include "uFormRegistry.h"

namespace {

using klrbench::Env;
using klrbench::Now;
using klrbench::ReadEnvFile;

// Gives "host/port", for example "dbhost/3050". With ":" and a path appended it names a database,
// with ":service_mgr" the services manager, and on its own it is the host name given to the backup
// project.
QString Server() { return Env("KLR_TEST_FB_HOST") + QLatin1Char('/') + Env("KLR_TEST_FB_PORT"); }
QByteArray TcpName(const QString& file) { return (Server() + QLatin1Char(':') + file).toUtf8(); }

// The connection character set is UTF8 because the callers pass statement text and names as UTF-8
// bytes.
KFB_ParamBlock Dpb() {
    KFB_ParamBlock dpb(isc_dpb_version1);
    dpb.Text(isc_dpb_user_name, Env("KLR_TEST_FB_USER").toUtf8())
        .Text(isc_dpb_password, Env("KLR_TEST_FB_PASSWORD").toUtf8())
        .Text(isc_dpb_lc_ctype, "UTF8");
    return dpb;
}

// Each statement gets a transaction of its own, committed before returning. The set-up depends on
// this: the insert needs the committed table, and the index needs both.
void Exec(KFB_Attachment& att, const QByteArray& sql) {
    KFB_Transaction tr;
    KFB_ParamBlock tpb(isc_tpb_version3);
    tpb.Tag(isc_tpb_write).Tag(isc_tpb_concurrency).Tag(isc_tpb_wait);
    tr.Start(att, tpb);
    KFB_Statement st;
    st.Prepare(att, tr, sql.constData());
    st.Execute(tr);
    st.Free();
    tr.Commit();
}

// Goes through the server first, since it is the server that holds the database open; deleting the
// file directly is the fallback when attaching or dropping throws. No exception leaves here, so it
// can run as cleanup after a failure, and a database that was never created is simply skipped.
void Drop(const QString& file) {
    if (!QFile::exists(file)) return;
    try {
        KFB_Attachment att;
        att.Attach(TcpName(file), Dpb());
        att.Drop();
    } catch (...) {
        QFile::remove(file);
    }
}

// Seconds of gbak with `args`, its output dropped; -1 on failure
double RunGbak(const QStringList& args) {
    // Taken before the fork, so the start-up of gbak counts as part of its time.
    const double t0 = Now();
    const pid_t pid = fork();
    if (pid == 0) {
        // Set in the child only; the environment of the benchmark process stays as it was.
        setenv("ISC_USER", Env("KLR_TEST_FB_USER").toLocal8Bit().constData(), 1);
        setenv("ISC_PASSWORD", Env("KLR_TEST_FB_PASSWORD").toLocal8Bit().constData(), 1);
        if (FILE* null = std::fopen("/dev/null", "w")) {
            dup2(fileno(null), 1);
            dup2(fileno(null), 2);
        }
        // argv points into the buffers of store, so store is filled completely first and must stay
        // unchanged until execvp.
        std::vector<QByteArray> store{"gbak"};
        for (const QString& a : args) store.push_back(a.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& s : store) argv.push_back(s.data());
        argv.push_back(nullptr);
        execvp("gbak", argv.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers
        // inherited from the parent, and the 127 makes the parent return -1.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return Now() - t0;
}

// Seconds of the window's run, and the lines it showed; a failed run gives its last lines in `failure`
template <class Window, class Project>
double WindowBackup(const QString& db, const QString& fbk, int& lines, QString& failure) {
    // Done before the clock starts, so each run writes a new backup file.
    QFile::remove(fbk);
    Project p;
    p.SetHostname(Server());
    p.SetProtocol(2);
    p.SetUsername(Env("KLR_TEST_FB_USER"));
    p.SetPassword(Env("KLR_TEST_FB_PASSWORD"));
    p.SetDatabase(db);
    p.SetVerboseOutput(voScreen);
    p.AddFile(fbk, QString());
    std::unique_ptr<TfrmIBProcessBackup> w(new Window(nullptr, p));
    // The unique_ptr owns the window; if closing it also deleted it, it would be freed twice.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    const double t0 = Now();
    // The backup has to be finished when this returns, because the clock stops and the memo is
    // read right after it.
    w->DoActivate();
    const double t = Now() - t0;
    // Counts text blocks, so an empty memo gives 1 and a trailing newline adds one.
    lines = w->memOutput->blockCount();
    const QStringList shown = w->memOutput->toPlainText().split(QLatin1Char('\n'));
    failure.clear();
    // Errors are recognised by the memo text alone: one line containing "ERROR: ", in exactly this
    // case, marks the run as failed.
    if (shown.filter(QStringLiteral("ERROR: ")).isEmpty()) return t;
    // With 10 lines this starts at index 7; with 2 lines the start is held at 0 and both are kept.
    failure = shown.mid(std::max<qsizetype>(0, shown.size() - 3)).join(QStringLiteral(" | "));
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, which picks its platform plugin while being constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString envFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("KLR_TEST_ENV_FILE");
    if (envFile.isEmpty()) envFile = QStringLiteral("build/test-servers.env");
    ReadEnvFile(envFile);
    const int rows = argc > 2 ? std::atoi(argv[2]) : 500000;
    // At least one run: "0" or text that is not a number gives 0 from atoi and is raised to 1,
    // otherwise the best times would stay at their 1e9 start values.
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    const bool firebird = argc > 4 && QByteArray(argv[4]) == "fb";
    const char* module = firebird ? "Firebird" : "InterBase";
    if (Env("KLR_TEST_FB_PORT").isEmpty()) {
        std::fprintf(stderr, "bench_ib_backupwindow: no Firebird test server (env file %s)\n", qPrintable(envFile));
        return 1;
    }
    auto registry = KRegistryStore::InMemory();
    KLR_SetFormRegistryStore(registry);
    TtvLanguageFactory language;
    language.SetLanguages({QStringLiteral("EN=eng.lng ")});
    language.SetCurrentLanguage(QStringLiteral("EN"));
    // Hands over an empty buffer as language data, so no language file is needed.
    language.SetOnLoadLanguageData([](TtvLanguageFactory*, const QString&, std::unique_ptr<QIODevice>& s) { s.reset(new QBuffer); });
    KScriptedPrompter prompter;
    // Answers each request with its own default result, as nobody can click a button offscreen.
    prompter.SetHandler([](const KPromptRequest& r) {
        KPromptAnswer a;
        a.result = r.defaultResult;
        return a;
    });
    std::printf("bench_ib_backupwindow (%s build): %s module's window, %d rows, best of %d runs\n", KLR_BENCH_BUILD_TYPE,
                module, rows, runs);
    const QDir dir(Env("KLR_TEST_FB_DBDIR"));
    const QString tag = QString::number(getpid());
    // The process id keeps simultaneous runs apart: process 4242 gets bench_ibbw_4242_source.fdb.
    auto path = [&](const char* stem) { return dir.filePath(QStringLiteral("bench_ibbw_%1_%2").arg(tag, QLatin1String(stem))); };
    const QString db = path("source.fdb"), ours = path("window.fbk"), theirs = path("gbak.fbk");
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
            // The loop runs inside the server, so the rows cost no round trips. Row 3 gets the
            // time 00:00:03 and a null note, row 4 the note 'note'; with 0 rows the table stays
            // empty.
            Exec(att, QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin "
                                     "insert into big values (:i, 'name of row ' || :i, :i / 100.0, "
                                     "dateadd(:i second to timestamp '2024-01-01 00:00:00'), "
                                     "iif(mod(:i, 3) = 0, null, 'note')); i = i + 1; end end")
                          .arg(rows)
                          .toUtf8());
            // Created after the fill, so it is built once instead of being maintained for every
            // inserted row.
            Exec(att, "create index big_name on big (name)");
            // Leaves no attachment of this process open, which would stand in the way of the final
            // drop.
            att.Detach();
        }
        double window = 1e9, gbak = 1e9;
        int lines = 0;
        for (int run = 0; run < runs; ++run) {
            QString failure;
            // Window and gbak take turns within each round, so a change in server load affects
            // both. The project type must match the window type.
            window = std::min(window, firebird ? WindowBackup<TfrmFBProcessBackup, TFbBackupProject>(db, ours, lines, failure)
                                               : WindowBackup<TfrmIBProcessBackup, TIBBackupProject>(db, ours, lines, failure));
            if (!failure.isEmpty())
                throw std::runtime_error("the window's backup failed; its last lines: " + failure.toStdString());
            QFile::remove(theirs);
            // With -se the server itself opens db and writes the backup, so both are plain paths
            // as the server sees them, without the host prefix.
            const double t = RunGbak({QStringLiteral("-b"), QStringLiteral("-v"), QStringLiteral("-se"),
                                      Server() + QStringLiteral(":service_mgr"), db, theirs});
            if (t < 0) throw std::runtime_error("gbak -se failed");
            gbak = std::min(gbak, t);
        }
        // The line count and both sizes come from the last run, not the fastest, and are read
        // before the files are removed below.
        std::printf("  verbose lines shown: %d; backup file: window %.1f MB, gbak -se %.1f MB\n", lines,
                    QFileInfo(ours).size() / 1e6, QFileInfo(theirs).size() / 1e6);
        std::printf("  backup: window read loop %.3f s, gbak -se -v %.3f s, ratio %.2f (aim: about 1)\n", window, gbak,
                    window / gbak);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_ib_backupwindow: %s\n", e.what());
        // Recorded instead of returned, so the cleanup below also runs after a failure.
        rc = 1;
    }
    QFile::remove(ours);
    QFile::remove(theirs);
    Drop(db);
    KLR_SetFormRegistryStore(nullptr);
    return rc;
}
