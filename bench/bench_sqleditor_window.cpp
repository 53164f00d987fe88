// The SQL editor window (TfrmEditSQL) against the bare client loop on the Firebird test server:
// bench_fb's table of 1,000,000 rows of 5 columns is selected with Fetch All, from Run to the
// opened handler, then Ctrl+End is pressed in the result grid; once on the shared connection
// and once on a clone (either way the statement runs on the editor's thread), with the longest
// time the main thread went without an event-loop pass meanwhile (the goal: under 50 ms). The
// same select read by the client library alone (BareLoop) is the anchor. Prints seconds, rows per
// second, the ratio, and the peak and added resident memory of each.
//
//   bench_sqleditor_window [env-file] [rows]
// The env file is the one scripts/test-servers writes (default: $KLR_TEST_ENV_FILE, else
// build/test-servers.env). The benchmark database is made in KLR_TEST_FB_DBDIR and dropped.
// Runs offscreen unless a display is given (QT_QPA_PLATFORM).
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTableView>

#include "BenchEnv.h"
#include "BenchFbBareLoop.h"
#include "BenchFbBigTable.h"
#include "KPrompter.h"
#include "fEditSQL.h"
#include "tvSettings.h"
#include "uEditSQLThreads.h"
#include "uFB_Library.h"
#include "uJobQueue.h"
#include "uKLR_DB.h"
#include "uKLR_DataSet.h"
#include "uMainSettings.h"
#include "uSyntaxEditor.h"
#include "uSettings.h"

namespace {

using klrbench::Env;
using klrbench::Now;
using klrbench::ReadEnvFile;

double PeakMB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}
double ResidentMB() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

struct TFigures {
    double run = 0, end = 0, peak = 0, added = 0;
    double longestGap = 0;  // the longest time the main thread went without an event-loop pass
    double gapAt = 0;       // when it began, from Run
    int rows = 0;
    QString status;
};

TFigures RunWindow(TKLR_Connection* c, const QString& select, bool clone) {
    Settings().GetSettingByName(QStringLiteral("SQLEditorFirebirdCloneConnection")).SetAsBoolean(clone);
    TFigures f;
    const double rss = ResidentMB();
    TfrmEditSQL* w = TfrmEditSQL::CreateSQLEditor(nullptr, false, c);
    w->resize(1000, 700);
    w->memSingle->setText(select);
    w->memSingle->FlushTextChanged();
    w->SetSQLModified(false);
    const double r0 = Now();
    // Every pass of the event loop, nested ones included, runs a zero-interval timer
    double last = r0;
    QTimer pass;
    pass.setInterval(0);
    QObject::connect(&pass, &QTimer::timeout, [&] {
        const double now = Now();
        if (now - last > f.longestGap) {
            f.longestGap = now - last;
            f.gapAt = last - r0;
        }
        last = now;
    });
    pass.start();
    w->aRunAndFetchAll->trigger();
    while (w->Running()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    pass.stop();
    f.longestGap = std::max(f.longestGap, Now() - last);
    f.run = Now() - r0;
    const double e0 = Now();
    w->tsgResults->setFocus();
    QTest::keyClick(w->tsgResults, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    f.end = Now() - e0;
    KDataSet* ds = w->Dataset()->GetDataSet();
    f.rows = ds ? ds->RecordCount() : 0;
    f.status = w->StatusText(2) + QStringLiteral(" | ") + w->StatusText(3);
    f.peak = PeakMB();
    f.added = ResidentMB() - rss;
    w->CloseQuery();
    delete w;
    while (JobQueue()->HasTasks()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    TSQLThread::WaitForAll();
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString envFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("KLR_TEST_ENV_FILE");
    if (envFile.isEmpty()) envFile = QStringLiteral("build/test-servers.env");
    ReadEnvFile(envFile);
    const int rows = argc > 2 ? std::atoi(argv[2]) : 1000000;
    if (Env("KLR_TEST_FB_PORT").isEmpty()) {
        std::fprintf(stderr, "bench_sqleditor_window: no Firebird test server (env file %s)\n", qPrintable(envFile));
        return 1;
    }
    std::printf("bench_sqleditor_window (%s build): %d rows, Fetch All, Run then Ctrl+End\n", KLR_BENCH_BUILD_TYPE, rows);
    const QString server = Env("KLR_TEST_FB_HOST") + QLatin1Char('/') + Env("KLR_TEST_FB_PORT");
    const QString file = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("bench_sqlwin_%1.fdb").arg(getpid()));
    const QString attach = server + QLatin1Char(':') + file;
    QFile::remove(file);
    KScriptedPrompter prompter;  // the closing questions answer their defaults
    prompter.SetHandler([](const KPromptRequest&) {
        KPromptAnswer a;
        a.result = mrNo;
        return a;
    });
    TtvSettings settings;
    DeclareMainSettings(settings);
    SetSettings(&settings);
    ConnectivityFactory()->RegisterInProcess(FB_EntryPoints(ctFirebird));

    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctFirebird));
    int status = 0;
    try {
        klrbench::CreateBigTable(c.get(), server, file, attach, rows);
        const QString select = klrbench::BigTableSelect();

        // The anchor first, so the window's peak is not hidden in its figure
        const double rss0 = ResidentMB();
        int64_t check = 0;
        const double b0 = Now();
        const long bare = klrbench::BareLoop(attach.toUtf8(), Env("KLR_TEST_FB_USER").toUtf8(),
                                             Env("KLR_TEST_FB_PASSWORD").toUtf8(), select.toUtf8(), &check);
        const double bareTime = Now() - b0;
        std::printf("  %-40s %8.3f s %12.0f rows/s  peak %7.1f MB  added %7.1f MB  (%ld rows, check %lld)\n",
                    "bare client loop (BareLoop)", bareTime, bare / bareTime, PeakMB(), ResidentMB() - rss0, bare,
                    static_cast<long long>(check));
        for (bool clone : {false, true}) {
            const TFigures f = RunWindow(c.get(), select, clone);
            const char* how = clone ? "cloned (editor's thread)" : "shared (editor's thread, busy mark)";
            std::printf("  window %-33s Run %8.3f s  Ctrl+End %6.3f s  total %8.3f s %12.0f rows/s  ratio %.2f  "
                        "longest gap between event-loop passes %6.1f ms (goal < 50 ms, at %.3f s)  "
                        "peak %7.1f MB  added %7.1f MB  (%d rows; %s)\n",
                        how, f.run, f.end, f.run + f.end, f.rows / (f.run + f.end), (f.run + f.end) / bareTime,
                        f.longestGap * 1000.0, f.gapAt, f.peak, f.added, f.rows, qPrintable(f.status));
            if (f.rows != rows) {
                std::fprintf(stderr, "bench_sqleditor_window: expected %d rows, the window read %d\n", rows, f.rows);
                status = 1;
            }
        }
        if (bare != rows) status = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_sqleditor_window: %s\n", e.what());
        status = 1;
    }
    try {
        if (c && c->GetConnected()) c->DropDatabase();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_sqleditor_window: dropping the database: %s\n", e.what());
    }
    SetSettings(nullptr);
    return status;
}
