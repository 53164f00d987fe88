// Start-up of the GUI program, offscreen: from main() to the first shown main window (its first
// activation ran), then to the end of the process after the window closed, beside a bare
// QMainWindow program built alike. Each run is a process of its own (this program started again
// with --child); the first run of the GUI program (the first-run steps) is not counted. Prints
// figures; nothing is asserted.
//   bench_startup [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>

#include "fMain.h"
#include "uGeneralGUI.h"
#include "uMainBlock.h"

namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point g_mainEntered;

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

int ChildKeldara(int argc, char** argv) {
    TMainBlockHooks hooks;
    hooks.MainWindowShown = [](TfrmMain* main) {
        std::printf("shown %.2f\n", MsSince(g_mainEntered));
        std::fflush(stdout);
        QTimer::singleShot(0, main, [main] { main->close(); });
    };
    hooks.MainWindowCreated = [](TfrmMain*) { KLR_SetHelpViewer([](const QString&, int) {}); };
    return KLR_RunMainBlock(argc, argv, hooks);
}

int ChildBare(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(600, 400);
    struct TFirstShow : QObject {
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Show && !Done) {
                Done = true;
                QTimer::singleShot(0, [] {
                    std::printf("shown %.2f\n", MsSince(g_mainEntered));
                    std::fflush(stdout);
                    QApplication::quit();
                });
            }
            return false;
        }
        bool Done = false;
    } filter;
    window.installEventFilter(&filter);
    window.show();
    return app.exec();
}

struct TRun {
    double Shown = 0;    // main() to the first shown window
    double Process = 0;  // process start to its end, as the parent saw it
};

bool RunChild(const QString& self, const QString& kind, const QProcessEnvironment& env, TRun& run) {
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(self, {QStringLiteral("--child"), kind, QStringLiteral("-nosplash")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s run failed: %s\n", qPrintable(kind), p.readAllStandardError().constData());
        return false;
    }
    run.Process = double(t.nsecsElapsed()) / 1e6;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (line.startsWith("shown ")) run.Shown = line.mid(6).toDouble();
    return run.Shown > 0;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
double Min(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

}  // namespace

int main(int argc, char** argv) {
    g_mainEntered = Clock::now();
    if (argc > 2 && qstrcmp(argv[1], "--child") == 0) {
        if (qstrcmp(argv[2], "keldara") == 0) return ChildKeldara(argc, argv);
        return ChildBare(argc, argv);
    }
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    const QString self = QCoreApplication::applicationFilePath();
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KELDARA_HOME"), home.path());
    if (!env.contains(QStringLiteral("KELDARA_PLUGIN_DIR")))
        env.insert(QStringLiteral("KELDARA_PLUGIN_DIR"), QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
    TRun warm;
    if (!RunChild(self, QStringLiteral("keldara"), env, warm)) return 1;  // the first run
    std::vector<double> kShown, kProc, bShown, bProc;
    for (int i = 0; i < runs; ++i) {
        TRun k, b;
        if (!RunChild(self, QStringLiteral("keldara"), env, k) || !RunChild(self, QStringLiteral("bare"), env, b)) return 1;
        kShown.push_back(k.Shown);
        kProc.push_back(k.Process);
        bShown.push_back(b.Shown);
        bProc.push_back(b.Process);
    }
    std::printf("bench_startup (%s build), %d runs each, offscreen, milliseconds (median / min)\n", KLR_BENCH_BUILD_TYPE, runs);
    std::printf("%-36s %18s %18s\n", "", "keldara", "bare QMainWindow");
    std::printf("%-36s %8.1f / %7.1f %8.1f / %7.1f\n", "main() to the first shown window", Median(kShown), Min(kShown),
                Median(bShown), Min(bShown));
    std::printf("%-36s %8.1f / %7.1f %8.1f / %7.1f\n", "whole process (start, show, close)", Median(kProc), Min(kProc),
                Median(bProc), Min(bProc));
    return 0;
}
