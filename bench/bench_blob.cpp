// The BLOB viewer frame on a 10 MB value of the Firebird test server: the value shown on the hex,
// text and image pages and posted back after a hex edit, each step beside the fetch of the same
// value through klrc_fb's dataset alone (bench_fb's dataset road). Prints seconds per step and
// the ratio to the fetch; the aim is under a second a step. Nothing is asserted.
//
//   bench_blob [env-file] [megabytes]
// The benchmark database is made in KLR_TEST_FB_DBDIR and dropped. Runs offscreen.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <random>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>

#include "BenchEnv.h"
#include "BenchFbBigTable.h"
#include "KPrompter.h"
#include "fEditBLOBFrame.h"
#include "fMain.h"
#include "uFB_Library.h"
#include "uGeneralGUI.h"
#include "uHexEditor.h"
#include "uKLR_DataSet.h"

namespace {

using klrbench::Env;
using klrbench::Now;

// A noisy picture whose PNG is about the size asked for (noise does not compress)
QByteArray NoisyPng(int megabytes) {
    // Three bytes per pixel: for 10 MB the root of 10485760 / 3 is cut to a side of 1869, or
    // 10479483 raw bytes. PNG headers and row filters add a little.
    const int side = int(std::sqrt(double(megabytes) * 1024 * 1024 / 3.0));
    QImage image(side, side, QImage::Format_RGB888);
    // The fixed seed gives the same picture on each run, so figures of different runs can be
    // compared.
    std::mt19937 random(42);
    for (int y = 0; y < side; ++y) {
        uchar* line = image.scanLine(y);
        // Each row starts at its own scanLine because QImage pads rows to 4 bytes: a side of 1869
        // uses 5607 bytes of a 5608-byte row.
        for (int x = 0; x < side * 3; ++x) line[x] = uchar(random());
    }
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG", 0);
    return bytes;
}

QByteArray Text(int megabytes) {
    QByteArray t;
    t.reserve(megabytes * 1024 * 1024);
    // Whole lines are added until the size is reached, so the text may run over by part of a line
    // but never ends inside a multi-byte character.
    for (int i = 0; t.size() < megabytes * 1024 * 1024; ++i)
        t += QStringLiteral("Line %1 of the long text value, with ünïcødé now and then.\n").arg(i).toUtf8();
    return t;
}

// Stores one value under the given id in a transaction of its own, committed here so that the
// transactions opened later by Fetch and TRow can read it.
void Put(TKLR_Connection* c, int id, const QByteArray& value) {
    std::unique_ptr<TKLR_Transaction> t(KLR_GetTransaction(c, true));
    std::unique_ptr<TKLR_Statement> st(KLR_GetStatement(c));
    st->SetTransaction(t.get());
    t->StartTransaction();
    st->GetSQL().SetText(QStringLiteral("insert into blobs values (%1, :B)").arg(id));
    st->SetParamBlobData(QStringLiteral("B"), value);
    st->Execute();
    t->Commit();
}

// Opens a live dataset on one row in its own transaction
struct TRow {
    // Declared before the dataset so that it is destroyed after it; the dataset holds a plain
    // pointer to it.
    std::unique_ptr<TKLR_Transaction> transaction;
    std::unique_ptr<TKLR_Dataset> dataset;
    TRow(TKLR_Connection* c, int id, bool live) {
        transaction.reset(KLR_GetTransaction(c, true));
        dataset.reset(KLR_GetDataset(c));
        dataset->SetTransaction(transaction.get());
        dataset->SetRequestLive(live);
        transaction->StartTransaction();
        dataset->GetSQL().SetText(QStringLiteral("select id, content from blobs where id = %1").arg(id));
        dataset->Open();
    }
    // The dataset is closed before its transaction ends. The rollback is skipped when the caller
    // has already committed, as main does after the hex edit.
    ~TRow() {
        dataset->Close();
        if (transaction->GetInTransaction()) transaction->Rollback();
    }
};

// The clock covers the transaction start, the query and the read of the whole value. The result is
// computed before row is destroyed, so the close and the rollback are not counted.
double Fetch(TKLR_Connection* c, int id, qint64* size) {
    const double t0 = Now();
    TRow row(c, id, false);
    *size = row.dataset->GetDataSet()->FieldByName(QStringLiteral("CONTENT"))->AsBytes().size();
    return Now() - t0;
}

void Line(const char* step, double seconds, double anchor) {
    std::printf("  %-44s %8.3f s   fetch %8.3f s   ratio %6.2f\n", step, seconds, anchor, seconds / anchor);
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin when constructed. A value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString envFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("KLR_TEST_ENV_FILE");
    if (envFile.isEmpty()) envFile = QStringLiteral("build/test-servers.env");
    klrbench::ReadEnvFile(envFile);
    const int megabytes = argc > 2 ? std::atoi(argv[2]) : 10;
    if (Env("KLR_TEST_FB_PORT").isEmpty()) {
        std::fprintf(stderr, "bench_blob: no Firebird test server (env file %s)\n", qPrintable(envFile));
        return 1;
    }
    const QString server = Env("KLR_TEST_FB_HOST") + QLatin1Char('/') + Env("KLR_TEST_FB_PORT");
    const QString file = QDir(Env("KLR_TEST_FB_DBDIR")).filePath(QStringLiteral("bench_blob_%1.fdb").arg(getpid()));
    const QString attach = server + QLatin1Char(':') + file;
    QFile::remove(file);
    KScriptedPrompter prompter;
    QTemporaryDir home, modules;
    // Set before TfrmMain is made, so that the main window finds these empty folders and not the
    // user's own.
    qputenv("KELDARA_HOME", home.path().toUtf8());
    qputenv("KELDARA_PLUGIN_DIR", modules.path().toUtf8());
    KLR_SetHelpViewer([](const QString&, int) {});
    std::unique_ptr<TfrmMain> main(new TfrmMain);
    ConnectivityFactory()->RegisterInProcess(FB_EntryPoints(ctFirebird));
    std::unique_ptr<TKLR_Connection> c(KLR_GetConnection(ctFirebird));
    int status = 0;
    try {
        // One row is enough here: the call is needed for the new database, and the blobs table is
        // added to it next.
        klrbench::CreateBigTable(c.get(), server, file, attach, 1);
        klrbench::ExecSQL(c.get(), QStringLiteral("create table blobs (id integer not null primary key, content blob sub_type binary)"));
        const QByteArray png = NoisyPng(megabytes), text = Text(megabytes);
        Put(c.get(), 1, png);
        Put(c.get(), 2, text);
        std::printf("bench_blob (%s build): a PNG of %lld bytes and a text of %lld bytes\n", KLR_BENCH_BUILD_TYPE,
                    static_cast<long long>(png.size()), static_cast<long long>(text.size()));
        qint64 size = 0;
        const double fetchPng = Fetch(c.get(), 1, &size);
        const double fetchText = Fetch(c.get(), 2, &size);
        std::printf("  %-44s %8.3f s (PNG)   %8.3f s (text)\n", "klrc_fb dataset fetch (anchor)", fetchPng, fetchText);

        std::unique_ptr<TfrmEditBLOBFrame> frame(KLR_CreateForm<TfrmEditBLOBFrame>(nullptr));
        frame->resize(900, 600);
        frame->show();
        // Answers the seconds from handing over an opened dataset to a processed page. The dataset
        // and the column must be set before Load; the event round at the end brings pending layout
        // and painting into the time.
        auto show = [&](TKLR_Dataset* d, int page) {
            const double t0 = Now();
            frame->SetDataset(d);
            frame->SetColumn(QStringLiteral("CONTENT"));
            frame->Load();
            frame->SetCurrentPage(page);
            QCoreApplication::processEvents();
            return Now() - t0;
        };
        {
            // Opening happens outside show, so its time is taken here and added; this step then
            // holds the query as the fetch anchor does.
            const double t0 = Now();
            TRow fetched(c.get(), 1, true);
            const double open = Now() - t0;
            Line("image page (open, fetch, detect, decode)", show(fetched.dataset.get(), TfrmEditBLOBFrame::pgImage) + open, fetchPng);
            // Without this check a page that failed to decode would pass as a fast one.
            if (frame->edAsImage->pixmap().isNull()) {
                std::fprintf(stderr, "bench_blob: the PNG did not show\n");
                status = 1;
            }
            // The frame must let go of the dataset before the block ends, because fetched destroys
            // it there.
            frame->SetDataset(nullptr);
            frame->SetColumn(QString());
        }
        // Opened outside the timing, unlike the image step, and kept open for the edit and the
        // post below.
        TRow row(c.get(), 1, true);
        Line("hex page (load into the hex editor)", show(row.dataset.get(), TfrmEditBLOBFrame::pgHex), fetchPng);
        if (frame->edAsHex->Data() != png) {
            std::fprintf(stderr, "bench_blob: the hex page does not hold the value\n");
            status = 1;
        }
        // The edit goes to the last byte, and the length check after the post expects the value to
        // be as long as before.
        frame->edAsHex->SetPosition(png.size() - 1);
        frame->edAsHex->setFocus();
        QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(frame->edAsHex, &a);
        QCoreApplication::sendEvent(frame->edAsHex, &a);
        double t0 = Now();
        frame->Save();
        // The commit belongs to the measured post. It also makes the change visible to the Fetch
        // below, which reads in a new transaction.
        row.transaction->Commit();
        Line("post after a hex edit (save, post, commit)", Now() - t0, fetchPng);
        qint64 check = 0;
        Fetch(c.get(), 1, &check);
        if (check != png.size()) status = 1;
        frame->SetDataset(nullptr);
        frame->SetColumn(QString());
        TRow textRow(c.get(), 2, true);
        // The page is chosen before the clock starts and asked for again after the column and
        // after Load, so that the text page is the current one when the events are processed.
        frame->SetCurrentPage(TfrmEditBLOBFrame::pgText);
        t0 = Now();
        frame->SetDataset(textRow.dataset.get());
        frame->SetColumn(QStringLiteral("CONTENT"));
        frame->SetCurrentPage(TfrmEditBLOBFrame::pgText);
        frame->Load();
        frame->SetCurrentPage(TfrmEditBLOBFrame::pgText);
        QCoreApplication::processEvents();
        Line("text page (load, decode UTF-8, lay out)", Now() - t0, fetchText);
        frame->SetDataset(nullptr);
        // The frame goes while textRow is still alive, its dataset already taken away.
        frame.reset();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_blob: %s\n", e.what());
        status = 1;
    }
    try {
        // Runs after success and failure alike. It has its own try so that a failed drop is
        // reported without changing the status of the measurements.
        if (c && c->GetConnected()) c->DropDatabase();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_blob: dropping the database: %s\n", e.what());
    }
    return status;
}
