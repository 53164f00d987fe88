// The line diff engine on two scripts of 100,000 lines that differ in 1% of their lines:
// changed lines, and a few inserted and deleted ones, spread over the whole text.
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "uSourceDiffEngine.h"

namespace {

// Builds two scripts from one line generator, alters every hundredth line in the second, and times
// the diff engine on the pair five times. The generator works from the line number alone, so
// unaltered lines match exactly, and that number is part of each line, so no two lines of a script
// are equal.
QString Line(int i) {
    switch (i % 4) {
    case 0: return QStringLiteral("INSERT INTO CUSTOMER (ID, NAME, CITY) VALUES (%1, 'Customer %1', 'City %2');").arg(i).arg(i % 97);
    case 1: return QStringLiteral("  UPDATE ORDERS SET TOTAL = TOTAL + %1 WHERE CUSTOMER_ID = %2;").arg(i % 13).arg(i);
    case 2: return QStringLiteral("-- step %1").arg(i);
    default: return QStringLiteral("DELETE FROM AUDIT_LOG WHERE ENTRY_ID < %1;").arg(i * 3);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int lines = 100000;
    QStringList a, b;
    a.reserve(lines);
    b.reserve(lines);
    int changed = 0, inserted = 0, deleted = 0;
    for (int i = 0; i < lines; ++i) {
        a << Line(i);
        if (i % 100 != 50) {
            b << Line(i);
            continue;
        }
        // One line in a hundred differs: mostly changed, every tenth one inserted or deleted
        const int k = i / 100;
        if (k % 10 == 3) {
            b << Line(i) << QStringLiteral("COMMIT WORK; -- added %1").arg(i);
            ++inserted;
        } else if (k % 10 == 7) {
            ++deleted;
        } else {
            b << Line(i) + QStringLiteral(" -- changed");
            ++changed;
        }
    }
    std::printf("bench_diff (%s build): %d and %d lines, %d changed, %d inserted, %d deleted\n", KLR_BENCH_BUILD_TYPE,
                int(a.size()), int(b.size()), changed, inserted, deleted);
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        // A new engine for each run, so no run starts from an earlier one's results.
        TrmDiffEngine e;
        QElapsedTimer t;
        t.start();
        e.CompareSource(a, b);
        times.push_back(double(t.nsecsElapsed()) / 1e6);
        // Counted after the time is taken, so the tally does not add to it.
        int marks[5] = {};
        for (int i = 0; i < e.Result1().Count(); ++i) ++marks[e.Result1().State(i)];
        if (run == 0)
            std::printf("  result rows %d: equal %d, modified %d, only in first %d, fillers %d\n", e.Result1().Count(),
                        marks[csEqual], marks[csModified], marks[csInserted], marks[csEmpty]);
    }
    // Sorting puts the best time first, the worst last and the median of the five at index 2.
    std::sort(times.begin(), times.end());
    std::printf("  compare: best %.1f ms, median %.1f ms, worst %.1f ms (5 runs)\n", times.front(), times[2], times.back());
    return 0;
}
