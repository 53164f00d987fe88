// Server output: lines sent by a connection on a worker thread (as a statement's thread sends
// them, with nothing waiting on the main thread) until the server output pane shows them all,
// beside the same lines appended straight to a syntax memo on the main thread, one call per
// line. The connection is the tests' in-memory double; the pane is shown offscreen inside a main
// window. Prints figures; nothing is asserted.
//   bench_serveroutput [lines] [runs]
#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include "KPrompter.h"
#include "KlrFakeConnectivity.h"
#include "fMain.h"
#include "fServerOutputFrame.h"
#include "uGeneralGUI.h"
#include "uKLR_Session.h"
#include "uModuleManager.h"
#include "uSyntaxEditor.h"

namespace {

long RssKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

QString Line(int i) { return QStringLiteral("NOTICE: row %1 of the batch checked, 'ü' kept").arg(i); }

// The pane: a worker sends every line, the main thread runs its loop until the last one shows
double ThroughPane(TfrmServerOutputFrame* pane, int lines) {
    klrfake::TFakeConnection conn(ctFirebird);
    auto* session = new TKLR_Session(&conn);
    pane->AddSessionTab(session);
    TSyntaxMemo* memo = pane->SessionMemo(session);
    QElapsedTimer t;
    t.start();
    std::thread worker([&] {
        for (int i = 0; i < lines; ++i) conn.DoServerOutput(Line(i));
    });
    while (memo->lines() < lines || memo->text(lines - 1).isEmpty()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    worker.join();
    QCoreApplication::processEvents();
    const double seconds = t.nsecsElapsed() / 1e9;
    pane->RemoveSessionTab(session);
    delete session;
    return seconds;
}

// The anchor: the lines appended to a memo of the same settings, one append per line
double StraightToMemo(int lines) {
    TSyntaxMemo memo;
    GetEditorSettings(stFirebird, &memo);
    memo.setLexer(nullptr);
    memo.resize(600, 300);
    memo.show();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < lines; ++i) memo.append((i ? QStringLiteral("\n") : QString()) + Line(i));
    memo.ensureLineVisible(memo.lines() - 1);
    QCoreApplication::processEvents();
    return t.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home, plugins;
    qputenv("KELDARA_HOME", home.path().toUtf8());
    qputenv("KELDARA_PLUGIN_DIR", plugins.path().toUtf8());
    QApplication app(argc, argv);
    KScriptedPrompter prompter;
    prompter.SetHandler([](const KPromptRequest&) { return KPromptAnswer{}; });
    KLR_SetHelpViewer([](const QString&, int) {});  // the first run's welcome page stays closed
    const int lines = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    auto* main = new TfrmMain;
    main->resize(1000, 700);
    main->show();
    QCoreApplication::processEvents();
    main->ShowServerOutput();
    QCoreApplication::processEvents();
    TfrmServerOutputFrame* pane = TfrmServerOutputFrame::Existing();
    if (!pane || !pane->isVisible()) {
        std::printf("FAILED: the server output pane is not shown\n");
        return 1;
    }
    std::printf("bench_serveroutput (%s build): %d lines, best of %d runs\n", KLR_BENCH_BUILD_TYPE, lines, runs);
    double bestPane = 1e9, bestMemo = 1e9;
    long rssPane = 0, rssMemo = 0;
    for (int r = 0; r < runs; ++r) {
        const long before = RssKb();
        bestPane = std::min(bestPane, ThroughPane(pane, lines));
        rssPane = std::max(rssPane, RssKb() - before);
        const long before2 = RssKb();
        bestMemo = std::min(bestMemo, StraightToMemo(lines));
        rssMemo = std::max(rssMemo, RssKb() - before2);
    }
    std::printf("  %-48s %8.3f s  %9.0f lines/s  (RSS +%ld kB)\n", "worker thread -> server output pane, shown", bestPane,
                lines / bestPane, rssPane);
    std::printf("  %-48s %8.3f s  %9.0f lines/s  (RSS +%ld kB)\n", "anchor: straight to a TSyntaxMemo, one append each",
                bestMemo, lines / bestMemo, rssMemo);
    std::printf("  ratio pane / anchor: %.2f\n", bestPane / bestMemo);
    MM_UnloadModules();
    delete main;
    FormDestroy();
    return 0;
}
