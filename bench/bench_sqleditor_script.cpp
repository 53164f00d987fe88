// The SQL editor's script page (TfrmEditSQL::ExecuteScript, with its statement handler that
// checks each statement, counts it and lets the window answer) against the bare script executor
// of the connectivity library (as bench_fb runs it) and against isql-fb -i on the same file: a
// script of INSERT statements and one commit at the end, on the Firebird test server. Prints
// seconds, statements per second and the ratios; the best of three runs each.
//
//   bench_sqleditor_script [env-file] [inserts]
// The env file is the one scripts/test-servers writes (default: $KLR_TEST_ENV_FILE, else
// build/test-servers.env). The benchmark database is made in KLR_TEST_FB_DBDIR and dropped.
// Runs offscreen unless a display is given (QT_QPA_PLATFORM).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryFile>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTabWidget>

#include "BenchEnv.h"
#include "BenchFbBigTable.h"
#include "KPrompter.h"
#include "fEditSQL.h"
#include "tvSettings.h"
#include "uFB_Library.h"
#include "uJobQueue.h"
#include "uKLR_AccessObjects.h"
#include "uKLR_DB.h"
#include "uMainSettings.h"
#include "uSettings.h"
#include "uSyntaxEditor.h"

namespace {

using klrbench::Env;
using klrbench::Now;
using klrbench::ReadEnvFile;

// Holds host/port:path. main fills it before the first RunIsql, which hands it to isql-fb as the
// database argument.
QString g_attach;

// isql-fb on the file, its output dropped; seconds, or -1 when it failed
double RunIsql(const QString& file) {
    // The clock starts before the fork, so this figure includes starting the process and
    // connecting, while the bare executor is timed on an open connection.
    const double t0 = Now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int devnull = open("/dev/null", O_WRONLY);
        // Only standard output is dropped; what isql-fb writes to standard error still reaches the
        // terminal.
        dup2(devnull, 1);
        setenv("ISC_USER", Env("KLR_TEST_FB_USER").toLocal8Bit().constData(), 1);
        setenv("ISC_PASSWORD", Env("KLR_TEST_FB_PASSWORD").toLocal8Bit().constData(), 1);
        // argv points into these byte arrays, so store is filled completely before any pointer is
        // taken and must live until execvp.
        std::vector<QByteArray> store = {"isql-fb", "-q", "-i", file.toLocal8Bit(), g_attach.toLocal8Bit()};
        std::vector<char*> argv;
        for (QByteArray& s : store) argv.push_back(s.data());
        argv.push_back(nullptr);
        execvp("isql-fb", argv.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent, and the nonzero code makes the parent return -1.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return Now() - t0;
}

// Counts in a transaction of its own, so rows the script left uncommitted in another one are not
// included. The cursor is declared after the transaction and is therefore destroyed first.
int Count(TKLR_Connection* c) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
    std::unique_ptr<TKLR_Cursor> cur(KLR_GetCursor(c));
    cur->SetTransaction(t.get());
    t->StartTransaction();
    cur->GetSQL().SetText(QStringLiteral("select count(*) from script_t"));
    cur->Open();
    const int n = cur->GetFieldAsInteger(0);
    cur->Close();
    t->Commit();
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString envFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("KLR_TEST_ENV_FILE");
    if (envFile.isEmpty()) envFile = QStringLiteral("build/test-servers.env");
    ReadEnvFile(envFile);
    const int inserts = argc > 2 ? std::atoi(argv[2]) : 100000;
    if (Env("KLR_TEST_FB_PORT").isEmpty()) {
        std::fprintf(stderr, "bench_sqleditor_script: no Firebird test server (env file %s)\n", qPrintable(envFile));
        return 1;
    }
    std::printf("bench_sqleditor_script (%s build): a script of %d INSERTs and a commit, best of 3\n", KLR_BENCH_BUILD_TYPE,
                inserts);
    const QString server = Env("KLR_TEST_FB_HOST") + QLatin1Char('/') + Env("KLR_TEST_FB_PORT");
    // The process id keeps simultaneous runs apart. The same path is removed locally and opened by
    // the server, so both must see the directory under one name.
    const QString file = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("bench_sqlscript_%1.fdb").arg(getpid()));
    g_attach = server + QLatin1Char(':') + file;
    QFile::remove(file);
    KScriptedPrompter prompter;  // no question is expected; the closing ones answer No
    prompter.SetHandler([](const KPromptRequest&) {
        KPromptAnswer a;
        a.result = mrNo;
        return a;
    });
    TtvSettings settings;
    DeclareMainSettings(settings);
    SetSettings(&settings);
    // Keeps the window on the connection it is given, the same one the bare executor uses.
    Settings().GetSettingByName(QStringLiteral("SQLEditorFirebirdCloneConnection")).SetAsBoolean(false);
    ConnectivityFactory()->RegisterInProcess(FB_EntryPoints(ctFirebird));

    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctFirebird));
    int status = 0;
    try {
        klrbench::CreateBigTable(c.get(), server, file, g_attach, 1);
        klrbench::ExecSQL(c.get(), QStringLiteral("create table script_t (id integer not null primary key, name varchar(20), v numeric(10,2))"));
        QString script;
        // 64 characters cover a six-digit row: the line for 100000 takes 63 with its newline. The
        // cast makes the product qsizetype, not int.
        script.reserve(qsizetype(inserts) * 64);
        // One arg() call replaces all three %1 marks, so row 7 becomes (7, 'row 7', 7.25).
        for (int i = 1; i <= inserts; ++i) script += QStringLiteral("insert into script_t values (%1, 'row %1', %1.25);\n").arg(i);
        script += QStringLiteral("commit;\n");
        QTemporaryFile sql;
        sql.open();
        sql.write(script.toUtf8());
        // isql-fb opens the file by name from another process, so buffered text has to be written
        // out first.
        sql.flush();

        double bare = 1e9, window = 1e9, isql = 1e9;
        QString processed;
        for (int run = 0; run < 3; ++run) {
            {
                // The inner scope destroys the script object before the connection is used for
                // counting. Loading the text is outside the timed part.
                std::unique_ptr<TKLR_Script> s(KLR_GetScript(c.get()));
                s->GetScript().SetText(script);
                const double t0 = Now();
                s->Execute();
                bare = std::min(bare, Now() - t0);
            }
            if (Count(c.get()) != inserts) status = 1;
            // Each run inserts the same primary keys from 1 up, so rows left behind would make the
            // next one fail.
            klrbench::ExecSQL(c.get(), QStringLiteral("delete from script_t"));

            TfrmEditSQL* w = TfrmEditSQL::CreateScriptEditor(nullptr, c.get());
            w->pcSQL->setCurrentWidget(w->tsScript);
            // Text is loaded, flushed and marked unmodified before the clock starts, leaving only
            // the run in the figure.
            w->memScript->setText(script);
            w->memScript->FlushTextChanged();
            w->SetScriptModified(false);
            const double t0 = Now();
            // The clock stops when trigger() returns, so the figure stands for a run that
            // completes inside that call.
            w->aRun->trigger();
            window = std::min(window, Now() - t0);
            // Read while the window still exists; the last run's text is printed with the results.
            processed = w->ScriptMessageText().trimmed();
            w->CloseQuery();
            // Queued jobs are then drained with the event loop turning, before the rows are
            // counted.
            delete w;
            while (JobQueue()->HasTasks()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (Count(c.get()) != inserts) {
                std::fprintf(stderr, "bench_sqleditor_script: the window's run left %d rows (%s)\n", Count(c.get()),
                             qPrintable(processed));
                status = 1;
            }
            klrbench::ExecSQL(c.get(), QStringLiteral("delete from script_t"));

            const double t = RunIsql(sql.fileName());
            // A failed run is reported but leaves both the best time and the exit status alone.
            if (t < 0) std::fprintf(stderr, "  isql-fb -i failed\n");
            else isql = std::min(isql, t);
            klrbench::ExecSQL(c.get(), QStringLiteral("delete from script_t"));
        }
        std::printf("  %-36s %8.3f s %10.0f statements/s  (%s)\n", "script page (ExecuteScript)", window, inserts / window,
                    qPrintable(processed));
        std::printf("  %-36s %8.3f s %10.0f statements/s\n", "bare script executor (TKLR_Script)", bare, inserts / bare);
        std::printf("  %-36s %8.3f s %10.0f statements/s\n", "isql-fb -i", isql, inserts / isql);
        // With 3 s for the page, 2 s bare and 6 s for isql-fb, this prints 1.50 and 2.00; above 1
        // the page is slower than the executor and faster than isql-fb.
        std::printf("  ratio script page/bare executor: %.2f, isql-fb/script page: %.2f\n", window / bare, isql / window);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_sqleditor_script: %s\n", e.what());
        status = 1;
    }
    // Separate from the block above so the database is dropped even after an exception there. A
    // failed drop is printed without changing the status.
    try {
        if (c && c->GetConnected()) c->DropDatabase();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_sqleditor_script: dropping the database: %s\n", e.what());
    }
    // settings is a local of main, so the global pointer is cleared before it goes out of scope.
    SetSettings(nullptr);
    return status;
}
