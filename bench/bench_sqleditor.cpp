// The simple SQL editor window against the bare client loop on the Firebird test server: a
// 100,000-row select of 5 columns is run in the window (Run opens it and shows the first rows)
// and Ctrl+End is pressed in the result grid, which reads every row into the grid's data set;
// the same select read by the client library alone (BareLoop, shared with bench_fb). Prints
// seconds, rows per second, the ratio, and the peak and added resident memory of both.
//
//   bench_sqleditor [env-file] [rows]
// The env file is the one scripts/test-servers writes (default: $KLR_TEST_ENV_FILE, else
// build/test-servers.env). The benchmark database is made in KLR_TEST_FB_DBDIR and dropped.
// Runs offscreen unless a display is given (QT_QPA_PLATFORM).
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTableView>

#include "BenchFbBareLoop.h"
#include "BenchFbBigTable.h"
#include "KPrompter.h"
#include "KlrInterfaceStubs.h"
#include "fEditSQLSimple.h"
#include "uFB_Library.h"
#include "uKLR_DB.h"
#include "uKLR_DataSet.h"

#include "BenchEnv.h"

namespace {

using klrbench::Env;
using klrbench::ReadEnvFile;

using klrbench::Now;

// Peak resident memory of the process so far, and resident memory now (MB)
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

class BenchSchema : public klrstub::Stub_IKLR_Schema {
public:
    TKLR_SchemaType GetSchemaType() override { return stFirebird; }
    QString GetName() override { return QStringLiteral("bench"); }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString envFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("KLR_TEST_ENV_FILE");
    if (envFile.isEmpty()) envFile = QStringLiteral("build/test-servers.env");
    ReadEnvFile(envFile);
    const int rows = argc > 2 ? std::atoi(argv[2]) : 100000;
    if (Env("KLR_TEST_FB_PORT").isEmpty()) {
        std::fprintf(stderr, "bench_sqleditor: no Firebird test server (env file %s)\n", qPrintable(envFile));
        return 1;
    }
    std::printf("bench_sqleditor (%s build): %d rows\n", KLR_BENCH_BUILD_TYPE, rows);
    const QString server = Env("KLR_TEST_FB_HOST") + QLatin1Char('/') + Env("KLR_TEST_FB_PORT");
    const QString file = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("bench_sqled_%1.fdb").arg(getpid()));
    const QString attach = server + QLatin1Char(':') + file;
    QFile::remove(file);
    KScriptedPrompter prompter;  // the closing questions answer No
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
        const double barePeak = PeakMB();
        const double bareAdded = ResidentMB() - rss0;

        // The window: Run, then Ctrl+End in the grid
        const double rss1 = ResidentMB();
        BenchSchema schema;
        auto* w = KLR_CreateForm<TfrmEditSQLSimple>(nullptr, c.get(), static_cast<IKLR_Schema*>(&schema), false);
        w->resize(1000, 700);
        w->show();
        w->SetCurrentSQL(select);
        const double r0 = Now();
        w->Run();
        QCoreApplication::processEvents();
        const double runTime = Now() - r0;
        const double e0 = Now();
        w->grdResult->setFocus();
        QTest::keyClick(w->grdResult, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::processEvents();
        const double endTime = Now() - e0;
        KDataSet* ds = w->Dataset()->GetDataSet();
        const int fetched = ds ? ds->RecordCount() : 0;
        const int current = w->grdResult->currentIndex().row();
        const double windowPeak = PeakMB();
        const double windowAdded = ResidentMB() - rss1;
        const QString rowsMessage = w->RowsMessage();
        w->done(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        const double total = runTime + endTime;
        std::printf("  %-44s %8.3f s %12.0f rows/s  peak %7.1f MB  added %7.1f MB  (%ld rows, check %lld)\n",
                    "bare client loop (BareLoop)", bareTime, bare / bareTime, barePeak, bareAdded, bare,
                    static_cast<long long>(check));
        std::printf("  %-44s %8.3f s\n", "window: Run (open, first rows shown)", runTime);
        std::printf("  %-44s %8.3f s %12.0f rows/s  peak %7.1f MB  added %7.1f MB  (%d rows, current row %d, \"%s\")\n",
                    "window: Ctrl+End (every row into the grid)", endTime, fetched / endTime, windowPeak, windowAdded,
                    fetched, current + 1, qPrintable(rowsMessage));
        std::printf("  %-44s %8.3f s  ratio to the bare loop %.2f\n", "window: Run + Ctrl+End", total, total / bareTime);
        if (fetched != rows || bare != rows) {
            std::fprintf(stderr, "bench_sqleditor: expected %d rows, the window read %d, the bare loop %ld\n", rows,
                         fetched, bare);
            status = 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_sqleditor: %s\n", e.what());
        status = 1;
    }
    try {
        if (c && c->GetConnected()) c->DropDatabase();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_sqleditor: dropping the database: %s\n", e.what());
    }
    return status;
}
