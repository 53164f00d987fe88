// Loading server registrations: 2,000 registrations read on the server project manager's
// thread and handed to the main thread, into the Enterprise Manager's tree (the window shown,
// offscreen) until the loading finished, beside the same loading with no tree attached. The
// registrations' module is a stand-in registered in-process. Prints figures; nothing is
// asserted.
//   bench_em [registrations] [runs]
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeView>

#include "KPrompter.h"
#include "KRegistry.h"
#include "KSecretStore.h"
#include "fEnterpriseManager.h"
#include "fIBSForm.h"
#include "uEMTreeModel.h"
#include "uKLR_GUI.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_SchemaFactory.h"
#include "uServerProjectManager.h"
#include "uSettings.h"

namespace {

// Times how long stored server registrations take to load, first by the project manager alone and
// then with the Enterprise Manager window shown. WriteRegistrations fills a registry under a
// temporary home, and the factory supplies a minimal registration object for the type. LoadBare
// and LoadIntoTree each build a new manager and pump the main thread's events until the loading
// reports its end. main compares the medians and the growth in resident memory. The environment,
// the factory and the registrations must be in place before the first load.
class TBenchRegistration : public TKLR_ServerRegistration {
public:
    void FillHintProps(KStringList& props) override { props.SetValue(QStringLiteral("Alias"), Alias); }
    QMenu* GetServerPopupMenu() override { return nullptr; }
    int GetChildNodeCount() override { return 0; }
    int GetNodeChildCount(void*) override { return 0; }
};

// Makes no windows or components: those methods answer null. GetServerRegistration creates a new
// object on each call and keeps no pointer to it.
class TBenchFactory : public TSchemaGUIFactory {
public:
    TObject* GetGUIFunctionality(int, int) override { return nullptr; }
    QWidget* GetGUIComponent(QWidget*, IKLR_Schema*, int, int) override { return nullptr; }
    QWidget* GetGUIComponent(QWidget*, IKLR_Database*, int, int) override { return nullptr; }
    QWidget* GetGUIComponent(QWidget*, int, int) override { return nullptr; }
    TKLR_ServerRegistrationBase* GetServerRegistration() override { return new TBenchRegistration; }
};

// Registered as the creator for the schema type; it answers null, so no schema comes from it.
IKLR_Schema* NoSchema() { return nullptr; }

void WriteRegistrations(int count) {
    KRegistry reg;
    const QString root = KLR_REGISTRY_ROOT + QStringLiteral("\\EnterpriseManager\\Servers281\\");
    for (int i = 0; i < count; ++i) {
        // Padded to eight digits, so 42 becomes {00000042} and the keys sort in numeric order.
        const QString id = QStringLiteral("{%1}").arg(i, 8, 10, QLatin1Char('0'));
        reg.OpenKey(root + id, true);
        // Scrambles the aliases against the key order: with 2,000 registrations, 1 becomes "server
        // 1919" and 2 becomes "server 1838". As 7919 is prime, the aliases stay distinct unless
        // count is a multiple of it.
        reg.WriteString(QStringLiteral("Alias"), QStringLiteral("server %1").arg((i * 7919) % count));
        reg.WriteString(QStringLiteral("Host"), QStringLiteral("host%1").arg(i));
        reg.WriteString(QStringLiteral("Username"), QStringLiteral("SYSDBA"));
        reg.WriteString(QStringLiteral("Password"), QString());
        reg.WriteString(QStringLiteral("ServerType"), QString::number(int(ctFirebird)));
        reg.CloseKey();
    }
    reg.Flush();
}

long RssKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // Takes the number out of a line such as "VmRSS:   12345 kB", giving 12345. The result is 0 if
    // the file or the line cannot be read.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Loading with no tree: the manager alone, until its loading-finished event
double LoadBare(int& loaded) {
    QElapsedTimer t;
    t.start();
    TServerProjectManager manager;
    bool done = false;
    // Set before StartLoading, so that the end of the loading cannot be missed.
    manager.OnLoadingDone = [&](TServerProjectManager*, TKLR_ServerRegistration*) { done = true; };
    manager.StartLoading();
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    loaded = manager.GetProjectCount();
    return double(t.nsecsElapsed()) / 1e6;
}

// The same loading into the Enterprise Manager's tree, shown, until the window left its
// loading state
double LoadIntoTree(int& shown) {
    // The manager is created before the window and outlives it, as `em` is deleted before the
    // function returns. StartLoading is not called here; the wait below goes by the window's own
    // loading state.
    QElapsedTimer t;
    t.start();
    TServerProjectManager manager;
    auto* em = KLR_CreateForm<TfrmEnterpriseManager>(nullptr);
    em->resize(300, 700);
    em->show();
    while (em->Loading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // One more pass, so that events still queued when the loading ends fall within the measured
    // time.
    QCoreApplication::processEvents();
    shown = int(em->Model()->ServerNodes().size());
    // Read before the window is deleted, so its teardown is not measured.
    const double ms = double(t.nsecsElapsed()) / 1e6;
    delete em;
    return ms;
}

// Sorts a copy, leaving the caller's order alone. Five values give the third, four give the upper
// of the middle two; there must be at least one.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home, plugins;
    qputenv("KELDARA_HOME", home.path().toUtf8());
    qputenv("KELDARA_PLUGIN_DIR", plugins.path().toUtf8());
    // Creates an empty file and closes it at the end of the statement. The factory for this server
    // type is registered in-process below instead.
    QFile(plugins.filePath(QStringLiteral("klro_fb.so"))).open(QIODevice::WriteOnly);
    QApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 2000;
    const int runs = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    KScriptedPrompter prompter;  // answers whatever is asked with its default
    // Keeps secrets in memory for the length of the bench.
    SetSecretStore(std::make_shared<TMemorySecretStore>());
    RegisterSchemaClass(stFirebird, &NoSchema);
    TBenchFactory factory;
    KLR_RegisterGUIFactory(stFirebird, &factory);
    WriteRegistrations(count);

    std::printf("bench_em (%s build): %d registrations, %d runs, median\n", KLR_BENCH_BUILD_TYPE, count, runs);
    std::vector<double> bare, tree;
    int loaded = 0, shown = 0;
    const long rss0 = RssKb();
    // All bare runs come before the tree runs, so each memory difference covers one kind of
    // loading.
    for (int i = 0; i < runs; ++i) bare.push_back(LoadBare(loaded));
    const long rss1 = RssKb();
    for (int i = 0; i < runs; ++i) tree.push_back(LoadIntoTree(shown));
    const long rss2 = RssKb();
    const double b = Median(bare), t = Median(tree);
    std::printf("  %-44s %9.1f ms  (%d registrations)\n", "manager's loading alone (anchor)", b, loaded);
    std::printf("  %-44s %9.1f ms  (%d server nodes)  x%.2f\n", "loading into the Enterprise Manager's tree", t, shown, t / b);
    // Milliseconds to microseconds per registration: 120 ms against 80 ms over 2,000 gives 20.0
    // us. The max avoids a division by zero when count is 0.
    std::printf("  %-44s %9.1f us\n", "per registration, tree over anchor", (t - b) * 1000.0 / std::max(1, count));
    std::printf("  resident memory after the anchor runs %+ld kB, after the tree runs %+ld kB\n", rss1 - rss0, rss2 - rss1);
    // `factory` is a local object, so its registration has to end before main returns.
    KLR_UnregisterGUIFactory(stFirebird, &factory);
    SetSecretStore(nullptr);
    return 0;
}
