// The DDL compare frame on two scripts of 100,000 lines that differ in 1% of their lines (the
// scripts of bench_diff), shown in the frame under the platform the run is started with: the
// time of CompareAndShow beside the engine alone in the same run (at the frame's match depth 1
// and at the engine's own depth 3, which is bench_diff's figure), and whether the wait window
// came up with its progress for a compare over a second.
//   QT_QPA_PLATFORM=offscreen build-release/bench/bench_ddlcompare
#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QStringList>
#include <QtWidgets/QApplication>
#include <QtWidgets/QProgressBar>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "fDDLCompareFrame.h"
#include "fWaitAMoment.h"
#include "tvLFactory.h"
#include "uSourceDiffEngine.h"
#include "uSyntaxEditor.h"

namespace {

// The lines of bench_diff
QString Line(int i) {
    switch (i % 4) {
    case 0: return QStringLiteral("INSERT INTO CUSTOMER (ID, NAME, CITY) VALUES (%1, 'Customer %1', 'City %2');").arg(i).arg(i % 97);
    case 1: return QStringLiteral("  UPDATE ORDERS SET TOTAL = TOTAL + %1 WHERE CUSTOMER_ID = %2;").arg(i % 13).arg(i);
    case 2: return QStringLiteral("-- step %1").arg(i);
    default: return QStringLiteral("DELETE FROM AUDIT_LOG WHERE ENTRY_ID < %1;").arg(i * 3);
    }
}

void Scripts(QStringList& a, QStringList& b) {
    const int lines = 100000;
    for (int i = 0; i < lines; ++i) {
        a << Line(i);
        if (i % 100 != 50) {
            b << Line(i);
            continue;
        }
        const int k = i / 100;
        if (k % 10 == 3) b << Line(i) << QStringLiteral("COMMIT WORK; -- added %1").arg(i);
        else if (k % 10 == 7) continue;
        else b << Line(i) + QStringLiteral(" -- changed");
    }
}

struct Figures {
    std::vector<double> ms;
    void Add(double v) { ms.push_back(v); }
    void Print(const char* what) {
        std::sort(ms.begin(), ms.end());
        std::printf("  %-44s best %8.1f ms, median %8.1f ms, worst %8.1f ms (%d runs)\n", what, ms.front(),
                    ms[ms.size() / 2], ms.back(), int(ms.size()));
    }
};

double Ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // frames apply language texts: an empty language file
    TtvLanguageFactory languages;
    languages.SetLanguages({QStringLiteral("EN=eng.lng ")});
    languages.SetCurrentLanguage(QStringLiteral("EN"));
    languages.SetOnLoadLanguageData([](TtvLanguageFactory*, const QString&, std::unique_ptr<QIODevice>& s) {
        s.reset(new QBuffer);
    });
    QStringList a, b;
    Scripts(a, b);
    std::printf("bench_ddlcompare (%s build, platform %s): %d and %d lines\n", KLR_BENCH_BUILD_TYPE,
                qPrintable(QGuiApplication::platformName()), int(a.size()), int(b.size()));

    const int runs = 3;
    Figures depth1, depth3, frameFigures;
    for (int run = 0; run < runs; ++run) {
        for (int depth : {1, 3}) {
            TrmDiffEngine e;
            e.SetMatchDepth(depth);
            QElapsedTimer t;
            t.start();
            e.CompareSource(a, b);
            (depth == 1 ? depth1 : depth3).Add(Ms(t));
        }
    }
    std::unique_ptr<TfrmDDLCompareFrame> frame(KLR_CreateForm<TfrmDDLCompareFrame>(nullptr));
    frame->resize(1000, 700);
    frame->show();
    QCoreApplication::processEvents();
    int progressCalls = 0, lastPercent = 0, waitMaximum = 0, waitValue = 0;
    bool waitShown = false;
    QObject::connect(frame.get(), &TfrmDDLCompareFrame::compareProgress, [&](int percent) {
        ++progressCalls;
        lastPercent = percent;
        if (TfrmWaitAMoment* w = TfrmWaitAMoment::Instance()) {
            waitShown = true;
            waitMaximum = w->pbProgress->maximum();
            waitValue = w->pbProgress->value();
        }
    });
    int markers = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        frame->CompareAndShow(a, b);
        frameFigures.Add(Ms(t));
        if (run == 0) {
            for (int i = 0; i < frame->memDDL1->lines(); ++i)
                if (frame->memDDL1->markersAtLine(i) & 7u) ++markers;
        }
    }
    QCoreApplication::processEvents();
    depth1.Print("engine alone, match depth 1 (the frame's)");
    depth3.Print("engine alone, match depth 3 (bench_diff)");
    frameFigures.Print("CompareAndShow in the frame");
    std::printf("  rows shown %d, marked %d; progress reports %d, last %d%%\n", frame->memDDL1->lines(), markers,
                progressCalls, lastPercent);
    std::printf("  wait window over a second: %s (progress %d of %d when last seen)\n", waitShown ? "shown" : "not shown",
                waitValue, waitMaximum);
    std::printf("  frame over engine (median, depth 1): %.2fx\n",
                frameFigures.ms[frameFigures.ms.size() / 2] / depth1.ms[depth1.ms.size() / 2]);

    // A compare over a second: two blocks of 8,000 changed lines, which the engine's square
    // search makes slow; the wait window comes up and follows the engine's progress
    QStringList slow = a;
    for (int start : {20000, 60000})
        for (int i = start; i < start + 8000; ++i) slow[i] = slow[i] + QStringLiteral(" -- rewritten");
    waitShown = false;
    progressCalls = 0;
    int waitMax = 0, waitSeen = 0;
    QObject::connect(frame.get(), &TfrmDDLCompareFrame::compareProgress, [&](int) {
        if (TfrmWaitAMoment* w = TfrmWaitAMoment::Instance()) {
            waitMax = w->pbProgress->maximum();
            waitSeen = std::max(waitSeen, w->pbProgress->value());
        }
    });
    QElapsedTimer engineTime;
    engineTime.start();
    {
        TrmDiffEngine e;
        e.SetMatchDepth(1);
        e.CompareSource(a, slow);
    }
    const double engineMs = Ms(engineTime);
    QElapsedTimer t;
    t.start();
    frame->CompareAndShow(a, slow);
    const double frameMs = Ms(t);
    std::printf("  16,000 changed lines in two blocks: engine alone %.1f ms, CompareAndShow %.1f ms\n", engineMs, frameMs);
    std::printf("  wait window: %s, progress bar reached %d of %d; gone afterwards: %s\n",
                waitShown ? "shown" : "not shown", waitSeen, waitMax, TfrmWaitAMoment::Instance() ? "no" : "yes");
    return 0;
}
