// The data grid frame of the object editors (TfrmEditDataFrame) over bench_fb's table on the
// Firebird test server, made the same way: from OpenData to the first rows painted, from Last to
// the last row painted, a page-down repaint at the end, and the heap the frame holds above what
// it held before opening, per row. Beside it in the same run, on the same rows: the bare client
// loop (BareLoop) and bench_fb's dataset road (every row cached by Open with fetch all) with its
// heap per row. The frame runs on a copy of the first 1,000 rows too, to show that opening does
// not depend on the size of the result.
//
//   bench_datagrid [env-file] [rows]
// The env file is the one scripts/test-servers writes (default: $KLR_TEST_ENV_FILE, else
// build/test-servers.env). The benchmark database is made in KLR_TEST_FB_DBDIR and dropped.
// Runs offscreen unless a display is given (QT_QPA_PLATFORM).
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStatusBar>

#include "BenchEnv.h"
#include "BenchFbBareLoop.h"
#include "BenchFbBigTable.h"
#include "KPrompter.h"
#include "KlrInterfaceStubs.h"
#include "fEditDataFrame.h"
#include "fMain.h"
#include "uGeneralGUI.h"
#include "uFB_Library.h"
#include "uKLR_DB.h"
#include "uKLR_DataSet.h"

namespace {

using klrbench::Env;
using klrbench::Now;

// Bytes the heap holds now
double HeapBytes() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
}

// The table as the schema's list holds it
class TBenchTable : public klrstub::Stub_IKLR_Table {
public:
    explicit TBenchTable(const QString& name) : m_name(name) {}
    QString GetName() override { return m_name; }
    QString GetDelimitedName() override { return m_name; }
    QString GetQualifiedDelimitedName() override { return m_name; }
    TKLR_ObjectType GetObjectType() override { return otTable; }

private:
    QString m_name;
};

// Counts the paint events of the grid's viewport
class TPaints : public QObject {
public:
    int Count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++Count;
        return false;
    }
    // Processes events until the viewport painted once more than `before`
    void Await(int before) const {
        const double t0 = Now();
        while (Count <= before && Now() - t0 < 60) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

struct TFigures {
    double first = 0, last = 0, pageDown = 0, heapPerRow = 0;
    int firstRows = 0, rows = 0;
    QString status;
};

TFigures RunFrame(TKLR_Connection* c, const QString& table) {
    TFigures f;
    TBenchTable relation(table);
    auto* frame = KLR_CreateForm<TfrmEditDataFrame>(nullptr, c, 3);
    frame->resize(1000, 700);
    frame->show();
    TPaints paints;
    frame->tsgData->viewport()->installEventFilter(&paints);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    frame->SetObject(&relation);
    const double heap0 = HeapBytes();
    int before = paints.Count;
    double t0 = Now();
    frame->OpenData();
    paints.Await(before);
    f.first = Now() - t0;
    f.firstRows = frame->ShownDataSet() ? frame->ShownDataSet()->RecordCount() : 0;

    before = paints.Count;
    t0 = Now();
    frame->btnLastClick();
    paints.Await(before);
    f.last = Now() - t0;
    f.rows = frame->ShownDataSet() ? frame->ShownDataSet()->RecordCount() : 0;
    f.heapPerRow = f.rows ? (HeapBytes() - heap0) / f.rows : 0;
    f.status = frame->StatusText();

    frame->tsgData->setFocus();
    QTest::keyClick(frame->tsgData, Qt::Key_PageUp);
    paints.Await(paints.Count);
    before = paints.Count;
    t0 = Now();
    QTest::keyClick(frame->tsgData, Qt::Key_PageDown);
    paints.Await(before);
    f.pageDown = Now() - t0;
    frame->CloseData();
    delete frame;
    return f;
}

void Print(const char* what, const TFigures& f, double bare, double datasetPerRow) {
    std::printf("  frame on %-9s first rows painted %7.3f s (%d rows fetched)  Last painted %7.3f s (ratio %.2f to the bare loop)  "
                "page down %6.3f s  heap %6.1f bytes/row (dataset road %6.1f)  %d rows; %s\n",
                what, f.first, f.firstRows, f.last, bare > 0 ? f.last / bare : 0, f.pageDown, f.heapPerRow, datasetPerRow, f.rows,
                qPrintable(f.status));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString envFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("KLR_TEST_ENV_FILE");
    if (envFile.isEmpty()) envFile = QStringLiteral("build/test-servers.env");
    klrbench::ReadEnvFile(envFile);
    const int rows = argc > 2 ? std::atoi(argv[2]) : 1000000;
    if (Env("KLR_TEST_FB_PORT").isEmpty()) {
        std::fprintf(stderr, "bench_datagrid: no Firebird test server (env file %s)\n", qPrintable(envFile));
        return 1;
    }
    std::printf("bench_datagrid (%s build): %d rows of 5 columns, OpenData, Last, page down\n", KLR_BENCH_BUILD_TYPE, rows);
    const QString server = Env("KLR_TEST_FB_HOST") + QLatin1Char('/') + Env("KLR_TEST_FB_PORT");
    const QString file = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("bench_grid_%1.fdb").arg(getpid()));
    const QString attach = server + QLatin1Char(':') + file;
    QFile::remove(file);
    KScriptedPrompter prompter;  // questions answer their defaults
    // The main window holds the settings and the language texts; its home and module folders
    // are the run's own, empty
    QTemporaryDir home, modules;
    qputenv("KELDARA_HOME", home.path().toUtf8());
    qputenv("KELDARA_PLUGIN_DIR", modules.path().toUtf8());
    KLR_SetHelpViewer([](const QString&, int) {});  // the first run's welcome page stays closed
    std::unique_ptr<TfrmMain> main(new TfrmMain);
    ConnectivityFactory()->RegisterInProcess(FB_EntryPoints(ctFirebird));

    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctFirebird));
    int status = 0;
    try {
        const double fill0 = Now();
        klrbench::CreateBigTable(c.get(), server, file, attach, rows);
        klrbench::ExecSQL(c.get(), QStringLiteral("create table big_1000 (id integer not null primary key, name varchar(40), "
                                                  "amount numeric(12,2), created timestamp, note varchar(20))"));
        klrbench::ExecSQL(c.get(), QStringLiteral("insert into big_1000 select * from big rows 1000"));
        std::printf("  tables filled in %.2f s\n", Now() - fill0);
        const QString select = klrbench::BigTableSelect();

        // The anchors: the bare loop, then bench_fb's dataset road with its heap per row
        int64_t check = 0;
        double t0 = Now();
        const long bare = klrbench::BareLoop(attach.toUtf8(), Env("KLR_TEST_FB_USER").toUtf8(), Env("KLR_TEST_FB_PASSWORD").toUtf8(),
                                             select.toUtf8(), &check);
        const double bareTime = Now() - t0;
        double datasetTime = 0, datasetPerRow = 0;
        {
            std::unique_ptr<TKLR_Dataset> ds(KLR_GetDataset(c.get()));
            ds->GetSQL().SetText(select);
            const double heap0 = HeapBytes();
            t0 = Now();
            ds->Open(true);
            datasetTime = Now() - t0;
            const int n = ds->GetDataSet()->RecordCount();
            datasetPerRow = n ? (HeapBytes() - heap0) / n : 0;
            ds->Close();
        }
        std::printf("  bare client loop %7.3f s (%ld rows, check %lld); dataset road %7.3f s (ratio %.2f), heap %.1f bytes/row\n",
                    bareTime, bare, static_cast<long long>(check), datasetTime, datasetTime / bareTime, datasetPerRow);

        const TFigures small = RunFrame(c.get(), QStringLiteral("BIG_1000"));
        const TFigures big = RunFrame(c.get(), QStringLiteral("BIG"));
        Print("1,000", small, 0, datasetPerRow);
        Print("all rows", big, bareTime, datasetPerRow);
        std::printf("  aims: first rows as fast for %d rows as for 1,000 (%.3f s against %.3f s); the last row within 1.25 times "
                    "the bare loop (%.2f: %s); heap near the dataset road's bytes per row (%.1f against %.1f)\n",
                    rows, big.first, small.first, big.last / bareTime, big.last / bareTime <= 1.25 ? "met" : "not met", big.heapPerRow,
                    datasetPerRow);
        if (big.rows != rows || small.rows != qMin(rows, 1000) || bare != rows) {
            std::fprintf(stderr, "bench_datagrid: expected %d rows, the frame read %d\n", rows, big.rows);
            status = 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_datagrid: %s\n", e.what());
        status = 1;
    }
    try {
        if (c && c->GetConnected()) c->DropDatabase();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_datagrid: dropping the database: %s\n", e.what());
    }
    main.reset();
    return status;
}
