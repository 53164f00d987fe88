// A console program over klr_lib, as the data pump and the test data generator are: it runs a
// few of the framework's Qt Core engines (registry file, job queue worker, source diff) under a
// QCoreApplication and prints one line per engine. Started by the headless test with no display
// in its environment; with --gui it makes a QGuiApplication instead, which must fail there.
#include <cstdio>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtGui/QGuiApplication>

#include "KRegistry.h"
#include "uJobQueue.h"
#include "uSourceDiffEngine.h"

namespace {

class TProbeTask : public TJobTask {
public:
    TProbeTask(QThread** worker, bool* synced) : m_worker(worker), m_synced(synced) {}
    void Execute() override { *m_worker = QThread::currentThread(); }
    // QCoreApplication::instance(), not qApp: with QtGui included qApp casts to QGuiApplication
    void SyncAfterExecute() override { *m_synced = QThread::currentThread() == QCoreApplication::instance()->thread(); }

private:
    QThread** m_worker;
    bool* m_synced;
};

int Fail(const char* what) {
    std::fprintf(stderr, "headless probe: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--gui") {
        QGuiApplication app(argc, argv);  // aborts where no display answers
        std::printf("gui\n");
        return 0;
    }
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) return Fail("no temporary folder");

    {
        const QString file = QDir(dir.path()).filePath(QStringLiteral("probe.kreg"));
        {
            KRegistry reg(KRegistryStore::OpenFile(file));
            reg.OpenKey(QStringLiteral("Software\\Probe"), true);
            reg.WriteString(QStringLiteral("Name"), QStringLiteral("headless \u00e9"));
            reg.Flush();
        }
        KRegistry reg(KRegistryStore::OpenFile(file));
        if (!reg.OpenKey(QStringLiteral("software\\probe"), false) ||
            reg.ReadString(QStringLiteral("name")) != QStringLiteral("headless \u00e9"))
            return Fail("registry value not read back");
        std::printf("registry\n");
    }
    {
        QThread* worker = nullptr;
        bool synced = false;
        KLR_QueueTask<TProbeTask>(&worker, &synced);
        KLR_DrainJobQueue();
        if (!worker || worker == app.thread() || !synced) return Fail("job queue task did not run on its worker");
        std::printf("job queue\n");
    }
    {
        TrmDiffEngine engine;
        engine.CompareSource({QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("a"), QStringLiteral("c")});
        if (engine.Count1() != 2 || engine.Count2() != 2) return Fail("diff engine answered no lines");
        std::printf("diff\n");
    }
    return 0;
}
